#pragma once
// The pak keystream and the decoding of pak blocks, shared by the engine and the archive writer.

#include <cstdint>

// The generator of the keystream: state := state * multiplier + increment (mod 2^32) per byte,
// each byte bits 16..23 of the new state. The seed is also the default when none was given.
constexpr uint32_t PAK_KEYSTREAM_SEED = 0x1F3D5B79u;
constexpr uint32_t PAK_KEYSTREAM_MULTIPLIER = 214013u;
constexpr uint32_t PAK_KEYSTREAM_INCREMENT = 2531011u;

constexpr uint32_t PAK_KEYSTREAM_SIZE = 4096;

// Fills out with the keystream of a seed (used by InitPakKeystream and by the writer).
void BuildPakKeystream(uint32_t seed, uint8_t out[PAK_KEYSTREAM_SIZE]);
// Builds the engine's one table; before a call the table is built from PAK_KEYSTREAM_SEED.
void InitPakKeystream(uint32_t seed);

// dst[i] = src[i] ^ keystream[(start + i) mod 4096]; dst may equal src.
void UnscramblePakData(void* dst, const void* src, uint32_t n, uint32_t start);
void UnscramblePakBlock(void* dst, const void* src, uint32_t n);

// By the block's first byte: 0 stored, 1 LZO1X. outLength holds the capacity on entry and the
// decoded length on success.
bool DecodePakBlock(void* out, uint32_t* outLength, const void* in, uint32_t inLength);
