#pragma once
// A fixed list of up to four callbacks: the log listeners and the file-change hooks take a text,
// the overlay's statistics providers a text buffer and its size.

#include <cstdint>

template <typename... Args> class TCallbackList
{
public:
    typedef void (*Callback)(Args...);
    static constexpr int MAX_CALLBACKS = 4;

    // A callback already listed is not added twice; a fifth is dropped.
    void Add(Callback callback)
    {
        if (!callback)
            return;
        for (Callback c : m_pCallbacks)
            if (c == callback)
                return;
        for (Callback& c : m_pCallbacks)
            if (!c)
            {
                c = callback;
                return;
            }
    }
    bool Remove(Callback callback)
    {
        for (Callback& c : m_pCallbacks)
            if (c && c == callback)
            {
                c = nullptr;
                return true;
            }
        return false;
    }
    int GetCount() const
    {
        int n = 0;
        for (Callback c : m_pCallbacks)
            if (c)
                ++n;
        return n;
    }
    void Clear()
    {
        for (Callback& c : m_pCallbacks)
            c = nullptr;
    }
    // Every callback in slot order.
    void Call(Args... args) const
    {
        for (Callback c : m_pCallbacks)
            if (c)
                c(args...);
    }

private:
    Callback m_pCallbacks[MAX_CALLBACKS] = {};
};

typedef void (*TextCallback)(const char* text);
typedef TCallbackList<const char*> CCallbackList;
