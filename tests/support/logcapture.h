#pragma once
// Test helper: collects the log lines written while it lives, one entry per line (the logger's
// newline stripped). A blank line, such as a format that ends with its own newline leaves, fails
// the running test.

#include "engine/ecore/clog.h"

#include <gtest/gtest.h>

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
    // Number of lines that are exactly the text.
    int CountLines(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return int(std::count(Storage().begin(), Storage().end(), text));
    }

private:
    static void OnLine(const char* text)
    {
        std::string all(text);
        if (!all.empty() && all.back() == '\n')
            all.pop_back();
        std::vector<std::string> lines;
        for (size_t start = 0;;)
        {
            const size_t end = all.find('\n', start);
            lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        for (const std::string& line : lines)
            if (line.empty())
                ADD_FAILURE() << "a blank log line in \"" << text << "\"";
        std::lock_guard<std::mutex> lock(Mutex());
        Storage().insert(Storage().end(), lines.begin(), lines.end());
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
