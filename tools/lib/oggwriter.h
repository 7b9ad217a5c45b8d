#pragma once
// Encodes 16-bit PCM as an Ogg Vorbis file (variable bit rate at the given quality, -0.1..1).

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> EncodeOggVorbis(int channels, long rate, const int16_t* interleaved, size_t frames,
                                     float quality = 0.4f);
