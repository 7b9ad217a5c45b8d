#pragma once
// A fixed list of up to four text callbacks (log listeners, file-change and overlay hooks).

typedef void (*TextCallback)(const char* text);

class CCallbackList
{
public:
    static constexpr int MAX_CALLBACKS = 4;

    void Add(TextCallback callback);
    bool Remove(TextCallback callback);
    int GetCount() const;
    void Clear();
    void Call(const char* text) const;

private:
    TextCallback m_pCallbacks[MAX_CALLBACKS] = {};
};
