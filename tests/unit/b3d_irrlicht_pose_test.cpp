// The ninja posed by this engine against the same file posed by Irrlicht's
// own B3D reader and skinning: the two must put the skin in the same place,
// which checks every coordinate conversion of positions, rotations and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/irrlicht_headers.h"
#include "engine/animation/bone_animation.h"
#include "engine/loaders/b3d_model.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "tests/sample_media.h"

namespace {

struct Point {
    float x, y, z;
};

// Irrlicht's skin at a frame, every buffer's vertices.
std::vector<Point> IrrlichtSkin(irr::scene::ISkinnedMesh* mesh, float frame) {
    mesh->animateMesh(frame, 1.0f);
    mesh->skinMesh();
    std::vector<Point> points;
    for (irr::u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        for (irr::u32 v = 0; v < buffer->getVertexCount(); ++v) {
            const irr::core::vector3df& p = buffer->getPosition(v);
            points.push_back({p.X, p.Y, p.Z});
        }
    }
    return points;
}

// The largest distance from one of ours (user coordinates) to the nearest
// of theirs.
float Farthest(const std::vector<Point>& ours, const std::vector<Point>& theirs) {
    float worst = 0;
    for (const Point& a : ours) {
        float best = std::numeric_limits<float>::max();
        for (const Point& b : theirs) {
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            best = std::min(best, dx * dx + dy * dy + dz * dz);
        }
        worst = std::max(worst, std::sqrt(best));
    }
    return worst;
}

TEST(B3DIrrlichtPoseTest, TheNinjaStandsWhereIrrlichtPutsIt) {
    InitEngineModule();
    SampleMedia media({"ninja.b3d"});
    ASSERT_TRUE(media.ok());

    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    irr::scene::IAnimatedMesh* animated = device->getSceneManager()->getMesh(media.Path("ninja.b3d").c_str());
    ASSERT_NE(animated, nullptr);
    ASSERT_EQ(animated->getMeshType(), irr::scene::EAMT_SKINNED);
    auto* skinned = static_cast<irr::scene::ISkinnedMesh*>(animated);

    TMesh* ninja = TModel::LoadAnimB3D(media.Path("ninja.b3d"), nullptr);
    ASSERT_NE(ninja, nullptr);
    TSurface* copy = ninja->anim_surf_list.First();
    auto ours_at = [&](float frame) {
        TAnimation::AnimateMesh(ninja, frame, 0, 300);
        std::vector<Point> points;
        for (int v = 0; v < copy->no_verts; ++v)
            points.push_back({copy->vert_coords[3 * v], copy->vert_coords[3 * v + 1],
                              -copy->vert_coords[3 * v + 2]});
        return points;
    };

    // Irrlicht numbers the file's frames from 0 where the file (and this
    // engine) starts at 1. On frame 1 every bone sits on a key and the two
    // agree to rounding; between keys both interpolate, Irrlicht with its own
    // slerp, and stay within a hundredth of the ninja's height.
    EXPECT_LT(Farthest(ours_at(1), IrrlichtSkin(skinned, 0)), 1e-4f);
    for (float frame : {40.0f, 150.0f, 203.5f, 299.0f})
        EXPECT_LT(Farthest(ours_at(frame), IrrlichtSkin(skinned, frame - 1)), 0.1f) << "frame " << frame;
    const std::vector<Point> walk = ours_at(10);
    EXPECT_GT(Farthest(walk, IrrlichtSkin(skinned, 150)), 0.5f);

    device->drop();
    TEntity::FreeEntities(*TEntity::entity_list);
}

}  // namespace
