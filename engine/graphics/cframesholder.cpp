/*
 * Create reads the sheet file, loads the texture and hands both to a new holder, which from then
 * on owns the rectangles, the animation records and one texture reference. Without a sheet file it
 * makes up a single frame from the texture's size. The destructor gives the three back, and the
 * copy constructor gets its own of each, so that two holders can be deleted independently. The UV
 * functions divide a frame's texels by the texture's size.
 */
#include "engine/graphics/cframesholder.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/ctexturesmanager.h"

namespace
{
// Sheet names are the bare name up to its first '.' when shorter than 75 characters.
constexpr int SHEET_BASE_SIZE = 75;

// The whole file in a zone block; null when it cannot be read.
uint8_t* ReadWholeFile(CFile* file, uint32_t* size)
{
    int32_t n = file->GetSize();
    if (n <= 0)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(ZONE_ALLOC(uint32_t(n)));
    if (!data)
        return nullptr;
    if (!file->Seek(0) || !file->Read(data, uint32_t(n)))
    {
        ZONE_FREE(data);
        return nullptr;
    }
    *size = uint32_t(n);
    return data;
}

// Frame rectangles made here take 16-bit sizes: 70000 becomes 65535, where a plain cast would give
// 4464.
uint16_t ClampU16(uint32_t v)
{
    return v > 0xFFFFu ? uint16_t(0xFFFFu) : uint16_t(v);
}
} // namespace

CFramesHolder* CFramesHolder::Create(const char* name)
{
    // Eight bytes beyond the base name leave room for the extension and its NUL.
    char sheetName[SHEET_BASE_SIZE + 8];
    GetFileNameWithoutExtension(name, sheetName, SHEET_BASE_SIZE);
    StrCat(sheetName, ".dat");

    SheetFile sheet;
    // Without a sheet file nothing else fills this, and both FreeSheetFile and the animation loop
    // below rely on the zeros.
    MemSet(&sheet, 0, sizeof(sheet));
    CFile* file = CFileSystem::FindFile(sheetName);
    if (file)
    {
        // Only a missing sheet file is made up for; one that exists but cannot be opened, read or
        // parsed fails the whole call.
        if (!file->Open())
            return nullptr;
        // Compared as signed, so that a negative size counts as too small.
        if (file->GetSize() < int32_t(SHEET_MIN_FILE_SIZE))
        {
            file->Close();
            return nullptr;
        }
        uint32_t size = 0;
        uint8_t* data = ReadWholeFile(file, &size);
        file->Close();
        if (!data)
            return nullptr;
        bool parsed =
            ParseSheetFile(data, size, SHEET_READ_ANIMATIONS, "CFramesHolder::Create", sheetName, &sheet);
        ZONE_FREE(data);
        if (!parsed)
            return nullptr;
    }

    CTexture* texture = CTexturesManager::LoadTexture(name);
    if (!texture)
    {
        FreeSheetFile(&sheet);
        return nullptr;
    }
    // The file is closed by now; the pointer only tells whether a sheet was found. The frame has
    // to wait until here because its size comes from the texture.
    if (!file)
    {
        sheet.frames = static_cast<FrameRect*>(ZONE_ALLOC(sizeof(FrameRect)));
        if (!sheet.frames)
        {
            CTexturesManager::ReleaseTexture(texture);
            return nullptr;
        }
        sheet.frameCount = 1;
        sheet.frames[0] = FrameRect{0, 0, ClampU16(texture->GetWidth()), ClampU16(texture->GetHeight())};
    }

    CFramesHolder* holder = NEW CFramesHolder(texture, sheet.frameCount, sheet.frames);
    if (!holder)
    {
        CTexturesManager::ReleaseTexture(texture);
        FreeSheetFile(&sheet);
        return nullptr;
    }
    // Each record passes to the holder, or is freed by AddAnimation when there is no room, so
    // FreeSheetFile must not follow on this path.
    for (uint32_t i = 0; i < sheet.animationCount; i++)
        holder->AddAnimation(sheet.animations[i]);
    return holder;
}

// Null frames force the count to 0, which keeps GetFrameRect from indexing a null array.
CFramesHolder::CFramesHolder(CTexture* texture, uint32_t frameCount, FrameRect* frames)
    : m_pTexture(texture), m_pFrames(frames), m_uFrameCount(frames ? frameCount : 0), m_pAnimations{},
      m_uAnimationCount(0)
{
}

// Starts empty and adds what can be copied. A failed allocation does not stop the copy; it leaves
// it with fewer frames or animations.
CFramesHolder::CFramesHolder(const CFramesHolder& other)
    : m_pTexture(nullptr), m_pFrames(nullptr), m_uFrameCount(0), m_pAnimations{}, m_uAnimationCount(0)
{
    if (other.m_pTexture)
        m_pTexture = CTexturesManager::LoadTexture(other.m_pTexture->GetName());
    if (other.m_uFrameCount)
    {
        m_pFrames = static_cast<FrameRect*>(ZONE_ALLOC(other.m_uFrameCount * sizeof(FrameRect)));
        if (m_pFrames)
        {
            MemCopy(m_pFrames, other.m_pFrames, other.m_uFrameCount * uint32_t(sizeof(FrameRect)));
            // Set only once the rectangles exist, so the count always matches the block.
            m_uFrameCount = other.m_uFrameCount;
        }
    }
    // A record that cannot be copied is skipped and the next one takes its slot, so indices may
    // differ from those of the source.
    for (uint32_t i = 0; i < other.m_uAnimationCount; i++)
        if (AnimationRecord* copy = CopyAnimationRecord(other.m_pAnimations[i]))
            m_pAnimations[m_uAnimationCount++] = copy;
}

CFramesHolder::~CFramesHolder()
{
    if (m_pFrames)
        ZONE_FREE(m_pFrames);
    CTexturesManager::ReleaseTexture(m_pTexture);
    for (uint32_t i = 0; i < m_uAnimationCount; i++)
        FreeAnimationRecord(m_pAnimations[i]);
}

// After passing in a record the caller must not use or free it on its own account, whatever the
// result.
bool CFramesHolder::AddAnimation(AnimationRecord* record)
{
    if (!record)
        return false;
    if (m_uAnimationCount >= SHEET_MAX_ANIMATIONS)
    {
        FreeAnimationRecord(record);
        return false;
    }
    m_pAnimations[m_uAnimationCount++] = record;
    return true;
}

const AnimationRecord* CFramesHolder::FindAnimation(const char* name) const
{
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < m_uAnimationCount; i++)
        if (StrCompare(m_pAnimations[i]->name, name) == 0)
            return m_pAnimations[i];
    return nullptr;
}

void CFramesHolder::GetFrameUVMin(CVec2& out, uint32_t frame) const
{
    // Set first, so that the early return below leaves (0, 0).
    out = CVec2(0.0f, 0.0f);
    const FrameRect* r = GetFrameRect(frame);
    if (!r || !m_pTexture || !m_pTexture->GetWidth() || !m_pTexture->GetHeight())
        return;
    out.x = float(r->x) / float(m_pTexture->GetWidth());
    out.y = float(r->y) / float(m_pTexture->GetHeight());
}

void CFramesHolder::GetFrameUVMax(CVec2& out, uint32_t frame) const
{
    out = CVec2(0.0f, 0.0f);
    const FrameRect* r = GetFrameRect(frame);
    if (!r || !m_pTexture || !m_pTexture->GetWidth() || !m_pTexture->GetHeight())
        return;
    // The far edge is x plus width: x 64 and width 32 in a texture 256 wide give 96 / 256 = 0.375,
    // where the near edge is 0.25.
    out.x = float(uint32_t(r->x) + r->width) / float(m_pTexture->GetWidth());
    out.y = float(uint32_t(r->y) + r->height) / float(m_pTexture->GetHeight());
}
