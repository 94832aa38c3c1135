// Small MD2 files made in test code: a builder for the format's blocks.
// Folders and Irrlicht's sample models come from tests/image_fixtures.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds a small MD2 file in memory from plain vectors of texture coordinates, triangles and
// frames. Bytes writes a 68-byte header, computing the counts and block offsets from the sizes of
// those vectors, and then the blocks themselves. SetHeaderInt afterwards patches single header
// fields, which is how a test gets a header that disagrees with its data. No index or range is
// checked here, so a malformed model is as easy to write as a good one.
struct Md2Vertex {
    uint8_t x, y, z, normal;
};

struct Md2Frame {
    float scale[3] = {1, 1, 1};
    float trans[3] = {0, 0, 0};
    std::string name = "frame";
    std::vector<Md2Vertex> verts;
};

struct Md2Model {
    int skin_width = 64, skin_height = 32;
    std::vector<std::array<int16_t, 2>> tex_coords;
    std::vector<std::array<uint16_t, 6>> tris;  // three vertex, three texture-coordinate indices
    std::vector<Md2Frame> frames;

    // Header, texture coordinates, triangles, frames, in that order.
    std::vector<unsigned char> Bytes() const {
        // The first frame sets the vertex count for all frames, so each frame needs the same
        // number of vertices or the offsets stop matching the data. With 3 texture coordinates, 1
        // triangle and 2 frames of 3 vertices, a frame takes 52 bytes, triangles start at 80,
        // frames at 92, and the file ends at 196.
        const int verts = frames.empty() ? 0 : static_cast<int>(frames[0].verts.size());
        const int frame_size = 40 + 4 * verts;
        const int st_offset = 68;
        const int tri_offset = st_offset + 4 * static_cast<int>(tex_coords.size());
        const int frame_offset = tri_offset + 12 * static_cast<int>(tris.size());
        const int end = frame_offset + frame_size * static_cast<int>(frames.size());
        const int header[17] = {0x32504449, 8, skin_width, skin_height, frame_size, 0, verts,
                                static_cast<int>(tex_coords.size()), static_cast<int>(tris.size()),
                                0, static_cast<int>(frames.size()), end, st_offset, tri_offset,
                                frame_offset, end, end};
        std::vector<unsigned char> out;
        for (int h : header) PutInt(out, h);
        for (const auto& st : tex_coords) {
            PutShort(out, static_cast<uint16_t>(st[0]));
            PutShort(out, static_cast<uint16_t>(st[1]));
        }
        for (const auto& t : tris)
            for (uint16_t i : t) PutShort(out, i);
        for (const Md2Frame& f : frames) {
            for (float s : f.scale) PutFloat(out, s);
            for (float t : f.trans) PutFloat(out, t);
            std::string name = f.name;
            // Cuts or zero-pads the name to exactly 16 bytes, as the fixed 40 in frame_size
            // requires.
            name.resize(16, '\0');
            out.insert(out.end(), name.begin(), name.end());
            for (const Md2Vertex& v : f.verts) out.insert(out.end(), {v.x, v.y, v.z, v.normal});
        }
        return out;
    }

    static void PutInt(std::vector<unsigned char>& out, int v) {
        const uint32_t u = static_cast<uint32_t>(v);
        // Shifting writes the low byte first whatever the host's byte order.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
    static void PutShort(std::vector<unsigned char>& out, uint16_t v) {
        out.push_back(static_cast<unsigned char>(v & 0xff));
        out.push_back(static_cast<unsigned char>(v >> 8));
    }
    static void PutFloat(std::vector<unsigned char>& out, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        PutInt(out, static_cast<int>(u));
    }
};

// Overwrites header int `index` of an MD2 file's bytes.
inline void SetHeaderInt(std::vector<unsigned char>& bytes, int index, int value) {
    std::vector<unsigned char> v;
    Md2Model::PutInt(v, value);
    // The index runs from 0 to 16, and the bytes must already hold the header.
    std::memcpy(bytes.data() + 4 * index, v.data(), 4);
}
