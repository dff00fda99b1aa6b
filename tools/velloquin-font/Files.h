#pragma once

#include <string>
#include <string_view>

// Whole files in and out. Every failure throws Exception with the message "Cannot open
// file <path>", "Cannot create file <path>" or "Cannot write file <path>" and the
// system's reason.

// The whole content of the regular file at path (at most 256 MiB).
std::string ReadWholeFile(const std::string& path);

// Puts bytes at path so that path is never seen half written: they go to a temporary
// file in the same directory, which is flushed to disk and then renamed onto path; on
// any failure the temporary file is removed and path is as it was. With replace false
// an existing path (of any kind) is refused, also when it appears while writing.
// The new file gets the permissions 0666 less the umask.
void WriteFileAtomically(const std::string& path, std::string_view bytes, bool replace);
