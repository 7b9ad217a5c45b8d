#pragma once
// The game's own windows of the demo data, and the writer of a location's item table.

#include "tools/mkdemo/mkdemo.h"

#include <string>
#include <vector>

namespace mkdemo
{
// "<scene>_inv_items.csv" with one row per item (name; 1; the name with "_" as spaces) and the
// sheet "<scene>_inv_items": frame 2i the item's labelled icon, 2i + 1 its grey silhouette.
void AddItemTable(DemoSet& set, const std::string& scene, const std::vector<std::string>& items);
} // namespace mkdemo
