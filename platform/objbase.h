#pragma once
// COM initialisation: nothing here needs COM, so it only counts.

#include "platform/wintypes.h"

// S_OK on a thread's first call, S_FALSE when already initialised on it.
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
