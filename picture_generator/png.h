// PNG copies of the pictures, for reading with the eye: each palette entry
// (0,0,0) becomes fully transparent.
#pragma once

#include <string>

#include "bitmap.h"

void WritePngFile(const Picture& picture, const std::string& path);
