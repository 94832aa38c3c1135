// Writes small B3D files for tests: nested chunks whose sizes are filled in
// when they close, and the fields of the usual chunks.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class B3DFileBuilder {
public:
    // Starts with the BB3D header chunk of the given version; it stays open
    // until Bytes() or Save().
    explicit B3DFileBuilder(int version = 1, const char* header = "BB3D") {
        Begin(header);
        Int(version);
    }

    B3DFileBuilder& Begin(const char* tag) {
        bytes_.append(tag, 4);
        open_.push_back(bytes_.size());
        return Int(0);
    }
    B3DFileBuilder& End() {
        const size_t at = open_.back();
        open_.pop_back();
        const int32_t size = static_cast<int32_t>(bytes_.size() - at - 4);
        std::memcpy(&bytes_[at], &size, 4);
        return *this;
    }
    B3DFileBuilder& Int(int32_t v) {
        bytes_.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    B3DFileBuilder& Float(float v) {
        bytes_.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    B3DFileBuilder& Floats(std::initializer_list<float> vs) {
        for (float v : vs) Float(v);
        return *this;
    }
    B3DFileBuilder& Str(const std::string& s) {
        bytes_.append(s);
        bytes_.push_back('\0');
        return *this;
    }
    B3DFileBuilder& Raw(const std::string& s) {
        bytes_.append(s);
        return *this;
    }

    // NODE with its fields; close it with End() after its contents.
    B3DFileBuilder& Node(const std::string& name, std::initializer_list<float> pos = {0, 0, 0},
                         std::initializer_list<float> scale = {1, 1, 1},
                         std::initializer_list<float> rot = {1, 0, 0, 0}) {
        Begin("NODE").Str(name);
        return Floats(pos).Floats(scale).Floats(rot);
    }
    B3DFileBuilder& Mesh(int brush = -1) { return Begin("MESH").Int(brush).End(); }
    // MESH chunk left open for its VRTS and TRIS.
    B3DFileBuilder& OpenMesh(int brush = -1) { return Begin("MESH").Int(brush); }
    // Vertices as x, y, z triples, no normals or colours, no texture sets.
    B3DFileBuilder& Vrts(const std::vector<float>& xyz) {
        Begin("VRTS").Int(0).Int(0).Int(0);
        for (float v : xyz) Float(v);
        return End();
    }
    B3DFileBuilder& Tris(int brush, const std::vector<int>& corners) {
        Begin("TRIS").Int(brush);
        for (int c : corners) Int(c);
        return End();
    }
    B3DFileBuilder& Anim(int frames) { return Begin("ANIM").Int(0).Int(frames).Float(30).End(); }
    B3DFileBuilder& Bone(const std::vector<std::pair<int, float>>& weights) {
        Begin("BONE");
        for (const auto& [id, w] : weights) Int(id).Float(w);
        return End();
    }
    // KEYS records: frame then the values the flags name.
    B3DFileBuilder& Keys(int flags, const std::vector<std::vector<float>>& records) {
        Begin("KEYS").Int(flags);
        for (const auto& r : records) {
            Int(static_cast<int>(r[0]));
            for (size_t i = 1; i < r.size(); ++i) Float(r[i]);
        }
        return End();
    }

    std::string Bytes() {
        while (!open_.empty()) End();
        return bytes_;
    }
    void Save(const std::string& path) {
        const std::string b = Bytes();
        std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    }

private:
    std::string bytes_;
    std::vector<size_t> open_;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
