/*
 * Reads a mesh file into vertex, index, subset and bone storage and refuses one whose header
 * promises more bytes than remain. CreateFromInternalFileFormat checks signature, version and
 * sizes first, allocates next, then reads the sections in file order: vertices, indices, subsets,
 * a box in version 2, bones. Read errors are tested once after the header and once at the end, not
 * at each read. The finished mesh is handed to CMeshCollector, which shares it between instances.
 */
#include "engine/graphics/cmesh.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cfilereader.h"
#include "engine/graphics/cindexbuffer.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/cvertexbuffer.h"

#include <cstring>

namespace
{
const char* const kFunc = "CMesh::CreateFromInternalFileFormat";

// In the file these fields take 4+4+1+4+1+1 = 15 bytes without gaps, while the struct is padded
// after indexSize, so it is filled field by field and not by one block read.
struct MeshHeader
{
    uint32_t flags;
    uint32_t vertexCount;
    uint8_t indexSize;
    uint32_t indexCount;
    uint8_t subsetCount;
    uint8_t boneCount;
};

// An index count of 0 means drawing without indices, and the index size must then be 0 too: size 2
// with 300 indices passes, size 2 with none does not.
bool IsHeaderValid(const MeshHeader& h)
{
    if (h.flags == 0 || h.vertexCount == 0 || h.subsetCount == 0)
        return false;
    if (h.indexCount != 0)
        return h.indexSize == 2 || h.indexSize == 4;
    return h.indexSize == 0;
}

// A subset whose range leaves the buffers keeps no primitives, so it is never drawn.
bool IsSubsetInside(const MeshSubset& s, uint32_t vertexCount, uint32_t indexCount, bool indexed)
{
    uint64_t n = 0;
    if (!CMesh::GetPrimitiveVertexCount(s.primitiveType, s.primitiveCount, n))
        return false;
    // The sums are made in 64 bits so that a large start cannot wrap into range: 0xFFFFFFFF plus 3
    // would give 2 in 32 bits. In an indexed draw n counts indices, not distinct vertices.
    if (indexed)
        return uint64_t(s.startIndex) + n <= indexCount && uint64_t(s.first) + s.vertexCount <= vertexCount;
    return uint64_t(s.first) + n <= vertexCount;
}

// The same vertices without their blend data, for a mesh that has no bones to skin with.
CVertexBuffer* WithoutBlendData(CVertexBuffer* src)
{
    const CVertexBuffer::Layout& from = src->GetLayout();
    CVertexBuffer* dst =
        NEW CVertexBuffer(from.flags & ~uint32_t(CVertexBuffer::VF_BLEND), from.vertexCount, false);
    if (!dst || dst->GetVertexCount() != from.vertexCount)
    {
        delete dst;
        return nullptr;
    }
    const CVertexBuffer::Layout& to = dst->GetLayout();
    const uint32_t head = from.blend; // position, rhw, normal and colour come first in both
    // Each vertex is copied in two pieces around its blend bytes. With blend at 24, texture
    // coordinates at 40 and a stride of 48, head is 24 bytes and tail is 8.
    const uint32_t tail = from.stride - from.texCoord;
    for (uint32_t i = 0; i < from.vertexCount; i++)
    {
        const uint8_t* s = src->GetVertex(i);
        uint8_t* d = dst->GetVertex(i);
        std::memcpy(d, s, head);
        std::memcpy(d + to.texCoord, s + from.texCoord, tail);
    }
    return dst;
}
} // namespace

// Null pointers and a zero count let the loader delete the mesh at whatever step it fails.
CMesh::CMesh()
    : m_pFile(nullptr), m_pVertexBuffer(nullptr), m_pIndexBuffer(nullptr), m_pSkeleton(nullptr),
      m_pSubsets(nullptr), m_subsetCount(0)
{
}

// The buffers, subsets and skeleton are owned; m_pFile is only pointed to and is left alone.
CMesh::~CMesh()
{
    if (m_pVertexBuffer)
    {
        m_pVertexBuffer->Release();
        delete m_pVertexBuffer;
    }
    if (m_pIndexBuffer)
    {
        m_pIndexBuffer->Release();
        delete m_pIndexBuffer;
    }
    if (m_pSubsets)
        ZONE_FREE(m_pSubsets);
    delete m_pSkeleton;
}

// Works in 64 bits because three times a 32-bit count may not fit in 32. Strips and fans share
// vertices: 5 triangles take 7 in a strip but 15 in a list. A count of 0 takes none.
bool CMesh::GetPrimitiveVertexCount(uint32_t type, uint32_t count, uint64_t& vertices)
{
    switch (type)
    {
    case CRenderDevice::PRIM_POINTLIST:
        vertices = count;
        return true;
    case CRenderDevice::PRIM_LINELIST:
        vertices = uint64_t(count) * 2;
        return true;
    case CRenderDevice::PRIM_LINESTRIP:
        vertices = count ? uint64_t(count) + 1 : 0;
        return true;
    case CRenderDevice::PRIM_TRIANGLELIST:
        vertices = uint64_t(count) * 3;
        return true;
    case CRenderDevice::PRIM_TRIANGLESTRIP:
    case CRenderDevice::PRIM_TRIANGLEFAN:
        vertices = count ? uint64_t(count) + 2 : 0;
        return true;
    default:
        return false;
    }
}

CMesh* CMesh::Create(CFile* file)
{
    return CreateFromInternalFileFormat(file);
}

// Once Open succeeds, every return path closes the file, so callers get it back closed.
CMesh* CMesh::CreateFromInternalFileFormat(CFile* file)
{
    if (!file || !file->Open())
        return nullptr;
    CFileReader r(file);
    uint32_t signature = 0;
    uint16_t version = 0;
    if (!r.ReadU32(signature) || signature != SIGNATURE)
    {
        CLog::Print("%s: file '%s' has no valid signature", kFunc, file->GetName());
        file->Close();
        return nullptr;
    }
    if (!r.ReadU16(version) || version >= VERSION_COUNT)
    {
        CLog::Print("%s: file '%s' is of a wrong version", kFunc, file->GetName());
        file->Close();
        return nullptr;
    }
    MeshHeader h;
    r.ReadU32(h.flags);
    r.ReadU32(h.vertexCount);
    r.ReadU8(h.indexSize);
    r.ReadU32(h.indexCount);
    r.ReadU8(h.subsetCount);
    r.ReadU8(h.boneCount);

    // Everything the header announces must be in the file.
    CVertexBuffer::Layout layout;
    CVertexBuffer::ComputeLayout(layout, h.flags, h.vertexCount);
    // For 100 vertices of 32 bytes, 300 two-byte indices and 1 subset the sum is 3200 + 600 + 20 =
    // 3820 bytes. Version 2 adds 24; 2 bones add 1 + 2 * 72 = 145, the single byte being the root
    // bone count.
    const uint64_t vertexBytes = uint64_t(layout.stride) * h.vertexCount;
    const uint64_t indexBytes = uint64_t(h.indexSize) * h.indexCount;
    uint64_t bytes = vertexBytes + indexBytes + uint64_t(h.subsetCount) * SUBSET_RECORD_SIZE;
    if (version == 2)
        bytes += BOX_SIZE;
    if (h.boneCount)
        bytes += 1 + uint64_t(h.boneCount) * BONE_RECORD_SIZE;
    // Tested before the allocations, so a damaged count cannot ask for memory the file could never
    // fill.
    if (!r.IsOk() || !IsHeaderValid(h) || layout.stride == 0 || bytes > r.GetRemaining())
    {
        CLog::Print("%s: file '%s' has invalid header", kFunc, file->GetName());
        file->Close();
        return nullptr;
    }

    CMesh* mesh = NEW CMesh;
    if (!mesh)
    {
        file->Close();
        return nullptr;
    }
    mesh->m_pFile = file;
    mesh->m_pVertexBuffer = NEW CVertexBuffer(h.flags, h.vertexCount, false);
    if (h.indexCount)
        mesh->m_pIndexBuffer = NEW CIndexBuffer(h.indexSize, h.indexCount, false);
    mesh->m_pSubsets = static_cast<MeshSubset*>(ZONE_ALLOC(size_t(h.subsetCount) * sizeof(MeshSubset)));
    if (!mesh->m_pVertexBuffer || mesh->m_pVertexBuffer->GetVertexCount() != h.vertexCount ||
        (h.indexCount && (!mesh->m_pIndexBuffer || !mesh->m_pIndexBuffer->GetData())) || !mesh->m_pSubsets)
    {
        CLog::Print("%s: no memory for the mesh of file '%s'", kFunc, file->GetName());
        file->Close();
        delete mesh;
        return nullptr;
    }
    mesh->m_subsetCount = h.subsetCount;

    r.Read(mesh->m_pVertexBuffer->Lock(0, 0), uint32_t(vertexBytes));
    mesh->m_pVertexBuffer->Unlock();
    if (mesh->m_pIndexBuffer)
    {
        r.Read(mesh->m_pIndexBuffer->Lock(0, 0), uint32_t(indexBytes));
        mesh->m_pIndexBuffer->Unlock();
    }

    for (uint32_t i = 0; i < mesh->m_subsetCount; i++)
    {
        MeshSubset& s = mesh->m_pSubsets[i];
        r.ReadU32(s.primitiveType);
        r.ReadU32(s.first);
        r.ReadU32(s.vertexCount);
        r.ReadU32(s.startIndex);
        r.ReadU32(s.primitiveCount);
        // An unknown primitive type fails here too. The subset keeps its place in the array, so
        // materials still match the later subsets by index.
        if (!IsSubsetInside(s, h.vertexCount, h.indexCount, h.indexCount != 0))
        {
            CLog::Print("%s: subset %u of file '%s' lies outside the mesh and is not drawn", kFunc, i,
                        file->GetName());
            s.primitiveCount = 0;
        }
    }

    if (version == 2)
    {
        r.ReadF32(mesh->m_bbox.min.x);
        r.ReadF32(mesh->m_bbox.min.y);
        r.ReadF32(mesh->m_bbox.min.z);
        r.ReadF32(mesh->m_bbox.max.x);
        r.ReadF32(mesh->m_bbox.max.y);
        r.ReadF32(mesh->m_bbox.max.z);
    }

    if (h.boneCount)
    {
        CSkeleton* skeleton = NEW CSkeleton(h.boneCount);
        if (!skeleton || skeleton->GetBoneCount() != h.boneCount)
        {
            CLog::Print("%s: no memory for the mesh of file '%s'", kFunc, file->GetName());
            delete skeleton;
            file->Close();
            delete mesh;
            return nullptr;
        }
        mesh->m_pSkeleton = skeleton;
        uint8_t roots = 0;
        r.ReadU8(roots);
        skeleton->SetRootBoneCount(roots);
        Bone* bones = skeleton->GetBones();
        for (uint32_t i = 0; i < h.boneCount; i++)
        {
            Bone& b = bones[i];
            r.ReadF32(b.rotation.x);
            r.ReadF32(b.rotation.y);
            r.ReadF32(b.rotation.z);
            r.ReadF32(b.rotation.w);
            r.ReadF32(b.position.x);
            r.ReadF32(b.position.y);
            r.ReadF32(b.position.z);
            // These four bytes of the record are not kept; stepping over them puts the next read
            // on the name.
            r.Skip(4);
            r.ReadName(b.name, Bone::NAME_SIZE);
            r.ReadU32(b.reserved);
            r.ReadU32(b.parent);
        }
        // The bind pose: each bone's model matrix, parents first, and its inverse.
        skeleton->UpdateLocalMatrices();
        // workMatrix turns from local to model matrix in place. In a chain 0, 1, 2, bone 1 is
        // multiplied by the finished matrix of 0, then bone 2 by that of 1, so a parent has to be
        // stored before its children. The inverse must follow the multiplication.
        for (uint32_t i = 0; i < h.boneCount; i++)
        {
            if (skeleton->HasParent(i))
                bones[i].workMatrix.Multiply(bones[i].workMatrix, bones[bones[i].parent].workMatrix);
            bones[i].inverseBindMatrix.SetInverse(bones[i].workMatrix);
        }
    }
    file->Close();

    if (!r.IsOk())
    {
        CLog::Print("%s: file '%s' has invalid header", kFunc, file->GetName());
        delete mesh;
        return nullptr;
    }

    // Blend data without bones would reach the device in a layout it cannot draw.
    if (!mesh->m_pSkeleton && (h.flags & CVertexBuffer::VF_BLEND))
    {
        CVertexBuffer* plain = WithoutBlendData(mesh->m_pVertexBuffer);
        if (!plain)
        {
            CLog::Print("%s: no memory for the mesh of file '%s'", kFunc, file->GetName());
            delete mesh;
            return nullptr;
        }
        // The swap happens before the mesh is returned, so no instance has used the old buffer
        // yet.
        delete mesh->m_pVertexBuffer;
        mesh->m_pVertexBuffer = plain;
    }
    return mesh;
}
