// Software skinning of one instance: a character-sized mesh of 4000 vertices with normals and
// one texture set, four weights each over 40 bones, posed and skinned once per iteration.

#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cskeleton.h"
#include "tools/lib/meshwriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
const uint32_t kVertices = 4000, kBones = 40;

void Quiet(const char*)
{
}

std::vector<uint8_t> Character()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    vp3tools::MeshDesc d;
    d.flags = 0x01 | 0x02 | 0x08 | 0x10;
    for (uint32_t i = 0; i < kVertices; i++)
    {
        vp3tools::MeshVertex v;
        v.position = {u(rng), u(rng) * 2.0f, u(rng)};
        v.normal = {0.0f, 1.0f, 0.0f};
        v.weights = {0.4f, 0.3f, 0.2f};
        for (auto& b : v.bones)
            b = uint8_t(rng() % kBones);
        d.vertices.push_back(v);
    }
    for (uint32_t i = 0; i + 2 < kVertices; i++)
        d.indices.insert(d.indices.end(), {i, i + 1, i + 2});
    d.subsets = {{3, 0, kVertices, 0, uint32_t(d.indices.size() / 3)}};
    d.rootBoneCount = 1;
    for (uint32_t b = 0; b < kBones; b++)
        d.bones.push_back({{0, 0, 0, 1}, {0, 0.1f, 0}, "bone" + std::to_string(b), 0, b ? b - 1 : 0});
    return vp3tools::WriteMesh(d);
}

void BM_SkinCharacter(benchmark::State& state)
{
    g_MemManager.Initialize(64u << 20);
    CLog::GetListeners().Add(&Quiet);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vp3-bench-skinning";
    std::filesystem::create_directories(dir);
    {
        std::vector<uint8_t> bytes = Character();
        std::ofstream(dir / "body.msh", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    CFileSystem::Initialize(dir.c_str());
    CMesh* mesh = CMeshCollector::Create("body.msh");
    if (!mesh)
    {
        state.SkipWithError("mesh not loaded");
        return;
    }
    CMeshInstance* inst = new (__FILE__, __LINE__) CMeshInstance(mesh);
    CMatrix4 world;
    world.SetIdentity();
    inst->SetTransform(&world);
    CSkeleton* s = inst->GetSkeleton();
    float t = 0.0f;
    for (auto _ : state)
    {
        t += 0.01f;
        for (uint32_t b = 0; b < s->GetBoneCount(); b++)
        {
            const float a = 0.1f * std::sin(t + float(b));
            s->GetBone(b)->rotation = CQuat(0.0f, 0.0f, std::sin(a), std::cos(a));
        }
        s->UpdateLocalMatrices();
        s->UpdateSkinMatrices();
        inst->Update(0.01f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    delete inst;
    CFileSystem::Deinitialize();
    std::filesystem::remove_all(dir);
    g_MemManager.Deinitialize();
}
BENCHMARK(BM_SkinCharacter)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
