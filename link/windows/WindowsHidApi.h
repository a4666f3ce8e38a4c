#pragma once

// The Windows headers the HID backend needs, included in the one order that
// works with both MinGW's and the SDK's copies.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <setupapi.h>

// hidsdi.h and hidpi.h come from the DDK in older SDKs and expect the
// DDK's types.
extern "C" {
#include <hidsdi.h>
// After hidsdi.h, which brings the USAGE type that hidpi.h uses.
#include <hidpi.h>
}
