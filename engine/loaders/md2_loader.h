// TMD2Loader: reads an MD2 keyframe model into a TMesh.
//
// The mesh gets one drawn surface (frame 0's positions, the texture
// coordinates and the triangles) and one bare surface per keyframe in
// md2_surfaces (positions, table normals, texture coordinates, triangles).
// TMesh::SetMD2Frame later poses the drawn surface between two keyframes.
//
// The file is outside input. A missing file raises "File does not exist!";
// a file that cannot be opened (or is no regular file, or is larger than
// kMaxStreamBytes), or whose header names counts or blocks the bytes do not
// hold, or whose triangles or vertices name entries that do not exist, raises
// a RuntimeError naming the file before any mesh is made; memory running out
// raises one too, and leaves no mesh behind.
//
// Console lines while loading: one per triangle ("a : b : c", its vertex
// indices), then the number of triangles written to all surfaces, then
// "Loading Time: " and the milliseconds taken.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/forward.h"
#include "platform/stream.h"

// One vertex of a frame: decoded position and its index into md2_normals.
class TMD2Vertex {
public:
    float Vertices[3] = {0, 0, 0};
    unsigned char NormalIndex = 0;
};

// Corner vertex indices and texture-coordinate indices of one triangle.
class TMD2Triangle {
public:
    uint16_t VIndex[3] = {0, 0, 0};
    uint16_t TIndex[3] = {0, 0, 0};
};

// A texture coordinate divided by the skin size.
class TMD2TexCoords {
public:
    float U = 0, V = 0;
};

class TMD2Frame {
public:
    std::string Name;  // the 16 name bytes as characters
    float Scale[3] = {0, 0, 0};
    float Trans[3] = {0, 0, 0};
    // Decoded vertices, for frames a caller fills itself. The reader leaves
    // them empty: it keeps each frame's vertex bytes in place (`packed`) and
    // decodes them straight into the keyframe surface, so no model's
    // vertices are held twice while it loads.
    std::vector<TMD2Vertex> Vertices;
    // The frame's vertices as the file holds them (x, y, z, normal index, a
    // byte each), in the loader's stream; null when the frame has none there.
    const unsigned char* packed = nullptr;
    int packed_count = 0;

    // Vertex k, from Vertices when filled, else decoded from the packed bytes.
    TMD2Vertex Vertex(int k) const;
    int VertexCount() const {
        return Vertices.empty() ? packed_count : static_cast<int>(Vertices.size());
    }
};

class TMD2Loader {
public:
    // Places in Header, in the format's order.
    enum : int {
        kMagic = 0,
        kVersion,
        kSkinWidth,
        kSkinHeight,
        kFrameSize,
        kNumSkins,
        kNumVertices,
        kNumTexCoords,
        kNumTriangles,
        kNumGLCommands,
        kNumFrames,
        kOffsetSkins,
        kOffsetTexCoords,
        kOffsetTriangles,
        kOffsetFrames,
        kOffsetGLCommands,
        kOffsetEnd,
        kHeaderInts,
    };

    Ref<TStream> File;
    std::array<int, kHeaderInts> Header{};
    std::vector<TMD2Frame> Frames;
    std::vector<TMD2Triangle> TrisIndices;
    std::vector<TMD2TexCoords> TEXCoords;
    TMesh* Mesh = nullptr;  // in entity_list once built
    std::string file_name;  // for error messages

    // Reads the file and returns the new mesh (no parent, in entity_list).
    static TMesh* LoadMD2(const std::string& url);

    int GetHeader();
    int GetFrames();
    int GetTriangles();
    int GetTexCoords();
    int BuildMesh();
    // Prints every frame's name, scale, translation and vertices.
    int ShowFrameData();

private:
    // Raises a RuntimeError when the header's counts or blocks do not fit the
    // bytes present.
    void CheckHeader();
    // Raises a RuntimeError when triangle t names a vertex or a texture
    // coordinate that does not exist.
    void CheckTriangle(int t, const TMD2Triangle& tri) const;
    [[noreturn]] void Fail(const std::string& why) const;
    // Frees the mesh when it was made, then fails naming the file.
    [[noreturn]] void FailOutOfMemory(const std::string& url);
};

// One character per byte for bank[start] .. bank[start + count - 1]; bytes
// outside the bank are left out.
std::string BankToString(const std::vector<unsigned char>& bank, int start, int count);
