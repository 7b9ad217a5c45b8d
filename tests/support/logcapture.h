#pragma once
// Test helper: collects the log lines written while it lives (newlines stripped).

#include "engine/ecore/clog.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Storage().clear();
        CLog::GetListeners().Add(&OnLine);
    }
    ~LogCapture() { CLog::GetListeners().Remove(&OnLine); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Storage();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Storage().clear();
    }
    // Number of lines that contain the text.
    int Count(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return int(std::count_if(Storage().begin(), Storage().end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    bool Contains(const std::string& text) const { return Count(text) > 0; }

private:
    static void OnLine(const char* text)
    {
        std::string line(text);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        std::lock_guard<std::mutex> lock(Mutex());
        Storage().push_back(line);
    }
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Storage()
    {
        static std::vector<std::string> s;
        return s;
    }
};
