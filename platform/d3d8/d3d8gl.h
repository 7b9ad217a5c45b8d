/*
 * Holds one process-wide table of OpenGL function pointers together with flags for optional driver
 * features. The pointers start null and the flags false, so the table is usable only after
 * D3D8GlLoad has succeeded with a context current.
 */
#pragma once
// Internal to the Direct3D stand-in: the OpenGL entry points beyond 1.1, loaded once through SDL.

#include <GL/gl.h>
#include <GL/glext.h>

struct D3D8Gl
{
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    // Selects the unit whose texture coordinate array the following client-state calls set up. It
    // is separate from ActiveTexture, which selects the unit for binding textures.
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLUNIFORM1FPROC Uniform1f = nullptr;
    PFNGLUNIFORM4FPROC Uniform4f = nullptr;
    // Having CompressedTexImage2D does not mean that the driver takes the S3TC formats, hence a
    // flag of its own.
    bool hasS3tc = false;
    // A pixel key with blend set yields a shader that requires GL_EXT_shader_framebuffer_fetch,
    // which does not compile on a driver without that extension.
    bool hasFramebufferFetch = false; // programs may read the colour buffer
    bool hasDepthClamp = false;
    bool loaded = false;
};

extern D3D8Gl g_d3d8Gl;

// Loads the entry points with the current context; false when one is missing.
bool D3D8GlLoad();
