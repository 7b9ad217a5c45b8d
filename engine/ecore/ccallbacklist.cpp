/*
 * Keeps text callbacks in fixed slots, where null marks a free one, and calls the others in slot
 * order.
 */
#include "engine/ecore/ccallbacklist.h"

void CCallbackList::Add(TextCallback callback)
{
    if (!callback)
        return;
    // All slots are searched first, since a free slot may come before the duplicate.
    for (TextCallback c : m_pCallbacks)
        if (c == callback)
            return;
    // Takes the first free slot, so after a removal a new callback can run before older ones.
    for (TextCallback& c : m_pCallbacks)
        if (!c)
        {
            c = callback;
            return;
        }
}

bool CCallbackList::Remove(TextCallback callback)
{
    for (TextCallback& c : m_pCallbacks)
        if (c && c == callback)
        {
            c = nullptr;
            return true;
        }
    return false;
}

int CCallbackList::GetCount() const
{
    int n = 0;
    for (TextCallback c : m_pCallbacks)
        if (c)
            ++n;
    return n;
}

void CCallbackList::Clear()
{
    for (TextCallback& c : m_pCallbacks)
        c = nullptr;
}

void CCallbackList::Call(const char* text) const
{
    for (TextCallback c : m_pCallbacks)
        if (c)
            c(text);
}
