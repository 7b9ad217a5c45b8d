// The archive tool end to end: write a folder, list it, extract it back.
#include "tools/lib/pakwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#ifdef VP3PAK_PATH
namespace fs = std::filesystem;

namespace
{
// Gives each test its own temporary folder with an input tree, and runs the real tool through the
// shell.
class Vp3PakTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers keep the folders of tests running at the same time apart.
        m_Dir = fs::temp_directory_path() / ("vp3-pak-cli-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_Dir / "in" / "Sub");
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    int Run(const std::string& args)
    {
        // Normal and error output both go to out.txt, which every run overwrites, so a test must
        // read it before the next call to Run. The paths are not quoted, so a space in one would
        // split the argument.
        std::string cmd =
            std::string(VP3PAK_PATH) + " " + args + " >" + (m_Dir / "out.txt").string() + " 2>&1";
        // The tests compare this status only with zero, since its other values differ between
        // platforms.
        return std::system(cmd.c_str());
    }
    std::string Text(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_Dir;
};

TEST_F(Vp3PakTest, WritesListsAndExtractsAFolder)
{
    std::ofstream(m_Dir / "in" / "A.txt") << "alpha";
    std::ofstream(m_Dir / "in" / "Sub" / "b.bin") << std::string(9000, 'b');
    std::string pak = (m_Dir / "t.pak").string();
    ASSERT_EQ(Run("write " + pak + " -z -s " + (m_Dir / "in").string()), 0) << Text(m_Dir / "out.txt");
    ASSERT_EQ(Run("list " + pak), 0);
    std::string listing = Text(m_Dir / "out.txt");
    EXPECT_NE(listing.find("A.txt"), std::string::npos);
    EXPECT_NE(listing.find("b.bin"), std::string::npos);
    ASSERT_EQ(Run("extract " + pak + " " + (m_Dir / "x").string()), 0) << Text(m_Dir / "out.txt");
    EXPECT_EQ(Text(m_Dir / "x" / "A.txt"), "alpha");
    // The file came from the folder Sub but is extracted at the top of x: the entry does not keep
    // its folder.
    EXPECT_EQ(Text(m_Dir / "x" / "b.bin"), std::string(9000, 'b'));
}

TEST_F(Vp3PakTest, ExtractRefusesNamesThatLeaveTheFolder)
{
    vp3tools::PakWriter w;
    w.Add("../escape.txt", {'x'});
    w.Add("ok.txt", {'y'});
    std::string pak = (m_Dir / "evil.pak").string();
    ASSERT_TRUE(w.Write(pak));
    // The run must fail as a whole, yet ok.txt, added after the refused entry, must still be
    // extracted.
    EXPECT_NE(Run("extract " + pak + " " + (m_Dir / "x").string()), 0);
    // Extraction goes to x, so the parent step in the name would lead to exactly this path.
    EXPECT_FALSE(fs::exists(m_Dir / "escape.txt"));
    EXPECT_EQ(Text(m_Dir / "x" / "ok.txt"), "y");
}

TEST_F(Vp3PakTest, RefusesUnknownCommandsAndBrokenArchives)
{
    EXPECT_NE(Run("frobnicate"), 0);
    // Four bytes, less than the archive's 8-byte header.
    std::ofstream(m_Dir / "junk.pak") << "junk";
    EXPECT_NE(Run("list " + (m_Dir / "junk.pak").string()), 0);
}
} // namespace
#endif
