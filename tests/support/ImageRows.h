#pragma once

#include <string>
#include <vector>

class QImage;

// An image as rows of '#' (black) and '.' (white); '?' for any other colour.
std::vector<std::string> ImageRows(const QImage& image);

// The PNG (or any image Qt reads) at path, as ImageRows gives it; no rows when it
// cannot be read.
std::vector<std::string> PngRows(const std::string& path);
