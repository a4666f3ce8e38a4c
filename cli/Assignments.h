#pragma once

#include "ProfileValues.h"

#include <string>
#include <vector>

// The values of `set`, as AXIS.PARAM=VALUE words ("x.dz-low=2.5"). Throws a
// bad-input CommandFailure naming every word that is wrong.
ProfileValues readAssignments(const std::vector<std::string> &words);
