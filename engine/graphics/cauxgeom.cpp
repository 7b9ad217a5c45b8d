/*
 * Collects debug lines in locked vertex buffers and draws them with a statistics text, all through
 * static state shared by the whole program. A frame runs in a fixed order: BeginFrame locks the
 * batches, AddLine and AddBox write vertices, Update unlocks the batches and prepares the text,
 * and Render draws and sets the counts of the drawn batches back to zero. Initialize must come
 * before the first frame, and Shutdown frees what the class owns.
 */
#include "engine/graphics/cauxgeom.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csoftwaretexture.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/cvertexbuffer.h"

#include <cstdio>

namespace
{
// Both tables are indexed by the BATCH_ values, so their order must follow that enum.
const uint32_t kCapacity[CAuxGeom::BATCH_COUNT] = {CAuxGeom::LINE_CAPACITY, CAuxGeom::LINE_CAPACITY,
                                                   CAuxGeom::LINE_CAPACITY, CAuxGeom::TRIANGLE_CAPACITY};
const uint32_t kFlags[CAuxGeom::BATCH_COUNT] = {CAuxGeom::WORLD_VERTEX_FLAGS, CAuxGeom::WORLD_VERTEX_FLAGS,
                                                CAuxGeom::SCREEN_VERTEX_FLAGS, CAuxGeom::WORLD_VERTEX_FLAGS};
} // namespace

CVertexBuffer* CAuxGeom::s_pBatches[BATCH_COUNT] = {};
uint32_t CAuxGeom::s_counts[BATCH_COUNT] = {};
bool CAuxGeom::s_switches[SWITCH_COUNT] = {};
WCHAR CAuxGeom::s_text[TEXT_SIZE] = {};
// The index of the terminator in s_text, where AppendText goes on writing.
uint32_t CAuxGeom::s_textLength = 0;
char CAuxGeom::s_utf8Text[UTF8_TEXT_SIZE] = {};
CTextRenderer* CAuxGeom::s_pTextRenderer = nullptr;
CStatsProviderList CAuxGeom::s_providers;
CSprite* CAuxGeom::s_pMemoryMapSprite = nullptr;
uint32_t CAuxGeom::s_memoryMap[MEMORY_MAP_SIZE] = {};

// Goes on after a batch fails, so the others can still be used, and reports the failure at the
// end. Batches and a text renderer that exist already are kept. A missing font does not change the
// result; it only leaves the overlay without text.
bool CAuxGeom::Initialize()
{
    bool ok = true;
    for (uint32_t b = 0; b < BATCH_COUNT; b++)
    {
        s_counts[b] = 0;
        if (!s_pBatches[b])
            s_pBatches[b] = NEW CVertexBuffer(kFlags[b], kCapacity[b], true);
        if (!s_pBatches[b] || !s_pBatches[b]->Create())
        {
            CLog::Print("%s: failed to create debug geometry batch %u", "CAuxGeom::Initialize", b);
            ok = false;
        }
    }
    s_utf8Text[0] = 0;
    s_text[0] = 0;
    s_textLength = 0;
    CFont* font = CFontsManager::GetFont("font_courier10");
    if (font && !s_pTextRenderer)
    {
        s_pTextRenderer = NEW CTextRenderer(font);
        s_pTextRenderer->SetText(u"");
        s_pTextRenderer->SetPosition(CVec2(0.0f, 0.0f));
        s_pTextRenderer->SetSize(CVec2(1.0f, 1.0f));
        s_pTextRenderer->SetSpacing(CVec2(0.0f, 0.0f));
        s_pTextRenderer->SetAlignment(0);
        s_pTextRenderer->SetWrapMode(1);
        s_pTextRenderer->SetColor(0xFF00FF00u);
        s_pTextRenderer->SetText(s_text);
    }
    return ok;
}

void CAuxGeom::Shutdown()
{
    for (uint32_t b = 0; b < BATCH_COUNT; b++)
    {
        if (s_pBatches[b])
        {
            // The buffer may still be locked if Shutdown comes between BeginFrame and Update, so
            // it is unlocked before its release.
            s_pBatches[b]->Unlock();
            s_pBatches[b]->Release();
            delete s_pBatches[b];
            // A null entry makes AddLine return early and lets Initialize create the batch anew.
            s_pBatches[b] = nullptr;
        }
        s_counts[b] = 0;
    }
    delete s_pTextRenderer;
    s_pTextRenderer = nullptr;
    s_providers.Clear();
    delete s_pMemoryMapSprite;
    s_pMemoryMapSprite = nullptr;
}

void CAuxGeom::AddLine(const CColor& color, const CVec3& from, const CVec3& to, bool secondBatch)
{
    const uint32_t b = secondBatch ? BATCH_WORLD_LINES_2 : BATCH_WORLD_LINES_1;
    CVertexBuffer* vb = s_pBatches[b];
    // Outside BeginFrame ... Update there is no locked memory to write into.
    if (!vb || !vb->GetLockedData() || s_counts[b] >= LINE_VERTEX_LIMIT)
        return;
    // The count grows by two, so it stays even. The last line accepted starts at 32764 and brings
    // it to 32766, where the limit stops further ones.
    const uint32_t i = s_counts[b];
    *vb->GetPosition(i) = from;
    *vb->GetDiffuse(i) = color;
    *vb->GetPosition(i + 1) = to;
    *vb->GetDiffuse(i + 1) = color;
    s_counts[b] = i + 2;
}

void CAuxGeom::AddBox(const CColor& color, const CVec3& mn, const CVec3& mx, bool secondBatch)
{
    // Corners 0 to 3 go round the face at mn.z, and 4 to 7 go round the one at mx.z in the same
    // order. Corner i + 4 is therefore straight across from corner i, and the % 4 closes each
    // ring, as with 3 to 0. Each edge is checked for room by itself, so a nearly full batch can
    // take part of a box.
    const CVec3 c[8] = {CVec3(mn.x, mn.y, mn.z), CVec3(mx.x, mn.y, mn.z), CVec3(mx.x, mx.y, mn.z),
                        CVec3(mn.x, mx.y, mn.z), CVec3(mn.x, mn.y, mx.z), CVec3(mx.x, mn.y, mx.z),
                        CVec3(mx.x, mx.y, mx.z), CVec3(mn.x, mx.y, mx.z)};
    for (int i = 0; i < 4; i++)
    {
        AddLine(color, c[i], c[(i + 1) % 4], secondBatch);         // bottom face
        AddLine(color, c[4 + i], c[4 + (i + 1) % 4], secondBatch); // top face
        AddLine(color, c[i], c[4 + i], secondBatch);               // uprights
    }
}

// Leaves the counts alone: if Render did not run after the last frame, new lines are added behind
// the old ones.
void CAuxGeom::BeginFrame()
{
    for (CVertexBuffer* vb : s_pBatches)
        if (vb)
            vb->Lock(0, 0);
}

void CAuxGeom::Update()
{
    // The batches must be unlocked before Render draws from them; from here on AddLine drops its
    // lines.
    for (CVertexBuffer* vb : s_pBatches)
        if (vb)
            vb->Unlock();
    if (s_pMemoryMapSprite)
        s_pMemoryMapSprite->Update(0.0f);
    // Without a text renderer BuildText is not reached either, so the memory map is not refreshed.
    if (!s_pTextRenderer)
        return;
    BuildText();
    // The statistics come first; the 8-bit text is shown only when no switch has produced any
    // text.
    if (s_textLength > 0)
        s_pTextRenderer->SetText(s_text);
    else
    {
        // A byte gives at most one UTF-16 unit, so the 1023 bytes that s_utf8Text can hold fit
        // here with the terminator.
        WCHAR converted[1024];
        Utf8ToUtf16(converted, 1024, s_utf8Text);
        s_pTextRenderer->SetText(converted);
    }
    s_pTextRenderer->Update();
    // Both texts last for one Update. BuildText needs to start from an empty s_text, and a caller
    // that wants its 8-bit text to stay must set it again before each Update.
    s_text[0] = 0;
    s_textLength = 0;
    s_utf8Text[0] = 0;
}

void CAuxGeom::Render(const CCamera*)
{
    CTexture::UnbindStage(0);
    // The line vertices are given in world space already, so the world transform must not move
    // them.
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_WORLD);

    for (uint32_t b : {BATCH_WORLD_LINES_2, BATCH_WORLD_LINES_1})
    {
        if (s_counts[b] == 0 || !s_pBatches[b])
            continue;
        s_pBatches[b]->SetStream();
        // Two vertices make a line, so 24 vertices, one box, are drawn as 12 primitives.
        CRenderDevice::Draw(CRenderDevice::PRIM_LINELIST, 0, s_counts[b] / 2);
        s_counts[b] = 0;
    }

    if (s_counts[BATCH_SCREEN_LINES] && s_pBatches[BATCH_SCREEN_LINES])
    {
        // Colour and alpha come from the vertices alone, and stage 1 is switched off so that it
        // adds nothing.
        CRenderDevice::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        CRenderDevice::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        CRenderDevice::SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        CRenderDevice::SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        CRenderDevice::SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        CRenderDevice::SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_TEXTURE0);
        CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // Only alpha above 7 passes, which skips pixels that blending would hardly show.
        CRenderDevice::SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        CRenderDevice::SetRenderState(D3DRS_ALPHAREF, 7);
        CRenderDevice::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        CRenderDevice::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        CRenderDevice::SetRenderState(D3DRS_ZENABLE, FALSE);
        s_pBatches[BATCH_SCREEN_LINES]->SetStream();
        CRenderDevice::Draw(CRenderDevice::PRIM_LINELIST, 0, s_counts[BATCH_SCREEN_LINES] / 2);
        s_counts[BATCH_SCREEN_LINES] = 0;
    }

    if (s_counts[BATCH_TRIANGLES] && s_pBatches[BATCH_TRIANGLES])
    {
        // Without culling a triangle shows from both sides, whatever the order of its vertices.
        CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        s_pBatches[BATCH_TRIANGLES]->SetStream();
        CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLELIST, 0, s_counts[BATCH_TRIANGLES] / 3);
        s_counts[BATCH_TRIANGLES] = 0;
    }

    if (s_pMemoryMapSprite)
        s_pMemoryMapSprite->Render();
    if (s_pTextRenderer)
        s_pTextRenderer->Render();
}

void CAuxGeom::SetSwitch(uint32_t index, bool on)
{
    if (index < SWITCH_COUNT)
        s_switches[index] = on;
}

bool CAuxGeom::GetSwitch(uint32_t index)
{
    return index < SWITCH_COUNT && s_switches[index];
}

// A null text clears it. If the cut falls inside a UTF-8 sequence, the conversion in Update stops
// at the terminator.
void CAuxGeom::SetUtf8Text(const char* text)
{
    StrCopyN(s_utf8Text, text ? text : "", UTF8_TEXT_SIZE);
}

uint32_t CAuxGeom::GetVertexCount(uint32_t batch)
{
    return batch < BATCH_COUNT ? s_counts[batch] : 0;
}

CVertexBuffer* CAuxGeom::GetBatch(uint32_t batch)
{
    return batch < BATCH_COUNT ? s_pBatches[batch] : nullptr;
}

void CAuxGeom::AppendText(const char* text)
{
    if (s_textLength >= TEXT_SIZE - 1)
        return;
    // Writes over the old terminator, with the room that is left as capacity: at length 2040 that
    // is 9, so 8 units and a new terminator. Text that does not fit is cut. The loop below then
    // moves the length to the new end.
    Utf8ToUtf16(s_text + s_textLength, int(TEXT_SIZE - s_textLength), text);
    while (s_textLength < TEXT_SIZE - 1 && s_text[s_textLength])
        s_textLength++;
}

// Appends one section per switch, in the order of the code, to the s_text that the last Update
// emptied.
void CAuxGeom::BuildText()
{
    char line[256];
    if (s_switches[SWITCH_FPS])
    {
        snprintf(line, sizeof(line), "FPS = %4u | MAX FPS = %4u | AVERAGE FPS = %4u\n",
                 CRenderDevice::GetCurrentFps(), CRenderDevice::GetMaxFps(), CRenderDevice::GetAverageFps());
        AppendText(line);
    }
    if (s_switches[SWITCH_DIPS])
    {
        AppendText("DIPS COUNT = ");
        snprintf(line, sizeof(line), "%u\n", CRenderDevice::GetDrawCallCount());
        AppendText(line);
    }
    if (s_switches[SWITCH_TRIANGLES])
    {
        AppendText("TRIANGLES COUNT = ");
        snprintf(line, sizeof(line), "%u\n", CRenderDevice::GetTriangleCount());
        AppendText(line);
    }
    if (s_switches[SWITCH_MEM_STAT])
    {
        uint32_t st[CMemManager::STAT_COUNT] = {};
        g_MemManager.GetStats(st);
        // Even with ten digits in each number this takes 132 characters, so line has room for it.
        snprintf(
            line, sizeof(line),
            "MEM STAT:\nZONE SIZE = %uB USED SIZE = %uB FREE SIZE = %uB USED BLOCKS = %u FREE BLOCKS = %u\n",
            st[CMemManager::STAT_ZONE_SIZE], st[CMemManager::STAT_USED_SIZE], st[CMemManager::STAT_FREE_SIZE],
            st[CMemManager::STAT_USED_BLOCKS], st[CMemManager::STAT_FREE_BLOCKS]);
        AppendText(line);
    }
    // This adds no text, so with only this switch on the 8-bit text is still shown.
    if (s_switches[SWITCH_MEM_MAP])
        FillMemoryMap();
    if (s_switches[SWITCH_PROVIDERS])
    {
        static char provided[PROVIDER_TEXT_SIZE];
        // Providers append to what they find, so the text of the last frame must go first.
        provided[0] = 0;
        s_providers.Call(provided, PROVIDER_TEXT_SIZE);
        provided[PROVIDER_TEXT_SIZE - 1] = 0; // in case one went to the very end
        AppendText(provided);
    }
}

void CAuxGeom::FillMemoryMap()
{
    uint8_t shares[MEMORY_MAP_SIZE] = {};
    g_MemManager.GetFragmentationMap(shares, MEMORY_MAP_SIZE);
    // A share of zero gives green, any other puts its value into the red byte: 0x40 becomes
    // 0x8F400000. The map is kept in s_memoryMap even when there is no texture to copy it to.
    for (uint32_t i = 0; i < MEMORY_MAP_SIZE; i++)
        s_memoryMap[i] = shares[i] ? (0x8F000000u | uint32_t(shares[i]) << 16) : 0x8F00FF00u;

    // The picture is the sprite's software texture, uploaded when the sprite next draws.
    CFramesHolder* sheet = s_pMemoryMapSprite ? s_pMemoryMapSprite->GetFramesHolder() : nullptr;
    CSoftwareTexture* texture = sheet ? dynamic_cast<CSoftwareTexture*>(sheet->GetTexture()) : nullptr;
    // The copy below is one run of 32 * 32 * 4 = 4096 bytes, so it needs exactly this size and
    // four bytes a pixel.
    if (!texture || texture->GetWidth() != MEMORY_MAP_SIDE || texture->GetHeight() != MEMORY_MAP_SIDE ||
        texture->GetFormat() != RF_A8R8G8B8)
        return;
    if (void* pixels = texture->Lock())
    {
        MemCopy(pixels, s_memoryMap, sizeof(s_memoryMap));
        texture->Unlock();
    }
}
