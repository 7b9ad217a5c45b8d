#pragma once
// SHA-256 of a byte block, as lower-case hex, for the manifest of the demo data.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mkdemo
{
std::string Sha256Hex(const void* data, size_t size);
} // namespace mkdemo
