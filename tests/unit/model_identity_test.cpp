// The model readers' output, pinned bit for bit: digests of what LoadMD2,
// LoadAnimMesh and LoadMesh make of Irrlicht's sample models and of seeded
// random models, and of the smooth normals of seeded random surfaces
// (positions on a coarse grid, so many are shared, with offsets below,
// around and above the 1e-6 tolerance). The figures were taken from the
// readers before they were rewritten for speed; a faster reader must make
// exactly the same values.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/loaders/md2_loader.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/smooth_normals.h"
#include "engine/module.h"
#include "platform/error.h"
#include "tests/image_fixtures.h"
#include "tests/sample_media.h"
#include "tests/unit/b3d_file_builder.h"
#include "tests/unit/md2_fixture.h"
#include "tests/unit/model_digest.h"

namespace {

// splitmix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
    // A coordinate on a grid of quarters, now and then nudged by an amount
    // near the tolerance, so shared, nearly shared and barely apart
    // positions all occur.
    float Coordinate(bool nudged = true) {
        float c = static_cast<float>(Below(9) - 4) * 0.25f;
        if (!nudged) return Below(4) ? c : Unit() * 8 - 4;
        switch (Below(8)) {
            case 0: c += 0.5e-6f; break;
            case 1: c -= 0.9e-6f; break;
            case 2: c += 1.5e-6f; break;
            case 3: c += 2e-6f * Unit(); break;
            default: break;
        }
        return c;
    }

private:
    uint64_t s_;
};

// A random B3D model: a root mesh with child meshes and an empty node, VRTS
// lists with or without normals, colours and texture sets (of up to four
// components), several TRIS chunks on a few brushes, and with `bones` an
// animation with weighted, keyed bones. One top-level node only, so that
// LoadAnimMesh's root holds the whole model.
std::string RandomB3D(uint64_t seed, bool bones) {
    Random r(seed);
    B3DFileBuilder b;
    b.Begin("BRUS").Int(1);
    for (int i = 0; i < 3; ++i) {
        b.Str("brush" + std::to_string(i)).Floats({r.Unit(), r.Unit(), r.Unit(), 1, r.Unit()});
        b.Int(r.Below(3)).Int(r.Below(4)).Int(-1);
    }
    b.End();
    // Nodes still open; the first (the root) stays open to the end.
    int nodes = 0;
    auto node = [&](const std::string& name, std::initializer_list<float> pos,
                    std::initializer_list<float> scale, std::initializer_list<float> rot) {
        b.Node(name, pos, scale, rot);
        ++nodes;
    };
    auto close = [&] {
        if (nodes > 1) b.End(), --nodes;
    };
    const int meshes = 1 + r.Below(3);
    for (int m = 0; m < meshes; ++m) {
        node("mesh" + std::to_string(m), {r.Coordinate(), r.Coordinate(), r.Coordinate()},
             {1, 1 + r.Unit(), 1}, {1, 0, 0, 0});
        b.Begin("MESH").Int(r.Below(4) - 1);
        const int flags = r.Below(4), sets = r.Below(3), per_set = 1 + r.Below(4);
        const int verts = 3 + r.Below(60);
        b.Begin("VRTS").Int(flags).Int(sets).Int(per_set);
        for (int v = 0; v < verts; ++v) {
            b.Floats({r.Coordinate(), r.Coordinate(), r.Coordinate()});
            if (flags & 1) b.Floats({r.Unit(), r.Unit(), r.Unit()});
            if (flags & 2) b.Floats({r.Unit(), r.Unit(), r.Unit(), r.Unit()});
            for (int k = 0; k < sets * per_set; ++k) b.Float(r.Unit());
        }
        b.End();
        const int chunks = 1 + r.Below(3);
        for (int c = 0; c < chunks; ++c) {
            b.Begin("TRIS").Int(r.Below(3) - 1);
            const int tris = 1 + r.Below(40);
            const int first = r.Below(verts - 2);
            for (int t = 0; t < tris; ++t)
                for (int k = 0; k < 3; ++k) b.Int(first + r.Below(verts - first));
            b.End();
        }
        b.End();  // MESH
        if (bones && m == 0) {
            const int frames = 1 + r.Below(20);
            b.Anim(frames);
            const int open_before = nodes;
            for (int j = 0; j < 1 + r.Below(5); ++j) {
                node("bone" + std::to_string(j), {r.Unit(), r.Unit(), r.Unit()}, {1, 1, 1},
                     {0.5f, 0.5f, 0.5f, 0.5f});
                std::vector<std::pair<int, float>> weights;
                for (int w = 0; w < verts; ++w)
                    if (r.Below(2)) weights.push_back({w, r.Unit()});
                b.Bone(weights);
                std::vector<std::vector<float>> keys;
                for (int f = 0; f <= frames; f += 1 + r.Below(3))
                    keys.push_back({static_cast<float>(f), r.Unit(), r.Unit(), r.Unit(), 1, 0, 0, 0});
                b.Keys(5, keys);
                if (r.Below(2)) close();  // otherwise the next bone is its child
            }
            while (nodes > open_before) close();
        }
        if (m == 0 && r.Below(2)) {
            node("empty", {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0});
            close();
        }
        if (r.Below(2)) close();  // otherwise the next mesh is a child
    }
    return b.Bytes();
}

// A random MD2 model of several frames sharing a few texture coordinates.
Md2Model RandomMD2(uint64_t seed) {
    Random r(seed);
    Md2Model m;
    const int verts = 3 + r.Below(100), coords = 1 + r.Below(50), tris = 1 + r.Below(150);
    for (int i = 0; i < coords; ++i)
        m.tex_coords.push_back({static_cast<int16_t>(r.Below(64)), static_cast<int16_t>(r.Below(32))});
    for (int t = 0; t < tris; ++t) {
        std::array<uint16_t, 6> tri{};
        for (int k = 0; k < 3; ++k) tri[k] = static_cast<uint16_t>(r.Below(verts));
        for (int k = 3; k < 6; ++k) tri[k] = static_cast<uint16_t>(r.Below(coords));
        m.tris.push_back(tri);
    }
    const int frames = 1 + r.Below(12);
    for (int f = 0; f < frames; ++f) {
        Md2Frame frame;
        for (float& s : frame.scale) s = 0.1f + r.Unit();
        for (float& t : frame.trans) t = r.Unit() * 10 - 5;
        frame.name = "f" + std::to_string(f);
        for (int v = 0; v < verts; ++v)
            frame.verts.push_back({static_cast<uint8_t>(r.Below(256)), static_cast<uint8_t>(r.Below(256)),
                                   static_cast<uint8_t>(r.Below(256)), static_cast<uint8_t>(r.Below(162))});
        m.frames.push_back(frame);
    }
    return m;
}

class ModelIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        SetDebugLogHook([](const std::string&) {});
    }
    void TearDown() override {
        SetDebugLogHook(nullptr);
        TEntity::FreeEntities(*TEntity::entity_list);
    }

    // Digests every case; prints the figures so that new ones can be taken.
    template <class Load>
    static std::vector<uint64_t> Digests(int cases, Load load) {
        std::vector<uint64_t> out;
        for (int i = 0; i < cases; ++i) {
            out.push_back(load(i));
            TEntity::FreeEntities(*TEntity::entity_list);
        }
        return out;
    }
    static uint64_t Fold(const std::vector<uint64_t>& digests) {
        ModelDigest d;
        for (uint64_t v : digests) d.Int(static_cast<int64_t>(v));
        return d.value();
    }
    static std::string Hex(uint64_t v) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
        return text;
    }

    fixtures::TempDir dir;
};

TEST_F(ModelIdentityTest, SampleModelsReadAsBefore) {
    SampleMedia media({"sydney.md2", "faerie.md2", "gun.md2", "ninja.b3d"});
    ASSERT_TRUE(media.ok());
    struct Case {
        const char* name;
        uint64_t digest;
        TMesh* (*load)(const std::string&);
    } cases[] = {
        {"sydney.md2", 0x3681198b6cc14a18, [](const std::string& p) { return TMesh::LoadMD2(p); }},
        {"faerie.md2", 0xcf0b834671089f30, [](const std::string& p) { return TMesh::LoadMD2(p); }},
        {"gun.md2", 0x824bb8affb03f7d9, [](const std::string& p) { return TMesh::LoadMD2(p); }},
        {"ninja.b3d", 0xcc800a1a14676dd5, [](const std::string& p) { return TMesh::LoadAnimMesh(p); }},
        {"ninja.b3d", 0xea2c8c3a21e9127f, [](const std::string& p) { return TMesh::LoadMesh(p); }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const uint64_t digest = DigestOf(c.load(media.Path(c.name)));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Hex(digest), Hex(c.digest)) << c.name;
        TEntity::FreeEntities(*TEntity::entity_list);
    }
}

TEST_F(ModelIdentityTest, RandomModelsReadAsBefore) {
    const std::string b3d = dir / "model.b3d", md2 = dir / "model.md2";
    const auto anim = Digests(200, [&](int i) {
        WriteFileBytes(b3d, RandomB3D(1000 + i, i % 2 == 0));
        return DigestOf(TMesh::LoadAnimMesh(b3d));
    });
    const auto still = Digests(100, [&](int i) {
        WriteFileBytes(b3d, RandomB3D(5000 + i, i % 2 == 0));
        return DigestOf(TMesh::LoadMesh(b3d));
    });
    // Damaged copies: bytes dropped, changed or put in at random places, so
    // the walk skips bytes, records run short and reads fail; a failure
    // digests as its message.
    const auto damaged = Digests(300, [&](int i) {
        Random r(7000 + i);
        std::string bytes = RandomB3D(7000 + i, i % 2 == 0);
        for (int k = 0; k < 1 + r.Below(4); ++k) {
            const size_t at = 12 + static_cast<size_t>(r.Below(static_cast<int>(bytes.size()) - 12));
            const char junk = static_cast<char>(r.Below(3) == 0 ? "TNVB"[r.Below(4)] : r.Below(256));
            switch (r.Below(3)) {
                case 0: bytes.erase(at, 1); break;
                case 1: bytes[at] = junk; break;
                default: bytes.insert(at, 1, junk); break;
            }
        }
        WriteFileBytes(b3d, bytes);
        ModelDigest d;
        try {
            d.Int(static_cast<int64_t>(DigestOf(TMesh::LoadAnimMesh(b3d))));
        } catch (const RuntimeError& e) {
            std::string message = e.what();  // without the folder, which differs from run to run
            if (const size_t at = message.find(b3d); at != std::string::npos) message.replace(at, b3d.size(), "<file>");
            d.Text(message);
        }
        d.Int(TEntity::entity_list->Count());
        return d.value();
    });
    testing::internal::CaptureStdout();
    const auto keyframes = Digests(100, [&](int i) {
        const auto bytes = RandomMD2(9000 + i).Bytes();
        WriteFileBytes(md2, std::string(bytes.begin(), bytes.end()));
        return DigestOf(TMesh::LoadMD2(md2));
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Hex(Fold(anim)), "0x403312cdc676368a");
    EXPECT_EQ(Hex(Fold(still)), "0xdb2263f124f4d4a1");
    EXPECT_EQ(Hex(Fold(keyframes)), "0xf3875e29ae200253");
    EXPECT_EQ(Hex(Fold(damaged)), "0x3054711e574acfd4");
}

TEST_F(ModelIdentityTest, RandomSurfacesSmoothAsBefore) {
    std::vector<uint64_t> digests;
    for (int i = 0; i < 300; ++i) {
        Random r(20000 + i);
        const int verts = 1 + r.Below(i < 250 ? 200 : 3000);
        const int tris = r.Below(2 * verts + 1);
        std::vector<float> coords(3 * static_cast<size_t>(verts));
        // Every third surface without positions near the tolerance apart.
        for (float& c : coords) c = r.Coordinate(i % 3 != 0);
        std::vector<uint16_t> corners(3 * static_cast<size_t>(tris));
        // Now and then a corner past the vertices: such a triangle adds nothing.
        for (uint16_t& c : corners) c = static_cast<uint16_t>(r.Below(verts + (r.Below(50) == 0)));
        std::vector<float> normals(coords.size(), -7.0f);
        c_smooth_normals(tris, verts, corners.data(), coords.data(), normals.data());
        ModelDigest d;
        d.Array(normals);
        digests.push_back(d.value());
    }
    EXPECT_EQ(Hex(Fold(digests)), "0xf8aa8c1725320dc3");
}

}  // namespace
