// Path translation with case-insensitive resolution of components that do not exist as spelled.
#include "platform/kernel/pathtranslate.h"
#include "platform/winbase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
std::mutex g_CacheMutex;
// Key: resolved folder + '/' + lower-cased component; value: the entry's real name.
std::unordered_map<std::string, std::string> g_Cache;
// On reaching this size the whole cache is emptied, which costs only new folder scans.
const size_t kCacheLimit = 8192;

std::string ToLowerAscii(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing and keeps its spelling.
    return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder is the start of a relative path; adding a slash here would make it absolute.
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The real name in folder of the entry that equals name without regard to ASCII case; of several,
// the byte-wise smallest, so the choice does not depend on the directory's order.
bool MatchInFolder(const std::string& folder, const std::string& name, std::string* found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    std::string lower = ToLowerAscii(name);
    bool any = false;
    while (dirent* e = readdir(dir))
    {
        std::string entry = e->d_name;
        // Lower-casing ASCII never changes the length, so the size test cheaply skips most
        // entries.
        if (entry.size() != lower.size() || ToLowerAscii(entry) != lower)
            continue;
        // For "readme", "README" wins over "Readme" because 'E' is below 'e'. The any test comes
        // first, so whatever the caller left in found is not compared.
        if (!any || entry < *found)
            *found = entry;
        any = true;
    }
    closedir(dir);
    return any;
}

bool ResolveComponent(const std::string& folder, const std::string& name, std::string* real)
{
    // The slash is added even after "/", so "x" under the root is keyed "//x" and "x" under the
    // current folder "/x"; the two cannot collide.
    std::string key = folder + "/" + ToLowerAscii(name);
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        auto it = g_Cache.find(key);
        if (it != g_Cache.end())
        {
            // A cached name is checked on disk before use; if the entry was renamed or deleted, it
            // is dropped and the folder is scanned again.
            if (Exists(Join(folder, it->second)))
            {
                *real = it->second;
                return true;
            }
            g_Cache.erase(it);
        }
    }
    if (!MatchInFolder(folder, name, real))
        return false;
    // The scan ran without the lock, so two threads may resolve the same key at once; the later
    // store simply replaces the earlier.
    std::lock_guard<std::mutex> lock(g_CacheMutex);
    if (g_Cache.size() >= kCacheLimit)
        g_Cache.clear();
    g_Cache[key] = *real;
    return true;
}

std::vector<std::string> SplitComponents(const std::string& s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s)
    {
        if (c == '/' || c == '\\')
        {
            // Empty components are dropped: "/a//b/" gives "a" and "b". The leading slash is lost
            // too, so TranslatePath has to note it beforehand.
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}
} // namespace

std::string TranslatePath(const char* path)
{
    if (!path || !*path)
        return std::string();
    bool absolute = path[0] == '/' || path[0] == '\\';
    std::string result = absolute ? "/" : "";
    bool resolving = true;
    for (const std::string& part : SplitComponents(path))
    {
        std::string next = Join(result, part);
        // With "data/Maps" on disk, "Data\MAPS\new.dat" becomes "data", then "data/Maps", then
        // "data/Maps/new.dat" with the last part as spelled, so a new file lands in the existing
        // folder.
        if (resolving && part != "." && part != ".." && !Exists(next))
        {
            std::string real;
            if (ResolveComponent(result, part, &real))
                next = Join(result, real);
            else
                resolving = false; // nothing below a missing component can exist
        }
        result = next;
    }
    if (result.empty())
        result.push_back(absolute ? '/' : '.');
    return result;
}

void SplitTranslatedPath(const char* path, std::string* folder, std::string* name)
{
    std::string s = path ? path : "";
    // Stops at one character, so "/" survives and yields folder "/" with an empty name.
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    size_t cut = s.find_last_of("/\\");
    if (cut == std::string::npos)
    {
        folder->assign(1, '.');
        *name = s;
        return;
    }
    *name = s.substr(cut + 1);
    // Empty when the only separator leads the path, as in "\x.txt"; the folder is then the root,
    // not the current one.
    std::string head = s.substr(0, cut);
    *folder = head.empty() ? std::string("/") : TranslatePath(head.c_str());
}

std::string WideToUtf8(LPCWSTR text)
{
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; text[i]; ++i)
    {
        uint32_t c = text[i];
        // Reading text[i + 1] stays in bounds: text[i] is not the terminator, so the next unit is
        // at worst the terminator, which fails the range test.
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void SetLastErrorFromErrno(int error, const std::string& path)
{
    switch (error)
    {
    case ENOENT:
    {
        // Windows tells a missing file from a missing folder on the way.
        size_t cut = path.find_last_of('/');
        // "a.txt" gives ".", "/a.txt" gives "/", "a/b.txt" gives "a". Only '/' is searched for, so
        // path must already be translated.
        std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : path.substr(0, cut));
        struct stat st;
        bool folderExists = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        SetLastError(folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        break;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        SetLastError(ERROR_PATH_NOT_FOUND);
        break;
    case EEXIST:
        SetLastError(ERROR_FILE_EXISTS);
        break;
    case ENOSPC:
    case EDQUOT:
        SetLastError(ERROR_DISK_FULL);
        break;
    // Whatever has no case of its own, EACCES included, reads as access denied.
    default:
        SetLastError(ERROR_ACCESS_DENIED);
        break;
    }
}

void ClearPathCache()
{
    std::lock_guard<std::mutex> lock(g_CacheMutex);
    g_Cache.clear();
}
