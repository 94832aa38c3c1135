/*
 * Loads an MD2 keyframe model in two stages. First the whole file is read and checked: the header,
 * whose counts size the arrays, then frames, triangles and texture coordinates. Only then is a
 * mesh made and filled with one drawn surface and one surface per keyframe. Frame vertices stay as
 * packed bytes inside the open stream and are decoded while the surfaces are filled, so the stream
 * must outlive that step. The later steps index without range checks and rely on the earlier ones
 * having rejected bad counts and indices.
 */
#include "engine/loaders/md2_loader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "engine/commands/mesh_commands.h"
#include "engine/loaders/md2_normals.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/output.h"
#include "platform/text.h"

namespace {

constexpr int kHeaderBytes = TMD2Loader::kHeaderInts * 4;
constexpr int kFrameHeadBytes = 6 * 4 + 16;  // scale, translation, name
constexpr int kVertexBytes = 4;
constexpr int kTriangleBytes = 12;
constexpr int kTexCoordBytes = 4;
// Every keyframe surface and the drawn one hold every triangle, so a small
// file naming many frames and many triangles would ask for gigabytes. The
// largest models the format was made for (512 frames of 4,096 triangles)
// stay far below this.
constexpr int64_t kMaxSurfaceTriangles = int64_t{1} << 24;

}  // namespace

TMesh* TMD2Loader::LoadMD2(const std::string& url) {
    const int start = MillisecondTimer();
    // The local loader holds the stream that each frame's packed pointer leads into, so those
    // pointers are good until this function returns. The mesh is held only as a plain pointer and
    // outlives the loader.
    TMD2Loader loader;
    try {
        loader.file_name = url;
        if (PathKind(url) == 0) ThrowRuntimeException("File does not exist!");
        // Opened for reading only: a read-only model file is still a model.
        std::string why;
        loader.File = OpenBinaryStream("littleendian::" + url, 1, 0, &why);
        if (!loader.File) loader.Fail(why == "cannot be opened" ? "it cannot be opened for reading" : why);

        loader.GetHeader();
        loader.CheckHeader();
        // The arrays are sized only after CheckHeader, because these counts come straight from the
        // file: a negative one would turn into a huge size_t.
        loader.TrisIndices.resize(static_cast<size_t>(loader.Header[kNumTriangles]));
        loader.TEXCoords.resize(static_cast<size_t>(loader.Header[kNumTexCoords]));
        loader.Frames.resize(static_cast<size_t>(loader.Header[kNumFrames]));
        loader.GetFrames();
        loader.GetTriangles();
        loader.GetTexCoords();

        // Everything is read and checked before the mesh exists, so a bad
        // file leaves nothing behind in the entity list.
        loader.Mesh = CreateMesh(nullptr);
        loader.BuildMesh();
        // SetMD2Frame does nothing while this count is 0 or less, so it is set once the keyframe
        // surfaces are in place.
        loader.Mesh->md2_framenumber = loader.Header[kNumFrames];
        WriteConsoleLine("Loading Time: " + StringFromInt(MillisecondTimer() - start));
    } catch (const std::bad_alloc&) {
        // Memory can run out on either side of CreateMesh, so these handlers go through
        // FailOutOfMemory, which copes with both. A RuntimeError raised by Fail matches neither
        // handler and passes straight to the caller.
        loader.FailOutOfMemory(url);
    } catch (const std::length_error&) {
        loader.FailOutOfMemory(url);
    }
    return loader.Mesh;
}

void TMD2Loader::FailOutOfMemory(const std::string& url) {
    if (Mesh) Mesh->FreeEntity();
    Mesh = nullptr;
    ThrowRuntimeException("LoadMD2: cannot read '" + url + "': out of memory");
}

void TMD2Loader::Fail(const std::string& why) const {
    ThrowRuntimeException("LoadMD2: cannot read '" + file_name + "': " + why);
}

int TMD2Loader::GetHeader() {
    File->Seek(0);
    for (int& value : Header) value = File->ReadInt();
    return 0;
}

void TMD2Loader::CheckHeader() {
    const int64_t size = File->Size();
    if (size < kHeaderBytes) Fail("shorter than the 68-byte header");
    const int verts = Header[kNumVertices];
    const int tex_coords = Header[kNumTexCoords];
    const int tris = Header[kNumTriangles];
    const int frames = Header[kNumFrames];
    if (verts < 0 || tex_coords < 0 || tris < 0 || frames < 0)
        Fail("negative count in the header");
    // BuildMesh reads Frames[0] for the drawn surface, so at least one frame is required. Zero
    // vertices or zero triangles are accepted.
    if (frames == 0) Fail("no frames");
    // The skin size is used only as the divisor for texture coordinates, so a size of zero matters
    // only when there are some.
    if (tex_coords > 0 && (Header[kSkinWidth] <= 0 || Header[kSkinHeight] <= 0))
        Fail("skin size " + StringFromInt(Header[kSkinWidth]) + " x " +
             StringFromInt(Header[kSkinHeight]));

    // Counts whole entries that fit after the offset. With 1000 bytes, triangles at 900 leave 100
    // / 12 = 8 entries, so a count of 9 fails. The offset is tested first, which keeps the
    // subtraction from going negative.
    auto check_block = [&](const char* what, int offset, int64_t count, int64_t entry_bytes) {
        if (count == 0) return;
        // Divided rather than multiplied: count x entry_bytes can pass 64 bits.
        if (offset < 0 || offset > size || count > (size - offset) / entry_bytes)
            Fail(std::string(what) + " block at " + StringFromInt(offset) + " runs past the end (" +
                 StringFromInt(static_cast<int>(size)) + " bytes)");
    };
    // A frame takes 40 + 4 x verts bytes, and frames lie back to back. For 10 vertices that is 80
    // bytes, so 3 frames need 240.
    check_block("frame", Header[kOffsetFrames], frames,
                kFrameHeadBytes + int64_t{verts} * kVertexBytes);
    check_block("triangle", Header[kOffsetTriangles], tris, kTriangleBytes);
    check_block("texture-coordinate", Header[kOffsetTexCoords], tex_coords, kTexCoordBytes);
    // The extra 1 is the drawn surface. 512 frames of 4,096 triangles give 513 x 4,096 =
    // 2,101,248, below the limit of 16,777,216.
    if ((int64_t{frames} + 1) * tris > kMaxSurfaceTriangles)
        Fail(StringFromInt(frames) + " frames of " + StringFromInt(tris) +
             " triangles are more than the reader holds");
}

// The caller keeps k within 0 to VertexCount() - 1. Each packed axis byte is scaled, then moved:
// byte 200 with scale 0.5 and translation -40 gives 60. Axes stay as the file has them;
// FillSurface flips z.
TMD2Vertex TMD2Frame::Vertex(int k) const {
    if (!Vertices.empty()) return Vertices[static_cast<size_t>(k)];
    TMD2Vertex v;
    const unsigned char* b = packed + static_cast<size_t>(k) * kVertexBytes;
    for (int axis = 0; axis < 3; ++axis)
        v.Vertices[axis] = static_cast<float>(b[axis]) * Scale[axis] + Trans[axis];
    v.NormalIndex = b[3];
    return v;
}

int TMD2Loader::GetFrames() {
    File->Seek(Header[kOffsetFrames]);
    const int verts = Header[kNumVertices];
    for (size_t f = 0; f < Frames.size(); ++f) {
        TMD2Frame& frame = Frames[f];
        for (float& s : frame.Scale) s = File->ReadFloat();
        for (float& t : frame.Trans) t = File->ReadFloat();
        frame.Name = File->ReadString(16);
        // CheckHeader made sure every frame's bytes are there.
        frame.packed = File->ReadBytes(static_cast<size_t>(verts) * kVertexBytes);
        if (verts > 0 && !frame.packed) Fail("frame " + StringFromInt(static_cast<int>(f)) + " is cut short");
        frame.packed_count = frame.packed ? verts : 0;
        for (int v = 0; v < frame.packed_count; ++v) {
            // The normal index is the fourth byte of a vertex and can reach 255, while the table
            // has 162 entries. Checking here lets FillSurface look up the table directly.
            const int normal = frame.packed[static_cast<size_t>(v) * kVertexBytes + 3];
            if (normal >= kMd2NormalCount)
                Fail("frame " + StringFromInt(static_cast<int>(f)) + " vertex " + StringFromInt(v) +
                     " names normal " + StringFromInt(normal) + " of " + StringFromInt(kMd2NormalCount));
        }
    }
    return 0;
}

// Indices are unsigned 16-bit, so only the upper bound needs testing: a stored -1 arrives as
// 65535. With no texture coordinates in the file, any triangle fails. ShareArrays depends on both
// checks.
void TMD2Loader::CheckTriangle(int t, const TMD2Triangle& tri) const {
    for (int k = 0; k < 3; ++k) {
        if (tri.VIndex[k] >= Header[kNumVertices])
            Fail("triangle " + StringFromInt(t) + " names vertex " + StringFromInt(tri.VIndex[k]) +
                 " of " + StringFromInt(Header[kNumVertices]));
        if (tri.TIndex[k] >= Header[kNumTexCoords])
            Fail("triangle " + StringFromInt(t) + " names texture coordinate " +
                 StringFromInt(tri.TIndex[k]) + " of " + StringFromInt(Header[kNumTexCoords]));
    }
}

int TMD2Loader::GetTriangles() {
    File->Seek(Header[kOffsetTriangles]);
    // One console line per triangle, written at once: a write per line would
    // cost more than the whole read.
    std::string lines;
    lines.reserve(TrisIndices.size() * 20);
    auto put = [&lines](unsigned value) {
        // The largest index, 65535, has five digits, so eight characters are enough and the
        // conversion cannot fail.
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        lines.append(digits, end);
    };
    for (size_t t = 0; t < TrisIndices.size(); ++t) {
        TMD2Triangle& tri = TrisIndices[t];
        for (uint16_t& v : tri.VIndex) v = static_cast<uint16_t>(File->ReadShort());
        for (uint16_t& i : tri.TIndex) i = static_cast<uint16_t>(File->ReadShort());
        // Lines are gathered and written in one go, so a bad triangle would lose those already
        // gathered. They are written before the error is passed on.
        try {
            CheckTriangle(static_cast<int>(t), tri);
        } catch (const RuntimeError&) {
            if (t > 0) WriteConsoleLine(lines);  // the lines of the triangles before it
            throw;
        }
        if (t > 0) lines.push_back('\n');
        put(tri.VIndex[0]);
        lines.append(" : ");
        put(tri.VIndex[1]);
        lines.append(" : ");
        put(tri.VIndex[2]);
    }
    if (!TrisIndices.empty()) WriteConsoleLine(lines);
    return 0;
}

int TMD2Loader::GetTexCoords() {
    File->Seek(Header[kOffsetTexCoords]);
    const float width = static_cast<float>(Header[kSkinWidth]);
    const float height = static_cast<float>(Header[kSkinHeight]);
    // Coordinates are stored in skin pixels: 64 on a skin 256 wide becomes 0.25. CheckHeader has
    // ruled out a zero width or height whenever this loop runs.
    for (TMD2TexCoords& tc : TEXCoords) {
        tc.U = static_cast<float>(File->ReadShort()) / width;
        tc.V = static_cast<float>(File->ReadShort()) / height;
    }
    return 0;
}

namespace {

// What every surface of the mesh shares: each vertex's texture coordinates
// (a vertex shared by triangles with different coordinates keeps the last
// one's; one no triangle names keeps 0, 0) and the triangles in stored form.
struct SharedArrays {
    std::vector<float> tex_coords;
    std::vector<uint16_t> tris;
};

SharedArrays ShareArrays(int verts, const std::vector<TMD2Triangle>& tris,
                         const std::vector<TMD2TexCoords>& tex_coords) {
    SharedArrays out;
    out.tex_coords.assign(2 * static_cast<size_t>(verts), 0.0f);
    out.tris.reserve(3 * tris.size());
    for (const TMD2Triangle& tri : tris) {
        for (int k = 0; k < 3; ++k) {
            const TMD2TexCoords& tc = tex_coords[tri.TIndex[k]];
            // U and V sit side by side per vertex, so vertex 5 fills places 10 and 11.
            out.tex_coords[2 * tri.VIndex[k]] = tc.U;
            out.tex_coords[2 * tri.VIndex[k] + 1] = tc.V;
        }
        // Added as (c, b, a) and stored reversed: the file's order.
        out.tris.insert(out.tris.end(), {tri.VIndex[0], tri.VIndex[1], tri.VIndex[2]});
    }
    return out;
}

// A surface holding one frame's positions (and, with `normals`, its table
// normals) with the shared coordinates and triangles, in stored form.
void FillSurface(TSurface& surf, const TMD2Frame& frame, bool normals, const SharedArrays& shared) {
    const int verts = frame.VertexCount();
    // Resizing comes before the data pointers are taken, since growing the arrays could move them,
    // and it makes the room that the copies at the end write into.
    surf.ResizeForCounts(verts, static_cast<int>(shared.tris.size() / 3));
    float* c = surf.vert_coords.data();
    float* n = surf.vert_norm.data();
    for (int k = 0; k < verts; ++k) {
        const TMD2Vertex v = frame.Vertex(k);
        // The engine stores z negated, so positions and table normals are both flipped here and
        // stay consistent.
        c[0] = v.Vertices[0], c[1] = v.Vertices[1], c[2] = -v.Vertices[2];
        c += 3;
        if (normals) {
            const float* table = &md2_normals[3 * v.NormalIndex];
            n[0] = table[0], n[1] = table[1], n[2] = -table[2];
            n += 3;
        }
    }
    std::copy(shared.tex_coords.begin(), shared.tex_coords.end(), surf.vert_tex_coords0.begin());
    std::copy(shared.tris.begin(), shared.tris.end(), surf.tris.begin());
}

}  // namespace

int TMD2Loader::BuildMesh() {
    const int frames = Header[kNumFrames];
    Mesh->ismd2 = 1;
    Mesh->anim_seqs_first[0] = 0;
    Mesh->anim_seqs_last[0] = frames - 1;

    const SharedArrays shared = ShareArrays(Header[kNumVertices], TrisIndices, TEXCoords);
    // SetMD2Frame poses the first surface in the mesh's list, so the drawn surface goes there
    // while keyframes are kept apart in md2_surfaces.
    TSurface* drawn = CreateSurface(Mesh, nullptr);
    for (const TMD2Frame& frame : Frames) {
        Ref<TSurface> key = new TSurface;
        FillSurface(*key, frame, true, shared);
        // List order is frame order: Getmd2Surface(n) counts from 1, so frame 0 is found as
        // surface 1.
        Mesh->md2_surfaces.AddLast(key.get());
    }
    // The drawn surface starts at frame 0 without normals: the first
    // SetMD2Frame gives it both.
    FillSurface(*drawn, Frames[0], false, shared);
    // CheckHeader's triangle limit keeps this product within an int. 2 frames of 100 triangles
    // print 300.
    WriteConsoleLine(StringFromInt((frames + 1) * static_cast<int>(TrisIndices.size())));
    return 0;
}

// Values are printed in the file's axes, before z is negated. Packed frames are decoded from the
// stream, so File must still be held.
int TMD2Loader::ShowFrameData() {
    for (const TMD2Frame& frame : Frames) {
        WriteConsoleLine("Name  : " + frame.Name);
        WriteConsoleLine("Scale : " + StringFromFloat(frame.Scale[0]) + "," +
                         StringFromFloat(frame.Scale[1]) + "," + StringFromFloat(frame.Scale[2]));
        WriteConsoleLine("Trans : " + StringFromFloat(frame.Trans[0]) + "," +
                         StringFromFloat(frame.Trans[1]) + "," + StringFromFloat(frame.Trans[2]));
        WriteConsoleLine("VERTICES : ");
        for (int k = 0; k < frame.VertexCount(); ++k) {
            const TMD2Vertex v = frame.Vertex(k);
            WriteConsoleLine(StringFromFloat(v.Vertices[0]) + "," + StringFromFloat(v.Vertices[1]) +
                             "," + StringFromFloat(v.Vertices[2]) + "->" +
                             StringFromInt(v.NormalIndex));
        }
    }
    return 0;
}

// The range is clipped to the bank in 64 bits, so start + count cannot overflow. With 10 bytes,
// start -2 and count 5 give bytes 0 to 2, and start 8 and count 5 give bytes 8 and 9. A zero or
// negative count gives an empty string, and zero bytes inside the range are kept.
std::string BankToString(const std::vector<unsigned char>& bank, int start, int count) {
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(int64_t{start} + count, static_cast<int64_t>(bank.size()));
    if (first >= end) return "";
    return std::string(reinterpret_cast<const char*>(bank.data()) + first,
                       static_cast<size_t>(end - first));
}
