#pragma once
// The Win32 surface the engine uses, provided by our own platform layer.

#include "platform/wintypes.h"
#include "platform/winbase.h"
#if __has_include("platform/winuser.h")
#include "platform/winuser.h"
#endif
