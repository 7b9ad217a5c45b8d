#pragma once
// The baseline of the sprite benchmarks: the same textured, alpha-blended quads drawn with the
// fewest OpenGL calls (one client-array draw of two arrays per sprite), or the draws of a frame
// captured from the stand-in replayed as they are, on a window and context of their own, and how
// both sides are timed and compared. Run headless with
// SDL_VIDEODRIVER=offscreen.

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

struct DirectGlQuad
{
    float x0, y0, x1, y1; // pixels of the render target, top left first
    float u0, v0, u1, v1;
};

// A draw of a captured frame: its vertices as clip-space x, y, z, w and u, v.
struct DirectGlDraw
{
    GLenum mode;
    int texture; // from AddTexture, -1 for none
    bool blend;
    std::vector<float> vertices;
};

class DirectGlSprites
{
public:
    // A texture of B, G, R, A texels, top row first; linear or point filtering.
    bool Create(int width, int height, const uint32_t* texels, int texWidth, int texHeight, bool linear)
    {
        m_window = SDL_CreateWindow("baseline", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_context)
            return false;
        SDL_GL_MakeCurrent(m_window, m_context);
        SDL_GL_SetSwapInterval(0);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texWidth, texHeight, 0, 0x80E1 /* GL_BGRA */,
                     GL_UNSIGNED_BYTE, texels);
        const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4f(1, 1, 1, 1);
        glVertexPointer(2, GL_FLOAT, 0, m_pos);
        glTexCoordPointer(2, GL_FLOAT, 0, m_uv);
        return true;
    }

    // One more texture of B, G, R, A texels, linear filtering; its index for DirectGlDraw.
    int AddTexture(int width, int height, const uint32_t* texels)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, 0x80E1 /* GL_BGRA */, GL_UNSIGNED_BYTE,
                     texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        m_extraTextures.push_back(name);
        return int(m_extraTextures.size()) - 1;
    }

    ~DirectGlSprites()
    {
        if (m_context)
        {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(1, &m_texture);
            if (!m_extraTextures.empty())
                glDeleteTextures(GLsizei(m_extraTextures.size()), m_extraTextures.data());
            SDL_GL_MakeCurrent(m_window, nullptr);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    // Clears, draws every quad, swaps and waits for the rasterizer.
    void Frame(const std::vector<DirectGlQuad>& quads, uint32_t clearColor)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        glClearColor(float((clearColor >> 16) & 0xFF) / 255.0f, float((clearColor >> 8) & 0xFF) / 255.0f,
                     float(clearColor & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const DirectGlQuad& q : quads)
        {
            const float p[8] = {q.x0, q.y0, q.x1, q.y0, q.x0, q.y1, q.x1, q.y1};
            const float t[8] = {q.u0, q.v0, q.u1, q.v0, q.u0, q.v1, q.u1, q.v1};
            memcpy(m_pos, p, sizeof(p));
            memcpy(m_uv, t, sizeof(t));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        SDL_GL_SwapWindow(m_window);
        glFinish();
    }

    // Clears, draws the captured draws in their order (a texture or blend change only where the
    // next draw needs it), swaps and waits for the rasterizer.
    void Frame(const std::vector<DirectGlDraw>& draws, uint32_t clearColor)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        glClearColor(float((clearColor >> 16) & 0xFF) / 255.0f, float((clearColor >> 8) & 0xFF) / 255.0f,
                     float(clearColor & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The positions are in clip space already.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        int bound = 0; // the quads' own texture, enabled and blending, as Create left it
        bool blend = true;
        for (const DirectGlDraw& d : draws)
        {
            const int want = d.texture + 1;
            if (want != bound)
            {
                if (want == 0)
                    glDisable(GL_TEXTURE_2D);
                else
                {
                    if (bound == 0)
                        glEnable(GL_TEXTURE_2D);
                    glBindTexture(GL_TEXTURE_2D, m_extraTextures[size_t(d.texture)]);
                }
                bound = want;
            }
            if (d.blend != blend)
            {
                d.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
                blend = d.blend;
            }
            glVertexPointer(4, GL_FLOAT, 6 * sizeof(float), d.vertices.data());
            glTexCoordPointer(2, GL_FLOAT, 6 * sizeof(float), d.vertices.data() + 4);
            glDrawArrays(d.mode, 0, GLsizei(d.vertices.size() / 6));
        }
        SDL_GL_SwapWindow(m_window);
        glFinish();
        // Back to the state the quads' frames expect.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glVertexPointer(2, GL_FLOAT, 0, m_pos);
        glTexCoordPointer(2, GL_FLOAT, 0, m_uv);
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_texture = 0;
    float m_pos[8] = {};
    float m_uv[8] = {};
    std::vector<GLuint> m_extraTextures;
};

// Seconds that f takes.
template <typename F> double SecondsOf(F&& f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of a set of times (0 for none).
inline double MedianOf(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Frames of the measured path and of the baseline, drawn in turn (each benchmark iteration times
// one of each, the measured one as the iteration's time). The counters are medians, so that a
// frame slowed by other work on the machine moves neither side: "fps", "gl_fps" and
// "ratio_to_gl", the median of the pairs' frame-rate ratios.
template <typename Measured, typename Baseline>
void TimeAgainstBaseline(benchmark::State& state, Measured&& measured, Baseline&& baseline, int warmUpFrames)
{
    // The first frames compile the rasterizer's shaders on both sides.
    for (int i = 0; i < warmUpFrames; ++i)
    {
        measured();
        baseline();
    }
    std::vector<double> times, baseTimes, ratios;
    bool baselineFirst = false;
    for (auto _ : state)
    {
        double t = 0.0, b = 0.0;
        // Alternating the order keeps either side from always following the other.
        if (baselineFirst)
            b = SecondsOf(baseline), t = SecondsOf(measured);
        else
            t = SecondsOf(measured), b = SecondsOf(baseline);
        baselineFirst = !baselineFirst;
        times.push_back(t);
        baseTimes.push_back(b);
        ratios.push_back(b / t);
        state.SetIterationTime(t);
    }
    state.counters["fps"] = 1.0 / MedianOf(times);
    state.counters["gl_fps"] = 1.0 / MedianOf(baseTimes);
    state.counters["ratio_to_gl"] = MedianOf(ratios);
}
