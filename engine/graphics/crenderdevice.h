/*
 * Gives the engine a device class made only of static members, so callers need no instance but
 * must call Initialize first. They use the engine's own format, transform and primitive numbers,
 * which the class turns into Direct3D's. RenderDeviceSettings feeds Initialize; a frame then runs
 * from BeginScene through state and draw calls to EndScene and Present. Once IsLost is true,
 * RestoreLostDevice has to succeed before drawing goes on.
 */
#pragma once
// The engine's one Direct3D 8 device: creation for the game window, default states, the
// render-state and texture-stage caches, the seven transforms, clearing, presenting with frame
// statistics, draw counts and recovery of a lost device.

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cvec2.h"
#include "platform/d3d8.h"

#include <cstdint>

class CBaseWnd;
class CBaseLightSource;

// The engine's own format numbers; CRenderDevice::ToD3DFormat gives Direct3D's.
enum RenderFormat : uint32_t
{
    // These values index the FORMATS table in the source file, so a new one needs a table entry at
    // the same position and RF_COUNT must stay one past the last.
    RF_UNKNOWN = 0,
    RF_R8G8B8 = 1,
    RF_A8R8G8B8 = 2,
    RF_X8R8G8B8 = 3,
    RF_R5G6B5 = 4,
    RF_X1R5G5B5 = 5,
    RF_A1R5G5B5 = 6,
    RF_A4R4G4B4 = 7,
    RF_R3G3B2 = 8,
    RF_A8 = 9,
    RF_A8R3G3B2 = 10,
    RF_X4R4G4B4 = 11,
    RF_A2B10G10R10 = 12,
    RF_G16R16 = 13,
    RF_A8P8 = 14,
    RF_P8 = 15,
    RF_L8 = 16,
    RF_A8L8 = 17,
    RF_A4L4 = 18,
    RF_V8U8 = 19,
    RF_L6V5U5 = 20,
    RF_X8L8V8U8 = 21,
    RF_Q8W8V8U8 = 22,
    RF_V16U16 = 23,
    RF_A2W10V10U10 = 24,
    RF_UYVY = 25,
    RF_YUY2 = 26,
    RF_DXT1 = 27,
    RF_DXT2 = 28,
    RF_DXT3 = 29,
    RF_DXT4 = 30,
    RF_DXT5 = 31,
    RF_D16_LOCKABLE = 32,
    RF_D32 = 33,
    RF_D15S1 = 34,
    RF_D24S8 = 35,
    RF_D24X8 = 36,
    RF_D24X4S4 = 37,
    RF_D16 = 38,
    RF_VERTEXDATA = 39,
    RF_INDEX16 = 40,
    RF_INDEX32 = 41,
    RF_RAW1 = 42,
    RF_COUNT = 43,
};

struct RenderDeviceSettings
{
    uint8_t windowed;
    // Used for fullscreen; in a window the desktop's format takes its place.
    uint32_t backBufferFormat;   // RenderFormat
    uint32_t depthStencilFormat; // RenderFormat
    uint8_t verticalSync;
};

class CRenderDevice
{
public:
    // Own transform indices.
    enum
    {
        TRANSFORM_WORLD = 0,
        TRANSFORM_VIEW = 1,
        TRANSFORM_PROJECTION = 2,
        // Texture matrices take 3 to 6, one for each of stages 0 to 3.
        TRANSFORM_TEXTURE0 = 3,
        TRANSFORM_COUNT = 7,
    };
    enum
    {
        RENDER_STATE_CACHE = 172, // states 0 to 171
        STAGE_CACHE = 4,          // stages 0 to 3
        STAGE_TYPE_CACHE = 29,    // types 0 to 28
    };
    // Own primitive types; Direct3D's value is own + 1.
    enum
    {
        PRIM_POINTLIST = 0,
        PRIM_LINELIST = 1,
        PRIM_LINESTRIP = 2,
        // The three triangle kinds must stay next to each other, since the draw calls test them as
        // one range when counting triangles.
        PRIM_TRIANGLELIST = 3,
        PRIM_TRIANGLESTRIP = 4,
        PRIM_TRIANGLEFAN = 5,
    };

    static bool Initialize(CBaseWnd* window, const RenderDeviceSettings& settings);
    static void Shutdown();
    // Can be true while the device is lost, so it does not replace IsLost.
    static bool IsInitialized() { return s_device != nullptr; }
    // Adds no reference, so the caller must not release it, nor keep it across RestoreLostDevice,
    // which may replace the device. States changed directly through it bypass the caches, and a
    // later setter call may then be dropped as a repeat.
    static IDirect3DDevice8* GetDevice() { return s_device; }
    static bool RestoreLostDevice();
    static bool IsLost() { return s_lost; }

    static void BeginScene();
    static void EndScene();
    static bool IsInScene() { return s_inScene; }
    static void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    // Returns D3DERR_INVALIDCALL when there is no device.
    static HRESULT Present(CBaseWnd* window);

    static void SetRenderState(uint32_t state, uint32_t value);
    static void SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    // Stage 0 modulates texture and diffuse colour and alpha; stage 1 is off (sprites, text).
    static void SetTextureTimesDiffuseStages();
    static void SetTransform(uint32_t index, const CMatrix4& matrix);
    static void SetTransformIdentity(uint32_t index);
    static void SetLight(uint32_t index, const CBaseLightSource* light);
    // Also puts the transforms back to identity, so the camera's matrices must be set again after
    // it.
    static void SetDefaultStates();

    static void DrawIndexed(uint32_t primitive, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                            uint32_t primitiveCount);
    static void Draw(uint32_t primitive, uint32_t startVertex, uint32_t primitiveCount);

    static void SetViewport(const CVec2& from, const CVec2& to);
    static void GetViewportSize(CVec2& out);
    static void GetRenderTargetSize(uint32_t& width, uint32_t& height);

    static uint32_t GetCurrentFps() { return s_currentFps; }
    static uint32_t GetMaxFps() { return s_maxFps; }
    // Covers a window of up to about three seconds, not the whole run.
    static uint32_t GetAverageFps() { return s_averageFps; }
    // This and the next two count since the last Present.
    static uint32_t GetDrawCallCount() { return s_drawCalls; }
    static uint32_t GetTriangleCount() { return s_triangles; }
    static uint32_t GetSceneCount() { return s_scenes; }

    static D3DFORMAT ToD3DFormat(uint32_t format);
    static uint32_t FromD3DFormat(uint32_t d3dFormat);
    static uint32_t GetBytesPerPixel(uint32_t format);
    static bool IsFormatSupported(uint32_t format, uint32_t adapterFormat, bool windowed);
    static uint32_t FindCompatibleFormat(uint32_t format, uint32_t adapterFormat, bool windowed);

private:
    static bool CreateDevice(bool recovery);
    static void ReleaseDirect3D();
    static void ResetStatistics();

    static IDirect3D8* s_d3d;
    static IDirect3DDevice8* s_device;
    static UINT s_adapter;
    static D3DDEVTYPE s_devType;
    static D3DPRESENT_PARAMETERS s_params;
    static HWND s_hWnd;
    static uint32_t s_width, s_height;
    static CVec2 s_viewFrom, s_viewTo;
    static bool s_lost, s_inScene;
    static CMatrix4 s_transforms[TRANSFORM_COUNT];
    static bool s_identity[TRANSFORM_COUNT];
    static uint32_t s_renderStates[RENDER_STATE_CACHE];
    static uint32_t s_stageStates[STAGE_CACHE][STAGE_TYPE_CACHE];
    static uint32_t s_lastPresent, s_currentFps, s_maxFps, s_averageFps, s_frames, s_windowMs;
    static uint32_t s_drawCalls, s_triangles, s_scenes;
};
