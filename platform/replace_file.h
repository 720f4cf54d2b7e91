// Replacing a file's contents so that a failure never leaves it half written.
#pragma once

#include <string>

// Writes `contents` to a temporary file beside `path`, then puts it in the
// place of `path` only once it is completely written and closed. False when
// any step fails; the file at `path` is then exactly as it was, and `error`,
// when given, receives the system's number for the step that failed
// (platform/file_error.h).
bool ReplaceFileContents(const std::string& path, const std::string& contents, unsigned* error = nullptr);
