/*
 * Keeps a nesting count per thread, so only the outermost CoInitialize returns S_OK.
 */
#include "platform/objbase.h"

namespace
{
thread_local unsigned t_ComDepth = 0;
}

HRESULT CoInitialize(LPVOID)
{
    return t_ComDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_ComDepth > 0)
        --t_ComDepth;
}
