#pragma once
// Internal to the Direct3D stand-in: the pixel stage as a GLSL 1.20 program generated from the
// texture-stage and render states. Every stage's result is rounded to 8 bits as Direct3D's
// stages are, the alpha test compares on the 0..255 scale, and where the driver lets a program
// read the colour buffer, blending happens in the program too, rounded once.

#include "platform/d3d8.h"

#include <string>

constexpr int kD3D8GlStages = 4;

// Everything the program depends on; equal keys share a program. Bytes only, no padding.
struct D3D8PixelKey
{
    struct Stage
    {
        BYTE colorOp, colorArg1, colorArg2, colorArg0;
        BYTE alphaOp, alphaArg1, alphaArg2, alphaArg0;
    };
    Stage stage[kD3D8GlStages];
    BYTE stages;    // stages that run
    BYTE textured;  // bit s: stage s samples its texture
    BYTE alphaFunc; // D3DCMP_*, 0 without the alpha test
    BYTE blend;     // 1: blending in the program
    BYTE srcBlend, destBlend, blendOp;
    BYTE specular;    // the specular colour is added after the stages
    BYTE destAlpha;   // the back buffer keeps alpha (else it reads as 1)
    BYTE secondary;   // the program reads the specular colour
    BYTE swapRedBlue; // bit s: stage s's texture holds blue in red and red in blue
    BYTE opaque;      // bit s: stage s's texture has no alpha of its own (it reads as 1)
};

// Whether a stage operation reads the stage's texture, through its arguments or its own alpha.
bool D3D8ReadsTexture(DWORD op, DWORD arg1, DWORD arg2, DWORD arg0);

// What the pixel stage needs to know of the bound textures, bit s for stage s.
struct D3D8BoundTextures
{
    unsigned bound = 0;       // a texture is bound
    unsigned swapRedBlue = 0; // its texels hold Direct3D's bytes, blue first
    unsigned opaque = 0;      // its alpha channel is not the texture's
};

// The key of the current states. vertexSpecular: the vertices carry a specular colour (else it
// is black); fetch: blending may go into the program.
D3D8PixelKey D3D8MakePixelKey(const DWORD rs[256], const DWORD tss[8][32], const D3D8BoundTextures& textures,
                              bool vertexSpecular, bool fetch);

std::string D3D8PixelVertexShader(const D3D8PixelKey& key);
// Uniforms: sampler2D t0..t3 for the textured stages, vec4 tf (the texture factor) and float
// aref (ALPHAREF, 0..255).
std::string D3D8PixelFragmentShader(const D3D8PixelKey& key);
