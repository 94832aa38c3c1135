// Slides, movers and picks on the Quake 3 level, pinned bit for bit to digests
// taken from a trusted version of the collision code: a faster walk of the
// triangle tree must find exactly the same contacts. Needs the OpenGL context
// for the level's textures.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "bench/collision/level_workload.h"
#include "engine/norrix.h"
#include "tests/gl/gl_fixture.h"
#include "tests/sample_media.h"
#include "tests/unit/model_digest.h"

namespace {

// Loads the level once for the whole suite, since the tests only move pivots through it or pick
// against it. Each test starts with the collision rules cleared.
class LevelDigests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImporterModule();
        EnsureGraphics();
        media_ = new SampleMedia({"map-20kdm2.pk3"});
        // Each early return leaves level_ null, which SetUp turns into a skip instead of a
        // failure.
        if (!media_->ok() || IrrlichtMeshLoader::InitLoader() != 1) return;
        IrrlichtMeshLoader::AddZipFileArchive(media_->Path("map-20kdm2.pk3"));
        list_ = new Ref<IrrlichtMeshFrameList>(IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0));
        if (!*list_) return;
        level_ = (*list_)->CreateMesh();
        EntityPickMode(level_, 2, 0);
        // Type 2 is the target side of the rule that Walk sets up; its movers are type 1.
        EntityType(level_, 2);
    }
    // Also runs after a set-up that stopped early: level_ is checked, and deleting a null pointer
    // does nothing.
    static void TearDownTestSuite() {
        if (level_) FreeEntity(level_);
        level_ = nullptr;
        delete list_;
        delete media_;
    }
    void SetUp() override {
        if (!level_) GTEST_SKIP() << "Irrlicht's sample media are not installed";
        ClearCollisions();
    }

    // Every mover's place after every update, with the count of its
    // contacts; `touched` counts the moves that met the level.
    static uint64_t Walk(const std::vector<Vec3>& starts, float rx, float ry, int updates, float speed,
                         float fall, int& touched) {
        touched = 0;
        std::vector<TEntity*> movers;
        std::vector<std::vector<Vec3>> steps;
        for (size_t m = 0; m < starts.size(); ++m) {
            TPivot* p = CreatePivot();
            PositionEntity(p, starts[m].x, starts[m].y, starts[m].z);
            EntityRadius(p, rx, ry);
            EntityType(p, 1);
            movers.push_back(p);
            // Every mover has its own fixed seed, 1000 plus its index, so paths differ between
            // movers but repeat exactly from run to run.
            steps.push_back(level_workload::WalkSteps(updates, speed, fall, uint32_t(1000 + m)));
        }
        // Set on every walk because SetUp clears the rules before each test.
        Collisions(1, 2, 2, 2);
        ModelDigest digest;
        for (int u = 0; u < updates; ++u) {
            // All movers are shifted first, then one UpdateWorld resolves them together. The
            // digest depends on the order of its input, so movers are read back in creation order.
            for (size_t m = 0; m < movers.size(); ++m) {
                const Vec3 s = steps[m][size_t(u)];
                TranslateEntity(movers[m], s.x, s.y, s.z);
            }
            UpdateWorld();
            for (TEntity* e : movers) {
                digest.Float(EntityX(e, 1));
                digest.Float(EntityY(e, 1));
                digest.Float(EntityZ(e, 1));
                digest.Int(CountCollisions(e));
                // Adds at most 1 per mover and update, however many contacts there were.
                touched += CountCollisions(e) > 0;
            }
        }
        for (TEntity* e : movers) FreeEntity(e);
        return digest.value();
    }

    static SampleMedia* media_;
    static Ref<IrrlichtMeshFrameList>* list_;
    static IrrlichtMesh* level_;
};

SampleMedia* LevelDigests::media_ = nullptr;
Ref<IrrlichtMeshFrameList>* LevelDigests::list_ = nullptr;
IrrlichtMesh* LevelDigests::level_ = nullptr;

TEST_F(LevelDigests, EllipsoidSlides) {
    // 50 walkers of 200 steps each, gravity folded into every step.
    const std::vector<Vec3> starts = level_workload::StartPoints(level_, 50, 60, 7);
    ASSERT_EQ(starts.size(), 50u);
    int touched;
    EXPECT_EQ(Walk(starts, 30, 50, 200, 6, 3, touched), 0xa3747c3f168cbeb9ull);
    // Guards against a digest of walkers that met nothing: of 50 * 200 = 10000 moves, more than
    // 8000 must touch the level.
    EXPECT_GT(touched, 8000);
}

TEST_F(LevelDigests, ManySphereMovers) {
    const std::vector<Vec3> starts = level_workload::StartPoints(level_, 1000, 21, 8);
    ASSERT_EQ(starts.size(), 1000u);
    int touched;
    EXPECT_EQ(Walk(starts, 20, 20, 5, 8, 2, touched), 0xde5e74a48807057eull);
    // Here 1000 movers make 5 moves each, so more than 4000 of 5000 must touch.
    EXPECT_GT(touched, 4000);
}

TEST_F(LevelDigests, Picks) {
    const std::vector<Vec3> starts = level_workload::StartPoints(level_, 200, 40, 9);
    ASSERT_EQ(starts.size(), 200u);
    // Surface pointers change from run to run, so the digest takes the surface's 1-based index
    // instead.
    std::map<TSurface*, int> surface_number;
    for (int s = 1; s <= CountSurfaces(level_); ++s) surface_number[GetSurface(level_, s)] = s;
    struct Batch {
        int count;
        float length, radius;
    };
    ModelDigest digest;
    int hits = 0;
    uint32_t seed = 10;
    // Two batches of thin rays, short and long, then one with a radius of 10. The seed grows with
    // each batch, giving 10, 11 and 12.
    for (const Batch& batch : {Batch{9000, 200, 0}, Batch{9000, 2000, 0}, Batch{2000, 300, 10}}) {
        for (const level_workload::Ray& r : level_workload::Rays(starts, batch.count, batch.length, seed++)) {
            TEntity* hit = LinePick(r.from.x, r.from.y, r.from.z, r.reach.x, r.reach.y, r.reach.z, batch.radius);
            // Misses enter the digest too, as 0, so a ray that starts or stops hitting changes the
            // result even though nothing more is recorded for a miss.
            digest.Int(hit == level_ ? 1 : hit ? 2 : 0);
            if (!hit) continue;
            ++hits;
            for (float f : {PickedX(), PickedY(), PickedZ(), PickedNX(), PickedNY(), PickedNZ(), PickedTime()})
                digest.Float(f);
            digest.Int(PickedTriangle());
            digest.Int(surface_number[PickedSurface()]);
        }
    }
    // More than half of the 20000 rays must hit, or the digest would say little about contacts.
    EXPECT_GT(hits, 10000);
    EXPECT_EQ(digest.value(), 0xafb6fcff121c6c42ull);
}

}  // namespace
