/*
 * Writes small B3D models to a temporary file, loads them through TModel::LoadAnimB3D and checks
 * the entities, surfaces, bones and error messages that result. The fixture owns the file path and
 * the engine set-up: a test builds bytes with B3DFileBuilder, Load or LoadError writes them to
 * that path and runs the loader, and TearDown frees the entities left in the global list. The list
 * is shared state, so the count taken before a load is what shows whether a failed load left
 * entities behind. Error tests come first, then randomly damaged input, then the contents of
 * well-formed models including skinning, and last the TModel helpers called directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/animation/bone_animation.h"
#include "engine/loaders/b3d_model.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "engine/scene/bone.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/stream.h"
#include "tests/image_fixtures.h"
#include "tests/sample_media.h"
#include "tests/unit/b3d_file_builder.h"

namespace {

// Each test gets a new fixture object and therefore its own directory and model file. Loaded
// entities stay in the global list until TearDown, so pointers from one load remain usable after a
// second load in the same test.
class B3DReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        // Taken after InitEngineModule, so that whatever the engine lists while starting is not
        // mistaken for a leftover of the load.
        listed_before = TEntity::entity_list->Count();
    }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }

    // Bytes() may be called while chunks are still open, and many tests rely on that by leaving
    // out the closing End() calls.
    TMesh* Load(B3DFileBuilder& b, TEntity* parent = nullptr) { return LoadBytes(b.Bytes(), parent); }
    TMesh* LoadBytes(const std::string& bytes, TEntity* parent = nullptr) {
        WriteFileBytes(path, bytes);
        return TModel::LoadAnimB3D(path, parent);
    }
    // The message of the RuntimeError the load raises ("" when it loads).
    std::string LoadError(const std::string& bytes) {
        // Only RuntimeError is caught. Another exception type escapes and makes the test fail,
        // which is intended: malformed input has to be reported in this one way.
        WriteFileBytes(path, bytes);
        try {
            TModel::LoadAnimB3D(path, nullptr);
        } catch (const RuntimeError& e) {
            return e.what();
        }
        return "";
    }

    // A mesh node with one triangle over three vertices, left open.
    static void MeshNode(B3DFileBuilder& b, const std::string& name,
                         std::initializer_list<float> pos = {0, 0, 0}) {
        // End() closes the mesh but not the node, so an Anim, Keys or bone node added next becomes
        // part of this node.
        b.Node(name, pos).OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End();
    }

    fixtures::TempDir dir;
    // Initialised from dir, so it must stay declared after it: members are constructed in order of
    // declaration.
    const std::string path = dir / "model.b3d";
    int listed_before = 0;
};

TEST_F(B3DReaderTest, HeaderErrorsAndMissingFiles) {
    // The version cases sit on both sides of the limit: 99 loads and 100 does not, while a
    // negative version is accepted. Four bytes holding just the tag are refused as a bad file, not
    // as a bad version. An empty message means that the load must succeed.
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {B3DFileBuilder(1, "BB3X").Bytes(), "Invalid b3d file"},
        {"BB3D", "Invalid b3d file"},
        {B3DFileBuilder(100).Bytes(), "Invalid b3d file version"},
        {B3DFileBuilder(12345).Bytes(), "Invalid b3d file version"},
        {B3DFileBuilder(99).Bytes(), ""},
        {B3DFileBuilder(-250).Bytes(), ""},
    };
    // Compared after both failing and successful loads, since a changed working directory would
    // break relative paths used later in the process.
    const std::string cwd = WorkingDirectory();
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.bytes), c.message) << c.message;
    EXPECT_EQ(WorkingDirectory(), cwd);

    try {
        TModel::LoadAnimB3D(dir / "missing.b3d", nullptr);
        // Without this line, a load that raises nothing would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "a missing file loaded";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // A read-only model is still a model.
    WriteFileBytes(path, B3DFileBuilder().Node("n").Mesh().End().Bytes());
    // Leaves the owner without write permission, so a loader that asks for write access when
    // opening the file fails here.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    TMesh* m = TModel::LoadAnimB3D(path, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "n");
}

TEST_F(B3DReaderTest, MalformedContentsNameTheFileAndLeaveNothingBehind) {
    // No node is closed, so each one is nested in the one before it and depth is the real nesting
    // level.
    auto nodes = [](int depth) {
        B3DFileBuilder b;
        for (int i = 0; i < depth; ++i) b.Node("n" + std::to_string(i));
        return b.Bytes();
    };
    // Two vertices take 24 bytes of coordinates. Dropping the last 4 leaves the second vertex with
    // 8 of its 12 bytes, while the sizes already written into the chunks still promise the full
    // length.
    std::string cut_vertex = B3DFileBuilder().Node("n").OpenMesh().Vrts({0, 0, 0, 1, 0, 0}).Bytes();
    cut_vertex.resize(cut_vertex.size() - 4);
    std::string many_vertices;
    {
        // 65537 vertices have the indices 0 to 65536, one more than 16 bits can hold. The triangle
        // uses both the first and the last, so trimming to the used range cannot bring the surface
        // under the limit.
        std::vector<float> xyz(3 * 65537, 0.0f);
        many_vertices = B3DFileBuilder().Node("n").OpenMesh().Vrts(xyz).Tris(-1, {0, 1, 65536}).Bytes();
    }
    std::string overlapping;
    {
        B3DFileBuilder b;
        b.Node("n").OpenMesh().Vrts(std::vector<float>(3 * 1000, 0.0f));
        // Alternating the brush starts a new surface for each TRIS chunk, and the indices 0 and
        // 999 make each surface span the whole list. 100 surfaces of 1000 vertices would mean
        // 100,000 copies from a list of 1000.
        for (int i = 0; i < 100; ++i) b.Tris(i % 2, {0, 999, 1});
        overlapping = b.Bytes();
    }
    std::string many_keys;
    {
        B3DFileBuilder b;
        MeshNode(b, "m");
        // 1 << 20 is the largest frame count accepted, as the case with one more shows, so this
        // file gets past the ANIM check. It must fail on the total instead: five bones of
        // 1,048,576 frames each, over five million keys.
        b.Anim(1 << 20);
        for (int i = 0; i < 5; ++i) b.Node("b" + std::to_string(i)).Bone({}).End();
        many_keys = b.Bytes();
    }

    // Each file breaks one rule, and the reason is the part of the message that tells which check
    // caught it. In the set-size case, (2^31 - 1)^2 floats of 4 bytes come to nearly 2^64 bytes,
    // beyond a signed 64-bit size, so a wrapped product could look small enough to fit. In the cut
    // key record, flags 5 call for 3 position and 4 rotation floats, but only 2 follow.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut vertex record", cut_vertex, "truncated VRTS record"},
        {"cut node", B3DFileBuilder().Raw("NODE").Int(50).Str("x").Float(1).Bytes(), "truncated NODE"},
        {"vertex outside the list",
         B3DFileBuilder().Node("n").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 3}).Bytes(),
         "TRIS names vertex 3"},
        {"negative vertex", B3DFileBuilder().Node("n").OpenMesh().Vrts({0, 0, 0}).Tris(-1, {0, -1, 0}).Bytes(),
         "TRIS names vertex -1"},
        {"triangles without a mesh", B3DFileBuilder().Tris(-1, {0, 1, 2}).Bytes(), "TRIS before any MESH"},
        {"101 nested nodes", nodes(101), "deeper than 100"},
        {"negative texture count", B3DFileBuilder().Begin("BRUS").Int(-2).Str("b").Bytes(), "negative"},
        {"texture ids past the end",
         B3DFileBuilder().Begin("BRUS").Int(1000000).Str("b").Floats({1, 1, 1, 1, 0}).Bytes(),
         "truncated BRUS record"},
        {"texture sets past the end",
         B3DFileBuilder().Node("n").OpenMesh().Begin("VRTS").Int(0).Int(100000).Int(100000).Floats({0, 0, 0}).Bytes(),
         "truncated VRTS record"},
        {"texture sets whose record size passes 64 bits",
         B3DFileBuilder().Node("n").OpenMesh().Begin("VRTS").Int(0).Int(0x7fffffff).Int(0x7fffffff).Floats({0, 0, 0}).Bytes(),
         "truncated VRTS record"},
        {"negative sets", B3DFileBuilder().Node("n").OpenMesh().Begin("VRTS").Int(0).Int(-1).Int(2).Bytes(),
         "negative"},
        {"frames past the limit", B3DFileBuilder().Node("n").Mesh().Anim((1 << 20) + 1).Bytes(), "ANIM frame count"},
        {"negative frames", B3DFileBuilder().Node("n").Mesh().Anim(-1).Bytes(), "ANIM frame count"},
        {"keys for more than the limit", many_keys, "animation keys"},
        {"a surface past 16-bit indices", many_vertices, "65,536 can be indexed"},
        {"surfaces re-copying one list", overlapping, "far more vertices"},
        {"cut key record",
         B3DFileBuilder().Node("n").Mesh().Anim(5).Node("b").Bone({}).Begin("KEYS").Int(5).Int(1).Floats({1, 2}).Bytes(),
         "truncated KEYS record"},
    };
    fixtures::TempDir other;
    const std::string cwd = WorkingDirectory();
    for (const Case& c : cases) {
        const std::string message = LoadError(c.bytes);
        // rfind with start position 0 can match only at the beginning, so this tests that the
        // message starts with the file's path.
        EXPECT_EQ(message.rfind("Invalid b3d file '" + path + "': ", 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        // Nodes read before the bad record have already been made as entities, so a failed load
        // has to take them out of the list again.
        EXPECT_EQ(TEntity::entity_list->Count(), listed_before) << c.what;
        EXPECT_EQ(WorkingDirectory(), cwd) << c.what;
    }
}

// Truncated and corrupted copies of a real model and of a small animated one
// load or fail with a RuntimeError, nothing else.
TEST_F(B3DReaderTest, DamagedFilesLoadOrFailCleanly) {
    SampleMedia media({"ninja.b3d"});
    ASSERT_TRUE(media.ok());
    std::ifstream in(media.Path("ninja.b3d"), std::ios::binary);
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function rather than a string.
    const std::string ninja((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    B3DFileBuilder small;
    MeshNode(small, "m");
    // Flags 5 give each key a frame number, then 3 position and 4 rotation floats. With weights
    // and keys present, damage can also reach the animation data.
    small.Anim(4).Node("b").Bone({{0, 1}, {1, 0.5f}}).Keys(5, {{0, 1, 2, 3, 1, 0, 0, 0}, {4, 0, 0, 0, 0, 1, 0, 0}});
    const std::string sources[] = {small.Bytes(), ninja};

    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    int loaded = 0, failed = 0;
    for (const std::string& source : sources) {
        for (int round = 0; round < 150; ++round) {
            std::string bytes = source;
            // Rounds take turns: a cut at a random length, one overwritten byte, then eight. With
            // 150 rounds, each source gets 50 of each kind. A cut may leave an empty file or the
            // whole one.
            if (round % 3 == 0) {
                bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size())(rng));
            } else {
                const int flips = round % 3 == 1 ? 1 : 8;
                for (int f = 0; f < flips; ++f) {
                    // The distribution includes its upper bound, hence size() - 1 here, whereas
                    // the cut above may use size() itself.
                    const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng);
                    bytes[at] = static_cast<char>(rng());
                }
            }
            try {
                // Posing the mesh makes use of the loaded keys, weights and indices, so bad values
                // that got through the loader show up here. The range up to 300 also reaches past
                // the small model's 4 frames.
                if (TMesh* m = LoadBytes(bytes)) TAnimation::AnimateMesh(m, 3.5f, 0, 300);
                ++loaded;
            } catch (const RuntimeError&) {
                ++failed;
            }
            // Runs after failed loads too, so each round starts with an empty list and a leftover
            // is blamed on the round that made it.
            TEntity::FreeEntities(*TEntity::entity_list);
            ASSERT_EQ(TEntity::entity_list->Count(), 0);
        }
    }
    // Guards the test itself: if all copies loaded or all failed, one of the two outcomes would
    // not have been exercised.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

TEST_F(B3DReaderTest, NodesBecomeAHierarchyOfMeshes) {
    // Quaternions are written w, x, y, z and hold the half angle, so c45 in both w and y is a turn
    // of 90 degrees about y.
    const float c45 = std::cos(0.25f * static_cast<float>(M_PI));
    B3DFileBuilder b;
    b.Node("root", {1, 2, 3}, {2, 2, 2}, {c45, 0, c45, 0});
    // The three End() calls close leaf's mesh, leaf and empty, which puts sibling directly under
    // root. The node called empty has no mesh chunk, yet must still become a Mesh entity.
    b.Node("empty", {0, 5, 0}).Node("leaf", {1, 0, 0}).OpenMesh().End().End().End();
    b.Node("sibling").Mesh().End();
    b.End();
    b.Node("second top level").Mesh().End();
    TMesh* root = Load(b);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->class_name, "Mesh");
    EXPECT_EQ(root->name, "root");
    EXPECT_FLOAT_EQ(root->EntityX(0), 1);
    EXPECT_FLOAT_EQ(root->EntityZ(0), 3);
    EXPECT_FLOAT_EQ(root->qw, c45);
    // GetChild counts from 1, so the children are 1 and 2, in file order.
    ASSERT_EQ(root->CountChildren(), 2);
    TEntity* empty = root->GetChild(1);
    EXPECT_EQ(empty->name, "empty");
    EXPECT_EQ(empty->class_name, "Mesh");
    ASSERT_EQ(empty->CountChildren(), 1);
    EXPECT_EQ(empty->GetChild(1)->name, "leaf");
    EXPECT_EQ(root->GetChild(2)->name, "sibling");

    // The second top-level node is made and listed, but not below the root.
    TEntity* second = nullptr;
    // Load returns the first top-level node, so the second can be reached only through the entity
    // list.
    for (TEntity* e : *TEntity::entity_list)
        if (e->name == "second top level") second = e;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parent, nullptr);

    // The matrices and the angles describe the same turn: changing the
    // transform afterwards (which rebuilds from the angles) keeps it.
    const TMatrix before = empty->GetChild(1)->mat;
    // The leaf at (1, 5, 0) below the root: scaled by 2, turned a quarter
    // about y (x goes to stored -z), moved to (1, 2, 3).
    EXPECT_NEAR(before.grid[3][0], 1, 1e-4);
    // y is 2 from the root plus empty's 5 scaled by 2.
    EXPECT_NEAR(before.grid[3][1], 12, 1e-4);
    // The leaf's x of 1 is scaled to 2 and turned to stored z -2. The root's z of 3 is stored as
    // -3, which gives -5.
    EXPECT_NEAR(before.grid[3][2], -5, 1e-4);
    root->PositionEntity(1, 2, 3, 0);
    const TMatrix& after = empty->GetChild(1)->mat;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(after.grid[c][r], before.grid[c][r], 1e-4) << c << r;
}

TEST_F(B3DReaderTest, BrushesTexturesAndSurfaces) {
    B3DFileBuilder b;
    b.Begin("TEXS").Str("missing.png").Int(9 | 0x10000).Int(2).Floats({0, 0, 1, 1, 0}).End();
    // The leading 2 is the number of texture ids that end each brush record. A record holds the
    // name, red, green, blue, alpha and one more float, then blend, fx and the ids.
    b.Begin("BRUS").Int(2);
    b.Str("red").Floats({1, 0, 0, 1, 0.5f}).Int(1).Int(4).Int(0).Int(-1);
    b.Str("green").Floats({0, 1, 0, 0.5f, 0}).Int(3).Int(0).Int(7).Int(0);
    b.End();
    // The argument 1 is the mesh's own brush id, separate from the ids on the TRIS chunks. The six
    // vertices form two groups, 0 to 2 and 3 to 5, so trimming is visible in the later surfaces.
    b.Node("m").OpenMesh(1).Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5});
    b.Tris(0, {0, 1, 2}).Tris(0, {1, 2, 0});  // same brush: one surface
    b.Tris(1, {3, 4, 5});                      // another: its own, trimmed to 3..5
    b.Tris(0, {5, 4, 3, 3, 4, 5});             // back to brush 0: a third
    TMesh* m = Load(b);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->CountSurfaces(), 3);
    TSurface* s1 = m->GetSurface(1);
    TSurface* s2 = m->GetSurface(2);
    TSurface* s3 = m->GetSurface(3);
    EXPECT_EQ(s1->CountTriangles(), 2);
    EXPECT_EQ(s1->CountVertices(), 3);
    EXPECT_EQ(s2->CountVertices(), 3);
    // Indices are shifted by the start of the used range: file vertex 3 becomes 0 and 5 becomes 2.
    // Surfaces are counted from 1, but triangles and vertices from 0.
    EXPECT_EQ(s2->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s2->TriangleVertex(0, 2), 2);
    EXPECT_FLOAT_EQ(s2->VertexX(1), 6);
    EXPECT_FLOAT_EQ(s2->VertexZ(2), 5);
    // vmin keeps the file's numbering after the trim, so it still tells which file vertex is now
    // vertex 0.
    EXPECT_EQ(s2->vmin, 3);
    EXPECT_EQ(s3->CountVertices(), 3);
    EXPECT_EQ(s3->TriangleVertex(1, 2), 2);
    EXPECT_EQ(s1->brush->name, "red");
    EXPECT_EQ(s2->brush->name, "green");
    EXPECT_FLOAT_EQ(s2->brush->alpha, 0.5f);
    EXPECT_EQ(s2->brush->blend, 3);
    EXPECT_EQ(s1->brush->fx, 4);
    EXPECT_EQ(s1->brush->no_texs, 2);
    EXPECT_EQ(s1->brush->tex[0].get(), nullptr);  // the texture file is missing
    EXPECT_EQ(m->brush->name, "green");            // the mesh's own brush id
    EXPECT_EQ(s2->brush->tex[1].get(), nullptr);  // id 7 names no texture record

    // More texture ids than a brush has slots: the first eight count, the
    // rest are read past.
    B3DFileBuilder wide;
    wide.Begin("BRUS").Int(10).Str("wide").Floats({1, 1, 1, 1, 0}).Int(0).Int(0);
    for (int i = 0; i < 10; ++i) wide.Int(-1);
    wide.End().Node("w").OpenMesh(0).Vrts({0, 0, 0}).Tris(-1, {0, 0, 0});
    // This overwrites the model file, but the first mesh is not freed, so s1 can still be checked
    // below.
    TMesh* w = Load(wide);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->brush->name, "wide");
    EXPECT_EQ(w->brush->no_texs, 8);
    EXPECT_EQ(w->CountTriangles(), 1);

    // Without colours in the list the vertices stay opaque white.
    EXPECT_FLOAT_EQ(s1->VertexRed(0), 255);
    // Alpha runs from 0 to 1, whereas the colour channels run from 0 to 255.
    EXPECT_FLOAT_EQ(s1->VertexAlpha(0), 1);
}

TEST_F(B3DReaderTest, VertexNormalsColoursAndTextureSets) {
    B3DFileBuilder b;
    b.Node("smooth").OpenMesh().Vrts({0, 0, 0, 0, 1, 0, 1, 0, 0}).Tris(-1, {0, 1, 2}).End();
    // The node smooth is still open, so this one becomes its child and is fetched with GetChild(1)
    // below.
    b.Node("given").OpenMesh();
    b.Begin("VRTS").Int(3).Int(2).Int(4);  // normals, colours, two sets of four
    for (int v = 0; v < 3; ++v) {
        const float f = static_cast<float>(v);
        // Each vertex takes 18 floats: 3 position, 3 normal, 4 colour and two sets of 4. Positions
        // differ per vertex, for instance (2, 4, 1) for vertex 2, so a wrong record size shows up
        // in the later vertices.
        b.Floats({f, f * f, 1, 0, 1, 0, 0.5f, 0.25f, 1, 0.75f});
        // The first two values of each set are u and v, so vertex 2 has (2.1, 0.2) and (2.5, 0.6).
        // The other two must be skipped.
        b.Floats({0.1f + f, 0.2f, 0.3f, 0.4f, 0.5f + f, 0.6f, 0.7f, 0.8f});
    }
    b.End().Tris(-1, {0, 1, 2});
    TMesh* smooth = Load(b);
    ASSERT_NE(smooth, nullptr);
    TSurface* s = smooth->GetSurface(1);
    // Smoothed: the flat triangle's face normal, at every corner.
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(std::fabs(s->VertexNZ(v)), 1, 1e-5);
        // The product is positive only if both normals point the same way, which the absolute
        // value above cannot tell.
        EXPECT_GT(s->VertexNZ(v) * s->TriangleNZ(0), 0);
        EXPECT_NEAR(s->VertexNX(v), 0, 1e-5);
    }

    TSurface* g = static_cast<TMesh*>(smooth->GetChild(1))->GetSurface(1);
    EXPECT_FLOAT_EQ(g->VertexNY(2), 1);  // the file's normals stay
    EXPECT_FLOAT_EQ(g->VertexZ(2), 1);
    EXPECT_FLOAT_EQ(g->VertexY(2), 4);   // read from the right place after 4-float sets
    EXPECT_FLOAT_EQ(g->VertexRed(1), 127.5f);
    EXPECT_FLOAT_EQ(g->VertexAlpha(1), 0.75f);
    EXPECT_FLOAT_EQ(g->VertexU(2, 0), 2.1f);
    EXPECT_FLOAT_EQ(g->VertexV(2, 0), 0.2f);
    EXPECT_FLOAT_EQ(g->VertexU(2, 1), 2.5f);
    EXPECT_FLOAT_EQ(g->VertexV(2, 1), 0.6f);
}

TEST_F(B3DReaderTest, BonesWeightsAndKeys) {
    const float c45 = std::cos(0.25f * static_cast<float>(M_PI));
    B3DFileBuilder b;
    // The triangle leaves out vertex 3, so trimming drops it from the surface, although b4 below
    // still gives it a weight.
    b.Node("body").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9}).Tris(-1, {0, 1, 2}).End();
    b.Anim(10);
    // Five bones on vertex 0; bone 1 is the parent of the rest.
    b.Node("b1", {0, 1, 0}).Bone({{0, 0.1f}, {1, 1.0f}});
    // The three KEYS chunks all add to frame 2: position, then rotation, then position again.
    // Frame 12 lies past the 10 frames of the animation, and the load must get past that key.
    b.Keys(1, {{2, 1, 2, 3}}).Keys(4, {{2, c45, 0, c45, 0}}).Keys(1, {{2, 1, 2, 3}, {12, 1, 1, 1}});
    b.Node("b2", {0, 1, 0}).Bone({{0, 0.5f}}).End();
    b.Node("b3").Bone({{0, 0.3f}}).End();
    b.Node("b4").Bone({{0, 0.5f}, {3, 1.0f}}).End();
    b.Node("b5").Bone({{0, 0.2f}, {2, 1.0f}}).End();
    b.End();  // b1
    b.Node("keys without a bone").Keys(1, {{3, 7, 7, 7}}).End();
    TMesh* m = Load(b);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anim, 1);
    EXPECT_EQ(m->anim_seqs_last[0], 10);
    // Bones are listed in file order. The numbers stored on vertices count from 1, so number 2
    // means bones[1], and 0 means no bone.
    ASSERT_EQ(m->bones.size(), 5u);
    TBone* b1 = m->bones[0];
    EXPECT_EQ(b1->class_name, "Bone");
    EXPECT_EQ(b1->parent, m);
    EXPECT_EQ(m->bones[1]->parent, b1);
    EXPECT_EQ(b1->CountChildren(), 4);
    int listed = 0;
    // A bone must be listed exactly once; a second entry would be visited twice by code that walks
    // the list.
    for (TEntity* e : *TEntity::entity_list) listed += e == b1 ? 1 : 0;
    EXPECT_EQ(listed, 1);

    // Keys: flags of one frame combine; z and the rotation converted.
    ASSERT_EQ(b1->keys->frames, 10);
    // 1 for position and 4 for rotation, combined.
    EXPECT_EQ(b1->keys->flags[2], 5);
    EXPECT_EQ(b1->keys->flags[3], 0);  // the bone-less node's keys went nowhere
    EXPECT_FLOAT_EQ(b1->keys->pz[2], -3);
    EXPECT_FLOAT_EQ(b1->keys->qw[2], -c45);
    EXPECT_FLOAT_EQ(b1->keys->qy[2], c45);
    // The rest rotation goes through the same conversion as the keys: w changes sign, so the
    // identity's 1 becomes -1.
    EXPECT_FLOAT_EQ(b1->n_qw, -1);
    // Bind poses in mesh space and their inverses.
    EXPECT_FLOAT_EQ(m->bones[1]->mat.grid[3][1], 2);
    // b2 lies 1 above b1, which lies 1 above the body, so its bind height is 2 and the inverse
    // takes that off again.
    EXPECT_FLOAT_EQ(m->bones[1]->inv_mat.grid[3][1], -2);

    // The skinned copy: the four strongest bones of vertex 0, strongest first,
    // an equal weight after the earlier bone.
    ASSERT_EQ(m->anim_surf_list.Count(), 1);
    TSurface* copy = m->anim_surf_list.First();
    EXPECT_EQ(copy->vert_bone1_no.size(), 4u);
    EXPECT_EQ(std::vector<int>({copy->vert_bone1_no[0], copy->vert_bone2_no[0], copy->vert_bone3_no[0],
                                copy->vert_bone4_no[0]}),
              std::vector<int>({2, 4, 3, 5}));
    // Weights on vertex 0 are 0.1, 0.5, 0.3, 0.5 and 0.2 for bones 1 to 5, so bone 1 is dropped.
    // The rest keep their file values, though they add up to 1.5.
    EXPECT_FLOAT_EQ(copy->vert_weight4[0], 0.2f);
    EXPECT_EQ(copy->vert_bone1_no[1], 1);
    EXPECT_EQ(copy->vert_bone1_no[2], 5);

    // No key in range: every bone at rest, every vertex where it was.
    TAnimation::AnimateMesh(m, 7, 5, 9);
    // Vertex 0 lies at the origin, so its weights adding up to 1.5 do not move it. At another
    // position it would be scaled by 1.5 and this comparison would fail.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(copy->vert_coords[i], m->GetSurface(1)->vert_coords[i], 1e-5);
    // At frame 2 bone 1 stands at (1, 2, 3) turned a quarter about y: vertex
    // 1 = (1, 0, 0), its alone, is (1, -1, 0) from the bone's rest place,
    // turned to stored (0, -1, -1) and moved to the bone: (1, 1, -4).
    TAnimation::AnimateMesh(m, 2, 0, 10);
    // EntityZ reports z with the file's sign, while the vert_coords below hold the stored, negated
    // form.
    EXPECT_NEAR(b1->EntityZ(0), 3, 1e-5);
    EXPECT_NEAR(copy->vert_coords[3], 1, 1e-5);
    EXPECT_NEAR(copy->vert_coords[4], 1, 1e-5);
    EXPECT_NEAR(copy->vert_coords[5], -4, 1e-5);
}

TEST_F(B3DReaderTest, ASecondAnimKeepsOneSkinnedCopyPerSurface) {
    B3DFileBuilder b;
    MeshNode(b, "m");
    // Frame 5 exists only under the second ANIM count, so the key is kept only if the bone's keys
    // are sized by 5 and not by 3.
    b.Anim(3).Anim(5).Node("b").Bone({{1, 1}}).Keys(1, {{5, 1, 1, 1}});
    TMesh* m = Load(b);
    ASSERT_NE(m, nullptr);
    // A copy added for each ANIM would give two here for one surface.
    EXPECT_EQ(m->anim_surf_list.Count(), m->CountSurfaces());
    EXPECT_EQ(m->anim_seqs_last[0], 5);
    ASSERT_EQ(m->bones.size(), 1u);
    EXPECT_EQ(m->bones[0]->keys->flags[5], 1);
    EXPECT_EQ(m->anim_surf_list.First()->vert_bone1_no[1], 1);
}

TEST(B3DTrimVertsTest, CutsToTheUsedRange) {
    InitEngineModule();
    Ref<TSurface> s = new TSurface;
    for (int i = 0; i < 6; ++i) s->AddVertex(static_cast<float>(i), 0, 0, 0.1f * i, 0);
    s->AddTriangle(2, 3, 4);
    // TrimVerts takes the range from these two fields, both ends included: 2 to 4 keeps three
    // vertices.
    s->vmin = 2, s->vmax = 4;
    TSurface* p = s.get();
    TModel::TrimVerts(p);
    EXPECT_EQ(s->no_verts, 3);
    EXPECT_FLOAT_EQ(s->VertexX(0), 2);
    // Vertex 4 had u 0.1 * 4 and is now vertex 2, so texture coordinates move along with the
    // positions.
    EXPECT_FLOAT_EQ(s->VertexU(2), 0.4f);
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 2), 2);
    // A range the triangles leave is refused rather than wrapped around.
    s->vmin = 1;
    TModel::TrimVerts(p);
    // The first trim left the triangle as 0, 1, 2. Taking off a vmin of 1 would turn index 0 into
    // -1, so the surface must stay as it is.
    EXPECT_EQ(s->no_verts, 3);
    TSurface* none = nullptr;
    EXPECT_EQ(TModel::TrimVerts(none), 0);
}

TEST(B3DTagsTest, TagsAndStrings) {
    for (const char* t : {"TEXS", "BRUS", "NODE", "ANIM", "MESH", "VRTS", "TRIS", "BONE", "KEYS"})
        EXPECT_EQ(TModel::NewTag(t), 1) << t;
    // The header tag BB3D is not a chunk tag, and both case and full length matter.
    for (const char* t : {"BB3D", "node", "", "NOD"}) EXPECT_EQ(TModel::NewTag(t), 0) << t;
    fixtures::TempDir dir;
    // The explicit length of 5 keeps the zero byte and what follows; built from the literal alone,
    // the string would end at "ab".
    WriteFileBytes(dir / "s", std::string("ab\0cd", 5));
    Ref<TStream> s = OpenBinaryStream(dir / "s", 1, 0);
    // ReadTag returns four bytes, including the zero, and leaves the position where it was: the
    // string read next starts again at "ab".
    EXPECT_EQ(TModel::ReadTag(s), std::string("ab\0c", 4));
    TStream* raw = s.get();
    EXPECT_EQ(TModel::b3dReadString(raw), "ab");
    EXPECT_EQ(TModel::b3dReadString(raw), "cd");  // the end of the stream ends it
    EXPECT_TRUE(s->Eof());
}

}  // namespace
