#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A file's bytes, as the tests write and read them.
using Bytes = std::vector<unsigned char>;

// The little-endian word at position; a failure (and 0) when bytes end before it.
std::uint16_t WordAt(const Bytes& bytes, std::size_t position);
