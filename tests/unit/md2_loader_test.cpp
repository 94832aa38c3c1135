/*
 * Tests the MD2 loader by writing generated files to a temporary folder, loading them, and
 * comparing the mesh, the printed lines and the errors with values worked out by hand. TwoFrames
 * supplies a base model that several tests alter before Load turns it into bytes and LoadBytes
 * writes and loads them. One test reads a real sample model when it is installed, and the last one
 * calls the frame dump and the byte-to-string helper directly. The fixture starts the engine
 * before each test and frees the listed entities after it, so the tests do not free their meshes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/loaders/md2_loader.h"
#include "engine/loaders/md2_normals.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "platform/error.h"
#include "tests/image_fixtures.h"
#include "tests/unit/md2_fixture.h"

namespace {

class MD2LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }

    // Loads the model and returns the mesh; the console lines go to `lines`.
    TMesh* Load(const Md2Model& model, std::vector<std::string>* lines = nullptr) {
        return LoadBytes(model.Bytes(), lines);
    }
    // Each call overwrites the same model.md2 in the test's folder, so a test can load several
    // models in turn. Errors from the loader pass through to the caller.
    TMesh* LoadBytes(const std::vector<unsigned char>& bytes,
                     std::vector<std::string>* lines = nullptr) {
        const std::string path = dir / "model.md2";
        fixtures::WriteFile(path, bytes);
        testing::internal::CaptureStdout();
        TMesh* mesh = nullptr;
        try {
            mesh = TMD2Loader::LoadMD2(path);
        } catch (...) {
            // The capture must end before the error leaves. GoogleTest allows one stdout capture
            // at a time, so one left open would abort the next load in the loop over malformed
            // files.
            testing::internal::GetCapturedStdout();
            throw;
        }
        std::istringstream out(testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(out, line);)
            if (lines) lines->push_back(line);
        return mesh;
    }

    fixtures::TempDir dir;
};

// Two frames of three vertices and one triangle; every value differs so a
// swapped axis, frame or corner shows.
Md2Model TwoFrames() {
    Md2Model m;
    m.skin_width = 64;
    m.skin_height = 32;
    m.tex_coords = {{16, 8}, {32, 16}, {64, 32}};
    // Corner i uses vertex i and texture coordinate i, so the expected texture coordinates can be
    // read straight from the list above.
    m.tris = {{0, 1, 2, 0, 1, 2}};
    Md2Frame f0;
    f0.scale[0] = 0.5f, f0.scale[1] = 2, f0.scale[2] = 0.25f;
    f0.trans[0] = 1, f0.trans[1] = -2, f0.trans[2] = 3;
    f0.name = "stand01";
    // Normals 0 and 161 are the two ends of the normal table. Frame 1 swaps them between vertices
    // 0 and 1, so a loader that reuses one frame's normals for another is caught.
    f0.verts = {{10, 20, 40, 0}, {2, 4, 8, 161}, {0, 0, 0, 5}};
    // Starting from a copy keeps the scale and the y and z translation; the name, the x
    // translation and the vertices are then replaced.
    Md2Frame f1 = f0;
    f1.name = "stand02";
    f1.trans[0] = 100;
    f1.verts = {{12, 22, 42, 161}, {3, 5, 9, 0}, {1, 1, 1, 5}};
    m.frames = {f0, f1};
    return m;
}

TEST_F(MD2LoaderTest, BuildsTheDrawnSurfaceAndOneKeyframeSurfacePerFrame) {
    std::vector<std::string> lines;
    TMesh* mesh = Load(TwoFrames(), &lines);
    ASSERT_NE(mesh, nullptr);

    // One line for the single triangle with its vertex indices, then the total number of
    // triangles, then the loading time.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0 : 1 : 2");
    EXPECT_EQ(lines[1], "3");  // 1 triangle x (2 frames + the drawn surface)
    const std::string prefix = "Loading Time: ";
    // substr throws when its start lies past the end of the string. Limiting it lets a line that
    // is too short fail the checks below instead of ending the test with an exception.
    const std::string time = lines[2].substr(std::min(prefix.size(), lines[2].size()));
    EXPECT_EQ(lines[2].rfind(prefix, 0), 0u) << lines[2];
    EXPECT_FALSE(time.empty()) << lines[2];
    EXPECT_EQ(time.find_first_not_of("0123456789"), std::string::npos) << lines[2];

    EXPECT_EQ(mesh->ismd2, 1);
    EXPECT_EQ(mesh->md2_framenumber, 2);
    EXPECT_EQ(mesh->anim_seqs_first[0], 0);
    EXPECT_EQ(mesh->anim_seqs_last[0], 1);
    EXPECT_EQ(mesh->md2_frame, 0);
    EXPECT_EQ(mesh->GetParent(), nullptr);
    EXPECT_TRUE(TEntity::entity_list->Contains(mesh));
    EXPECT_EQ(mesh->class_name, "Mesh");

    ASSERT_EQ(mesh->CountSurfaces(), 1);
    TSurface* drawn = mesh->GetSurface(1);
    ASSERT_EQ(drawn->CountVertices(), 3);
    ASSERT_EQ(drawn->CountTriangles(), 1);
    // byte x scale + translation, per axis, as given: no axis is swapped.
    EXPECT_FLOAT_EQ(drawn->VertexX(0), 10 * 0.5f + 1);
    EXPECT_FLOAT_EQ(drawn->VertexY(0), 20 * 2.0f - 2);
    EXPECT_FLOAT_EQ(drawn->VertexZ(0), 40 * 0.25f + 3);
    // The drawn surface is expected to have zero normals even though frame 0 names normal 0 for
    // this vertex. Only the keyframe surfaces get normals from the table.
    EXPECT_EQ(drawn->VertexNX(0), 0);
    EXPECT_EQ(drawn->VertexNY(0), 0);
    EXPECT_EQ(drawn->VertexNZ(0), 0);
    // The file stores texture coordinates in skin pixels, and the loader divides them by the skin
    // size: (32, 16) on a 64 x 32 skin becomes (0.5, 0.5).
    EXPECT_FLOAT_EQ(drawn->VertexU(1), 32.0f / 64);
    EXPECT_FLOAT_EQ(drawn->VertexV(1), 16.0f / 32);
    // Corners are handed over reversed.
    EXPECT_EQ(drawn->TriangleVertex(0, 0), 2);
    EXPECT_EQ(drawn->TriangleVertex(0, 1), 1);
    EXPECT_EQ(drawn->TriangleVertex(0, 2), 0);

    ASSERT_EQ(mesh->md2_surfaces.Count(), 2);
    // Keyframe surfaces are numbered from 1, so 0 and 3 lie just outside the two that exist, and
    // number 2 holds frame 1.
    EXPECT_EQ(mesh->Getmd2Surface(0), nullptr);
    EXPECT_EQ(mesh->Getmd2Surface(3), nullptr);
    TSurface* k1 = mesh->Getmd2Surface(2);
    ASSERT_NE(k1, nullptr);
    // Frame 1 has its own translation: 12 * 0.5 + 100 = 106. With frame 0's translation it would
    // be 7.
    EXPECT_FLOAT_EQ(k1->VertexX(0), 12 * 0.5f + 100);
    EXPECT_FLOAT_EQ(k1->VertexY(2), 1 * 2.0f - 2);
    EXPECT_EQ(k1->CountTriangles(), 1);
    EXPECT_FLOAT_EQ(k1->VertexU(2), 1.0f);
    // Normal 0 is the table's first, 161 its last.
    TSurface* k0 = mesh->Getmd2Surface(1);
    EXPECT_FLOAT_EQ(k0->VertexNX(0), -0.525731f);
    EXPECT_FLOAT_EQ(k0->VertexNY(0), 0);
    EXPECT_FLOAT_EQ(k0->VertexNZ(0), 0.850651f);
    // The table is flat with three floats for each normal, so normal 161 starts at element 483.
    EXPECT_FLOAT_EQ(k0->VertexNX(1), md2_normals[3 * 161]);
    EXPECT_FLOAT_EQ(k0->VertexNY(1), md2_normals[3 * 161 + 1]);
    EXPECT_FLOAT_EQ(k0->VertexNZ(1), md2_normals[3 * 161 + 2]);
    EXPECT_FLOAT_EQ(k1->VertexNX(0), md2_normals[3 * 161]);
    // Keyframes are never drawn: they stay out of surf_list.
    for (TSurface* s : mesh->md2_surfaces) EXPECT_FALSE(mesh->surf_list->Contains(s));
}

// The file gives texture coordinates for each triangle corner, but a surface keeps one pair for
// each vertex, so the last triangle that names a vertex decides. Vertex 0 first gets (16, 8) and
// then (8, 4), which is (0.125, 0.125) on the 64 x 32 skin.
TEST_F(MD2LoaderTest, SharedVertexKeepsTheLaterTrianglesTextureCoordinates) {
    Md2Model m = TwoFrames();
    // Both frames must grow together, because Bytes takes the vertex count from the first.
    m.frames[0].verts.push_back({5, 5, 5, 0});
    m.frames[1].verts.push_back({5, 5, 5, 0});
    m.tex_coords.push_back({8, 4});
    m.tris.push_back({0, 2, 3, 3, 3, 3});  // vertex 0 again, now with (8, 4)
    TMesh* mesh = Load(m);
    for (TSurface* s : {mesh->GetSurface(1), mesh->Getmd2Surface(1), mesh->Getmd2Surface(2)}) {
        EXPECT_EQ(s->CountVertices(), 4);
        EXPECT_FLOAT_EQ(s->VertexU(0), 8.0f / 64);
        EXPECT_FLOAT_EQ(s->VertexV(0), 4.0f / 32);
        EXPECT_FLOAT_EQ(s->VertexU(1), 32.0f / 64);  // only in the first triangle
    }
}

TEST_F(MD2LoaderTest, ReadsIrrlichtsSydney) {
    const std::string path = fixtures::SampleMedium("sydney.md2", dir.path());
    if (path.empty()) GTEST_SKIP() << "Irrlicht's sample media are not installed";
    // LoadBytes only loads bytes that it has written itself, so the capture is repeated here for a
    // file that already exists.
    testing::internal::CaptureStdout();
    TMesh* mesh = TMD2Loader::LoadMD2(path);
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);

    // 198 frames of 342 vertices, 679 triangles (the file's header).
    ASSERT_EQ(lines.size(), 679u + 2);
    // Index 679 is the line after the triangle lines. The total covers 198 keyframes and the drawn
    // surface: 679 * 199 = 135121.
    EXPECT_EQ(lines[679], std::to_string(679 * 199));
    EXPECT_EQ(mesh->md2_framenumber, 198);
    EXPECT_EQ(mesh->anim_seqs_last[0], 197);
    EXPECT_EQ(mesh->md2_surfaces.Count(), 198);
    TSurface* drawn = mesh->GetSurface(1);
    EXPECT_EQ(drawn->CountVertices(), 342);
    EXPECT_EQ(drawn->CountTriangles(), 679);
    for (TSurface* key : mesh->md2_surfaces) {
        ASSERT_EQ(key->CountVertices(), 342);
        // Steps of 17 sample 21 vertices in each frame. A normal read from the wrong place in the
        // table would rarely have length 1.
        for (int v = 0; v < 342; v += 17) {
            const float n = std::sqrt(key->VertexNX(v) * key->VertexNX(v) +
                                      key->VertexNY(v) * key->VertexNY(v) +
                                      key->VertexNZ(v) * key->VertexNZ(v));
            EXPECT_NEAR(n, 1, 1e-4);
        }
    }
    // Texture coordinates lie on the 308 x 193 skin; the model stands about
    // 50 units tall.
    float lo = 1e9f, hi = -1e9f;
    for (int v = 0; v < 342; ++v) {
        EXPECT_GE(drawn->VertexU(v), 0);
        EXPECT_LE(drawn->VertexU(v), 1);
        EXPECT_GE(drawn->VertexV(v), 0);
        EXPECT_LE(drawn->VertexV(v), 1);
        // The loader keeps the file's axes, in which the model stands along z, so its height is
        // measured there.
        lo = std::min(lo, drawn->VertexZ(v));
        hi = std::max(hi, drawn->VertexZ(v));
    }
    EXPECT_GT(hi - lo, 40);
    EXPECT_LT(hi - lo, 70);
    // The drawn surface starts as frame 0.
    TSurface* k0 = mesh->Getmd2Surface(1);
    for (int v = 0; v < 342; v += 31) EXPECT_EQ(drawn->VertexX(v), k0->VertexX(v));
}

TEST_F(MD2LoaderTest, MissingFileRaisesFileDoesNotExist) {
    // An empty path must give the same error as a name that does not exist.
    for (const std::string& path : {dir / "none.md2", std::string()}) {
        try {
            TMD2Loader::LoadMD2(path);
            ADD_FAILURE() << "no error for '" << path << "'";
        } catch (const RuntimeError& e) {
            EXPECT_STREQ(e.what(), "File does not exist!");
        }
    }
    // Loading through TMesh must let the error out as well.
    EXPECT_THROW(TMesh::LoadMD2(dir / "none.md2"), RuntimeError);
}

// Every malformed file is refused with an error naming it, before a mesh is
// made, and without reading outside the bytes present.
TEST_F(MD2LoaderTest, MalformedFilesRaiseAnErrorNamingTheFile) {
    // Positions of the header ints in the order Bytes writes them; the byte offset is four times
    // the value.
    enum H { kVerts = 6, kTexCoords = 7, kTris = 8, kFrames = 10, kOffTex = 12, kOffTris = 13,
             kOffFrames = 14, kSkinW = 2 };
    const std::vector<unsigned char> good = TwoFrames().Bytes();
    // A malformed file: a label for the failure trace, a function that builds its bytes when its
    // turn comes, and a piece of text that the error message must contain.
    struct Case {
        const char* name;
        std::function<std::vector<unsigned char>()> bytes;
        const char* why;
    };
    // Makes a builder that copies the good file and overwrites some header ints. The inner lambda
    // captures by value because it runs after this call has returned, when the changes parameter
    // no longer exists.
    auto patched = [&](std::vector<std::pair<int, int>> changes) {
        return [=] {
            std::vector<unsigned char> b = good;
            for (auto [i, v] : changes) SetHeaderInt(b, i, v);
            return b;
        };
    };
    // The good file has 196 bytes, so dropping one already cuts the last frame. The huge counts
    // are chosen to overflow: 0x40000000 triangles of 12 bytes come to 0 in 32-bit arithmetic, so
    // a size check that wraps would accept them.
    const std::vector<Case> cases = {
        {"empty file", [] { return std::vector<unsigned char>(); }, "header"},
        {"cut header", [&] { return std::vector<unsigned char>(good.begin(), good.begin() + 40); },
         "header"},
        {"cut frames", [&] { return std::vector<unsigned char>(good.begin(), good.end() - 1); },
         "frame block"},
        {"no frames", patched({{kFrames, 0}}), "no frames"},
        {"negative vertices", patched({{kVerts, -1}}), "negative"},
        {"negative triangles", patched({{kTris, -5}}), "negative"},
        {"huge frame count", patched({{kFrames, 0x7fffffff}}), "frame block"},
        {"huge vertex and frame counts", patched({{kFrames, 0x7fffffff}, {kVerts, 0x7fffffff}}),
         "frame block"},
        {"huge triangle count", patched({{kTris, 0x40000000}}), "triangle block"},
        {"texture block past the end", patched({{kOffTex, 0x7ffffff0}}), "texture-coordinate block"},
        {"negative triangle offset", patched({{kOffTris, -12}}), "triangle block"},
        {"frame offset past the end", patched({{kOffFrames, static_cast<int>(good.size())}}),
         "frame block"},
        {"skin width 0", patched({{kSkinW, 0}}), "skin size"},
        // Consistent counts, but every surface would hold 2^24 triangles.
        {"more triangles than the surfaces can hold",
         [] {
             // The file really contains all its blocks and is only 262,224 bytes long. The refusal
             // therefore has to come from the product of the counts, 4096 * 4096 = 16,777,216, and
             // not from a block that ends early.
             Md2Model m = TwoFrames();
             m.frames.resize(4096, m.frames[0]);
             m.tris.resize(4096, m.tris[0]);
             return m.Bytes();
         },
         "4096 frames of 4096 triangles"},
        {"triangle names a missing vertex",
         [] {
             Md2Model m = TwoFrames();
             // Vertices run from 0 to 2, so 3 is the first index out of range.
             m.tris[0][1] = 3;
             return m.Bytes();
         },
         "triangle 0 names vertex 3 of 3"},
        {"triangle names a missing texture coordinate",
         [] {
             Md2Model m = TwoFrames();
             // The first triangle stays valid, so the message has to name triangle 1 and the check
             // has to reach past the first one.
             m.tris.push_back({0, 1, 2, 0, 1, 65535});
             return m.Bytes();
         },
         "triangle 1 names texture coordinate 65535 of 3"},
        {"triangles without texture coordinates",
         [] {
             Md2Model m = TwoFrames();
             m.tex_coords.clear();
             return m.Bytes();
         },
         "texture coordinate 0 of 0"},
        {"normal past the table",
         [] {
             Md2Model m = TwoFrames();
             // The table ends at normal 161. Using the last vertex of the last frame shows that
             // the whole frame block is checked.
             m.frames[1].verts[2].normal = 162;
             return m.Bytes();
         },
         "frame 1 vertex 2 names normal 162 of 162"},
    };
    (void)kTexCoords;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mesh left in the global list by a refused load would raise this count.
        const int entities = TEntity::entity_list->Count();
        try {
            LoadBytes(c.bytes());
            ADD_FAILURE() << "loaded";
        } catch (const RuntimeError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("LoadMD2: cannot read '" + (dir / "model.md2") + "'"),
                      std::string::npos)
                << msg;
            EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        }
        EXPECT_EQ(TEntity::entity_list->Count(), entities);
    }
}

// The path exists, so the message must differ from the one for a missing file.
TEST_F(MD2LoaderTest, FolderIsRefusedByName) {
    try {
        TMD2Loader::LoadMD2(dir.path());
        ADD_FAILURE() << "loaded a folder";
    } catch (const RuntimeError& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
}

// The skin size matters only when there are texture coordinates to divide, so a width of 0 loads
// here, while the malformed files above are refused for it.
TEST_F(MD2LoaderTest, FramesWithoutTrianglesOrVertices) {
    Md2Model m = TwoFrames();
    m.tris.clear();
    m.tex_coords.clear();
    m.skin_width = 0;  // no texture coordinates to divide
    std::vector<std::string> lines;
    TMesh* mesh = Load(m, &lines);
    // Without triangles only the total and the loading time are printed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 0);

    // Each frame now consists of its 40 fixed bytes alone, yet still becomes a keyframe surface,
    // an empty one.
    for (Md2Frame& f : m.frames) f.verts.clear();
    mesh = Load(m);
    EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 0);
    EXPECT_EQ(mesh->md2_surfaces.Count(), 2);
}

TEST_F(MD2LoaderTest, ShowFrameDataAndBankToString) {
    TMD2Loader loader;
    TMD2Frame frame;
    frame.Name = "run1";
    frame.Scale[0] = 0.5f, frame.Scale[1] = 1, frame.Scale[2] = 2;
    frame.Vertices.resize(1);
    // The other coordinates and the translation are not set here and must print as zero, so the
    // frame types have to start out zeroed.
    frame.Vertices[0].Vertices[0] = 1.5f;
    frame.Vertices[0].NormalIndex = 7;
    loader.Frames.push_back(frame);
    testing::internal::CaptureStdout();
    loader.ShowFrameData();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Name  : run1\n"
              "Scale : 0.500000000,1.00000000,2.00000000\n"
              "Trans : 0.00000000,0.00000000,0.00000000\n"
              "VERTICES : \n"
              "1.50000000,0.00000000,0.00000000->7\n");

    const std::vector<unsigned char> bank = {'I', 'D', 'P', '2', 0, 'x'};
    EXPECT_EQ(BankToString(bank, 0, 4), "IDP2");
    // The range is clipped to the six bytes present. Offset 4 leaves two bytes however many are
    // asked for, and offset -2 with length 3 covers -2, -1 and 0, of which only the first byte
    // exists. The expected strings give their length because they contain a zero byte.
    EXPECT_EQ(BankToString(bank, 4, 100), std::string("\0x", 2));
    EXPECT_EQ(BankToString(bank, -2, 3), "I");
    // Offset plus length would overflow a 32-bit int here, so the end cannot be found by simply
    // adding them.
    EXPECT_EQ(BankToString(bank, 2, 0x7fffffff), std::string("P2\0x", 4));
}

}  // namespace
