#pragma once

#include <filesystem>
#include <map>
#include <string>

// The whole content of the file at path, byte for byte; "" when it cannot be read.
std::string Slurp(const std::filesystem::path& path);

// Every entry of dir (not its subdirectories) by name, with its content, or
// "<not a file>" for an entry that is not a regular file.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir);
