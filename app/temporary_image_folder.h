// The importer's private folder for the image files it hands to the engine's
// texture loader.
//
// Textures inside an archive are no file on disk; the importer copies each
// one's bytes here, loads it and deletes it again. The folder is made on
// first use (mode 0700, under the system's temporary directory), so no user
// file is ever overwritten or removed and nobody else can plant or read a
// file in it. It is removed whenever the importer has no file left in it, and
// made again at the same path when next needed, so a path named here means
// the same image for the whole process: the engine's texture list, which
// shares textures by path, then shares what two loads copied from the same
// archive entry. Should the path have been taken meanwhile, a new folder is
// made instead and nothing of the stranger's is touched.
#pragma once

#include <string>

namespace TemporaryImageFolder {

// The folder's path, making it when it does not exist yet; "" when it
// cannot be made.
std::string Path();

// The path inside the folder for the image of `source` (the archive and
// entry it comes from), named after the base name of `name` (after the last
// '/' or '\') with its extension, or with `extension` (".png") in its place
// when one is given, behind a number that only this source has in this
// process. The same source gives the same path every time. "" when the
// folder cannot be made or the name has no base name.
std::string EntryPath(const std::string& source, const std::string& name,
                      const std::string& extension = "");

// The path inside the folder for decoded pixels written as a PNG: the base
// name of `name` with its extension replaced by ".png", behind a number of
// its own, so no two writes share a path. "" as for EntryPath.
std::string ImagePath(const std::string& name);

// Deletes a file the importer wrote into the folder; paths outside it are
// left alone.
void RemoveImage(const std::string& path);

// Removes the folder when it is empty.
void Release();

}  // namespace TemporaryImageFolder
