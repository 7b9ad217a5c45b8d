/*
 * Draws one item with two sprites, one resting in the slot and one flying, and moves the latter
 * along curves with three keys. Starting a flight resets the progress, Update advances it, and a
 * landing in the slot ends in OnObjectFind, which marks the item found and calls the script. That
 * script may delete the item, so after a false result from Update or FlyFrom the item must not be
 * touched.
 */
#include "game/cvp3ininventoryitem.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"
#include "game/cgameapp.h"
#include "game/cscriptsystem.h"
#include "game/cvp3ininventory.h"
#include "game/scriptevents.h"

const CVec2 CVP3InInventoryItem::TROPHY_POINT(954.0f, 687.0f);
const CVec2 CVP3InInventoryItem::SCREEN_CENTRE(512.0f, 384.0f);

namespace
{
const char* const COUNT_FONT = "a_stamper_b_21";
// A flight lasts one second and reaches the screen centre halfway. By then it has made three
// quarters of a full turn; the last quarter fills the other half.
const float FLIGHT_TIMES[3] = {0.0f, 0.5f, 1.0f};
const float FLIGHT_TURNS[3] = {0.0f, 4.712389f, 6.2831855f};
// A flight that ends this close to the trophy point went to the hall and reports nothing.
const float TROPHY_TOLERANCE = 4.0f;

// Without a sheet the sprite still gets an empty holder, because UpdateFrames uses the holder
// without a null test.
CSprite* NewSprite(const CFramesHolder* sheet)
{
    CFramesHolder* copy = sheet ? NEW CFramesHolder(*sheet) : NEW CFramesHolder(nullptr, 0, nullptr);
    return NEW CSprite(copy);
}

// "%i" in UTF-16.
void FormatCount(WCHAR* out, uint32_t value)
{
    // Digits come out lowest first, 105 as 5, 0, 1, and are then reversed. The largest value has
    // ten digits, so 12 units hold it with its terminator.
    WCHAR digits[12];
    int n = 0;
    do
    {
        digits[n++] = WCHAR(u'0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = 0;
}
} // namespace

// Progress starts at 1, the end of a flight. UpdateFrames runs before the count text is made, as
// the text takes its size from the sprite.
CVP3InInventoryItem::CVP3InInventoryItem(CVP3Inventory* inventory, const CFramesHolder* sheet, uint32_t index,
                                         bool found, bool shown, bool multiPiece, uint32_t count)
    : m_uIndex(index), m_bFound(found ? 1 : 0), m_bShown(shown ? 1 : 0), m_bMultiPiece(multiPiece ? 1 : 0),
      m_uCount(count), m_pSlotSprite(NewSprite(sheet)), m_pCountText(nullptr), m_pInventory(inventory),
      m_fProgress(1.0f), m_pFlightSprite(NewSprite(sheet))
{
    if (m_pInventory)
        m_pInventory->AddRef(__FILE__, __LINE__, this);
    UpdateFrames();
    if (m_bMultiPiece)
    {
        const CVec2& size = m_pSlotSprite->GetSize();
        m_pCountText = NEW CTextRenderer(CFontsManager::GetFont(COUNT_FONT));
        m_pCountText->SetAlignment(1);
        m_pCountText->SetSize(CVec2(0.9f * size.x / 1024.0f, size.y / 768.0f));
        m_pCountText->SetSpacing(CVec2(-3.0f, 0.0f));
        UpdateCountText();
    }
}

CVP3InInventoryItem::~CVP3InInventoryItem()
{
    delete m_pCountText;
    if (m_pInventory)
        m_pInventory->Release(this);
    delete m_pSlotSprite;
    delete m_pFlightSprite;
}

// Frames come in pairs, found then not found: item 3 uses 6 and 7. The flying sprite shows the
// found one throughout. A missing frame gives size 0.
void CVP3InInventoryItem::UpdateFrames()
{
    m_pSlotSprite->SetFrame(2 * m_uIndex + (m_bFound ? 0 : 1));
    m_pFlightSprite->SetFrame(2 * m_uIndex);
    const FrameRect* frame = m_pSlotSprite->GetFramesHolder()->GetFrameRect(m_pSlotSprite->GetFrame());
    const CVec2 size = frame ? CVec2(float(frame->width), float(frame->height)) : CVec2(0.0f, 0.0f);
    const CVec2 hot(size.x * 0.5f, size.y * 0.5f);
    for (CSprite* sprite : {m_pSlotSprite, m_pFlightSprite})
    {
        sprite->SetSize(size);
        sprite->SetHotPoint(hot);
    }
}

void CVP3InInventoryItem::UpdateCountText()
{
    if (!m_pCountText)
        return;
    WCHAR text[12];
    FormatCount(text, m_uCount);
    m_pCountText->SetText(text);
}

// The text goes to the sprite's left edge, in fractions of the 1024 by 768 screen. A flight under
// way keeps its old target.
void CVP3InInventoryItem::SetPosition(const CVec2& position)
{
    m_pSlotSprite->SetPosition(position);
    if (m_pCountText)
        m_pCountText->SetPosition(
            CVec2((position.x - m_pSlotSprite->GetHotPoint().x) / 1024.0f, position.y / 768.0f));
}

const CVec2& CVP3InInventoryItem::GetPosition() const
{
    return m_pSlotSprite->GetPosition();
}

bool CVP3InInventoryItem::HitTest(const CVec2& point) const
{
    return m_pSlotSprite->HitTest(point);
}

const char* CVP3InInventoryItem::GetName() const
{
    return m_pInventory ? m_pInventory->GetItemName(this) : "";
}

const WCHAR* CVP3InInventoryItem::GetTitle() const
{
    return m_pInventory ? m_pInventory->GetItemTitle(this) : u"";
}

void CVP3InInventoryItem::SetCount(uint32_t count)
{
    if (count == m_uCount)
        return;
    m_uCount = count;
    UpdateCountText();
}

// The update by 0 puts the flying sprite on its first key, so it is not drawn where the last
// flight ended.
void CVP3InInventoryItem::StartFlight(const float* xs, const float* ys, const float* scales)
{
    m_X.SetKeys(FLIGHT_TIMES, xs, 3);
    m_Y.SetKeys(FLIGHT_TIMES, ys, 3);
    m_Scale.SetKeys(FLIGHT_TIMES, scales, 3);
    m_Rotation.SetKeys(FLIGHT_TIMES, FLIGHT_TURNS, 3);
    m_fProgress = 0.0f;
    Update(0.0f); // raises nothing: the flight has just begun
}

// A flight still running is counted as a find first, since restarting it would lose that find. If
// its script changed things, no new flight starts.
bool CVP3InInventoryItem::FlyFrom(const CVec2& point)
{
    if (IsFlying() && !OnObjectFind())
        return false;
    const CVec2 slot = m_pSlotSprite->GetPosition();
    const float xs[3] = {point.x, SCREEN_CENTRE.x, slot.x};
    const float ys[3] = {point.y, SCREEN_CENTRE.y, slot.y};
    const float scales[3] = {0.1f, 2.0f, 1.0f};
    StartFlight(xs, ys, scales);
    return true;
}

// Colour 0 hides the slot sprite, so the item does not show in two places.
void CVP3InInventoryItem::FlyToTrophyHall()
{
    const CVec2 slot = m_pSlotSprite->GetPosition();
    const float xs[3] = {slot.x, SCREEN_CENTRE.x, TROPHY_POINT.x};
    const float ys[3] = {slot.y, SCREEN_CENTRE.y, TROPHY_POINT.y};
    const float scales[3] = {1.0f, 2.0f, 0.01f};
    m_pSlotSprite->SetColor(CColor(0u));
    StartFlight(xs, ys, scales);
}

bool CVP3InInventoryItem::Update(float dt)
{
    m_pSlotSprite->Update(dt);
    bool landed = false;
    if (IsFlying())
    {
        m_fProgress = m_fProgress + dt < 1.0f ? m_fProgress + dt : 1.0f;
        const float s = m_Scale.GetValue(m_fProgress);
        m_pFlightSprite->SetPosition(CVec2(m_X.GetValue(m_fProgress), m_Y.GetValue(m_fProgress)));
        m_pFlightSprite->SetScale(CVec2(s, s));
        m_pFlightSprite->SetRotation(m_Rotation.GetValue(m_fProgress));
        m_pFlightSprite->Update(dt);
        // Slot centres lie at y 733 and the trophy point at 687, so a tolerance of 4 keeps the two
        // kinds of landing apart.
        landed =
            m_fProgress >= 1.0f && !m_pFlightSprite->GetPosition().IsNear(TROPHY_POINT, TROPHY_TOLERANCE);
    }
    if (m_pCountText)
        m_pCountText->Update();
    // Last: the find event's script may delete this item.
    return landed ? OnObjectFind() : true;
}

bool CVP3InInventoryItem::OnObjectFind()
{
    if (m_bMultiPiece)
    {
        ++m_uCount;
        UpdateCountText();
        m_pCountText->Update();
    }
    m_bFound = 1;
    UpdateFrames();
    // Nothing reaches the scripts while a scene unloads or the game shuts down.
    if (CGameApp::IsTearingDown())
        return true;
    // These locals stay readable after the call even if the script deletes this item. Any
    // deletion, also of another item, gives false.
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    const uint32_t deletions = m_pInventory ? m_pInventory->GetDeletionCount() : 0;
    CVP3Inventory* inventory = m_pInventory;
    ScriptValue name(GetName());
    CScriptSystem::CallEvent(SCRIPT_EVENT_OBJECT_FIND, &name, 1);
    // This item is not touched again: the script may have switched the scene or deleted items.
    return CGameApp::GetSceneChangeCount() == changes &&
           (!inventory || inventory->GetDeletionCount() == deletions);
}

// An item neither found nor shown still draws its flight, so it can be seen arriving. The count
// appears from 2 up.
void CVP3InInventoryItem::Render()
{
    const bool visible = m_bFound || m_bShown;
    if (visible)
        m_pSlotSprite->Render();
    if (IsFlying())
        m_pFlightSprite->Render();
    if (visible && m_pCountText && m_uCount > 1)
        m_pCountText->Render();
}

// Only the slot sprite is scaled; the flying sprite and the count keep their size. The old scale
// is put back so factors do not build up from frame to frame.
void CVP3InInventoryItem::RenderScaled(float scale)
{
    const CVec2 saved = m_pSlotSprite->GetScale();
    m_pSlotSprite->SetScale(CVec2(saved.x * scale, saved.y * scale));
    Render();
    m_pSlotSprite->SetScale(saved);
}
