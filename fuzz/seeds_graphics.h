#pragma once
// Seeds of the graphics harnesses, written by the seed tool.

#include <filesystem>

void WriteGraphicsSeeds(const std::filesystem::path& out);
