#pragma once
// The alpha masks of sprite sheets, as scene objects test clicks against them: one alpha byte
// per texel of the sheet's texture, when it has one.

#include <cstdint>

class CFramesHolder;
class CSprite;
class CVec2;

// The mask of a file-based texture that has one (32-bit TGA), else null.
const uint8_t* GetSheetAlphaMask(const CFramesHolder* sheet);
// The alpha under the texel, whole texels by truncation; 0 outside the texture.
uint8_t GetMaskAlpha(const CSprite& sprite, const uint8_t* mask, float texelX, float texelY);
// The alpha of the sheet's texel under a render-target point.
uint8_t GetMaskAlphaAt(const CSprite& sprite, const uint8_t* mask, const CVec2& point);
