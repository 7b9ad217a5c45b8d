/*
 * Ties a shared mesh to what one placed object needs for itself: a material per subset, a skeleton
 * copy and a buffer of skinned vertices. Load picks the binary or XML reader; both get the mesh
 * from CMeshCollector, build the instance, fill the material slots and let Completed supply
 * default materials for the gaps. After that, Update refreshes the bounding box and skins the
 * vertices from the current bone matrices, and RenderSubsets draws from the skinned buffer if
 * there is one, otherwise from the mesh's own. Poses therefore have to be set before Update, and
 * Update has to run before drawing.
 */
#include "engine/graphics/cmeshinstance.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cfilereader.h"
#include "engine/graphics/cindexbuffer.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/cvertexbuffer.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

// Takes over the caller's reference on the mesh, which the destructor gives back. The caller must
// release it only if the instance could not be created.
CMeshInstance::CMeshInstance(CMesh* mesh)
    : CRenderableObject(KIND_MESH_INSTANCE), m_pFile(nullptr), m_pMesh(mesh), m_pSkeleton(nullptr),
      m_ppMaterials(nullptr), m_pSkinBuffer(nullptr)
{
    if (!mesh)
        return;
    const uint32_t subsets = mesh->GetSubsetCount();
    // A null slot means "no material yet" to FillMissingMaterials, hence the clearing. If the
    // array itself cannot be allocated, Completed rejects the instance.
    m_ppMaterials = static_cast<CMaterial**>(ZONE_ALLOC(subsets * sizeof(CMaterial*)));
    if (m_ppMaterials)
        std::memset(m_ppMaterials, 0, subsets * sizeof(CMaterial*));

    CVertexBuffer* vb = mesh->GetVertexBuffer();
    if (mesh->GetSkeleton())
    {
        // A copy of its own lets each instance be posed without disturbing the mesh's bind pose.
        m_pSkeleton = NEW CSkeleton(*mesh->GetSkeleton());
        // Without blend data there is nothing to skin with: the mesh draws in its bind pose.
        if (vb->GetLayout().flags & CVertexBuffer::VF_BLEND)
        {
            const CVertexBuffer::Layout& from = vb->GetLayout();
            m_pSkinBuffer =
                NEW CVertexBuffer(from.flags & ~uint32_t(CVertexBuffer::VF_BLEND), from.vertexCount, true);
            if (m_pSkinBuffer && m_pSkinBuffer->GetVertexCount() == from.vertexCount)
            {
                const CVertexBuffer::Layout& to = m_pSkinBuffer->GetLayout();
                // This first fill matters beyond the bind pose: Skin rewrites only positions and
                // normals, so colours and texture coordinates keep the values copied here.
                uint8_t* dst = static_cast<uint8_t*>(m_pSkinBuffer->Lock(0, 0));
                for (uint32_t i = 0; i < from.vertexCount; i++)
                {
                    const uint8_t* s = vb->GetVertex(i);
                    uint8_t* d = dst + size_t(i) * to.stride;
                    std::memcpy(d, s, from.blend);
                    std::memcpy(d + to.texCoord, s + from.texCoord, from.stride - from.texCoord);
                }
                m_pSkinBuffer->Unlock();
                if (!m_pSkinBuffer->IsCreated())
                    m_pSkinBuffer->Create();
            }
            else
            {
                delete m_pSkinBuffer;
                m_pSkinBuffer = nullptr;
            }
        }
    }
    // The mesh's buffers are shared, so the first instance creates them and later ones find them
    // ready.
    if (!vb->IsCreated())
        vb->Create();
    if (mesh->GetIndexBuffer() && !mesh->GetIndexBuffer()->IsCreated())
        mesh->GetIndexBuffer()->Create();
}

CMeshInstance::~CMeshInstance()
{
    if (m_ppMaterials)
    {
        // The subset count comes from the mesh, so the mesh may be released only after this loop.
        for (uint32_t i = 0; i < m_pMesh->GetSubsetCount(); i++)
            delete m_ppMaterials[i];
        ZONE_FREE(m_ppMaterials);
    }
    if (m_pSkinBuffer)
    {
        m_pSkinBuffer->Release();
        delete m_pSkinBuffer;
    }
    delete m_pSkeleton;
    CMeshCollector::Release(m_pMesh);
}

// Without a mesh m_ppMaterials is null as well, so the test stops before m_pMesh is used.
CMaterial* CMeshInstance::GetMaterial(uint32_t subset) const
{
    return (m_ppMaterials && subset < m_pMesh->GetSubsetCount()) ? m_ppMaterials[subset] : nullptr;
}

// Slots already filled are kept. With no mesh or no subsets there is nothing to fill and the
// result is true.
bool CMeshInstance::FillMissingMaterials()
{
    const uint32_t subsets = m_pMesh ? m_pMesh->GetSubsetCount() : 0;
    if (subsets && !m_ppMaterials)
        return false;
    for (uint32_t i = 0; i < subsets; i++)
        if (!m_ppMaterials[i] && !(m_ppMaterials[i] = NEW CMaterial))
            return false;
    return true;
}

// Every subset draws with a material: an instance the zone cannot give them all is not made.
CMeshInstance* CMeshInstance::Completed(CMeshInstance* instance, const char* func)
{
    if (instance->FillMissingMaterials())
        return instance;
    // The message needs m_pFile, so both loaders set it before calling Completed. Deleting the
    // instance also returns its mesh reference.
    CLog::Print("%s: no room for the materials of '%s'", func, instance->m_pFile->GetName());
    delete instance;
    return nullptr;
}

// Opens and closes the file itself; the two readers leave it open. The first byte decides the
// format, zero for binary and anything else for XML, and Seek(0) lets the chosen reader start from
// the beginning.
CMeshInstance* CMeshInstance::Load(const char* name)
{
    CFile* file = name ? CFileSystem::FindFile(name) : nullptr;
    if (!file || !file->Open())
        return nullptr;
    uint8_t first = 0;
    CMeshInstance* instance = nullptr;
    if (file->GetSize() > 0 && file->Read(&first, 1) && file->Seek(0))
        instance = first == 0 ? Load_Bin(file) : Load_Xml(file);
    file->Close();
    return instance;
}

CMeshInstance* CMeshInstance::Load_Bin(CFile* file)
{
    const char* func = "CMeshInstance::Load_Bin";
    CFileReader r(file);
    uint32_t signature = 0, count = 0;
    uint16_t version = 0;
    if (!r.ReadU32(signature) || signature != SIGNATURE)
    {
        CLog::Print("%s: file '%s' has no valid signature", func, file ? file->GetName() : "");
        return nullptr;
    }
    if (!r.ReadU16(version) || version >= VERSION_COUNT)
    {
        CLog::Print("%s: file '%s' is of a wrong version", func, file->GetName());
        return nullptr;
    }
    char meshName[MESH_NAME_SIZE];
    r.ReadName(meshName, MESH_NAME_SIZE);
    r.ReadU32(count);
    // Bounds the loop below by the file's real size: 3 materials need 3 * 229 = 687 bytes. The
    // 64-bit product keeps a huge count from wrapping to a small one.
    if (!r.IsOk() || uint64_t(count) * CMaterial::BIN_RECORD_SIZE > r.GetRemaining())
    {
        CLog::Print("%s: file '%s' ends before its materials", func, file->GetName());
        return nullptr;
    }
    CMesh* mesh = CMeshCollector::Create(meshName);
    if (!mesh)
        return nullptr;
    CMeshInstance* instance = NEW CMeshInstance(mesh);
    if (!instance)
    {
        CMeshCollector::Release(mesh);
        return nullptr;
    }
    instance->m_pFile = file;
    // One record per subset; records beyond the subsets are read and dropped.
    for (uint32_t i = 0; i < count; i++)
    {
        // A record that fails to load gives null; its slot stays empty and gets a default material
        // in Completed.
        CMaterial* m = CMaterial::Load_Bin(file);
        if (instance->m_ppMaterials && i < mesh->GetSubsetCount())
            instance->m_ppMaterials[i] = m;
        else
            delete m;
    }
    return Completed(instance, func);
}

CMeshInstance* CMeshInstance::Load_Xml(CFile* file)
{
    const char* func = "CMeshInstance::Load_Xml";
    if (!file || file->GetSize() < 0)
        return nullptr;
    const uint32_t size = uint32_t(file->GetSize());
    // The extra byte holds the terminating zero that load_string relies on to find the end of the
    // text.
    char* text = static_cast<char*>(ZONE_ALLOC(size_t(size) + 1));
    if (!text)
    {
        CLog::Print("%s: failed to parse file '%s'", func, file->GetName());
        return nullptr;
    }
    CFileReader r(file);
    r.Read(text, size);
    text[size] = 0;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_string(text);
    // pugixml's load_string works on its own copy, so the text can be freed before the document is
    // used, on success and failure alike.
    ZONE_FREE(text);
    if (!r.IsOk() || !parsed)
    {
        CLog::Print("%s: failed to parse file '%s'", func, file->GetName());
        return nullptr;
    }
    pugi::xml_node root = doc.child("mesh_instance");
    // A missing root or attribute yields an empty string from pugixml, not null, and the collector
    // then decides.
    CMesh* mesh = CMeshCollector::Create(root.attribute("mesh_filename").value());
    if (!mesh)
        return nullptr;
    CMeshInstance* instance = NEW CMeshInstance(mesh);
    if (!instance)
    {
        CMeshCollector::Release(mesh);
        return nullptr;
    }
    instance->m_pFile = file;
    uint32_t i = 0;
    // The counter moves with every material element, even one that gives null, so the third
    // element always belongs to subset 2. Elements beyond the subsets are ignored.
    for (pugi::xml_node node = root.child("material"); node; node = node.next_sibling("material"), i++)
        if (instance->m_ppMaterials && i < mesh->GetSubsetCount())
            instance->m_ppMaterials[i] = CMaterial::Load_Xml(node);
    return Completed(instance, func);
}

void CMeshInstance::Update(float)
{
    if (!m_pMesh)
        return;
    // An empty box stays empty: its corners would make a box of the whole world.
    if (m_pTransform)
    {
        // Starts from the mesh's own box each time; transforming the previous result would pile up
        // the movements.
        m_bbox = m_pMesh->GetBBox();
        if (!m_bbox.IsEmpty())
            m_bbox.Transform(*m_pTransform);
    }
    if (m_pSkinBuffer)
        Skin();
}

// Blends each vertex from up to four bones, using workMatrix as it stands and not applying
// inverseBindMatrix here.
void CMeshInstance::Skin()
{
    CVertexBuffer* src = m_pMesh->GetVertexBuffer();
    const CVertexBuffer::Layout& from = src->GetLayout();
    const CVertexBuffer::Layout& to = m_pSkinBuffer->GetLayout();
    const uint32_t bones = m_pSkeleton ? m_pSkeleton->GetBoneCount() : 0;
    const Bone* bone = m_pSkeleton ? m_pSkeleton->GetBones() : nullptr;
    uint8_t* out = static_cast<uint8_t*>(m_pSkinBuffer->Lock(0, 0));
    const uint8_t* in = src->GetVertex(0);
    if (!out)
        return;
    // The buffer is already locked at this point, so this exit has to unlock it, unlike the one
    // above.
    if (!in)
    {
        m_pSkinBuffer->Unlock();
        return;
    }
    // The skin buffer has the mesh's layout without the blend data: both hold positions and
    // normals, or both lack them. The elements are reached by the layouts' offsets directly.
    const bool positions = (from.flags & CVertexBuffer::VF_POSITION) != 0;
    const bool normals = (to.flags & CVertexBuffer::VF_NORMAL) != 0;
    for (uint32_t i = 0; i < from.vertexCount; i++, in += from.stride, out += to.stride)
    {
        const float* w = reinterpret_cast<const float*>(in + from.blend);
        const uint8_t* b = in + from.blend + 12;
        // Only three weights are stored and the fourth is what remains to 1: 0.5, 0.25 and 0.125
        // leave 0.125.
        const float weight[4] = {w[0], w[1], w[2], 1.0f - w[0] - w[1] - w[2]};
        // The packed little-endian word's most significant byte names the bone of the first weight.
        const uint8_t index[4] = {b[3], b[2], b[1], b[0]};
        const CVec3& position = *reinterpret_cast<const CVec3*>(in + from.position);
        const CVec3& normal = *reinterpret_cast<const CVec3*>(in + from.normal);
        CVec3 p(0.0f, 0.0f, 0.0f), n(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; k++)
        {
            // An index beyond the skeleton would read past the bone array. Its share is dropped
            // and the other weights are not rescaled.
            if (index[k] >= bones)
                continue;
            const CMatrix4& m = bone[index[k]].workMatrix;
            if (positions)
                p += m.TransformPoint(position) * weight[k];
            if (normals)
                n += m.TransformVector(normal) * weight[k];
        }
        if (positions)
            *reinterpret_cast<CVec3*>(out + to.position) = p;
        if (normals)
        {
            // Blending shortens normals: halves of two perpendicular unit vectors sum to a length
            // of about 0.71. Opposite ones can cancel to zero, which has no direction to
            // normalize.
            if (n.LengthSq() > 0.0f)
                n.Normalize();
            *reinterpret_cast<CVec3*>(out + to.normal) = n;
        }
    }
    m_pSkinBuffer->Unlock();
}

// Draws count subsets from first, or all the rest when count is 0. Materials are not applied here.
void CMeshInstance::RenderSubsets(uint32_t first, uint32_t count)
{
    if (!m_pMesh)
        return;
    if (m_pSkinBuffer)
        m_pSkinBuffer->SetStream();
    else
        m_pMesh->GetVertexBuffer()->SetStream();
    CIndexBuffer* ib = m_pMesh->GetIndexBuffer();
    if (ib)
        ib->SetIndices();
    const uint32_t subsets = m_pMesh->GetSubsetCount();
    uint32_t end = subsets;
    // Comparing with subsets - first avoids overflow in first + count, and first < subsets must be
    // tested before that subtraction. With 5 subsets, first 1 and count 2 draw 1 and 2; first 3
    // and count 9 draw 3 and 4; first 7 draws none.
    if (count != 0 && first < subsets && count < subsets - first)
        end = first + count;
    for (uint32_t i = first; i < end; i++)
    {
        const MeshSubset* s = m_pMesh->GetSubset(i);
        // The mesh loader sets this count to 0 for subsets that reach outside the buffers.
        if (s->primitiveCount == 0)
            continue;
        if (ib)
            CRenderDevice::DrawIndexed(s->primitiveType, s->first, s->vertexCount, s->startIndex,
                                       s->primitiveCount);
        else
            CRenderDevice::Draw(s->primitiveType, s->first, s->primitiveCount);
    }
}
