/*
 * Owns the Direct3D 8 object and device as static state and passes scenes, state changes, draws
 * and presents to them. Initialize picks adapter, format and parameters, then CreateDevice,
 * SetViewport and SetDefaultStates bring the device and its shadow copies to the same values. From
 * then on the state setters compare with those copies and drop repeats. Present updates the frame
 * figures and notes a lost device; RestoreLostDevice resets or replaces it and repeats the
 * viewport and default steps.
 */
#include "engine/graphics/crenderdevice.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/ctimer.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cbaselightsource.h"
#include "engine/graphics/cbaserenderresource.h"
#include "engine/graphics/ctexture.h"
#include "platform/win32.h"

#include <cstring>

#include "engine/ecore/cbasewnd.h"

#ifndef MB_TASKMODAL
#define MB_TASKMODAL 0x00002000u
#endif

IDirect3D8* CRenderDevice::s_d3d = nullptr;
IDirect3DDevice8* CRenderDevice::s_device = nullptr;
UINT CRenderDevice::s_adapter = 0;
D3DDEVTYPE CRenderDevice::s_devType = D3DDEVTYPE_HAL;
// Kept as requested by Initialize, so a reset or a replacement device starts from the same values.
D3DPRESENT_PARAMETERS CRenderDevice::s_params = {};
HWND CRenderDevice::s_hWnd = nullptr;
uint32_t CRenderDevice::s_width = 0;
uint32_t CRenderDevice::s_height = 0;
// Viewport corners as fractions of the render size, kept so RestoreLostDevice can apply them
// again.
CVec2 CRenderDevice::s_viewFrom(0.0f, 0.0f);
CVec2 CRenderDevice::s_viewTo(1.0f, 1.0f);
bool CRenderDevice::s_lost = false;
bool CRenderDevice::s_inScene = false;
CMatrix4 CRenderDevice::s_transforms[TRANSFORM_COUNT];
bool CRenderDevice::s_identity[TRANSFORM_COUNT] = {};
// The last value sent for each state. These zeros say nothing about the device; SetDefaultStates
// stores the real values before the filter can work.
uint32_t CRenderDevice::s_renderStates[RENDER_STATE_CACHE] = {};
uint32_t CRenderDevice::s_stageStates[STAGE_CACHE][STAGE_TYPE_CACHE] = {};
uint32_t CRenderDevice::s_lastPresent = 0;
uint32_t CRenderDevice::s_currentFps = 0;
uint32_t CRenderDevice::s_maxFps = 0;
uint32_t CRenderDevice::s_averageFps = 0;
uint32_t CRenderDevice::s_frames = 0;
uint32_t CRenderDevice::s_windowMs = 0;
uint32_t CRenderDevice::s_drawCalls = 0;
uint32_t CRenderDevice::s_triangles = 0;
uint32_t CRenderDevice::s_scenes = 0;

namespace
{

const char* const CAPTION = "Crash!";

// Indexed by RenderFormat, so the order must match the enum: RF_R5G6B5 is 4, and so is its place
// here. An entry missing at the end would be zero-filled, which is D3DFMT_UNKNOWN.
const D3DFORMAT FORMATS[RF_COUNT] = {
    D3DFMT_UNKNOWN,  D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8,     D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
    D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,     D3DFMT_R3G3B2,   D3DFMT_A8,
    D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_A2B10G10R10,  D3DFMT_G16R16,   D3DFMT_A8P8,
    D3DFMT_P8,       D3DFMT_L8,       D3DFMT_A8L8,         D3DFMT_A4L4,     D3DFMT_V8U8,
    D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8,     D3DFMT_V16U16,   D3DFMT_A2W10V10U10,
    D3DFMT_UYVY,     D3DFMT_YUY2,     D3DFMT_DXT1,         D3DFMT_DXT2,     D3DFMT_DXT3,
    D3DFMT_DXT4,     D3DFMT_DXT5,     D3DFMT_D16_LOCKABLE, D3DFMT_D32,      D3DFMT_D15S1,
    D3DFMT_D24S8,    D3DFMT_D24X8,    D3DFMT_D24X4S4,      D3DFMT_D16,      D3DFMT_VERTEXDATA,
    D3DFMT_INDEX16,  D3DFMT_INDEX32,  D3DFORMAT(1),
};

// Direct3D 8 takes float render states as a DWORD with the same bits: 1.0f must go in as
// 0x3F800000, not as 1. The memcpy keeps the bits without breaking the aliasing rules.
DWORD FloatBits(float f)
{
    DWORD d;
    memcpy(&d, &f, 4);
    return d;
}

// Direct3D's numbers for these groups are not consecutive, so only the texture matrices are
// computed: index 4 gives D3DTS_TEXTURE0 + (4 - 3), the matrix of stage 1. Callers keep the index
// below TRANSFORM_COUNT.
D3DTRANSFORMSTATETYPE D3DTransform(uint32_t index)
{
    switch (index)
    {
    case CRenderDevice::TRANSFORM_WORLD:
        return D3DTS_WORLD;
    case CRenderDevice::TRANSFORM_VIEW:
        return D3DTS_VIEW;
    case CRenderDevice::TRANSFORM_PROJECTION:
        return D3DTS_PROJECTION;
    default:
        return D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + (index - CRenderDevice::TRANSFORM_TEXTURE0));
    }
}

// Reinterprets without copying, so the result lives only as long as the matrix. The assert checks
// the size alone; the order of the floats must match too.
const D3DMATRIX* AsD3D(const CMatrix4& m)
{
    static_assert(sizeof(CMatrix4) == sizeof(D3DMATRIX), "matrix layouts differ");
    return reinterpret_cast<const D3DMATRIX*>(m.m);
}

void Box(HWND owner, const char* text, UINT type)
{
    MessageBoxA(owner, text, CAPTION, type);
}

// The frame asks for a device again after a failed recovery; the player hears of it once a loss.
bool g_bRecoveryBoxShown = false;

HWND WindowHandle(CBaseWnd* window)
{
    return window ? window->GetHwnd() : nullptr;
}

void ClientSize(CBaseWnd* window, int& width, int& height)
{
    width = height = 0;
    if (window)
        window->GetClientSize(width, height);
}

} // namespace

// Numbers past the table become D3DFMT_UNKNOWN instead of reading outside it.
D3DFORMAT CRenderDevice::ToD3DFormat(uint32_t format)
{
    return format < RF_COUNT ? FORMATS[format] : D3DFMT_UNKNOWN;
}

// Searches down to entry 1, so a format that is not in the table comes back as RF_UNKNOWN.
// Stopping there also keeps the unsigned counter from wrapping below zero.
uint32_t CRenderDevice::FromD3DFormat(uint32_t d3dFormat)
{
    for (uint32_t f = RF_COUNT - 1; f >= 1; --f)
        if (FORMATS[f] == d3dFormat)
            return f;
    return RF_UNKNOWN;
}

// Compressed, depth, luminance and other unlisted formats give 0, so a caller must handle 0 before
// it computes a size with the result.
uint32_t CRenderDevice::GetBytesPerPixel(uint32_t format)
{
    switch (format)
    {
    case RF_R8G8B8:
        return 3;
    case RF_A8R8G8B8:
    case RF_X8R8G8B8:
    case RF_A2B10G10R10:
    case RF_G16R16:
        return 4;
    case RF_R5G6B5:
    case RF_X1R5G5B5:
    case RF_A1R5G5B5:
    case RF_A4R4G4B4:
    case RF_A8R3G3B2:
    case RF_X4R4G4B4:
        return 2;
    case RF_R3G3B2:
    case RF_A8:
        return 1;
    default:
        return 0;
    }
}

// Works before Initialize too: with no stored Direct3D object it makes a temporary one and
// releases only that. The answer holds for the current s_adapter and s_devType, so Initialize
// chooses those first.
bool CRenderDevice::IsFormatSupported(uint32_t format, uint32_t adapterFormat, bool windowed)
{
    IDirect3D8* d3d = s_d3d;
    if (!d3d)
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!d3d)
        {
            CLog::Print("CRenderDevice::IsFormatSupported: failed to create Direct3D8");
            Box(s_hWnd, "Sorry, Can't create Direct3D8.", MB_ICONSTOP);
            return false;
        }
    }
    HRESULT hr = d3d->CheckDeviceType(s_adapter, s_devType, ToD3DFormat(format), ToD3DFormat(adapterFormat),
                                      windowed ? TRUE : FALSE);
    if (d3d != s_d3d)
        d3d->Release();
    return SUCCEEDED(hr);
}

// Walks from the requested format toward fewer colour bits. RF_R5G6B5 starts at entry 1, so it
// tries itself and then RF_X1R5G5B5; a format outside the list starts at entry 0. When all fail
// RF_X1R5G5B5 is still returned, so the result alone does not show the failure.
uint32_t CRenderDevice::FindCompatibleFormat(uint32_t format, uint32_t adapterFormat, bool windowed)
{
    static const uint32_t list[3] = {RF_X8R8G8B8, RF_R5G6B5, RF_X1R5G5B5};
    int start = 0;
    for (int i = 0; i < 3; ++i)
        if (list[i] == format)
            start = i;
    for (int i = start; i < 3; ++i)
        if (IsFormatSupported(list[i], adapterFormat, windowed))
            return list[i];
    CLog::Print("CRenderDevice::FindCompatibleFormat: failed to find a compatible display format");
    Box(nullptr, "Sorry, Can't find compatible display format.", MB_ICONSTOP);
    return RF_X1R5G5B5;
}

// Creates the device with the stored parameters, trying the vertex-processing kinds in turn.
bool CRenderDevice::CreateDevice(bool recovery)
{
    // Ordered from hardware to software vertex processing. Recovery stops after two, so the
    // software kind is tried only by Initialize.
    static const DWORD flags[3] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                   D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    const int tries = recovery ? 2 : 3;
    for (int i = 0; i < tries; ++i)
    {
        // Direct3D may write into the structure it is given, so each try gets a fresh copy and
        // s_params keeps the request.
        D3DPRESENT_PARAMETERS pp = s_params;
        if (SUCCEEDED(s_d3d->CreateDevice(s_adapter, s_devType, s_hWnd, flags[i], &pp, &s_device)) &&
            s_device)
            return true;
        s_device = nullptr;
    }
    return false;
}

void CRenderDevice::ResetStatistics()
{
    s_currentFps = s_maxFps = s_averageFps = s_frames = s_windowMs = 0;
    s_drawCalls = s_triangles = s_scenes = 0;
    // The first Present measures from here; with zero its interval would be the whole timer value.
    s_lastPresent = CTimer::GetTime();
}

// The order matters: the adapter is chosen before formats are tested, and the device exists before
// the viewport and defaults are applied. Failures after the Direct3D object is made release it, so
// s_d3d is null after a failed start.
bool CRenderDevice::Initialize(CBaseWnd* window, const RenderDeviceSettings& settings)
{
    CTimer::BeginPeriod();
    s_hWnd = WindowHandle(window);
    s_lost = false;
    g_bRecoveryBoxShown = false;
    s_inScene = false;
    s_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!s_d3d)
    {
        CLog::Print("CRenderDevice::Initialize: failed to create Direct3D8");
        Box(s_hWnd, "Sorry, Can't create Direct3D8.", MB_ICONSTOP | MB_TASKMODAL);
        return false;
    }
    s_adapter = 0;
    s_devType = D3DDEVTYPE_HAL;
    // The first adapter whose description holds this text is used with the reference device type.
    // Without a match, adapter 0 and D3DDEVTYPE_HAL stay.
    for (UINT a = 0; a < s_d3d->GetAdapterCount(); ++a)
    {
        D3DADAPTER_IDENTIFIER8 id;
        if (SUCCEEDED(s_d3d->GetAdapterIdentifier(a, 0, &id)) && strstr(id.Description, "PerfHUD"))
        {
            s_adapter = a;
            s_devType = D3DDEVTYPE_REF;
            break;
        }
    }
    int w = 0, h = 0;
    ClientSize(window, w, h);
    // Clamped because a negative int would turn into a huge unsigned size.
    s_width = uint32_t(w > 0 ? w : 0);
    s_height = uint32_t(h > 0 ? h : 0);

    // Fullscreen uses the requested format for the adapter as well; a window has to share the
    // desktop's, read below.
    uint32_t candidate = settings.backBufferFormat;
    uint32_t adapterFormat = candidate;
    D3DDISPLAYMODE mode;
    if (settings.windowed)
    {
        if (FAILED(s_d3d->GetAdapterDisplayMode(s_adapter, &mode)))
        {
            CLog::Print("CRenderDevice::Initialize: failed to get the current display mode");
            Box(s_hWnd, "Sorry, Can't get current display mode.", MB_ICONSTOP | MB_TASKMODAL);
            ReleaseDirect3D();
            return false;
        }
        adapterFormat = FromD3DFormat(mode.Format);
    }
    if (!IsFormatSupported(candidate, adapterFormat, settings.windowed != 0))
        candidate = FindCompatibleFormat(candidate, adapterFormat, settings.windowed != 0);

    memset(&s_params, 0, sizeof(s_params));
    s_params.BackBufferWidth = s_width;
    s_params.BackBufferHeight = s_height;
    s_params.BackBufferFormat = ToD3DFormat(candidate);
    // D3DSWAPEFFECT_COPY, set below for a window, allows no more than one back buffer.
    s_params.BackBufferCount = 1;
    s_params.MultiSampleType = D3DMULTISAMPLE_NONE;
    s_params.SwapEffect = D3DSWAPEFFECT_FLIP;
    s_params.hDeviceWindow = s_hWnd;
    s_params.Windowed = settings.windowed ? TRUE : FALSE;
    s_params.EnableAutoDepthStencil = TRUE;
    s_params.AutoDepthStencilFormat = ToD3DFormat(settings.depthStencilFormat);
    s_params.Flags = 0;
    s_params.FullScreen_RefreshRateInHz = 60;
    s_params.FullScreen_PresentationInterval =
        settings.verticalSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (settings.windowed)
    {
        if (FAILED(s_d3d->GetAdapterDisplayMode(s_adapter, &mode)))
        {
            CLog::Print("CRenderDevice::Initialize: failed to get the current display mode");
            Box(s_hWnd, "Sorry, Can't get current display mode.", MB_ICONSTOP | MB_TASKMODAL);
            ReleaseDirect3D();
            return false;
        }
        // In a window the desktop's format replaces the candidate chosen above. The refresh rate
        // must be 0, since Direct3D refuses any other value for a windowed device.
        s_params.BackBufferFormat = mode.Format;
        s_params.SwapEffect = D3DSWAPEFFECT_COPY;
        s_params.FullScreen_RefreshRateInHz = 0;
    }
    if (!CreateDevice(false))
    {
        CLog::Print("CRenderDevice::Initialize: failed to create the Direct3D device");
        Box(s_hWnd, "Sorry, Can't create Direct3D device.", MB_ICONSTOP | MB_TASKMODAL);
        ReleaseDirect3D();
        return false;
    }
    // The new device's stages are empty.
    CTexture::ResetStageCache();
    SetViewport(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
    SetDefaultStates();
    ResetStatistics();
    return true;
}

// The device is released before the Direct3D object that made it. Nulling both pointers lets
// Shutdown run twice without a double release and makes later draw calls return early.
void CRenderDevice::Shutdown()
{
    if (s_device)
        s_device->Release();
    s_device = nullptr;
    ReleaseDirect3D();
    CTexture::ResetStageCache();
    s_inScene = false;
}

void CRenderDevice::ReleaseDirect3D()
{
    if (s_d3d)
        s_d3d->Release();
    s_d3d = nullptr;
}

// Writes straight to the device instead of through the setters: after a reset the caches still
// hold old values, and the comparison there would drop writes the device needs. Cached defaults
// are stored beside their writes, so cache and device agree at the end. Lights are not touched.
void CRenderDevice::SetDefaultStates()
{
    if (!s_device)
        return;
    struct Stage
    {
        uint32_t type, value;
    };
    const Stage stage[] = {
        {D3DTSS_COLOROP, D3DTOP_DISABLE},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {D3DTSS_BUMPENVMAT00, 0},
        {D3DTSS_BUMPENVMAT01, 0},
        {D3DTSS_BUMPENVMAT10, 0},
        {D3DTSS_BUMPENVMAT11, 0},
        {D3DTSS_TEXCOORDINDEX, 0}, // the stage, below
        {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},
        {D3DTSS_ADDRESSW, D3DTADDRESS_WRAP},
        {D3DTSS_BORDERCOLOR, 0},
        {D3DTSS_MAGFILTER, D3DTEXF_POINT},
        {D3DTSS_MINFILTER, D3DTEXF_LINEAR},
        {D3DTSS_MIPFILTER, D3DTEXF_NONE},
        {D3DTSS_MIPMAPLODBIAS, 0},
        {D3DTSS_MAXMIPLEVEL, 0},
        {D3DTSS_MAXANISOTROPY, 1},
        {D3DTSS_BUMPENVLSCALE, 0},
        {D3DTSS_BUMPENVLOFFSET, 0},
        {D3DTSS_TEXTURETRANSFORMFLAGS, 0},
        {D3DTSS_COLORARG0, D3DTA_CURRENT},
        {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
        {D3DTSS_RESULTARG, D3DTA_CURRENT},
    };
    // Covers eight stages although only the first STAGE_CACHE have shadow copies.
    // SetTextureStageState ignores the others, so it cannot change what is set here.
    for (uint32_t s = 0; s < 8; ++s)
        for (const Stage& st : stage)
        {
            // Each stage reads its own coordinate set: stage 2 gets 2, not the table's 0.
            uint32_t value = st.type == D3DTSS_TEXCOORDINDEX ? s : st.value;
            if (s >= STAGE_CACHE && st.type == D3DTSS_MINFILTER)
                value = D3DTEXF_POINT;
            if (s < STAGE_CACHE)
                s_stageStates[s][st.type] = value;
            s_device->SetTextureStageState(s, D3DTEXTURESTAGESTATETYPE(st.type), value);
        }
    // Stage 0 was just disabled with the rest; these values turn it on to multiply diffuse by
    // texture. Stage 1 stays disabled, which ends the chain.
    const Stage stage0[] = {{D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_DIFFUSE},
                            {D3DTSS_COLORARG2, D3DTA_TEXTURE}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                            {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE}, {D3DTSS_ALPHAARG2, D3DTA_TEXTURE}};
    for (const Stage& st : stage0)
    {
        s_stageStates[0][st.type] = st.value;
        s_device->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(st.type), st.value);
    }

    struct State
    {
        uint32_t state, value;
    };
    // Float-valued states go through FloatBits. D3DRS_POSITIONORDER and D3DRS_NORMALORDER are 172
    // and 173, past the last cache slot, so they are sent but not stored.
    const State states[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_LINEPATTERN, 0},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_SPECULARENABLE, TRUE},
        {D3DRS_FOGCOLOR, 0},
        {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGSTART, FloatBits(0.0f)},
        {D3DRS_FOGEND, FloatBits(1.0f)},
        {D3DRS_FOGDENSITY, FloatBits(1.0f)},
        {D3DRS_EDGEANTIALIAS, FALSE},
        {D3DRS_ZBIAS, 0},
        {D3DRS_RANGEFOGENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_WRAP0, 0},
        {D3DRS_WRAP1, 0},
        {D3DRS_WRAP2, 0},
        {D3DRS_WRAP3, 0},
        {D3DRS_WRAP4, 0},
        {D3DRS_WRAP5, 0},
        {D3DRS_WRAP6, 0},
        {D3DRS_WRAP7, 0},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_COLORVERTEX, FALSE},
        {D3DRS_LOCALVIEWER, FALSE},
        {D3DRS_NORMALIZENORMALS, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
        {D3DRS_POINTSIZE, FloatBits(1.0f)},
        {D3DRS_POINTSIZE_MIN, FloatBits(0.0f)},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
        {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
        {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
        {D3DRS_PATCHSEGMENTS, FloatBits(1.0f)},
        {D3DRS_DEBUGMONITORTOKEN, D3DDMT_ENABLE},
        {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_TWEENFACTOR, FloatBits(0.0f)},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_POSITIONORDER, D3DORDER_CUBIC},
        {D3DRS_NORMALORDER, D3DORDER_LINEAR},
    };
    for (const State& st : states)
    {
        // Every default goes into the cache: a state left out would keep a stale value there,
        // and a later change back to it would be filtered while the device holds the default.
        if (st.state < RENDER_STATE_CACHE)
            s_renderStates[st.state] = st.value;
        s_device->SetRenderState(D3DRENDERSTATETYPE(st.state), st.value);
    }
    for (uint32_t i = 0; i < TRANSFORM_COUNT; ++i)
    {
        s_transforms[i].SetIdentity();
        s_identity[i] = true;
        s_device->SetTransform(D3DTransform(i), AsD3D(s_transforms[i]));
    }
}

void CRenderDevice::BeginScene()
{
    if (!s_device)
        return;
    s_device->BeginScene();
    ++s_scenes;
    s_inScene = true;
}

void CRenderDevice::EndScene()
{
    if (!s_device)
        return;
    s_device->EndScene();
    s_inScene = false;
}

// Bits other than the three clear flags are dropped, and with none left nothing happens. Passing
// no rectangles clears the current viewport, which may be smaller than the target.
void CRenderDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    flags &= D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    if (!s_device || flags == 0)
        return;
    s_device->Clear(0, nullptr, flags, color, z, stencil);
}

// Updates the timing figures before showing the frame. The draw, triangle and scene counts are
// zeroed here, so read them before this call. Only D3DERR_DEVICELOST sets s_lost; other results
// just go back to the caller.
HRESULT CRenderDevice::Present(CBaseWnd* window)
{
    if (!s_device)
        return D3DERR_INVALIDCALL;
    uint32_t now = CTimer::GetTime();
    uint32_t dt = now - s_lastPresent;
    s_windowMs += dt;
    // The window restarts with this frame's time. After a 3500 ms pause s_windowMs is 3500 and
    // s_frames 1, so the average is 1000 / 3500 = 0; the next frame exceeds 3000 again and starts
    // afresh.
    if (s_windowMs > 3000)
    {
        s_windowMs = dt;
        s_maxFps = 0;
        s_frames = 0;
    }
    // No millisecond since the last frame counts as one.
    s_currentFps = 1000u / (dt ? dt : 1u);
    if (s_currentFps > s_maxFps)
        s_maxFps = s_currentFps;
    ++s_frames;
    // Frames over the window's seconds, in whole numbers: in floats 1 frame in 20 ms came out 49.
    s_averageFps = uint32_t(uint64_t(s_frames) * 1000u / (s_windowMs ? s_windowMs : 1u));
    s_lastPresent = now;
    s_drawCalls = s_triangles = s_scenes = 0;
    HRESULT hr = s_device->Present(nullptr, nullptr, WindowHandle(window), nullptr);
    if (hr == D3DERR_DEVICELOST)
        s_lost = true;
    return hr;
}

// Sends a value only if it differs from the last one, which is right only while changes to cached
// states come through here or SetDefaultStates. States from RENDER_STATE_CACHE up have no slot and
// are sent on each call.
void CRenderDevice::SetRenderState(uint32_t state, uint32_t value)
{
    if (!s_device)
        return;
    if (state < RENDER_STATE_CACHE)
    {
        if (s_renderStates[state] == value)
            return;
        s_renderStates[state] = value;
    }
    s_device->SetRenderState(D3DRENDERSTATETYPE(state), value);
}

// Filters like SetRenderState, per stage and type. A stage past the cache is ignored, while a type
// past it is sent unfiltered.
void CRenderDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (!s_device || stage >= STAGE_CACHE)
        return;
    if (type < STAGE_TYPE_CACHE)
    {
        if (s_stageStates[stage][type] == value)
            return;
        s_stageStates[stage][type] = value;
    }
    s_device->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), value);
}

void CRenderDevice::SetTextureTimesDiffuseStages()
{
    SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Sends the matrix even when it equals the last one. The flag is cleared without looking at the
// contents, so passing an identity here costs one extra call at the next SetTransformIdentity.
// Without a device the matrix is only stored, and SetDefaultStates replaces it once there is one.
void CRenderDevice::SetTransform(uint32_t index, const CMatrix4& matrix)
{
    if (index >= TRANSFORM_COUNT)
        return;
    s_transforms[index] = matrix;
    s_identity[index] = false;
    if (s_device)
        s_device->SetTransform(D3DTransform(index), AsD3D(s_transforms[index]));
}

// A repeat returns at once; SetTransform clears the flag, which makes the next call reach the
// device again.
void CRenderDevice::SetTransformIdentity(uint32_t index)
{
    if (index >= TRANSFORM_COUNT || s_identity[index])
        return;
    s_transforms[index].SetIdentity();
    s_identity[index] = true;
    if (s_device)
        s_device->SetTransform(D3DTransform(index), AsD3D(s_transforms[index]));
}

void CRenderDevice::SetLight(uint32_t index, const CBaseLightSource* light)
{
    if (!s_device)
        return;
    if (!light)
    {
        s_device->LightEnable(index, FALSE);
        return;
    }
    // Starts uninitialised, so FillD3DLight has to set the fields this kind of light uses.
    D3DLIGHT8 l;
    light->FillD3DLight(l);
    s_device->SetLight(index, &l);
    s_device->LightEnable(index, TRUE);
}

// Uses the vertex and index buffers already set on the device. Direct3D counts primitives, not
// indices, so primitiveCount is the number of triangles for lists, strips and fans alike; points
// and lines raise only the draw count.
void CRenderDevice::DrawIndexed(uint32_t primitive, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount)
{
    if (!s_device)
        return;
    ++s_drawCalls;
    if (primitive >= PRIM_TRIANGLELIST && primitive <= PRIM_TRIANGLEFAN)
        s_triangles += primitiveCount;
    // Direct3D numbers primitives from 1: PRIM_TRIANGLELIST, 3, becomes D3DPT_TRIANGLELIST, 4.
    s_device->DrawIndexedPrimitive(D3DPRIMITIVETYPE(primitive + 1), minIndex, vertexCount, startIndex,
                                   primitiveCount);
}

void CRenderDevice::Draw(uint32_t primitive, uint32_t startVertex, uint32_t primitiveCount)
{
    if (!s_device)
        return;
    ++s_drawCalls;
    if (primitive >= PRIM_TRIANGLELIST && primitive <= PRIM_TRIANGLEFAN)
        s_triangles += primitiveCount;
    s_device->DrawPrimitive(D3DPRIMITIVETYPE(primitive + 1), startVertex, primitiveCount);
}

// Takes two corners, not a corner and an extent. They are remembered even without a device, so
// GetViewportSize follows them.
void CRenderDevice::SetViewport(const CVec2& from, const CVec2& to)
{
    s_viewFrom = from;
    s_viewTo = to;
    if (!s_device)
        return;
    D3DVIEWPORT8 vp;
    // Both edges are rounded before subtracting, so viewports that share a fraction meet without
    // gap or overlap. At width 641 a split at 0.5 rounds 320.5 once for both sides, and the two
    // widths still add up to 641.
    int x = RoundToInt(float(s_width) * from.x), y = RoundToInt(float(s_height) * from.y);
    vp.X = DWORD(x);
    vp.Y = DWORD(y);
    vp.Width = DWORD(RoundToInt(float(s_width) * to.x) - x);
    vp.Height = DWORD(RoundToInt(float(s_height) * to.y) - y);
    vp.MinZ = 0.0f;
    vp.MaxZ = 1.0f;
    s_device->SetViewport(&vp);
}

// Not rounded, so it can differ slightly from the device's viewport: width 641 from 0 to 0.5 gives
// 320.5.
void CRenderDevice::GetViewportSize(CVec2& out)
{
    out.x = float(s_width) * (s_viewTo.x - s_viewFrom.x);
    out.y = float(s_height) * (s_viewTo.y - s_viewFrom.y);
}

void CRenderDevice::GetRenderTargetSize(uint32_t& width, uint32_t& height)
{
    width = s_width;
    height = s_height;
}

// Tries to reset the old device, then falls back to a new one, and repeats the setup of Initialize
// before the resources return. On failure s_lost stays true, so the next call tries again.
bool CRenderDevice::RestoreLostDevice()
{
    if (!s_lost)
        return true;
    // Every created resource goes before the reset, also when others already wait for a device
    // (they stay on the list): one left created would hold the device and refuse the reset.
    CBaseRenderResource::ReleaseAll();
    bool restored = false;
    if (s_device)
    {
        // Waits 100 ms before each try, so an unsuccessful loop holds the calling thread for at
        // least a second.
        for (int i = 0; i < 10; ++i)
        {
            Sleep(100);
            HRESULT hr = s_device->TestCooperativeLevel();
            if (hr == D3DERR_DEVICELOST)
                continue;
            // Only this result allows a reset; while the device still reports D3DERR_DEVICELOST a
            // reset would fail. A failed reset uses up one try.
            if (hr == D3DERR_DEVICENOTRESET)
            {
                D3DPRESENT_PARAMETERS pp = s_params;
                if (SUCCEEDED(s_device->Reset(&pp)))
                    break;
                continue;
            }
            if (SUCCEEDED(hr))
                break;
        }
        // Asked again because the loop also ends when its tries run out.
        restored = SUCCEEDED(s_device->TestCooperativeLevel());
    }
    if (!restored)
    {
        // A new device in place of the old one.
        if (s_device)
            s_device->Release();
        s_device = nullptr;
        if (!s_d3d || !CreateDevice(true))
        {
            CLog::Print("CRenderDevice::RestoreLostDevice: failed to create the Direct3D device");
            if (!g_bRecoveryBoxShown)
                Box(s_hWnd, "Sorry, Can't create Direct3D device.", MB_ICONSTOP | MB_TASKMODAL);
            g_bRecoveryBoxShown = true;
            return false;
        }
    }
    // A reset or a new device leaves the stages empty.
    CTexture::ResetStageCache();
    SetViewport(s_viewFrom, s_viewTo);
    SetDefaultStates();
    // Resources are created on the device, so they come back only after it is ready and holds its
    // defaults.
    CBaseRenderResource::RecreateAll();
    s_lost = false;
    g_bRecoveryBoxShown = false;
    return true;
}
