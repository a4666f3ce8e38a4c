#pragma once

// The Windows headers the HID backend needs, included in the one order that
// works with both MinGW's and the SDK's copies.

#include "WindowsApi.h"

#include <setupapi.h>

// hidsdi.h and hidpi.h come from the DDK in older SDKs and expect the
// DDK's types.
extern "C" {
#include <hidsdi.h>
// After hidsdi.h, which brings the USAGE type that hidpi.h uses.
#include <hidpi.h>
}
