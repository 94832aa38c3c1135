// Files, directories and paths.
#pragma once

#include <string>

// 0 when nothing is at the path, 1 for a file, 2 for a directory.
int PathKind(const std::string& path);

// Deletes a file; true when it is gone.
bool RemoveFile(const std::string& path);

std::string WorkingDirectory();
// Changes the working directory; true on success.
bool SetWorkingDirectory(const std::string& path);

// The directory part of a path, without the final separator ("" when none):
// "media/sydney.md2" gives "media", "sydney.md2" gives "".
std::string PathDirectory(const std::string& path);
