#pragma once

#include <string>
#include <vector>

// What an import does with the glyphs too large for their characters, each described in
// misfits: without crop it refuses the whole font, throwing Exception with a line for
// each of the first 20 and a count of the rest; with crop it adds a "cropped" warning
// for each of the first 20, and one counting the rest, to warnings.
void ReportMisfits(const std::vector<std::string>& misfits, bool crop,
                   std::vector<std::string>& warnings);
