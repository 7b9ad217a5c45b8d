/*
 * Decodes Ogg Vorbis to 16-bit PCM in pieces, with vorbisfile reading its input through callbacks
 * over a CFile. Load opens the decoder and works out the format and total size; GetBytes then
 * decodes into one buffer that every voice of the sound shares. The decoder has a single position,
 * mirrored in m_uPosition, so reads in sequence go straight on and a jump costs a seek. Close
 * returns the object to its empty state, and both Load and the destructor go through it.
 */
#include "engine/sound/csoundfileogg.h"
#include "engine/ecore/cfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>

size_t OggRead(void* pBuffer, size_t size, size_t count, void* pFile)
{
    CFile* file = static_cast<CFile*>(pFile);
    size_t n = size * count;
    if (n == 0)
        return 0;
    const int64_t left = int64_t(file->GetSize()) - int64_t(file->GetPosition());
    if (left <= 0)
        return 0;
    // A read past the end is cut to what is left: 4096 wanted with 10 left gives 10. The result
    // counts bytes, which equals fread's item count only for a size of 1.
    if (int64_t(n) > left)
        n = size_t(left);
    if (!file->Read(pBuffer, uint32_t(n)))
        return 0;
    return n;
}

int OggSeek(void* pFile, int64_t offset, int whence)
{
    CFile* file = static_cast<CFile*>(pFile);
    const uint32_t low = uint32_t(offset);
    switch (whence)
    {
    case SEEK_SET:
        return file->Seek(low) ? 0 : -1;
    // Only a move by zero succeeds; a real relative move is refused.
    case SEEK_CUR:
        return low == 0 ? 0 : -1;
    case SEEK_END:
        return file->Seek(uint32_t(file->GetSize()) - low) ? 0 : -1;
    default:
        return -1;
    }
}

int OggClose(void* pFile)
{
    static_cast<CFile*>(pFile)->Close();
    return 0;
}

long OggTell(void* pFile)
{
    return long(static_cast<CFile*>(pFile)->GetPosition());
}

namespace
{
// Each text takes the calling method's name and then the file name, in the order Print receives
// them.
const char* OpenErrorFormat(int code)
{
    switch (code)
    {
    case OV_EVERSION:
        return "%s: file '%s' has bad vorbis ver";
    case OV_EBADHEADER:
        return "%s: file '%s' has invalid header";
    case OV_ENOTVORBIS:
        return "%s: file '%s' has no vorbis data";
    case OV_EFAULT:
        return "%s: internal error (reading '%s')";
    case OV_EREAD:
        return "%s: failed to read file '%s'";
    default:
        return "%s: unknown error (reading '%s')";
    }
}

const char* SeekErrorFormat(int code)
{
    switch (code)
    {
    case OV_ENOSEEK:
        return "%s: seek error for file '%s' - stream isn't seekable";
    case OV_EINVAL:
        return "%s: seek error for file '%s' - invalid argument value";
    case OV_EREAD:
        return "%s: seek error for file '%s' - failed to read media";
    case OV_EFAULT:
        return "%s: seek error for file '%s' - internal logic fault";
    case OV_EBADLINK:
        return "%s: seek error for file '%s' - invalid stream section";
    default:
        return "%s: seek error for file '%s' - unknown error";
    }
}
} // namespace

CSoundFileOgg::CSoundFileOgg() : m_uPosition(0), m_uCapacity(0), m_uTotal(0)
{
    m_pVorbis = static_cast<OggVorbis_File*>(ZONE_ALLOC(sizeof(OggVorbis_File)));
    // A null datasource is the sign that nothing is open, so Close and GetBytes can test it even
    // before a Load.
    if (m_pVorbis)
        std::memset(m_pVorbis, 0, sizeof(OggVorbis_File));
    m_pData = static_cast<uint8_t*>(ZONE_ALLOC(INITIAL_CAPACITY));
    if (m_pData)
        m_uCapacity = INITIAL_CAPACITY;
}

CSoundFileOgg::~CSoundFileOgg()
{
    Close();
    if (m_pData)
        ZONE_FREE(m_pData);
    if (m_pVorbis)
        ZONE_FREE(m_pVorbis);
}

// Counts the PCM buffer and the decoder structure, not what the library allocates behind it.
uint32_t CSoundFileOgg::GetMemorySize()
{
    return m_uCapacity + uint32_t(sizeof(OggVorbis_File));
}

void CSoundFileOgg::Load(CFile* pFile)
{
    Close();
    m_pFile = pFile;
    if (!pFile || !m_pVorbis)
        return;

    const ov_callbacks callbacks = {OggRead, OggSeek, OggClose, OggTell};
    const int result = ov_open_callbacks(pFile, m_pVorbis, nullptr, 0, callbacks);
    if (result < 0)
    {
        CLog::Print(OpenErrorFormat(result), "CSoundFileOgg::Load", pFile->GetName());
        // The decoder leaves its source open on failure; close it so the file can open again.
        pFile->Close();
        Close();
        return;
    }
    const vorbis_info* info = ov_info(m_pVorbis, -1);
    if (!info || info->channels <= 0 || info->rate <= 0)
    {
        Close();
        return;
    }
    m_Format.wFormatTag = WAVE_FORMAT_PCM;
    m_Format.nChannels = WORD(info->channels);
    m_Format.nSamplesPerSec = DWORD(info->rate);
    m_Format.wBitsPerSample = 16;
    m_Format.nBlockAlign = WORD(m_Format.nChannels * 2);
    m_Format.nAvgBytesPerSec = m_Format.nBlockAlign * m_Format.nSamplesPerSec;
    m_Format.cbSize = 0;
    // The library counts frames, so 44100 frames of 16-bit stereo become 176400 bytes. A negative
    // error code counts as 0, and a size beyond 32 bits is capped.
    int64_t total = ov_pcm_total(m_pVorbis, -1);
    if (total < 0)
        total = 0;
    total *= m_Format.nBlockAlign;
    m_uTotal = total > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(total);
}

void CSoundFileOgg::Close()
{
    m_uPosition = 0;
    m_uTotal = 0;
    if (m_pVorbis && m_pVorbis->datasource)
    {
        ov_clear(m_pVorbis); // closes the file through OggClose
        m_pVorbis->datasource = nullptr;
    }
    m_Format = WAVEFORMATEX();
    m_pFile = nullptr;
}

const uint8_t* CSoundFileOgg::GetBytes(uint32_t position, uint32_t length)
{
    if (!m_pVorbis || !m_pVorbis->datasource || m_Format.nBlockAlign == 0)
        return nullptr;
    const char* name = m_pFile ? m_pFile->GetName() : "";

    // The seek works in frames: position 4096 with a block of 4 is frame 1024. Positions are
    // expected on a frame boundary, since the division drops a remainder.
    if (position != m_uPosition)
    {
        const int result = ov_pcm_seek(m_pVorbis, ogg_int64_t(position / m_Format.nBlockAlign));
        if (result != 0)
        {
            CLog::Print(SeekErrorFormat(result), "CSoundFileOgg::GetBytes", name);
            return nullptr;
        }
        m_uPosition = position;
    }

    // The old samples are not needed, so the buffer is freed before the larger one is taken. If
    // that fails, capacity 0 makes the next call allocate again.
    if (length > m_uCapacity)
    {
        CLog::Print("%s: changing m_pData size to %i bytes (performance warning)", "CSoundFileOgg::GetBytes",
                    int(length));
        if (m_pData)
            ZONE_FREE(m_pData);
        m_pData = static_cast<uint8_t*>(ZONE_ALLOC(length));
        m_uCapacity = m_pData ? length : 0;
        if (!m_pData)
            return nullptr;
    }

    uint32_t done = 0;
    // One ov_read may return less than asked, so the loop goes on until length is reached.
    // m_uPosition moves with each piece and still matches the decoder if a later piece fails.
    while (done < length)
    {
        int section = 0;
        const uint32_t want = length - done > uint32_t(INT_MAX) ? uint32_t(INT_MAX) : length - done;
        // The arguments ask for little-endian, 2-byte, signed samples, matching the format set in
        // Load.
        const long got =
            ov_read(m_pVorbis, reinterpret_cast<char*>(m_pData) + done, int(want), 0, 2, 1, &section);
        if (got < 0)
        {
            CLog::Print("%s: error occurred during reading the file '%s'", "CSoundFileOgg::GetBytes", name);
            return nullptr;
        }
        if (got == 0)
        {
            CLog::Print("%s: eof reached during reading the file '%s'", "CSoundFileOgg::GetBytes", name);
            // What the stream did not fill is silence, not the last read's samples.
            std::memset(m_pData + done, 0, length - done);
            return m_pData;
        }
        done += uint32_t(got);
        m_uPosition += uint32_t(got);
    }
    return m_pData;
}
