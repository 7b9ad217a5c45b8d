// The inventory and its items, driven update by update in a started game.
#include "engine/ecore/crandom.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "game/cgamemenu.h"
#include "inventory_fixture.h"
#include "support/logcapture.h"

#include <cmath>
#include <functional>

namespace
{
// A start well away from the screen centre (512, 384) and from a second start used below, so a
// position shows which stage of which flight a picture is in.
const CVec2 FOUND_AT(100.0f, 200.0f);

// The slot picture a test can look at.
const CSprite* Slot(CVP3InInventoryItem* item)
{
    // An item has two pictures, this one in its slot and another for its flight, and the tests
    // read them separately.
    return item->GetSlotSprite();
}

TEST_F(InventoryTest, AFoundItemFliesOneSecondAlongItsSplineIntoTheFirstFreeSlot)
{
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("koleso", true, true);
    m_pInventory->AddItem("ballon", true, true);
    m_pInventory->RemoveItem("koleso"); // slot 0 now only holds a leaving item: it is free
    m_pInventory->AddItem("rastrub", false, false);
    CVP3InInventoryItem* item = m_pInventory->GetItemAt(0);
    ASSERT_NE(item, nullptr);
    ASSERT_STREQ(item->GetName(), "rastrub");
    // Each row of the table has three pictures in the sheet. Row index 2 starts at frame 6, so 7
    // is the picture of an item still to be found and 6 the one after the landing.
    EXPECT_EQ(Slot(item)->GetFrame(), 2u * 3 + 1); // row 3, not found yet

    ASSERT_TRUE(item->FlyFrom(FOUND_AT));
    const CSprite* flight = item->GetFlightSprite();
    EXPECT_FLOAT_EQ(flight->GetPosition().x, FOUND_AT.x);
    // The flying picture begins at a tenth of its size, grows to double at the half-way point and
    // ends at 1.
    EXPECT_NEAR(flight->GetScale().x, 0.1f, 1e-5);
    Update(0.25f, 2);
    // Half-way through the screen centre at twice the size, three quarters of a turn.
    EXPECT_NEAR(flight->GetPosition().x, 512.0f, 1e-3);
    EXPECT_NEAR(flight->GetPosition().y, 384.0f, 1e-3);
    EXPECT_NEAR(flight->GetScale().x, 2.0f, 1e-5);
    EXPECT_NEAR(flight->GetRotation(), 1.5 * M_PI, 1e-5);
    EXPECT_TRUE(item->IsFlying());
    EXPECT_TRUE(Found().empty());
    // The second half second. Steps of 0.25 add up without rounding, so the flight ends in exactly
    // this pass.
    Update(0.25f, 2);
    EXPECT_FALSE(item->IsFlying());
    EXPECT_NEAR(flight->GetPosition().x, CVP3Inventory::SLOT_CENTRES[0].x, 1e-3);
    EXPECT_NEAR(flight->GetPosition().y, CVP3Inventory::SLOT_CENTRES[0].y, 1e-3);
    EXPECT_NEAR(flight->GetScale().x, 1.0f, 1e-5);
    EXPECT_NEAR(flight->GetRotation(), 2.0 * M_PI, 1e-5);
    EXPECT_TRUE(item->IsFound());
    EXPECT_EQ(Slot(item)->GetFrame(), 2u * 3); // the found picture
    // Two more seconds after the landing: the exact list that follows shows that the event came
    // and did not come again.
    Update(0.25f, 8);
    EXPECT_EQ(Found(), std::vector<std::string>{"rastrub"});
}

TEST_F(InventoryTest, FindEventsComeOnceAndNeverForAFlightToTheTrophyHall)
{
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("amulet", true, true);
    m_pInventory->AddItem("glaz", false, false);
    CVP3InInventoryItem* trophy = m_pInventory->FindItem("amulet");
    // The item leaves its slot inside this call and lives on in flight 0, so a search by name no
    // longer finds it although the object still exists.
    m_pInventory->MoveItemToTrophyHall("amulet");
    EXPECT_EQ(m_pInventory->FindItem("amulet"), nullptr);
    EXPECT_EQ(m_pInventory->GetFlight(0), trophy);
    EXPECT_EQ(Slot(trophy)->GetColor().value, 0u);               // only the flying picture is seen
    EXPECT_STREQ(m_pInventory->GetItemAt(0)->GetName(), "glaz"); // the later slots moved down
    Update(0.25f, 2);
    EXPECT_NEAR(trophy->GetFlightSprite()->GetPosition().x, 512.0f, 1e-3);
    EXPECT_NEAR(trophy->GetFlightSprite()->GetScale().x, 2.0f, 1e-5);
    // At 0.75 s the trophy is still in the air, so both items are alive; the next quarter second
    // completes the flight and deletes it.
    Update(0.25f);
    EXPECT_EQ(LiveItems(), 2u);
    Update(0.25f);
    EXPECT_EQ(m_pInventory->GetFlight(0), nullptr); // landed at the trophy button and deleted
    EXPECT_EQ(LiveItems(), 1u);

    // A second find while the first flight is in the air completes the first at once.
    CVP3InInventoryItem* item = m_pInventory->FindItem("glaz");
    ASSERT_TRUE(item->FlyFrom(FOUND_AT));
    Update(0.25f, 2);
    // The call returns true here because the handler that the first landing runs leaves the item
    // alone. The scripts further down show the other result.
    ASSERT_TRUE(item->FlyFrom(CVec2(700.0f, 100.0f)));
    // The list holds the first landing of "glaz" and no "amulet", so the finished flight to the
    // hall raised nothing.
    EXPECT_EQ(Found(), std::vector<std::string>{"glaz"});
    EXPECT_FLOAT_EQ(item->GetFlightSprite()->GetPosition().x, 700.0f);
    Update(0.25f, 8);
    EXPECT_EQ(Found(), (std::vector<std::string>{"glaz", "glaz"}));
}

TEST_F(InventoryTest, ItemsPopInOneAfterAnotherInSlotOrder)
{
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("ballon", true, true);
    m_pInventory->AddItem("koleso", true, true);
    // An item grows from 0 to 1 in 1/6 s, and the next one waits until the one before it is full.
    const float step = 1.0f / 12.0f; // half of an item's growth
    // One row for each pass, slot 0 then slot 1. In the second pass slot 0 reaches 1.0 and slot 1
    // stays at 0, its growth starting a pass later.
    const float expected[][2] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& e : expected)
    {
        Update(step);
        EXPECT_NEAR(m_pInventory->GetSlot(0).appear, e[0], 1e-5);
        EXPECT_NEAR(m_pInventory->GetSlot(1).appear, e[1], 1e-5);
    }
}

TEST_F(InventoryTest, LeavingItemsShrinkAwayThenTheLaterSlotsMoveDownInFrameOrder)
{
    m_pInventory->LoadItems("loc01_inv_items");
    for (const char* name : {"ballon", "koleso", "rastrub", "shlang", "amulet"})
        m_pInventory->AddItem(name, true, true);
    // One item finishes growing in a pass, however long the pass is, so five items need five
    // passes.
    Update(1.0f, 5); // every item at full size
    m_pInventory->RemoveItemAt(2);
    // The fade starts at 1 and runs out in 1/3 s. Until then the slot stays taken, though a search
    // by name already misses the item.
    EXPECT_EQ(m_pInventory->GetSlot(2).fade, 1.0f);
    Update(0.1f, 3); // 0.3 s: still shrinking, still counted
    EXPECT_EQ(m_pInventory->GetItemCount(), 5u);
    EXPECT_NE(m_pInventory->GetSlot(2).leaving, nullptr);
    EXPECT_EQ(m_pInventory->FindItem("rastrub"), nullptr);
    Update(0.1f); // past 1/3 s
    EXPECT_EQ(m_pInventory->GetItemCount(), 4u);
    EXPECT_STREQ(m_pInventory->GetItemAt(2)->GetName(), "shlang");
    EXPECT_STREQ(m_pInventory->GetItemAt(3)->GetName(), "amulet");
    // The items that move down also take over the position of their new slot, not just its index.
    EXPECT_EQ(m_pInventory->GetItemAt(2)->GetPosition().x, CVP3Inventory::SLOT_CENTRES[2].x);
    EXPECT_EQ(LiveItems(), 4u);

    // Two neighbours gone in the same frame: the one that moved down goes in the next frame.
    m_pInventory->RemoveItemAt(0);
    m_pInventory->RemoveItemAt(1);
    // After 0.4 s both have shrunk away. Slot 0 is emptied and "koleso" moves down into it, which
    // puts off its own removal, so three slots are still counted.
    Update(0.1f, 4);
    EXPECT_EQ(m_pInventory->GetItemCount(), 3u);
    EXPECT_NE(m_pInventory->GetSlot(0).leaving, nullptr);
    EXPECT_STREQ(m_pInventory->GetItemAt(1)->GetName(), "shlang");
    Update(0.1f);
    EXPECT_EQ(m_pInventory->GetItemCount(), 2u);
    EXPECT_STREQ(m_pInventory->GetItemAt(0)->GetName(), "shlang");
}

TEST_F(InventoryTest, AFullInventoryLogsAndAddsNothing)
{
    m_pInventory->LoadItems("loc01_inv_items");
    const std::vector<std::string> rows = ItemRows();
    // The text before the first semicolon of a row is the item's name. The first eight rows fill
    // the eight slots.
    for (size_t i = 0; i < CVP3Inventory::SLOT_COUNT; ++i)
        m_pInventory->AddItem(rows[i].substr(0, rows[i].find(';')).c_str(), true, true);
    LogCapture log;
    m_pInventory->AddItem("kluch", true, true);
    EXPECT_TRUE(log.Contains("CVP3Inventory::AddItem: no free slot for item 'kluch'"));
    EXPECT_EQ(m_pInventory->GetItemCount(), 8u);
    // The count of live objects, not only of slots, shows that the refused item left no object
    // behind.
    EXPECT_EQ(LiveItems(), 8u);
    EXPECT_EQ(m_pInventory->FindItem("kluch"), nullptr);
    m_pInventory->AddItem("no such item", true, true); // not in the table: nothing, silently
    EXPECT_FALSE(log.Contains("no such item"));
}

TEST_F(InventoryTest, HintRechargesThroughElevenCrossFadingFrames)
{
    auto* help = m_pInventory->FindControlAs<CImageBtnCtrl>("help");
    auto* hint0 = m_pInventory->FindControlAs<CImageCtrl>("hint_0");
    auto* hint1 = m_pInventory->FindControlAs<CImageCtrl>("hint_1");
    ASSERT_TRUE(help && hint0 && hint1);
    EXPECT_EQ(m_pInventory->GetHintBaseFrame(), HINT_BASE);
    // The recharge takes 30 s over eleven frames, about 2.727 s each.
    const double step = 30.0 / 11.0;
    for (double t : {0.0, 4.0, 15.0, 29.9})
    {
        // Each time is measured from zero in one single step, so the frame must follow from the
        // timer alone and not from how many updates led there.
        m_pInventory->ResetHintTimer();
        Update(float(t));
        const double f = t / step;
        // At 15 s f is 5.5, which gives frame 5 above the base. The cap of 10 keeps the index on
        // the last of the eleven frames.
        const uint32_t frame = HINT_BASE + uint32_t(std::min(std::floor(f), 10.0));
        EXPECT_EQ(hint0->GetFrame(), frame) << t;
        // The upper picture shows the next frame. On the last frame there is no next one, so both
        // show the same.
        EXPECT_EQ(hint1->GetFrame(), std::min(frame + 1, HINT_BASE + 10)) << t;
        // The upper picture's alpha is the fraction of the step gone by: at 4 s f is about 1.467,
        // so alpha is 0.467 * 255, rounded to 119. The colour itself stays white.
        EXPECT_EQ(hint1->GetColor(), uint32_t(std::lround((f - std::floor(f)) * 255.0)) << 24 | 0xFFFFFFu)
            << t;
        EXPECT_TRUE(help->IsFlagSet(CCtrl::FLAG_DISABLED)) << t;
        EXPECT_FALSE(hint1->IsFlagSet(CCtrl::FLAG_HIDDEN)) << t;
    }
    EXPECT_EQ(hint1->GetColor() >> 24, 246u); // 29.9 s: almost the last frame
    m_pInventory->ResetHintTimer();
    Update(15.0f);
    EXPECT_EQ(hint1->GetColor() >> 24, 128u);
    // The limit is exclusive: at exactly 30 s the button is still disabled, and the next short
    // frame enables it.
    Update(15.0f); // 30 s: not yet above
    EXPECT_TRUE(help->IsFlagSet(CCtrl::FLAG_DISABLED));
    Update(0.04f);
    EXPECT_FALSE(help->IsFlagSet(CCtrl::FLAG_DISABLED));
    EXPECT_TRUE(hint1->IsFlagSet(CCtrl::FLAG_HIDDEN));

    // Locked, the buttons and the hint are out of play and the timer stands.
    m_pInventory->ResetHintTimer();
    m_pInventory->LockInput(true);
    // Ten seconds pass while locked. The timer must still read 0 afterwards, so a lock cannot be
    // used to recharge the hint.
    Update(10.0f);
    EXPECT_EQ(m_pInventory->GetHintTimer(), 0.0f);
    for (const char* name : {"help", "targets", "trophy"})
        EXPECT_TRUE(m_pInventory->FindControl(name)->IsFlagSet(CCtrl::FLAG_DISABLED)) << name;
    EXPECT_TRUE(hint0->IsFlagSet(CCtrl::FLAG_HIDDEN));
    // Unlocking takes effect inside the call, with no update in between. The help button is not
    // checked here, since the timer at 0 keeps it disabled anyway.
    m_pInventory->LockInput(false);
    EXPECT_FALSE(m_pInventory->FindControl("targets")->IsFlagSet(CCtrl::FLAG_DISABLED));
    EXPECT_FALSE(hint0->IsFlagSet(CCtrl::FLAG_HIDDEN));
}

TEST_F(InventoryTest, AReleaseOverAFoundItemPicksItUpAndDropsIt)
{
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("ballon", true, true);
    m_pInventory->AddItem("koleso", false, true);
    CVP3InInventoryItem* found = m_pInventory->GetItemAt(0);
    struct Case
    {
        CVec2 at;
        bool locked;
        CVP3InInventoryItem* held;
        bool consumed;
    };
    // The cases share one cursor and depend on their order: the first leaves the item on it, the
    // second begins with that item and drops it, and the rest begin with an empty cursor.
    const Case cases[] = {
        {CVP3Inventory::SLOT_CENTRES[0], false, found, true},                         // picked up
        {CVP3Inventory::SLOT_CENTRES[0] + CVec2(20.0f, 20.0f), false, nullptr, true}, // the corner: dropped
        {CVP3Inventory::SLOT_CENTRES[1], false, nullptr, false},                      // not found yet
        {CVP3Inventory::SLOT_CENTRES[0], true, nullptr, false},                       // input locked
        {CVec2(600.0f, 300.0f), false, nullptr, false},                               // no item there
    };
    for (const Case& c : cases)
    {
        m_pInventory->LockInput(c.locked);
        Cursor()->SetPosition(c.at);
        CMouse::OnButtonUp(0);
        // A pass of zero length handles the input without moving any animation or timer.
        Update(0.0f);
        EXPECT_EQ(Cursor()->GetItem(), c.held) << c.at.x << ", " << c.at.y;
        // A release the inventory used is gone from the mouse queue; one it did not use must stay
        // there for whoever looks next.
        EXPECT_EQ(CMouse::HasEvent(0), !c.consumed) << c.at.x << ", " << c.at.y;
        // Drops the releases that were left in the queue, or the next case would see them as its
        // own.
        CMouse::Flush();
    }
}

TEST_F(InventoryTest, EveryWayOutOfTheSlotsTakesTheItemOffTheCursor)
{
    // RemoveItem and MoveItemToTrophyHall go by name, RemoveItemAt by slot, and the other two
    // clear the whole inventory.
    const std::pair<const char*, std::function<void(CVP3Inventory*)>> ways[] = {
        {"RemoveItemAt", [](CVP3Inventory* inv) { inv->RemoveItemAt(0); }},
        {"RemoveItem", [](CVP3Inventory* inv) { inv->RemoveItem("domkrat"); }},
        {"RemoveAllItems", [](CVP3Inventory* inv) { inv->RemoveAllItems(); }},
        {"MoveItemToTrophyHall", [](CVP3Inventory* inv) { inv->MoveItemToTrophyHall("domkrat"); }},
        {"ReleaseItems", [](CVP3Inventory* inv) { inv->ReleaseItems(); }},
    };
    for (const auto& [name, leave] : ways)
    {
        m_pInventory->LoadItems("loc01_inv_items");
        m_pInventory->AddItem("domkrat", true, true);
        CVP3InInventoryItem* item = m_pInventory->GetItemAt(0);
        item->SetCount(2); // a multi-piece item loses one piece and stays, but not on the cursor
        Cursor()->SetItem(item);
        leave(m_pInventory);
        EXPECT_EQ(Cursor()->GetItem(), nullptr) << name;
        // Some ways leave the item in its slot, shrinking or in flight. Clearing it here gives the
        // next way an empty slot 0.
        m_pInventory->ReleaseItems();
    }
    EXPECT_EQ(LiveItems(), 0u);
}

TEST_F(InventoryTest, AnItemWithoutAFreeFlightToTheHallIsDeleted)
{
    m_pInventory->LoadItems("loc01_inv_items");
    const std::vector<std::string> rows = ItemRows();
    // Every moved item leaves its slot and takes up one flight, so after the loop the slots are
    // empty and no flight is free.
    for (size_t i = 0; i < CVP3Inventory::FLIGHT_COUNT; ++i)
    {
        const std::string name = rows[i].substr(0, rows[i].find(';'));
        m_pInventory->AddItem(name.c_str(), true, true);
        m_pInventory->MoveItemToTrophyHall(name.c_str());
    }
    EXPECT_EQ(m_pInventory->GetItemCount(), 0u);
    EXPECT_EQ(LiveItems(), 8u);
    m_pInventory->AddItem("kluch", true, true);
    // Held on purpose: the item is deleted within the next call, and the cursor must not keep a
    // pointer to it.
    Cursor()->SetItem(m_pInventory->GetItemAt(0));
    m_pInventory->MoveItemToTrophyHall("kluch");
    // Still eight, the ones in flight: the ninth item was deleted at once instead of waiting for a
    // flight.
    EXPECT_EQ(LiveItems(), 8u);
    EXPECT_EQ(Cursor()->GetItem(), nullptr);
    Update(0.5f, 2);
    EXPECT_EQ(LiveItems(), 0u);
    EXPECT_TRUE(Found().empty());
}

TEST_F(InventoryTest, ReleasingItemsIsQuietAndStillAdvancesTheHintTimer)
{
    m_pInventory->LoadItems("loc01_inv_items");
    for (const char* name : {"ballon", "koleso", "domkrat"})
        m_pInventory->AddItem(name, false, true);
    // Two pieces, so that taking away a single piece would not be enough: the release has to
    // remove the item whole.
    m_pInventory->FindItem("domkrat")->SetCount(2);
    ASSERT_TRUE(m_pInventory->FindItem("ballon")->FlyFrom(FOUND_AT));
    m_pInventory->AddItem("amulet", true, true);
    m_pInventory->MoveItemToTrophyHall("amulet");
    // Set to zero right before the release, so whatever the timer shows at the end was added by
    // the release itself.
    m_pInventory->ResetHintTimer();
    m_pInventory->ReleaseItems();
    EXPECT_EQ(LiveItems(), 0u);
    EXPECT_EQ(m_pInventory->GetItemCount(), 0u);
    // The item table goes with the items, which is why the tests load it again before adding
    // anything after a release.
    EXPECT_EQ(m_pInventory->GetRecordCount(), 0u);
    EXPECT_TRUE(Found().empty()); // the flight in the air ended without its event
    // Three leaving items go in two passes of a second each (slot 0 and 1, then the one that
    // moved down into slot 0).
    EXPECT_FLOAT_EQ(m_pInventory->GetHintTimer(), 2.0f);
}

TEST_F(InventoryTest, EventScriptsThatSwitchTheSceneOrDeleteItemsLeaveNothingDangling)
{
    struct Case
    {
        const char* what;
        const char* onFind;
        std::function<void(CVP3Inventory*)> start;
    };
    const Case cases[] = {
        {"switch on landing in a slot", "function OnFind(n) SwitchScene() end",
         [](CVP3Inventory* inv) { inv->FindItem("ballon")->FlyFrom(FOUND_AT); }},
        {"switch on landing of a leaving item", "function OnFind(n) SwitchScene() end",
         [](CVP3Inventory* inv)
         {
             // Three items, one grown in each pass.
             for (int i = 0; i < 3; ++i)
                 inv->Update(1.0f); // grown: once removed it shrinks for 1/3 s
             inv->FindItem("ballon")->FlyFrom(FOUND_AT);
             // 0.8 s of the one-second flight, so 0.2 s are left when the item starts to shrink
             // for 1/3 s. The first 0.5 s pass of the common loop covers both ends.
             for (int i = 0; i < 4; ++i)
                 inv->Update(0.2f);
             inv->RemoveItem("ballon"); // lands while shrinking away
         }},
        {"switch when a second find completes the first", "function OnFind(n) SwitchScene() end",
         [](CVP3Inventory* inv)
         {
             CVP3InInventoryItem* item = inv->FindItem("ballon");
             item->FlyFrom(FOUND_AT);
             // This call completes the first flight, whose handler switches the scene. False tells
             // the caller that no second flight was started.
             EXPECT_FALSE(item->FlyFrom(FOUND_AT));
         }},
        {"the item deleted by its own event",
         "function OnFind(n) RemoveItem(n) AddItem('pero') RemoveItem('pero') end",
         [](CVP3Inventory* inv) { inv->FindItem("ballon")->FlyFrom(FOUND_AT); }},
    };
    for (const Case& c : cases)
    {
        m_pInventory->LoadItems("loc01_inv_items");
        m_pInventory->AddItem("koleso", true, true);
        m_pInventory->AddItem("ballon", false, true);
        m_pInventory->AddItem("domkrat", false, true);
        // The handler is set only after the items are in place, so it acts on the case's own
        // flight.
        Lua(c.onFind);
        c.start(m_pInventory);
        Update(0.5f, 4);
        // Back to a handler that does nothing, so the clean-up and the next case do not run this
        // one.
        Lua("function OnFind(n) end");
        // Exactly one entry: the event came once even though its handler removed the item or the
        // whole scene.
        EXPECT_EQ(Found(), std::vector<std::string>{"ballon"}) << c.what;
        Lua("found = {}");
        m_pInventory->ReleaseItems();
        EXPECT_EQ(LiveItems(), 0u) << c.what;
    }

    // The targets button's event.
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("ballon", true, true);
    Lua("function OnTargets() SwitchScene() end");
    // The handler switches the scene while the command is still running, and the items are already
    // gone when the call returns.
    m_pInventory->OnCommand("targets");
    EXPECT_EQ(LuaNumber("targets"), 1.0);
    EXPECT_EQ(LiveItems(), 0u);
}

TEST_F(InventoryTest, MultiPieceItemsCountTheirPieces)
{
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("domkrat", false, true); // three pieces in the table
    CVP3InInventoryItem* item = m_pInventory->GetItemAt(0);
    ASSERT_TRUE(item->IsMultiPiece());
    ASSERT_NE(item->GetCountText(), nullptr);
    for (const char16_t* text : {u"1", u"2", u"3"})
    {
        // Each landing adds one piece, so three flights in turn bring the text to 1, 2 and 3.
        item->FlyFrom(FOUND_AT);
        Update(0.5f, 2);
        EXPECT_EQ(std::u16string(item->GetCountText()->GetText()), text);
    }
    EXPECT_EQ(item->GetCount(), 3u);
    m_pInventory->RemoveItem("domkrat"); // a piece goes, the item stays
    EXPECT_EQ(item->GetCount(), 2u);
    // The same object is still in the slot, so the pointer taken before the removal remains valid.
    EXPECT_EQ(m_pInventory->FindItem("domkrat"), item);
    m_pInventory->AddItem("ballon", false, true);
    EXPECT_EQ(m_pInventory->GetItemAt(1)->GetCountText(), nullptr);
}

TEST_F(InventoryTest, TooltipStaysOnTheScreen)
{
    m_pInventory->LoadItems("loc01_inv_items");
    m_pInventory->AddItem("ballon", true, true);
    const CSprite* left = m_pInventory->GetTooltipSprite(0);
    const CSprite* middle = m_pInventory->GetTooltipSprite(1);
    const CSprite* right = m_pInventory->GetTooltipSprite(2);
    Cursor()->SetPosition(CVec2(600.0f, 300.0f));
    Update(0.0f);
    // Hidden means an alpha of 0: the cursor is over no item here.
    EXPECT_EQ(left->GetColor().value >> 24, 0u);

    Cursor()->SetPosition(CVP3Inventory::SLOT_CENTRES[0]);
    Update(0.0f);
    EXPECT_EQ(std::u16string(m_pInventory->GetTooltipText()->GetText()), u"Air balloon");
    EXPECT_EQ(left->GetColor().value, 0xFFFFFFFFu);
    EXPECT_GT(middle->GetSize().x, 0.0f);
    EXPECT_FLOAT_EQ(left->GetPosition().x, CVP3Inventory::SLOT_CENTRES[0].x + 32.0f);
    EXPECT_FLOAT_EQ(left->GetPosition().y, CVP3Inventory::SLOT_CENTRES[0].y - 15.0f);
    // The right end is shifted by a negative hot point as wide as the middle part, which places it
    // just behind that part.
    EXPECT_FLOAT_EQ(right->GetHotPoint().x, -middle->GetSize().x);

    // Moved near the right edge and the top: the strip ends at 1024 and starts at 0.
    CVP3InInventoryItem* item = m_pInventory->GetItemAt(0);
    // Item and cursor move together, or the cursor would no longer be over the item. Unlimited,
    // the strip would start at 1042 and at -10.
    item->SetPosition(CVec2(1010.0f, 5.0f));
    Cursor()->SetPosition(CVec2(1010.0f, 5.0f));
    Update(0.0f);
    EXPECT_FLOAT_EQ(left->GetPosition().x + middle->GetSize().x + right->GetSize().x, 1024.0f);
    EXPECT_FLOAT_EQ(left->GetPosition().y, 0.0f);
}

TEST_F(InventoryTest, ResortShufflesTheSlotsAndDelaysItemsNotYetShown)
{
    m_pInventory->LoadItems("loc01_inv_items");
    for (const char* name : {"ballon", "koleso", "rastrub", "shlang"})
        m_pInventory->AddItem(name, true, true);
    Update(1.0f, 2); // the first two shown, the others not yet
    // The shuffle by the engine's integer generator: 100 swaps of two draws each.
    std::vector<std::string> expected = {"ballon", "koleso", "rastrub", "shlang"};
    uint32_t seed = 7;
    auto draw = [&seed]()
    {
        // The first draw from seed 7 gives 4029102, whose upper part is 61, so index 1. The second
        // gives index 2, and the first swap exchanges "koleso" and "rastrub".
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) % 4u;
    };
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t a = draw();
        const uint32_t b = draw();
        std::swap(expected[a], expected[b]);
    }
    // Seeded directly before the call, so the inventory draws the same numbers as the copy above.
    CRandom::SetSeed(7);
    m_pInventory->ResortAllItems();
    std::vector<std::string> order;
    float delay = 0.0f;
    for (uint32_t s = 0; s < 4; ++s)
    {
        CVP3InInventoryItem* item = m_pInventory->GetItemAt(s);
        order.push_back(item->GetName());
        EXPECT_EQ(item->GetPosition().x, CVP3Inventory::SLOT_CENTRES[s].x);
        const std::string name = item->GetName();
        if (name == "rastrub" || name == "shlang")
        {
            // Items not yet shown start at 0, -0.15 and so on in their new slot order, which makes
            // them appear one after another. Items already shown keep their full size.
            EXPECT_NEAR(m_pInventory->GetSlot(s).appear, delay, 1e-6) << name;
            delay -= 0.15f;
        }
        else
            EXPECT_EQ(m_pInventory->GetSlot(s).appear, 1.0f) << name;
    }
    EXPECT_EQ(order, expected);
}
} // namespace

namespace
{
TEST_F(InventoryTest, TheButtonsDoWhatTheyName)
{
    m_pInventory->OnCommand("help");
    EXPECT_EQ(LuaNumber("helps"), 1.0);
    m_pInventory->OnCommand("targets");
    EXPECT_EQ(LuaNumber("targets"), 1.0);
    ASSERT_NE(CGameApp::GetGameMenu(), nullptr);
    m_pInventory->OnCommand("menu");
    EXPECT_TRUE(CGameApp::GetGameMenu()->IsActive());
    // The state changes inside the call, with no update in between.
    m_pInventory->OnCommand("trophy");
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
    m_pInventory->OnCommand("strip"); // not a button: nothing
    // Still 1 from the first command: the unknown name did not count as a request for help.
    EXPECT_EQ(LuaNumber("helps"), 1.0);
}
} // namespace
