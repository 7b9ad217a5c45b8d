/*
 * Builds and runs a scene from a table instead of from code. Load resets the defaults, reads the
 * rows into fixed arrays of descriptions, runs the script and then creates the window, emitters,
 * actors and scene objects from those arrays. Update and Render do the scene's work only while its
 * window is active. Script calls can switch the scene in the middle of a method, so the scene
 * change counter is compared around them, and the method returns at once when it has moved.
 */
#include "game/cvp3datalocation.h"

#include "engine/ecore/ccsvtable.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/gui/cguiwindow.h"
#include "game/cactor.h"
#include "game/cgameapp.h"
#include "game/cscriptsystem.h"
#include "game/csvtext.h"
#include "game/cvp3ininventory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const FUNC_LOAD = "CVP3DataLocation::Load";
const uint32_t COLUMNS = 10;

// A cell that yields no number counts as 0, which lets a row leave trailing values empty.
float Cell(const CCsvTable& t, uint32_t column, uint32_t row)
{
    float v = 0.0f;
    t.GetFloat(column, row, v);
    return v;
}

// Base 0 lets strtoul choose by prefix: "0xFF8000" is hexadecimal, "255" is decimal and gives
// 0x0000FF, and a leading zero means octal, so "010" gives 8. The mask drops anything above the 24
// colour bits, and text that is no number gives black.
uint32_t ColorCell(const CCsvTable& t, uint32_t column, uint32_t row)
{
    char text[32];
    if (!t.GetCell(column, row, text, sizeof text))
        return 0;
    return uint32_t(strtoul(text, nullptr, 0)) & 0xFFFFFFu;
}
} // namespace

CVP3Location* CreateDataLocation(const char* name)
{
    return NEW CVP3DataLocation(name);
}

CVP3DataLocation::CVP3DataLocation(const char* name)
    : CVP3Location(name), m_fFov(DEFAULT_FOV), m_uAmbient(DEFAULT_AMBIENT), m_uLightCount(0),
      m_uHiddenCount(0), m_uOverlayCount(0), m_uActiveCount(0), m_uActorCount(0), m_uEmitterCount(0)
{
    ResetTable();
}

CVP3DataLocation::~CVP3DataLocation()
{
    Unload();
}

// Derives the file names from the scene name: "attic" gives "attic.wnd", "attic.dat" and
// "attic_inv_items". Only the counts are cleared, so old descriptions stay in the arrays beyond
// the valid range. Load calls this first, otherwise a second Load would append its rows to those
// of the first.
void CVP3DataLocation::ResetTable()
{
    snprintf(m_szWindow, sizeof m_szWindow, "%s.wnd", m_szName);
    snprintf(m_szSheet, sizeof m_szSheet, "%s.dat", m_szName);
    snprintf(m_szItems, sizeof m_szItems, "%s_inv_items", m_szName);
    m_Eye = CVec3(0.0f, 1.0f, -5.0f);
    m_Target = CVec3(0.0f, 1.0f, 0.0f);
    m_fFov = DEFAULT_FOV;
    m_uAmbient = DEFAULT_AMBIENT;
    m_uLightCount = m_uHiddenCount = m_uOverlayCount = m_uActiveCount = m_uActorCount = m_uEmitterCount = 0;
}

bool CVP3DataLocation::ReadTable(const char* fileName)
{
    uint32_t size = 0;
    char* text = ReadCsvText(fileName, size);
    if (!text)
    {
        CLog::Print("%s: failed to load file '%s'", FUNC_LOAD, fileName);
        return false;
    }
    CCsvTable table(';', false);
    const bool parsed = ParseCsvText(table, text, size);
    // The text is released on both paths, before the first row is read; from here on only the
    // table is used.
    ZONE_FREE(text);
    if (!parsed)
    {
        CLog::Print("%s: failed to parse file '%s'", FUNC_LOAD, fileName);
        return false;
    }
    // Row 0 is the header and is skipped.
    for (uint32_t row = 1; row < table.GetRowCount(); ++row)
        ReadRow(table, row);
    return true;
}

// Turns one row into a setting or a description. Rows for window, sheet, items, camera and ambient
// overwrite earlier ones, so the last wins; the other kinds append until their array is full.
// Descriptions hold pointers to names stored in this object's own arrays, so they stay valid only
// while the location lives, and the next Load rewrites what they point to. A row with an empty
// kind is passed over silently, an unknown kind is logged.
void CVP3DataLocation::ReadRow(const CCsvTable& t, uint32_t row)
{
    char kind[16], a[FILE_NAME_SIZE];
    t.GetCell(0, row, kind, sizeof kind);
    t.GetCell(1, row, a, sizeof a);
    // True means the row must be dropped. With a maximum of 4 lights, counts 0 to 3 pass and the
    // fifth light row is logged and skipped, so the index used afterwards is within the array.
    auto full = [&](const char* what, uint32_t count, int max)
    {
        if (count < uint32_t(max))
            return false;
        CLog::Print("%s: more than %d %s in location '%s', row %u skipped", FUNC_LOAD, max, what, m_szName,
                    row);
        return true;
    };
    if (strcmp(kind, "window") == 0)
        StrCopyN(m_szWindow, a, FILE_NAME_SIZE);
    else if (strcmp(kind, "sheet") == 0)
        StrCopyN(m_szSheet, a, FILE_NAME_SIZE);
    else if (strcmp(kind, "items") == 0)
        StrCopyN(m_szItems, a, FILE_NAME_SIZE);
    else if (strcmp(kind, "camera") == 0)
    {
        m_Eye = CVec3(Cell(t, 1, row), Cell(t, 2, row), Cell(t, 3, row));
        m_Target = CVec3(Cell(t, 4, row), Cell(t, 5, row), Cell(t, 6, row));
        m_fFov = Cell(t, 7, row);
    }
    else if (strcmp(kind, "light") == 0)
    {
        if (full("lights", m_uLightCount, MAX_LIGHTS))
            return;
        CVec3 direction(Cell(t, 1, row), Cell(t, 2, row), Cell(t, 3, row));
        // A zero vector has no direction, so such a light, including one with empty cells, shines
        // along +Z.
        if (direction.IsZero())
            direction = CVec3(0.0f, 0.0f, 1.0f);
        m_Lights[m_uLightCount].SetDirection(direction);
        m_Lights[m_uLightCount++].SetColor(ColorCell(t, 4, row));
    }
    else if (strcmp(kind, "ambient") == 0)
        m_uAmbient = ColorCell(t, 1, row);
    else if (strcmp(kind, "actor") == 0)
    {
        if (full("actors", m_uActorCount, MAX_ACTORS))
            return;
        ActorDesc& d = m_ActorDescs[m_uActorCount++];
        StrCopyN(d.file.text, a, FILE_NAME_SIZE);
        t.GetCell(2, row, d.name.text, FILE_NAME_SIZE);
    }
    else if (strcmp(kind, "emitter") == 0)
    {
        if (full("emitters", m_uEmitterCount, MAX_EMITTERS))
            return;
        EmitterDesc& d = m_EmitterDescs[m_uEmitterCount++];
        StrCopyN(d.file.text, a, FILE_NAME_SIZE);
        d.position = CVec3(Cell(t, 2, row), Cell(t, 3, row), Cell(t, 4, row));
    }
    else if (strcmp(kind, "hidden") == 0)
    {
        if (full("hidden objects", m_uHiddenCount, MAX_HIDDEN_OBJECTS))
            return;
        const uint32_t i = m_uHiddenCount++;
        StrCopyN(m_HiddenNames[i].text, a, FILE_NAME_SIZE);
        t.GetCell(2, row, m_HiddenItems[i].text, FILE_NAME_SIZE);
        HiddenObjectDesc& d = m_Hidden[i];
        d.name = m_HiddenNames[i].text;
        // An empty item cell becomes a null pointer, so the object can tell "no item given" from a
        // name.
        d.itemName = m_HiddenItems[i].text[0] ? m_HiddenItems[i].text : nullptr;
        d.addOnFind = Cell(t, 3, row) != 0.0f ? 1 : 0;
        d.position = CVec2(Cell(t, 4, row), Cell(t, 5, row));
        d.depth = Cell(t, 6, row);
    }
    else if (strcmp(kind, "overlay") == 0)
    {
        if (full("overlay sprites", m_uOverlayCount, MAX_OVERLAY_SPRITES))
            return;
        const uint32_t i = m_uOverlayCount++;
        StrCopyN(m_OverlayNames[i].text, a, FILE_NAME_SIZE);
        OverlaySpriteDesc& d = m_Overlays[i];
        d.name = m_OverlayNames[i].text;
        int frame = 0;
        t.GetInt(2, row, frame);
        // A negative frame becomes 0; cast directly, -1 would turn into 4294967295.
        d.frame = frame > 0 ? uint32_t(frame) : 0;
        d.position = CVec2(Cell(t, 3, row), Cell(t, 4, row));
        d.depth = Cell(t, 5, row);
    }
    else if (strcmp(kind, "zone") == 0 || strcmp(kind, "object") == 0)
    {
        if (full("active objects", m_uActiveCount, MAX_ACTIVE_OBJECTS))
            return;
        const uint32_t i = m_uActiveCount++;
        StrCopyN(m_ActiveNames[i].text, a, FILE_NAME_SIZE);
        ActiveDesc& d = m_Active[i];
        // Only "zone" and "object" get here, so the first letter is enough to tell them apart. The
        // flag decides which of the two descriptions is filled, and CreateObjects reads only that
        // one.
        d.bound = kind[0] == 'o';
        if (d.bound)
        {
            d.object.spriteName = m_ActiveNames[i].text;
            d.object.markerPosition = CVec3(Cell(t, 2, row), Cell(t, 3, row), Cell(t, 4, row));
        }
        else
        {
            d.zone.name = m_ActiveNames[i].text;
            d.zone.zone =
                CRect(CVec2(Cell(t, 2, row), Cell(t, 3, row)), CVec2(Cell(t, 4, row), Cell(t, 5, row)));
            d.zone.markerPosition = CVec3(Cell(t, 6, row), Cell(t, 7, row), Cell(t, 8, row));
        }
    }
    else if (kind[0])
        CLog::Print("%s: unknown row '%s' in the table of location '%s'", FUNC_LOAD, kind, m_szName);
}

// The table is read before anything is created, because the window name and all the descriptions
// come from it. A missing or unparsable table does not stop the loading: the scene is still built
// from the defaults, and only the result is false.
bool CVP3DataLocation::Load()
{
    ResetTable();
    char name[FILE_NAME_SIZE];
    snprintf(name, sizeof name, "%s_scene.csv", m_szName);
    const bool table = ReadTable(name);

    snprintf(name, sizeof name, "%s.lua", m_szName);
    // The counter is taken before the script runs and compared before the window and objects are
    // made, so nothing is created for a location that has already been unloaded.
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    CScriptSystem::AddScriptFile(name);
    if (CGameApp::GetSceneChangeCount() != changes)
        return false; // the script's own lines switched the scene, which unloaded this location
    m_pSceneWnd = NEW CGuiWindow(m_szWindow);
    for (uint32_t i = 0; i < m_uEmitterCount; ++i)
    {
        CParticleEmitter* emitter = NEW CParticleEmitter();
        if (!emitter)
            continue;
        emitter->Load(m_EmitterDescs[i].file.text);
        emitter->SetPosition(m_EmitterDescs[i].position);
        m_pEmitters[i] = emitter;
    }
    for (uint32_t i = 0; i < m_uActorCount; ++i)
        m_pActors[i] = CActor::LoadFromFile(m_ActorDescs[i].file.text, m_ActorDescs[i].name.text);
    CreateObjects();
    CVP3Inventory* inventory = CGameApp::GetInventory();
    // An item table named "-" means that the scene has none.
    if (inventory && strcmp(m_szItems, "-") != 0)
        inventory->LoadItems(m_szItems);
    return table;
}

// The sheet is opened only when some row needs it. Each object receives its own copy, so the
// original can be deleted at the end. Without a sheet both sprite loops are skipped, but the
// active objects are still made. A hidden object is also given its index i, which follows the
// order of the hidden rows.
void CVP3DataLocation::CreateObjects()
{
    CFramesHolder* sheet = (m_uHiddenCount || m_uOverlayCount) ? CFramesHolder::Create(m_szSheet) : nullptr;
    if (!sheet && (m_uHiddenCount || m_uOverlayCount))
        // Every hidden object and overlay sprite shows a frame of the sheet: none can be made.
        CLog::Print("%s: failed to load sheet '%s' of location '%s'", FUNC_LOAD, m_szSheet, m_szName);
    for (uint32_t i = 0; sheet && i < m_uHiddenCount; ++i)
        if (CFramesHolder* copy = NEW CFramesHolder(*sheet))
            m_pHiddenObjects[i] = NEW CHidenObject(copy, i, m_Hidden[i]);
    for (uint32_t i = 0; sheet && i < m_uOverlayCount; ++i)
        if (CFramesHolder* copy = NEW CFramesHolder(*sheet))
            m_pOverlaySprites[i] = NEW COverlaySprite(copy, m_Overlays[i]);
    // Bound objects find their overlay sprites by name, so they come after them.
    for (uint32_t i = 0; i < m_uActiveCount; ++i)
        m_pActiveObjects[i] =
            m_Active[i].bound ? NEW CActiveObject(m_Active[i].object) : NEW CActiveObject(m_Active[i].zone);
    delete sheet;
}

void CVP3DataLocation::Unload()
{
    CVP3Location::Unload();
}

// Update calls this in each frame while the window is active, so the table's view replaces
// whatever was set on the shared camera before. Clearing the controller keeps an earlier one from
// moving the camera.
void CVP3DataLocation::SetupCamera()
{
    CPerspectiveCamera* camera = CRenderQueue::GetCamera();
    camera->SetPosition(m_Eye);
    camera->SetTarget(m_Target);
    camera->SetFov(m_fFov);
    camera->SetController(nullptr);
    CCamera::SetNearPlane(NEAR_PLANE);
    CCamera::SetFarPlane(FAR_PLANE);
}

// The item receives pointers into m_Lights, so it must not outlive this location. The ambient
// colour is made opaque: 0x404040 becomes 0xFF404040.
void CVP3DataLocation::SetupLights(RenderItem& item)
{
    if (m_uLightCount == 0)
    {
        // Without lights of its own the scene is lit from the camera.
        CVec3 view = m_Target - m_Eye;
        // The substitute light uses slot 0 without raising m_uLightCount, so it is worked out
        // again on each call and follows the camera values. The default eye (0, 1, -5) and target
        // (0, 1, 0) give the direction (0, 0, 5).
        m_Lights[0].SetDirection(view.IsZero() ? CVec3(0.0f, 0.0f, 1.0f) : view);
        m_Lights[0].SetColor(0xFFFFFF);
    }
    const uint32_t count = m_uLightCount ? m_uLightCount : 1;
    // Slots past the last light are set to null, so the item carries no leftover pointers.
    for (uint32_t i = 0; i < uint32_t(RenderItem::LIGHT_COUNT); ++i)
        item.light[i] = i < count ? &m_Lights[i] : nullptr;
    *CRenderQueue::GetAmbientColor() = CColor(0xFF000000u | m_uAmbient);
}

void CVP3DataLocation::Update(float dt)
{
    if (m_pSceneWnd && m_pSceneWnd->IsActive())
    {
        SetupCamera();
        // A control's handler may switch the scene during the window's update; after that the
        // objects below are gone and must not be touched.
        const uint32_t changes = CGameApp::GetSceneChangeCount();
        m_pSceneWnd->Update(dt);
        if (CGameApp::GetSceneChangeCount() != changes)
            return;
        for (COverlaySprite* sprite : m_pOverlaySprites)
            if (sprite)
                sprite->Update(dt);
        if (!UpdateActors(dt))
            return;
        UpdateHiddenObjects(dt);
        UpdateActiveObjects(dt);
        UpdateEmitters(dt, CRenderQueue::GetCamera());
        // The order matters: ProcessClick runs only if ProcessHiddenObjectClick returned true, and
        // a false from either ends the frame before the cursor update.
        if (!IsInputLocked() && (!ProcessHiddenObjectClick() || !ProcessClick()))
            return;
    }
    UpdateCursor(dt);
}

// Sprites are queued first, then the window draws itself, then the lit objects are queued with one
// shared item. RenderObjects comes last, when the queue is complete. The mini-game windows are
// drawn even while the scene window is inactive.
void CVP3DataLocation::Render()
{
    if (m_pSceneWnd && m_pSceneWnd->IsActive())
    {
        QueueOverlaySprites();
        QueueHiddenObjects();
        m_pSceneWnd->Render();
        RenderItem item;
        SetupLights(item);
        QueueActors(item);
        QueueActiveObjects(item);
        QueueEmitters(item);
        CRenderQueue::RenderObjects();
    }
    RenderMiniGameWindows();
}

void CVP3DataLocation::StartMiniGame()
{
    CLog::Print("%s: location '%s' hosts no mini-game", "CVP3DataLocation::StartMiniGame", m_szName);
}

// Entering MODE_SCENE activates the window, on which the scene work of Update and Render depends.
// Other modes are only stored and do not deactivate it.
void CVP3DataLocation::SetMode(uint32_t mode)
{
    m_uMode = mode;
    if (mode == MODE_SCENE && m_pSceneWnd)
        m_pSceneWnd->SetActive(true);
}
