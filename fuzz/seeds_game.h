#pragma once
// Seeds of the game harnesses, written by the seed tool.

#include <filesystem>

void WriteGameSeeds(const std::filesystem::path& out);
