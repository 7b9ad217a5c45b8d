/*
 * Finds the alpha of the sheet texel under a point, so that a click can tell drawn parts from
 * transparent ones. A caller fetches the mask once and passes it to each lookup.
 */
#include "game/alphamask.h"

#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"

#include <cmath>

const uint8_t* GetSheetAlphaMask(const CFramesHolder* sheet)
{
    CFileBasedTexture* texture = sheet ? dynamic_cast<CFileBasedTexture*>(sheet->GetTexture()) : nullptr;
    return texture ? texture->GetAlphaMask() : nullptr;
}

uint8_t GetMaskAlpha(const CSprite& sprite, const uint8_t* mask, float texelX, float texelY)
{
    const CTexture* texture = sprite.GetFramesHolder() ? sprite.GetFramesHolder()->GetTexture() : nullptr;
    if (!mask || !texture)
        return 0;
    // Compared before the conversion: a point far outside (or not a number) never indexes.
    const float x = std::trunc(texelX), y = std::trunc(texelY);
    // Truncation turns -0.5 into -0, which passes, so it reads texel 0.
    if (!(x >= 0.0f && y >= 0.0f && x < float(texture->GetWidth()) && y < float(texture->GetHeight())))
        return 0;
    // Rows follow each other without padding: texel (3, 2) of a 64-wide texture is byte 131. The
    // mask must belong to this sprite's texture, whose size sets the bounds.
    return mask[size_t(y) * texture->GetWidth() + size_t(x)];
}

uint8_t GetMaskAlphaAt(const CSprite& sprite, const uint8_t* mask, const CVec2& point)
{
    CVec2 texel;
    sprite.GetTexelPosition(texel, point);
    return GetMaskAlpha(sprite, mask, texel.x, texel.y);
}
