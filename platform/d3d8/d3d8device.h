#pragma once
// Internal to the Direct3D stand-in: the device and its resources.

#include "platform/d3d8.h"
#include "platform/d3d8/d3d8gl.h"
#include "platform/d3d8/d3d8pixel.h"
#include "platform/testing.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
typedef void* SDL_GLContext;
class CD3D8Device;

struct D3D8Globals
{
    bool logEnabled = false;
    std::vector<std::string> log;
    std::map<std::string, int> refusals;
    UINT modeWidth = 0, modeHeight = 0;
    DWORD modeFormat = 0;
    std::vector<CD3D8Device*> devices;
    CD3D8Device* lastPresented = nullptr;
    CD3D8Device* current = nullptr; // whose GL context is current
    DWORD nextResourceId = 1;
    bool softwareDxt = false; // decode DXT here even where the driver has S3TC
    bool captureDraws = false;
    std::vector<TestD3DDraw> draws;
};

extern D3D8Globals g_d3d8;

void D3D8Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
bool D3D8Refused(const char* method);
void D3D8CurrentDisplayMode(D3DDISPLAYMODE& mode);

// Pixel formats the stand-in can sample.
struct D3D8FormatInfo
{
    D3DFORMAT format;
    UINT bytesPerPixel; // bytes per 4 x 4 block when compressed
    bool compressed;
    GLenum internalFormat;
    GLenum glFormat;
    GLenum glType;
    bool hasAlpha;
    // OpenGL holds the texels in Direct3D's byte order: its red is Direct3D's blue (and, without
    // hasAlpha, its alpha is whatever the application wrote there).
    bool swapsRedBlue;
};
const D3D8FormatInfo* D3D8FindFormat(D3DFORMAT format);

// Base of buffers and textures. The application's references keep the device alive; the
// device's bindings (SetTexture, SetStreamSource, SetIndices) keep the object alive after the
// application released it, as Direct3D does, without counting as a reference of its own.
class CD3D8Resource
{
public:
    CD3D8Resource(CD3D8Device* dev, D3DPOOL pool, const char* kind);
    virtual ~CD3D8Resource();
    CD3D8Device* Device() const { return m_dev; }
    DWORD Id() const { return m_id; }
    D3DPOOL Pool() const { return m_pool; }
    // The application still holds a reference (a resource that is only bound does not).
    bool Held() const { return m_refs != 0; }
    ULONG AddRefResource() { return ++m_refs; }
    ULONG ReleaseResource();
    void Bind() { ++m_binds; }
    void Unbind();

protected:
    CD3D8Device* m_dev;
    DWORD m_id;
    D3DPOOL m_pool;

private:
    const char* m_kind; // for the call log
    ULONG m_refs = 1;
    ULONG m_binds = 0;
    bool m_holdsDevice = true;
};

class CD3D8VertexBuffer final : public IDirect3DVertexBuffer8, public CD3D8Resource
{
public:
    CD3D8VertexBuffer(CD3D8Device* dev, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ULONG AddRef() override { return AddRefResource(); }
    ULONG Release() override { return ReleaseResource(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    std::vector<BYTE> m_data;
    DWORD m_usage, m_fvf;
};

class CD3D8IndexBuffer final : public IDirect3DIndexBuffer8, public CD3D8Resource
{
public:
    CD3D8IndexBuffer(CD3D8Device* dev, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ULONG AddRef() override { return AddRefResource(); }
    ULONG Release() override { return ReleaseResource(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    std::vector<BYTE> m_data;
    DWORD m_usage;
    D3DFORMAT m_format;
};

class CD3D8Texture;

class CD3D8Surface final : public IDirect3DSurface8
{
public:
    CD3D8Surface(CD3D8Texture* tex, UINT level) : m_tex(tex), m_level(level) {}
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    CD3D8Texture* m_tex;
    UINT m_level;
};

class CD3D8Texture final : public IDirect3DTexture8, public CD3D8Resource
{
public:
    CD3D8Texture(CD3D8Device* dev, UINT width, UINT height, UINT levels, DWORD usage,
                 const D3D8FormatInfo* fmt, D3DPOOL pool);
    ~CD3D8Texture() override;
    ULONG AddRef() override { return AddRefResource(); }
    ULONG Release() override { return ReleaseResource(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return DWORD(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    struct Level
    {
        UINT width, height, pitch, rows;
        size_t Size() const { return size_t(pitch) * rows; }
        // The level's bytes, made or taken from a released texture when first needed (see Bits).
        std::unique_ptr<BYTE[]> data;
        bool filled = false; // data holds the level's own bytes: zeros, or what a lock left there
        bool locked = false;
        bool uploaded = false; // OpenGL holds the level
        CD3D8Surface* surface = nullptr;
    };
    // The level's bytes, zero in a new texture. discard: the caller overwrites them all, so a new
    // level skips the clearing (Direct3D leaves a discarded level undefined). Null without memory.
    BYTE* Bits(Level& l, bool discard);
    void Upload(UINT level);
    // Gives OpenGL the levels it does not hold yet, before the texture is sampled. A level
    // uploads when it is unlocked, so a new texture filled at once is uploaded only once.
    void UploadPending();

    const D3D8FormatInfo* m_fmt;
    DWORD m_usage;
    bool m_decodeDxt = false; // compressed levels go to OpenGL decoded
    std::vector<Level> m_levels;
    bool m_pending = true; // a level is not uploaded yet
    GLuint m_gl = 0;
    // Sampler parameters last given to the OpenGL texture object.
    GLint m_minFilter = -1, m_magFilter = -1, m_wrapS = -1, m_wrapT = -1, m_baseLevel = -1;
    DWORD m_border = 0xFFFFFFFFu;
    bool m_borderSet = false;
};

// The output of the vertex stage, as OpenGL takes it.
struct D3D8GlVertex
{
    float pos[4];
    BYTE color[4];
    BYTE specular[4];
    float tex[kD3D8GlStages][2];
};

class CD3D8Device final : public IDirect3DDevice8
{
public:
    static HRESULT Create(IDirect3D8* d3d, SDL_Window* window, DWORD flags, D3DPRESENT_PARAMETERS* pp,
                          IDirect3DDevice8** out);

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override;
    HRESULT Present(const RECT* src, const RECT* dst, HWND override, const RGNDATA* dirty) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** out) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** out) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** out) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) override;
    HRESULT SetViewport(const D3DVIEWPORT8* vp) override;
    HRESULT GetViewport(D3DVIEWPORT8* vp) override;
    HRESULT SetMaterial(const D3DMATERIAL8* mat) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* tex) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* vb, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* ib, UINT baseVertex) override;

    // Internal.
    bool MakeCurrent();
    void MakeLost(UINT lostAnswers);
    // The window's full screen went away (away = true) or came back.
    void WindowFullscreen(SDL_Window* window, bool away);
    bool ReadPresented(std::vector<DWORD>& pixels, UINT& width, UINT& height);
    void ResourceCreated(CD3D8Resource* r);
    void ResourceDestroyed(CD3D8Resource* r);
    // A new texture takes the storage of a released one of the same size and format, if one is
    // kept; a released texture leaves its storage here (else deletes it). Context current.
    bool TakeSpareStorage(CD3D8Texture& tex);
    void KeepSpareStorage(CD3D8Texture& tex);

private:
    CD3D8Device() = default;
    ~CD3D8Device();
    HRESULT Init(SDL_Window* window, DWORD flags, D3DPRESENT_PARAMETERS* pp);
    bool CreateTargets();
    void DestroyTargets();
    void SetDefaults();
    bool CheckWindowLoss();
    void UnbindAll();
    template <typename T> static void Rebind(T*& slot, T* next)
    {
        if (slot == next)
            return;
        if (next)
            next->Bind();
        T* old = slot;
        slot = next;
        if (old)
            old->Unbind();
    }

    // Drawing (d3d8draw.cpp).
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT count, const BYTE* vertices, UINT vertexCount, UINT stride,
                 const BYTE* indices, UINT indexSize, UINT indexCount);
    void ProcessVertices(const BYTE* src, UINT first, UINT count, UINT stride);
    void UpdateMatrices();
    void ApplyPixelState(bool pretransformed);
    bool ApplyStages(bool vertexSpecular);
    void ApplySampler(CD3D8Texture* tex, DWORD stage);
    int FindProgram(const D3D8PixelKey& key);
    void SetArrays(bool color, bool secondary, unsigned textured);
    // The draw as OpenGL gets it, into the test capture.
    void CaptureDraw(GLenum mode, UINT count, bool indexed);
    // Gives the back buffer the presented frame when it needs it; wholeClear: the caller is about
    // to clear the whole colour buffer, which makes the copy unneeded.
    void PrepareBackBuffer(bool wholeClear);

    ULONG m_refs = 1;
    IDirect3D8* m_d3d = nullptr; // the object that created the device, held while it lives
    SDL_Window* m_window = nullptr;
    DWORD m_windowId = 0;
    bool m_windowGone = false;
    SDL_GLContext m_context = nullptr;
    DWORD m_flags = 0;
    D3DPRESENT_PARAMETERS m_pp{};
    UINT m_width = 0, m_height = 0;
    // Two colour buffers in turn: one is the back buffer, the other holds the frame presented
    // last. After a Present the new back buffer takes the presented contents only when it is
    // drawn on before a clear of the whole target, so a frame costs one full-screen copy.
    GLuint m_fbos[2] = {}, m_colorRbs[2] = {}, m_depthRb = 0;
    int m_back = 0, m_presented = 0;
    bool m_backStale = false;
    bool m_hasPresented = false;
    bool m_hasStencil = false;

    // Loss.
    enum class LossState
    {
        None,
        Lost,
        NotReset
    };
    LossState m_loss = LossState::None;
    UINT m_lostAnswers = 0;
    bool m_fullscreenAtCreate = false;
    bool m_windowLost = false; // lost through the window; LOST until it is full screen again
    bool m_windowAway = false; // the window layer reported it away from full screen

    // Direct3D state.
    DWORD m_rs[256] = {};
    DWORD m_tss[8][32] = {};
    D3DMATRIX m_world{}, m_view{}, m_proj{}, m_texm[8]{};
    D3DVIEWPORT8 m_vp{};
    D3DMATERIAL8 m_material{};
    struct Light
    {
        D3DLIGHT8 light;
        bool enabled;
    };
    std::map<DWORD, Light> m_lights;
    CD3D8Texture* m_tex[8] = {};
    CD3D8VertexBuffer* m_stream = nullptr;
    UINT m_streamStride = 0;
    CD3D8IndexBuffer* m_indices = nullptr;
    UINT m_baseVertex = 0;
    DWORD m_fvf = 0;
    bool m_inScene = false;
    std::vector<CD3D8Resource*> m_resources;

    // The storage of released textures, OpenGL's and the levels' own, kept until the next Present.
    // A scene load releases textures and creates others of the same few sizes; new storage costs
    // the driver a pass to clear it and the copy into it runs on cold memory.
    struct SpareStorage
    {
        GLuint gl;
        const D3D8FormatInfo* fmt;
        UINT width, height;
        size_t bytes;
        std::vector<std::unique_ptr<BYTE[]>> levels;
    };
    std::vector<SpareStorage> m_spares;
    size_t m_spareBytes = 0;
    void DropSpareStorage(); // context current

    // Derived state for the vertex stage.
    bool m_matricesDirty = true;
    float m_wv[4][4], m_wvp[4][4], m_normal[3][3];
    float m_ax = 1, m_bx = 0, m_ay = 1, m_by = 0; // Direct3D clip space to OpenGL's, viewport included
    bool m_pixelDirty = true, m_stagesDirty = true, m_programDirty = true;
    int m_lastPretransformed = -1;

    // The pixel stage's programs, one per key, and the client arrays enabled for them.
    struct PixelProgram
    {
        D3D8PixelKey key;
        GLuint program;
        GLint tfLocation, arefLocation;
        DWORD tf, aref; // the values last given to the uniforms
    };
    std::vector<PixelProgram> m_programs;
    int m_program = -1;
    bool m_fetch = false;          // blending goes into the programs
    bool m_vertexSpecular = false; // the last draw's vertices had a specular colour
    bool m_colorArray = false, m_secondaryArray = false;
    unsigned m_texArrays = 0;
    std::vector<D3D8GlVertex> m_out;
    std::vector<GLuint> m_outIndices;
    const D3D8GlVertex* m_pointerBase = nullptr; // where the arrays point

    friend class CD3D8Texture;
};
