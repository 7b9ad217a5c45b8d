#pragma once
// Debug drawing on top of each frame: batches of coloured world lines, screen lines and
// triangles that code adds while the scene is drawn, and a statistics text whose lines are chosen
// by the overlay switches.

#include "engine/ecore/ccallbacklist.h"
#include "engine/ecore/ccolor.h"
#include "engine/ecore/cvec3.h"
#include "platform/wintypes.h"

#include <cstdint>

// A statistics provider appends its text to the one it is given, which holds size bytes with the
// terminator: what it has already plus what it adds must stay below size.
typedef TCallbackList<char*, uint32_t> CStatsProviderList;

class CCamera;
class CSprite;
class CTextRenderer;
class CVertexBuffer;

class CAuxGeom
{
public:
    enum : uint32_t
    {
        BATCH_WORLD_LINES_1 = 0,
        BATCH_WORLD_LINES_2 = 1,
        BATCH_SCREEN_LINES = 2,
        BATCH_TRIANGLES = 3,
        BATCH_COUNT = 4,
    };
    enum : uint32_t
    {
        LINE_CAPACITY = 32768,      // vertices of each line batch
        TRIANGLE_CAPACITY = 3072,   // vertices of the triangle batch
        LINE_VERTEX_LIMIT = 32766,  // a line is added only below this count
        WORLD_VERTEX_FLAGS = 0x05,  // position, diffuse colour
        SCREEN_VERTEX_FLAGS = 0x85, // pre-transformed position, diffuse colour
    };
    enum : uint32_t
    {
        SWITCH_FPS = 0,
        SWITCH_DIPS = 1,
        SWITCH_TRIANGLES = 2,
        SWITCH_MEM_STAT = 6,
        SWITCH_MEM_MAP = 7,
        SWITCH_PROVIDERS = 8,
        SWITCH_COUNT = 9,
    };
    enum : uint32_t
    {
        TEXT_SIZE = 2049,          // UTF-16 units of the statistics text, terminator included
        UTF8_TEXT_SIZE = 1024,     // bytes of the 8-bit text, terminator included
        PROVIDER_TEXT_SIZE = 1024, // bytes the providers share, terminator included
        MEMORY_MAP_SIDE = 32,
        MEMORY_MAP_SIZE = MEMORY_MAP_SIDE * MEMORY_MAP_SIDE,
    };

    static bool Initialize();
    static void Shutdown();

    // Dropped when the batch is full or not locked (outside BeginFrame ... Update).
    static void AddLine(const CColor& color, const CVec3& from, const CVec3& to, bool secondBatch);
    // The twelve edges of the axis-aligned box.
    static void AddBox(const CColor& color, const CVec3& minimum, const CVec3& maximum, bool secondBatch);

    static void BeginFrame();
    static void Update();
    // The camera is not used: the view and projection stay those of the last scene pass.
    static void Render(const CCamera* camera);

    static void SetSwitch(uint32_t index, bool on);
    static bool GetSwitch(uint32_t index);
    // Providers share one text of PROVIDER_TEXT_SIZE bytes, which they are given with its size.
    static CStatsProviderList& GetProviders() { return s_providers; }
    // Shown when the statistics text is empty; cut to UTF8_TEXT_SIZE - 1 bytes.
    static void SetUtf8Text(const char* text);

    static uint32_t GetVertexCount(uint32_t batch);
    static CVertexBuffer* GetBatch(uint32_t batch);
    static CTextRenderer* GetTextRenderer() { return s_pTextRenderer; }
    // The pixels of the last memory map (switch 7), row by row.
    static const uint32_t* GetMemoryMapPixels() { return s_memoryMap; }

private:
    static void AppendText(const char* text);
    static void BuildText();
    static void FillMemoryMap();

    static CVertexBuffer* s_pBatches[BATCH_COUNT];
    static uint32_t s_counts[BATCH_COUNT];
    static bool s_switches[SWITCH_COUNT];
    static WCHAR s_text[TEXT_SIZE];
    static uint32_t s_textLength;
    static char s_utf8Text[UTF8_TEXT_SIZE];
    static CTextRenderer* s_pTextRenderer;
    static CStatsProviderList s_providers;
    static CSprite* s_pMemoryMapSprite; // owns its frames holder and the texture reference
    static uint32_t s_memoryMap[MEMORY_MAP_SIZE];
};
