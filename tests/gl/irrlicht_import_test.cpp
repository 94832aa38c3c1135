// Brushes and textures of imported meshes: material texture layers loaded
// through the engine's texture loader, textures inside an archive written to a
// temporary image and deleted again. Needs the OpenGL context for uploads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "engine/material/texture.h"
#include "platform/error.h"
#include "platform/pixmap.h"
#include "tests/gl/gl_fixture.h"
#include "tests/irrlicht_fixtures.h"
#include "tests/sample_media.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().string());
    return names;
}

class ImportedTextures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImporterModule();
        EnsureGraphics();
    }
    void SetUp() override {
        ASSERT_TRUE(media_.ok());
        // Temporary images go under a folder of the test's own, so it can see
        // that nothing is left there.
        temp_root_ = media_.Path("tmp");
        fs::create_directory(temp_root_);
        previous_tmpdir_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", temp_root_.c_str(), 1);
        previous_cwd_ = fs::current_path();
        fs::current_path(media_.dir());
        previous_hook_ = SetDebugLogHook([this](const std::string& line) { log_.push_back(line); });
        ASSERT_EQ(IrrlichtMeshLoader::InitLoader(), 1);
    }
    void TearDown() override {
        SetDebugLogHook(previous_hook_);
        fs::current_path(previous_cwd_);
        if (previous_tmpdir_.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", previous_tmpdir_.c_str(), 1);
    }

    SampleMedia media_{{"map-20kdm2.pk3", "sydney.bmp", "faerie2.bmp"}};
    std::string temp_root_;
    std::string previous_tmpdir_;
    fs::path previous_cwd_;
    DebugLogHook previous_hook_;
    std::vector<std::string> log_;
};

TEST_F(ImportedTextures, LevelInArchiveGetsTexturedBrushesAndLeavesNoFileBehind) {
    // A user's file with the name a temporary image would take.
    { std::ofstream("e7brickfloor01.png") << "the user's own file"; }
    const std::set<std::string> before = FilesIn(media_.dir());

    IrrlichtMeshLoader::AddZipFileArchive("map-20kdm2.pk3");
    Ref<IrrlichtMeshFrameList> level = IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->anim_cache, 1);  // one frame: cached whatever was asked
    ASSERT_EQ(level->anim_frames[0]->Count(), 26);

    int surface_number = 0;
    for (TSurface* s : *level->anim_frames[0]) {
        SCOPED_TRACE(surface_number++);
        ASSERT_TRUE(s->brush);
        TTexture* base = s->brush->tex[0];
        ASSERT_TRUE(base);
        EXPECT_GT(base->TextureWidth(), 0);
        EXPECT_EQ(base->coords, 0);
        EXPECT_EQ(s->brush->tex[1].get(), nullptr);  // lightmaps are no file: the slot stays empty
        EXPECT_EQ(s->brush->no_texs, 1);
        EXPECT_EQ(s->brush->fx, 1 + 8);              // unlit, no fog
        EXPECT_GT(s->no_tris, 0);
    }
    // Irrlicht's materials no longer refer to any texture.
    irr::scene::IMesh* frame = level->mesh->getMesh(0);
    for (irr::u32 i = 0; i < frame->getMeshBufferCount(); ++i)
        for (irr::u32 layer = 0; layer < irr::video::MATERIAL_MAX_TEXTURES; ++layer)
            EXPECT_EQ(frame->getMeshBuffer(i)->getMaterial().getTexture(layer), nullptr);

    bool logged = false;
    for (const std::string& line : log_)
        logged = logged || (line.rfind("applying texture: ", 0) == 0 && line.find("-e7brickfloor01.jpg") != std::string::npos);
    EXPECT_TRUE(logged);

    // Nothing added or removed in the working directory, the user's file as
    // it was, and the private folder gone.
    EXPECT_EQ(FilesIn(media_.dir()), before);
    std::ifstream user("e7brickfloor01.png");
    std::string content;
    std::getline(user, content);
    EXPECT_EQ(content, "the user's own file");
    EXPECT_TRUE(fs::is_empty(temp_root_));
}

// Largest and mean difference of one channel between the image an engine
// texture holds and the image as Irrlicht decodes it.
struct PixelDifference {
    int largest = 255;
    double mean = 255;
};

PixelDifference CompareWithIrrlichtImage(const TPixmap& pixmap, irr::video::IImage* image) {
    const irr::core::dimension2d<irr::u32> size = image->getDimension();
    if (pixmap.width != static_cast<int>(size.Width) || pixmap.height != static_cast<int>(size.Height) ||
        pixmap.format != PF_RGBA8888)
        return {};
    PixelDifference d;
    d.largest = 0;
    long long sum = 0;
    for (int y = 0; y < pixmap.height; ++y) {
        const unsigned char* p = pixmap.PixelPtr(0, y);
        for (int x = 0; x < pixmap.width; ++x, p += 4) {
            const irr::video::SColor c = image->getPixel(static_cast<irr::u32>(x), static_cast<irr::u32>(y));
            const int channel[3] = {std::abs(p[0] - static_cast<int>(c.getRed())),
                                    std::abs(p[1] - static_cast<int>(c.getGreen())),
                                    std::abs(p[2] - static_cast<int>(c.getBlue()))};
            for (int v : channel) {
                d.largest = std::max(d.largest, v);
                sum += v;
            }
        }
    }
    d.mean = static_cast<double>(sum) / (3.0 * pixmap.width * pixmap.height);
    return d;
}

TEST_F(ImportedTextures, LevelLoadedTwiceSharesTexturesThatMatchIrrlichtsOwnDecoding) {
    IrrlichtMeshLoader::AddZipFileArchive("map-20kdm2.pk3");
    // The texture each mesh buffer names, read before the conversion lets
    // Irrlicht's materials go; LoadMesh then finds this mesh in the cache.
    irr::scene::IAnimatedMesh* irrlicht_level = IrrlichtMeshLoader::loaderDevice->getSceneManager()->getMesh("20kdm2.bsp");
    ASSERT_TRUE(irrlicht_level);
    std::vector<std::string> names;
    for (irr::u32 i = 0; i < irrlicht_level->getMesh(0)->getMeshBufferCount(); ++i) {
        irr::video::ITexture* t = irrlicht_level->getMesh(0)->getMeshBuffer(i)->getMaterial().getTexture(0);
        names.push_back(t ? t->getName().getPath().c_str() : "");
    }

    const int textures_before = TTexture::tex_list->Count();
    Ref<IrrlichtMeshFrameList> first = IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(TTexture::tex_list->Count() - textures_before, 17);
    Ref<IrrlichtMeshFrameList> second = IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(TTexture::tex_list->Count() - textures_before, 17);  // the second load adds none
    ASSERT_EQ(first->anim_tri_cache.size(), names.size());
    ASSERT_EQ(second->anim_tri_cache.size(), names.size());

    // Each buffer wears the image its material named, as Irrlicht decodes it
    // (what the importer used to hand over as a PNG), within the JPEG
    // decoders' rounding: ten of the level's images decode alike to the bit,
    // the chroma-subsampled rest differ by at most 18 (0.7 on average); any
    // other image, or these turned or with channels swapped, differ by tens.
    // The importer's device leaves JPEGs undecoded, so a device of the test's
    // own decodes them.
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* decoder = irr::createDeviceEx(params);
    ASSERT_TRUE(decoder);
    decoder->getFileSystem()->addFileArchive("map-20kdm2.pk3", true, true, irr::io::EFAT_ZIP);
    irr::video::IVideoDriver* driver = decoder->getVideoDriver();
    std::set<TTexture*> distinct;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        TTexture* shown = first->anim_tri_cache[i]->brush->tex[0];
        ASSERT_TRUE(shown);
        EXPECT_EQ(second->anim_tri_cache[i]->brush->tex[0].get(), shown);
        distinct.insert(shown);
        irr::video::IImage* reference = driver->createImageFromFile(names[i].c_str());
        ASSERT_TRUE(reference);
        ASSERT_TRUE(shown->pixmap);
        const PixelDifference d = CompareWithIrrlichtImage(*shown->pixmap, reference);
        reference->drop();
        EXPECT_LE(d.largest, 24);
        EXPECT_LE(d.mean, 1.0);
    }
    decoder->drop();
    EXPECT_EQ(distinct.size(), 17u);
    EXPECT_TRUE(fs::is_empty(temp_root_));
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(ImportedTextures, LightmapLayerUsesTheSecondCoordinateSet) {
    irr::video::IVideoDriver* driver = IrrlichtMeshLoader::loaderDevice->getVideoDriver();
    irr::video::ITexture* base = driver->getTexture(media_.Path("sydney.bmp").c_str());
    irr::video::ITexture* light = driver->getTexture(media_.Path("faerie2.bmp").c_str());
    ASSERT_TRUE(base && light);

    const std::vector<fixtures::Vertex> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    irr::scene::SMeshBufferLightMap* lightmapped = fixtures::TwoCoordsBuffer(tri, {0, 1, 2});
    lightmapped->Material.MaterialType = irr::video::EMT_LIGHTMAP;
    lightmapped->Material.setTexture(0, base);
    lightmapped->Material.setTexture(1, light);
    // The same layers on a plain buffer: no second set to use.
    irr::scene::SMeshBuffer* plain = fixtures::PlainBuffer(tri, {0, 1, 2});
    plain->Material.MaterialType = irr::video::EMT_LIGHTMAP;
    plain->Material.setTexture(0, base);
    plain->Material.setTexture(1, light);
    irr::scene::SAnimatedMesh* mesh = fixtures::Animated({fixtures::MeshOf({lightmapped})});
    irr::scene::SAnimatedMesh* plain_mesh = fixtures::Animated({fixtures::MeshOf({plain})});

    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshFrameList::Create(mesh, 0);
    ASSERT_TRUE(list);
    TBrush* brush = list->anim_frames[0]->First()->brush;
    EXPECT_EQ(brush->no_texs, 2);
    ASSERT_TRUE(brush->tex[0] && brush->tex[1]);
    EXPECT_EQ(brush->tex[0]->coords, 0);
    EXPECT_EQ(brush->tex[1]->coords, 1);
    EXPECT_EQ(brush->tex[0]->file, media_.Path("sydney.bmp"));  // a file on disk is loaded where it is

    Ref<IrrlichtMeshFrameList> plain_list = IrrlichtMeshFrameList::Create(plain_mesh, 0);
    TBrush* plain_brush = plain_list->anim_frames[0]->First()->brush;
    EXPECT_EQ(plain_brush->no_texs, 2);
    EXPECT_EQ(plain_brush->tex[0].get(), brush->tex[0].get());  // shared through the texture list
    mesh->drop();
    plain_mesh->drop();
    EXPECT_TRUE(fs::is_empty(temp_root_));
}

TEST_F(ImportedTextures, SameFileLoadedTwiceIsTexturedBothTimes) {
    irr::video::IVideoDriver* driver = IrrlichtMeshLoader::loaderDevice->getVideoDriver();
    irr::video::ITexture* skin = driver->getTexture(media_.Path("sydney.bmp").c_str());
    ASSERT_TRUE(skin);
    irr::scene::IMeshCache* cache = IrrlichtMeshLoader::loaderDevice->getSceneManager()->getMeshCache();
    auto offer = [&](const char* name, int frames) {
        auto* mesh = new irr::scene::SAnimatedMesh;
        for (int i = 0; i < frames; ++i) {
            irr::scene::SMesh* m = fixtures::TriangleMesh(static_cast<float>(i));
            m->getMeshBuffer(0)->getMaterial().setTexture(0, skin);
            mesh->addMesh(m);
            m->drop();
        }
        cache->addMesh(name, mesh);
        mesh->drop();
        return mesh;
    };

    // Uncached: Irrlicht keeps the mesh, and a second load of the path gets it.
    irr::scene::SAnimatedMesh* moving = offer("textured-moving.mesh", 2);
    Ref<IrrlichtMeshFrameList> first = IrrlichtMeshLoader::LoadMesh("textured-moving.mesh", 0);
    Ref<IrrlichtMeshFrameList> second = IrrlichtMeshLoader::LoadMesh("textured-moving.mesh", 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->mesh, moving);
    ASSERT_TRUE(first->anim_tri_cache[0]->brush->tex[0]);
    EXPECT_EQ(second->anim_tri_cache[0]->brush->tex[0].get(), first->anim_tri_cache[0]->brush->tex[0].get());

    // Cached: out of Irrlicht's cache, its materials let the textures go.
    irr::scene::SAnimatedMesh* still = offer("textured-still.mesh", 1);
    Ref<IrrlichtMeshFrameList> cached = IrrlichtMeshLoader::LoadMesh("textured-still.mesh", 0);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->anim_tri_cache[0]->brush->tex[0]);
    EXPECT_EQ(still->getMesh(0)->getMeshBuffer(0)->getMaterial().getTexture(0), nullptr);
}

}  // namespace
