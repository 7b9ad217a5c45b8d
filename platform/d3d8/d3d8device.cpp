// The Direct3D stand-in's device: creation on an SDL window, state, resources, clearing,
// presentation and the lost state.

#include "platform/d3d8/d3d8device.h"
#include "platform/ui/sdlwindow.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// The 32-bit formats keep Direct3D's bytes (B, G, R, A) unchanged as OpenGL's R, G, B, A: an
// upload from BGRA costs the driver a conversion many times dearer than the copy, so the pixel
// programs swap red and blue where they sample these textures instead.
const D3D8FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true, true},
    {D3DFMT_X8R8G8B8, 4, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, true},
    {D3DFMT_R5G6B5, 2, false, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false},
    {D3DFMT_X1R5G5B5, 2, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false},
    {D3DFMT_A1R5G5B5, 2, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, false},
    {D3DFMT_A4R4G4B4, 2, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true, false},
    {D3DFMT_X4R4G4B4, 2, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false},
    {D3DFMT_A8, 1, false, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, true, false},
    {D3DFMT_L8, 1, false, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false, false},
    {D3DFMT_A8L8, 2, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, true, false},
    {D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true, false},
    {D3DFMT_DXT2, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true, false},
    {D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true, false},
    {D3DFMT_DXT4, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true, false},
    {D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true, false},
};

void Identity(D3DMATRIX& m)
{
    memset(&m, 0, sizeof(m));
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

// Float render states are stored in DWORD slots by bit pattern, not by value: 1.0f becomes
// 0x3F800000. The memcpy avoids reading a float through a DWORD pointer, which the language
// forbids.
DWORD FloatBits(float f)
{
    DWORD d;
    memcpy(&d, &f, 4);
    return d;
}

} // namespace

// The result points into the static table, so it stays valid for the whole run and equal formats
// give equal pointers; TakeSpareStorage relies on that when it compares them. Null means the
// format is not in the table, which CreateTexture turns into a refusal.
const D3D8FormatInfo* D3D8FindFormat(D3DFORMAT format)
{
    for (const D3D8FormatInfo& f : kFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Resources

CD3D8Resource::CD3D8Resource(CD3D8Device* dev, D3DPOOL pool, const char* kind)
    : m_dev(dev), m_id(g_d3d8.nextResourceId++), m_pool(pool), m_kind(kind)
{
    // Each resource holds a reference on its device, so the device outlives whatever the
    // application still owns. The reference goes back either in ReleaseResource or in the
    // destructor, and m_holdsDevice tells which.
    m_dev->AddRef();
    m_dev->ResourceCreated(this);
}

CD3D8Resource::~CD3D8Resource()
{
    // The device's list must be edited before the reference is given back, because that Release
    // may delete the device.
    m_dev->ResourceDestroyed(this);
    if (m_holdsDevice)
        m_dev->Release();
}

// Two counts decide the lifetime: m_refs for the application and m_binds for the device's own
// bindings. The object is deleted when both are zero, here or in Unbind, whichever comes last.
ULONG CD3D8Resource::ReleaseResource()
{
    ULONG r = --m_refs;
    if (r != 0)
        return r;
    D3D8Log("%s.Release %u", m_kind, m_id);
    if (m_binds == 0)
    {
        delete this;
        return 0;
    }
    // Still bound: the object lives on for the device, which the application may now release.
    // Releasing it may unbind and so delete this object.
    m_holdsDevice = false;
    // This may run the device's destructor, whose UnbindAll deletes this very object. So
    // m_holdsDevice is cleared beforehand, which keeps the destructor from releasing twice, and no
    // member is touched afterwards.
    m_dev->Release();
    return 0;
}

// The last binding deletes the object when the application has already let go of it; otherwise the
// object stays for the references still held. Callers must not use the pointer afterwards.
void CD3D8Resource::Unbind()
{
    if (--m_binds == 0 && m_refs == 0)
        delete this;
}

CD3D8VertexBuffer::CD3D8VertexBuffer(CD3D8Device* dev, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : CD3D8Resource(dev, pool, "VertexBuffer"), m_data(length, 0), m_usage(usage), m_fvf(fvf)
{
}

HRESULT CD3D8VertexBuffer::GetDevice(IDirect3DDevice8** ppDevice)
{
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    // The caller gets a counted reference and has to release it.
    m_dev->AddRef();
    *ppDevice = m_dev;
    return D3D_OK;
}

// Shared by vertex and index buffers. A size of 0 skips the length check and gives a pointer at
// the offset; every failure after the null check leaves *out null.
static HRESULT LockRange(std::vector<BYTE>& data, UINT offset, UINT size, BYTE** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (D3D8Refused("Lock"))
        return D3DERR_INVALIDCALL;
    // The length is compared with what remains after the offset, so offset + size cannot wrap. In
    // a 100 byte buffer at offset 80, size 20 passes and 21 fails, and a huge size fails too
    // instead of wrapping to a small sum.
    if (offset > data.size() || (size != 0 && size > data.size() - offset))
        return D3DERR_INVALIDCALL;
    // Discard is only a hint here: the contents are kept.
    *out = data.data() + offset;
    return D3D_OK;
}

// The pointer goes straight into m_data, so writes land there at once and Unlock has nothing to
// copy. Locks are not counted or checked against each other.
HRESULT CD3D8VertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    D3D8Log("VertexBuffer.Lock %u %u %u %u", Id(), offset, size, flags);
    return LockRange(m_data, offset, size, data);
}

HRESULT CD3D8VertexBuffer::Unlock()
{
    D3D8Log("VertexBuffer.Unlock %u", Id());
    return D3D_OK;
}

HRESULT CD3D8VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Size = UINT(m_data.size());
    desc->FVF = m_fvf;
    return D3D_OK;
}

CD3D8IndexBuffer::CD3D8IndexBuffer(CD3D8Device* dev, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : CD3D8Resource(dev, pool, "IndexBuffer"), m_data(length, 0), m_usage(usage), m_format(format)
{
}

HRESULT CD3D8IndexBuffer::GetDevice(IDirect3DDevice8** ppDevice)
{
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    m_dev->AddRef();
    *ppDevice = m_dev;
    return D3D_OK;
}

HRESULT CD3D8IndexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    D3D8Log("IndexBuffer.Lock %u %u %u %u", Id(), offset, size, flags);
    return LockRange(m_data, offset, size, data);
}

HRESULT CD3D8IndexBuffer::Unlock()
{
    D3D8Log("IndexBuffer.Unlock %u", Id());
    return D3D_OK;
}

HRESULT CD3D8IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Size = UINT(m_data.size());
    return D3D_OK;
}

// Surfaces are views of a texture level and keep the texture alive.
ULONG CD3D8Surface::AddRef()
{
    // The count belongs to the texture, so the value returned covers references taken through the
    // texture and through any of its surfaces.
    return m_tex->AddRef();
}

ULONG CD3D8Surface::Release()
{
    // The last reference may delete the texture, and with it this surface, so nothing may follow
    // the call.
    return m_tex->Release();
}

HRESULT CD3D8Surface::GetDevice(IDirect3DDevice8** ppDevice)
{
    return m_tex->GetDevice(ppDevice);
}

HRESULT CD3D8Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    return m_tex->GetLevelDesc(m_level, desc);
}

HRESULT CD3D8Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return m_tex->LockRect(m_level, locked, rect, flags);
}

HRESULT CD3D8Surface::UnlockRect()
{
    return m_tex->UnlockRect(m_level);
}

CD3D8Texture::CD3D8Texture(CD3D8Device* dev, UINT width, UINT height, UINT levels, DWORD usage,
                           const D3D8FormatInfo* fmt, D3DPOOL pool)
    : CD3D8Resource(dev, pool, "Texture"), m_fmt(fmt), m_usage(usage)
{
    // Blocks are unpacked on the CPU when the driver lacks S3TC or when the global softwareDxt
    // switch asks for it. The choice is fixed for the texture's life, and the system memory copy
    // stays compressed either way.
    m_decodeDxt = fmt->compressed && (!g_d3d8Gl.hasS3tc || g_d3d8.softwareDxt);
    m_levels.resize(levels);
    for (UINT i = 0; i < levels; ++i)
    {
        Level& l = m_levels[i];
        // Each level halves the one above and stops at 1: for a 64 x 16 texture, level 5 is 2 x 1,
        // since 16 >> 5 is 0.
        l.width = std::max(1u, width >> i);
        l.height = std::max(1u, height >> i);
        if (fmt->compressed)
        {
            // For compressed formats bytesPerPixel is the size of a 4 x 4 block, the pitch is one
            // row of blocks and rows counts block rows. A 64 wide DXT1 level has 16 blocks of 8
            // bytes, a pitch of 128; a 2 wide level still takes one whole block.
            l.pitch = std::max(1u, (l.width + 3) / 4) * fmt->bytesPerPixel;
            l.rows = std::max(1u, (l.height + 3) / 4);
        }
        else
        {
            l.pitch = l.width * fmt->bytesPerPixel;
            l.rows = l.height;
        }
        // The surface is owned by the level and deleted in the texture's destructor, not by its
        // own Release.
        l.surface = new CD3D8Surface(this, i);
    }
    // Without a usable context the texture still works as system memory: m_gl stays 0 and the
    // uploads are skipped.
    if (dev->MakeCurrent())
    {
        // The search compares level sizes and the level count, so it has to come after the loop
        // above. On success it fills in m_gl, and a new name is needed only when nothing matched.
        if (!dev->TakeSpareStorage(*this))
            glGenTextures(1, &m_gl);
        glBindTexture(GL_TEXTURE_2D, m_gl);
        // OpenGL would otherwise expect a chain down to 1 x 1 and treat a texture with fewer
        // levels as incomplete. A texture with one level gets a maximum of 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    }
    // The bind above replaced whatever texture the active unit had, so the stages must be set up
    // again before the next draw.
    dev->m_stagesDirty = true;
}

CD3D8Texture::~CD3D8Texture()
{
    for (Level& l : m_levels)
        delete l.surface;
    // This runs before the base destructor, which may release the device, so m_dev is still valid
    // here. The context has to be current because KeepSpareStorage may delete OpenGL textures.
    if (m_gl && m_dev->MakeCurrent())
        m_dev->KeepSpareStorage(*this);
}

HRESULT CD3D8Texture::GetDevice(IDirect3DDevice8** ppDevice)
{
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    m_dev->AddRef();
    *ppDevice = m_dev;
    return D3D_OK;
}

HRESULT CD3D8Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    desc->Format = m_fmt->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    // The size is in bytes and covers the stored form, so compressed levels report their
    // compressed size.
    desc->Size = UINT(m_levels[level].Size());
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = m_levels[level].width;
    desc->Height = m_levels[level].height;
    return D3D_OK;
}

HRESULT CD3D8Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    D3D8Log("Texture.GetSurfaceLevel %u %u", Id(), level);
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_levels.size() || D3D8Refused("GetSurfaceLevel"))
        return D3DERR_INVALIDCALL;
    // The reference is taken on the texture, and the surface's Release gives it back there. Asking
    // twice for a level returns the same surface pointer.
    AddRef();
    *surface = m_levels[level].surface;
    return D3D_OK;
}

HRESULT CD3D8Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    D3D8Log("Texture.LockRect %u %u %u", Id(), level, flags);
    if (!locked)
        return D3DERR_INVALIDCALL;
    // The result is cleared first, so every later refusal leaves the caller a null pointer and a
    // pitch of 0.
    locked->pBits = nullptr;
    locked->Pitch = 0;
    // A level takes one lock at a time; a second one is refused until UnlockRect. Other levels of
    // the same texture can be locked meanwhile.
    if (level >= m_levels.size() || m_levels[level].locked || D3D8Refused("LockRect"))
        return D3DERR_INVALIDCALL;
    // Video memory is only lockable for textures made dynamic.
    if (m_pool == D3DPOOL_DEFAULT && !(m_usage & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    Level& l = m_levels[level];
    size_t offset = 0;
    if (rect)
    {
        // The rectangle must lie inside the level and must not be empty. Right and bottom are
        // exclusive, so they may equal the width and height.
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(l.width) || rect->bottom > LONG(l.height) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        if (m_fmt->compressed)
        {
            // A compressed rectangle has to start on a block corner, as there is no address for a
            // pixel inside a block. OR-ing the two coordinates tests both for a multiple of 4 at
            // once.
            if ((rect->left | rect->top) & 3)
                return D3DERR_INVALIDCALL;
            // Example for DXT1, 64 wide with a pitch of 128: left 8 and top 4 is block row 1,
            // block column 2, so the offset is 1 * 128 + 2 * 8 = 144.
            offset = size_t(rect->top / 4) * l.pitch + size_t(rect->left / 4) * m_fmt->bytesPerPixel;
        }
        else
            offset = size_t(rect->top) * l.pitch + size_t(rect->left) * m_fmt->bytesPerPixel;
    }
    // Only a lock of the whole level may discard it.
    BYTE* bits = Bits(l, (flags & D3DLOCK_DISCARD) && offset == 0 &&
                             (!rect || (rect->right == LONG(l.width) && rect->bottom == LONG(l.height))));
    if (!bits)
        return E_OUTOFMEMORY;
    // The level is marked only once nothing can fail any more, so a refused lock needs no
    // UnlockRect.
    l.locked = true;
    locked->pBits = bits + offset;
    // The pitch is that of the whole level even for a partial lock, so the caller steps from row
    // to row across the parts outside the rectangle.
    locked->Pitch = INT(l.pitch);
    return D3D_OK;
}

HRESULT CD3D8Texture::UnlockRect(UINT level)
{
    D3D8Log("Texture.UnlockRect %u %u", Id(), level);
    if (level >= m_levels.size() || !m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    // The whole level is uploaded, even if only a small rectangle was locked. Many small locks of
    // a large level are therefore expensive.
    m_levels[level].locked = false;
    if (m_gl && m_dev->MakeCurrent())
        Upload(level);
    return D3D_OK;
}

// Decodes one 4 x 4 block of DXT1 to DXT5 into RGBA bytes, for drivers without S3TC.
static void DecodeDxtBlock(const BYTE* block, D3DFORMAT format, BYTE out[16][4])
{
    // DXT1 blocks are 8 bytes of colour alone. The other formats put 8 bytes of alpha first, so
    // their colour part starts at byte 8.
    const BYTE* colorBlock = format == D3DFMT_DXT1 ? block : block + 8;
    unsigned c0 = colorBlock[0] | (colorBlock[1] << 8), c1 = colorBlock[2] | (colorBlock[3] << 8);
    BYTE pal[4][4];
    auto expand = [](unsigned c, BYTE* p)
    {
        unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        // The top bits are repeated in the empty low ones so that full intensity stays full: 31
        // gives 248 | 7 = 255, where a plain shift would stop at 248. Green has 6 bits, and 63
        // gives 252 | 3 = 255.
        p[0] = BYTE((r << 3) | (r >> 2));
        p[1] = BYTE((g << 2) | (g >> 4));
        p[2] = BYTE((b << 3) | (b >> 2));
        p[3] = 255;
    };
    expand(c0, pal[0]);
    expand(c1, pal[1]);
    // In DXT1 the order of the two end colours selects the mode: c0 > c1 means four opaque
    // colours, otherwise three colours and transparent black. The other formats use four colours
    // whatever the order.
    bool four = format != D3DFMT_DXT1 || c0 > c1;
    for (int k = 0; k < 3; ++k)
    {
        if (four)
        {
            // The two extra colours lie a third of the way from each end: with ends of 255 and 0
            // they are 170 and 85.
            pal[2][k] = BYTE((2 * pal[0][k] + pal[1][k]) / 3);
            pal[3][k] = BYTE((pal[0][k] + 2 * pal[1][k]) / 3);
        }
        else
        {
            pal[2][k] = BYTE((pal[0][k] + pal[1][k]) / 2);
            pal[3][k] = 0;
        }
    }
    pal[2][3] = 255;
    pal[3][3] = four ? 255 : 0;
    // Two bits per pixel select the palette entry, the first pixel in the lowest bits, row by row.
    // The last byte is widened to DWORD first, because shifting it as an int could reach the sign
    // bit.
    DWORD bits = colorBlock[4] | (colorBlock[5] << 8) | (colorBlock[6] << 16) | (DWORD(colorBlock[7]) << 24);
    for (int i = 0; i < 16; ++i)
        memcpy(out[i], pal[(bits >> (2 * i)) & 3], 4);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
    {
        for (int i = 0; i < 16; ++i)
        {
            // Explicit alpha has 4 bits per pixel, two pixels to a byte with the low half first.
            // Multiplying by 17 spreads 0 to 15 over 0 to 255 exactly: 15 gives 255 and 8 gives
            // 136.
            unsigned a = (block[i / 2] >> ((i & 1) * 4)) & 15;
            out[i][3] = BYTE(a * 17);
        }
    }
    else if (format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
    {
        unsigned a0 = block[0], a1 = block[1];
        // Interpolated alpha works from a table of eight values. With a0 > a1, six steps are
        // placed between the ends: 210 and 0 give 180, 150, 120, 90, 60 and 30.
        unsigned ap[8] = {a0, a1};
        if (a0 > a1)
            for (int k = 1; k < 7; ++k)
                ap[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        else
        {
            // Otherwise there are four steps, and the last two entries are fixed at 0 and 255.
            // Ends of 0 and 100 give 20, 40, 60 and 80.
            for (int k = 1; k < 5; ++k)
                ap[k + 1] = ((5 - k) * a0 + k * a1) / 5;
            ap[6] = 0;
            ap[7] = 255;
        }
        // The sixteen 3-bit indices cross byte borders, the sixth lying in bits 15 to 17, for
        // example. All 48 bits are therefore gathered into one integer first.
        ULONGLONG abits = 0;
        for (int k = 0; k < 6; ++k)
            abits |= ULONGLONG(block[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i)
            out[i][3] = BYTE(ap[(abits >> (3 * i)) & 7]);
    }
}

// Memory for a level is allocated on first use. A null result means the allocation failed, and
// both callers check for it.
BYTE* CD3D8Texture::Bits(Level& l, bool discard)
{
    if (!l.data)
        l.data.reset(new (std::nothrow) BYTE[l.Size()]);
    // Unfilled memory holds either raw allocation bytes or, with reused storage, an old texture's
    // picture, so it is zeroed once. With discard the clearing is skipped, and the caller must
    // then write the whole level. Later calls leave the contents alone.
    if (l.data && !l.filled)
    {
        if (!discard)
            memset(l.data.get(), 0, l.Size());
        l.filled = true;
    }
    return l.data.get();
}

// Sends one whole level from system memory to OpenGL. The caller must have made the context
// current and checked that m_gl is not 0.
void CD3D8Texture::Upload(UINT level)
{
    Level& l = m_levels[level];
    const BYTE* bits = Bits(l, false);
    if (!bits)
        return;
    glBindTexture(GL_TEXTURE_2D, m_gl);
    // Rows are stored without padding, while OpenGL assumes rows aligned to 4 bytes. A 3 wide
    // R5G6B5 level has rows of 6 bytes and would be read as if they were 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!m_fmt->compressed)
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(m_fmt->internalFormat), GLsizei(l.width),
                     GLsizei(l.height), 0, m_fmt->glFormat, m_fmt->glType, bits);
    else if (!m_decodeDxt)
        g_d3d8Gl.CompressedTexImage2D(GL_TEXTURE_2D, GLint(level), m_fmt->internalFormat, GLsizei(l.width),
                                      GLsizei(l.height), 0, GLsizei(l.Size()), bits);
    else
    {
        // The software path expands the level into a temporary RGBA copy at its true size, four
        // bytes per pixel.
        std::vector<BYTE> rgba(size_t(l.width) * l.height * 4);
        for (UINT by = 0; by < l.rows; ++by)
            for (UINT bx = 0; bx < l.pitch / m_fmt->bytesPerPixel; ++bx)
            {
                BYTE px[16][4];
                DecodeDxtBlock(bits + by * l.pitch + bx * m_fmt->bytesPerPixel, m_fmt->format, px);
                for (UINT i = 0; i < 16; ++i)
                {
                    // Small levels are narrower than a block, so pixels outside the level are
                    // dropped. A 2 x 2 level keeps 4 of its block's 16 pixels; copying the rest
                    // would write into wrong rows or past the end of rgba.
                    UINT x = bx * 4 + (i & 3), y = by * 4 + i / 4;
                    if (x < l.width && y < l.height)
                        memcpy(&rgba[(size_t(y) * l.width + x) * 4], px[i], 4);
                }
            }
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, GLsizei(l.width), GLsizei(l.height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    }
    l.uploaded = true;
    // The texture binding of the current stage changed under the stage state.
    m_dev->m_stagesDirty = true;
}

// Also covers levels the application never locked: Bits gives them zeroes, and the upload defines
// them. OpenGL treats a mipmapped texture with an undefined level as incomplete. The context must
// be current.
void CD3D8Texture::UploadPending()
{
    if (!m_pending || !m_gl)
        return;
    for (UINT i = 0; i < m_levels.size(); ++i)
        if (!m_levels[i].uploaded)
            Upload(i);
    m_pending = false;
}

// ---------------------------------------------------------------------------------------------
// Device creation and lifetime

HRESULT CD3D8Device::Create(IDirect3D8* d3d, SDL_Window* window, DWORD flags, D3DPRESENT_PARAMETERS* pp,
                            IDirect3DDevice8** out)
{
    // The device is built first and handed over only when Init succeeds. On failure neither *out
    // nor *pp is written here.
    CD3D8Device* dev = new CD3D8Device();
    HRESULT hr = dev->Init(window, flags, pp);
    if (FAILED(hr))
    {
        // The destructor copes with a half-built device: it checks for a context, a loaded OpenGL
        // and a creator object before it uses them.
        delete dev;
        return hr;
    }
    // A device keeps the object that created it.
    dev->m_d3d = d3d;
    // Taken after Init, so a failed creation leaves the reference count of d3d as it was. The
    // device's destructor gives it back.
    d3d->AddRef();
    *pp = dev->m_pp; // with the sizes and format taken from the window
    *out = dev;
    return D3D_OK;
}

// The OpenGL driver keeps allocations for the life of the process. Its libraries stay loaded
// once used, so that the leak checker can tell them by name when the process ends.
static void KeepDriverLoaded()
{
    // The flag makes later devices skip the walk over the loaded libraries.
    static bool done = false;
    if (done)
        return;
    done = true;
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*)
        {
            // The main program is listed with an empty name and is skipped below. RTLD_NOLOAD
            // restricts dlopen to libraries already in the process, and RTLD_NODELETE then keeps
            // them mapped.
            const char* name = info->dlpi_name;
            if (name && *name &&
                (strstr(name, "dri") || strstr(name, "LLVM") || strstr(name, "gallium") ||
                 strstr(name, "GL") || strstr(name, "mesa") || strstr(name, "drm") || strstr(name, "glapi")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Any other value would end the walk at this library.
            return 0;
        },
        nullptr);
}

HRESULT CD3D8Device::Init(SDL_Window* window, DWORD flags, D3DPRESENT_PARAMETERS* pp)
{
    m_window = window;
    m_flags = flags;
    m_pp = *pp;
    // These attributes apply to the next context created, so they must be set before
    // SDL_GL_CreateContext. The device needs a context with the fixed-function calls used below,
    // which a core profile would not have.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    m_context = SDL_GL_CreateContext(window);
    if (!m_context)
        return D3DERR_NOTAVAILABLE;
    // SDL makes a new context current on creation, so the recorded device no longer matches.
    // Clearing the record makes MakeCurrent do a full switch.
    g_d3d8.current = nullptr;
    // The device is registered before the steps that can still fail; its destructor takes it out
    // again.
    g_d3d8.devices.push_back(this);
    // The id is kept because a pointer cannot tell whether its window still exists. MakeCurrent
    // looks the id up before it uses the window.
    m_windowId = SDL_GetWindowID(window);
    // The functions are loaded only once the context is current, and CreateTargets below already
    // calls through them.
    if (!MakeCurrent() || !D3D8GlLoad())
        return D3DERR_NOTAVAILABLE;
    KeepDriverLoaded();
    if (!CreateTargets())
        return D3DERR_NOTAVAILABLE;
    SDL_GL_SetSwapInterval(m_pp.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // Records whether SDL itself has the window full screen. If it does not, although the
    // parameters ask for full screen, CheckWindowLoss must not read the missing flag as a loss.
    m_fullscreenAtCreate = !m_pp.Windowed && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;

    m_fetch = g_d3d8Gl.hasFramebufferFetch;
    // The other arrays are enabled as the vertex format and the pixel stage need them.
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DITHER);
    // The scissor test stays on for the device's life. Code that switches it off, as for a copy
    // between framebuffers, switches it on again and marks the pixel state dirty where that state
    // needs renewing.
    glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Must follow CreateTargets, because the default viewport takes its size from the targets.
    SetDefaults();
    return D3D_OK;
}

// Builds two colour buffers, each with its own framebuffer, and one depth buffer used by both.
// Needs the context current and no older targets. On failure some objects may exist already;
// DestroyTargets removes them.
bool CD3D8Device::CreateTargets()
{
    const D3D8Gl& gl = g_d3d8Gl;
    m_width = m_pp.BackBufferWidth;
    m_height = m_pp.BackBufferHeight;
    // Only a missing dimension is taken from the window. With a width of 0, a height of 480 and an
    // 800 x 600 window the result is 800 x 480. The sizes go back into m_pp, from where Create and
    // Reset pass them to the caller.
    if (m_width == 0 || m_height == 0)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        if (m_width == 0)
            m_width = UINT(std::max(w, 1));
        if (m_height == 0)
            m_height = UINT(std::max(h, 1));
        m_pp.BackBufferWidth = m_width;
        m_pp.BackBufferHeight = m_height;
    }
    if (m_pp.BackBufferFormat == D3DFMT_UNKNOWN)
    {
        D3DDISPLAYMODE mode;
        D3D8CurrentDisplayMode(mode);
        m_pp.BackBufferFormat = mode.Format;
    }
    // The colour buffers have 8 bits per channel, as the hardware the engine was written for.
    m_hasStencil = false;
    GLenum depthFormat = 0;
    if (m_pp.EnableAutoDepthStencil)
    {
        // Formats not named in the switch get 24 bits of depth and no stencil.
        depthFormat = GL_DEPTH_COMPONENT24;
        switch (m_pp.AutoDepthStencilFormat)
        {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
            depthFormat = GL_DEPTH_COMPONENT16;
            break;
        case D3DFMT_D32:
            depthFormat = GL_DEPTH_COMPONENT32;
            break;
        case D3DFMT_D24S8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D15S1:
            // All three stencil formats share one OpenGL format, so even D15S1 gets 24 bits of
            // depth and 8 of stencil.
            depthFormat = GL_DEPTH24_STENCIL8;
            m_hasStencil = true;
            break;
        default:
            break;
        }
        gl.GenRenderbuffers(1, &m_depthRb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthRb);
        gl.RenderbufferStorage(GL_RENDERBUFFER, depthFormat, GLsizei(m_width), GLsizei(m_height));
    }
    gl.GenRenderbuffers(2, m_colorRbs);
    gl.GenFramebuffers(2, m_fbos);
    for (int i = 0; i < 2; ++i)
    {
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_colorRbs[i]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(m_width), GLsizei(m_height));
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbos[i]);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRbs[i]);
        if (m_depthRb)
        {
            // The same depth buffer is attached to both framebuffers, so depth and stencil
            // contents carry over when Present swaps the colour buffers.
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRb);
            if (m_hasStencil)
                gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRb);
        }
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    }
    // Buffer 0 is drawn on first, and buffer 1 stands for the frame last shown. The two indices
    // must stay different, as PrepareBackBuffer copies from one to the other.
    m_back = 0;
    m_presented = 1;
    m_backStale = false;
    glViewport(0, 0, GLsizei(m_width), GLsizei(m_height));
    // A new back buffer starts black, as a fresh swap chain does.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    // glClear obeys the write masks, and after a Reset these may still hold an old render state.
    // They are opened so that the clears reach everything.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbos[1]);
    glClear(GL_COLOR_BUFFER_BIT);
    // Buffer 0 is cleared last and stays bound, ready for drawing.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbos[0]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    m_hasPresented = false;
    // The clears changed masks and clear values behind the render states, so the pixel state has
    // to be applied again.
    m_pixelDirty = true;
    return true;
}

void CD3D8Device::DestroyTargets()
{
    const D3D8Gl& gl = g_d3d8Gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(2, m_fbos);
    gl.DeleteRenderbuffers(2, m_colorRbs);
    gl.DeleteRenderbuffers(1, &m_depthRb);
    // The zeroes matter to CreateTargets, which attaches a depth buffer whenever m_depthRb is not
    // 0, and they make a second call harmless: OpenGL ignores the name 0 when deleting.
    m_fbos[0] = m_fbos[1] = m_colorRbs[0] = m_colorRbs[1] = m_depthRb = 0;
    // The presented picture is gone with its buffer, so this device can no longer serve as the
    // last one shown.
    if (g_d3d8.lastPresented == this)
        g_d3d8.lastPresented = nullptr;
}

CD3D8Device::~CD3D8Device()
{
    // Objects the application released but left bound go with the device.
    UnbindAll();
    if (m_context)
    {
        // The window may be gone already: its context then goes without our objects, which
        // die with it.
        if (MakeCurrent() && g_d3d8Gl.loaded)
        {
            // UnbindAll above may have deleted textures, and their storage went into the spare
            // list. The list must therefore be emptied after it and while the context is still
            // current.
            DropSpareStorage();
            DestroyTargets();
            g_d3d8Gl.UseProgram(0);
            for (const PixelProgram& p : m_programs)
                g_d3d8Gl.DeleteProgram(p.program);
        }
        // The context is detached from the window before it is deleted, unless the window no
        // longer exists.
        if (!m_windowGone)
            SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    g_d3d8.devices.erase(std::remove(g_d3d8.devices.begin(), g_d3d8.devices.end(), this),
                         g_d3d8.devices.end());
    if (g_d3d8.current == this)
        g_d3d8.current = nullptr;
    if (g_d3d8.lastPresented == this)
        g_d3d8.lastPresented = nullptr;
    // The creator is released last, once the device needs nothing more from it.
    if (m_d3d)
        m_d3d->Release();
}

ULONG CD3D8Device::Release()
{
    ULONG r = --m_refs;
    if (r == 0)
    {
        D3D8Log("Device.Release");
        delete this;
    }
    return r;
}

// False once the window is destroyed: the device then draws nothing.
bool CD3D8Device::MakeCurrent()
{
    // Losing the window is final: once the flag is set, the device does not look for it again.
    if (m_windowGone)
        return false;
    // The lookup uses the id alone, so a destroyed window is noticed without touching the old
    // pointer.
    if (SDL_GetWindowFromID(m_windowId) != m_window)
    {
        m_windowGone = true;
        if (g_d3d8.current == this)
            g_d3d8.current = nullptr;
        return false;
    }
    // Other code may have made its own context current meanwhile.
    if (g_d3d8.current == this && SDL_GL_GetCurrentContext() == m_context)
        return true;
    // Cleared before the switch, so a failed attempt leaves no device recorded as current and the
    // next call tries again.
    g_d3d8.current = nullptr;
    if ((!g_d3d8.refusals.empty() && D3D8Refused("MakeCurrent")) ||
        SDL_GL_MakeCurrent(m_window, m_context) != 0)
        return false;
    g_d3d8.current = this;
    return true;
}

void CD3D8Device::ResourceCreated(CD3D8Resource* r)
{
    // The list does not own the resources. Reset walks it to find those of the default pool that
    // are still held.
    m_resources.push_back(r);
}

// A bound resource is never destroyed: its binding holds it.
void CD3D8Device::ResourceDestroyed(CD3D8Resource* r)
{
    m_resources.erase(std::remove(m_resources.begin(), m_resources.end(), r), m_resources.end());
}

bool CD3D8Device::TakeSpareStorage(CD3D8Texture& tex)
{
    // The latest released storage is the likeliest still in the caches.
    for (size_t i = m_spares.size(); i-- > 0;)
    {
        // Storage fits only if the format, the top level size and the number of levels all agree;
        // the sizes of the lower levels then follow.
        SpareStorage& spare = m_spares[i];
        if (spare.fmt != tex.m_fmt || spare.width != tex.m_levels[0].width ||
            spare.height != tex.m_levels[0].height || spare.levels.size() != tex.m_levels.size())
            continue;
        // The bytes are the old texture's: the new one clears them unless it overwrites them,
        // and uploads every level before it is sampled.
        tex.m_gl = spare.gl;
        // Only the memory moves over. The new texture's levels stay marked as unfilled, so Bits
        // knows that the old bytes are not theirs.
        for (size_t l = 0; l < tex.m_levels.size(); ++l)
            tex.m_levels[l].data = std::move(spare.levels[l]);
        m_spareBytes -= spare.bytes;
        // The erase comes last, because spare is a reference into this list and its members are
        // read up to here.
        m_spares.erase(m_spares.begin() + std::ptrdiff_t(i));
        return true;
    }
    return false;
}

void CD3D8Device::KeepSpareStorage(CD3D8Texture& tex)
{
    // Enough for the textures of a scene change; the oldest go first.
    constexpr size_t kSpareBytes = 32u << 20;
    // The full size of every level is counted, even if its system memory was never allocated,
    // since the OpenGL side may hold the level as well.
    size_t bytes = 0;
    for (const CD3D8Texture::Level& l : tex.m_levels)
        bytes += l.Size();
    // Storage larger than the whole allowance is freed at once. This also guarantees that the loop
    // below ends: with an empty list m_spareBytes is 0, and bytes alone fits.
    if (bytes > kSpareBytes)
    {
        glDeleteTextures(1, &tex.m_gl);
        return;
    }
    // With a limit of 32 MiB, 30 MiB held and 4 MiB arriving, entries leave from the front until
    // at most 28 MiB remain.
    while (m_spareBytes + bytes > kSpareBytes)
    {
        glDeleteTextures(1, &m_spares.front().gl);
        m_spareBytes -= m_spares.front().bytes;
        m_spares.erase(m_spares.begin());
    }
    SpareStorage spare{tex.m_gl, tex.m_fmt, tex.m_levels[0].width, tex.m_levels[0].height, bytes, {}};
    for (CD3D8Texture::Level& l : tex.m_levels)
        spare.levels.push_back(std::move(l.data));
    m_spares.push_back(std::move(spare));
    m_spareBytes += bytes;
    // The name now belongs to the spare list, and the dying texture must not keep it.
    tex.m_gl = 0;
}

// The context must be current, as the names belong to it.
void CD3D8Device::DropSpareStorage()
{
    for (const SpareStorage& spare : m_spares)
        glDeleteTextures(1, &spare.gl);
    m_spares.clear();
    m_spareBytes = 0;
}

// Dropping a binding may delete an object the application has already released. Textures deleted
// this way pass through KeepSpareStorage, so callers that end the context must empty the spare
// list afterwards.
void CD3D8Device::UnbindAll()
{
    for (CD3D8Texture*& t : m_tex)
        Rebind(t, static_cast<CD3D8Texture*>(nullptr));
    Rebind(m_stream, static_cast<CD3D8VertexBuffer*>(nullptr));
    Rebind(m_indices, static_cast<CD3D8IndexBuffer*>(nullptr));
    m_stagesDirty = true;
}

// Direct3D's own defaults, as after CreateDevice and Reset.
void CD3D8Device::SetDefaults()
{
    // All states start at 0, and the lines below set those whose default is something else.
    memset(m_rs, 0, sizeof(m_rs));
    // Depth testing starts on only if the device was given a depth buffer.
    m_rs[D3DRS_ZENABLE] = m_pp.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_rs[D3DRS_ZWRITEENABLE] = TRUE;
    m_rs[D3DRS_LASTPIXEL] = TRUE;
    m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_FOGEND] = FloatBits(1.0f);
    m_rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    m_rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_rs[D3DRS_CLIPPING] = TRUE;
    m_rs[D3DRS_LIGHTING] = TRUE;
    m_rs[D3DRS_COLORVERTEX] = TRUE;
    m_rs[D3DRS_LOCALVIEWER] = TRUE;
    m_rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    m_rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    m_rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    m_rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    m_rs[D3DRS_SOFTWAREVERTEXPROCESSING] = (m_flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
    m_rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    m_rs[D3DRS_POINTSIZE_MIN] = FloatBits(0.0f);
    m_rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    m_rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    m_rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    m_rs[D3DRS_PATCHSEGMENTS] = FloatBits(1.0f);
    m_rs[D3DRS_DEBUGMONITORTOKEN] = D3DDMT_ENABLE;
    m_rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    m_rs[D3DRS_COLORWRITEENABLE] = 0xF;
    m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_rs[D3DRS_POSITIONORDER] = D3DORDER_CUBIC;
    m_rs[D3DRS_NORMALORDER] = D3DORDER_LINEAR;

    memset(m_tss, 0, sizeof(m_tss));
    for (DWORD s = 0; s < 8; ++s)
    {
        DWORD* t = m_tss[s];
        // Only stage 0 is active at first, multiplying the texture with the current colour; stages
        // 1 to 7 are off.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        t[D3DTSS_MAXANISOTROPY] = 1;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    Identity(m_world);
    Identity(m_view);
    Identity(m_proj);
    for (D3DMATRIX& m : m_texm)
        Identity(m);
    // Covers the whole back buffer, with the sizes CreateTargets has just settled.
    m_vp = {0, 0, m_width, m_height, 0.0f, 1.0f};
    memset(&m_material, 0, sizeof(m_material));
    m_lights.clear();
    // Bound objects that the application has released go here, which is how Reset gets rid of
    // those it let pass as not held.
    UnbindAll();
    m_streamStride = 0;
    m_baseVertex = 0;
    m_fvf = 0;
    m_inScene = false;
    // With every dirty flag set, the next draw cannot rely on anything derived from the old state.
    m_matricesDirty = true;
    m_pixelDirty = true;
    m_stagesDirty = true;
    m_programDirty = true;
    m_lastPretransformed = -1;
}

// ---------------------------------------------------------------------------------------------
// Loss, reset and presentation

void CD3D8Device::MakeLost(UINT lostAnswers)
{
    // Starts a loss that is not tied to the window. With lostAnswers at 2, TestCooperativeLevel
    // says D3DERR_DEVICELOST twice and then D3DERR_DEVICENOTRESET.
    m_loss = LossState::Lost;
    m_lostAnswers = lostAnswers;
}

void CD3D8Device::WindowFullscreen(SDL_Window* window, bool away)
{
    // Windowed devices and other windows' devices are not affected, so the caller may pass the
    // news to every device.
    if (window != m_window || m_pp.Windowed)
        return;
    // Coming back clears only this flag. The device stays lost until TestCooperativeLevel reports
    // it ready for a reset or Reset succeeds.
    m_windowAway = away;
    if (away)
    {
        m_loss = LossState::Lost;
        m_windowLost = true;
    }
}

// A full-screen device is lost while its window is away from full screen: minimised, or no
// longer full screen, as SDL or the window layer tells.
bool CD3D8Device::CheckWindowLoss()
{
    if (m_pp.Windowed)
        return false;
    // Two sources can report the window away: the window layer through WindowFullscreen, and SDL's
    // own flags when the window really was full screen at creation. Either one is enough.
    bool away = m_windowAway;
    if (m_fullscreenAtCreate)
    {
        Uint32 f = SDL_GetWindowFlags(m_window);
        away = away || !(f & SDL_WINDOW_FULLSCREEN) || (f & SDL_WINDOW_MINIMIZED);
    }
    if (away)
    {
        // Recorded here so that the loss outlasts the window's return: the device still needs a
        // Reset even if nobody asked while it was away.
        m_loss = LossState::Lost;
        m_windowLost = true;
    }
    return away;
}

HRESULT CD3D8Device::TestCooperativeLevel()
{
    // The answers run in a fixed order: D3DERR_DEVICELOST while the cause lasts, then
    // D3DERR_DEVICENOTRESET until Reset succeeds, then D3D_OK. Asking is what moves a lost device
    // on to the second step.
    D3D8Log("TestCooperativeLevel");
    if (CheckWindowLoss())
        return D3DERR_DEVICELOST;
    if (m_loss == LossState::Lost)
    {
        // Reached only with the window back in place, so a window loss is over at the first
        // question. A loss from MakeLost first uses up its counted answers.
        if (m_windowLost || m_lostAnswers == 0)
        {
            m_windowLost = false;
            m_loss = LossState::NotReset;
            return D3DERR_DEVICENOTRESET;
        }
        --m_lostAnswers;
        return D3DERR_DEVICELOST;
    }
    if (m_loss == LossState::NotReset)
        return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

HRESULT CD3D8Device::Reset(D3DPRESENT_PARAMETERS* pp)
{
    D3D8Log("Reset");
    if (!pp)
        return D3DERR_INVALIDCALL;
    // A device whose window has come back may be reset at once, without asking
    // TestCooperativeLevel first. A loss from MakeLost has to run out of answers before.
    if (CheckWindowLoss() || (m_loss == LossState::Lost && !m_windowLost && m_lostAnswers > 0))
        return D3DERR_DEVICELOST;
    if (D3D8Refused("Reset"))
        return D3DERR_INVALIDCALL;
    // Every resource of the default pool must be released first (one that is only still bound
    // goes with the reset); until a reset succeeds the device waits for one.
    for (CD3D8Resource* r : m_resources)
        if (r->Pool() == D3DPOOL_DEFAULT && r->Held())
        {
            // The old targets are still untouched at this point, so the application can release
            // the resource and simply call Reset again.
            m_loss = LossState::NotReset;
            m_windowLost = false;
            return D3DERR_DEVICELOST;
        }
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    // The old objects are deleted while the context is current and before the new parameters
    // replace m_pp.
    DropSpareStorage();
    DestroyTargets();
    m_pp = *pp;
    if (!CreateTargets())
    {
        // The old targets are gone by now, so the device stays unusable until a later Reset
        // succeeds.
        m_loss = LossState::NotReset;
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_SetSwapInterval(m_pp.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    m_fullscreenAtCreate = !m_pp.Windowed && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
    *pp = m_pp;
    // Needs the new m_pp and the new target size, for the depth test default and the viewport. It
    // also unbinds everything, so the application must set all its state again.
    SetDefaults();
    m_loss = LossState::None;
    m_windowLost = false;
    return D3D_OK;
}

HRESULT CD3D8Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    D3D8Log("Present");
    // Refused between BeginScene and EndScene, so a frame is not shown half drawn.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    // The window is checked first, so a loss is noticed here even if TestCooperativeLevel has not
    // been called.
    if (CheckWindowLoss() || m_loss != LossState::None)
        return D3DERR_DEVICELOST;
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    const D3D8Gl& gl = g_d3d8Gl;
    // A back buffer not drawn on since the last Present still shows that frame.
    const int shown = m_backStale ? m_presented : m_back;
    // The scissor rectangle would also clip the clear and the copy into the window.
    glDisable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbos[shown]);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Into the window layer's letterbox, so the picture lies where the mouse is mapped.
    int vx = 0, vy = 0, vw = w, vh = h;
    // Falls back to the whole window if the layer has no viewport or an empty one. vy counts from
    // the top but OpenGL from the bottom: in a 600 high window, vy 60 and vh 480 make the copy run
    // from 540 down to 60, which also flips the rows.
    if (!PlatformGetSdlViewport(m_window, &vx, &vy, &vw, &vh) || vw <= 0 || vh <= 0)
    {
        vx = vy = 0;
        vw = w;
        vh = h;
    }
    // The picture does not fill the window, so the bars around it are painted black in every
    // frame; after a swap the window's buffer may hold anything.
    if (vx != 0 || vy != 0 || vw != w || vh != h)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); // restored with the pixel state below
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The back buffer holds rows top first; the window wants them bottom first. This is the one
    // full-screen copy of a frame.
    gl.BlitFramebuffer(0, 0, GLint(m_width), GLint(m_height), vx, h - vy, vx + vw, h - vy - vh,
                       GL_COLOR_BUFFER_BIT,
                       (UINT(vw) == m_width && UINT(vh) == m_height) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    // The frame is done with loading: released textures keep no storage beyond it.
    DropSpareStorage();
    // The buffers change places only if something new was drawn. First call: buffer 0 is shown,
    // m_presented becomes 0, m_back 1, and the new back buffer is stale. A second Present without
    // drawing shows buffer 0 again and changes nothing.
    if (!m_backStale)
    {
        m_presented = m_back;
        m_back ^= 1;
        m_backStale = true;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbos[m_back]);
    glEnable(GL_SCISSOR_TEST);
    m_pixelDirty = true; // the scissor rectangle
    // From here on ReadPresented has a frame to return.
    m_hasPresented = true;
    g_d3d8.lastPresented = this;
    return D3D_OK;
}

// Must run before anything is drawn on the back buffer. It brings over the last frame's picture,
// so drawing on top of the previous frame works although the buffers alternate.
void CD3D8Device::PrepareBackBuffer(bool wholeClear)
{
    if (!m_backStale)
        return;
    m_backStale = false;
    // The caller is about to overwrite every pixel, so the copy would be wasted.
    if (wholeClear)
        return;
    const D3D8Gl& gl = g_d3d8Gl;
    glDisable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbos[m_presented]);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbos[m_back]);
    // Colour alone is copied, since both framebuffers share the depth and stencil buffer.
    gl.BlitFramebuffer(0, 0, GLint(m_width), GLint(m_height), 0, 0, GLint(m_width), GLint(m_height),
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbos[m_back]);
    glEnable(GL_SCISSOR_TEST);
    m_pixelDirty = true; // the scissor rectangle
}

bool CD3D8Device::ReadPresented(std::vector<DWORD>& pixels, UINT& width, UINT& height)
{
    // False until the first Present after creation or a reset, as the new targets hold no frame
    // yet.
    if (!m_hasPresented || !MakeCurrent())
        return false;
    const D3D8Gl& gl = g_d3d8Gl;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbos[m_presented]);
    std::vector<BYTE> rgba(size_t(m_width) * m_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // No flip is needed: the framebuffer holds the top row first, so row 0 of the result is the
    // top of the picture.
    glReadPixels(0, 0, GLsizei(m_width), GLsizei(m_height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Puts the back buffer back for both reading and drawing.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbos[m_back]);
    const D3D8FormatInfo* fi = D3D8FindFormat(m_pp.BackBufferFormat);
    // The buffer has an alpha channel in any case, but a format without alpha must read as opaque.
    bool alpha = fi && fi->hasAlpha;
    width = m_width;
    height = m_height;
    pixels.resize(size_t(m_width) * m_height);
    for (UINT y = 0; y < m_height; ++y)
        for (UINT x = 0; x < m_width; ++x)
        {
            const BYTE* p = &rgba[(size_t(y) * m_width + x) * 4];
            DWORD a = alpha ? p[3] : 0xFFu;
            // OpenGL delivers R, G, B, A bytes and the result is packed as ARGB: 1, 2, 3 without
            // alpha becomes 0xFF010203.
            pixels[size_t(y) * m_width + x] = (a << 24) | (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2];
        }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Resource creation

HRESULT CD3D8Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                   D3DPOOL pool, IDirect3DTexture8** out)
{
    D3D8Log("CreateTexture %u %u %u %u %u %u", width, height, levels, usage, format, pool);
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    const D3D8FormatInfo* fmt = D3D8FindFormat(format);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || !fmt || (usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    // Compressed textures are made of whole 4 x 4 blocks at the top level.
    if (fmt->compressed && ((width & 3) || (height & 3)))
        return D3DERR_INVALIDCALL;
    if (D3D8Refused("CreateTexture"))
        return D3DERR_OUTOFVIDEOMEMORY;
    // Counts the levels down to 1 x 1 by halving the longer side: 256 x 64 has 9, from 256 to 1.
    UINT full = 1;
    for (UINT m = std::max(width, height); m > 1; m >>= 1)
        ++full;
    // A request for 0 levels means the full chain, and a longer one is cut to it. The texture thus
    // has at least one level, which code reading level 0 relies on.
    if (levels == 0 || levels > full)
        levels = full;
    *out = new CD3D8Texture(this, width, height, levels, usage, fmt, pool);
    return D3D_OK;
}

HRESULT CD3D8Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                        IDirect3DVertexBuffer8** out)
{
    D3D8Log("CreateVertexBuffer %u %u %u %u", length, usage, fvf, pool);
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0)
        return D3DERR_INVALIDCALL;
    if (D3D8Refused("CreateVertexBuffer"))
        return D3DERR_OUTOFVIDEOMEMORY;
    *out = new CD3D8VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT CD3D8Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DIndexBuffer8** out)
{
    D3D8Log("CreateIndexBuffer %u %u %u %u", length, usage, format, pool);
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (D3D8Refused("CreateIndexBuffer"))
        return D3DERR_OUTOFVIDEOMEMORY;
    *out = new CD3D8IndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// State

HRESULT CD3D8Device::BeginScene()
{
    D3D8Log("BeginScene");
    // Scenes do not nest; EndScene must come before the next BeginScene. SetDefaults also closes
    // an open scene, so a Reset starts outside one.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CD3D8Device::EndScene()
{
    D3D8Log("EndScene");
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT CD3D8Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil)
{
    D3D8Log("Clear %u %u %u %g %u", count, flags, color, double(z), stencil);
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_pp.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && !m_hasStencil)
        return D3DERR_INVALIDCALL;
    // A lost device accepts the call and draws nothing, so the application can finish its frame
    // and learn of the loss from Present.
    if (m_loss != LossState::None)
        return D3D_OK;
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        bits |= GL_STENCIL_BUFFER_BIT;
    if (!bits)
        return D3D_OK;
    // The old picture may be skipped only if the colour of the whole buffer is replaced: a colour
    // clear, no rectangles, and a viewport as large as the target. A clear of depth alone still
    // brings it over.
    PrepareBackBuffer((flags & D3DCLEAR_TARGET) && !rects && m_vp.X == 0 && m_vp.Y == 0 &&
                      m_vp.Width == m_width && m_vp.Height == m_height);
    // Clearing ignores the write masks of the render states.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // The colour is ARGB: 0x80FF0000 gives red 1, green and blue 0, and alpha 128 / 255.
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                 float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    glClearDepth(std::clamp(double(z), 0.0, 1.0));
    glClearStencil(GLint(stencil & 0xFF));
    // The viewport's edges, right and bottom exclusive. Every clear is cut to them.
    LONG vx1 = LONG(m_vp.X), vy1 = LONG(m_vp.Y), vx2 = LONG(m_vp.X + m_vp.Width),
         vy2 = LONG(m_vp.Y + m_vp.Height);
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2)
    {
        // A rectangle with inverted corners is skipped, not reordered.
        if (x1 >= x2 || y1 >= y2)
            return;
        // With a viewport from 100 to 300, a rectangle from 0 to 200 is cut to 100 to 200. One
        // entirely outside ends up inverted and is dropped by the next test.
        x1 = std::max(x1, vx1);
        y1 = std::max(y1, vy1);
        x2 = std::min(x2, vx2);
        y2 = std::min(y2, vy2);
        if (x1 >= x2 || y1 >= y2)
            return;
        // y needs no flip here, because the back buffer holds its rows top first.
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    };
    // Without rectangles the whole viewport, whatever the count; a count of 0 with rectangles
    // clears nothing.
    if (!rects)
        clearRect(vx1, vy1, vx2, vy2);
    else
        for (DWORD i = 0; i < count; ++i)
            clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    // The masks and the scissor rectangle now belong to the clear, so the next draw has to set its
    // own again.
    m_pixelDirty = true;
    return D3D_OK;
}

HRESULT CD3D8Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m)
{
    D3D8Log("SetTransform %u", state);
    if (!m)
        return D3DERR_INVALIDCALL;
    // The matrices are only stored here; the dirty flag leaves the passing on to a later step, so
    // several changes in a row cost little.
    if (state == D3DTS_WORLD)
        m_world = *m;
    else if (state == D3DTS_VIEW)
        m_view = *m;
    else if (state == D3DTS_PROJECTION)
        m_proj = *m;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        m_texm[state - D3DTS_TEXTURE0] = *m;
    else if (state > D3DTS_WORLD && state < D3DTS_WORLD + 256)
        return D3D_OK; // blend matrices: vertex blending is not used
    else
        return D3DERR_INVALIDCALL;
    m_matricesDirty = true;
    return D3D_OK;
}

HRESULT CD3D8Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m)
{
    if (!m)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        *m = m_world;
    else if (state == D3DTS_VIEW)
        *m = m_view;
    else if (state == D3DTS_PROJECTION)
        *m = m_proj;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *m = m_texm[state - D3DTS_TEXTURE0];
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CD3D8Device::SetViewport(const D3DVIEWPORT8* vp)
{
    if (!vp)
        return D3DERR_INVALIDCALL;
    D3D8Log("SetViewport %u %u %u %u %g %g", vp->X, vp->Y, vp->Width, vp->Height, double(vp->MinZ),
            double(vp->MaxZ));
    // The position is tested before the size, so the subtractions cannot wrap. On a 640 wide
    // target, X 600 allows a width of 40 but not 41. The depth range is written as a condition
    // that must hold, so a NaN fails it too.
    if (vp->Width == 0 || vp->Height == 0 || vp->X >= m_width || vp->Y >= m_height ||
        vp->Width > m_width - vp->X || vp->Height > m_height - vp->Y ||
        !(vp->MinZ >= 0.0f && vp->MaxZ <= 1.0f && vp->MinZ <= vp->MaxZ))
        return D3DERR_INVALIDCALL;
    m_vp = *vp;
    // Both sets depend on the viewport and have to be derived again.
    m_matricesDirty = true;
    m_pixelDirty = true;
    return D3D_OK;
}

HRESULT CD3D8Device::GetViewport(D3DVIEWPORT8* vp)
{
    if (!vp)
        return D3DERR_INVALIDCALL;
    *vp = m_vp;
    return D3D_OK;
}

HRESULT CD3D8Device::SetMaterial(const D3DMATERIAL8* mat)
{
    D3D8Log("SetMaterial");
    if (!mat)
        return D3DERR_INVALIDCALL;
    m_material = *mat;
    return D3D_OK;
}

HRESULT CD3D8Device::SetLight(DWORD index, const D3DLIGHT8* light)
{
    if (!light)
        return D3DERR_INVALIDCALL;
    D3D8Log("SetLight %u %u", index, light->Type);
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL || light->Range < 0.0f)
        return D3DERR_INVALIDCALL;
    // Replacing a light keeps its enabled flag, while a new one starts switched off until
    // LightEnable.
    auto it = m_lights.find(index);
    if (it == m_lights.end())
        m_lights[index] = Light{*light, false};
    else
        it->second.light = *light;
    return D3D_OK;
}

HRESULT CD3D8Device::LightEnable(DWORD index, BOOL enable)
{
    D3D8Log("LightEnable %u %d", index, enable ? 1 : 0);
    auto it = m_lights.find(index);
    if (it == m_lights.end())
    {
        // An unset light is Direct3D's default: white, directional, along +z.
        D3DLIGHT8 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
        it = m_lights.emplace(index, Light{l, false}).first;
    }
    // The entry exists by now in either case, so a light may be enabled first and described later.
    it->second.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT CD3D8Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    D3D8Log("SetRenderState %u %u", state, value);
    // m_rs is indexed by the state's number, so this bound protects the array. The value itself is
    // stored unchecked.
    if (state >= 256)
        return D3DERR_INVALIDCALL;
    m_rs[state] = value;
    m_pixelDirty = true;
    m_programDirty = true;
    // The texture factor is an input of the texture stages, so they need setting up again as well.
    if (state == D3DRS_TEXTUREFACTOR)
        m_stagesDirty = true;
    return D3D_OK;
}

HRESULT CD3D8Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || state >= 256)
        return D3DERR_INVALIDCALL;
    *value = m_rs[state];
    return D3D_OK;
}

HRESULT CD3D8Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* tex)
{
    CD3D8Texture* t = static_cast<CD3D8Texture*>(static_cast<IDirect3DTexture8*>(tex));
    D3D8Log("SetTexture %u %u", stage, t ? t->Id() : 0u);
    if (stage >= 8)
        return D3DERR_INVALIDCALL;
    // A texture's OpenGL name is valid in its own device's context, so one from another device is
    // refused.
    if (t && t->Device() != this)
        return D3DERR_INVALIDCALL;
    // The comparison must come before Rebind, which replaces the entry and may delete the old
    // texture. Setting the same texture again costs no new stage setup.
    if (m_tex[stage] != t)
        m_stagesDirty = true;
    Rebind(m_tex[stage], t);
    return D3D_OK;
}

HRESULT CD3D8Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    D3D8Log("SetTextureStageState %u %u %u", stage, type, value);
    // Both bounds protect m_tss, which is indexed by stage and state number.
    if (stage >= 8 || type >= 32)
        return D3DERR_INVALIDCALL;
    m_tss[stage][type] = value;
    m_stagesDirty = true;
    return D3D_OK;
}

HRESULT CD3D8Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= 8 || type >= 32)
        return D3DERR_INVALIDCALL;
    *value = m_tss[stage][type];
    return D3D_OK;
}

HRESULT CD3D8Device::SetVertexShader(DWORD handle)
{
    D3D8Log("SetVertexShader %u", handle);
    // The handle is taken as a vertex format code and stored without a check.
    m_fvf = handle;
    return D3D_OK;
}

HRESULT CD3D8Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* vb, UINT stride)
{
    CD3D8VertexBuffer* b = static_cast<CD3D8VertexBuffer*>(vb);
    D3D8Log("SetStreamSource %u %u %u", stream, b ? b->Id() : 0u, stride);
    if (stream >= 16)
        return D3DERR_INVALIDCALL;
    if (b && b->Device() != this)
        return D3DERR_INVALIDCALL;
    if (stream != 0)
        return D3D_OK; // only stream 0 carries fixed-function vertices
    // The device now holds the buffer itself, so the application may release it while it is bound.
    // Null unbinds.
    Rebind(m_stream, b);
    m_streamStride = stride;
    return D3D_OK;
}

HRESULT CD3D8Device::SetIndices(IDirect3DIndexBuffer8* ib, UINT baseVertex)
{
    CD3D8IndexBuffer* b = static_cast<CD3D8IndexBuffer*>(ib);
    D3D8Log("SetIndices %u %u", b ? b->Id() : 0u, baseVertex);
    if (b && b->Device() != this)
        return D3DERR_INVALIDCALL;
    Rebind(m_indices, b);
    // Kept beside the index buffer and replaced with it on each call, even when the buffer stays
    // the same.
    m_baseVertex = baseVertex;
    return D3D_OK;
}
