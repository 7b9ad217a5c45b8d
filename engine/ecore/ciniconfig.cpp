/*
 * Keeps named settings as text and converts them when they are read. Load reads a file whole and
 * gives it to LoadFromData, which cuts it into tokens in place, pairs them as name and value and
 * passes each pair to SetValue. The SetValue overloads check lengths and turn their argument into
 * text, and Store alone creates or changes entries. Save writes the table out through a temporary
 * file, with quotes around values that the loader would otherwise split. Entries are zone blocks
 * owned by the table, whose keys are the names inside them.
 */
#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "platform/win32.h"

#include <charconv>
#include <cstdio>

TStringHash<CIniConfig::Entry*, 16> CIniConfig::s_Entries;

namespace
{
const uint32_t LOCAL_BUFFER_SIZE = 8192;

// Shared by the loader, which splits at these bytes, and by Save, which quotes a value containing
// one of them.
bool IsBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == ';';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool WriteAll(HANDLE h, const char* data, uint32_t n)
{
    DWORD written = 0;
    // A short write counts as a failure, even when WriteFile itself reports success.
    return WriteFile(h, data, n, &written, nullptr) && written == n;
}
} // namespace

CIniConfig::Entry* CIniConfig::FindEntry(const char* name)
{
    if (!name)
        return nullptr;
    Entry** found = s_Entries.Find(name);
    return found ? *found : nullptr;
}

// Only the word "true", in either letter case, is true; "1" and "yes" are false. The comparison
// includes the terminator, so "trues" fails, and a shorter value such as "tru" stops at its own
// end.
bool CIniConfig::GetBool(const char* name)
{
    Entry* e = FindEntry(name);
    if (!e)
        return false;
    const char* t = "true";
    for (int i = 0;; ++i)
    {
        if (LowerAscii(e->value[i]) != t[i])
            return false;
        if (!t[i])
            return true;
    }
}

float CIniConfig::GetFloat(const char* name)
{
    Entry* e = FindEntry(name);
    return e ? ParseFloat(e->value) : 0.0f;
}

// The pointer leads into the entry itself: a later SetValue of the same name changes the text
// behind it, and Clear makes it invalid.
const char* CIniConfig::GetString(const char* name)
{
    Entry* e = FindEntry(name);
    return e ? e->value : nullptr;
}

// Does not depend on the locale and ignores whatever follows the number: " -2.5e1x" gives -25, and
// "1,5" gives 1. Null or text that does not start with a number gives 0.
float CIniConfig::ParseFloat(const char* text)
{
    if (!text)
        return 0.0f;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    // The sign is taken here because std::from_chars accepts no '+'. A second sign, as in "--5",
    // fails the digit test below and gives 0.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Only digits, a point and an exponent: no hexadecimal, infinity or NaN spellings.
    if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
        return 0.0f;
    const char* end = p;
    while (*end)
        ++end;
    double value = 0.0;
    std::from_chars_result r =
        std::from_chars(p, end, value, std::chars_format::fixed | std::chars_format::scientific);
    // std::from_chars leaves value untouched in this case, so the exponent's sign in the text
    // tells the two ends apart: "1e999" becomes the largest float, "1e-999" zero.
    if (r.ec == std::errc::result_out_of_range)
    {
        // Too large becomes the largest float, too small zero.
        const char* e = p;
        while (*e && *e != 'e' && *e != 'E')
            ++e;
        value = (*e && e[1] == '-') ? 0.0 : 3.4028234663852886e38;
    }
    else if (r.ec != std::errc())
        return 0.0f;
    // A number such as 1e39 fits a double but not a float, so it is limited before the conversion.
    // The sign is applied afterwards, so negative numbers get the same limit.
    if (value > 3.4028234663852886e38)
        value = 3.4028234663852886e38;
    return float(negative ? -value : value);
}

// Callers have already checked the lengths. A known name gets its value overwritten in place, so
// its entry and key stay where they are.
void CIniConfig::Store(const char* name, const char* value)
{
    if (Entry* e = FindEntry(name))
    {
        StrCopyN(e->value, value, VALUE_SIZE);
        return;
    }
    Entry* e = static_cast<Entry*>(ZONE_ALLOC(sizeof(Entry)));
    if (!e)
    {
        CLog::Print("%s: failed to allocate setting '%s'", "CIniConfig::SetValue", name);
        return;
    }
    StrCopyN(e->name, name, NAME_SIZE);
    StrCopyN(e->value, value, VALUE_SIZE);
    s_Entries.Add(e->name, e);
    // If the table did not take the entry, nothing else points to it, so it is freed here.
    if (FindEntry(e->name) != e)
        ZONE_FREE(e);
}

void CIniConfig::SetValue(const char* name, bool b)
{
    if (!name || StrLen(name) >= NAME_SIZE)
    {
        CLog::Print("%s: too long name - ignored", "CIniConfig::SetValue");
        return;
    }
    Store(name, b ? "true" : "false");
}

void CIniConfig::SetValue(const char* name, float f)
{
    if (!name || StrLen(name) >= NAME_SIZE)
    {
        CLog::Print("%s: too long name - ignored", "CIniConfig::SetValue");
        return;
    }
    // "%f" without the locale: six decimals.
    char text[VALUE_SIZE];
    // The last byte is held back because std::to_chars writes no terminator. 0.5 is stored as
    // "0.500000", and 0.0000001 as "0.000000". If the text does not fit, the setting keeps its old
    // value.
    std::to_chars_result r =
        std::to_chars(text, text + VALUE_SIZE - 1, double(f), std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return;
    *r.ptr = 0;
    Store(name, text);
}

void CIniConfig::SetValue(const char* name, const char* text)
{
    if (!name || !text || StrLen(name) >= NAME_SIZE || StrLen(text) >= VALUE_SIZE)
    {
        CLog::Print("%s: too long name or value - ignored", "CIniConfig::SetValue");
        return;
    }
    Store(name, text);
}

// Adds to the settings already present: a name in the file replaces the value of the same name,
// and the others stay. An empty file loads successfully.
bool CIniConfig::Load(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        CLog::Print("%s: failed to open file '%s'", "CIniConfig::Load", path);
        return false;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > 0x7FFFFFFFu)
    {
        CloseHandle(h);
        CLog::Print("%s: failed to read file '%s'", "CIniConfig::Load", path);
        return false;
    }
    char local[LOCAL_BUFFER_SIZE] = {};
    char* text = local;
    // A file of exactly LOCAL_BUFFER_SIZE bytes still uses the local buffer, since the parser goes
    // by length and needs no terminator.
    if (size > LOCAL_BUFFER_SIZE)
    {
        text = static_cast<char*>(ZONE_ALLOC(size));
        if (!text)
        {
            CloseHandle(h);
            CLog::Print("%s: failed to read file '%s'", "CIniConfig::Load", path);
            return false;
        }
        MemSet(text, 0, size);
    }
    DWORD got = 0;
    BOOL ok = ReadFile(h, text, size, &got, nullptr);
    CloseHandle(h);
    bool result = false;
    if (!ok)
        CLog::Print("%s: failed to read file '%s'", "CIniConfig::Load", path);
    else
    {
        // Passes the number of bytes actually read, which can be less than the size asked for
        // earlier.
        result = LoadFromData(text, got);
        CLog::Print("%s: file '%s' loaded ok", "CIniConfig::Load", path);
    }
    if (text != local)
        ZONE_FREE(text);
    return result;
}

// Overwrites the caller's text. The first pass zeroes breaks and comments outside quotes; the
// second takes the remaining runs in turn as name and value. From "speed = 2.5 ; fast" remain
// speed and 2.5. Since '=' and line ends are mere breaks, "speed 2.5" means the same, and a pair
// may span two lines.
bool CIniConfig::LoadFromData(char* text, uint32_t length)
{
    if (!text)
        return false;

    bool inComment = false, inQuotes = false;
    for (uint32_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (inComment)
        {
            text[i] = 0;
            if (c == '\n')
                inComment = false;
        }
        else if (!inQuotes)
        {
            // A ';' opens a comment only outside quotes, and the comment lasts until the line
            // feed. Quoted breaks stay in the text, so "a b" in quotes remains one token.
            if (IsBreak(c))
            {
                text[i] = 0;
                if (c == ';')
                    inComment = true;
            }
            else if (c == '"')
                inQuotes = true;
        }
        else if (c == '"')
            inQuotes = false;
    }

    // Tokens are measured in place: an over-long one is refused without being copied.
    const char* pendingName = nullptr;
    uint32_t pendingLength = 0;
    uint32_t i = 0;
    while (i < length)
    {
        if (!text[i])
        {
            ++i;
            continue;
        }
        uint32_t start = i, end = i;
        while (end < length && text[end])
            ++end;
        if (!pendingName)
        {
            pendingName = text + start;
            pendingLength = end - start;
            i = end;
            continue;
        }
        const char* value = text + start;
        uint32_t valueLength = end - start;
        i = end;
        // The value is what lies between the quotes, and "\"\"" is how a file spells an empty one.
        // Reading resumes right after the closing quote, so text stuck to it starts the next
        // token. Without a closing quote the value runs to the end of the token.
        if (text[start] == '"')
        {
            uint32_t q = start + 1;
            while (q < end && text[q] != '"')
                ++q;
            value = text + start + 1;
            valueLength = q - start - 1;
            i = q < end ? q + 1 : end;
        }
        // Checked before the copies below, whose buffers hold NAME_SIZE and VALUE_SIZE bytes
        // including the terminator. Only this pair is dropped, and parsing goes on.
        if (pendingLength >= uint32_t(NAME_SIZE) || valueLength >= uint32_t(VALUE_SIZE))
            CLog::Print("%s: too long name or value - ignored", "CIniConfig::SetValue");
        else
        {
            char name[NAME_SIZE], val[VALUE_SIZE];
            MemCopy(name, pendingName, pendingLength);
            name[pendingLength] = 0;
            MemCopy(val, value, valueLength);
            val[valueLength] = 0;
            SetValue(name, val);
        }
        pendingName = nullptr;
    }
    // A last name without a value is only reported, cut to fit the buffer, and the load still
    // succeeds.
    if (pendingName)
    {
        char name[NAME_SIZE * 4];
        uint32_t n = pendingLength < sizeof(name) - 1 ? pendingLength : uint32_t(sizeof(name) - 1);
        MemCopy(name, pendingName, n);
        name[n] = 0;
        CLog::Print("%s: failed to get pair for parameter '%s'", "CIniConfig::LoadFromData", name);
    }
    return true;
}

// Writes the entries in the order of the hash table. Comments and layout of a file loaded earlier
// are not kept.
bool CIniConfig::Save(const char* path)
{
    // Written beside the old file and renamed over it, so a failed save keeps the old settings.
    char temp[MAX_PATH + 8];
    if (!path || !StrCopyN(temp, path, MAX_PATH))
    {
        CLog::Print("%s: failed to create file '%s'", "CIniConfig::Save", path ? path : "");
        return false;
    }
    // The copy is limited to MAX_PATH bytes and temp has 8 more, so the suffix fits.
    StrCat(temp, ".tmp");
    HANDLE h = CreateFileA(temp, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        CLog::Print("%s: failed to create file '%s'", "CIniConfig::Save", path);
        return false;
    }
    bool ok = true;
    for (TStringHash<Entry*, 16>::Node* node = s_Entries.First(); node && ok; node = s_Entries.Next(node))
    {
        const Entry* e = node->value;
        // An empty value must be quoted too: unquoted it would leave no token, and the loader
        // would take the next name as the value.
        bool quote = e->value[0] == 0;
        for (const char* p = e->value; *p && !quote; ++p)
            quote = IsBreak(*p);
        char line[512];
        int n =
            std::snprintf(line, sizeof(line), quote ? "%s\t= \"%s\"\r\n" : "%s\t= %s\r\n", e->name, e->value);
        // std::snprintf returns the length the full line needs, so a line that was cut fails the
        // save and is not written.
        ok = n > 0 && n < int(sizeof(line)) && WriteAll(h, line, uint32_t(n));
    }
    // The handle must be closed first: it was opened without delete sharing, so Windows would
    // refuse to delete or rename the file.
    CloseHandle(h);
    if (!ok)
    {
        DeleteFileA(temp);
        CLog::Print("%s: failed to write file '%s'", "CIniConfig::Save", path);
        return false;
    }
    if (!MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileA(temp);
        CLog::Print("%s: failed to replace file '%s'", "CIniConfig::Save", path);
        return false;
    }
    return true;
}

// Each entry is unlinked before it is freed, because its key is the name inside that block.
void CIniConfig::Clear()
{
    while (TStringHash<Entry*, 16>::Node* node = s_Entries.First())
    {
        Entry* e = node->value;
        s_Entries.RemoveNode(node);
        ZONE_FREE(e);
    }
}
