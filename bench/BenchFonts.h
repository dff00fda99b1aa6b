#pragma once

#include <string>

// The font files the benchmarks work on, in a temporary directory that lives as long as
// the object. Both are copies: the benchmarks flip pixels in them.
class BenchFonts {
 public:
  // Throws std::runtime_error when the directory or a file cannot be made, or the
  // sample font cannot be read.
  explicit BenchFonts(const std::string& sampleFont);
  ~BenchFonts();
  BenchFonts(const BenchFonts&) = delete;
  BenchFonts& operator=(const BenchFonts&) = delete;

  // The most work a font can ask of the views: MaxCharWidth 16, CharHeight 16, every
  // width 16, every pixel of every character lit, each character its own bitmap.
  const std::string& Worst() const { return worst_; }
  // A copy of the bundled sample font.
  const std::string& Sample() const { return sample_; }

 private:
  std::string dir_;
  std::string worst_;
  std::string sample_;
};
