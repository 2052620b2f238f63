// Parts of file paths as the editor meets them: Windows paths (either
// separator) and, where the tests run, POSIX ones.
#pragma once

#include <string>

// The part after the last \ or /; the whole path when it has none.
std::string FileNameOf(const std::string& path);
// The part before the last \ or /; empty when the path has none.
std::string FolderOf(const std::string& path);
// Whether the path starts at a root: a separator, or a drive ("C:").
bool IsAbsolutePath(const std::string& path);
