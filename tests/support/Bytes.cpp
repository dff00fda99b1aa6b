/*
 * Joins two bytes low byte first; the explicit return guards the indexing, because EXPECT_LE does
 * not stop the test.
 */
#include "Bytes.h"

#include <gtest/gtest.h>

std::uint16_t WordAt(const Bytes& bytes, std::size_t position) {
  EXPECT_LE(position + 2, bytes.size()) << "word at " << position << " is past the end";
  if (position + 2 > bytes.size()) return 0;
  return std::uint16_t(bytes[position] | (bytes[position + 1] << 8));
}
