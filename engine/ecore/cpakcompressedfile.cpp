#include "engine/ecore/cpakcompressedfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cpak.h"
#include "engine/ecore/pakkeystream.h"
#include "engine/ecore/strutils.h"

#include <cstring>

CPakCompressedFile::CPakCompressedFile(const PakRecord& record, CPak* pPak)
    : CPakFile(record, pPak), m_pData(nullptr)
{
}

CPakCompressedFile::~CPakCompressedFile()
{
    Close();
}

bool CPakCompressedFile::Fail(void* pData, void* pPacked)
{
    if (pData)
        ZONE_FREE(pData);
    if (pPacked)
        ZONE_FREE(pPacked);
    CLog::Print("%s: failed to open file '%s' from pack '%s'", "CPakCompressedFile::Open", m_szName,
                m_pPak ? m_pPak->GetName() : "");
    return false;
}

bool CPakCompressedFile::Open()
{
    if (m_pData)
        return false;
    const uint32_t packedSize = m_Record.packedSize;
    const uint32_t size = DataSize();
    // An empty block has no method byte; a block beyond the archive cannot be read whole.
    if (!m_pPak || packedSize == 0 || m_pPak->GetSize() < 0 ||
        m_Record.offset > uint32_t(m_pPak->GetSize()) ||
        packedSize > uint32_t(m_pPak->GetSize()) - m_Record.offset)
        return Fail(nullptr, nullptr);

    // An empty entry still opens: its buffer holds at least one byte.
    uint8_t* pData = static_cast<uint8_t*>(ZONE_ALLOC(size ? size : 1));
    uint8_t* pPacked = static_cast<uint8_t*>(ZONE_ALLOC(packedSize));
    if (!pData || !pPacked)
        return Fail(pData, pPacked);
    if (!m_pPak->Seek(m_Record.offset) || !m_pPak->ReadFully(pPacked, packedSize))
        return Fail(pData, pPacked);
    if (m_Record.flags & PakRecord::FLAG_SCRAMBLED)
        UnscramblePakBlock(pPacked, pPacked, packedSize);
    uint32_t decoded = size;
    if (!DecodePakBlock(pData, &decoded, pPacked, packedSize))
        return Fail(pData, pPacked);
    // A block that decodes shorter than the record's size leaves zeros, not stale zone bytes.
    if (decoded < size)
        MemSet(pData + decoded, 0, size - decoded);
    ZONE_FREE(pPacked);
    m_pData = pData;
    m_uPosition = 0;
    return true;
}

bool CPakCompressedFile::Close()
{
    if (!m_pData)
        return false;
    ZONE_FREE(m_pData);
    m_pData = nullptr;
    return true;
}

bool CPakCompressedFile::IsOpen()
{
    return m_pData != nullptr;
}

bool CPakCompressedFile::Read(void* pBuffer, uint32_t n)
{
    if (!m_pData || m_uPosition > DataSize() || n > DataSize() - m_uPosition)
        return false;
    if (pBuffer && n > 0)
        std::memcpy(pBuffer, m_pData + m_uPosition, n); // the library's copy: whole entries go by it
    m_uPosition += n;
    return true;
}
