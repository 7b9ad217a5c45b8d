// Direct3D 8 on OpenGL 2.1. The vertex stage (transform, lighting, texture transform) runs on the
// processor with Direct3D's own equations; OpenGL gets clip-space positions with Direct3D's depth
// range remapped, colours and texture coordinates, and does the pixel stage: texture stages,
// alpha test and blending in a generated program with Direct3D's 8-bit arithmetic, depth and
// stencil as its own state.

#include "platform/d3d8.h"
#include "platform/d3d8/d3d8_internal.h"
#include "platform/d3d8/d3d8device.h"
#include "platform/ui/sdlwindow.h"
#include "platform/testing.h"

#include <SDL2/SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// The system's OpenGL driver keeps allocations for the life of the process; under the leak
// checker they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    // One pattern per line, matched against the names in a leak's stack. The literals join without
    // a separator, so the "leak:" ending the first belongs to "libglapi" in the second; keep them
    // together when editing.
    return "leak:swrast_dri\nleak:libLLVM\nleak:libgallium\nleak:libGLX_mesa\nleak:libEGL_mesa\nleak:"
           "libglapi\nleak:libGL.so\n"
           "leak:libEGL.so\nleak:libGLdispatch\nleak:libdrm\n";
}

// The leak checker misreads the dynamic thread-local storage that the GL drivers leave behind
// (its tracer then crashes at exit, depending on where the blocks fall); it still checks every
// heap block without following that storage. Every program that makes a device links this file.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// The loaded OpenGL entry points, and beside them the state shared by the devices and the test
// hooks: log, captured draws, refusals and display mode overrides.
D3D8Gl g_d3d8Gl;
D3D8Globals g_d3d8;

// Tries the alternative name when the first gives null, and reports whether either was found. The
// target is written even on failure.
template <typename T> static bool LoadProc(T& out, const char* name, const char* alt = nullptr)
{
    out = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    if (!out && alt)
        out = reinterpret_cast<T>(SDL_GL_GetProcAddress(alt));
    return out != nullptr;
}

// Fills the function table once. A failed attempt leaves loaded false, so a later call tries
// everything again. Entry points are looked up through SDL, which needs its OpenGL library loaded,
// normally by creating a context.
bool D3D8GlLoad()
{
    if (g_d3d8Gl.loaded)
        return true;
    D3D8Gl& g = g_d3d8Gl;
    bool ok = true;
    // Because &= doesn't short-circuit, one absent function doesn't stop the lookups that follow
    // it.
    ok &= LoadProc(g.ActiveTexture, "glActiveTexture", "glActiveTextureARB");
    ok &= LoadProc(g.ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
    ok &= LoadProc(g.CompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
    ok &= LoadProc(g.BlendEquation, "glBlendEquation", "glBlendEquationEXT");
    ok &= LoadProc(g.SecondaryColorPointer, "glSecondaryColorPointer", "glSecondaryColorPointerEXT");
    ok &= LoadProc(g.GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
    ok &= LoadProc(g.DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
    ok &= LoadProc(g.BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
    ok &= LoadProc(g.FramebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
    ok &= LoadProc(g.CheckFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
    ok &= LoadProc(g.GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
    ok &= LoadProc(g.DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
    ok &= LoadProc(g.BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
    ok &= LoadProc(g.RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
    ok &= LoadProc(g.BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
    ok &= LoadProc(g.CreateShader, "glCreateShader");
    ok &= LoadProc(g.ShaderSource, "glShaderSource");
    ok &= LoadProc(g.CompileShader, "glCompileShader");
    ok &= LoadProc(g.GetShaderiv, "glGetShaderiv");
    ok &= LoadProc(g.GetShaderInfoLog, "glGetShaderInfoLog");
    ok &= LoadProc(g.DeleteShader, "glDeleteShader");
    ok &= LoadProc(g.CreateProgram, "glCreateProgram");
    ok &= LoadProc(g.AttachShader, "glAttachShader");
    ok &= LoadProc(g.LinkProgram, "glLinkProgram");
    ok &= LoadProc(g.GetProgramiv, "glGetProgramiv");
    ok &= LoadProc(g.GetProgramInfoLog, "glGetProgramInfoLog");
    ok &= LoadProc(g.DeleteProgram, "glDeleteProgram");
    ok &= LoadProc(g.UseProgram, "glUseProgram");
    ok &= LoadProc(g.GetUniformLocation, "glGetUniformLocation");
    ok &= LoadProc(g.Uniform1i, "glUniform1i");
    ok &= LoadProc(g.Uniform1f, "glUniform1f");
    ok &= LoadProc(g.Uniform4f, "glUniform4f");
    if (!ok)
        return false;
    // These extensions are optional: their absence is recorded in the flags and doesn't fail the
    // load.
    g.hasS3tc = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc") == SDL_TRUE;
    g.hasFramebufferFetch = SDL_GL_ExtensionSupported("GL_EXT_shader_framebuffer_fetch") == SDL_TRUE;
    g.hasDepthClamp = SDL_GL_ExtensionSupported("GL_ARB_depth_clamp") == SDL_TRUE;
    g.loaded = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Test hooks and the call log

void D3D8Log(const char* fmt, ...)
{
    // Leaving before the formatting keeps calls cheap while the log is off.
    if (!g_d3d8.logEnabled)
        return;
    // vsnprintf cuts a longer entry to 511 characters and always ends it with a zero.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    g_d3d8.log.emplace_back(buf);
}

// Answers whether a test wants this call to fail. A count of 2 refuses two calls and then stays at
// zero, letting later ones through; a negative count is never used up and refuses until it is
// replaced or cleared.
bool D3D8Refused(const char* method)
{
    auto it = g_d3d8.refusals.find(method);
    if (it == g_d3d8.refusals.end() || it->second == 0)
        return false;
    if (it->second > 0)
        --it->second;
    return true;
}

void TestD3DCallLogEnable(bool enable)
{
    g_d3d8.logEnabled = enable;
    // Turning the log off drops what wasn't taken, so take the entries first.
    if (!enable)
        g_d3d8.log.clear();
}

std::vector<std::string> TestD3DCallLogTake()
{
    std::vector<std::string> out;
    // Swapping hands over the entries and leaves the log empty, so the next take starts after this
    // one; logging itself stays as it was.
    out.swap(g_d3d8.log);
    return out;
}

void TestD3DDrawCaptureEnable(bool enable)
{
    g_d3d8.captureDraws = enable;
    if (!enable)
        g_d3d8.draws.clear();
}

std::vector<TestD3DDraw> TestD3DDrawCaptureTake()
{
    std::vector<TestD3DDraw> out;
    out.swap(g_d3d8.draws);
    return out;
}

void TestD3DRefuse(const char* method, int times)
{
    // Replaces an earlier count instead of adding to it. The name must match the string that the
    // call site passes to D3D8Refused.
    g_d3d8.refusals[method] = times;
}

void TestD3DRefuseClear()
{
    g_d3d8.refusals.clear();
}

void TestD3DSetDisplayMode(UINT width, UINT height, DWORD format)
{
    // Zero in a field removes its override, since D3D8CurrentDisplayMode skips zeros.
    g_d3d8.modeWidth = width;
    g_d3d8.modeHeight = height;
    g_d3d8.modeFormat = format;
}

void TestD3DDecodeDxtInSoftware(bool software)
{
    g_d3d8.softwareDxt = software;
}

void TestD3DMakeLost(UINT lostAnswers)
{
    for (CD3D8Device* dev : g_d3d8.devices)
        dev->MakeLost(lostAnswers);
}

void D3D8WindowFullscreenLost(SDL_Window* window)
{
    // Each device gets the window as well as the new state, because the event concerns one window
    // while several devices may exist.
    for (CD3D8Device* dev : g_d3d8.devices)
        dev->WindowFullscreen(window, true);
}

void D3D8WindowFullscreenRegained(SDL_Window* window)
{
    for (CD3D8Device* dev : g_d3d8.devices)
        dev->WindowFullscreen(window, false);
}

bool TestD3DReadFrame(std::vector<DWORD>& pixels, UINT& width, UINT& height)
{
    // Null until some device has presented, so a test has to present a frame before reading one.
    CD3D8Device* dev = g_d3d8.lastPresented;
    if (!dev)
        return false;
    return dev->ReadPresented(pixels, width, height);
}

bool TestD3DWritePng(const char* path)
{
    std::vector<DWORD> px;
    UINT w = 0, h = 0;
    if (!TestD3DReadFrame(px, w, h))
        return false;
    // Widening to size_t first keeps the product out of 32-bit arithmetic. The loop runs over px,
    // so it relies on ReadPresented returning width times height pixels.
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); ++i)
    {
        // Pixels hold red in bits 16 to 23, so 0xFF336699 is written as 0x33, 0x66, 0x99 and its
        // alpha is dropped.
        rgb[i * 3 + 0] = BYTE(px[i] >> 16);
        rgb[i * 3 + 1] = BYTE(px[i] >> 8);
        rgb[i * 3 + 2] = BYTE(px[i]);
    }
    return stbi_write_png(path, int(w), int(h), 3, rgb.data(), int(w) * 3) != 0;
}

// ---------------------------------------------------------------------------------------------
// IDirect3D8

namespace
{

// The object behind Direct3DCreate8. It begins with one reference owned by the caller, and its
// private destructor leaves Release as the way to destroy it.
class CD3D8 final : public IDirect3D8
{
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is copied because the member is gone once the object has deleted itself.
        ULONG r = --m_refs;
        if (r == 0)
        {
            D3D8Log("IDirect3D8.Release");
            delete this;
        }
        return r;
    }

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* id) override
    {
        D3D8Log("GetAdapterIdentifier %u %u", adapter, flags);
        if (adapter != 0 || !id)
            return D3DERR_INVALIDCALL;
        // Clears the version and id fields too, which are not filled in afterwards and so read as
        // zero.
        memset(id, 0, sizeof(*id));
        snprintf(id->Driver, sizeof(id->Driver), "opengl");
        snprintf(id->Description, sizeof(id->Description), "OpenGL display adapter");
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        D3D8Log("GetAdapterDisplayMode %u", adapter);
        // The refusal is tested last, so a call with bad arguments doesn't use up a planned one.
        if (adapter != 0 || !mode || D3D8Refused("GetAdapterDisplayMode"))
            return D3DERR_INVALIDCALL;
        D3D8CurrentDisplayMode(*mode);
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back,
                            BOOL windowed) override
    {
        D3D8Log("CheckDeviceType %u %u %u %u %d", adapter, type, display, back, windowed);
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (D3D8Refused("CheckDeviceType"))
            return D3DERR_NOTAVAILABLE;
        if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF)
            return D3DERR_NOTAVAILABLE;
        bool displayOk = display == D3DFMT_X8R8G8B8 || display == D3DFMT_R5G6B5 || display == D3DFMT_X1R5G5B5;
        // The back buffer must equal the display format, except that a 32-bit display also takes
        // one with alpha. X8R8G8B8 with A8R8G8B8 passes; R5G6B5 with A1R5G5B5 does not.
        bool pairOk = back == display || (display == D3DFMT_X8R8G8B8 && back == D3DFMT_A8R8G8B8);
        return displayOk && pairOk ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* pp,
                         IDirect3DDevice8** out) override
    {
        if (pp)
            D3D8Log("CreateDevice %u %u %u %u %u %u %d %u %u", adapter, type, flags, pp->BackBufferWidth,
                    pp->BackBufferHeight, pp->BackBufferFormat, pp->SwapEffect, pp->Windowed,
                    pp->FullScreen_RefreshRateInHz);
        else
            D3D8Log("CreateDevice %u %u %u", adapter, type, flags);
        // The device window in the parameters wins over the focus window. With neither, the SDL
        // window stays null and CreateOn rejects the call.
        HWND hwnd = pp && pp->hDeviceWindow ? pp->hDeviceWindow : focus;
        SDL_Window* window = hwnd ? PlatformGetSdlWindow(hwnd) : nullptr;
        return CreateOn(window, adapter, type, flags, pp, out);
    }

    // The checks common to CreateDevice and D3D8CreateDeviceOnSdlWindow. The output is nulled
    // before the other arguments are examined, so a failure here never leaves an old pointer in
    // it.
    HRESULT CreateOn(SDL_Window* window, UINT adapter, D3DDEVTYPE type, DWORD flags,
                     D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** out)
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        if (adapter != 0 || !pp || !window)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF)
            return D3DERR_NOTAVAILABLE;
        DWORD vp = flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                            D3DCREATE_MIXED_VERTEXPROCESSING);
        // Comparing the masked flags with each single value rejects both none and several:
        // software with hardware is 0x20 | 0x40 = 0x60 and matches nothing.
        if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            vp != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        if (D3D8Refused("CreateDevice"))
            return D3DERR_NOTAVAILABLE;
        // A windowed back buffer has the desktop's format.
        if (pp->Windowed && pp->BackBufferFormat != D3DFMT_UNKNOWN)
        {
            D3DDISPLAYMODE mode;
            D3D8CurrentDisplayMode(mode);
            if (pp->BackBufferFormat != mode.Format)
                return D3DERR_INVALIDCALL;
        }
        return CD3D8Device::Create(this, window, flags, pp, out);
    }

private:
    ~CD3D8() override = default;
    ULONG m_refs = 1;
};

} // namespace

// Works in three layers: fixed defaults for when SDL video isn't running, then the desktop of
// display 0, then the test overrides, which win.
void D3D8CurrentDisplayMode(D3DDISPLAYMODE& mode)
{
    mode.Width = 1024;
    mode.Height = 768;
    mode.RefreshRate = 60;
    mode.Format = D3DFMT_X8R8G8B8;
    SDL_DisplayMode dm;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &dm) == 0)
    {
        mode.Width = UINT(dm.w);
        mode.Height = UINT(dm.h);
        // SDL reports 0 for an unknown rate, in which case the default of 60 stands.
        if (dm.refresh_rate > 0)
            mode.RefreshRate = UINT(dm.refresh_rate);
        // Just 16-bit desktops change the format; other depths, 24 bits included, are reported as
        // X8R8G8B8.
        if (SDL_BITSPERPIXEL(dm.format) == 16)
            mode.Format = dm.format == SDL_PIXELFORMAT_RGB555 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    }
    if (g_d3d8.modeWidth)
        mode.Width = g_d3d8.modeWidth;
    if (g_d3d8.modeHeight)
        mode.Height = g_d3d8.modeHeight;
    if (g_d3d8.modeFormat)
        mode.Format = D3DFORMAT(g_d3d8.modeFormat);
}

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    D3D8Log("Direct3DCreate8 %u", sdkVersion);
    // A wrong version is rejected before the refusal is looked up, so it doesn't count against
    // one.
    if (sdkVersion != D3D_SDK_VERSION || D3D8Refused("Direct3DCreate8"))
        return nullptr;
    return new CD3D8();
}

HRESULT D3D8CreateDeviceOnSdlWindow(IDirect3D8* d3d, SDL_Window* window, DWORD flags,
                                    D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** out)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    // Writes adapter 0 and type 1 (HAL) as constants, in the field order CreateDevice logs, so
    // both routes leave the same kind of entry.
    if (pp)
        D3D8Log("CreateDevice 0 1 %u %u %u %u %u %d %u", flags, pp->BackBufferWidth, pp->BackBufferHeight,
                pp->BackBufferFormat, pp->SwapEffect, pp->Windowed, pp->FullScreen_RefreshRateInHz);
    // The cast is unchecked: d3d must come from Direct3DCreate8, not from another implementation
    // of the interface.
    return static_cast<CD3D8*>(d3d)->CreateOn(window, 0, D3DDEVTYPE_HAL, flags, pp, out);
}
