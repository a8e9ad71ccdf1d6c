// The bitmap-resource file form of a picture.
#pragma once

#include <string>

#include "faces/picture.h"

// Writes the picture as a .bmp file: 14-byte file header, BITMAPINFOHEADER,
// 256 palette entries (blue, green, red, 0), rows bottom first, each padded
// to a multiple of 4 bytes, through a temporary file. Throws on an I/O error.
void WriteBitmapFile(const Picture& picture, const std::string& path);
