#pragma once
// The baseline of the sprite benchmarks: the same textured, alpha-blended quads drawn with the
// fewest OpenGL calls (one client-array draw of two arrays per sprite) on a window and context of
// their own, and how both sides are timed and compared. Run headless with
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

    ~DirectGlSprites()
    {
        if (m_context)
        {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(1, &m_texture);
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

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_texture = 0;
    float m_pos[8] = {};
    float m_uv[8] = {};
};

// Seconds that f takes.
template <typename F> double SecondsOf(F&& f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    auto median = [](std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["fps"] = 1.0 / median(times);
    state.counters["gl_fps"] = 1.0 / median(baseTimes);
    state.counters["ratio_to_gl"] = median(ratios);
}
