// The game's own windows over the scenes: the inventory strip with its buttons, tooltip and hint
// recharge ("inventory.wnd", "inventory.dat"), the dialog window with its portrait frame
// ("dialog_system.wnd"), the mini-game win banners ("minigame_win.dat"), and the item tables of
// the locations (AddItemTable).
#include "tools/mkdemo/gameui.h"

#include "game/cvp3ininventory.h"
#include "game/cvp3ininventoryitem.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const float PI = 3.14159265f;
const uint32_t STRIP_COLOR = 0xFF4A3A2Au;

// The button faces of one inventory button: normal, hover, pressed, disabled.
void AddButtonFaces(DemoSet& set, SheetBuilder& sheet, uint16_t first, const std::string& label, int w, int h,
                    uint32_t color)
{
    for (int state = 0; state < 4; state++)
        sheet.SetFrame(uint16_t(first + state), ButtonFace(set, label, w, h, state, color));
}

// Frames 0-3 help, 4-7 trophy, 8-11 targets, 12-15 menu, 16 the strip, 18 and 19 the tooltip's
// end and middle, 20-30 the hint recharge (a bar that fills along the help button's foot).
void WriteInventory(DemoSet& set)
{
    const int stripY = 690;
    SheetBuilder sheet;
    AddButtonFaces(set, sheet, 0, "Hint", 100, 64, 0xFF3080C0u);
    AddButtonFaces(set, sheet, 4, "Hall", 64, 64, 0xFFC09030u);
    AddButtonFaces(set, sheet, 8, "Goals", 60, 40, 0xFF40A060u);
    AddButtonFaces(set, sheet, 12, "Menu", 64, 40, 0xFF806080u);

    Canvas strip(SCREEN_WIDTH, SCREEN_HEIGHT - stripY, STRIP_COLOR);
    strip.VerticalGradient(0xFF5A4A38u, 0xFF2A2018u);
    for (const CVec2& centre : CVP3Inventory::SLOT_CENTRES)
    {
        const int x = int(centre.x) - 40, y = int(centre.y) - stripY - 32;
        strip.FillRect(x, y, 80, 64, 0xFF1E1610u);
        strip.StrokeRect(x, y, 80, 64, 2, 0xFFB09060u);
    }
    sheet.SetFrame(16, strip);
    sheet.SetFrame(17, Canvas(1, 1));

    // The tooltip: a rounded end (drawn mirrored on the right) and a middle stretched to the text.
    Canvas end(8, 22);
    end.FillEllipse(8, 11, 8, 11, 0xFF302418u);
    end.FillRect(7, 0, 1, 22, 0xFF302418u);
    sheet.SetFrame(18, end);
    sheet.SetFrame(19, Canvas(1, 22, 0xFF302418u));

    for (uint16_t i = 0; i < CVP3Inventory::HINT_FRAMES; i++)
    {
        Canvas bar(100, 64);
        const int filled = int(std::lround(96.0f * float(i) / float(CVP3Inventory::HINT_FRAMES - 1)));
        bar.FillRect(2, 56, 96, 6, 0xC0202020u);
        bar.FillRect(2, 56, filled, 6, i + 1u == CVP3Inventory::HINT_FRAMES ? 0xFF60F060u : 0xFFF0D040u);
        sheet.SetFrame(uint16_t(20 + i), bar);
    }
    set.AddSheet("inventory", sheet);

    // The trophy button lies around the point items fly to.
    const CVec2 trophy = CVP3InInventoryItem::TROPHY_POINT;
    vp3tools::WndDesc wnd;
    wnd.controls = {
        ImageControl("strip", 0, stripY, SCREEN_WIDTH, SCREEN_HEIGHT - stripY, "inventory", 16),
        ImageButton("help", 30, 698, 100, 64, "inventory", 0, 1, 2, 3),
        ImageControl("hint_0", 30, 698, 100, 64, "inventory", 20),
        ImageControl("hint_1", 30, 698, 100, 64, "inventory", 20),
        ImageButton("trophy", int(trophy.x) - 32, int(trophy.y) - 32, 64, 64, "inventory", 4, 5, 6, 7),
        ImageButton("targets", 870, 724, 60, 40, "inventory", 8, 9, 10, 11),
        ImageButton("menu", 950, 724, 64, 40, "inventory", 12, 13, 14, 15),
    };
    set.AddWindow("inventory.wnd", wnd);
}

// In list order: "screen" over the whole screen without a picture (it takes every click while
// a dialog runs), the panel, the portrait frame "overlay" (open in the middle, so the head shows
// through), the text and the close button.
void WriteDialogWindow(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas panel(800, 200, 0xD0181C28u);
    panel.StrokeRect(0, 0, 800, 200, 3, 0xFFC0B080u);
    sheet.AddFrame(panel);
    Canvas frame(160, 160);
    frame.StrokeRect(0, 0, 160, 160, 8, 0xFFC0B080u);
    frame.StrokeRect(8, 8, 144, 144, 2, 0xFF605030u);
    sheet.AddFrame(frame);
    for (int state = 0; state < 4; state++)
        sheet.AddFrame(ButtonFace(set, "X", 32, 32, state, 0xFFA03030u));
    set.AddSheet("dialog_system", sheet);

    vp3tools::WndDesc wnd;
    wnd.controls = {
        ImageButton("screen", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, "", 0, 0, 0, 0),
        ImageControl("panel", 200, 540, 800, 200, "dialog_system", 0),
        ImageControl("overlay", 30, 560, 160, 160, "dialog_system", 1),
        TextControl("text", 220, 560, 740, 160, "arial_b_20", "", 0xFFFFFFFFu, 0, 2),
        ImageButton("close", 960, 545, 32, 32, "dialog_system", 2, 3, 4, 5),
    };
    set.AddWindow("dialog_system.wnd", wnd);
}

// Frame 0 the banner, 1-8 the sparkle drawn over the whole play area (animation "win").
void WriteWinBanners(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas banner(407, 176);
    banner.FillRect(0, 0, 407, 176, 0xE0302010u);
    banner.StrokeRect(0, 0, 407, 176, 6, 0xFFFFD040u);
    banner.TextCentred(set.Font("beeskneesitcpee_48"), 203, 88, "WELL DONE", 0xFFFFE080u);
    sheet.AddFrame(banner);
    Random random(DemoSet::Seed("minigame_win.dat"));
    for (int i = 0; i < 8; i++)
    {
        Canvas sparkle(160, 115);
        for (int star = 0; star < 24; star++)
        {
            const float x = random.Range(4, 156), y = random.Range(4, 111);
            const float r = 1.5f + 2.5f * std::fabs(std::sin(float(i + star) * PI / 8));
            sparkle.Line(x - r, y, x + r, y, 1.2f, 0xFFFFF0A0u);
            sparkle.Line(x, y - r, x, y + r, 1.2f, 0xFFFFF0A0u);
        }
        sheet.AddFrame(sparkle);
    }
    sheet.AddAnimationRange("win", 1, 8);
    set.AddSheet("minigame_win", sheet);
}
} // namespace

void AddItemTable(DemoSet& set, const std::string& scene, const std::vector<std::string>& items)
{
    std::string table;
    SheetBuilder sheet;
    for (const std::string& name : items)
    {
        std::string title = name;
        for (char& c : title)
            if (c == '_')
                c = ' ';
        table += name + ";1;" + title + "\r\n";
        Canvas icon = LabelledObject(set, name, 72, 56);
        sheet.AddFrame(icon);
        sheet.AddFrame(icon.Grey());
    }
    if (items.empty())
        sheet.AddFrame(Canvas(1, 1));
    set.AddText(scene + "_inv_items.csv", table);
    set.AddSheet(scene + "_inv_items", sheet);
}

MKDEMO_AREA("gameui")
{
    WriteInventory(set);
    WriteDialogWindow(set);
    WriteWinBanners(set);
}
} // namespace mkdemo
