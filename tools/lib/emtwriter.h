#pragma once
// Writes particle emitters (.emt) in the binary form (signature 00 'e' 'm' 't', a 128-byte
// header, then controller records of a type byte and the controller's fields) and in the XML form
// (an "emitter" element with "controller" children).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
// One field of a controller record: its XML attribute name and how it is stored.
struct EmtField
{
    enum Kind
    {
        F32,
        U32,
        U8,     // a boolean in XML
        NAME32, // 32 bytes NUL-padded in binary, text in XML
    };
    std::string name;
    Kind kind = F32;
    double number = 0;
    std::string text;
};

struct EmtController
{
    uint32_t type = 0;
    std::vector<EmtField> fields;
};

// The controllers with the fields of their records, in record order.
EmtController EmtGravity(float gravity);
EmtController EmtChaotic(float force);
EmtController EmtWhirl(float radius, float period);
EmtController EmtSpeeder(float birth, float death);
EmtController EmtSizer(float birth, float peak, float death, float peaktime, bool blink);
EmtController EmtRotator(float period);
EmtController EmtColorer(uint32_t birth, uint32_t peak, uint32_t death, float peaktime);
EmtController EmtAlpha(uint32_t birth, uint32_t peak, uint32_t death, float peaktime, float peakduration);
EmtController EmtAnimator(uint32_t fps, const std::string& name);
EmtController EmtBouncer(float altitude, float force);
// One controller of every type, in type order, with ordinary settings (for fixtures and benchmarks).
std::vector<EmtController> EmtEveryController();

struct EmtDesc
{
    std::string framesHolder; // 64 bytes NUL-padded in binary
    uint32_t frame = 0;
    float width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    float maxlifetime = 1, maxspeed = 1, widthscale = 1, heightscale = 1;
    float startspeedfrom = 0, startspeedto = 0, startradiusfrom = 0, startradiusto = 0, startdirangle = 0;
    uint32_t maxparticles = 0;
    std::vector<EmtController> controllers;
    std::optional<uint32_t> signatureField;      // binary: written instead of the signature
    std::optional<uint8_t> controllerCountField; // binary: written instead of controllers.size()
};

std::vector<uint8_t> WriteEmtBinary(const EmtDesc& desc);
std::string WriteEmtXml(const EmtDesc& desc);
} // namespace vp3tools
