#pragma once
// A texture whose pixels the program writes itself (the overlay's memory map): a buffer of its
// own, locked for writing and uploaded on the next use after each unlock.

#include "engine/graphics/ctexture.h"

class CSoftwareTexture : public CTexture
{
public:
    static constexpr int NAME_SIZE = 64;

    // One level of an uncompressed format; the buffer starts zeroed. A format without a pixel
    // size or a buffer the zone cannot hold leaves a texture that Lock refuses.
    CSoftwareTexture(const char* name, uint32_t width, uint32_t height, uint32_t format);
    ~CSoftwareTexture() override;

    // The pixel buffer (width x height x bytes per pixel, rows packed), marked locked; null when
    // there is none.
    void* Lock();
    // Ends the writing; the texture uploads on its next SetupToRender.
    void Unlock();
    bool IsLocked() const { return m_locked != 0; }

    void SetupToRender(uint32_t stage) override;
    const char* GetName() const override { return m_szName; }

private:
    void Upload();

    char m_szName[NAME_SIZE];
    uint8_t* m_pPixels;
    uint8_t m_locked;
};
