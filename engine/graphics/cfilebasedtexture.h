#pragma once
// A texture made from a data file: its size and format come from probing the file as DDS, then
// TGA, then JPG at construction; the pixels are uploaded on the first use after each creation.

#include "engine/graphics/ctexture.h"

class CFile;

class CFileBasedTexture : public CTexture
{
public:
    // Keeps the file (owned by the file system) and probes it; a file that matches no probe
    // leaves a texture of size 0 x 0, which cannot be created.
    explicit CFileBasedTexture(CFile* file);
    ~CFileBasedTexture() override;

    void SetupToRender(uint32_t stage) override;
    // The file's registered name; null without a file.
    const char* GetName() const override;
    CFile* GetFile() const { return m_pFile; }

    // One alpha byte per texel, top row first, read once from a 32-bit TGA file and kept until
    // the texture is destroyed; null for every other file.
    const uint8_t* GetAlphaMask();

    // The file changed: closes it if open, probes it again and marks the texture for upload.
    void OnFileChanged();

    // Bytes of one DDS level (8 or 16 bytes per 4 x 4 block for DXT, 4 per texel for A8R8G8B8).
    static uint64_t GetLevelSize(uint32_t format, uint32_t width, uint32_t height);

protected:
    // Each opens nothing: the file is open; each leaves it at position 0.
    bool CopyInGpmDDS(CFile* file);
    bool CopyInGpmTGA(CFile* file);
    bool CopyInGpmJPG(CFile* file);

private:
    void Probe();
    bool ProbeDDS(CFile* file);
    bool ProbeTGA(CFile* file);
    bool ProbeJPG(CFile* file);

    CFile* m_pFile;
    uint8_t* m_pAlphaMask;
};
