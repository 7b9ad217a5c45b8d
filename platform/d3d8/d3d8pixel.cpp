// The stand-in's pixel stage in GLSL 1.20: texture stages, the alpha test and blending with
// Direct3D's 8-bit arithmetic.

#include "platform/d3d8/d3d8pixel.h"

#include <cstring>

namespace
{

// Whether a stage operation reads the given argument source through its arguments.
bool ReadsSource(DWORD op, DWORD arg1, DWORD arg2, DWORD arg0, DWORD source)
{
    // The mask drops the modifier bits, so a complemented or alpha-replicated argument still
    // counts as its source: D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12, and masked it is 2,
    // D3DTA_TEXTURE.
    auto is = [source](DWORD arg) { return (arg & D3DTA_SELECTMASK) == source; };
    switch (op)
    {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return is(arg1);
    case D3DTOP_SELECTARG2:
        return is(arg2);
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return is(arg0) || is(arg1) || is(arg2);
    default:
        return is(arg1) || is(arg2);
    }
}

} // namespace

bool D3D8ReadsTexture(DWORD op, DWORD arg1, DWORD arg2, DWORD arg0)
{
    // D3DTOP_BLENDTEXTUREALPHA takes its weight from the texel even when neither argument names
    // the texture. This test must be true for whatever makes Operation emit a "texN" name, because
    // the fragment shader declares that variable only for stages marked textured.
    return op == D3DTOP_BLENDTEXTUREALPHA || ReadsSource(op, arg1, arg2, arg0, D3DTA_TEXTURE);
}

namespace
{

// One argument as GLSL: a colour (vec3) or an alpha (float).
std::string Arg(BYTE arg, bool alpha, int stage)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        base = "diffuse";
        break;
    case D3DTA_TEXTURE:
        base = "tex" + std::to_string(stage);
        break;
    case D3DTA_TFACTOR:
        base = "tf";
        break;
    case D3DTA_SPECULAR:
        base = "spec";
        break;
    default: // CURRENT, and TEMP which has no register here
        base = "cur";
        break;
    }
    // For an alpha the replicate flag changes nothing. For a colour it spreads alpha over three
    // channels: the texture of stage 1 gives "tex1.aaa" with the flag and "tex1.rgb" without.
    std::string v = base + (alpha || (arg & D3DTA_ALPHAREPLICATE) ? (alpha ? ".a" : ".aaa") : ".rgb");
    // The complement applies after replication. The parentheses keep it one operand when Operation
    // pastes it into a product or after a minus sign.
    if (arg & D3DTA_COMPLEMENT)
        v = "(1.0 - " + v + ")";
    return v;
}

// One stage operation on colours or alphas.
std::string Operation(BYTE op, BYTE a1, BYTE a2, BYTE a0, bool alpha, int stage)
{
    const std::string x = Arg(a1, alpha, stage), y = Arg(a2, alpha, stage), z = Arg(a0, alpha, stage);
    // GLSL's mix(y, x, w) is y * (1 - w) + x * w, so argument 1 comes second: a weight of 1 gives
    // all of argument 1, a weight of 0 all of argument 2.
    auto mix = [&](const std::string& weight) { return "mix(" + y + ", " + x + ", " + weight + ")"; };
    switch (op)
    {
    case D3DTOP_DISABLE: // alpha only: the current alpha passes
        return alpha ? "cur.a" : "cur.rgb";
    case D3DTOP_SELECTARG1:
        return x;
    case D3DTOP_SELECTARG2:
        return y;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + x + " * " + y;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + x + " * " + y;
    case D3DTOP_ADD:
        return x + " + " + y;
    case D3DTOP_ADDSIGNED:
        // Results may leave 0..1 here, as 0.25 + 0.125 - 0.5 does; q() in the fragment shader
        // clamps them before the next stage reads them.
        return x + " + " + y + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + x + " + " + y + " - 0.5)";
    case D3DTOP_SUBTRACT:
        return x + " - " + y;
    case D3DTOP_ADDSMOOTH:
        return x + " + " + y + " - " + x + " * " + y;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return mix("diffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA:
        return mix("tex" + std::to_string(stage) + ".a");
    case D3DTOP_BLENDFACTORALPHA:
        return mix("tf.a");
    case D3DTOP_BLENDCURRENTALPHA:
        return mix("cur.a");
    case D3DTOP_MULTIPLYADD:
        return z + " + " + x + " * " + y;
    case D3DTOP_LERP:
        return "mix(" + y + ", " + x + ", " + z + ")";
    default: // MODULATE and the operations the engine never sets
        return x + " * " + y;
    }
}

// One blend factor as a GLSL vec4, where cur is the finished source colour and dst the colour
// buffer's. Values without a case, D3DBLEND_ONE among them, give 1.
std::string BlendFactor(BYTE f, bool destination)
{
    switch (f)
    {
    case D3DBLEND_ZERO:
        return "vec4(0.0)";
    case D3DBLEND_SRCCOLOR:
        return "cur";
    case D3DBLEND_INVSRCCOLOR:
        return "(1.0 - cur)";
    case D3DBLEND_SRCALPHA:
        return "vec4(cur.a)";
    case D3DBLEND_INVSRCALPHA:
        return "vec4(1.0 - cur.a)";
    case D3DBLEND_DESTALPHA:
        return "vec4(dst.a)";
    case D3DBLEND_INVDESTALPHA:
        return "vec4(1.0 - dst.a)";
    case D3DBLEND_DESTCOLOR:
        return "dst";
    case D3DBLEND_INVDESTCOLOR:
        return "(1.0 - dst)";
    case D3DBLEND_SRCALPHASAT:
        // As a source factor the colour gets min(source alpha, 1 - destination alpha), so alphas
        // of 0.75 and 0.5 give 0.5, while the alpha channel's factor is 1.
        return destination ? "vec4(1.0)" : "vec4(vec3(min(cur.a, 1.0 - dst.a)), 1.0)";
    }
    return "vec4(1.0)";
}

} // namespace

D3D8PixelKey D3D8MakePixelKey(const DWORD rs[256], const DWORD tss[8][32], const D3D8BoundTextures& textures,
                              bool vertexSpecular, bool fetch)
{
    const unsigned hasTexture = textures.bound;
    D3D8PixelKey k;
    // Zeroing keeps stages that do not run and blend fields that are not set from making otherwise
    // equal keys differ. destAlpha is not filled in below and leaves here as 0, which makes a
    // blending program read destination alpha as 1.
    memset(&k, 0, sizeof(k));
    int n = 0;
    // The first disabled colour operation ends the chain, whatever later stages hold: MODULATE,
    // MODULATE, DISABLE, MODULATE runs two stages. With none running, the diffuse colour is the
    // result.
    while (n < kD3D8GlStages && tss[n][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++n;
    k.stages = BYTE(n);
    bool secondary = false;
    for (int s = 0; s < n; ++s)
    {
        const DWORD* t = tss[s];
        D3D8PixelKey::Stage& st = k.stage[s];
        const bool bound = (hasTexture >> s) & 1;
        // An operation that reads a texture where none is bound passes its input on.
        auto put = [&](DWORD op, DWORD a1, DWORD a2, DWORD a0, BYTE& kop, BYTE& k1, BYTE& k2, BYTE& k0)
        {
            // This must come before the tests below, so that a replaced operation no longer counts
            // as reading a texture or the specular colour. Colour and alpha are replaced
            // independently.
            if (!bound && D3D8ReadsTexture(op, a1, a2, a0))
                op = D3DTOP_SELECTARG1, a1 = a2 = a0 = D3DTA_CURRENT;
            // Either the colour or the alpha operation is enough to set the stage's bit, hence the
            // OR.
            if (bound && D3D8ReadsTexture(op, a1, a2, a0))
                k.textured |= BYTE(1u << s);
            secondary = secondary || ReadsSource(op, a1, a2, a0, D3DTA_SPECULAR);
            kop = BYTE(op), k1 = BYTE(a1), k2 = BYTE(a2), k0 = BYTE(a0);
        };
        put(t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2], t[D3DTSS_COLORARG0], st.colorOp,
            st.colorArg1, st.colorArg2, st.colorArg0);
        put(t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2], t[D3DTSS_ALPHAARG0], st.alphaOp,
            st.alphaArg1, st.alphaArg2, st.alphaArg0);
    }
    if (rs[D3DRS_ALPHATESTENABLE])
    {
        DWORD f = rs[D3DRS_ALPHAFUNC];
        k.alphaFunc = BYTE(f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS ? f : D3DCMP_ALWAYS);
        // An always-passing test, including one that came from an invalid function, shares the
        // program that has no test at all.
        if (k.alphaFunc == D3DCMP_ALWAYS)
            k.alphaFunc = 0;
    }
    // Without fetch the blend states stay out of the key, so changing them does not call for
    // another program.
    if (fetch && rs[D3DRS_ALPHABLENDENABLE])
    {
        k.blend = 1;
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        // The two BOTH values set both factors at once and override whatever D3DRS_DESTBLEND
        // holds.
        if (src == D3DBLEND_BOTHSRCALPHA)
            src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
        else if (src == D3DBLEND_BOTHINVSRCALPHA)
            src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
        k.srcBlend = BYTE(src <= D3DBLEND_SRCALPHASAT ? src : D3DBLEND_ONE);
        k.destBlend = BYTE(dst <= D3DBLEND_SRCALPHASAT ? dst : D3DBLEND_ONE);
        DWORD op = rs[D3DRS_BLENDOP];
        k.blendOp = BYTE(op >= D3DBLENDOP_ADD && op <= D3DBLENDOP_MAX ? op : D3DBLENDOP_ADD);
    }
    // Only the textures that are sampled make programs differ.
    k.swapRedBlue = BYTE(textures.swapRedBlue & k.textured);
    // With stages 1 and 2 opaque (6) and stages 0 and 1 sampling (3), only bit 1 remains.
    k.opaque = BYTE(textures.opaque & k.textured);
    // A black specular colour adds nothing.
    k.specular = rs[D3DRS_SPECULARENABLE] && vertexSpecular ? 1 : 0;
    // Reads k.specular, so it has to follow the line above. When the vertices carry no specular
    // colour this stays 0, and stages that name it read constant black.
    k.secondary = vertexSpecular && (secondary || k.specular) ? 1 : 0;
    return k;
}

// Passes on only the inputs that the fragment shader for the same key reads, so both shaders of a
// program must be built from one key.
std::string D3D8PixelVertexShader(const D3D8PixelKey& key)
{
    // Positions arrive in clip space: the vertex stage ran on the processor.
    std::string s =
        "#version 120\nvoid main()\n{\n    gl_Position = gl_Vertex;\n    gl_FrontColor = gl_Color;\n";
    if (key.secondary)
        s += "    gl_FrontSecondaryColor = gl_SecondaryColor;\n";
    // Stage t takes its coordinates from gl_MultiTexCoord t, so they have to be submitted on the
    // texture unit with the stage's number.
    for (int t = 0; t < kD3D8GlStages; ++t)
        if ((key.textured >> t) & 1)
            s += "    gl_TexCoord[" + std::to_string(t) + "] = gl_MultiTexCoord" + std::to_string(t) + ";\n";
    return s + "}\n";
}

std::string D3D8PixelFragmentShader(const D3D8PixelKey& key)
{
    std::string s = "#version 120\n";
    // GLSL wants #extension before any declaration, so this must stay between the version line and
    // the uniforms.
    if (key.blend)
        s += "#extension GL_EXT_shader_framebuffer_fetch : require\n";
    // Both uniforms are declared for every key. A linker may drop one that goes unused, and its
    // location is then -1.
    s += "uniform vec4 tf;\nuniform float aref;\n";
    for (int t = 0; t < kD3D8GlStages; ++t)
        if ((key.textured >> t) & 1)
            s += "uniform sampler2D t" + std::to_string(t) + ";\n";
    // Direct3D's stages work on 8-bit values: every result is clamped and rounded to them.
    s += "vec4 q(vec4 c) { return floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5) * (1.0 / 255.0); }\n";
    // Rounds the interpolated colour too: 0.5 becomes floor(128.0) / 255, that is 128/255.
    s += "void main()\n{\n    vec4 diffuse = q(gl_Color);\n";
    s += key.secondary ? "    vec4 spec = q(gl_SecondaryColor);\n" : "    vec4 spec = vec4(0.0);\n";
    // CURRENT in the first stage therefore means the diffuse colour.
    s += "    vec4 cur = diffuse;\n";
    for (int t = 0; t < key.stages; ++t)
    {
        const D3D8PixelKey::Stage& st = key.stage[t];
        const std::string n = std::to_string(t);
        if ((key.textured >> t) & 1)
        {
            const std::string sample = "texture2D(t" + n + ", gl_TexCoord[" + n + "].xy)";
            const bool swap = (key.swapRedBlue >> t) & 1, opaque = (key.opaque >> t) & 1;
            std::string texel = sample + (swap ? ".bgra" : "");
            // Alpha is forced to 1 because the sampled alpha is not the texture's own; a swapped
            // opaque texel becomes vec4(sample.bgr, 1.0).
            if (opaque)
                texel = "vec4(" + sample + (swap ? ".bgr" : ".rgb") + ", 1.0)";
            s += "    vec4 tex" + n + " = " + texel + ";\n";
        }
        // Colour and alpha are computed in one assignment, so both read the previous stage's cur.
        // The clamp in q() acts per stage: MODULATE2X of 0.8 and 0.9 is 1.44 and goes on as 1.
        s += "    cur = q(vec4(" + Operation(st.colorOp, st.colorArg1, st.colorArg2, st.colorArg0, false, t) +
             ", " + Operation(st.alphaOp, st.alphaArg1, st.alphaArg2, st.alphaArg0, true, t) + "));\n";
    }
    // Runs after the last stage and leaves alpha alone, so the alpha test below is unaffected by
    // it.
    if (key.specular)
        s += "    cur = q(vec4(cur.rgb + spec.rgb, cur.a));\n";
    if (key.alphaFunc)
    {
        // Indexed by the D3DCMP value, 1 to 8. Entry 0 only fills the gap, since a key with
        // alphaFunc 0 skips this block.
        static const char* const kPasses[9] = {"",         "false",     "a < aref",  "a == aref", "a <= aref",
                                               "a > aref", "a != aref", "a >= aref", "true"};
        // Alpha and reference are whole numbers of 1/255 here, compared exactly.
        s += "    float a = floor(cur.a * 255.0 + 0.5);\n";
        // aref must be on the 0..255 scale: with GREATEREQUAL and a reference of 128, an alpha of
        // 127/255 gives a = 127 and the pixel is dropped before any blending.
        s += "    if (!(" + std::string(kPasses[key.alphaFunc]) + "))\n        discard;\n";
    }
    if (!key.blend)
        return s + "    gl_FragColor = cur;\n}\n";
    s += "    vec4 dst = gl_LastFragData[0];\n";
    // Set before the factors are used, so DESTALPHA weighs by 1 and INVDESTALPHA by 0.
    if (!key.destAlpha)
        s += "    dst.a = 1.0;\n";
    // Each factor is a vec4 or a parenthesised expression, so the products hold together. The same
    // factor covers colour and alpha.
    const std::string src = "cur * " + BlendFactor(key.srcBlend, false),
                      dst = "dst * " + BlendFactor(key.destBlend, true);
    std::string result;
    switch (key.blendOp)
    {
    case D3DBLENDOP_SUBTRACT:
        result = src + " - " + dst;
        break;
    case D3DBLENDOP_REVSUBTRACT:
        result = dst + " - " + src;
        break;
    // MIN and MAX compare the unweighted colours; the blend factors play no part.
    case D3DBLENDOP_MIN:
        result = "min(cur, dst)";
        break;
    case D3DBLENDOP_MAX:
        result = "max(cur, dst)";
        break;
    default:
        result = src + " + " + dst;
        break;
    }
    // One rounding, at the colour buffer.
    return s + "    gl_FragColor = clamp(" + result + ", 0.0, 1.0);\n}\n";
}
