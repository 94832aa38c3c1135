// The importer's private folder for the image files it writes through
// Irrlicht so that the engine's texture loader can read them.
//
// Textures inside an archive are no file on disk; the importer writes each
// one here as a PNG, loads it and deletes it again. The folder is made for
// this process on first use (under the system's temporary directory), so no
// user file is ever overwritten or removed, and it is removed again once the
// importer has no file left in it.
#pragma once

#include <string>

namespace TemporaryImageFolder {

// The folder's path, making it when it does not exist yet; "" when it
// cannot be made.
std::string Path();

// The path inside the folder for an image called `name`: its base name
// (after the last '/' or '\') with its extension replaced by ".png", so no
// name can leave the folder. "" when the folder cannot be made or the name
// has no base name.
std::string ImagePath(const std::string& name);

// Deletes a file the importer wrote into the folder; paths outside it are
// left alone.
void RemoveImage(const std::string& path);

// Removes the folder when it is empty.
void Release();

}  // namespace TemporaryImageFolder
