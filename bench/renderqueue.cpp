// The render queue's per-frame cost without drawing: queueing a scene's few dozen sprites, the
// stable insertion sort by depth, the passes and the emptying (no device, so nothing is drawn).

#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/cspritelist.h"

#include <benchmark/benchmark.h>

namespace
{
// Depths nearest first: the sort's worst case.
void BM_SpriteSort(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    CSpriteList list;
    for (auto _ : state)
    {
        list.Clear();
        for (uint32_t i = 0; i < n; i++)
            list.Add(nullptr, float(i) * 0.01f);
        list.Sort();
        benchmark::DoNotOptimize(list.Get(0).depth);
    }
}
BENCHMARK(BM_SpriteSort)->Arg(48)->Arg(256);

void BM_QueueFrame(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < n; i++)
            CRenderQueue::AddSprite(nullptr, float(i % 7) * 0.5f - 1.0f);
        CRenderQueue::RenderObjects();
    }
}
BENCHMARK(BM_QueueFrame)->Arg(48);
} // namespace

BENCHMARK_MAIN();
