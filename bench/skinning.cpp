// Software skinning of one instance: a character-sized mesh of 4000 vertices with normals and
// one texture set, four weights each over 40 bones, posed and skinned once per iteration. Beside
// it, in turns, a loop of the same arithmetic on plain arrays (positions, normals, weights,
// bone bytes and the skinning matrices the pose gave), whose results must be the engine's bit
// for bit; the ratio of the two is the cost of the engine's types and buffers.

#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/cvertexbuffer.h"
#include "tools/lib/meshwriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
using Clock = std::chrono::steady_clock;
const uint32_t kVertices = 4000, kBones = 40;

void Quiet(const char*)
{
}

std::vector<uint8_t> Character()
{
    // The fixed seed gives the same mesh in every run, so timings can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    vp3tools::MeshDesc d;
    d.flags = 0x01 | 0x02 | 0x08 | 0x10;
    for (uint32_t i = 0; i < kVertices; i++)
    {
        vp3tools::MeshVertex v;
        v.position = {u(rng), u(rng) * 2.0f, u(rng)};
        v.normal = {0.0f, 1.0f, 0.0f};
        // Only three weights are stored; the fourth is what is left to 1, here 1 - 0.4 - 0.3 - 0.2
        // = 0.1.
        v.weights = {0.4f, 0.3f, 0.2f};
        for (auto& b : v.bones)
            b = uint8_t(rng() % kBones);
        d.vertices.push_back(v);
    }
    // Each vertex starts a triangle with the next two, which gives 3998 triangles for 4000
    // vertices. Testing i + 2 rather than kVertices - 2 cannot wrap below zero if the count is
    // made small.
    for (uint32_t i = 0; i + 2 < kVertices; i++)
        d.indices.insert(d.indices.end(), {i, i + 1, i + 2});
    d.subsets = {{3, 0, kVertices, 0, uint32_t(d.indices.size() / 3)}};
    d.rootBoneCount = 1;
    // Each bone names the one before it, so the 40 bones form a single chain; bone 0 has none
    // before it and gets 0, as the unsigned b - 1 would wrap.
    for (uint32_t b = 0; b < kBones; b++)
        d.bones.push_back({{0, 0, 0, 1}, {0, 0.1f, 0}, "bone" + std::to_string(b), 0, b ? b - 1 : 0});
    return vp3tools::WriteMesh(d);
}

// Swings every bone about z, each out of step with its neighbours. The quaternion holds the sine
// and cosine of a, so it has unit length and turns the bone by 2a, at most 0.2 radians. The
// rotations must be set before the two updates, which derive the matrices from them.
void Pose(CSkeleton* s, float t)
{
    for (uint32_t b = 0; b < s->GetBoneCount(); b++)
    {
        const float a = 0.1f * std::sin(t + float(b));
        s->GetBone(b)->rotation = CQuat(0.0f, 0.0f, std::sin(a), std::cos(a));
    }
    s->UpdateLocalMatrices();
    s->UpdateSkinMatrices();
}

// The mesh's vertices as plain arrays, and the plain loop over them.
struct PlainMesh
{
    std::vector<float> position, normal, weight; // three per vertex
    std::vector<uint8_t> bone;                   // four per vertex, as stored
    std::vector<float> matrix;                   // sixteen per bone
    std::vector<float> outPosition, outNormal;

    explicit PlainMesh(const CVertexBuffer* vb)
    {
        for (uint32_t i = 0; i < vb->GetVertexCount(); i++)
        {
            const CVec3* p = vb->GetPosition(i);
            const CVec3* n = vb->GetNormal(i);
            const float* w = vb->GetBlendWeights(i);
            const uint8_t* b = vb->GetBoneIndices(i);
            position.insert(position.end(), {p->x, p->y, p->z});
            normal.insert(normal.end(), {n->x, n->y, n->z});
            weight.insert(weight.end(), {w[0], w[1], w[2]});
            bone.insert(bone.end(), b, b + 4);
        }
        outPosition.resize(position.size());
        outNormal.resize(normal.size());
    }

    // Copies 16 floats, 64 bytes, per bone. Call it after the skeleton has been posed; Skin works
    // on this copy and does not see later poses.
    void TakeMatrices(const CSkeleton* s)
    {
        matrix.resize(size_t(s->GetBoneCount()) * 16);
        for (uint32_t b = 0; b < s->GetBoneCount(); b++)
            std::memcpy(&matrix[size_t(b) * 16], s->GetBones()[b].workMatrix.m, 64);
    }

    // Halving the negated bits gives a first guess at 1 / sqrt(x), and one correction step refines
    // it. For x = 4 the guess is 0.5 and stays 0.5; for x = 2 it is 0.75, corrected to about 0.706
    // (exact: 0.707). For x up to 0.25 the difference has its top bit set, so the signed shift
    // yields a negative guess: x = 0.25 gives -2, which fabs turns into 2.
    static float InvSqrt(float x) // the engine's approximation, step for step
    {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        const int32_t guess = int32_t(0xBE800000u - bits) >> 1;
        float y;
        std::memcpy(&y, &guess, 4);
        return std::fabs((1.47f - 0.47f * x * y * y) * y);
    }

    void Skin()
    {
        const uint32_t bones = uint32_t(matrix.size() / 16);
        const size_t count = position.size() / 3;
        for (size_t i = 0; i < count; i++)
        {
            const float* w = &weight[3 * i];
            const float wk[4] = {w[0], w[1], w[2], 1.0f - w[0] - w[1] - w[2]};
            const uint8_t* b = &bone[4 * i];
            // The stored bytes run opposite to the weights: the first weight belongs to the fourth
            // byte, and the remainder weight to the first.
            const uint8_t bk[4] = {b[3], b[2], b[1], b[0]};
            const float px = position[3 * i], py = position[3 * i + 1], pz = position[3 * i + 2];
            const float nx = normal[3 * i], ny = normal[3 * i + 1], nz = normal[3 * i + 2];
            float p[3] = {0.0f, 0.0f, 0.0f}, n[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 4; k++)
            {
                // A bone number past the skeleton adds nothing, and its weight is not shared out
                // among the others.
                if (bk[k] >= bones)
                    continue;
                const float* m = &matrix[size_t(bk[k]) * 16];
                // Vectors are rows multiplied from the left, so the translation sits in elements
                // 12 to 14. Normals below leave it out, as a direction must not move.
                p[0] += (px * m[0] + py * m[4] + pz * m[8] + m[12]) * wk[k];
                p[1] += (px * m[1] + py * m[5] + pz * m[9] + m[13]) * wk[k];
                p[2] += (px * m[2] + py * m[6] + pz * m[10] + m[14]) * wk[k];
                n[0] += (nx * m[0] + ny * m[4] + nz * m[8]) * wk[k];
                n[1] += (nx * m[1] + ny * m[5] + nz * m[9]) * wk[k];
                n[2] += (nx * m[2] + ny * m[6] + nz * m[10]) * wk[k];
            }
            std::memcpy(&outPosition[3 * i], p, 12);
            const float lengthSq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            // A normal that sums to zero is stored as it is, since scaling it would divide by
            // zero.
            if (lengthSq > 0.0f)
            {
                // x times 1 / sqrt(x) is sqrt(x), so f is 1 / length: a squared length of 4 gives
                // 1 / (4 * 0.5) = 0.5. A plain 1 / sqrt would round differently and break the
                // bitwise comparison in Matches.
                const float f = 1.0f / (lengthSq * InvSqrt(lengthSq));
                n[0] *= f;
                n[1] *= f;
                n[2] *= f;
            }
            std::memcpy(&outNormal[3 * i], n, 12);
        }
    }

    // Whether the engine's skin buffer holds exactly these results.
    bool Matches(const CVertexBuffer* skin) const
    {
        // memcmp compares bits, so even 0.0 and -0.0 count as different. The loop runs over the
        // skin buffer's vertices, which must not outnumber those copied from the mesh.
        for (uint32_t i = 0; i < skin->GetVertexCount(); i++)
            if (std::memcmp(skin->GetPosition(i), &outPosition[3 * size_t(i)], 12) != 0 ||
                std::memcmp(skin->GetNormal(i), &outNormal[3 * size_t(i)], 12) != 0)
                return false;
        return true;
    }
};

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
    PlainMesh plain(mesh->GetVertexBuffer());
    Pose(s, 0.5f);
    inst->Update(0.01f);
    // Taken after Update, so both sides have skinned with the same matrices when they are
    // compared. This check runs once, outside the timing.
    plain.TakeMatrices(s);
    plain.Skin();
    if (!plain.Matches(inst->GetSkinBuffer()))
        state.SkipWithError("the plain loop's results differ from the engine's");

    float t = 0.0f;
    double engineSeconds = 0, plainSeconds = 0;
    // The engine's share covers posing and skinning; the plain loop only skins, with the matrices
    // of the first pose, and its amount of work does not depend on their values.
    for (auto _ : state)
    {
        t += 0.01f;
        const auto start = Clock::now();
        Pose(s, t);
        inst->Update(0.01f);
        // Makes the compiler treat the results as used, so it cannot drop the writes or move them
        // past the clock reading.
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        plain.Skin();
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        const double engine = std::chrono::duration<double>(middle - start).count();
        // Only the engine's part counts as iteration time; the plain loop is reported through the
        // counters alone.
        state.SetIterationTime(engine);
        engineSeconds += engine;
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    const double n = double(state.iterations());
    // After SkipWithError the loop makes no iterations, so n can be 0 and must not be divided by.
    state.counters["engine_us"] = n ? engineSeconds / n * 1e6 : 0;
    state.counters["plain_arrays_us"] = n ? plainSeconds / n * 1e6 : 0;
    state.counters["ratio_engine_over_plain_arrays"] = engineSeconds > 0 ? plainSeconds / engineSeconds : 0;
    // The instance goes before the file system and memory manager it was created under.
    delete inst;
    CFileSystem::Deinitialize();
    std::filesystem::remove_all(dir);
    g_MemManager.Deinitialize();
}
// UseManualTime makes the library take the times set in the loop. It may call the function several
// times, for warm-up and to find the iteration count, and each call repeats the whole setup.
BENCHMARK(BM_SkinCharacter)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinWarmUpTime(0.3)->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
