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
// Failures raise RuntimeError: "File not found" (the file cannot be opened),
// "Invalid b3d file" (it does not start with a BB3D chunk), "Invalid b3d file
// version" (version 100 or later); anything else that does not fit, such as
// a truncated record, a triangle naming a vertex the list does not hold or a
// count the data cannot back, gives "Invalid b3d file '<file>': <why>". A
// failed read leaves nothing of the model behind in the engine's lists.
#pragma once

#include <string>

#include "engine/forward.h"

class TStream;

class TModel {
public:
    // The root of the file's hierarchy, under parent, when it is a mesh;
    // null when the root is a bone (the bones are not kept) or the file
    // makes nothing.
    static TMesh* LoadAnimB3D(const std::string& file, TEntity* parent);
    // The same read, giving the root whatever its class (a mesh, a bone, or
    // null when the file makes nothing).
    static TEntity* LoadB3DRoot(const std::string& file, TEntity* parent);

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
