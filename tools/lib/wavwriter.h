#pragma once
// Writes the canonical 44-byte-header WAV file around PCM bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> WriteWav(uint16_t channels, uint32_t rate, uint16_t bits, const void* pcm, size_t bytes);
