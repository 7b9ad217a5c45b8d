/*
 * Supplies the sprite table of a comics page and wipes the player's trophy progress when the page
 * starts. The names fall into four groups, com01 to com04, at records 0 to 6, 7 to 18, 19 to 31
 * and 32 to 44, each with its pictures before its texts. A text follows its panel by position:
 * com0202 stands at (344, 4) and txt0202 at (360, 20). CVP3ComicsPage receives the table and does
 * the rest.
 */
#include "game/locations/cvp3com01.h"

#include "game/cgameapp.h"
#include "game/cplayerinfo.h"
#include "game/cvp3prizehall.h"
#include "game/coverlaysprite.h"

namespace
{
// Record i shows frame i. Positions are the sprites' top-left corners in pixels; those the
// story's art does not fix are provisional: a background first in its screen at (0, 0), the
// other panels tiled in rows, each speech text 16 pixels inside its panel.
const OverlaySpriteDesc LAYOUT[CVP3Com01::RECORD_COUNT] = {
    {0, CVec2(4.0f, 4.0f), 1.0f, "com0101"},         {1, CVec2(227.0f, 4.0f), 1.0f, "com0102"},
    {2, CVec2(447.0f, 4.0f), 1.0f, "com0103"},       {3, CVec2(4.0f, 386.0f), 0.99f, "com0104"},
    {4, CVec2(344.0f, 386.0f), 1.0f, "com0105"},     {5, CVec2(684.0f, 386.0f), 1.0f, "com0106"},
    {6, CVec2(515.0f, 560.0f), 0.99f, "txt0106"},    {7, CVec2(4.0f, 4.0f), 1.0f, "com0201"},
    {8, CVec2(344.0f, 4.0f), 1.0f, "com0202"},       {9, CVec2(684.0f, 4.0f), 1.0f, "com0203"},
    {10, CVec2(4.0f, 386.0f), 1.0f, "com0204"},      {11, CVec2(344.0f, 386.0f), 1.0f, "com0205"},
    {12, CVec2(684.0f, 386.0f), 1.0f, "com0206"},    {13, CVec2(20.0f, 20.0f), 0.99f, "txt0201"},
    {14, CVec2(360.0f, 20.0f), 0.99f, "txt0202"},    {15, CVec2(700.0f, 20.0f), 0.99f, "txt0203"},
    {16, CVec2(20.0f, 402.0f), 0.99f, "txt0204"},    {17, CVec2(700.0f, 402.0f), 0.99f, "txt020601"},
    {18, CVec2(700.0f, 476.0f), 0.99f, "txt020602"}, {19, CVec2(0.0f, 0.0f), 1.0f, "com0301"},
    {20, CVec2(4.0f, 4.0f), 0.99f, "com0302"},       {21, CVec2(344.0f, 4.0f), 1.0f, "com0303"},
    {22, CVec2(684.0f, 4.0f), 1.0f, "com0304"},      {23, CVec2(4.0f, 386.0f), 0.99f, "com0305"},
    {24, CVec2(344.0f, 386.0f), 0.99f, "com0306"},   {25, CVec2(16.0f, 16.0f), 0.99f, "txt030101"},
    {26, CVec2(16.0f, 90.0f), 0.99f, "txt030102"},   {27, CVec2(20.0f, 20.0f), 0.98f, "txt0302"},
    {28, CVec2(360.0f, 20.0f), 0.99f, "txt0303"},    {29, CVec2(700.0f, 20.0f), 0.99f, "txt0304"},
    {30, CVec2(20.0f, 402.0f), 0.98f, "txt0305"},    {31, CVec2(360.0f, 402.0f), 0.98f, "txt0306"},
    {32, CVec2(0.0f, 0.0f), 1.0f, "com0401"},        {33, CVec2(4.0f, 4.0f), 1.0f, "com0402"},
    {34, CVec2(344.0f, 4.0f), 0.99f, "com0403"},     {35, CVec2(684.0f, 4.0f), 1.0f, "com0404"},
    {36, CVec2(4.0f, 258.0f), 1.0f, "com0405"},      {37, CVec2(344.0f, 258.0f), 1.0f, "com0406"},
    {38, CVec2(684.0f, 258.0f), 1.0f, "com0407"},    {39, CVec2(4.0f, 512.0f), 1.0f, "com0408"},
    {40, CVec2(16.0f, 16.0f), 0.99f, "txt040101"},   {41, CVec2(16.0f, 90.0f), 0.99f, "txt040102"},
    {42, CVec2(20.0f, 274.0f), 0.99f, "txt0405"},    {43, CVec2(360.0f, 274.0f), 0.98f, "txt0406"},
    {44, CVec2(436.0f, 430.0f), 0.99f, "txt0407"},
};
} // namespace

// RECORD_COUNT is both the array's size and the count passed on, so it must change together with
// the table: too small does not compile, too large hands the base records that were never filled
// in.
CVP3Com01::CVP3Com01(const char* name) : CVP3ComicsPage(name, LAYOUT, RECORD_COUNT)
{
}

void CVP3Com01::Start()
{
    // Written to the players file when the next location starts.
    if (CPlayerInfo* player = CGameApp::GetCurrentPlayer())
    {
        player->SetTrophyMask(0);
        player->SetFinished(false);
    }
    if (CVP3PrizeHall* hall = CGameApp::GetPrizeHall())
        hall->SetMask(0);
    // Runs after the reset, so whatever the base start sets off already finds a player without
    // trophies.
    CVP3ComicsPage::Start();
}
