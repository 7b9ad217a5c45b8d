// The file system's one namespace: precedence, ignore rules, look-ups and the scan's limits.
#include "engine/ecore/cpakstreamedfile.h"
#include "engine/ecore/cstoragefile.h"
#include "support/datafolder.h"
#include "support/logcapture.h"

#include <set>

using vp3tools::PakEntry;
using vp3tools::PakWriter;

namespace
{
class FileSystemTest : public DataFolderTest
{
protected:
    // A name that is not found or cannot be read gives "<unreadable>", so a failed look-up shows
    // in the comparison.
    std::string Content(const char* name)
    {
        std::vector<uint8_t> bytes;
        if (!ReadAll(CFileSystem::FindFile(name), &bytes))
            return "<unreadable>";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(FileSystemTest, GreaterArchiveBeatsSmallerAndAnyArchiveBeatsLooseFiles)
{
    // Three rules meet in one name. b.pak comes after a.pak and wins, either archive beats the
    // loose files, and within b.pak the first of two entries differing only in case stays. The
    // winner is also compressed and scrambled, so its content shows that both are undone.
    PakWriter a, b;
    a.Add("x.png", Bytes("from a"));
    a.Add("only-a.txt", Bytes("a"));
    b.Add("X.PNG", Bytes("from b"), PakEntry::COMPRESSED | PakEntry::SCRAMBLED);
    b.Add("x.png", Bytes("b again")); // later in the same archive: skipped
    WritePak("a.pak", a);
    WritePak("b.pak", b);
    WriteFile("x.png", "loose");
    WriteFile("Deep/Er/x.png", "loose deep");
    ASSERT_TRUE(Init());
    EXPECT_EQ(Content("x.png"), "from b");
    EXPECT_EQ(Content("only-a.txt"), "a");
    EXPECT_EQ(CFileSystem::GetPakCount(), 2);
}

TEST_F(FileSystemTest, RootArchivesOfAnyCaseOpenAndSubfolderArchivesAreLooseFiles)
{
    // An archive in the root opens whatever the case of its extension. One in a subfolder is an
    // ordinary file: it can be found by its own name, its entries cannot, and it does not add to
    // the archive count.
    PakWriter root, inner;
    root.Add("in-root.txt", Bytes("root"));
    inner.Add("in-inner.txt", Bytes("inner"));
    WritePak("Data.PAK", root);
    WritePak("Sub/inner.pak", inner);
    ASSERT_TRUE(Init());
    EXPECT_EQ(Content("in-root.txt"), "root");
    EXPECT_EQ(CFileSystem::FindFile("in-inner.txt"), nullptr);
    CFile* innerFile = CFileSystem::FindFile("inner.pak");
    ASSERT_NE(innerFile, nullptr);
    EXPECT_NE(dynamic_cast<CStorageFile*>(innerFile), nullptr);
    EXPECT_EQ(CFileSystem::GetPakCount(), 1);
}

TEST_F(FileSystemTest, IgnoredFilesAndFolders)
{
    WriteFile("keep.txt", "k");
    WriteFile("game.log", "l");
    WriteFile("Thumbs.db", "d");
    WriteFile("entries.svn", "s");
    WriteFile("entries.cvs", "c");
    WriteFile(".svn/inside.txt", "s");
    WriteFile(".cvs/inside2.txt", "c");
    WriteFile(".hidden.txt", "h");
    WriteFile("Sub/.hiddendir/deep.txt", "h");
    // The limit lies between the two: 63 characters are registered, while 64 are ignored with a
    // line in the log.
    std::string longName(64, 'n');
    std::string maxName(63, 'm');
    WriteFile(longName, "long");
    WriteFile(maxName, "max");

    LogCapture log;
    ASSERT_TRUE(Init());
    EXPECT_NE(CFileSystem::FindFile("keep.txt"), nullptr);
    EXPECT_NE(CFileSystem::FindFile(maxName.c_str()), nullptr);
    // The names cover ignored extensions, a database file, files inside ignored folders, and names
    // or folders that begin with a dot.
    for (const char* name : {"game.log", "thumbs.db", "entries.svn", "entries.cvs", "inside.txt",
                             "inside2.txt", ".hidden.txt", "deep.txt"})
        EXPECT_EQ(CFileSystem::FindFile(name), nullptr) << name;
    EXPECT_EQ(CFileSystem::FindFile(longName.c_str()), nullptr);
    EXPECT_EQ(log.Count("CFileSystem::IsFileIgnored: file '" + longName + "' has too long name - ignored"),
              1);
    // Only keep.txt and the name of 63 characters are left.
    EXPECT_EQ(CFileSystem::GetScannedCount(), 2);
}

TEST_F(FileSystemTest, LookupsAreByBareNameWithoutRegardToCase)
{
    WriteFile("Textures/Walls/Wall.TGA", "wall");
    ASSERT_TRUE(Init());
    EXPECT_EQ(Content("WALL.TGA"), "wall");
    EXPECT_EQ(Content("wall.tga"), "wall");
    // Folders are not part of the key, so a name with a path in front finds nothing, with either
    // slash.
    EXPECT_EQ(CFileSystem::FindFile("walls\\wall.tga"), nullptr);
    EXPECT_EQ(CFileSystem::FindFile("textures/walls/wall.tga"), nullptr);
    EXPECT_EQ(CFileSystem::FindFile(nullptr), nullptr);
    EXPECT_EQ(CFileSystem::FindFile(std::string(64, 'w').c_str()), nullptr);
    // The registered name and directory are lower-cased; opening still finds the disk's spelling.
    CStorageFile* file = dynamic_cast<CStorageFile*>(CFileSystem::FindFile("wall.tga"));
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->GetName(), "wall.tga");
    std::string dir = file->GetDirectory();
    // The last 24 characters are the three folders with their backslashes, 9 + 9 + 6; the
    // directory is kept in lower case and ends in a separator.
    EXPECT_EQ(dir.substr(dir.size() - 24), "gamedata\\textures\\walls\\");
}

TEST_F(FileSystemTest, LooseFilesMetFirstByTheDepthFirstScanWin)
{
    // The order ignores case, so folder a comes before B, and both come before x.txt in the root.
    // Folder a is finished, deeper levels included, before a0 begins. Sorting whole backslash
    // paths would turn that round, because '0' sorts before '\'.
    WriteFile("a/x.txt", "a");
    WriteFile("B/x.txt", "b");
    WriteFile("x.txt", "root");
    WriteFile("a/deeper/y.txt", "deep a");
    WriteFile("a0/y.txt", "a0");
    ASSERT_TRUE(Init());
    EXPECT_EQ(Content("x.txt"), "a");
    EXPECT_EQ(Content("y.txt"), "deep a");
}

TEST_F(FileSystemTest, EveryFileIsEnumeratedOnce)
{
    PakWriter p;
    p.Add("p1", Bytes("1"));
    p.Add("p2", Bytes("2"));
    WritePak("p.pak", p);
    WriteFile("l1", "1");
    WriteFile("d/l2", "2");
    ASSERT_TRUE(Init());
    // A multiset keeps duplicates, so a file listed twice would show. The five are the archive
    // itself, its two entries and the two loose files.
    std::multiset<std::string> names;
    for (CFile* f = CFileSystem::GetFirstFile(); f; f = CFileSystem::GetNextFile(f))
        names.insert(f->GetName());
    EXPECT_EQ(names, (std::multiset<std::string>{"p.pak", "p1", "p2", "l1", "l2"}));
    EXPECT_EQ(CFileSystem::GetFileCount(), 5);
}

TEST_F(FileSystemTest, DataPathFallbacksAndEmptyFolders)
{
    WriteFile("here.txt", "h");
    // An empty or null data path means the current folder, so the test makes the data folder
    // current first.
    std::filesystem::current_path(m_Root);
    ASSERT_TRUE(CFileSystem::Initialize(""));
    EXPECT_NE(CFileSystem::FindFile("here.txt"), nullptr);
    ASSERT_TRUE(CFileSystem::Initialize(nullptr));
    EXPECT_NE(CFileSystem::FindFile("here.txt"), nullptr);

    {
        LogCapture log;
        std::string bad = (m_Base / "missing").string();
        // A path that does not exist is logged but not fatal: the current folder, still the data
        // folder here, is scanned instead.
        ASSERT_TRUE(CFileSystem::Initialize(bad.c_str()));
        EXPECT_EQ(log.Count("CFileSystem::Initialize: failed to set current directory: '" + bad + "'"), 1);
        EXPECT_NE(CFileSystem::FindFile("here.txt"), nullptr);
    }

    std::filesystem::create_directories(m_Base / "Empty");
    LogCapture log;
    // An existing folder without files does fail, and the files of the earlier scan are gone as
    // well.
    EXPECT_FALSE(CFileSystem::Initialize((m_Base / "Empty").c_str()));
    EXPECT_EQ(CFileSystem::FindFile("here.txt"), nullptr);
    EXPECT_EQ(log.Count("CFileSystem::Initialize: 0 files scanned in "), 1);
}

TEST_F(FileSystemTest, ReinitialisingStartsAfresh)
{
    WriteFile("one.txt", "1");
    ASSERT_TRUE(Init());
    // One file goes and another comes between the scans, so an entry kept from the first scan
    // would show up in the look-up and in the count.
    std::filesystem::remove(m_Root / "one.txt");
    WriteFile("two.txt", "2");
    ASSERT_TRUE(Init());
    EXPECT_EQ(CFileSystem::FindFile("one.txt"), nullptr);
    EXPECT_NE(CFileSystem::FindFile("two.txt"), nullptr);
    EXPECT_EQ(CFileSystem::GetFileCount(), 1);
}

TEST_F(FileSystemTest, PathsLongerThanWindowsAllowsAreScannedAndRead)
{
    // A data folder some 500 characters deep, with loose files another 500 below it.
    m_Root = m_Root / std::string(240, 'a') / std::string(240, 'b');
    // The two levels and their separators put this file some 480 characters below a root that is
    // already over 480 deep.
    WriteFile(std::string(240, 'c') + "/" + std::string(240, 'd') + "/deep.txt", "deep");
    PakWriter p;
    p.Add("song.ogg", Pattern(5000), PakEntry::SCRAMBLED);
    p.Add("packed.bin", Pattern(3000), PakEntry::COMPRESSED);
    WritePak("Music.pak", p);
    LogCapture log;
    ASSERT_TRUE(Init());
    EXPECT_GT(std::string(CFileSystem::GetDataRoot()).size(), 480u);
    EXPECT_EQ(Content("deep.txt"), "deep");
    for (const char* name : {"song.ogg", "packed.bin"})
    {
        std::vector<uint8_t> got;
        EXPECT_TRUE(ReadAll(CFileSystem::FindFile(name), &got)) << name;
        // The sizes, 5000 and 3000, tell the scrambled entry from the compressed one; both must
        // come back unchanged through the long path.
        EXPECT_EQ(got, Pattern(std::string(name) == "song.ogg" ? 5000 : 3000)) << name;
    }
    EXPECT_FALSE(log.Contains("too long")) << log.Lines().front();
}

TEST_F(FileSystemTest, FoldersWhosePathWouldPassTheSystemsLimitAreSkippedWithALine)
{
    // Folders down to 3850 characters, then one that passes 4095: the system cannot open
    // anything below it by its path.
    const std::string level(100, 'f');
    // Steps of 101 characters, a name and its slash, bring the path to between 3600 and 3700. The
    // 'h' folder then fills it to exactly 3850 with its slash, so its name has 149 to 249
    // characters and stays below the 255 that Linux allows for one name.
    std::string rel;
    while ((m_Root / rel).string().size() + level.size() + 1 <= 3700)
        rel += level + "/";
    rel += std::string(3850 - (m_Root / rel).string().size() - 1, 'h') + "/";
    WriteFile(rel + "near.txt", "near");
    const std::filesystem::path parent = m_Root / rel;
    // 3850 and 250 make 4100 characters, past the limit of 4095, though the name by itself is
    // valid.
    const std::string tooFar(250, 'g');
    std::filesystem::current_path(parent); // a path this long is made one step at a time
    std::filesystem::create_directory(tooFar);
    std::ofstream(tooFar + "/far.txt") << "far";
    std::filesystem::current_path(m_Saved);

    LogCapture log;
    ASSERT_TRUE(Init());
    EXPECT_EQ(Content("near.txt"), "near");
    EXPECT_EQ(CFileSystem::FindFile("far.txt"), nullptr);
    // Built from the data root, which already ends in a separator, and the relative path with its
    // slashes turned into backslashes, as the log shows it.
    std::string expected = CFileSystem::GetDataRoot();
    for (char c : rel)
        expected += c == '/' ? '\\' : c;
    // The line names the folder; at this length the log cuts it before its end.
    EXPECT_EQ(log.Count("CFileSystem::ScanDirectory: folder '" + expected + std::string(100, 'g')), 1);

    // The file system lets go of the folders before they are removed.
    CFileSystem::Deinitialize();
    std::filesystem::current_path(parent);
    std::filesystem::remove_all(tooFar); // removed from near, as it was made
    std::filesystem::current_path(m_Saved);
}

TEST_F(FileSystemTest, LinksToFoldersAreNotFollowed)
{
    WriteFile("Real/inside.txt", "i");
    // The first link points back to the root, and following it would not end. The second would
    // bring inside.txt in again under another folder. A scanned count of 1 rules out both.
    std::filesystem::create_directory_symlink(m_Root, m_Root / "Real" / "loop");
    std::filesystem::create_directory_symlink(m_Root / "Real", m_Root / "alias");
    ASSERT_TRUE(Init());
    EXPECT_NE(CFileSystem::FindFile("inside.txt"), nullptr);
    EXPECT_EQ(CFileSystem::GetScannedCount(), 1);
}

TEST_F(FileSystemTest, StreamedEntriesOpenTheArchiveThroughItsDirectory)
{
    PakWriter p;
    // Scrambled but not compressed, the entry is served as a CPakStreamedFile, which reads from
    // the archive on demand. The archive's mixed-case name matters: the look-up is in lower case,
    // yet the file on disk must still be opened.
    p.Add("song.ogg", Pattern(9000), PakEntry::SCRAMBLED);
    WritePak("Music.pak", p);
    ASSERT_TRUE(Init());
    CFile* file = CFileSystem::FindFile("SONG.OGG");
    ASSERT_NE(dynamic_cast<CPakStreamedFile*>(file), nullptr);
    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadAll(file, &got));
    EXPECT_EQ(got, Pattern(9000));
}
} // namespace
