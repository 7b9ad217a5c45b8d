// Files, path translation and directory search as the engine relies on them.
#include "platform/winbase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Each test works in a folder of its own. Write and Read reach it through the standard library
// with the exact spelling, while Open and Find go through the Win32-style calls being tested, so
// one side can check what the other did.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        m_Root = fs::temp_directory_path() / ("vp3-files-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_Root);
    }
    // gtest runs this even when an ASSERT has ended the test early, so the folder does not stay
    // behind.
    void TearDown() override { fs::remove_all(m_Root); }

    // Creates missing parent folders and replaces an existing file. The path is used exactly as
    // spelt. The stream is a temporary, so the file is flushed and closed by the end of the
    // statement, before a test opens it through the API.
    void Write(const std::string& rel, const std::string& text)
    {
        fs::path p = m_Root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, just like an empty file, so tests
    // that care about existence ask fs::exists.
    std::string Read(const std::string& rel)
    {
        std::ifstream in(m_Root / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The root in Windows spelling: backslashes throughout.
    std::string Win(const std::string& rel)
    {
        // The root's own slashes are turned as well: /tmp/x with save\game.ini becomes
        // \tmp\x\save\game.ini, which the host could not open without translation.
        std::string s = (m_Root / rel).string();
        for (char& c : s)
            if (c == '/')
                c = '\\';
        return s;
    }
    // Backslashes inside rel stay as they are; only the root is certain to have forward slashes.
    std::string Posix(const std::string& rel) { return (m_Root / rel).string(); }
    // Widens char by char, which is right for ASCII only; other bytes would need a real
    // conversion.
    static std::u16string Wide(const std::string& ascii)
    {
        return std::u16string(ascii.begin(), ascii.end());
    }

    // The caller owns the returned handle and has to close it. On failure the test reads
    // GetLastError directly afterwards, so no other API call may come between.
    HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition)
    {
        return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // Collects the names in the order the search delivers them and does not sort, so a comparison
    // with a list also checks the order. When data is given, its entries line up with the names by
    // index. A search that cannot start gives an empty list.
    std::vector<std::string> Find(const std::string& pattern, std::vector<WIN32_FIND_DATAA>* data = nullptr)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled fd with the first match, so the body runs once before
        // FindNextFileA is asked for more.
        do
        {
            names.push_back(fd.cFileName);
            if (data)
                data->push_back(fd);
        } while (FindNextFileA(h, &fd));
        // Tells a normal end of the search from a failure. It has to be read before FindClose,
        // which may set the last error itself.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    }

    fs::path m_Root;
};

TEST_F(FilesTest, PathsOfAnyCaseAndEitherSeparatorOpenTheFile)
{
    Write("Data/Textures/Wall.TGA", "wall");
    // Only the last spelling has the case on disk. The fourth mixes both separators within one
    // path.
    const std::string spellings[] = {
        Win("data\\textures\\wall.tga"), Posix("data/textures/wall.tga"),
        Win("DATA\\TEXTURES\\WALL.TGA"), Posix("Data") + "\\textures/Wall.tga",
        Win("Data\\Textures\\Wall.TGA"),
    };
    for (const std::string& path : spellings)
    {
        HANDLE h = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
        // The buffer is larger than the file, so the read must report 4 bytes and not the 8 asked
        // for.
        char buf[8] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &got, nullptr));
        EXPECT_EQ(std::string(buf, got), "wall") << path;
        EXPECT_TRUE(CloseHandle(h));
    }
}

TEST_F(FilesTest, NewFileGoesIntoTheExistingFolderOfOtherCase)
{
    // The folder exists but game.ini does not: the folder part has to be matched without regard to
    // case, while the new file keeps the name it was given.
    fs::create_directories(m_Root / "Save");
    HANDLE h = Open(Win("save\\game.ini"), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(h, "x=1", 3, &put, nullptr));
    EXPECT_EQ(put, 3u);
    CloseHandle(h);
    EXPECT_EQ(Read("Save/game.ini"), "x=1");
    // A second folder in the requested spelling would mean the path had been created instead of
    // matched. This check relies on a file system that tells case apart.
    EXPECT_FALSE(fs::exists(m_Root / "save"));
}

TEST_F(FilesTest, ResolutionFollowsAFolderRenamedAfterItWasCached)
{
    Write("Data/a.txt", "1");
    // This first open gives the translation a chance to remember "Data" as the real name behind
    // "data".
    HANDLE h = Open(Win("data\\a.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // The remembered name no longer exists now, so the second open succeeds only if the folder is
    // looked up again.
    fs::rename(m_Root / "Data", m_Root / "DATA");
    h = Open(Win("data\\a.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(FilesTest, MissingFileAndMissingFolderReportTheirErrors)
{
    // The two errors differ by which part is missing: the last name in an existing folder gives
    // "file not found", a folder on the way to it gives "path not found".
    EXPECT_EQ(Open(Win("none.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Open(Win("nodir\\none.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // A folder exists under the name but cannot be opened as a file, so it must not be reported as
    // missing.
    fs::create_directories(m_Root / "folder");
    EXPECT_EQ(Open(Win("folder"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FilesTest, WriteSeekReadAndSizeRoundTrip)
{
    // Reads and writes share one file pointer on this handle, so each step below depends on where
    // the one before it stopped.
    HANDLE h = Open(Win("f.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    EXPECT_TRUE(FlushFileBuffers(h));

    // The write left the pointer at 10. From 3, reading four bytes moves it to 7; two back from
    // there is 5, and one back from the end is 9.
    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, 4, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "3456");
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 5u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
    ASSERT_TRUE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(buf[0], '9');

    // A read across the end is short and still succeeds; at the end it reads nothing.
    SetFilePointer(h, 7, nullptr, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "789");
    ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
    EXPECT_EQ(n, 0u);

    // Eleven back from the end of a ten-byte file would be -1, which must be refused and not
    // clamped to 0.
    EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    // With a pointer for the high half, the distance is a 64-bit value. It goes in as 0 and must
    // come back as the upper half of the new position.
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 4, &high, FILE_BEGIN), 4u);
    EXPECT_EQ(high, 0);
    CloseHandle(h);
    EXPECT_EQ(Read("f.bin"), "0123456789");
}

TEST_F(FilesTest, AccessIsCheckedPerHandle)
{
    Write("r.txt", "abc");
    HANDLE h = Open(Win("r.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Starts at a value other than 0 so that the check shows the failed write cleared the count.
    DWORD n = 7;
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(h);
    // The handle value is stale after CloseHandle and must be recognised as such.
    EXPECT_FALSE(ReadFile(h, &n, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// Each case opens the file as D.TXT, while an existing one is called d.txt. An existing file
// therefore also has to be found across case, and a new one appears as D.TXT.
TEST_F(FilesTest, CreationDispositions)
{
    struct Case
    {
        const char* name;
        bool exists;
        DWORD disposition;
        bool opens;
        // Checked after successful opens too: create-always and open-always return a valid handle
        // and still report that the file was there already.
        DWORD error;
        const char* contentAfter; // null: no file
    };
    const Case cases[] = {
        {"create-new on missing", false, CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"create-new on existing", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"create-always on missing", false, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {"create-always on existing", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"open-existing on missing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"open-existing on existing", true, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        {"open-always on missing", false, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"open-always on existing", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
    };
    for (const Case& c : cases)
    {
        // Clears the lower-case name here and the upper-case one at the end of the loop, since
        // either may be left by a case. Removing a missing file is no error.
        fs::remove(m_Root / "d.txt");
        if (c.exists)
            Write("d.txt", "old");
        HANDLE h = Open(Win("D.TXT"), GENERIC_WRITE, FILE_SHARE_READ, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name;
        // A successful open has to reset the last error: the third case follows one that ended in
        // ERROR_FILE_EXISTS and expects ERROR_SUCCESS.
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (c.contentAfter)
        {
            // The file keeps the name of whoever created it: Write for an existing one, the open
            // call for a new one.
            EXPECT_EQ(Read(c.exists ? "d.txt" : "D.TXT"), c.contentAfter) << c.name;
        }
        fs::remove(m_Root / "D.TXT");
    }
}

TEST_F(FilesTest, ShareModesBetweenHandles)
{
    Write("s.txt", "data");
    // Writing with shared reading: readers may open, a second writer may not.
    HANDLE w = Open(Win("s.txt"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    // The check works both ways: w permits readers, and this reader must in turn permit the
    // writing that w already does.
    HANDLE r = Open(Win("s.txt"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(r, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(Win("s.txt"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // A reader that does not share writing refuses to open beside a writer.
    EXPECT_EQ(Open(Win("s.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    CloseHandle(r);
    CloseHandle(w);

    // Writing not shared: nobody else opens; a refused create-always does not truncate.
    w = Open(Win("s.txt"), GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(Win("s.txt"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    // This request shares everything, so the refusal can come only from w sharing nothing.
    EXPECT_EQ(Open(Win("s.txt"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS),
              INVALID_HANDLE_VALUE);
    CloseHandle(w);
    EXPECT_EQ(Read("s.txt"), "data");
    // The same kind of open was refused above while a writer was there; once w is closed it no
    // longer counts.
    r = Open(Win("s.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(r, INVALID_HANDLE_VALUE);
    CloseHandle(r);
}

TEST_F(FilesTest, DeleteMoveAttributesAndFolders)
{
    // Created through the wide call with the capital letter; the calls below reach it as "saves".
    EXPECT_TRUE(CreateDirectoryW(Wide(Posix("Saves")).c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(Win("saves").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA(Win("no\\such").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(Win("saves").c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(Win("nothing").c_str()), INVALID_FILE_ATTRIBUTES);

    Write("Saves/vp3.sav.tmp", "new");
    Write("Saves/vp3.sav", "old");
    // Without the replace flag an existing target stops the move, and the source has to stay where
    // it is for the next call.
    EXPECT_FALSE(MoveFileExA(Win("saves\\vp3.sav.tmp").c_str(), Win("saves\\vp3.sav").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The target is spelt in capitals but replaces the existing vp3.sav, which keeps its
    // lower-case name, as the read below shows.
    EXPECT_TRUE(MoveFileExA(Win("saves\\vp3.sav.tmp").c_str(), Win("saves\\VP3.SAV").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read("Saves/vp3.sav"), "new");
    EXPECT_FALSE(fs::exists(m_Root / "Saves/vp3.sav.tmp"));

    EXPECT_TRUE(DeleteFileW(Wide(Win("saves\\vp3.sav")).c_str()));
    EXPECT_FALSE(fs::exists(m_Root / "Saves/vp3.sav"));
    EXPECT_FALSE(DeleteFileA(Win("saves\\vp3.sav").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(Win("saves").c_str()));
}

TEST_F(FilesTest, SearchListsEverythingInSortedOrderWithDotsFirst)
{
    Write("Dir/b.txt", "12345");
    Write("Dir/A.txt", "");
    Write("Dir/c.TXT", "");
    Write("Dir/_under", "");
    Write("Dir/Zed", "");
    Write("Dir/.hidden", "");
    Write("Dir/!bang", "");
    fs::create_directories(m_Root / "Dir/sub");

    std::vector<WIN32_FIND_DATAA> data;
    // "*.*" has to match names without a dot as well, such as Zed and sub.
    std::vector<std::string> names = Find(Win("dir\\*.*"), &data);
    // The order is that of the names in lower case: '_' (0x5F) comes before 'a' (0x61). Folding to
    // upper case would put _under behind Zed, and plain byte order would put Zed before b.txt.
    const std::vector<std::string> expected = {".",     "..",    "!bang", ".hidden", "_under",
                                               "A.txt", "b.txt", "c.TXT", "sub",     "Zed"};
    ASSERT_EQ(names, expected);
    EXPECT_EQ(Find(Posix("Dir") + "/*"), expected);

    // Gives 0 for a name that is not in the list, which equals none of the expected values, so a
    // missing entry fails the check.
    auto attributes = [&](const char* name)
    {
        for (const auto& d : data)
            if (std::string(d.cFileName) == name)
                return d.dwFileAttributes;
        return DWORD(0);
    };
    EXPECT_EQ(attributes("."), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(attributes(".."), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(attributes("sub"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(attributes(".hidden"), DWORD(FILE_ATTRIBUTE_HIDDEN));
    // NORMAL stands alone, for entries with no other attribute; .hidden above has HIDDEN without
    // it.
    EXPECT_EQ(attributes("b.txt"), DWORD(FILE_ATTRIBUTE_NORMAL));
    // Index 6 is b.txt: two dot entries, then !bang, .hidden, _under and A.txt come before it.
    EXPECT_EQ(data[6].nFileSizeLow, 5u);
    EXPECT_EQ(data[6].nFileSizeHigh, 0u);
}

TEST_F(FilesTest, SearchPatternsMatchWithoutRegardToCase)
{
    for (const char* n : {"a.JPG", "b.jpg", "c.jpeg", "jpg", "d.jpg.bak", "noext"})
        Write(std::string("Logo/") + n, "");
    struct Case
    {
        std::string pattern;
        std::vector<std::string> names;
    };
    // "*.jpg" must leave out c.jpeg, d.jpg.bak and the bare name jpg. In the last pattern ".*"
    // also matches noext, which has no dot.
    const Case cases[] = {
        {Posix("logo") + "/*.jpg", {"a.JPG", "b.jpg"}},
        {Win("logo\\*.JPG"), {"a.JPG", "b.jpg"}},
        {Win("logo\\?.jpg"), {"a.JPG", "b.jpg"}},
        {Win("logo\\B.JPG"), {"b.jpg"}},
        {Win("logo\\*.none"), {}},
        {Win("logo\\no*.*"), {"noext"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;

    WIN32_FIND_DATAA fd;
    // A folder without a match and a missing folder both give an invalid handle, and only the last
    // error tells them apart.
    EXPECT_EQ(FindFirstFileA(Win("logo\\*.none").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA(Win("nologo\\*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, CurrentFolderIsSetThroughTheTranslation)
{
    // The current folder belongs to the whole process, so it is saved here and put back at the
    // end, before TearDown deletes the folder the test moved into.
    char saved[4096];
    ASSERT_GT(GetCurrentDirectoryA(sizeof(saved), saved), 0u);
    Write("Work/Here/f.txt", "f");
    ASSERT_TRUE(SetCurrentDirectoryA(Win("work\\here").c_str()));
    char now[4096];
    DWORD n = GetCurrentDirectoryA(sizeof(now), now);
    // canonical gives the case on disk and resolves links in the temp path, which is the form the
    // call has to return.
    EXPECT_EQ(std::string(now, n), fs::canonical(m_Root / "Work/Here").string());
    char tiny[4];
    // On success the length leaves out the terminating zero; the size needed includes it, hence
    // one more.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(tiny), tiny), n + 1); // the size it needs
    // A relative name in another case must be resolved against the folder just set.
    HANDLE h = Open("F.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_FALSE(SetCurrentDirectoryA(Win("nowhere").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

TEST_F(FilesTest, SearchMarksPipesAndLinksToFoldersAsSystem)
{
    fs::create_directories(m_Root / "Scan/real");
    Write("Scan/target.txt", "abc");
    // The link to a folder is reported as a link, so that a recursive search can avoid following
    // it, while the link to a file below is seen through to its target.
    fs::create_directory_symlink(m_Root / "Scan/real", m_Root / "Scan/loop");
    fs::create_symlink(m_Root / "Scan/target.txt", m_Root / "Scan/alias.txt");
    ASSERT_EQ(mkfifo((m_Root / "Scan/pipe").c_str(), 0600), 0);

    std::vector<WIN32_FIND_DATAA> data;
    std::vector<std::string> names = Find(Win("scan\\*.*"), &data);
    ASSERT_EQ(names,
              (std::vector<std::string>{".", "..", "alias.txt", "loop", "pipe", "real", "target.txt"}));
    // Sorted positions: 2 is alias.txt with the size of its target, 3 loop, 4 pipe, 5 real.
    EXPECT_EQ(data[2].dwFileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(data[2].nFileSizeLow, 3u);
    EXPECT_EQ(data[3].dwFileAttributes,
              DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(data[4].dwFileAttributes, DWORD(FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(data[5].dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // A pipe never opens as a file (opening it would block).
    EXPECT_EQ(Open(Win("scan\\pipe"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}
} // namespace
