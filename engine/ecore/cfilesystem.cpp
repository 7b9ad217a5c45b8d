/*
 * Builds one table of data files from archives and loose files, looked up by bare lower-case name.
 * Initialize clears the old state, makes the data folder current, registers the entries of the
 * archives in its root, then walks the folder tree for loose files. The first file registered
 * under a name keeps it, so the order of these steps decides which of two equal names is found:
 * archive entries come before loose files, and archives late in byte order before earlier ones.
 * The table owns the file objects, and its keys are the name buffers inside them, so a registered
 * file must keep its name and be unlinked before it is deleted.
 */
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cpak.h"
#include "engine/ecore/cpakcompressedfile.h"
#include "engine/ecore/cpakstreamedfile.h"
#include "engine/ecore/cstoragefile.h"
#include "engine/ecore/strutils.h"
#include "engine/ecore/ctimer.h"

TStringHash<CFile*, 1024> CFileSystem::s_Files;
int CFileSystem::s_iFileCount = 0;
CPak* CFileSystem::s_pPaks[CFileSystem::MAX_PAKS] = {};
int CFileSystem::s_iPakCount = 0;
char CFileSystem::s_szDataRoot[CFileSystem::ROOT_SIZE] = {};
int CFileSystem::s_iScannedCount = 0;
CCallbackList CFileSystem::s_Listeners;

namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Unsigned byte order, so names beyond ASCII sort the same everywhere.
int CompareBytes(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y)
    {
        ++x;
        ++y;
    }
    return int(*x) - int(*y);
}

bool EndsWith(const char* s, const char* tail)
{
    int n = StrLen(s), m = StrLen(tail);
    return n >= m && StrCompare(s + n - m, tail) == 0;
}
} // namespace

bool CFileSystem::Initialize(const char* dataPath)
{
    // Allows a repeated call: files and archives of the previous run go first. The listeners are
    // cleared as well.
    Deinitialize();

    // A folder that cannot be entered is only logged, and the current directory then serves as the
    // root. A null or empty path selects the current directory from the start.
    if (dataPath && *dataPath && !SetCurrentDirectoryA(dataPath))
        CLog::Print("%s: failed to set current directory: '%s'", "CFileSystem::Initialize", dataPath);

    char root[ROOT_SIZE];
    DWORD length = GetCurrentDirectoryA(ROOT_SIZE, root);
    // The root and its '\' must fit the directory of the files below it.
    if (length == 0 || length + 1 >= DWORD(CStorageFile::DIRECTORY_SIZE))
    {
        CLog::Print("%s: data folder path does not fit %i characters - no files", "CFileSystem::Initialize",
                    CStorageFile::DIRECTORY_SIZE - 2);
        return false;
    }
    StrToLower(root, root);
    // The root of a drive, such as "c:\", already ends with the backslash.
    if (root[length - 1] != '\\')
        StrCat(root, "\\");
    StrCopy(s_szDataRoot, root);

    OpenPaks(s_szDataRoot);

    CTimer::BeginPeriod();
    uint32_t start = CTimer::GetTime();
    s_iScannedCount = 0;
    // ScanDirectory writes into the buffer it is given, so it gets a copy and s_szDataRoot stays
    // intact.
    static char folder[CStorageFile::DIRECTORY_SIZE];
    StrCopy(folder, s_szDataRoot);
    ScanDirectory(folder);
    uint32_t elapsed = CTimer::GetTime() - start;
    CLog::Print("%s: %i files scanned in %.2f sec", "CFileSystem::Initialize", s_iScannedCount,
                elapsed * 0.001);

    return s_iFileCount > 0;
}

// Files go before archives, because the pak entries were constructed with a pointer to their CPak.
void CFileSystem::Deinitialize()
{
    CloseFiles();
    ClosePaks();
    s_Listeners.Clear();
}

void CFileSystem::CloseFiles()
{
    // Starts again from First each time, as the node just handled is gone.
    while (TStringHash<CFile*, 1024>::Node* node = s_Files.First())
    {
        CFile* file = node->value;
        s_Files.RemoveNode(node); // the key lives in the file: unlink first
        delete file;
    }
    s_iFileCount = 0;
}

void CFileSystem::ClosePaks()
{
    for (int i = 0; i < s_iPakCount; ++i)
    {
        delete s_pPaks[i];
        s_pPaks[i] = nullptr;
    }
    s_iPakCount = 0;
}

// Takes a bare name in either letter case, without a path. A name of NAME_SIZE characters or more
// could not be registered in full, so it is turned away before the copy into key.
CFile* CFileSystem::FindFile(const char* name)
{
    if (!name || StrLen(name) >= CFile::NAME_SIZE)
        return nullptr;
    char key[CFile::NAME_SIZE];
    StrToLower(key, name);
    CFile** found = s_Files.Find(key);
    return found ? *found : nullptr;
}

CFile* CFileSystem::GetFirstFile()
{
    TStringHash<CFile*, 1024>::Node* node = s_Files.First();
    return node ? node->value : nullptr;
}

// Finds its place again through the file's name, so the file must still be registered and alive.
// To delete files during a walk, fetch the next one first. The order is that of the hash table,
// not of the names.
CFile* CFileSystem::GetNextFile(CFile* file)
{
    if (!file)
        return nullptr;
    TStringHash<CFile*, 1024>::Node* node = s_Files.FindNode(file->GetName());
    if (!node)
        return nullptr;
    node = s_Files.Next(node);
    return node ? node->value : nullptr;
}

// Lower-cases before adding, since the key is this same buffer and FindFile searches in lower
// case. Success is then checked by reading the table back: the name must lead to this very object.
// On false the caller still owns the file, and both callers here delete it.
bool CFileSystem::AddFile(CFile* file)
{
    StrToLower(file->m_szName, file->m_szName);
    s_Files.Add(file->m_szName, file);
    CFile** found = s_Files.Find(file->m_szName);
    if (!found || *found != file)
        return false;
    ++s_iFileCount;
    return true;
}

bool CFileSystem::IsDirIgnored(const char* name)
{
    // Without the tests for "." and ".." the scan would enter the same folder again and again.
    return StrCompare(name, ".") == 0 || StrCompare(name, "..") == 0 || StrCompare(name, ".svn") == 0 ||
           StrCompare(name, ".cvs") == 0;
}

bool CFileSystem::IsFileIgnored(const char* name)
{
    if (StrLen(name) >= CFile::NAME_SIZE)
    {
        CLog::Print("%s: file '%s' has too long name - ignored", "CFileSystem::IsFileIgnored", name);
        return true;
    }
    const char* ext = GetFileExtension(name);
    return StrCompare(ext, "svn") == 0 || StrCompare(ext, "cvs") == 0 || StrCompare(ext, "log") == 0 ||
           StrCompare(ext, "db") == 0;
}

// Works in three steps: collect the archives, sort them, register their entries. The result only
// tells whether there was an archive; Initialize goes on to the loose files either way.
bool CFileSystem::OpenPaks(const char* root)
{
    ClosePaks();

    static char pattern[ROOT_SIZE + 4];
    StrCopy(pattern, root);
    StrCat(pattern, "*.*");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            // The root's own sub-folders are skipped, so archives deeper in the tree are not
            // opened as such.
            if (data.dwFileAttributes &
                (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY))
                continue;
            char name[sizeof(data.cFileName)];
            StrToLower(name, data.cFileName);
            if (StrLen(name) < 4 || !EndsWith(name, ".pak"))
                continue;
            if (StrLen(name) >= CFile::NAME_SIZE)
            {
                CLog::Print("%s: archive '%s' has too long name - ignored", "CFileSystem::OpenPaks", name);
                continue;
            }
            if (s_iPakCount >= MAX_PAKS)
            {
                CLog::Print("%s: more than %i archives, '%s' ignored", "CFileSystem::OpenPaks", MAX_PAKS,
                            name);
                continue;
            }
            if (CPak* pak = NEW CPak(name, root))
                s_pPaks[s_iPakCount++] = pak;
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    if (s_iPakCount == 0)
        return false;

    // Sorts by name in descending byte order, before anything is registered, so that the last name
    // wins. An entry in both "data1.pak" and "data2.pak" comes from "data2.pak", but "data10.pak"
    // also ranks below "data2.pak", because '1' is less than '2'.
    for (int i = 0; i < s_iPakCount; ++i)
        for (int j = i + 1; j < s_iPakCount; ++j)
            if (CompareBytes(s_pPaks[j]->GetName(), s_pPaks[i]->GetName()) > 0)
            {
                CPak* t = s_pPaks[i];
                s_pPaks[i] = s_pPaks[j];
                s_pPaks[j] = t;
            }

    for (int i = 0; i < s_iPakCount; ++i)
        RegisterPakEntries(s_pPaks[i]);
    return true;
}

// Reads the little-endian header, version first and entry count at offset 4, then one fixed-size
// record per entry. An archive that is not open, is too short or has another version contributes
// nothing.
void CFileSystem::RegisterPakEntries(CPak* pak)
{
    uint8_t header[CPak::HEADER_SIZE];
    if (!pak->IsOpen() || pak->GetSize() < int32_t(CPak::HEADER_SIZE) || !pak->Seek(0) ||
        !pak->ReadFully(header, CPak::HEADER_SIZE) || ReadU32(header) != CPak::VERSION)
        return;
    // No more records than the archive can hold; the first short record ends the directory.
    uint32_t count = ReadU32(header + 4);
    // The size test above keeps this subtraction from going below zero. If the header claims 1000
    // records and the archive has room for 10, count becomes 10.
    uint32_t room = (uint32_t(pak->GetSize()) - CPak::HEADER_SIZE) / CPak::RECORD_SIZE;
    if (count > room)
        count = room;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t bytes[CPak::RECORD_SIZE];
        if (!pak->Seek(CPak::HEADER_SIZE + CPak::RECORD_SIZE * i) ||
            !pak->ReadFully(bytes, CPak::RECORD_SIZE))
            break;
        PakRecord record;
        record.Parse(bytes);
        // CFile keeps its size in an int32_t, which cannot hold more than 2147483647.
        if (record.size > 0x7FFFFFFFu)
        {
            CLog::Print("%s: entry '%s' of '%s' is too large - ignored", "CFileSystem::OpenPaks", record.name,
                        pak->GetName());
            continue;
        }
        // Skips a name that an archive handled earlier, or an earlier record of this one, has
        // already taken.
        if (FindFile(record.name))
            continue;
        CFile* file;
        if (record.flags & PakRecord::FLAG_COMPRESSED)
            file = NEW CPakCompressedFile(record, pak);
        else
            file = NEW CPakStreamedFile(record, pak);
        if (file && !AddFile(file))
            delete file;
    }
}

// Goes depth first: a sub-folder is scanned completely when it is met, before the remaining items
// of its parent. Every level shares the one buffer and must cut it back to its own length after
// use.
void CFileSystem::ScanDirectory(char* folder)
{
    // One path buffer for the whole descent, so a deep tree costs little stack per level.
    const int length = StrLen(folder);
    // Room for the three characters of "*.*" and the terminator.
    if (length + 4 > CStorageFile::DIRECTORY_SIZE)
        return;
    StrCat(folder, "*.*");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(folder, &data);
    // Takes the pattern off at once, on the failure path too, so folder is again the plain path
    // that the files and sub-folders below need.
    folder[length] = 0;
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        char name[sizeof(data.cFileName)];
        StrToLower(name, data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (IsDirIgnored(name))
                continue;
            // The sub-folder's path, with its '\', must fit the directory of its files.
            if (length + StrLen(name) + 1 >= CStorageFile::DIRECTORY_SIZE)
            {
                CLog::Print("%s: folder '%s%s' has too long path - skipped", "CFileSystem::ScanDirectory",
                            folder, name);
                continue;
            }
            StrCat(folder, name);
            StrCat(folder, "\\");
            ScanDirectory(folder);
            folder[length] = 0;
            continue;
        }
        // A loose file gives way to an archive entry of the same name, and to a loose file of that
        // name found earlier in another folder.
        if (IsFileIgnored(name) || FindFile(name))
            continue;
        CFile* file = NEW CStorageFile(name, folder);
        if (!file)
            continue;
        if (!AddFile(file))
        {
            delete file;
            continue;
        }
        ++s_iScannedCount;
    } while (FindNextFileA(find, &data));
    FindClose(find);
}
