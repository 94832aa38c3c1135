// Conversion of Irrlicht meshes into engine surfaces, on meshes built in
// memory and on sydney.md2 from Irrlicht's sample media. Nothing here loads a
// texture, so no OpenGL context is needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "app/temporary_image_folder.h"
#include "engine/commands/entity_commands.h"
#include "tests/irrlicht_fixtures.h"
#include "tests/sample_media.h"

namespace {

using fixtures::Vertex;

// The loader's device, scene manager and mesh cache are static, so they outlive each test although
// the fixture object is new. Meshes and archives a test adds stay visible to later tests unless it
// takes them out again.
class IrrlichtConversion : public ::testing::Test {
protected:
    void SetUp() override {
        InitImporterModule();
        // InitLoader runs before every test in this process and must return 1 each time, also when
        // the loader is already set up. A failed ASSERT here keeps the test body from running.
        ASSERT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
        // Cache() goes through this static pointer, so it must be set before a test body uses it.
        IrrlichtMeshLoader::loaderSceneManager = IrrlichtMeshLoader::loaderDevice->getSceneManager();
    }
    irr::scene::IMeshCache* Cache() { return IrrlichtMeshLoader::loaderSceneManager->getMeshCache(); }
};

TSurface* SurfaceAt(const TSurfaceList* list, int index) { return list->ValueAtIndex(index); }

TEST_F(IrrlichtConversion, PlainBufferInStoredForm) {
    // The values are position, normal, colour and first texture coordinates. SColor takes alpha
    // first, so this is red at half opacity.
    Vertex a{1, 2, 3, 0, 0, 1, irr::video::SColor(128, 255, 0, 0), 0.25f, 0.75f};
    Vertex b{4, 5, 6}, c{7, 8, 9};
    // Seven indices: the last, incomplete triangle is dropped.
    irr::scene::SAnimatedMesh* mesh =
        fixtures::Animated({fixtures::MeshOf({fixtures::PlainBuffer({a, b, c}, {0, 1, 2, 2, 0, 1, 1})})});
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, 0);
    // Irrlicht objects are reference counted. The list holds a reference of its own, so the test
    // can give up the one it got by creating the mesh.
    mesh->drop();
    ASSERT_TRUE(list);
    TSurface* s = SurfaceAt(list->anim_frames[0], 0);
    ASSERT_TRUE(s);

    EXPECT_EQ(s->no_verts, 3);
    EXPECT_EQ(s->vert_array_size, 3);
    // Stored coordinates have z negated, for normals too, while the accessors turn it back: 3 is
    // stored as -3 and VertexZ reads 3.
    EXPECT_EQ((std::vector<float>(s->vert_coords.begin(), s->vert_coords.begin() + 3)),
              (std::vector<float>{1, 2, -3}));
    EXPECT_EQ((std::vector<float>(s->vert_norm.begin(), s->vert_norm.begin() + 3)),
              (std::vector<float>{0, 0, -1}));
    EXPECT_FLOAT_EQ(s->VertexZ(0), 3);
    EXPECT_FLOAT_EQ(s->VertexNZ(0), 1);
    EXPECT_FLOAT_EQ(s->VertexU(0), 0.25f);
    EXPECT_FLOAT_EQ(s->VertexV(0), 0.75f);

    // Colours are stored as red, green, blue, alpha floats from 0 to 1, so alpha moves from first
    // to last and 128 becomes about 0.502.
    EXPECT_FLOAT_EQ(s->vert_col[0], 1.0f);
    EXPECT_FLOAT_EQ(s->vert_col[1], 0.0f);
    EXPECT_FLOAT_EQ(s->vert_col[2], 0.0f);
    EXPECT_FLOAT_EQ(s->vert_col[3], 128 * 0.003921569f);

    // A plain buffer has no second set: zeros, one pair per vertex.
    EXPECT_EQ(s->vert_tex_coords1, std::vector<float>(6, 0.0f));

    EXPECT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->tri_array_size, 2);
    // Negating z mirrors the mesh, which flips the winding, so each triangle is stored backwards:
    // (0, 1, 2) becomes 2, 1, 0 and (2, 0, 1) becomes 1, 0, 2. TriangleVertex undoes this and
    // returns the source order. Seven indices give 7 / 3 = 2 triangles.
    EXPECT_EQ(s->tris, (std::vector<uint16_t>{2, 1, 0, 1, 0, 2}));
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 2), 2);
}

TEST_F(IrrlichtConversion, SecondCoordinateSetAndTangentVertices) {
    Vertex a{1, 1, 1, 0, 1, 0, irr::video::SColor(255, 255, 255, 255), 0.1f, 0.2f, 0.3f, 0.4f};
    Vertex b{2, 2, 2}, c{3, 3, 3};
    irr::scene::SAnimatedMesh* mesh = fixtures::Animated({fixtures::MeshOf(
        {fixtures::TwoCoordsBuffer({a, b, c}, {0, 1, 2}), fixtures::TangentBuffer({a, b, c}, {0, 1, 2})})});
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, 0);
    mesh->drop();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->anim_frames[0]->Count(), 2);

    TSurface* two = SurfaceAt(list->anim_frames[0], 0);
    // The second argument of VertexU and VertexV picks the coordinate set, and set 0 is the
    // default.
    EXPECT_FLOAT_EQ(two->VertexU(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(two->VertexV(0, 0), 0.2f);
    EXPECT_FLOAT_EQ(two->VertexU(0, 1), 0.3f);
    EXPECT_FLOAT_EQ(two->VertexV(0, 1), 0.4f);
    EXPECT_FLOAT_EQ(two->VertexZ(2), 3);

    // Tangent vertices are read with their own stride: the third vertex is right.
    TSurface* tangent = SurfaceAt(list->anim_frames[0], 1);
    EXPECT_FLOAT_EQ(tangent->VertexX(2), 3);
    EXPECT_FLOAT_EQ(tangent->VertexZ(2), 3);
    EXPECT_FLOAT_EQ(tangent->VertexU(0, 0), 0.1f);
    // Vertex a was given a second pair, 0.3 and 0.4, but Irrlicht's tangent vertex has no place
    // for it, so the surface gets zeros as a plain buffer does.
    EXPECT_EQ(tangent->vert_tex_coords1, std::vector<float>(6, 0.0f));
}

TEST_F(IrrlichtConversion, BrushEffectsFromMaterialFlags) {
    // Each flag that is switched off adds its own bit: lighting 1, Gouraud shading 4, fog 8,
    // back-face culling 16. Lighting and culling off give 1 + 16 = 17, and all four off give 29.
    // The single-flag rows would expose two swapped bits.
    struct Case {
        bool lighting, gouraud, fog, backface;
        int fx;
    } cases[] = {
        {true, true, true, true, 0},    {false, true, true, true, 1},   {true, false, true, true, 4},
        {true, true, false, true, 8},   {true, true, true, false, 16},  {false, true, true, false, 17},
        {false, false, false, false, 29},
    };
    // An empty list is enough here, since the brush is made from the material passed in and needs
    // no mesh.
    Ref<IrrlichtMeshFrameList> list = new IrrlichtMeshFrameList;
    for (const Case& c : cases) {
        irr::video::SMaterial material;
        material.Lighting = c.lighting;
        material.GouraudShading = c.gouraud;
        material.FogEnable = c.fog;
        material.BackfaceCulling = c.backface;
        Ref<TBrush> brush = list->CreateBrushFromMaterial(material, irr::video::EVT_STANDARD);
        ASSERT_TRUE(brush);
        EXPECT_EQ(brush->fx, c.fx) << c.lighting << c.gouraud << c.fog << c.backface;
        EXPECT_EQ(brush->no_texs, 0);
    }
}

TEST_F(IrrlichtConversion, IndicesThatDoNotFitSixteenBitsLeaveTheBufferOut) {
    const std::vector<Vertex> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Cut to 16 bits, 70000 would become 4464 and pass for an ordinary index, so it must be tested
    // before narrowing. Index 3 is out of range because three vertices are numbered 0 to 2. One
    // bad index drops the buffer's vertices as well as its triangles.
    irr::scene::SAnimatedMesh* mesh = fixtures::Animated({fixtures::MeshOf({
        fixtures::Wide32Buffer(tri, {0, 1, 2}),       // fits: converted
        fixtures::Wide32Buffer(tri, {0, 1, 70000}),   // beyond 16 bits
        fixtures::PlainBuffer(tri, {0, 1, 3}),        // names a vertex it lacks
        fixtures::PlainBuffer(tri, {2, 1, 0}),
    })});
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, 0);
    mesh->drop();
    ASSERT_TRUE(list);
    // One surface per buffer still, so later buffers keep their places.
    ASSERT_EQ(list->anim_frames[0]->Count(), 4);
    TSurface* wide = SurfaceAt(list->anim_frames[0], 0);
    EXPECT_EQ(wide->no_verts, 3);
    EXPECT_EQ(wide->tris, (std::vector<uint16_t>{2, 1, 0}));
    for (int i : {1, 2}) {
        TSurface* left_out = SurfaceAt(list->anim_frames[0], i);
        EXPECT_EQ(left_out->no_verts, 0) << "buffer " << i;
        EXPECT_EQ(left_out->no_tris, 0) << "buffer " << i;
    }
    EXPECT_EQ(SurfaceAt(list->anim_frames[0], 3)->tris, (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(IrrlichtConversion, OneFrameMeshIsCachedAndLeavesIrrlichtsCache) {
    irr::scene::SAnimatedMesh* mesh = fixtures::Animated({fixtures::TriangleMesh(0)});
    // Adding the mesh under a name lets LoadMesh find it in Irrlicht's cache, so no file is
    // needed. The cache takes its own reference.
    Cache()->addMesh("one-frame.mesh", mesh);
    ASSERT_GE(Cache()->getMeshIndex(mesh), 0);

    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh("one-frame.mesh", 0);
    ASSERT_TRUE(list);
    // Caching was not asked for, as LoadMesh got 0, but a mesh of one frame is cached all the
    // same: there is nothing to rebuild.
    EXPECT_EQ(list->anim_cache, 1);
    EXPECT_EQ(list->frameCnt, 1);
    EXPECT_EQ(list->anim_frames.size(), 1u);
    // An index of -1 means that Irrlicht's cache no longer has the mesh.
    EXPECT_EQ(Cache()->getMeshIndex(mesh), -1);
    // The list's own reference keeps the mesh after Irrlicht let it go.
    EXPECT_EQ(list->mesh, mesh);
    // The two references are the test's own and the list's. A count of 3 would mean that the
    // cache's reference had leaked.
    EXPECT_EQ(mesh->getReferenceCount(), 2);
    mesh->drop();
}

TEST_F(IrrlichtConversion, UncachedListRebuildsFramesAndGrowsForMoreBuffers) {
    // Frame 1 has one buffer more than frame 0, which set the triangle cache.
    irr::scene::SMesh* wide_frame = fixtures::TriangleMesh(10);
    wide_frame->addMeshBuffer(fixtures::PlainBuffer({{0, 0, 5}, {0, 1, 5}, {1, 0, 5}}, {0, 1, 2}));
    // addMeshBuffer takes its own reference, so the one from creating the buffer is released here.
    wide_frame->getMeshBuffer(1)->drop();
    irr::scene::SAnimatedMesh* mesh =
        fixtures::Animated({fixtures::TriangleMesh(0), wide_frame, fixtures::TriangleMesh(20)});
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, 0);
    mesh->drop();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->anim_cache, 0);
    EXPECT_EQ(list->frameCnt, 3);
    // Without caching there is a single surface list for all three frames, and SetFrame fills it
    // anew. The triangle cache has one entry per buffer of frame 0, not one per frame.
    ASSERT_EQ(list->anim_frames.size(), 1u);
    EXPECT_EQ(list->anim_tri_cache.size(), 1u);

    IrrlichtMeshLoader::UsersOf(list);
    IrrlichtMesh* shown = list->CreateMesh();
    // Keeps the entity alive to the end of the test, past the FreeEntity call.
    Ref<IrrlichtMesh> keep(shown);
    // The entity shows the list's own surfaces, not a copy, and their brush comes from the
    // triangle cache.
    EXPECT_EQ(shown->surf_list.get(), list->anim_frames[0].get());
    EXPECT_EQ(shown->no_surfs, 1);
    TBrush* first_brush = shown->surf_list->First()->brush;
    EXPECT_EQ(first_brush, list->anim_tri_cache[0]->brush.get());

    // Frame 1 brings a second buffer, so the triangle cache has to grow from one entry to two
    // before that surface can get its triangles and brush.
    shown->SetFrame(1);
    ASSERT_EQ(shown->no_surfs, 2);
    ASSERT_EQ(list->anim_tri_cache.size(), 2u);
    // The x of vertex 0 tells the frames apart: 0, 10 and 20 for frames 0, 1 and 2.
    EXPECT_FLOAT_EQ(SurfaceAt(shown->surf_list, 0)->VertexX(0), 10);
    TSurface* added = SurfaceAt(shown->surf_list, 1);
    EXPECT_EQ(added->tris, (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(added->brush.get(), list->anim_tri_cache[1]->brush.get());

    shown->SetFrame(2);
    // The surface count follows the frame being shown, so the surface added for frame 1 must be
    // gone again.
    EXPECT_EQ(shown->no_surfs, 1);
    EXPECT_FLOAT_EQ(SurfaceAt(shown->surf_list, 0)->VertexX(0), 20);
    // Every frame's surface for buffer 0 wears the one brush made for it.
    EXPECT_EQ(shown->surf_list->First()->brush.get(), first_brush);
    EXPECT_EQ(shown->surf_list->First()->tris, (std::vector<uint16_t>{2, 1, 0}));
    FreeEntity(shown);
}

TEST_F(IrrlichtConversion, CachedListSwitchesBetweenPerFrameLists) {
    irr::scene::SAnimatedMesh* mesh =
        fixtures::Animated({fixtures::TriangleMesh(0), fixtures::TriangleMesh(1), fixtures::TriangleMesh(2)});
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, 1);
    mesh->drop();
    ASSERT_TRUE(list);
    // With caching on, Create has already built one surface list per frame, and SetFrame only
    // changes which of them the entity points to.
    ASSERT_EQ(list->anim_frames.size(), 3u);
    IrrlichtMeshLoader::UsersOf(list);
    IrrlichtMesh* shown = list->CreateMesh();
    Ref<IrrlichtMesh> keep(shown);
    // The order jumps to the last frame, back to the first and on to the middle, so a version that
    // could only step forward would fail.
    for (int frame : {2, 0, 1}) {
        shown->SetFrame(frame);
        EXPECT_EQ(shown->surf_list.get(), list->anim_frames[frame].get()) << frame;
        TSurface* s = shown->surf_list->First();
        EXPECT_FLOAT_EQ(s->VertexX(0), static_cast<float>(frame));
        // Positions differ from frame to frame, but brush and triangles are shared through the one
        // cache entry for buffer 0.
        EXPECT_EQ(s->brush.get(), list->anim_tri_cache[0]->brush.get());
        EXPECT_EQ(s->no_tris, 1);
    }
    FreeEntity(shown);
}

TEST_F(IrrlichtConversion, FrameWithFewerVerticesThanTheTrianglesAddressDrawsNoTriangles) {
    // Both modes are run because one rebuilds its only surface list while the other has a list per
    // frame, and each must apply the rule.
    for (int cache : {0, 1}) {
        SCOPED_TRACE(cache);
        // Frame 0 supplies the triangles for all frames, here (0, 1, 2) and (1, 3, 2). Frame 1 has
        // only vertices 0 to 2, so index 3 would read past its end and the surface draws none of
        // them.
        irr::scene::SMesh* four = fixtures::MeshOf(
            {fixtures::PlainBuffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2})});
        irr::scene::SMesh* three = fixtures::MeshOf({fixtures::PlainBuffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {})});
        irr::scene::SAnimatedMesh* mesh = fixtures::Animated({four, three});
        Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, cache);
        mesh->drop();
        IrrlichtMeshLoader::UsersOf(list);
        Ref<IrrlichtMesh> shown = list->CreateMesh();
        EXPECT_EQ(shown->surf_list->First()->no_tris, 2);
        shown->SetFrame(1);
        TSurface* s = shown->surf_list->First();
        EXPECT_EQ(s->no_verts, 3);
        EXPECT_EQ(s->no_tris, 0);
        EXPECT_EQ(s->brush.get(), list->anim_tri_cache[0]->brush.get());
        // Going back must restore both triangles, so showing frame 1 may not clear the shared
        // cache entry.
        shown->SetFrame(0);
        EXPECT_EQ(shown->surf_list->First()->no_tris, 2);
        FreeEntity(shown);
    }
}

TEST_F(IrrlichtConversion, FrameCountZeroAndNullMeshGiveNoList) {
    // An animated mesh without a single frame, which leaves no frame 0 to take the triangles from.
    irr::scene::SAnimatedMesh* empty = new irr::scene::SAnimatedMesh;
    EXPECT_EQ(IrrlichtMeshFrameList::Create(empty, 0), nullptr);
    EXPECT_EQ(IrrlichtMeshFrameList::Create(nullptr, 0), nullptr);
    // A refused mesh must come back with its count unchanged. The drop below then frees it.
    EXPECT_EQ(empty->getReferenceCount(), 1);
    empty->drop();
    EXPECT_EQ(IrrlichtMeshLoader::LoadMesh("no-such-model.md2", 0), nullptr);
    // A failed load may not leave a null entry under the name. count() only looks, whereas
    // operator[] would insert the very entry being tested for.
    EXPECT_EQ(IrrlichtMeshLoader::loadedMeshes->count("no-such-model.md2"), 0u);
}

// Reads a whole file in binary mode, so that no byte is translated. A file that can't be opened
// gives an empty string, which the comparisons then report.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(IrrlichtConversion, ArchiveTextureIsCopiedAsItsOwnBytesOnePathPerEntry) {
    SampleMedia media({"map-20kdm2.pk3"});
    ASSERT_TRUE(media.ok());
    irr::io::IFileSystem* files = IrrlichtMeshLoader::loaderDevice->getFileSystem();
    IrrlichtMeshLoader::AddZipFileArchive(media.Path("map-20kdm2.pk3"));
    irr::video::IVideoDriver* driver = IrrlichtMeshLoader::loaderDevice->getVideoDriver();
    Ref<IrrlichtMeshFrameList> list = new IrrlichtMeshFrameList;

    // Found in the archive by its bare name; the null driver's texture gives
    // no pixels, but the entry's own bytes are there to hand over.
    irr::video::ITexture* wall = driver->getTexture("textures/e7/e7brickfloor01.jpg");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->lock(), nullptr);
    // Index 0 is the pack just added only as long as no other archive was mounted before it.
    const irr::io::IFileList* entries = files->getFileArchive(0)->getFileList();
    const irr::s32 entry = entries->findFile("e7brickfloor01.jpg");
    ASSERT_GE(entry, 0);

    const std::string written = list->CreateFileFromTexture(wall);
    const std::string dir = TemporaryImageFolder::Path();
    // Compares one character more than the folder's name, so a sibling folder that merely starts
    // with the same name doesn't pass.
    ASSERT_EQ(written.compare(0, dir.size() + 1, dir + "/"), 0) << written;
    // The suffix is 19 characters long. What stands before the dash keeps equal file names from
    // different archives apart, as the last part of this test shows.
    EXPECT_EQ(written.substr(written.size() - 19), "-e7brickfloor01.jpg");
    const std::string bytes = FileBytes(written);
    EXPECT_EQ(bytes.size(), entries->getFileSize(static_cast<irr::u32>(entry)));
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");  // still the archive's JPEG
    TemporaryImageFolder::RemoveImage(written);
    // The copy made after this must get the same full path again, so the folder's name has to stay
    // the same across a Release.
    TemporaryImageFolder::Release();
    EXPECT_FALSE(std::filesystem::exists(written));
    // The same entry copied again lands on the same path, so the engine's
    // texture list, which shares by path, finds what it loaded from it.
    EXPECT_EQ(list->CreateFileFromTexture(wall), written);
    TemporaryImageFolder::RemoveImage(written);

    // Another archive with an entry of the same name is another image.
    files->removeFileArchive(media.Path("map-20kdm2.pk3").c_str());
    const std::string other = media.Path("other");
    std::filesystem::create_directory(other);
    { std::ofstream(other + "/e7brickfloor01.jpg", std::ios::binary) << "\xFF\xD8\xFF other bytes"; }
    // The stream above was closed by its own block, so the bytes are on disk before the folder is
    // mounted. The two true arguments ignore case and folder names in lookups.
    ASSERT_TRUE(files->addFileArchive(other.c_str(), true, true, irr::io::EFAT_FOLDER));
    // The same texture object now leads to the other image: its entry is looked up when the file
    // is written, not when the texture was loaded.
    const std::string elsewhere = list->CreateFileFromTexture(wall);
    EXPECT_NE(elsewhere, written);
    EXPECT_EQ(FileBytes(elsewhere), "\xFF\xD8\xFF other bytes");
    TemporaryImageFolder::RemoveImage(elsewhere);
    files->removeFileArchive(other.c_str());

    // A texture that is no file at all (a lightmap) gives no image.
    irr::video::IImage* pixels = driver->createImage(irr::video::ECF_R8G8B8, irr::core::dimension2d<irr::u32>(4, 4));
    irr::video::ITexture* lightmap = driver->addTexture("level.bsp.lightmap.0", pixels);
    pixels->drop();
    ASSERT_TRUE(lightmap);
    // An empty path is the sign for no image, and callers must be ready for it.
    EXPECT_EQ(list->CreateFileFromTexture(lightmap), "");
    TemporaryImageFolder::Release();
    // Once the images are removed, Release takes the folder itself away, not only the files in it.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// A 2 x 2 uncompressed true-colour TGA, a format Irrlicht reads and the
// engine does not.
std::string SmallTga() {
    // The header is 18 bytes. Width and height are little-endian 16-bit fields, so setting their
    // low bytes is enough.
    std::string tga(18, '\0');
    tga[2] = 2;    // uncompressed true colour
    tga[12] = 2;   // width
    tga[14] = 2;   // height
    tga[16] = 24;  // bits per pixel
    // TGA stores blue, green, red, so a pixel reads back as red F0, green 80, blue 10. All four
    // are alike, so the order of the rows doesn't matter.
    for (int i = 0; i < 4; ++i) tga += std::string("\x10\x80\xF0", 3);
    return tga;
}

TEST_F(IrrlichtConversion, IrrlichtDecodesOnlyTexturesTheEngineCannot) {
    SampleMedia media({"map-20kdm2.pk3"});
    ASSERT_TRUE(media.ok());
    irr::io::IFileSystem* files = IrrlichtMeshLoader::loaderDevice->getFileSystem();
    irr::video::IVideoDriver* driver = IrrlichtMeshLoader::loaderDevice->getVideoDriver();
    IrrlichtMeshLoader::AddZipFileArchive(media.Path("map-20kdm2.pk3"));
    const std::string pack = media.Path("pack");
    std::filesystem::create_directory(pack);
    { std::ofstream(pack + "/stone.tga", std::ios::binary) << SmallTga(); }
    ASSERT_TRUE(files->addFileArchive(pack.c_str(), true, true, irr::io::EFAT_FOLDER));

    // A JPEG is left to the engine: Irrlicht's device sees a 1 x 1 stand-in.
    irr::video::IImage* jpeg = driver->createImageFromFile("e7brickfloor01.jpg");
    ASSERT_TRUE(jpeg);
    // The file's real size would show up here if Irrlicht had decoded it, so the dimensions tell
    // which side did the work.
    EXPECT_EQ(jpeg->getDimension(), (irr::core::dimension2d<irr::u32>(1, 1)));
    jpeg->drop();
    // A TGA is decoded by Irrlicht, and handed over as a PNG of its pixels,
    // on one path for every load of the entry.
    irr::video::IImage* tga = driver->createImageFromFile("stone.tga");
    ASSERT_TRUE(tga);
    EXPECT_EQ(tga->getDimension(), (irr::core::dimension2d<irr::u32>(2, 2)));
    EXPECT_EQ(tga->getPixel(1, 1), irr::video::SColor(255, 0xF0, 0x80, 0x10));
    tga->drop();
    irr::video::ITexture* stone = driver->getTexture("stone.tga");
    ASSERT_TRUE(stone);
    Ref<IrrlichtMeshFrameList> list = new IrrlichtMeshFrameList;
    const std::string written = list->CreateFileFromTexture(stone);
    // The guard keeps the unsigned subtraction from wrapping. A path that is too short then fails
    // the comparison, where substr with a huge offset would throw.
    EXPECT_EQ(written.substr(written.size() > 10 ? written.size() - 10 : 0), "-stone.png");
    // The first bytes are PNG's signature, so the content was really converted and not just
    // renamed.
    EXPECT_EQ(FileBytes(written).substr(0, 4), "\x89PNG");
    EXPECT_EQ(list->CreateFileFromTexture(stone), written);
    TemporaryImageFolder::RemoveImage(written);
    TemporaryImageFolder::Release();
    files->removeFileArchive(pack.c_str());
}

TEST_F(IrrlichtConversion, SydneyLoadedTwiceGivesSeparateListsThatPlay) {
    SampleMedia media({"sydney.md2"});
    ASSERT_TRUE(media.ok());
    const std::string path = media.Path("sydney.md2");
    // Both loads ask for no caching, so each list has a single surface list of its own to rebuild.
    // If the two shared it, playing one would change the other.
    Ref<IrrlichtMeshFrameList> first = IrrlichtMeshLoader::LoadMesh(path, 0);
    Ref<IrrlichtMeshFrameList> second = IrrlichtMeshLoader::LoadMesh(path, 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // The map holds one list per path and the later load replaces the earlier, so from here on the
    // first list lives through the reference held in this test.
    EXPECT_EQ(IrrlichtMeshLoader::loadedMeshes->at(path).get(), second.get());
    EXPECT_EQ(first->frameCnt, 792);
    EXPECT_NE(first->anim_frames[0].get(), second->anim_frames[0].get());
    EXPECT_NE(first->anim_frames[0]->First(), second->anim_frames[0]->First());
    EXPECT_EQ(first->anim_frames[0]->First()->no_verts, 2037);

    IrrlichtMesh* a = first->CreateMesh();
    IrrlichtMesh* b = second->CreateMesh();
    // Copied as a number before SetFrame, because the uncached list overwrites its vertices in
    // place.
    const float x0 = a->surf_list->First()->VertexX(0);
    a->SetFrame(400);
    EXPECT_NE(a->surf_list->First()->VertexX(0), x0);
    // The other list, on the same Irrlicht mesh, still shows its frame 0.
    EXPECT_FLOAT_EQ(b->surf_list->First()->VertexX(0), x0);
    // Returning to frame 0 must give the starting value again: frames are rebuilt from the mesh,
    // not from what was last shown.
    a->SetFrame(0);
    EXPECT_FLOAT_EQ(a->surf_list->First()->VertexX(0), x0);
    FreeEntity(a);
    FreeEntity(b);
}

}  // namespace
