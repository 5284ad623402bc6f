// Writes 24-bit top-down RGB pixels as an uncompressed PNG file (stored deflate blocks).
// Small and dependency-free; the demo host uses it for its screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool WritePng(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb);
