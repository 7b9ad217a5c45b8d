#pragma once
// Seeds of the GUI harness, written by the seed tool.

#include <filesystem>

void WriteGuiSeeds(const std::filesystem::path& out);
