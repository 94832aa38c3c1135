// TModel: the B3D model reader.
//
// A B3D file is a run of chunks (four-byte tag, int size, data) in which
// only a NODE's size is used, to follow the nesting; every other chunk's
// records run until the next recognised tag. The reader turns it into a
// hierarchy of engine entities: meshes with surfaces, brushes and textures,
// bones with skin weights and animation keys. Positions, normals, angles and
// rotations are converted into the engine's stored form (z negated).
//
// Texture names resolve against the model's folder: the working directory
// is that folder while the file is read and is set back afterwards, also
// when the read fails.
//
// Failures raise RuntimeError: "File not found" (the file cannot be opened;
// a FIFO, device or oversized file gives "Cannot read b3d file '<file>':
// <why>"),
// "Invalid b3d file" (it does not start with a BB3D chunk), "Invalid b3d file
// version" (version 100 or later); anything else that does not fit, such as
// a truncated record, a triangle naming a vertex the list does not hold or a
// count the data cannot back, or memory running out, gives "Invalid b3d file
// '<file>': <why>". A failed read, and one whose root is not a mesh, leaves
// nothing of the model behind in the engine's lists.
#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "platform/object.h"

class TStream;

class TModel {
public:
    // The root of the file's hierarchy, under parent, when it is a mesh (a
    // further top-level node stays listed beside it); null, with a log line
    // and nothing kept, when the root is a bone or the file makes nothing.
    static TMesh* LoadAnimB3D(const std::string& file, TEntity* parent);
    // The same read, giving every entity of the file's top level in file
    // order: the root first (under parent), then any further top-level node's
    // entity. Empty when the file makes nothing.
    static std::vector<Ref<TEntity>> LoadB3DTopLevel(const std::string& file, TEntity* parent);

    // Cuts the surface's vertex arrays down to vmin..vmax and rebases its
    // triangles; nothing for a surface without triangles, or whose triangles
    // or arrays do not lie within vmin..vmax.
    static int TrimVerts(TSurface*& surf);

    // Bytes up to the next 0 byte or the end of the stream.
    static std::string b3dReadString(TStream*& stream);
    // The next four bytes; the position is kept.
    static std::string ReadTag(TStream* stream);
    // 1 for one of the nine chunk tags the reader knows, else 0.
    static int NewTag(const std::string& tag);
};
