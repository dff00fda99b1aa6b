#pragma once

#include <string>
#include <vector>

// What an import does with the glyphs too large for their characters, each described in
// misfits: without crop it refuses the whole font, throwing Exception with a line for
// each of the first 20 and a count of the rest; with crop it adds a "cropped" warning
// for each of the first 20, and one counting the rest, to warnings.
void ReportMisfits(const std::vector<std::string>& misfits, bool crop,
                   std::vector<std::string>& warnings);

// Throws Exception unless value, the MaxCharWidth or CharHeight (what) an import chose,
// is from 1 to limit. The message names what and value, then origin (where the value came
// from, as " (the font's width)", or "" when option gave it), the range and option; when
// value is above a limit below FontFile::ForcedLimit, it adds that --force lifts it.
void CheckSize(const std::string& what, int value, const std::string& origin, int limit,
               const std::string& option);
