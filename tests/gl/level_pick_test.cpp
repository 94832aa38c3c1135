// Picks against the Quake 3 level the demonstration program shows: a thin ray
// aimed exactly at an edge that two of its triangles share, from a side both
// face, never slips between them. Needs the OpenGL context for the level's
// textures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"
#include "engine/norrix.h"
#include "tests/gl/gl_fixture.h"
#include "tests/sample_media.h"

namespace {

class LevelPicks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImporterModule();
        EnsureGraphics();
    }
};

TEST_F(LevelPicks, RaysAtSharedEdgesHit) {
    SampleMedia media({"map-20kdm2.pk3"});
    if (!media.ok()) GTEST_SKIP() << "Irrlicht's sample media are not installed";
    ASSERT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
    IrrlichtMeshLoader::AddZipFileArchive(media.Path("map-20kdm2.pk3"));
    Ref<IrrlichtMeshFrameList> level = IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0);
    ASSERT_TRUE(level);
    IrrlichtMesh* mesh = level->CreateMesh();
    EntityPickMode(mesh, 2, 0);

    // The level stands untransformed: its surfaces' user coordinates are the
    // world's. An edge is known by its two end points, smaller one first, so
    // that edges of different surfaces meet too.
    std::vector<std::array<Vec3, 3>> tris;
    using Ends = std::array<float, 6>;
    std::map<Ends, std::vector<size_t>> edges;
    for (int s = 1; s <= CountSurfaces(mesh); ++s) {
        TSurface* surf = GetSurface(mesh, s);
        for (int t = 0; t < CountTriangles(surf); ++t) {
            std::array<Vec3, 3> c;
            for (int k = 0; k < 3; ++k) {
                const int v = TriangleVertex(surf, t, k);
                c[size_t(k)] = {VertexX(surf, v), VertexY(surf, v), VertexZ(surf, v)};
            }
            for (int k = 0; k < 3; ++k) {
                Vec3 a = c[size_t(k)], b = c[size_t((k + 1) % 3)];
                Ends ab{a.x, a.y, a.z, b.x, b.y, b.z}, ba{b.x, b.y, b.z, a.x, a.y, a.z};
                edges[std::min(ab, ba)].push_back(tris.size());
            }
            tris.push_back(c);
        }
    }
    auto normal = [&](size_t t) {
        return vec_normalise(vec_cross(vec_sub(tris[t][1], tris[t][0]), vec_sub(tris[t][2], tris[t][0])));
    };

    std::mt19937 rng(20);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int rays = 0, misses = 0;
    for (const auto& [ends, pair] : edges) {
        if (pair.size() != 2) continue;
        Vec3 n0 = normal(pair[0]), n1 = normal(pair[1]);
        Vec3 d = vec_normalise(vec_neg(vec_add(n0, n1)));
        d = vec_normalise(vec_add(d, {uni(-0.3f, 0.3f), uni(-0.3f, 0.3f), uni(-0.3f, 0.3f)}));
        if (!(vec_dot(n0, d) < -0.05 && vec_dot(n1, d) < -0.05)) continue;
        Vec3 a{ends[0], ends[1], ends[2]}, b{ends[3], ends[4], ends[5]};
        Vec3 aim = vec_add_scaled(a, vec_sub(b, a), uni(0.01f, 0.99f));
        Vec3 from = vec_add_scaled(aim, d, -uni(1, 200));
        Vec3 reach = vec_scale(vec_sub(aim, from), 2);
        ++rays;
        if (!LinePick(from.x, from.y, from.z, reach.x, reach.y, reach.z, 0) || PickedTime() > 0.5f + 1e-4f)
            ++misses;
    }
    EXPECT_GT(rays, 10000);
    EXPECT_EQ(misses, 0) << "of " << rays << " rays";
    FreeEntity(mesh);
}

}  // namespace
