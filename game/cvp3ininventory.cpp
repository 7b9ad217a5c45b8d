/*
 * Keeps a location's items in a row of slots: loads their records and frames, then grows, shrinks,
 * reorders and draws them and handles clicks. Items refer to records by index, so AddItem finds
 * nothing until a table is loaded. A slot can hold a present item and one shrinking away; removal
 * turns the first into the second, and Update deletes it at zero scale and closes the gap. Item
 * events run scripts that may delete items or switch the scene, so Update rechecks its state after
 * them.
 */
#include "game/cvp3ininventory.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/cgamemenu.h"
#include "game/cscriptsystem.h"
#include "game/csvtext.h"
#include "game/ctooltip.h"
#include "game/cvp3ininventoryitem.h"
#include "game/gamesound.h"
#include "game/scriptevents.h"

#include <cmath>

// Centres in pixels of a 1024 by 768 screen, slot 0 leftmost. Item sprites have their hot point in
// the middle to match.
const CVec2 CVP3Inventory::SLOT_CENTRES[SLOT_COUNT] = {
    CVec2(201.0f, 733.0f), CVec2(291.0f, 733.0f), CVec2(380.0f, 733.0f), CVec2(470.0f, 733.0f),
    CVec2(558.0f, 733.0f), CVec2(647.0f, 733.0f), CVec2(735.0f, 733.0f), CVec2(824.0f, 733.0f),
};
const float CVP3Inventory::HINT_STEP = 30.0f / 11.0f;
const float CVP3Inventory::HINT_READY_TIME = 30.0f;

namespace
{
const char* const WINDOW_FILE = "inventory.wnd";
// Items grow in 1/6 s and shrink away in 1/3 s.
const float APPEAR_SPEED = 6.0f;
const float FADE_SPEED = 3.0f;
// In units of the growing scale, not seconds: at APPEAR_SPEED 6 a delay of 0.15 is used up in
// 0.025 s.
const float RESORT_DELAY = 0.15f;
const int RESORT_SWAPS = 100;

void SetControlFlag(CCtrl* control, uint8_t flag, bool set)
{
    if (!control)
        return;
    if (set)
        control->SetFlag(flag);
    else
        control->ClearFlag(flag);
}
} // namespace

// The frame hint_0 has after loading becomes the first recharge frame, so it is read before any
// UpdateHint call changes it.
CVP3Inventory::CVP3Inventory()
    : CUnknown(), CGuiWindow(WINDOW_FILE), m_Slots{}, m_pFlights{}, m_pRecords(nullptr), m_pSheet(nullptr),
      m_uRecordCount(0), m_fHintTimer(0.0f), m_uHintBaseFrame(0), m_bInputLocked(0),
      m_pTooltip(nullptr), m_uDeletions(0)
{
    m_pHelp = FindControlAs<CImageBtnCtrl>("help");
    m_pTrophy = FindControlAs<CImageBtnCtrl>("trophy");
    m_pTargets = FindControlAs<CImageBtnCtrl>("targets");
    m_pMenu = FindControlAs<CImageBtnCtrl>("menu");
    m_pHint0 = FindControlAs<CImageCtrl>("hint_0");
    m_pHint1 = FindControlAs<CImageCtrl>("hint_1");

    m_pTooltip = NEW CTooltip;

    if (m_pHint0)
        m_uHintBaseFrame = m_pHint0->GetFrame();
    SetActive(true);
    CGuiWindow::Update(0.0f);
}

CVP3Inventory::~CVP3Inventory()
{
    ReleaseItems();
    delete m_pTooltip;
}

// The table comes first: LoadItemTable goes through ReleaseItems, which deletes m_pSheet, so a
// sheet created earlier would be lost.
void CVP3Inventory::LoadItems(const char* tableName)
{
    LoadItemTable(tableName);
    if (tableName)
        m_pSheet = CFramesHolder::Create(tableName);
}

void CVP3Inventory::LoadItemTable(const char* tableName)
{
    ReleaseItems();
    char fileName[128];
    // The extension and the terminator must fit too: the longest name has 123 characters, as 123 +
    // 4 + 1 = 128.
    if (!tableName || StrLen(tableName) + 4 >= int(sizeof(fileName)))
        return;
    StrCopy(fileName, tableName);
    StrCat(fileName, ".csv");
    uint32_t size = 0;
    char* text = ReadCsvText(fileName, size);
    if (!text)
        return;
    m_pRecords = ReadInventoryItemTable(text, size, m_uRecordCount);
    ZONE_FREE(text);
}

void CVP3Inventory::ReleaseItems()
{
    // Quietly: nothing here updates the window or raises a script event, since this runs while
    // a scene unloads or the game shuts down. Only the hint timer runs on as the drain's passes
    // go by, one second each.
    for (uint32_t i = 0; i < SLOT_COUNT; ++i)
    {
        Slot& slot = m_Slots[i];
        if (!slot.item)
            continue;
        // Present items become leaving ones, so the drain below handles both kinds. An item
        // already leaving would lose its pointer here, hence the delete first.
        DropFromCursor(slot.item);
        DeleteItem(slot.leaving);
        slot.leaving = slot.item;
        slot.fade = slot.appear;
        slot.item = nullptr;
        slot.appear = 0.0f;
    }
    for (CVP3InInventoryItem*& flight : m_pFlights)
    {
        DeleteItem(flight);
        flight = nullptr;
    }
    // A fade is at most 1 and drops by 3, so an item goes on its first visit. Closing a slot moves
    // the next item under the index just handled, leaving it for a later pass: eight items go as
    // 4, 2, 1 and 1, which moves an unlocked hint timer on by 4 seconds.
    for (;;)
    {
        bool left = false;
        for (const Slot& slot : m_Slots)
            left = left || slot.leaving;
        if (!left)
            break;
        UpdateHint(1.0f);
        for (uint32_t i = 0; i < SLOT_COUNT; ++i)
        {
            Slot& slot = m_Slots[i];
            if (!slot.leaving)
                continue;
            slot.leaving->StopFlight();
            slot.fade -= FADE_SPEED;
            if (slot.fade <= 0.0f)
            {
                DeleteItem(slot.leaving);
                slot.leaving = nullptr;
                CloseSlot(i);
            }
        }
    }
    delete m_pSheet;
    m_pSheet = nullptr;
    if (m_pRecords)
        ZONE_FREE(m_pRecords);
    m_pRecords = nullptr;
    m_uRecordCount = 0;
}

void CVP3Inventory::AddItem(const char* name, bool found, bool shown)
{
    if (!name)
        return;
    for (uint32_t r = 0; r < m_uRecordCount; ++r)
    {
        const InventoryItemRecord& record = m_pRecords[r];
        if (StrCompare(record.name, name) != 0)
            continue;
        uint32_t s = 0;
        // A slot with only a leaving item counts as free, so a new item can grow where the old one
        // shrinks.
        while (s < SLOT_COUNT && m_Slots[s].item)
            ++s;
        if (s == SLOT_COUNT)
        {
            CLog::Print("%s: no free slot for item '%s'", "CVP3Inventory::AddItem", name);
            break;
        }
        m_Slots[s].item = NEW CVP3InInventoryItem(this, m_pSheet, r, found, shown, record.pieceCount >= 2, 0);
        m_Slots[s].appear = 0.0f;
    }
    PlaceItems();
}

// A multi-piece item with more than one piece loses one and stays, though off the cursor: a count
// of 3 becomes 2. Any other item shrinks from the scale it has reached, so a half-grown one needs
// about 0.17 s. The slot is not closed here; Update does that after the fade.
void CVP3Inventory::RemoveItemAt(uint32_t s)
{
    if (s >= SLOT_COUNT || !m_Slots[s].item)
        return;
    Slot& slot = m_Slots[s];
    DropFromCursor(slot.item);
    if (slot.item->IsMultiPiece() && slot.item->GetCount() > 1)
    {
        slot.item->SetCount(slot.item->GetCount() - 1);
        return;
    }
    DeleteItem(slot.leaving);
    slot.leaving = slot.item;
    slot.fade = slot.appear;
    slot.item = nullptr;
    slot.appear = 0.0f;
}

void CVP3Inventory::RemoveItem(const char* name)
{
    const int s = FindSlot(name);
    if (s >= 0)
        RemoveItemAt(uint32_t(s));
}

void CVP3Inventory::RemoveAllItems()
{
    for (uint32_t s = 0; s < SLOT_COUNT; ++s)
        RemoveItemAt(s);
}

int CVP3Inventory::FindSlot(const char* name) const
{
    if (!name)
        return -1;
    const uint32_t count = GetItemCount();
    for (uint32_t s = 0; s < count; ++s)
        if (m_Slots[s].item && StrCompare(m_Slots[s].item->GetName(), name) == 0)
            return int(s);
    return -1;
}

CVP3InInventoryItem* CVP3Inventory::FindItem(const char* name) const
{
    const int s = FindSlot(name);
    return s >= 0 ? m_Slots[s].item : nullptr;
}

CVP3InInventoryItem* CVP3Inventory::GetItemAt(uint32_t slot) const
{
    return slot < SLOT_COUNT ? m_Slots[slot].item : nullptr;
}

// Stops at the first slot with neither a present nor a leaving item. That is enough because
// CloseSlot keeps the taken slots together from slot 0 on.
uint32_t CVP3Inventory::GetItemCount() const
{
    uint32_t n = 0;
    while (n < SLOT_COUNT && (m_Slots[n].item || m_Slots[n].leaving))
        ++n;
    return n;
}

bool CVP3Inventory::IsAllItemsActive() const
{
    const uint32_t count = GetItemCount();
    if (count == 0)
        return false;
    for (uint32_t s = 0; s < count; ++s)
        if (m_Slots[s].item && !m_Slots[s].item->IsFound())
            return false;
    return true;
}

// Swaps whole slot records, so scale and leaving item travel with the item. Picks are drawn from
// the taken slots only, which leaves no gap among them.
void CVP3Inventory::ResortAllItems()
{
    const uint32_t n = GetItemCount();
    if (n == 0)
        return;
    for (int i = 0; i < RESORT_SWAPS; ++i)
    {
        const uint32_t a = CRandom::GetInt(n);
        const uint32_t b = CRandom::GetInt(n);
        const Slot swap = m_Slots[a];
        m_Slots[a] = m_Slots[b];
        m_Slots[b] = swap;
    }
    PlaceItems();
    // Items that have not begun to grow queue up: the first starts at 0, the next at -0.15, then
    // -0.3.
    float delay = 0.0f;
    for (Slot& slot : m_Slots)
        if (slot.item && slot.appear <= 0.0f)
        {
            slot.appear = delay;
            delay -= RESORT_DELAY;
        }
}

// The item leaves its slot without shrinking, and m_pFlights takes over ownership. PlaceItems
// moves the others up, while this item keeps its old position, where the flight starts.
void CVP3Inventory::MoveItemToTrophyHall(const char* name)
{
    const int s = FindSlot(name);
    if (s < 0)
        return;
    CVP3InInventoryItem* item = m_Slots[s].item;
    DropFromCursor(item);
    DeleteItem(m_Slots[s].leaving);
    m_Slots[s].leaving = nullptr;
    m_Slots[s].item = nullptr;
    CloseSlot(uint32_t(s));
    PlaceItems();
    for (CVP3InInventoryItem*& flight : m_pFlights)
        if (!flight)
        {
            flight = item;
            item->FlyToTrophyHall();
            return;
        }
    // No flight free: the item leaves without one.
    DeleteItem(item);
}

// The menu button stays usable. UpdateHint comes last because unlocking enables the help button,
// which must be disabled again while the hint still recharges. During a lock it returns at once,
// so the timer stands still.
void CVP3Inventory::LockInput(bool locked)
{
    m_bInputLocked = locked ? 1 : 0;
    for (CCtrl* button :
         {static_cast<CCtrl*>(m_pHelp), static_cast<CCtrl*>(m_pTargets), static_cast<CCtrl*>(m_pTrophy)})
        SetControlFlag(button, FLAG_DISABLED, locked);
    SetControlFlag(m_pHint0, FLAG_HIDDEN, locked);
    SetControlFlag(m_pHint1, FLAG_HIDDEN, locked);
    UpdateHint(0.0f);
}

const char* CVP3Inventory::GetItemName(const CVP3InInventoryItem* item) const
{
    if (!item || item->GetIndex() >= m_uRecordCount)
        return "";
    return m_pRecords[item->GetIndex()].name;
}

const WCHAR* CVP3Inventory::GetItemTitle(const CVP3InInventoryItem* item) const
{
    if (!item || item->GetIndex() >= m_uRecordCount)
        return u"";
    return m_pRecords[item->GetIndex()].title;
}

void CVP3Inventory::PlaceItems()
{
    for (uint32_t s = 0; s < SLOT_COUNT; ++s)
    {
        if (m_Slots[s].item)
            m_Slots[s].item->SetPosition(SLOT_CENTRES[s]);
        if (m_Slots[s].leaving)
            m_Slots[s].leaving->SetPosition(SLOT_CENTRES[s]);
    }
}

// Overwrites the record without deleting anything, so the caller must already have deleted or
// taken over its items. Sprites stay put until PlaceItems runs.
void CVP3Inventory::CloseSlot(uint32_t slot)
{
    for (uint32_t s = slot; s + 1 < SLOT_COUNT; ++s)
        m_Slots[s] = m_Slots[s + 1];
    m_Slots[SLOT_COUNT - 1] = Slot{};
}

// The cursor lets go first, or it would go on pointing at a deleted item. The count lets an item's
// find event notice deletions made by its script.
void CVP3Inventory::DeleteItem(CVP3InInventoryItem* item)
{
    if (!item)
        return;
    DropFromCursor(item);
    delete item;
    ++m_uDeletions;
}

void CVP3Inventory::DropFromCursor(const CVP3InInventoryItem* item)
{
    CGameCursor* cursor = CGameApp::GetCursor();
    if (item && cursor && cursor->GetItem() == item)
        cursor->SetItem(nullptr);
}

CVec2 CVP3Inventory::GetCursorPoint()
{
    CGameCursor* cursor = CGameApp::GetCursor();
    return cursor ? cursor->GetPosition() : CVec2(0.0f, 0.0f);
}

bool CVP3Inventory::Update(float dt)
{
    UpdateHint(dt);
    UpdateTooltip();

    const CVec2 point = GetCursorPoint();
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    bool grew = false;
    for (uint32_t s = 0; s < SLOT_COUNT; ++s)
    {
        CVP3InInventoryItem* item = m_Slots[s].item;
        if (!item)
            continue;
        // Consuming the release keeps later slots from taking the same click. Clicking the held
        // item puts it back.
        if (!m_bInputLocked && item->IsFound() && CMouse::HasEvent(EVENT_LEFT_RELEASE) &&
            item->HitTest(point))
        {
            CMouse::ConsumeEvent(EVENT_LEFT_RELEASE);
            if (CGameCursor* cursor = CGameApp::GetCursor())
                cursor->SetItem(cursor->GetItem() == item ? nullptr : item);
        }
        // The find event may switch the scene, which empties the inventory: touch nothing then.
        if (!item->Update(dt) && CGameApp::GetSceneChangeCount() != changes)
            return false;
        // One slot grows per update, so items appear one after another from the left. The slot is
        // read again because the find event may have emptied it.
        if (!m_Slots[s].item || grew)
            continue;
        const float old = m_Slots[s].appear;
        const float grown = old + APPEAR_SPEED * dt < 1.0f ? old + APPEAR_SPEED * dt : 1.0f;
        // True once per item, in the update that lifts its scale above 0, so a delayed item stays
        // silent until its turn.
        if (old <= 0.0f && grown > 0.0f)
            PlayGameSound("new_inventory.wav");
        m_Slots[s].appear = grown;
        grew = grown > old;
    }

    for (uint32_t s = 0; s < SLOT_COUNT; ++s)
    {
        CVP3InInventoryItem* leaving = m_Slots[s].leaving;
        if (!leaving)
            continue;
        if (!leaving->Update(dt))
        {
            if (CGameApp::GetSceneChangeCount() != changes)
                return false;
            if (m_Slots[s].leaving != leaving)
                continue; // the script changed this slot
        }
        // While a new item shares the slot, the leaving one stays at zero scale, because CloseSlot
        // would overwrite both pointers.
        m_Slots[s].fade -= FADE_SPEED * dt;
        if (m_Slots[s].fade <= 0.0f && !m_Slots[s].item)
        {
            DeleteItem(leaving);
            m_Slots[s].leaving = nullptr;
            CloseSlot(s);
            PlaceItems();
        }
    }

    for (CVP3InInventoryItem*& flight : m_pFlights)
    {
        if (!flight)
            continue;
        // A flight to the hall ends without an event.
        if (!flight->Update(dt) && CGameApp::GetSceneChangeCount() != changes)
            return false;
        if (!flight->IsFlying())
        {
            DeleteItem(flight);
            flight = nullptr;
        }
    }
    // Carries a gap to the end and keeps the order: A, null, B, C becomes A, B, C, null. Of two
    // adjacent gaps one can remain, and empty entries are skipped elsewhere.
    for (uint32_t i = 0; i + 1 < FLIGHT_COUNT; ++i)
        if (!m_pFlights[i])
        {
            m_pFlights[i] = m_pFlights[i + 1];
            m_pFlights[i + 1] = nullptr;
        }

    m_pTooltip->Update(dt);
    return CGuiWindow::Update(dt);
}

void CVP3Inventory::OnCommand(const char* name)
{
    if (StrCompare(name, "help") == 0)
        CScriptSystem::Call(SCRIPT_EVENT_HELP_CLICK, nullptr, 0);
    else if (StrCompare(name, "trophy") == 0)
        CGameApp::EnterTrophyHall();
    else if (StrCompare(name, "targets") == 0)
        CScriptSystem::CallEvent(SCRIPT_EVENT_TARGETS_CLICK, nullptr, 0);
    else if (StrCompare(name, "menu") == 0)
    {
        CGameMenu* menu = CGameApp::GetGameMenu();
        if (menu && !menu->IsActive())
            menu->SetActive(true);
    }
    else
        return;
    PlayClickSound();
}

// Two images crossfade through the recharge frames: hint_0 shows the current one, hint_1 the next
// with rising alpha. At 10 s the quotient is about 3.67, so they show base + 3 and base + 4, the
// latter at alpha 170.
void CVP3Inventory::UpdateHint(float dt)
{
    if (m_bInputLocked)
        return;
    const bool pressed = m_pHelp && m_pHelp->GetState() == CImageBtnCtrl::STATE_PRESSED;
    SetControlFlag(m_pHint0, FLAG_HIDDEN, pressed);
    SetControlFlag(m_pHint1, FLAG_HIDDEN, pressed);
    m_fHintTimer += dt;
    if (m_fHintTimer > HINT_READY_TIME)
    {
        SetControlFlag(m_pHelp, FLAG_DISABLED, false);
        SetControlFlag(m_pHint1, FLAG_HIDDEN, true);
        return;
    }
    SetControlFlag(m_pHelp, FLAG_DISABLED, true);
    const float f = m_fHintTimer / HINT_STEP;
    const float whole = std::floor(f);
    const uint32_t last = m_uHintBaseFrame + HINT_FRAMES - 1;
    // From about 27.3 s on, both images stay at base + 10, the last frame.
    const uint32_t frame =
        m_uHintBaseFrame + (whole < float(HINT_FRAMES - 1) ? uint32_t(whole) : HINT_FRAMES - 1);
    long alpha = std::lround((f - whole) * 255.0f);
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    if (m_pHint0)
        m_pHint0->SetFrame(frame);
    if (m_pHint1)
    {
        m_pHint1->SetFrame(frame + 1 < last ? frame + 1 : last);
        m_pHint1->SetColor(uint32_t(alpha) << 24 | 0x00FFFFFFu);
    }
}

const CTextRenderer* CVP3Inventory::GetTooltipText() const
{
    return m_pTooltip->GetText();
}

const CSprite* CVP3Inventory::GetTooltipSprite(uint32_t i) const
{
    return m_pTooltip->GetSprite(i);
}

// The lowest slot under the cursor wins. Items not found yet show their title too, even during an
// input lock.
void CVP3Inventory::UpdateTooltip()
{
    const CVec2 point = GetCursorPoint();
    CVP3InInventoryItem* hovered = nullptr;
    for (const Slot& slot : m_Slots)
        if (slot.item && slot.item->HitTest(point))
        {
            hovered = slot.item;
            break;
        }
    if (hovered)
        m_pTooltip->Show(hovered->GetTitle(), point);
    else
        m_pTooltip->Hide();
}

// Flights are drawn over the slots, and the tooltip over everything. Scales are cut off at 0,
// since a waiting item's negative delay would otherwise flip its sprite.
void CVP3Inventory::Render()
{
    CGuiWindow::Render();
    for (const Slot& slot : m_Slots)
    {
        if (slot.leaving)
            slot.leaving->RenderScaled(slot.fade > 0.0f ? slot.fade : 0.0f);
        if (slot.item)
            slot.item->RenderScaled(slot.appear > 0.0f ? slot.appear : 0.0f);
    }
    for (CVP3InInventoryItem* flight : m_pFlights)
        if (flight)
            flight->Render();
    m_pTooltip->Render();
}
