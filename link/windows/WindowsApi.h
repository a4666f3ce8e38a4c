#pragma once

// <windows.h> as every file of ours includes it: without the parts of it that
// nothing here uses, and without its min and max macros, which would stand
// in for std::min and std::max.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
