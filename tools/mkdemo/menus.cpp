// The menu windows: the message box, the in-game menu, the main menu's pages over a stormy sky
// with four lightning bolts, and the new-name window; "menu.dat" holds the button faces, the
// slider and check-box pictures and the panels, "lightning.dat" the bolts. The trophy hall:
// "hall.dat" (the room, the 17 trophies at the game's own table positions, the close button) and
// "hall.wnd".
#include "game/trophytable.h"
#include "tools/mkdemo/menuart.h"
#include "tools/mkdemo/mkdemo.h"
#include "tools/mkdemo/pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mkdemo
{
namespace
{
using vp3tools::WndControl;
using vp3tools::WndDesc;

const char* const SHEET = "menu";
const char* const TEXT_FONT = "arial_b_20";
const uint32_t TEXT_COLOR = 0xFFF0F0F0u;
const uint32_t WELCOME_COLOR = 0xFFFFE28Au;

const int BUTTON_W = 280;
const int BUTTON_H = 44;
const int LABEL_MARGIN = 10;

// The frames of menu.dat, filled in as the sheet is built.
struct MenuSheet
{
    SheetBuilder sheet;
    std::map<std::string, uint16_t> buttons; // label -> first of its four frames
    std::map<std::string, uint16_t> panels;  // by the window they are for
    uint16_t track = 0;
    uint16_t thumb = 0; // four frames
    uint16_t check = 0; // unchecked, checked, disabled
};

// A face with the label on its left, so the centre of the button stays plain.
Canvas Face(DemoSet& set, const std::string& label, int state)
{
    const uint32_t face = menuart::BUTTON_FACE[state];
    Canvas c(BUTTON_W, BUTTON_H, face);
    c.StrokeRect(0, 0, BUTTON_W, BUTTON_H, 2, Shade(face, 0.4f));
    const DemoFont& font = set.Font(TEXT_FONT);
    if (font.TextWidth(label) + LABEL_MARGIN > BUTTON_W / 2 - 4)
        set.Fail("menu button label '" + label + "' reaches the button's centre (" +
                 std::to_string(font.TextWidth(label)) + " px)");
    const int y = (BUTTON_H - font.LineHeight()) / 2 + (state == 2 ? 1 : 0);
    c.Text(font, LABEL_MARGIN, y, label, state == 3 ? 0xFFB8B8B8u : 0xFFFFFFFFu);
    // A chevron on the right, away from the centre.
    const float x = float(BUTTON_W - 22), cy = float(BUTTON_H) * 0.5f;
    c.Line(x, cy - 7.0f, x + 7.0f, cy, 3.0f, 0xC0FFFFFFu);
    c.Line(x + 7.0f, cy, x, cy + 7.0f, 3.0f, 0xC0FFFFFFu);
    return c;
}

void BuildSheet(DemoSet& set, MenuSheet& m)
{
    // Drawn at the size they are shown, so their borders stay thin; windows over a page have a
    // golden border.
    const struct
    {
        const char* key;
        int w, h;
        bool over;
    } panels[] = {{"title", 320, 400, false},   {"options", 600, 380, false}, {"players", 600, 500, false},
                  {"credits", 600, 400, false}, {"newname", 500, 210, true},  {"message", 640, 260, true},
                  {"gamemenu", 600, 420, true}};
    for (const auto& p : panels)
    {
        Canvas panel(p.w, p.h, p.over ? menuart::PANEL_OVER : menuart::PANEL);
        panel.StrokeRect(0, 0, p.w, p.h, 3, p.over ? 0xFFE0B050u : 0xFF8090B0u);
        m.panels[p.key] = m.sheet.AddFrame(panel, "panel");
    }

    Canvas track(64, 16, menuart::SLIDER_TRACK);
    track.StrokeRect(0, 0, 64, 16, 1, 0xFF303848u);
    m.track = m.sheet.AddFrame(track, "track");
    for (int i = 0; i < 4; i++)
    {
        Canvas thumb(16, 16, menuart::SLIDER_THUMB[i]);
        thumb.StrokeRect(0, 0, 16, 16, 2, Shade(menuart::SLIDER_THUMB[i], 0.5f));
        uint16_t f = m.sheet.AddFrame(thumb, "thumb");
        if (i == 0)
            m.thumb = f;
    }
    for (int i = 0; i < 3; i++)
    {
        Canvas box(32, 32, 0xFFC8D0E0u);
        box.FillRect(3, 3, 26, 26, i == 2 ? menuart::CHECK_DISABLED : menuart::CHECK_EMPTY);
        if (i == 1)
            box.FillRect(8, 8, 16, 16, menuart::CHECK_MARK);
        uint16_t f = m.sheet.AddFrame(box, "check");
        if (i == 0)
            m.check = f;
    }
    for (const char* label : {"Play", "Options", "Players", "Trophies", "Credits", "Exit", "Close", "OK",
                              "Cancel", "Yes", "No", "Restart", "Main menu"})
    {
        uint16_t first = m.sheet.FrameCount();
        for (int state = 0; state < 4; state++)
            m.sheet.AddFrame(Face(set, label, state), label);
        m.buttons[label] = first;
    }
    set.AddSheet(SHEET, m.sheet);
}

WndControl Button(const MenuSheet& m, const std::string& name, const std::string& label, int x, int y)
{
    const uint16_t f = m.buttons.at(label);
    return ImageButton(name, x, y, BUTTON_W, BUTTON_H, SHEET, f, f + 1, f + 2, f + 3);
}

WndControl Panel(const MenuSheet& m, const std::string& key, int x, int y)
{
    const uint16_t f = m.panels.at(key);
    const Canvas& picture = m.sheet.Frame(f);
    return ImageControl("panel", x, y, picture.Width(), picture.Height(), SHEET, f);
}

WndControl Label(const std::string& name, int x, int y, int w, int h, const std::string& text = "",
                 uint32_t alignment = 0)
{
    return TextControl(name, x, y, w, h, TEXT_FONT, text, TEXT_COLOR, alignment, 2);
}

WndControl Slider(const MenuSheet& m, const std::string& name, int x, int y)
{
    WndControl c = ImageControl(name, x, y, 300, 32, SHEET, 0);
    c.type = vp3tools::WND_SLIDER;
    c.trackFrame = m.track;
    c.thumbFrames = {m.thumb, uint32_t(m.thumb + 1), uint32_t(m.thumb + 2), uint32_t(m.thumb + 3)};
    c.color = c.hoverColor = c.pressedColor = c.disabledColor = menuart::CONTROL_COLOR;
    c.value = 0.5f;
    c.step = 0.1f;
    c.trackRect = {0.04f, 0.375f, 0.92f, 0.25f};
    c.thumbSize = {0.08f, 0.75f};
    return c;
}

WndControl CheckBox(const MenuSheet& m, const std::string& name, int x, int y)
{
    WndControl c = ImageControl(name, x, y, 32, 32, SHEET, 0);
    c.type = vp3tools::WND_CHECK_BOX;
    c.uncheckedFrame = m.check;
    c.checkedFrame = uint32_t(m.check + 1);
    c.disabledFrame = uint32_t(m.check + 2);
    c.uncheckedColor = c.checkedColor = menuart::CONTROL_COLOR;
    c.hoverColor = 0xFFFFF0B0u;
    c.disabledColor = menuart::CONTROL_COLOR;
    c.imageRect = {0.0f, 0.0f, 1.0f, 1.0f};
    c.textRect = {1.0f, 0.0f, 0.0f, 1.0f};
    c.font = TEXT_FONT;
    return c;
}

// The sound, music, full-screen and cursor rows, from y on.
void SettingsRows(const MenuSheet& m, std::vector<WndControl>& out, int x, int y)
{
    out.push_back(Label("$(SOUND)", x, y, 200, 32));
    out.push_back(Slider(m, "sound_volume", x + 220, y));
    out.push_back(Label("$(MUSIC)", x, y + 56, 200, 32));
    out.push_back(Slider(m, "music_volume", x + 220, y + 56));
    out.push_back(Label("$(FULL_SCREEN)", x, y + 112, 200, 32));
    out.push_back(CheckBox(m, "full_screen", x + 220, y + 112));
    out.push_back(Label("$(GAME_CURSOR)", x, y + 168, 200, 32));
    out.push_back(CheckBox(m, "game_cursor", x + 220, y + 168));
}

// A storm sky of soft cloud banks; the lit one is the same sky in the light of a flash.
Canvas Sky(bool lit)
{
    Canvas c(SCREEN_WIDTH, SCREEN_HEIGHT);
    c.VerticalGradient(lit ? 0xFF7A88B8u : 0xFF1C2234u, lit ? 0xFF3A4260u : 0xFF0A0C14u);
    Random random(DemoSet::Seed("menu_back.tga"));
    for (int i = 0; i < 40; i++)
    {
        const float x = random.Range(0.0f, float(SCREEN_WIDTH)), y = random.Range(0.0f, 330.0f);
        const float rx = random.Range(60.0f, 180.0f), ry = random.Range(20.0f, 50.0f);
        const uint32_t shade = uint32_t(random.Range(lit ? 140.0f : 40.0f, lit ? 200.0f : 70.0f));
        c.FillEllipse(x, y, rx, ry, Argb(110, shade, shade, shade + 20));
    }
    // The ground: a dark hill line.
    for (int x = 0; x < SCREEN_WIDTH; x++)
    {
        const int top = 640 + int(30.0f * std::sin(float(x) * 0.006f) + 12.0f * std::sin(float(x) * 0.021f));
        c.FillRect(x, top, 1, SCREEN_HEIGHT - top, lit ? 0xFF202430u : 0xFF06070Au);
    }
    return c;
}

// A jagged bolt from the top edge downwards, bluish white on transparent.
Canvas Bolt(int index)
{
    const int w = 220, h = 520;
    Canvas c(w, h, 0);
    Random random(DemoSet::Seed("lightning_" + std::to_string(index)));
    float x = float(w) * 0.5f, y = 0.0f;
    while (y < float(h) - 20.0f)
    {
        const float nx = std::clamp(x + random.Range(-40.0f, 40.0f), 10.0f, float(w) - 10.0f);
        const float ny = y + random.Range(25.0f, 60.0f);
        c.Line(x, y, nx, ny, 9.0f, 0x50A0C0FFu);
        c.Line(x, y, nx, ny, 3.0f, 0xFFF0F6FFu);
        if (random.Uniform() < 0.3f)
        {
            const float bx = nx + random.Range(-60.0f, 60.0f), by = ny + random.Range(30.0f, 80.0f);
            c.Line(nx, ny, bx, by, 2.0f, 0xC0D8E8FFu);
        }
        x = nx;
        y = ny;
    }
    return c;
}

// The sky, its lit copy and the bolts, which every page has first (drawn in this order).
std::vector<WndControl> PageBase()
{
    std::vector<WndControl> c;
    c.push_back(ImageControl("background", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, "menu_back"));
    WndControl lit = ImageControl("background_l", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, "menu_back_l");
    lit.color = 0x00FFFFFFu; // dark until a flash lights it
    c.push_back(lit);
    const int xs[4] = {90, 300, 560, 780};
    for (int i = 0; i < 4; i++)
    {
        WndControl bolt =
            ImageControl("lightning_" + std::to_string(i + 1), xs[i], 0, 220, 520, "lightning", i);
        bolt.color = 0; // shown only while it flashes
        c.push_back(bolt);
    }
    return c;
}

WndDesc Window(const std::vector<WndControl>& controls)
{
    WndDesc d;
    d.controls = controls;
    return d;
}

void TitlePage(DemoSet& set, const MenuSheet& m)
{
    std::vector<WndControl> c = PageBase();
    c.push_back(TextControl("title", 212, 60, 600, 70, "beeskneesitcpee_48", "VP3 Demo", 0xFFFFFFFFu, 2, 0));
    c.push_back(TextControl("$(MENU_WELCOME)", 262, 160, 500, 32, TEXT_FONT, "", WELCOME_COLOR, 2, 0));
    c.push_back(Panel(m, "title", 352, 220));
    const struct
    {
        const char* name;
        const char* label;
    } buttons[] = {{"btn_play", "Play"},         {"btn_options", "Options"}, {"btn_change_player", "Players"},
                   {"btn_trophies", "Trophies"}, {"btn_credits", "Credits"}, {"btn_exit", "Exit"}};
    int y = 240;
    for (const auto& b : buttons)
    {
        c.push_back(Button(m, b.name, b.label, 372, y));
        y += 62;
    }
    set.AddWindow("menu_title.wnd", Window(c));
}

void OptionsPage(DemoSet& set, const MenuSheet& m)
{
    std::vector<WndControl> c = PageBase();
    c.push_back(TextControl("$(MENU_WELCOME)", 262, 160, 500, 32, TEXT_FONT, "", WELCOME_COLOR, 2, 0));
    c.push_back(Panel(m, "options", 212, 210));
    SettingsRows(m, c, 262, 240);
    // The players button shows where that page is, but the options page does not lead there.
    c.push_back(Button(m, "btn_change_player", "Players", 222, 510));
    c.push_back(Button(m, "btn_close", "Close", 522, 510));
    set.AddWindow("menu_options.wnd", Window(c));
}

void PlayersPage(DemoSet& set, const MenuSheet& m)
{
    std::vector<WndControl> c = PageBase();
    c.push_back(TextControl("$(MENU_WELCOME)", 262, 120, 500, 32, TEXT_FONT, "", WELCOME_COLOR, 2, 0));
    c.push_back(Panel(m, "players", 212, 170));
    c.push_back(TextControl("$(PLAYERS)", 262, 186, 500, 32, TEXT_FONT, "", WELCOME_COLOR, 2, 0));
    for (int i = 0; i < 6; i++)
    {
        WndControl line =
            TextButton("player" + std::to_string(i + 1), 312, 232 + 44 * i, 400, 36, TEXT_FONT, "");
        line.alignment = 0;
        c.push_back(line);
    }
    c.push_back(TextButton("btn_new_user", 262, 510, 240, 36, TEXT_FONT, "New player"));
    c.push_back(TextButton("btn_delete_user", 522, 510, 240, 36, TEXT_FONT, "Delete player"));
    c.push_back(Button(m, "btn_change_player", "Players", 222, 600));
    c.push_back(Button(m, "btn_close", "Close", 522, 600));
    set.AddWindow("menu_change_player.wnd", Window(c));

    // Over the middle of the player lines.
    std::vector<WndControl> n;
    n.push_back(Panel(m, "newname", 262, 280));
    n.push_back(Label("$(TEXT)", 287, 300, 450, 32, "", 2));
    WndControl name = TextControl("user_name", 287, 350, 450, 36, TEXT_FONT, "", WELCOME_COLOR, 2, 0);
    n.push_back(name);
    n.push_back(TextButton("btn_ok", 287, 420, 200, 40, TEXT_FONT, "OK"));
    n.push_back(TextButton("btn_cancel", 537, 420, 200, 40, TEXT_FONT, "Cancel"));
    set.AddWindow("menu_new_user_name.wnd", Window(n));
}

void CreditsPage(DemoSet& set, const MenuSheet& m)
{
    std::vector<WndControl> c = PageBase();
    c.push_back(Panel(m, "credits", 212, 180));
    c.push_back(TextControl("$(TITLE)", 232, 200, 560, 40, "a_stamper_b_21", "", WELCOME_COLOR, 2, 0));
    c.push_back(Label("$(CREDITS_1)", 242, 260, 540, 120, "", 2));
    c.push_back(Label("$(CREDITS_2)", 242, 390, 540, 80, "", 2));
    c.push_back(Button(m, "btn_ok", "OK", 372, 510));
    set.AddWindow("menu_credits.wnd", Window(c));
}

void MessageBoxWindow(DemoSet& set, const MenuSheet& m)
{
    std::vector<WndControl> c;
    c.push_back(Panel(m, "message", 192, 254));
    c.push_back(Label("$(MB_TEXT)", 222, 280, 580, 120, "", 2));
    // One or two buttons show at a time: the pairs share their places.
    c.push_back(Button(m, "mb_btn_ok2", "OK", 372, 430));
    c.push_back(Button(m, "mb_btn_ok", "OK", 222, 430));
    c.push_back(Button(m, "mb_btn_cancel", "Cancel", 522, 430));
    c.push_back(Button(m, "mb_btn_yes", "Yes", 222, 430));
    c.push_back(Button(m, "mb_btn_no", "No", 522, 430));
    c.push_back(Button(m, "mb_btn_restart", "Restart", 222, 430));
    c.push_back(Button(m, "mb_btn_trophy", "Trophies", 522, 430));
    set.AddWindow("messagebox.wnd", Window(c));
}

void GameMenu(DemoSet& set, const MenuSheet& m)
{
    std::vector<WndControl> c;
    c.push_back(Panel(m, "gamemenu", 212, 170));
    c.push_back(TextControl("title", 262, 186, 500, 32, TEXT_FONT, "Menu", WELCOME_COLOR, 2, 0));
    SettingsRows(m, c, 262, 240);
    c.push_back(Button(m, "btn_mainmenu", "Main menu", 222, 510));
    c.push_back(Button(m, "btn_close", "Close", 522, 510));
    set.AddWindow("game_menu.wnd", Window(c));
}

// A trophy: a cup with its name on a tab, on transparent ground (its corners are see-through, so
// the hall's hit test by the alpha mask has something to refuse).
Canvas Trophy(DemoSet& set, const std::string& name)
{
    const uint32_t color = NameColor(name);
    Canvas c(menuart::TROPHY_SIZE, menuart::TROPHY_SIZE, 0);
    c.FillEllipse(40.0f, 26.0f, 26.0f, 20.0f, color);
    c.StrokeEllipse(40.0f, 26.0f, 26.0f, 20.0f, 2.0f, Shade(color, 0.4f));
    c.FillRect(35, 44, 10, 12, Shade(color, 0.8f));
    c.FillRect(22, 54, 36, 8, Shade(color, 0.7f));
    const DemoFont& font = set.Font(LABEL_FONT);
    const int tw = std::min(font.TextWidth(name) + 6, menuart::TROPHY_SIZE);
    Canvas tab(tw, font.LineHeight() + 2, 0xFFFFFFFFu);
    tab.Text(font, 3, 1, name, 0xFF101010u);
    c.Draw(tab, (menuart::TROPHY_SIZE - tw) / 2, menuart::TROPHY_SIZE - tab.Height());
    return c;
}

// The room: a wall with a dashed place for every trophy at its position, and the floor.
Canvas Room(DemoSet& set)
{
    Canvas c(SCREEN_WIDTH, SCREEN_HEIGHT);
    c.VerticalGradient(0xFF5A4630u, 0xFF2E2418u);
    c.FillRect(0, 690, SCREEN_WIDTH, SCREEN_HEIGHT - 690, 0xFF3A2A1Cu);
    c.Text(set.Font("a_stamper_b_21"), 20, 16, "Trophy hall", 0xFFF0D8A0u);
    for (const OverlaySpriteDesc& t : g_TrophyTable)
        c.DashedRect(int(t.position.x), int(t.position.y), menuart::TROPHY_SIZE, menuart::TROPHY_SIZE, 2, 6,
                     0x80F0D8A0u);
    return c;
}
} // namespace

MKDEMO_AREA("menus.hall")
{
    SheetBuilder sheet;
    sheet.SetFrame(0, Room(set), "room");
    for (const OverlaySpriteDesc& t : g_TrophyTable)
        sheet.SetFrame(uint16_t(t.frame), Trophy(set, t.name), t.name);
    const uint16_t close = sheet.FrameCount();
    for (int state = 0; state < 4; state++)
        sheet.AddFrame(Face(set, "Close", state), "close");
    set.AddSheet("hall", sheet);
    set.AddWindow("hall.wnd", Window({ImageButton("close", 724, 712, BUTTON_W, BUTTON_H, "hall", close,
                                                  close + 1, close + 2, close + 3)}));
}

MKDEMO_AREA("menus")
{
    MenuSheet m;
    BuildSheet(set, m);
    set.AddPicture("menu_back", Sky(false));
    set.AddPicture("menu_back_l", Sky(true));
    SheetBuilder bolts;
    for (int i = 0; i < 4; i++)
        bolts.AddFrame(Bolt(i), "bolt");
    set.AddSheet("lightning", bolts);

    TitlePage(set, m);
    OptionsPage(set, m);
    PlayersPage(set, m);
    CreditsPage(set, m);
    MessageBoxWindow(set, m);
    GameMenu(set, m);
}
} // namespace mkdemo
