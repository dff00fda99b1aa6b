#pragma once

#include <string>

// WOFF2, the compressed form of an OpenType font that web pages load, made by the WOFF2
// reference library (libwoff2enc).

// The WOFF2 file of the OpenType font sfnt, its glyf and loca transformed as WOFF2
// does and everything compressed with Brotli at its best. Throws Exception when the
// library cannot compress it.
std::string Woff2Of(const std::string& sfnt);
