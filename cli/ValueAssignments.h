#pragma once

// `set`'s AXIS.PARAM=VALUE words ("x.dz-low=2.5"), checked whole before
// anything is sent; every problem is reported, and a value given twice is
// one.

#include "ProfileFormat.h"

#include <string>
#include <vector>

ValueReading readAssignments(const std::vector<std::string> &words);
