/*
 * Turns a DDS, TGA or JPG file into a Direct3D texture in two stages. Probing sets the size, level
 * count and format, at construction and again after a file change. The pixels wait until
 * SetupToRender finds m_needsUpload set; it then opens the file and tries the loaders in the same
 * order as the probes. Probes and loaders share one open file, so each must leave it at the start
 * for the next. GetAlphaMask reads the file separately and caches its result.
 */
#include "engine/graphics/cfilebasedtexture.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cjpegdecoderfilestream.h"
#include "engine/graphics/clockedlevel.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/textureimage.h"

namespace
{
uint32_t Remaining(CFile* file)
{
    // Signed 64-bit arithmetic makes a position past the end negative, which becomes 0 instead of
    // a huge unsigned count.
    int64_t left = int64_t(file->GetSize()) - int64_t(file->GetPosition());
    return left > 0 ? uint32_t(left) : 0u;
}

// Reads exactly n bytes, never past the end of the file.
bool ReadExact(CFile* file, void* buffer, uint32_t n)
{
    return n <= Remaining(file) && file->Read(buffer, n);
}

// Fills level 0 by write(out, pitch), which writes rows of rowBytes each: straight into the locked
// level when it holds them (one pass over the picture), else into a buffer copied in row by row.
template <typename Write>
bool FillLevel(IDirect3DTexture8* texture, uint32_t rowBytes, uint32_t rows, const char* function,
               Write write)
{
    CLockedLevel l(texture, 0, D3DLOCK_DISCARD, function);
    if (!l.IsLocked())
        return false;
    if (l.Holds(rowBytes, rows))
        return write(l.bits, l.pitch);
    // The product is 32-bit, so callers must keep rowBytes * rows within that range. Rows are
    // packed here, hence rowBytes serves as the pitch.
    uint8_t* buffer = static_cast<uint8_t*>(ZONE_ALLOC(rowBytes * rows));
    const bool ok = buffer && write(buffer, rowBytes);
    if (ok)
        l.CopyRows(buffer, rowBytes, rows);
    if (buffer)
        ZONE_FREE(buffer);
    return ok;
}

bool IsDxt(uint32_t format)
{
    // Relies on the DXT formats being consecutive in the enumeration.
    return format >= RF_DXT1 && format <= RF_DXT5;
}
} // namespace

CFileBasedTexture::CFileBasedTexture(CFile* file)
    : CTexture(KIND_FILE_BASED, 0, 0, RF_UNKNOWN, 0), m_pFile(file), m_pAlphaMask(nullptr)
{
    Probe();
}

CFileBasedTexture::~CFileBasedTexture()
{
    // Only the mask is freed; the file is not owned here.
    if (m_pAlphaMask)
        ZONE_FREE(m_pAlphaMask);
    m_pAlphaMask = nullptr;
}

const char* CFileBasedTexture::GetName() const
{
    return m_pFile ? m_pFile->GetName() : nullptr;
}

uint64_t CFileBasedTexture::GetLevelSize(uint32_t format, uint32_t width, uint32_t height)
{
    return GetDdsLevelSize(format, width, height);
}

void CFileBasedTexture::Probe()
{
    // Cleared first, so a file that can no longer be opened or recognised leaves 0 x 0 instead of
    // the previous picture's values.
    m_width = m_height = m_levels = 0;
    m_format = RF_UNKNOWN;
    if (!m_pFile || !m_pFile->Open())
        return;
    if (!ProbeDDS(m_pFile) && !ProbeTGA(m_pFile))
        ProbeJPG(m_pFile);
    m_pFile->Close();
}

bool CFileBasedTexture::ProbeDDS(CFile* file)
{
    uint8_t header[DDS_HEADER_SIZE];
    DdsInfo info{};
    bool ok = ReadExact(file, header, DDS_HEADER_SIZE) && ProbeDdsHeader(header, DDS_HEADER_SIZE, &info);
    // Rewound before the result is tested, so the next probe starts at the header in either case.
    file->Seek(0);
    if (!ok)
        return false;
    m_width = info.width;
    m_height = info.height;
    m_levels = info.levels;
    m_format = info.format;
    return true;
}

bool CFileBasedTexture::ProbeTGA(CFile* file)
{
    uint8_t bytes[TGA_HEADER_SIZE];
    TgaHeader header{};
    bool ok = ReadExact(file, bytes, TGA_HEADER_SIZE) && ReadTgaHeader(bytes, TGA_HEADER_SIZE, &header) &&
              IsTextureTga(header);
    file->Seek(0);
    if (!ok)
    {
        CLog::Print("File '%s' must be tga with 24- or 32 bit color depth - not loaded!", file->GetName());
        return false;
    }
    m_width = header.width;
    m_height = header.height;
    m_levels = 1;
    // 24-bit files also get a four-byte format, which is why CopyInGpmTGA counts 4 bytes per
    // texel.
    m_format = RF_A8R8G8B8;
    return true;
}

bool CFileBasedTexture::ProbeJPG(CFile* file)
{
    char ext[4] = {};
    const char* e = GetFileExtension(file->GetName());
    // Exactly three letters fit ext with its terminator, so this must precede the copy. It also
    // means that "jpeg" is not accepted.
    if (StrLen(e) != 3)
        return false;
    StrToLower(ext, e);
    if (MemCompare(ext, "jpg", 3) != 0)
        return false;
    CJpegDecoderFileStream stream(file);
    jpeg_decoder decoder(&stream, true);
    bool ok = decoder.get_error_code() == 0;
    if (ok)
    {
        // The texture takes power-of-two sides: a 300 x 200 picture gets a 512 x 256 texture. One
        // component means a grey picture, stored as A8.
        m_width = NextPowerOfTwo(uint32_t(decoder.get_width()));
        m_height = NextPowerOfTwo(uint32_t(decoder.get_height()));
        m_levels = 1;
        m_format = decoder.get_num_components() == 1 ? RF_A8 : RF_A8R8G8B8;
    }
    file->Seek(0);
    return ok;
}

void CFileBasedTexture::SetupToRender(uint32_t stage)
{
    // A texture the device refused is never used: the stage draws untextured instead.
    if (!IsCreated())
    {
        UnbindStage(stage);
        return;
    }
    // If the file cannot be opened, the flag stays set and the next use tries again.
    if (m_needsUpload && m_pFile && m_pFile->Open())
    {
        if (!CopyInGpmDDS(m_pFile) && !CopyInGpmTGA(m_pFile))
            CopyInGpmJPG(m_pFile);
        m_pFile->Close();
        // Cleared whatever the loaders returned, so a file that none of them accepts is not read
        // again on every use.
        m_needsUpload = 0;
    }
    BindToStage(stage);
}

bool CFileBasedTexture::CopyInGpmDDS(CFile* file)
{
    static const char* const kName = "CFileBasedTexture::CopyInGpmDDS";
    uint8_t header[DDS_HEADER_SIZE];
    DdsInfo info{};
    // The file must still be the picture the texture was made for.
    if (!ReadExact(file, header, DDS_HEADER_SIZE) || !ProbeDdsHeader(header, DDS_HEADER_SIZE, &info) ||
        info.width != m_width || info.height != m_height || info.format != m_format)
    {
        file->Seek(0);
        return false;
    }
    const uint64_t first = GetLevelSize(m_format, m_width, m_height);
    // Compared as 64-bit before narrowing: a size that passes is no larger than a uint32_t, so the
    // cast below loses nothing.
    if (first > Remaining(file))
    {
        file->Seek(0);
        return false;
    }
    // Level 0 is the largest, so this one buffer serves the smaller levels too.
    uint8_t* buffer = static_cast<uint8_t*>(ZONE_ALLOC(uint32_t(first)));
    if (!buffer)
    {
        file->Seek(0);
        return false;
    }
    bool ok = true;
    uint32_t w = m_width, h = m_height;
    for (uint32_t level = 0; w != 1 && h != 1 && level < m_levels; ++level)
    {
        const uint32_t bytes = uint32_t(GetLevelSize(m_format, w, h));
        // The levels follow one another in the file, so each read continues where the last one
        // stopped.
        if (!ReadExact(file, buffer, bytes))
        {
            ok = false;
            break;
        }
        // DXT data is stored in rows of 4 x 4 blocks. A 256 x 256 DXT1 level has 32768 bytes in 64
        // block rows, so 512 bytes are passed per row. A level less than 4 texels high still has
        // one block row.
        const uint32_t rows = IsDxt(m_format) ? (h / 4 ? h / 4 : 1) : h;
        if (!CLockedLevel::Upload(m_pTexture, level, buffer, bytes / rows, rows, 0, kName))
        {
            ok = false;
            break;
        }
        w = w / 2 ? w / 2 : 1;
        h = h / 2 ? h / 2 : 1;
    }
    ZONE_FREE(buffer);
    file->Seek(0);
    return ok;
}

bool CFileBasedTexture::CopyInGpmTGA(CFile* file)
{
    uint8_t bytes[TGA_HEADER_SIZE];
    TgaHeader header{};
    // The format alone is not enough, since colour JPG files use A8R8G8B8 too; the header must
    // also match the probed size.
    if (m_format != RF_A8R8G8B8 || !ReadExact(file, bytes, TGA_HEADER_SIZE) ||
        !ReadTgaHeader(bytes, TGA_HEADER_SIZE, &header) || !IsTextureTga(header) || header.width != m_width ||
        header.height != m_height)
    {
        file->Seek(0);
        return false;
    }
    const uint32_t size = Remaining(file);
    uint8_t* data = size ? static_cast<uint8_t*>(ZONE_ALLOC(size)) : nullptr;
    // No data after the header is not a failure: data stays null and size 0 goes to the decoder.
    // Only a failed allocation or read ends here.
    if (size && (!data || !file->Read(data, size)))
    {
        if (data)
            ZONE_FREE(data);
        file->Seek(0);
        return false;
    }
    file->Seek(0);
    // Protects the 32-bit products used below: 32768 x 32768 texels need 4294967296 bytes, one
    // more than the limit.
    if (uint64_t(m_width) * m_height * 4 > 0xFFFFFFFFu)
    {
        if (data)
            ZONE_FREE(data);
        return false;
    }
    // A short file leaves the rest of the picture zero rather than reading past its data.
    const bool ok = FillLevel(m_pTexture, m_width * 4, m_height, "CFileBasedTexture::CopyInGpmTGA",
                              [&](uint8_t* out, uint32_t pitch)
                              {
                                  DecodeTgaPixels(header, data, size, out, pitch);
                                  return true;
                              });
    if (data)
        ZONE_FREE(data);
    return ok;
}

bool CFileBasedTexture::CopyInGpmJPG(CFile* file)
{
    if (m_format != RF_A8R8G8B8 && m_format != RF_A8)
        return false;
    CJpegDecoderFileStream stream(file);
    bool ok = false;
    {
        // The inner block ends the decoder's life before the file is rewound and before the stream
        // it points to is destroyed.
        jpeg_decoder decoder(&stream, true);
        const uint32_t texelBytes = m_format == RF_A8 ? 1 : 4;
        const uint32_t components = m_format == RF_A8 ? 1 : 3;
        // Colour lines come in the texture's own byte order (B, G, R), decoded into the level.
        if (components == 3)
            decoder.set_bgra_order();
        // The component count must still fit the format chosen by the probe, so a grey file
        // replaced by a colour one is refused. begin must succeed before any line is decoded.
        if (decoder.get_error_code() == 0 && uint32_t(decoder.get_num_components()) == components &&
            decoder.begin() == JPGD_OKAY)
        {
            // Grey pictures fill their A8 texture one byte per texel; a picture that breaks off
            // leaves the texture all zero.
            ok = FillLevel(m_pTexture, m_width * texelBytes, m_height, "CFileBasedTexture::CopyInGpmJPG",
                           [&](uint8_t* out, uint32_t pitch)
                           { return DecodeJpegIntoTexture(&decoder, m_width, m_height, out, pitch); });
        }
    }
    file->Seek(0);
    return ok;
}

const uint8_t* CFileBasedTexture::GetAlphaMask()
{
    // A mask already built is returned without opening the file; otherwise this returns null.
    if (m_pAlphaMask || !m_pFile || !m_pFile->Open())
        return m_pAlphaMask;
    uint8_t bytes[TGA_HEADER_SIZE];
    TgaHeader header{};
    // Only 32-bit pixels carry alpha, and a zero side would leave nothing to store.
    if (ReadExact(m_pFile, bytes, TGA_HEADER_SIZE) && ReadTgaHeader(bytes, TGA_HEADER_SIZE, &header) &&
        IsTextureTga(header) && header.bitsPerPixel == 32 && header.width && header.height)
    {
        const uint32_t size = Remaining(m_pFile);
        uint8_t* data = size ? static_cast<uint8_t*>(ZONE_ALLOC(size)) : nullptr;
        if (!size || (data && m_pFile->Read(data, size)))
        {
            // One byte per texel, so 64 x 32 takes 2048 bytes. If this allocation fails the
            // pointer stays null, and a later call tries again.
            m_pAlphaMask = static_cast<uint8_t*>(ZONE_ALLOC(uint32_t(header.width) * header.height));
            if (m_pAlphaMask)
                DecodeTgaAlphaMask(header, data, size, m_pAlphaMask);
        }
        if (data)
            ZONE_FREE(data);
    }
    m_pFile->Seek(0);
    m_pFile->Close();
    return m_pAlphaMask;
}

void CFileBasedTexture::OnFileChanged()
{
    // Closed before probing, so that Probe opens the file afresh and does not continue with a
    // handle from before the change.
    if (m_pFile && m_pFile->IsOpen())
        m_pFile->Close();
    Probe();
    m_needsUpload = 1;
}
