#pragma once
// Writes materials (the 229-byte binary record and the XML "material" element) and mesh
// instance files in both forms: binary (signature "\0msi") and XML ("mesh_instance").

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vp3tools
{
struct MaterialDesc
{
    uint32_t type = 0;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float specularPower = 0.0f;
    uint8_t opacity = 255;
    uint32_t flags = 0;
    std::string diffuseMap; // 64 bytes NUL-padded; 64 characters or more fill the field unterminated
    float scrollU = 0.0f;
    float scrollV = 0.0f;
};

// The binary record: 229 bytes, no padding (the ambient colour is the diffuse one).
std::vector<uint8_t> WriteMaterialRecord(const MaterialDesc& desc);

// A "material" element as text: its attributes in order, then its "map" children (type, file).
struct MaterialXml
{
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::pair<std::string, std::string>> maps;
};
// The attributes the engine's own writer emits for the material.
MaterialXml MaterialXmlFrom(const MaterialDesc& desc);
std::string WriteMaterialXml(const MaterialXml& material);

struct MeshInstanceDesc
{
    uint32_t signature = 0x69736D00u;
    uint16_t version = 1;
    std::string meshName; // 64 bytes NUL-padded
    std::vector<MaterialDesc> materials;
    std::optional<uint32_t> materialCountField; // written instead of materials.size()
};
std::vector<uint8_t> WriteMeshInstance(const MeshInstanceDesc& desc);

struct MeshInstanceXml
{
    std::string meshName;
    std::vector<MaterialXml> materials;
};
std::string WriteMeshInstanceXml(const MeshInstanceXml& desc);
} // namespace vp3tools
