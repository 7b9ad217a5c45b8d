#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320, inverted on entry and exit).

#include <cstdint>

// Continues an earlier result when crc is not 0.
uint32_t Crc32(const void* data, uint32_t length, uint32_t crc);
