// Files every scene shares: the logo, the loading screens, the cursor, the hint rings, the
// particle sheet and the active-zone marker.
#include "tools/lib/jpgwriter.h"
#include "tools/mkdemo/emitters.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const float PI = 3.14159265f;

// The logo: a JPG of the full screen; the texture is padded to 1024 x 1024 with the picture
// centred, so its one frame starts 128 rows down.
void WriteLogo(DemoSet& set)
{
    Canvas logo = GroupBackground(set, 1, "");
    // Overwrites every pixel, so only the size of the group background survives.
    logo.VerticalGradient(0xFF203050u, 0xFF080A10u);
    // Twelve rings, each larger and fainter than the last: radii from 120 x 80 to 450 x 300, alpha
    // from 90 down to 24.
    for (int i = 0; i < 12; i++)
        logo.StrokeEllipse(512, 384, 120.0f + 30 * i, 80.0f + 20 * i, 2, WithAlpha(0xFF80A0FFu, 90 - 6 * i));
    logo.TextCentred(set.Font("beeskneesitcpee_48"), 512, 350, "VP3 Demo", 0xFFFFE080u);
    logo.TextCentred(set.Font("arial_b_20"), 512, 420, "a demo data set drawn by code", 0xFFC0D0FFu);
    vp3tools::JpgDesc jd;
    jd.width = SCREEN_WIDTH;
    jd.height = SCREEN_HEIGHT;
    set.AddFile("logo_demo.jpg", vp3tools::WriteJpg(jd, logo.Rgb()));
    vp3tools::SheetDesc sheet;
    sheet.frames = {{0, 128, SCREEN_WIDTH, SCREEN_HEIGHT, ""}};
    set.AddFile("logo_demo.dat", vp3tools::WriteSheet(sheet));
    set.AlsoInLogoFolder("logo_demo.jpg");
    set.AlsoInLogoFolder("logo_demo.dat");
}

// "loading_screen.wnd" and "loading_screen_1.wnd" to "_4.wnd": a background of the group and a text.
void WriteLoadingScreens(DemoSet& set)
{
    static const char* const titles[5] = {"", "The town", "The castle", "The far west", "The underworld"};
    for (int group = 0; group <= 4; group++)
    {
        // Picture, window file and the sheet named by the image control all use this base name, so
        // they must change together.
        std::string base = group == 0 ? "loading_screen" : "loading_screen_" + std::to_string(group);
        Canvas back = GroupBackground(set, group, titles[group]);
        back.TextCentred(set.Font("beeskneesitcpee_48"), 512, 330, "VP3 Demo", 0xFFFFE8A0u);
        set.AddPicture(base, back);
        vp3tools::WndDesc wnd;
        wnd.controls.push_back(ImageControl("background", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, base));
        wnd.controls.push_back(
            TextControl("text", 312, 600, 400, 40, "arial_b_20", "Loading...", 0xFFFFFFFFu, 2, 0));
        set.AddWindow(base + ".wnd", wnd);
    }
}

Canvas Arrow()
{
    Canvas c(32, 32);
    // The tip is the hot point (2, 2).
    const float pts[7][2] = {{2, 2}, {2, 25}, {8, 19}, {13, 29}, {17, 27}, {12, 18}, {20, 18}};
    // The head is the triangle of points 0, 1 and 6; the tail is the quadrilateral 2, 3, 4, 5,
    // split into two triangles.
    c.FillTriangle(pts[0][0], pts[0][1], pts[1][0], pts[1][1], pts[6][0], pts[6][1], 0xFFFFFFFFu);
    c.FillTriangle(pts[2][0], pts[2][1], pts[3][0], pts[3][1], pts[4][0], pts[4][1], 0xFFFFFFFFu);
    c.FillTriangle(pts[2][0], pts[2][1], pts[4][0], pts[4][1], pts[5][0], pts[5][1], 0xFFFFFFFFu);
    // The outline is drawn last, over the fills, and the modulo joins point 6 back to point 0.
    for (int i = 0; i < 7; i++)
        c.Line(pts[i][0], pts[i][1], pts[(i + 1) % 7][0], pts[(i + 1) % 7][1], 1.6f, 0xFF000000u);
    return c;
}

// "cursor.dat": 0 the arrow; "question" 1-4, "cogwheel_rot" 5-12, "wait" 13-20 (32 x 32 each,
// drawn beside the arrow by the game).
void WriteCursor(DemoSet& set)
{
    SheetBuilder sheet;
    // The order of the AddFrame calls sets the frame numbers that the ranges at the end refer to:
    // 1 + 4 + 8 + 8 = 21 frames, 0 to 20.
    sheet.AddFrame(Arrow());
    const DemoFont& font = set.Font("arial_b_20");
    for (int i = 0; i < 4; i++)
    {
        Canvas c(32, 32);
        // The radius alternates between 12 and 14, so the mark pulses.
        float r = 12.0f + float(i % 2) * 2;
        c.FillEllipse(16, 16, r, r, 0xFF2060C0u);
        c.StrokeEllipse(16, 16, r, r, 2, 0xFFFFFFFFu);
        c.TextCentred(font, 16, 16, "?", 0xFFFFFFFFu);
        sheet.AddFrame(c);
    }
    for (int i = 0; i < 8; i++)
    {
        Canvas c(32, 32);
        // A ninth frame would be turned by pi / 4, where the next tooth already stands, so the
        // last frame runs on into the first without a jump.
        float turn = float(i) * PI / 32; // one tooth (pi / 4) per 8 frames
        for (int tooth = 0; tooth < 8; tooth++)
        {
            float a = turn + float(tooth) * PI / 4;
            c.Line(16 + 8 * std::cos(a), 16 + 8 * std::sin(a), 16 + 14 * std::cos(a), 16 + 14 * std::sin(a),
                   4.5f, 0xFFC0C0C8u);
        }
        // Drawn after the teeth to hide their inner ends, which start at radius 8.
        c.FillEllipse(16, 16, 10, 10, 0xFFA0A0B0u);
        c.FillEllipse(16, 16, 4, 4, 0xFF303040u);
        sheet.AddFrame(c);
    }
    for (int i = 0; i < 8; i++)
    {
        Canvas c(32, 32);
        for (int dot = 0; dot < 8; dot++)
        {
            float a = float(dot) * PI / 4;
            // The brightest dot is the one where dot equals i, so it moves one place per frame.
            // Adding 8 keeps the remainder from going negative, and alpha drops by 28 a step, from
            // 255 to 59.
            uint32_t alpha = 255 - uint32_t(((dot - i + 8) % 8) * 28);
            c.FillEllipse(16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 3, 3, WithAlpha(0xFFFFD040u, alpha));
        }
        sheet.AddFrame(c);
    }
    // The numbers are the first frame and the count, so 5 and 8 stand for frames 5 to 12.
    sheet.AddAnimationRange("question", 1, 4);
    sheet.AddAnimationRange("cogwheel_rot", 5, 8);
    sheet.AddAnimationRange("wait", 13, 8);
    set.AddSheet("cursor", sheet);
}

// "hint.dat": four rings the hint turns, scales and fades around the point it shows.
void WriteHint(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas a(128, 128);
    // Six arcs start 60 degrees apart and span 45, which leaves gaps of about 15. Discs of radius
    // 3 set 0.02 * 56 = 1.1 pixels apart overlap into one stroke.
    for (int i = 0; i < 6; i++)
    {
        float a0 = float(i) * PI / 3;
        for (float t = 0; t < PI / 4; t += 0.02f)
            a.FillEllipse(64 + 56 * std::cos(a0 + t), 64 + 56 * std::sin(a0 + t), 3, 3, 0xFFFFF0A0u);
    }
    sheet.AddFrame(a);
    Canvas b(96, 96);
    b.StrokeEllipse(48, 48, 40, 40, 4, 0xFFFFFFFFu);
    b.StrokeEllipse(48, 48, 32, 32, 1.5f, 0xC0FFE080u);
    sheet.AddFrame(b);
    Canvas c(64, 64);
    for (int i = 0; i < 4; i++)
    {
        float ang = float(i) * PI / 2;
        c.Line(32, 32, 32 + 30 * std::cos(ang), 32 + 30 * std::sin(ang), 3, 0xE0FFFFC0u);
    }
    c.FillEllipse(32, 32, 8, 8, 0xFFFFFFE0u);
    sheet.AddFrame(c);
    Canvas d(96, 96);
    d.StrokeEllipse(48, 48, 44, 44, 3, 0xFF80E0FFu);
    sheet.AddFrame(d);
    set.AddSheet("hint", sheet);
}

// Makes a round spot whose alpha falls from the centre to 0 at the rim; the corners stay
// transparent. The inverse of hardness is the exponent, so it must be above 0 and a smaller value
// fades faster: halfway out, 1.0 leaves 0.5 of the alpha and 0.45 leaves about 0.21.
Canvas Soft(int size, uint32_t color, float hardness)
{
    Canvas c(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1)
            {
                float a = std::pow(1 - d, 1.0f / hardness);
                // The colour's own alpha is the peak of the spot, so 0x80FFFFFF stays at about
                // half opacity even in the middle.
                c.Set(x, y, WithAlpha(color, uint32_t(std::lround(a * float(color >> 24)))));
            }
        }
    return c;
}

// "particles.dat": the pictures every emitter draws from (ParticleFrame order).
void WriteParticles(DemoSet& set)
{
    // Frames are numbered in the order they are added, so a picture inserted between these would
    // shift the numbers of all later ones.
    SheetBuilder sheet;
    sheet.AddFrame(Soft(32, 0xFFFFFFFFu, 1.0f));
    Canvas flame = Soft(32, 0xFFFFFFFFu, 0.6f);
    // A brighter core, set a little below the centre and blended over the soft spot.
    flame.FillEllipse(16, 18, 6, 9, 0xC0FFFFFFu);
    sheet.AddFrame(flame);
    sheet.AddFrame(Soft(64, 0xC0FFFFFFu, 0.45f));
    Canvas drop(16, 16);
    drop.FillEllipse(8, 9, 5, 6, 0xFF60A0FFu);
    drop.FillEllipse(6, 7, 1.5f, 2, 0xFFFFFFFFu);
    sheet.AddFrame(drop);
    Canvas spark(16, 16);
    spark.Line(8, 1, 8, 15, 2, 0xFFFFFFFFu);
    spark.Line(1, 8, 15, 8, 2, 0xFFFFFFFFu);
    spark.FillEllipse(8, 8, 3, 3, 0xFFFFFFFFu);
    sheet.AddFrame(spark);
    Canvas bubble(32, 32);
    bubble.StrokeEllipse(16, 16, 13, 13, 2, 0xE0E0F0FFu);
    bubble.FillEllipse(11, 11, 3, 3, 0xC0FFFFFFu);
    sheet.AddFrame(bubble);
    Canvas twinkle = Soft(32, 0x80FFFFFFu, 1.0f);
    twinkle.Line(16, 1, 16, 31, 2, 0xFFFFFFFFu);
    twinkle.Line(1, 16, 31, 16, 2, 0xFFFFFFFFu);
    sheet.AddFrame(twinkle);
    set.AddSheet("particles", sheet);
}
// "minigames_interface.dat": the skip button of every mini-game window (normal 0, hover 1,
// pressed 2, disabled 4) and the clock bar drawn over it (3).
void WriteMiniGameInterface(DemoSet& set)
{
    SheetBuilder sheet;
    // Faces 0 to 2 land in the frames of the same number. The disabled face, state 3, is added
    // only after the bar, which puts the bar in frame 3 and that face in frame 4.
    for (int state = 0; state < 3; state++)
        sheet.AddFrame(ButtonFace(set, "Skip", 131, 40, state, 0xFF907030u));
    // Filled with alpha 0xA0 and as large as the button, so the face shows through it.
    Canvas bar(131, 40, 0xA0FFD040u);
    bar.StrokeRect(0, 0, 131, 40, 2, 0xFF806020u);
    sheet.AddFrame(bar);
    sheet.AddFrame(ButtonFace(set, "Skip", 131, 40, 3, 0xFF907030u));
    set.AddSheet("minigames_interface", sheet);
}
} // namespace

MKDEMO_AREA("common")
{
    WriteLogo(set);
    WriteLoadingScreens(set);
    WriteCursor(set);
    WriteHint(set);
    WriteParticles(set);
    WriteMiniGameInterface(set);
    AddEmitter(set, "active_zone.emt");
}
} // namespace mkdemo
