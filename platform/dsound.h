/*
 * Declares the part of the DirectSound interface that the sound code is written against, with the
 * Windows names, flag values and error codes, so callers compile unchanged. DirectSoundCreate
 * gives a device, the device makes buffers, and a buffer created with DSBCAPS_CTRLPOSITIONNOTIFY
 * gives its IDirectSoundNotify through QueryInterface. Samples go in between Lock and Unlock, and
 * Play and Stop then drive the buffer. Objects are reference counted and end with their last
 * Release.
 */
#pragma once
// DirectSound as the engine uses it: a device, a primary buffer that fixes the output format,
// secondary PCM buffers mixed in software, and position notifications that signal events.

#include "platform/wintypes.h"

// ---- Formats -------------------------------------------------------------------
#define WAVE_FORMAT_PCM 1

struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // For PCM this is nSamplesPerSec times nBlockAlign: 44100 Hz 16-bit stereo gives 44100 * 4 =
    // 176400.
    DWORD nAvgBytesPerSec;
    // Bytes in one frame, a sample for every channel: 2 channels of 16 bits make 4. Buffer
    // creation rejects a format where this does not agree with the other fields.
    WORD nBlockAlign;
    WORD wBitsPerSample;
    // Size of extra format data after the structure. Buffers store 0 here, as PCM has none.
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// ---- Buffer description ----------------------------------------------------------
struct DSBUFFERDESC
{
    DWORD dwSize; // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    // Must be 0 for a primary buffer, otherwise from DSBSIZE_MIN to DSBSIZE_MAX.
    DWORD dwBufferBytes;
    DWORD dwReserved;
    // Must be null for a primary buffer, whose format is set by SetFormat, and is required for a
    // secondary one.
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCHARDWARE 0x00000004u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
#define DSBCAPS_CTRL3D 0x00000010u
// The CTRL flags are fixed at creation. Volume, pan and notification calls fail on a buffer made
// without the matching flag.
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100u
#define DSBCAPS_CTRLFX 0x00000200u
#define DSBCAPS_STICKYFOCUS 0x00004000u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000u
#define DSBCAPS_LOCDEFER 0x00040000u

// Four bytes hold one full frame of the widest accepted format, 16-bit stereo, so a buffer is
// never without a frame.
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000

#define DSBPLAY_LOOPING 0x00000001u

#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_BUFFERLOST 0x00000002u
#define DSBSTATUS_LOOPING 0x00000004u

// The first flag replaces the offset passed to Lock, the second its byte count; they can be
// combined.
#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

// The levels are ordered numbers: SetFormat compares them and wants at least DSSCL_PRIORITY.
#define DSSCL_NORMAL 0x00000001u
#define DSSCL_PRIORITY 0x00000002u
#define DSSCL_EXCLUSIVE 0x00000003u
#define DSSCL_WRITEPRIMARY 0x00000004u

// Volume in hundredths of a decibel; pan attenuates the opposite channel by |pan| of them.
#define DSBVOLUME_MIN (-10000)
// Zero is full volume and the range goes down from there, so a buffer can be made quieter but not
// amplified. -600 is 6 dB down, about half the amplitude.
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000

// ---- Notifications --------------------------------------------------------------
#define DSBPN_OFFSETSTOP 0xFFFFFFFFu

struct DSBPOSITIONNOTIFY
{
    // In bytes from the start of the buffer and below its size, or DSBPN_OFFSETSTOP.
    DWORD dwOffset;
    HANDLE hEventNotify;
};
typedef DSBPOSITIONNOTIFY* LPDSBPOSITIONNOTIFY;
typedef const DSBPOSITIONNOTIFY* LPCDSBPOSITIONNOTIFY;

// ---- Results --------------------------------------------------------------------
#define MAKE_DSHRESULT(code) ((HRESULT)(0x88780000u | (DWORD)(code)))

#define DS_OK S_OK
// The top bit is clear, so this is a success code, unlike DSERR_ALLOCATED, which has the same low
// digits.
#define DS_NO_VIRTUALIZATION ((HRESULT)0x0878000Au)
// Worked through the macro: 10 is 0x0A, giving 0x8878000A.
#define DSERR_ALLOCATED MAKE_DSHRESULT(10)
#define DSERR_CONTROLUNAVAIL MAKE_DSHRESULT(30)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_DSHRESULT(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_DSHRESULT(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_DSHRESULT(100)
#define DSERR_UNSUPPORTED ((HRESULT)0x80004001u)
#define DSERR_NODRIVER MAKE_DSHRESULT(120)
#define DSERR_ALREADYINITIALIZED MAKE_DSHRESULT(130)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110u)
#define DSERR_BUFFERLOST MAKE_DSHRESULT(150)
#define DSERR_OTHERAPPHASPRIO MAKE_DSHRESULT(160)
#define DSERR_UNINITIALIZED MAKE_DSHRESULT(170)
#define DSERR_NOINTERFACE E_NOINTERFACE

// ---- Identifiers ----------------------------------------------------------------
typedef const GUID* LPCGUID;

inline constexpr GUID DSDEVID_DefaultPlayback = {
    0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
inline constexpr GUID DS3DALG_DEFAULT = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID IID_IDirectSound = {
    0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectSoundBuffer = {
    0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectSoundNotify = {
    0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

// ---- Interfaces -------------------------------------------------------------------
// Every method may be called from any thread; each object guards its own state.
struct IUnknown;
typedef IUnknown* LPUNKNOWN;

struct IDirectSoundBuffer;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound
{
    virtual HRESULT QueryInterface(REFIID riid, LPVOID* ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                      LPUNKNOWN pUnkOuter) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel) = 0;

protected:
    // Protected, so callers can't delete the object and have to go through Release.
    virtual ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

struct IDirectSoundBuffer
{
    virtual HRESULT QueryInterface(REFIID riid, LPVOID* ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Both cursors are byte offsets, and either pointer may be null.
    virtual HRESULT GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor) = 0;
    virtual HRESULT GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated, LPDWORD pdwSizeWritten) = 0;
    virtual HRESULT GetVolume(LONG* plVolume) = 0;
    virtual HRESULT GetPan(LONG* plPan) = 0;
    virtual HRESULT GetStatus(LPDWORD pdwStatus) = 0;
    // The range may wrap past the end of the buffer, which is why two regions come back. Pass both
    // to Unlock when the writing is done.
    virtual HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                         LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) = 0;
    virtual HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) = 0;
    // A byte offset, rounded down to a whole frame.
    virtual HRESULT SetCurrentPosition(DWORD dwNewPosition) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX pcfxFormat) = 0;
    virtual HRESULT SetVolume(LONG lVolume) = 0;
    virtual HRESULT SetPan(LONG lPan) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                           DWORD dwAudioBytes2) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

struct IDirectSoundNotify
{
    virtual HRESULT QueryInterface(REFIID riid, LPVOID* ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Only while the buffer is stopped. Each event is signalled every time the play cursor
    // passes its offset; DSBPN_OFFSETSTOP fires when the buffer stops.
    virtual HRESULT SetNotificationPositions(DWORD dwPositionNotifies,
                                             LPCDSBPOSITIONNOTIFY pcPositionNotifies) = 0;

protected:
    virtual ~IDirectSoundNotify() = default;
};
typedef IDirectSoundNotify* LPDIRECTSOUNDNOTIFY;

// pcGuidDevice: null or DSDEVID_DefaultPlayback. The output is 44100 Hz, 16-bit stereo.
HRESULT DirectSoundCreate(LPCGUID pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter);
