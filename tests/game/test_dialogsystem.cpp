// The dialog system over a location with a speaking actor: cue texts and times, voices, the
// speaker's talk and idle, the stop event, chains, scene switches, and the portrait drawn into
// its frame.
#include "engine/graphics/crenderdevice.h"
#include "engine/gui/ctextctrl.h"
#include "engine/sound/csound.h"
#include "game/cvp3dialogsystem.h"
#include "scene_fixture.h"
#include "support/logcapture.h"
#include "tools/lib/oggwriter.h"

namespace
{
// Pixels of the portrait frame "overlay".
const int FRAME_X = 600, FRAME_Y = 380, FRAME_SIZE = 160;
const int CLOSE_X = 960, CLOSE_Y = 545, CLOSE_SIZE = 32;
const uint32_t FIGURE_COLOR = 0xFFE02020u;

vp3tools::WndControl Placed(uint8_t type, const char* name, int x, int y, int w, int h,
                            const char* sheet = "")
{
    vp3tools::WndControl c;
    c.type = type;
    c.name = name;
    c.x = float(x) / 1024.0f, c.y = float(y) / 768.0f, c.width = float(w) / 1024.0f,
    c.height = float(h) / 768.0f;
    c.sheet = sheet;
    return c;
}

class DialogTest : public SceneTest
{
protected:
    void StartDialogScene(bool holdSound = false)
    {
        WriteScene("function loc01_OnStopDialog(id) rec('Stop', id) if OnStop then OnStop(id) end end\n");
        // A red figure, so the portrait shows where it is drawn.
        vp3tools::FigureDesc fig;
        fig.name = "fig";
        fig.color = FIGURE_COLOR;
        for (const vp3tools::KitFile& f : vp3tools::BuildFigure(fig))
            WriteData(f.name, f.bytes);
        WriteDialogWindow();
        WriteData("dialogs.csv", "#id;speaker;text;next\r\n"
                                 "long;hero;" +
                                     std::string(40, 'a') +
                                     "\r\n"
                                     "d1;hero;First;d2\r\n"
                                     "d2;hero;Second;d3\r\n"
                                     "d3;nobody;Third\r\n"
                                     "v1;hero;Voiced\r\n");
        std::vector<int16_t> pcm(11025); // half a second
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t((i % 50) * 400 - 10000);
        WriteData("v1.ogg", EncodeOggVorbis(1, 22050, pcm.data(), pcm.size()));
        HoldSound(holdSound);
        ASSERT_TRUE(Start());
        Pass();
        Lua("StartLocation('loc01')");
        Pass();
        ASSERT_NE(Location(), nullptr);
        Events();
        m_pDialogs = CGameApp::GetDialogSystem();
        ASSERT_NE(m_pDialogs, nullptr);
        m_pHero = Location()->FindActor("hero");
        ASSERT_NE(m_pHero, nullptr);
    }
    // "screen" over everything (no picture), the frame with its open middle, the text, "close".
    void WriteDialogWindow()
    {
        std::vector<uint8_t> px;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
            {
                const bool edge = x < 2 || y < 2 || x >= 30 || y >= 30;
                px.insert(px.end(), {0xFF, 0xFF, 0xFF, uint8_t(edge ? 0xFF : 0)});
            }
        vp3tools::TgaDesc tga;
        tga.width = 32;
        tga.height = 32;
        tga.topDown = true;
        WriteData("dlgframe.tga", vp3tools::WriteTga(tga, px));
        WriteSheet("dlgclose", 4, 32, 32);
        vp3tools::WndDesc wnd;
        vp3tools::WndControl close =
            Placed(vp3tools::WND_IMAGE_BUTTON, "close", CLOSE_X, CLOSE_Y, CLOSE_SIZE, CLOSE_SIZE, "dlgclose");
        close.frame = 0, close.hoverFrame = 1, close.pressedFrame = 2, close.disabledFrame = 3;
        wnd.controls = {
            Placed(vp3tools::WND_IMAGE_BUTTON, "screen", 0, 0, 1024, 768),
            Placed(vp3tools::WND_IMAGE, "overlay", FRAME_X, FRAME_Y, FRAME_SIZE, FRAME_SIZE, "dlgframe"),
            Placed(vp3tools::WND_TEXT, "text", 220, 560, 700, 160), close};
        WriteData("dialog_system.wnd", vp3tools::WriteWnd(wnd));
    }
    std::u16string Text() const
    {
        auto* text = m_pDialogs->FindControlAs<CTextCtrl>("text");
        return text ? std::u16string(text->GetText()) : u"";
    }
    bool HeroTalks() const { return m_pHero->GetState() == CActor::STATE_TALKING; }

    CVP3DialogSystem* m_pDialogs = nullptr;
    CActor* m_pHero = nullptr;
};

TEST_F(DialogTest, ACueWithoutVoiceShowsItsTextForItsReadingTimeWhileItsSpeakerTalks)
{
    LogCapture log;
    StartDialogScene();
    EXPECT_TRUE(log.Contains("CVP3DialogSystem::LoadFromCSV: 5 dialog cues loaded ok"));
    Lua("StartDialog('long')");
    EXPECT_TRUE(m_pDialogs->IsActive());
    EXPECT_TRUE(m_pDialogs->CGuiWindow::IsActive());
    EXPECT_EQ(Text(), std::u16string(40, u'a'));
    EXPECT_TRUE(HeroTalks());
    EXPECT_TRUE(m_pDialogs->HasPortrait());
    EXPECT_EQ(m_pDialogs->GetVoice(), nullptr); // "long.ogg" is not there
    RunFor(2.8f);                               // 40 units x 0.0725 s = 2.9 s
    EXPECT_TRUE(m_pDialogs->IsActive());
    EXPECT_EQ(Events(), "");
    RunFor(0.2f);
    EXPECT_FALSE(m_pDialogs->IsActive());
    EXPECT_FALSE(HeroTalks());
    EXPECT_EQ(Events(), "Stop,long");
    EXPECT_EQ(m_pDialogs->GetSpeaker(), nullptr);
}

TEST_F(DialogTest, ScreenAdvancesTheChainAndCloseJumpsToItsLastCue)
{
    StartDialogScene();
    Lua("StartDialog('d1')");
    EXPECT_EQ(Text(), u"First");
    Click(512, 300);
    EXPECT_EQ(Text(), u"Second");
    EXPECT_TRUE(HeroTalks()); // idle between the cues, then a new talk
    Click(512, 300);
    EXPECT_EQ(Text(), u"Third");
    EXPECT_EQ(m_pDialogs->GetSpeaker(), nullptr); // "nobody" is no actor here: the cue still runs
    EXPECT_FALSE(m_pDialogs->HasPortrait());
    EXPECT_EQ(Events(), "");
    Click(512, 300);
    EXPECT_FALSE(m_pDialogs->IsActive());
    EXPECT_EQ(Events(), "Stop,d3");

    Lua("StartDialog('d1')");
    Click(CLOSE_X + CLOSE_SIZE / 2, CLOSE_Y + CLOSE_SIZE / 2);
    EXPECT_FALSE(m_pDialogs->IsActive());
    EXPECT_EQ(Events(), "Stop,d3"); // as if it had run to its end
    EXPECT_FALSE(HeroTalks());

    Lua("StartDialog('no such cue')");
    EXPECT_FALSE(m_pDialogs->IsActive());
}

TEST_F(DialogTest, AVoicedCueLastsUntilItsVoiceEnds)
{
    StartDialogScene(true);
    Lua("StartDialog('v1')");
    CSound* voice = m_pDialogs->GetVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_STREQ(voice->GetName(), "v1.ogg");
    EXPECT_EQ(voice->GetPlayingCount(), 1u);
    RunFor(3.0f); // the mixer stands still: the voice has not ended
    EXPECT_TRUE(m_pDialogs->IsActive());
    HoldSound(false); // the voice is half a second long
    RunFor(0.4f);
    EXPECT_TRUE(m_pDialogs->IsActive());
    RunFor(1.0f);
    EXPECT_FALSE(m_pDialogs->IsActive());
    EXPECT_EQ(Events(), "Stop,v1");
}

TEST_F(DialogTest, ANewCueOverARunningOneStopsTheOldVoiceAndIdlesTheOldSpeaker)
{
    StartDialogScene(true);
    Lua("StartDialog('v1')");
    CSound* voice = m_pDialogs->GetVoice();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(HeroTalks());
    Lua("StartDialog('d3')");
    EXPECT_EQ(voice->GetPlayingCount(), 0u);
    EXPECT_FALSE(HeroTalks());
    EXPECT_EQ(Text(), u"Third");
    EXPECT_EQ(Events(), ""); // the old cue ends without its stop event
}

TEST_F(DialogTest, AScriptThatSwitchesTheSceneInsideTheStopEventLeavesNothingDangling)
{
    StartDialogScene();
    Lua("function OnStop(id) StartLocation('loc03') end");
    Lua("StartDialog('d3')");
    Click(512, 300);
    EXPECT_EQ(Events(), "Stop,d3|Start03");
    ASSERT_NE(Location(), nullptr);
    EXPECT_STREQ(Location()->GetName(), "loc03");
    EXPECT_FALSE(m_pDialogs->IsActive());
    Pass(3);
}

TEST_F(DialogTest, TheUnloadStopsARunningDialogQuietly)
{
    StartDialogScene();
    Lua("function OnStop(id) StartDialog('d1') end");
    Lua("StartDialog('v1')");
    ASSERT_NE(m_pDialogs->GetVoice(), nullptr);
    Lua("StartLocation('loc03')");
    EXPECT_FALSE(m_pDialogs->IsActive());
    EXPECT_EQ(m_pDialogs->GetVoice(), nullptr);
    EXPECT_EQ(Events(), "Start03"); // no stop event, so no dialog on the unloaded scene's actors
    Pass(3);
    EXPECT_FALSE(m_pDialogs->IsActive());
}

TEST_F(DialogTest, ThePortraitIsDrawnInsideItsFrameAndTheViewportIsWholeAfterwards)
{
    StartDialogScene();
    Move(900, 100); // the drawn cursor: something drawn after the dialog, outside the frame
    std::vector<DWORD> before, during;
    UINT w = 0, h = 0;
    Pass();
    ASSERT_TRUE(TestD3DReadFrame(before, w, h));
    Lua("StartDialog('long')");
    Pass();
    ASSERT_TRUE(TestD3DReadFrame(during, w, h));
    auto at = [&](const std::vector<DWORD>& f, int x, int y)
    { return f[size_t(y) * w + size_t(x)] & 0xFFFFFFu; };
    const int cx = FRAME_X + FRAME_SIZE / 2, cy = FRAME_Y + FRAME_SIZE / 2;
    const DWORD inside = at(during, cx, cy);
    EXPECT_GT(int((inside >> 16) & 0xFF), 120) << std::hex << inside; // the red figure
    EXPECT_LT(int((inside >> 8) & 0xFF), 80) << std::hex << inside;
    EXPECT_NE(inside, at(before, cx, cy));
    // Outside the frame the scene is as it was; the cursor, drawn after the dialog, is there.
    for (const auto& [x, y] :
         {std::pair{FRAME_X - 20, cy}, std::pair{FRAME_X + FRAME_SIZE + 20, cy}, std::pair{cx, FRAME_Y - 20}})
        EXPECT_EQ(at(during, x, y), at(before, x, y)) << x << ", " << y;
    EXPECT_EQ(at(during, 910, 110), 0xFFFFFFu);
    CVec2 viewport;
    CRenderDevice::GetViewportSize(viewport);
    EXPECT_EQ(viewport.x, float(w));
    EXPECT_EQ(viewport.y, float(h));
}
} // namespace
