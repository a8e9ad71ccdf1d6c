// Every output is written under a temporary name beside its final one and
// renamed when complete, so a reader never sees half a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` to `path` through `path`.part; throws on an I/O error.
void WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes);
