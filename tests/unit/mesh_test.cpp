/*
 * Tests the mesh class: primitives, copies, edits and their flags, merging, fitting and the baking
 * of transforms. Primitives are checked by their geometry, with expected counts from
 * PrimitiveCases and small vector helpers that verify outward faces, unit normals and edges that
 * pair up. Other tests pin exact vertex numbers, or check which data two meshes share and what is
 * left after one is freed. The fixture starts the engine before each test and frees the listed
 * entities after it, so raw mesh pointers stay usable until a test frees the mesh itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/bone.h"
#include "engine/scene/pivot.h"

namespace {

class MeshTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

struct Vec {
    float x, y, z;
};

Vec Pos(TSurface* s, int v) { return {s->VertexX(v), s->VertexY(v), s->VertexZ(v)}; }
// For two edges of a triangle the length of the result is twice its area, which OpenEdges uses to
// find triangles without one.
Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }

// GetSurface counts from 1, so the loop includes the count itself.
std::vector<TSurface*> Surfaces(TMesh* m) {
    std::vector<TSurface*> out;
    for (int i = 1; i <= m->CountSurfaces(); ++i) out.push_back(m->GetSurface(i));
    return out;
}

// Positions that agree within 1e-5 count as one point.
struct Near {
    // Compares x, then y, then z, and moves to the next axis only when the current one agrees
    // within eps. Being near does not chain: a may be near b and b near c without a being near c.
    // The order is therefore only valid as a map key when distinct points lie well over eps apart.
    bool operator()(const Vec& a, const Vec& b) const {
        const float eps = 1e-5f;
        if (std::fabs(a.x - b.x) > eps) return a.x < b.x;
        if (std::fabs(a.y - b.y) > eps) return a.y < b.y;
        return std::fabs(a.z - b.z) > eps && a.z < b.z;
    }
};
using Key = int;

// Edges of the mesh's triangles with no partner running the other way: zero
// for a closed, consistently wound mesh. Zero-area triangles are left out.
int OpenEdges(TMesh* m) {
    // Counts the directed edges still waiting for a partner.
    std::map<std::pair<Key, Key>, int> edges;
    std::map<Vec, int, Near> points;
    // Gives each distinct position a number. emplace leaves a known point alone and returns its
    // old number; a new one gets the current size of the map. Working by position is needed
    // because surfaces repeat vertices where normals or texture coordinates differ, and by index
    // those seams would look open.
    auto KeyOf = [&](Vec p) { return points.emplace(p, static_cast<int>(points.size())).first->second; };
    for (TSurface* s : Surfaces(m)) {
        for (int t = 0; t < s->CountTriangles(); ++t) {
            Vec p[3];
            for (int k = 0; k < 3; ++k) p[k] = Pos(s, s->TriangleVertex(t, k));
            if (Length(Cross({p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z},
                             {p[2].x - p[1].x, p[2].y - p[1].y, p[2].z - p[1].z})) < 1e-6f)
                continue;
            for (int k = 0; k < 3; ++k) {
                const Key a = KeyOf(p[k]), b = KeyOf(p[(k + 1) % 3]);
                auto back = edges.find({b, a});
                // An edge first tries to cancel one that runs the other way, and waits itself if
                // there is none. Two neighbours wound alike leave a to b at 1 and then take it
                // back to 0. If one of them were flipped, both would run from a to b and leave 2.
                if (back != edges.end() && back->second > 0) {
                    --back->second;
                } else {
                    ++edges[{a, b}];
                }
            }
        }
    }
    int open = 0;
    for (auto& [edge, count] : edges) open += count;
    return open;
}

struct PrimitiveCase {
    std::string name;
    std::function<TMesh*()> make;
    std::vector<std::pair<int, int>> counts;  // vertices, triangles of each surface
    int open_edges;                           // 0 for a closed primitive
    int zero_area;                            // triangles allowed to have no area
};

std::vector<PrimitiveCase> PrimitiveCases() {
    std::vector<PrimitiveCase> cases;
    // Each of the six faces has four vertices and two triangles of its own.
    cases.push_back({"cube", [] { return TMesh::CreateCube(); }, {{24, 12}}, 0, 0});
    // The sizes lie on both sides of the split: 90 segments need 64,440 vertices and fit in one
    // surface, while 91 need 65,884, more than the 65,536 that 16-bit indices can name.
    for (int s : {2, 3, 7, 8, 90, 91, 100}) {
        // A sphere has 2s columns, each with 6 vertices and 2 triangles at the poles, and 4
        // vertices and 2 triangles for each of its s - 2 bands. For s = 3 that is 36 + 24 = 60
        // vertices and 12 + 12 = 24 triangles. A sphere of 2 has no bands and is expected to use
        // only 4 vertices for each column.
        const int verts = s == 2 ? 16 : 8 * s * s - 4 * s, tris = s == 2 ? 8 : 4 * s * (s - 1);
        std::vector<std::pair<int, int>> counts;
        if (verts <= 65536) {
            counts = {{verts, tris}};
        } else {
            // Poles and bands in groups of 6 and 4 vertices: the first surface
            // is filled to the last whole band that fits.
            const int first = 65536 / 4 * 4 - (65536 / 4 * 4 - 12 * s) % 4;
            // Since 12 * s is a multiple of 4, the first surface is filled to exactly 65536. What
            // is left over is bands only, with 2 triangles for every 4 vertices: for s = 91 the
            // second surface gets 348 vertices and 174 triangles, and the first keeps 32760 - 174
            // = 32586.
            counts = {{first, tris - (verts - first) / 2}, {verts - first, (verts - first) / 2}};
        }
        cases.push_back({"sphere " + std::to_string(s), [s] { return TMesh::CreateSphere(s); },
                         counts, 0, 0});
    }
    for (int s : {3, 8}) {
        // Only solid 1 adds caps; 2 must give the same open tube as 0.
        for (int solid : {0, 1, 2}) {
            // The side has s + 1 pairs of vertices, the last pair lying on the first to close the
            // ring. Without caps both rims stay open, which makes 2s open edges. Each cap needs s
            // - 2 triangles, so for s = 8 the second surface has 16 vertices and 12 triangles.
            std::vector<std::pair<int, int>> counts = {{2 * (s + 1), 2 * s}};
            if (solid == 1) counts.push_back({2 * s, 2 * (s - 2)});
            cases.push_back({"cylinder " + std::to_string(s) + " solid " + std::to_string(solid),
                             [s, solid] { return TMesh::CreateCylinder(s, solid); }, counts,
                             solid == 1 ? 0 : 2 * s, 0});
        }
        for (int solid : {0, 1}) {
            // The side has an apex vertex for each triangle and s + 1 on the rim. The base is a
            // fan of s - 1 triangles over s + 1 vertices, one more than s corners need, so one of
            // them has no area; that is why solid is also the zero_area count. Without the base,
            // the s rim edges stay open.
            std::vector<std::pair<int, int>> counts = {{2 * s + 1, s}};
            if (solid == 1) counts.push_back({s + 1, s - 1});
            cases.push_back({"cone " + std::to_string(s) + " solid " + std::to_string(solid),
                             [s, solid] { return TMesh::CreateCone(s, solid); }, counts,
                             solid == 1 ? 0 : s, solid});
        }
    }
    return cases;
}

TEST_F(MeshTest, Primitives) {
    for (const PrimitiveCase& c : PrimitiveCases()) {
        SCOPED_TRACE(c.name);
        TMesh* m = c.make();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->EntityClass(), "Mesh");
        ASSERT_EQ(m->CountSurfaces(), static_cast<int>(c.counts.size()));
        int zero_area = 0;
        for (int i = 0; i < m->CountSurfaces(); ++i) {
            TSurface* s = m->GetSurface(i + 1);
            EXPECT_EQ(s->CountVertices(), c.counts[i].first) << "surface " << i + 1;
            EXPECT_EQ(s->CountTriangles(), c.counts[i].second) << "surface " << i + 1;
            EXPECT_LE(s->CountVertices(), 65536);
            for (int t = 0; t < s->CountTriangles(); ++t) {
                Vec p[3];
                for (int k = 0; k < 3; ++k) {
                    const int v = s->TriangleVertex(t, k);
                    // Stops the test before an index out of range is used to read a position.
                    ASSERT_LT(v, s->CountVertices()) << "triangle " << t;
                    p[k] = Pos(s, v);
                }
                const Vec n = {s->TriangleNX(t), s->TriangleNY(t), s->TriangleNZ(t)};
                // A triangle without area has no direction to test, so it is counted and compared
                // with the number the case allows.
                if (Length(n) < 1e-6f) {
                    ++zero_area;
                    continue;
                }
                // Every primitive is convex around the origin: outward faces
                // point away from it.
                const Vec centre = {(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3,
                                    (p[0].z + p[1].z + p[2].z) / 3};
                ASSERT_GT(Dot(n, centre), 0) << "triangle " << t << " faces inward";
            }
            for (int v = 0; v < s->CountVertices(); ++v) {
                const Vec n = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
                ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
                ASSERT_NEAR(Length(n), 1.0f, 1e-4f) << "vertex " << v;
                // Smooth normals of a convex body point outward too.
                ASSERT_GT(Dot(n, Pos(s, v)), 0) << "vertex " << v;
            }
        }
        EXPECT_EQ(zero_area, c.zero_area);
        EXPECT_EQ(OpenEdges(m), c.open_edges);  // rings close on themselves
        m->GetBounds();
        // Height must be exact for every primitive. Sideways there is only a limit, because a ring
        // of 3 vertices cannot reach both ends of an axis.
        EXPECT_NEAR(m->max_y, 1, 1e-5);
        EXPECT_NEAR(m->min_y, -1, 1e-5);
        EXPECT_GE(m->min_x, -1 - 1e-5);
        EXPECT_LE(m->max_z, 1 + 1e-5);
    }
}

// Pins the numbering of vertices and corners, not just the shape. Other tests here depend on it,
// for example on cube vertex 6 being (1, 1, 1).
TEST_F(MeshTest, PrimitiveOrders) {
    TMesh* cube = TMesh::CreateCube();
    TSurface* s = cube->GetSurface(1);
    for (int v = 0; v < 24; ++v) {
        EXPECT_EQ(s->VertexRed(v), 255);
        EXPECT_EQ(s->VertexAlpha(v), 1);
        EXPECT_EQ(s->VertexU(v, 0), s->VertexU(v, 1));
    }
    // Vertex 13: (-1, 1, -1), top normal, uv (0, 1); triangle 4 is (14, 13, 9).
    EXPECT_EQ(s->VertexX(13), -1);
    EXPECT_EQ(s->VertexZ(13), -1);
    EXPECT_EQ(s->VertexNY(13), 1);
    EXPECT_EQ(s->VertexU(13, 0), 0);
    EXPECT_EQ(s->VertexV(13, 0), 1);
    EXPECT_EQ(s->TriangleVertex(4, 0), 14);
    EXPECT_EQ(s->TriangleVertex(4, 2), 9);
    EXPECT_EQ(cube->MeshWidth(), 2);
    EXPECT_EQ(cube->MeshDepth(), 2);

    // Sphere of 3: the first column's top vertex, then a = P(90, 60).
    TSurface* sp = TMesh::CreateSphere(3)->GetSurface(1);
    // Six columns are each 1/6 wide in u, and the pole vertex sits in the middle of the first: 1 -
    // 1/12.
    EXPECT_FLOAT_EQ(sp->VertexU(0, 0), 1.0f - 1.0f / 12);
    EXPECT_EQ(sp->VertexY(0), 1);
    EXPECT_NEAR(sp->VertexX(2), 0, 1e-6);
    // The point lies 60 degrees down from the top, at height cos 60 = 0.5 and sin 60 = 0.866
    // ahead. Its v is 60 / 180 = 1/3.
    EXPECT_NEAR(sp->VertexY(2), 0.5f, 1e-6);
    EXPECT_NEAR(sp->VertexZ(2), std::sqrt(3.0f) / 2, 1e-6);
    EXPECT_FLOAT_EQ(sp->VertexV(2, 0), 1.0f / 3);
    EXPECT_EQ(sp->VertexU(2, 1), 0);  // pole vertices keep set 1 at zero
    EXPECT_EQ(sp->TriangleVertex(0, 0), 0);
    EXPECT_EQ(sp->TriangleVertex(0, 1), 2);
    EXPECT_EQ(sp->TriangleVertex(0, 2), 4);
    const int band = 6 * 6;  // first band vertex, after the poles of 6 columns
    EXPECT_EQ(sp->VertexU(band, 1), sp->VertexU(band, 0));
    EXPECT_EQ(sp->VertexV(band + 1, 1), sp->VertexV(band + 1, 0));

    // Cone: apex_0, r_0, r_1, then apex_1, r_2, ...; triangle k is
    // (r_k+1, apex_k, r_k).
    TSurface* cone = TMesh::CreateCone(4, 0)->GetSurface(1);
    // Four columns are each 1/4 wide, so the middle of the first is at 1 - 1/8.
    EXPECT_FLOAT_EQ(cone->VertexU(0, 0), 1.0f - 1.0f / 8);
    // The rim starts ahead at +z and goes on to +x.
    EXPECT_NEAR(cone->VertexZ(1), 1, 1e-6);
    EXPECT_NEAR(cone->VertexX(2), 1, 1e-6);
    EXPECT_EQ(cone->TriangleVertex(0, 0), 2);
    EXPECT_EQ(cone->TriangleVertex(0, 1), 0);
    EXPECT_EQ(cone->TriangleVertex(0, 2), 1);
    EXPECT_EQ(cone->TriangleVertex(1, 0), 4);
    EXPECT_EQ(cone->TriangleVertex(1, 1), 3);
    EXPECT_EQ(cone->TriangleVertex(1, 2), 2);

    // Cylinder caps: pairs top_k, bottom_k; the first cap triangles come
    // after pair 2.
    TSurface* caps = TMesh::CreateCylinder(5, 1)->GetSurface(2);
    EXPECT_EQ(caps->VertexY(0), 1);
    EXPECT_EQ(caps->VertexY(1), -1);
    EXPECT_EQ(caps->TriangleVertex(0, 1), 2);
    EXPECT_EQ(caps->TriangleVertex(0, 2), 4);
    EXPECT_EQ(caps->TriangleVertex(1, 0), 5);
}

// Spheres start at 2 segments, cylinders and cones at 3, and 101 is too many for a sphere or a
// cylinder. A refusal returns null and must leave the entity list as it was.
TEST_F(MeshTest, SegmentsOutOfRangeMakeNothing) {
    const int before = TEntity::entity_list->Count();
    EXPECT_EQ(TMesh::CreateSphere(1), nullptr);
    EXPECT_EQ(TMesh::CreateSphere(101), nullptr);
    EXPECT_EQ(TMesh::CreateCylinder(2, 1), nullptr);
    EXPECT_EQ(TMesh::CreateCylinder(101, 1), nullptr);
    EXPECT_EQ(TMesh::CreateCone(2, 1), nullptr);
    EXPECT_EQ(TEntity::entity_list->Count(), before);
}

TEST_F(MeshTest, CopySharesGeometryAndFreeingItKeepsIt) {
    TPivot* parent = TPivot::CreatePivot(nullptr);
    TMesh* src = TMesh::CreateCube(parent);
    src->PositionEntity(1, 2, 3, 0);
    src->brush->red = 0.5f;
    // An animated surface made by hand, so that no animated model has to be loaded. It stays out
    // of surf_list and holds just the fields the copy is checked for.
    Ref<TSurface> anim = new TSurface;
    anim->no_verts = 2;
    anim->vert_coords = {1, 2, 3, 4, 5, 6};
    anim->vert_bone1_no = {1, 1};
    // Set so the test can tell the flag, which is copied, from the buffer id, which must be 0 in
    // the copy.
    anim->vbo_enabled = 1;
    src->anim_surf_list.AddLast(anim);

    auto* copy = dynamic_cast<TMesh*>(src->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    // CopyEntity shares the surface list and the collision tree but makes its own brush, so
    // geometry edits reach both meshes while the brush can change in one alone.
    EXPECT_EQ(copy->surf_list.get(), src->surf_list.get());
    EXPECT_EQ(copy->col_tree.get(), src->col_tree.get());
    EXPECT_NE(copy->brush.get(), src->brush.get());
    EXPECT_EQ(copy->brush->red, 0.5f);
    EXPECT_EQ(copy->CountSurfaces(), 1);
    EXPECT_EQ(copy->EntityZ(0), 3);
    EXPECT_EQ(copy->GetParent(), nullptr);
    // Writing through the copy shows in the source, because both lists are the same object.
    copy->GetSurface(1)->VertexCoords(0, 7, 7, 7);
    EXPECT_EQ(src->GetSurface(1)->VertexX(0), 7);
    copy->col_tree->reset_col_tree = 1;
    EXPECT_EQ(src->col_tree->reset_col_tree, 1);

    // Its own animated copies: positions copied, no buffers until drawn.
    ASSERT_EQ(copy->anim_surf_list.Count(), 1);
    TSurface* ca = copy->anim_surf_list.First();
    EXPECT_NE(ca, anim.get());
    EXPECT_EQ(ca->vert_coords, anim->vert_coords);
    EXPECT_EQ(&ca->WeightsHolder(), anim.get());  // bone numbers and weights shared
    EXPECT_TRUE(ca->vert_bone1_no.empty());
    Ref<TEntity> copy_of_copy = copy->CopyEntity(nullptr);
    // The copy of a copy must point at the surface that really holds the weights. If it pointed at
    // the copy in between, it would find an empty bone list.
    EXPECT_EQ(&static_cast<TMesh*>(copy_of_copy.get())->anim_surf_list.First()->WeightsHolder(),
              anim.get());
    EXPECT_EQ(ca->vbo_enabled, 1);
    EXPECT_EQ(ca->vbo_id[0], 0u);
    EXPECT_TRUE(ca->tris.empty());

    // Keeps a reference to the shared list, so its contents can be counted after the copy is gone:
    // freeing may drop the copy's reference but must not empty the list.
    Ref<TSurfaceList> surfaces = src->surf_list;
    copy->FreeEntity();
    EXPECT_EQ(src->CountSurfaces(), 1);
    EXPECT_EQ(surfaces->Count(), 1);
    EXPECT_EQ(src->GetSurface(1)->CountVertices(), 24);
    EXPECT_TRUE(src->col_tree);
    EXPECT_TRUE(TEntity::entity_list->Contains(src));
}

// A copy's bones are the copied TBone descendants, depth first, a bone
// before its descendants, whatever lies between them.
TEST_F(MeshTest, CopyCollectsTheCopiedBones) {
    TMesh* m = TMesh::CreateMesh();
    // Makes a named bone and attaches it to the given parent.
    auto bone = [](TEntity* parent, const char* name) {
        auto* b = new TBone;
        b->AttachEntity(parent);
        b->NameEntity(name);
        return b;
    };
    TBone* hip = bone(m, "hip");
    bone(hip, "leg");
    TPivot* holder = TPivot::CreatePivot(m);
    bone(holder, "arm");
    // tail is created last but belongs to hip, so depth first it comes before arm. The pivot
    // holding arm is searched but not listed itself.
    bone(hip, "tail");
    std::vector<TBone*> source;
    int count = 0;
    // Collects the source's bones in the same order, so that entry i of the two lists is a bone
    // and its copy.
    TMesh::CopyBonesList(m, source, count);
    ASSERT_EQ(count, 4);
    Ref<TMesh> copy = dynamic_cast<TMesh*>(m->CopyEntity(nullptr));
    ASSERT_EQ(copy->bones.size(), 4u);
    const char* order[] = {"hip", "leg", "tail", "arm"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->bones[i]->EntityName(), order[i]);
        EXPECT_EQ(source[i]->EntityName(), order[i]);
        EXPECT_NE(copy->bones[i], source[i]);
    }
    // The copied leg hangs on the copied hip, not on the source's.
    EXPECT_EQ(copy->bones[1]->GetParent(), copy->bones[0]);
    // The size of the bones vector gives the number of copied bones here; no_bones stays at 0.
    EXPECT_EQ(copy->no_bones, 0);
    // The Ref keeps the object alive after FreeEntity, so the emptied list can still be read.
    copy->FreeEntity();
    EXPECT_TRUE(copy->bones.empty());
}

TEST_F(MeshTest, FreeEntityDropsAnimatedCopies) {
    TMesh* m = TMesh::CreateCube();
    // Without this reference the mesh could be gone after FreeEntity, and the checks below would
    // read freed memory.
    Ref<TMesh> keep = m;
    m->anim_surf_list.AddLast(Ref<TSurface>(new TSurface));
    m->FreeEntity();
    EXPECT_TRUE(m->anim_surf_list.IsEmpty());
    EXPECT_FALSE(TEntity::entity_list->Contains(m));
    EXPECT_EQ(m->surf_list->Count(), 1);  // may be shared: left alone
}

// The flags each edit leaves behind: surface dirty bits (from 0), the mesh's
// bounds flag and the collision tree's rebuild flag.
TEST_F(MeshTest, EditFlags) {
    struct Case {
        const char* what;
        std::function<void(TMesh*)> edit;
        // As the cases show, 1 goes with moved positions, 4 with normals and 16 with triangles.
        // RotateMesh changes positions and normals, 1 + 4 = 5, and FlipMesh changes normals and
        // corner order, 4 + 16 = 20. A value of -1 has every bit set.
        int reset_vbo;
        int bounds;
        int tree;
    } cases[] = {
        {"FlipMesh", [](TMesh* m) { m->FlipMesh(); }, 20, 0, 1},
        {"PaintMesh", [](TMesh* m) { m->PaintMesh(Ref<TBrush>(new TBrush)); }, 0, 0, 0},
        {"FitMesh", [](TMesh* m) { m->FitMesh(0, 0, 0, 1, 1, 1, 0); }, 5, 1, 1},
        {"ScaleMesh", [](TMesh* m) { m->ScaleMesh(2, 2, 2); }, 1, 1, 1},
        {"RotateMesh", [](TMesh* m) { m->RotateMesh(10, 20, 30); }, 5, 1, 1},
        {"PositionMesh", [](TMesh* m) { m->PositionMesh(1, 2, 3); }, 1, 1, 1},
        {"UpdateNormals", [](TMesh* m) { m->UpdateNormals(); }, 4, 0, 0},
        {"CreateSurface", [](TMesh* m) { m->CreateSurface(nullptr); }, 0, 1, 1},
        {"AddMesh into it", [](TMesh* m) { TMesh::CreateCube()->AddMesh(m); }, -1, 1, 1},
        {"AddMesh from it", [](TMesh* m) { m->AddMesh(TMesh::CreateMesh()); }, 0, 0, 0},
        {"TransformMesh", [](TMesh* m) {
             TMatrix t;
             // Even an identity transform sets the flags: they follow from the call and not from a
             // change in the values.
             t.LoadIdentity();
             m->TransformMesh(t);
         }, 5, 1, 1},
        {"surface edit", [](TMesh* m) { m->GetSurface(1)->VertexCoords(0, 5, 5, 5); }, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TMesh* m = TMesh::CreateCube();
        // Working out the bounds clears reset_bounds. The other two flags are cleared by hand,
        // since building the cube may have set them, so whatever is set afterwards comes from the
        // edit.
        m->GetBounds();
        m->GetSurface(1)->reset_vbo = 0;
        m->col_tree->reset_col_tree = 0;
        c.edit(m);
        EXPECT_EQ(m->GetSurface(1)->reset_vbo, c.reset_vbo) << c.what;
        EXPECT_EQ(m->reset_bounds, c.bounds) << c.what;
        EXPECT_EQ(m->col_tree->reset_col_tree, c.tree) << c.what;
    }
}

TEST_F(MeshTest, SurfacesQueriesAndBounds) {
    TMesh* m = TMesh::CreateMesh();
    EXPECT_EQ(m->CountSurfaces(), 0);
    EXPECT_EQ(m->reset_bounds, 1);
    m->GetBounds();
    // With no vertices the box keeps its starting limits, 1e9 for the minimum and -1e9 for the
    // maximum, so the width is -2e9. The radius is half of 2e9 times the square root of 3.
    EXPECT_FLOAT_EQ(m->MeshWidth(), -2e9f);
    EXPECT_NEAR(m->cull_radius, 1.732e9f, 1e6f);

    Ref<TBrush> red = new TBrush;
    red->red = 1, red->green = 0;
    TSurface* a = m->CreateSurface(nullptr);
    TSurface* b = m->CreateSurface(red);
    EXPECT_NE(b->brush.get(), red.get());  // a copy
    EXPECT_EQ(m->CountSurfaces(), 2);
    EXPECT_EQ(m->GetSurface(1), a);
    EXPECT_EQ(m->GetSurface(2), b);
    EXPECT_EQ(m->GetSurface(0), nullptr);
    EXPECT_EQ(m->GetSurface(3), nullptr);
    // Brushes are matched by value: red is not the object that b holds. A surface made without a
    // brush matches a default one.
    EXPECT_EQ(m->FindSurface(red), b);
    EXPECT_EQ(m->FindSurface(Ref<TBrush>(new TBrush)), a);

    // The two surfaces together span -1 to 3 in x, -5 to 1 in y and 0 to 4 in z.
    a->AddVertex(-1, 0, 2);
    a->AddVertex(3, 1, 4);
    b->AddVertex(0, -5, 0);
    b->AddTriangle(0, 0, 0);
    EXPECT_EQ(m->CountVertices(), 3);
    EXPECT_EQ(m->CountTriangles(), 1);
    // Surface edits do not flag the bounds; the box stays until flagged.
    m->reset_bounds = 1;
    EXPECT_EQ(m->MeshWidth(), 4);
    EXPECT_EQ(m->MeshHeight(), 6);
    EXPECT_EQ(m->MeshDepth(), 4);
    EXPECT_EQ(m->min_z, 0);
    EXPECT_EQ(m->max_z, 4);
    // The radius comes from the largest side alone, as if the box were a cube: 6 / 2 * sqrt(3) =
    // 5.2, where half the diagonal of the real box would be 4.1.
    EXPECT_NEAR(m->cull_radius, 3 * std::sqrt(3.0f), 1e-5);
    a->VertexCoords(0, -100, 0, 0);
    EXPECT_EQ(m->MeshWidth(), 4);

    // A cull radius fixed by the user survives.
    m->cull_radius = -7;
    m->reset_bounds = 1;
    m->GetBounds();
    EXPECT_EQ(m->cull_radius, -7);
}

TEST_F(MeshTest, AddMeshMergesByBrushAndKeepsVertexData) {
    TMesh* src = TMesh::CreateMesh();
    for (int i = 0; i < 2; ++i) {  // two surfaces with equal brushes
        TSurface* s = src->CreateSurface(nullptr);
        for (int v = 0; v < 3; ++v) {
            // The x values, 0 to 2 and 10 to 12, tell which source surface a merged vertex came
            // from.
            const int n = s->AddVertex(float(v + 10 * i), 1, 2, 0.25f, 0.5f);
            s->VertexColor(n, 10, 20, 30, 0.5f);
            s->VertexNormal(n, 0, 1, 0);
            s->VertexTexCoords(n, 0.75f, 0.125f, 0, 1);
        }
        // Bone numbers are set only to show that AddMesh does not carry them over.
        s->vert_bone1_no = {1, 1, 1};
        s->AddTriangle(0, 1, 2);
    }
    TMesh* dest = TMesh::CreateMesh();
    src->AddMesh(dest);
    ASSERT_EQ(dest->CountSurfaces(), 2);  // made in this call: not merged
    // Now both source surfaces go into the first surface with an equal brush, which grows to 3 + 3
    // + 3 = 9 vertices, while the second stays at 3.
    src->AddMesh(dest);
    ASSERT_EQ(dest->CountSurfaces(), 2);  // merged into the first equal one
    TSurface* q = dest->GetSurface(1);
    EXPECT_EQ(q->CountVertices(), 9);
    EXPECT_EQ(q->CountTriangles(), 3);
    EXPECT_EQ(q->TriangleVertex(1, 0), 3);  // offset by the vertices already there
    EXPECT_EQ(q->TriangleVertex(2, 2), 8);
    // Vertex 6 is the first from the source's second surface.
    EXPECT_EQ(q->VertexX(6), 10);
    EXPECT_NEAR(q->VertexGreen(4), 20, 1e-4);
    EXPECT_EQ(q->VertexAlpha(4), 0.5f);
    EXPECT_EQ(q->VertexNY(4), 1);
    EXPECT_EQ(q->VertexU(4, 0), 0.25f);
    EXPECT_EQ(q->VertexV(4, 1), 0.125f);
    EXPECT_TRUE(q->vert_bone1_no.empty());
    EXPECT_EQ(q->reset_vbo, -1);
    EXPECT_EQ(dest->GetSurface(2)->CountVertices(), 3);

    TMesh* copy = src->CopyMesh(nullptr);
    EXPECT_EQ(copy->CountSurfaces(), 2);
    // Adding a mesh to itself copies what was there before the call.
    copy->AddMesh(copy);
    EXPECT_EQ(copy->CountSurfaces(), 2);
    EXPECT_EQ(copy->GetSurface(1)->CountVertices(), 9);
    EXPECT_EQ(copy->GetSurface(1)->TriangleVertex(2, 0), 6);
    // Unlike CopyEntity, CopyMesh gives the new mesh its own surface list and brushes.
    EXPECT_NE(copy->surf_list.get(), src->surf_list.get());
    EXPECT_NE(copy->GetSurface(1)->brush.get(), src->GetSurface(1)->brush.get());
}

// Two surfaces of 40,000 vertices with equal brushes cannot share 16-bit
// indices: the merge continues in further surfaces, none of which names a
// vertex it does not have, and every triangle keeps its corners.
TEST_F(MeshTest, MergingPastSixteenBitIndicesSplits) {
    // One such surface fits below 65,536 vertices, but two do not.
    const int kVerts = 40000;
    TMesh* src = TMesh::CreateMesh();
    for (int i = 0; i < 2; ++i) {
        TSurface* s = src->CreateSurface(nullptr);
        for (int v = 0; v < kVerts; ++v) s->AddVertex(float(v), float(i), 0);
        // A strip over every vertex, plus one triangle joining far ends.
        for (int v = 0; v + 2 < kVerts; v += 2) s->AddTriangle(v, v + 1, v + 2);
        // The corners 0, 20000 and 39999 cannot be separated from the rest by cutting the vertices
        // at one index, so a split has to bring each triangle's corners along with it.
        s->AddTriangle(0, kVerts / 2, kVerts - 1);
    }
    TMesh* dest = TMesh::CreateMesh();
    src->AddMesh(dest);  // first surface alone: 40,000 fit
    src->AddMesh(dest);  // everything again into the same brush
    // Each source triangle, by its corner positions, must come out twice.
    using Corners = std::tuple<float, float, float, float, float, float>;
    // Describes a triangle by the x and y of its corners. z is 0 throughout and can be left out; y
    // tells the two source surfaces apart. Vertex numbers would not do, since merging changes
    // them.
    auto corners_of = [](TSurface* s, int t) {
        Vec p[3];
        for (int k = 0; k < 3; ++k) p[k] = Pos(s, s->TriangleVertex(t, k));
        return Corners{p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y};
    };
    std::map<Corners, int> wanted;
    for (TSurface* s : Surfaces(src))
        for (int t = 0; t < s->CountTriangles(); ++t) wanted[corners_of(s, t)] += 2;
    int verts_total = 0;
    for (TSurface* s : Surfaces(dest)) {
        EXPECT_LE(s->CountVertices(), 65536);
        EXPECT_EQ(TBrush::CompareBrushes(s->brush, src->GetSurface(1)->brush), 1);
        verts_total += s->CountVertices();
        for (int t = 0; t < s->CountTriangles(); ++t) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(s->TriangleVertex(t, k), s->CountVertices());
            // Each triangle found uses up one expected copy. An unknown one starts at 0 in the map
            // and fails here, and a missing one leaves a count above 0 for the last loop.
            ASSERT_GT(wanted[corners_of(s, t)]--, 0) << "a triangle that was not added";
        }
    }
    EXPECT_GT(dest->CountSurfaces(), 2);
    // A lower limit only, because a vertex used on both sides of a split has to be stored twice.
    EXPECT_GE(verts_total, 4 * kVerts);
    for (auto& [corners, left] : wanted) ASSERT_EQ(left, 0) << "a triangle went missing";
}

TEST_F(MeshTest, FlipMeshTwiceIsTheIdentity) {
    TMesh* m = TMesh::CreateSphere(5);
    TSurface* s = m->GetSurface(1);
    const std::vector<uint16_t> tris = s->tris;
    // Taken as copies, since FlipMesh changes the surface in place.
    const std::vector<float> norms = s->vert_norm, coords = s->vert_coords;
    // Flipping swaps the first and last corner and leaves the middle one.
    const int a = s->TriangleVertex(3, 0), c = s->TriangleVertex(3, 2);
    const float ny = s->VertexNY(7);
    m->FlipMesh();
    EXPECT_EQ(s->TriangleVertex(3, 0), c);
    EXPECT_EQ(s->TriangleVertex(3, 2), a);
    EXPECT_EQ(s->VertexNY(7), -ny);
    EXPECT_LT(s->TriangleNY(0), 0);  // the top now faces inward
    m->FlipMesh();
    // Exact comparison is right here: swapping corners and negating normals lose nothing to
    // rounding.
    EXPECT_EQ(s->tris, tris);
    EXPECT_EQ(s->vert_norm, norms);
    EXPECT_EQ(s->vert_coords, coords);
}

// RotateMesh turns the vertices exactly as RotateEntity turns an entity.
TEST_F(MeshTest, RotateMeshMatchesRotateEntity) {
    // A fixed seed gives the same angles on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> angle(-180, 180);
    for (int trial = 0; trial < 5; ++trial) {
        const float pitch = angle(rng), yaw = angle(rng), roll = angle(rng);
        TMesh* m = TMesh::CreateCone(7, 1);
        // Keeps the unrotated vertices, with the same numbering, as input for the entity
        // transform.
        TMesh* ref = m->CopyMesh(nullptr);
        TPivot* e = TPivot::CreatePivot(nullptr);
        e->RotateEntity(pitch, yaw, roll, 0);
        m->RotateMesh(pitch, yaw, roll);
        for (int i = 1; i <= m->CountSurfaces(); ++i) {
            TSurface* s = m->GetSurface(i);
            TSurface* r = ref->GetSurface(i);
            for (int v = 0; v < s->CountVertices(); ++v) {
                // Takes the point from the pivot's space to the world. The pivot sits at the
                // origin, so this is its rotation alone. The result lies in static values that the
                // next transform overwrites, so it must be read before TFormVector is called.
                TEntity::TFormPoint(r->VertexX(v), r->VertexY(v), r->VertexZ(v), e, nullptr);
                EXPECT_NEAR(s->VertexX(v), TEntity::TFormedX(), 1e-5);
                EXPECT_NEAR(s->VertexY(v), TEntity::TFormedY(), 1e-5);
                EXPECT_NEAR(s->VertexZ(v), TEntity::TFormedZ(), 1e-5);
                TEntity::TFormVector(r->VertexNX(v), r->VertexNY(v), r->VertexNZ(v), e, nullptr);
                EXPECT_NEAR(s->VertexNX(v), TEntity::TFormedX(), 1e-5);
                EXPECT_NEAR(s->VertexNY(v), TEntity::TFormedY(), 1e-5);
                EXPECT_NEAR(s->VertexNZ(v), TEntity::TFormedZ(), 1e-5);
            }
        }
    }
}

TEST_F(MeshTest, ScaleAndPositionMesh) {
    TMesh* m = TMesh::CreateCube();
    TSurface* s = m->GetSurface(1);
    // Vertex 6 starts at (1, 1, 1), goes to (2, 3, 4) and is then moved to (3, 5, 7). Moving keeps
    // the depth at 2 * 4 = 8.
    m->ScaleMesh(2, 3, 4);
    EXPECT_EQ(s->VertexX(6), 2);
    EXPECT_EQ(s->VertexY(6), 3);
    EXPECT_EQ(s->VertexZ(6), 4);
    EXPECT_EQ(s->VertexNZ(6), 1);  // normals unchanged
    m->PositionMesh(1, 2, 3);
    EXPECT_EQ(s->VertexX(6), 3);
    EXPECT_EQ(s->VertexY(6), 5);
    EXPECT_EQ(s->VertexZ(6), 7);  // user z moves by +z
    EXPECT_EQ(m->MeshDepth(), 8);
}

TEST_F(MeshTest, FitMesh) {
    struct Case {
        const char* what;
        // The corner of the target box followed by its width, height and depth.
        float box[6];
        // A uniform fit uses the smallest of the three factors and centres the result. A cube of
        // side 2 in a box 2 x 4 x 2 has factors 1, 2 and 1, so it keeps its size and lies from 1
        // to 3 in y.
        int uniform;
        float lo[3], hi[3];
        // Normals are multiplied by one over the scale factor and not brought back to length 1:
        // doubling the height halves the y normal, and a uniform factor of 0.5 doubles all three.
        // A target size of 0 has no such inverse, so the normal stays as it is.
        float normal_scale[3];
    } cases[] = {
        {"stretch", {0, 0, 0, 2, 4, 2}, 0, {0, 0, 0}, {2, 4, 2}, {1, 0.5f, 1}},
        {"uniform", {0, 0, 0, 2, 4, 2}, 1, {0, 1, 0}, {2, 3, 2}, {1, 1, 1}},
        {"uniform by height", {0, 0, 0, 8, 1, 8}, 1, {3.5f, 0, 3.5f}, {4.5f, 1, 4.5f}, {2, 2, 2}},
        {"zero width", {5, 0, 0, 0, 2, 2}, 0, {5, 0, 0}, {5, 2, 2}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        TMesh* m = TMesh::CreateCube();
        m->FitMesh(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], c.uniform);
        m->GetBounds();
        EXPECT_NEAR(m->min_x, c.lo[0], 1e-5) << c.what;
        EXPECT_NEAR(m->min_y, c.lo[1], 1e-5) << c.what;
        EXPECT_NEAR(m->min_z, c.lo[2], 1e-5) << c.what;
        EXPECT_NEAR(m->max_x, c.hi[0], 1e-5) << c.what;
        EXPECT_NEAR(m->max_y, c.hi[1], 1e-5) << c.what;
        EXPECT_NEAR(m->max_z, c.hi[2], 1e-5) << c.what;
        TSurface* s = m->GetSurface(1);
        // vertices 16, 9 and 4 carry the normals -x, +y and +z
        EXPECT_NEAR(s->VertexNX(16), -c.normal_scale[0], 1e-5) << c.what;
        EXPECT_NEAR(s->VertexNY(9), c.normal_scale[1], 1e-5) << c.what;
        EXPECT_NEAR(s->VertexNZ(4), c.normal_scale[2], 1e-5) << c.what;
    }
}

// A ground quad, a single point, and a target size of 0 have no ratio on some
// axis: the fit keeps everything finite and puts flat axes at the minimum.
TEST_F(MeshTest, FitMeshOfDegenerateShapesStaysFinite) {
    struct Case {
        const char* what;
        std::vector<Vec> points;
        float box[6];
        int uniform;
    } cases[] = {
        {"ground quad", {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 3, 0, 4, 4, 4}, 0},
        {"ground quad uniform", {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 3, 0, 4, 4, 4}, 1},
        {"single point", {{2, 2, 2}}, {0, 0, 0, 1, 1, 1}, 0},
        {"single point uniform", {{2, 2, 2}}, {0, 0, 0, 1, 1, 1}, 1},
        {"zero target", {{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}}, {0, 0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        TMesh* m = TMesh::CreateMesh();
        TSurface* s = m->CreateSurface(nullptr);
        // An upward normal on every vertex makes a wrong factor on the y axis show directly.
        for (const Vec& p : c.points) s->VertexNormal(s->AddVertex(p.x, p.y, p.z), 0, 1, 0);
        m->FitMesh(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], c.uniform);
        for (int v = 0; v < s->CountVertices(); ++v) {
            for (float f : {s->VertexX(v), s->VertexY(v), s->VertexZ(v), s->VertexNX(v),
                            s->VertexNY(v), s->VertexNZ(v)})
                ASSERT_TRUE(std::isfinite(f)) << c.what;
            EXPECT_EQ(s->VertexNY(v), 1) << c.what;  // a flat axis keeps factor 1
            // In both stretched cases all points share one y, so they must land on the bottom of
            // the box: 3 for the quad and 0 for the point. A uniform fit places them differently
            // and is only checked for finite values.
            if (c.uniform == 0) {
                EXPECT_EQ(s->VertexY(v), c.box[1]) << c.what;
            }
        }
    }
}

TEST_F(MeshTest, CollapseAnimMeshBakesWorldTransforms) {
    TMesh* root = TMesh::CreateCube();
    root->PositionEntity(10, 0, 0, 0);
    TPivot* pivot = TPivot::CreatePivot(root);
    // The child hangs on a pivot and not on the root itself, so the search for meshes has to pass
    // through entities that are not meshes.
    TMesh* child = TMesh::CreateCube(pivot);
    child->PositionEntity(0, 0, 5, 0);
    Ref<TBrush> blue = new TBrush;
    blue->blue = 0.5f;
    TMesh* other = TMesh::CreateCube(root);
    other->PaintMesh(blue);

    // The merged mesh is not in the entity list, so TearDown will not free it; the Ref does.
    Ref<TMesh> merged = root->CollapseAnimMesh(nullptr);
    EXPECT_FALSE(TEntity::entity_list->Contains(merged));
    ASSERT_EQ(merged->CountSurfaces(), 2);  // equal brushes joined
    EXPECT_EQ(merged->GetSurface(1)->CountVertices(), 48);
    EXPECT_EQ(merged->GetSurface(2)->CountVertices(), 24);
    merged->GetBounds();
    // The root's own position is baked in as well: x runs from 10 - 1 to 10 + 1.
    EXPECT_NEAR(merged->min_x, 9, 1e-5);
    EXPECT_NEAR(merged->max_x, 11, 1e-5);
    EXPECT_NEAR(merged->max_z, 6, 1e-5);  // the child sits 5 ahead of the root
    EXPECT_NEAR(merged->min_z, -1, 1e-5);
    // The child's 24 vertices follow the root's, so its vertex 6 is number 30, at z = 1 + 5.
    EXPECT_NEAR(merged->GetSurface(1)->VertexZ(30), 6, 1e-5);  // vertex 6 of the child
}

TEST_F(MeshTest, TransformMeshUsesTranslationForPositionsOnly) {
    TMesh* m = TMesh::CreateCube();
    TSurface* s = m->GetSurface(1);
    TMatrix t;
    t.LoadIdentity();
    // Although the translation is set first, the vertices are turned first and moved afterwards.
    // Stored (1, 1, -1) turns into (-1, 1, -1) and then moves to (0, 3, 2). The stored normal (0,
    // 0, -1) only turns, into (-1, 0, 0).
    t.Translate(1, 2, 3);  // stored space: user z moves by -3
    t.RotateYaw(90);
    m->TransformMesh(t);
    // Vertex 6: user (1, 1, 1), stored (1, 1, -1); normal user (0, 0, 1).
    // Yaw 90 turns stored x onto stored -z and stored z onto stored x.
    EXPECT_NEAR(s->vert_coords[18], -1 + 1, 1e-5);
    EXPECT_NEAR(s->vert_coords[19], 1 + 2, 1e-5);
    EXPECT_NEAR(s->vert_coords[20], -1 + 3, 1e-5);
    EXPECT_NEAR(s->vert_norm[18], -1, 1e-5);
    EXPECT_NEAR(s->vert_norm[20], 0, 1e-5);
}

// The split must not show to the caller: the surfaces have equal brushes, and the totals are those
// of an undivided sphere, 79,600 vertices and 39,600 triangles.
TEST_F(MeshTest, SphereTooLargeForOneSurfaceKeepsOneBrush) {
    TMesh* m = TMesh::CreateSphere(100);
    ASSERT_EQ(m->CountSurfaces(), 2);
    EXPECT_EQ(TBrush::CompareBrushes(m->GetSurface(1)->brush, m->GetSurface(2)->brush), 1);
    EXPECT_EQ(m->CountVertices(), 8 * 100 * 100 - 4 * 100);
    EXPECT_EQ(m->CountTriangles(), 4 * 100 * 99);
}

}  // namespace
