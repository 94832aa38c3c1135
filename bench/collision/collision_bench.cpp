// Collision and picking on the Quake 3 level, this engine beside Irrlicht's
// collision manager on the same triangles (the importer's own Irrlicht mesh),
// the same fixed-seed moves and rays, in one process. The two sides alternate
// which goes first each round; every row prints the median over rounds of its
// time per operation:
//   row NAME norrix_us N irrlicht_us I
// NAME is slide (one sweep per move: Irrlicht gets the gravity inside the
// step), slide-2sweep (Irrlicht gets it as its own argument and sweeps twice),
// pick-200, pick-2000 (10,000 rays of that length), movers-K (K sphere movers,
// per mover per UpdateWorld, beside as many getCollisionResultPosition calls).
// A last line says how often the two agree on the nearest hit:
//   agree picks P of Q
//
// Usage: collision_bench [--rounds N] [--row NAME] [--side norrix|irrlicht]
// (--row and --side run only that row or side, for profiling)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/importer_module.h"
#include "app/irrlicht_headers.h"
#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_frame_list.h"
#include "app/irrlicht_mesh_loader.h"
#include "bench/collision/level_workload.h"
#include "bench/harness.h"
#include "engine/norrix.h"

namespace {

using Clock = std::chrono::steady_clock;
using level_workload::Ray;

// Microseconds per operation of one call of `work` doing `ops` operations.
double TimePer(int ops, const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / ops;
}

irr::core::vector3df Irr(Vec3 v) { return {v.x, v.y, v.z}; }

constexpr float kSpeed = 6, kFall = 3;  // per move
constexpr int kWalkLength = 200;        // moves before a walker starts again elsewhere

struct Level {
    IrrlichtMesh* mesh = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::scene::ITriangleSelector* selector = nullptr;
    irr::scene::ISceneCollisionManager* collide = nullptr;
};

// The slide: one ellipsoid walking from start point to start point, with the
// walks' steps (gravity folded in).
struct Slides {
    std::vector<Vec3> starts;
    std::vector<std::vector<Vec3>> steps;
    int moves() const { return int(starts.size()) * kWalkLength; }
};

double NorrixSlides(const Slides& work) {
    TPivot* p = CreatePivot();
    EntityRadius(p, 30, 50);
    EntityType(p, 1);
    Collisions(1, 2, 2, 2);
    double total = 0;
    for (size_t w = 0; w < work.starts.size(); ++w) {
        PositionEntity(p, work.starts[w].x, work.starts[w].y, work.starts[w].z);
        ResetEntity(p);
        total += TimePer(1, [&] {
            for (const Vec3& s : work.steps[w]) {
                TranslateEntity(p, s.x, s.y, s.z);
                UpdateWorld();
            }
        });
    }
    FreeEntity(p);
    ClearCollisions();
    return total / work.moves();
}

double IrrlichtSlides(const Level& level, const Slides& work, bool gravity_apart) {
    irr::core::triangle3df tri;
    irr::core::vector3df hit;
    bool falling;
    irr::scene::ISceneNode* node;
    const irr::core::vector3df radius(30, 50, 30);
    const irr::core::vector3df gravity(0, gravity_apart ? -kFall : 0, 0);
    double total = 0;
    for (size_t w = 0; w < work.starts.size(); ++w) {
        irr::core::vector3df at = Irr(work.starts[w]);
        total += TimePer(1, [&] {
            for (const Vec3& s : work.steps[w]) {
                const irr::core::vector3df step(s.x, gravity_apart ? 0 : s.y, s.z);
                at = level.collide->getCollisionResultPosition(level.selector, at, radius, step, tri, hit,
                                                                falling, node, 0.0005f, gravity);
            }
        });
    }
    return total / work.moves();
}

double NorrixPicks(const std::vector<Ray>& rays) {
    return TimePer(int(rays.size()), [&] {
        for (const Ray& r : rays) LinePick(r.from.x, r.from.y, r.from.z, r.reach.x, r.reach.y, r.reach.z, 0);
    });
}

double IrrlichtPicks(const Level& level, const std::vector<Ray>& rays) {
    irr::core::vector3df point;
    irr::core::triangle3df tri;
    irr::scene::ISceneNode* node;
    return TimePer(int(rays.size()), [&] {
        for (const Ray& r : rays) {
            const irr::core::line3df line(Irr(r.from), Irr(r.from) + Irr(r.reach));
            level.collide->getCollisionPoint(line, level.selector, point, tri, node);
        }
    });
}

// Where Irrlicht's nearest hit faces the ray (this engine's triangles are
// one-sided), whether this engine hits the same point within 0.01.
void CountAgreement(const Level& level, const std::vector<Ray>& rays, int& agree, int& compared) {
    irr::core::vector3df point;
    irr::core::triangle3df tri;
    irr::scene::ISceneNode* node;
    for (const Ray& r : rays) {
        const irr::core::line3df line(Irr(r.from), Irr(r.from) + Irr(r.reach));
        if (!level.collide->getCollisionPoint(line, level.selector, point, tri, node)) continue;
        if (!(tri.getNormal().normalize().dotProduct(Irr(r.reach)) < 0)) continue;
        ++compared;
        if (LinePick(r.from.x, r.from.y, r.from.z, r.reach.x, r.reach.y, r.reach.z, 0) != level.mesh) continue;
        const irr::core::vector3df got(PickedX(), PickedY(), PickedZ());
        if (got.getDistanceFrom(point) <= 0.01f) ++agree;
    }
}

// K sphere movers, each taking its own walk's next step every update.
struct Movers {
    std::vector<Vec3> starts;
    std::vector<std::vector<Vec3>> steps;
    int updates = 0;
};

double NorrixMovers(const Movers& work) {
    std::vector<TEntity*> movers;
    for (const Vec3& s : work.starts) {
        TPivot* p = CreatePivot();
        PositionEntity(p, s.x, s.y, s.z);
        EntityRadius(p, 20);
        EntityType(p, 1);
        movers.push_back(p);
    }
    Collisions(1, 2, 2, 2);
    const double us = TimePer(int(movers.size()) * work.updates, [&] {
        for (int u = 0; u < work.updates; ++u) {
            for (size_t m = 0; m < movers.size(); ++m) {
                const Vec3 s = work.steps[m][size_t(u)];
                TranslateEntity(movers[m], s.x, s.y, s.z);
            }
            UpdateWorld();
        }
    });
    for (TEntity* e : movers) FreeEntity(e);
    ClearCollisions();
    return us;
}

double IrrlichtMovers(const Level& level, const Movers& work) {
    irr::core::triangle3df tri;
    irr::core::vector3df hit;
    bool falling;
    irr::scene::ISceneNode* node;
    std::vector<irr::core::vector3df> at;
    for (const Vec3& s : work.starts) at.push_back(Irr(s));
    const irr::core::vector3df radius(20, 20, 20);
    return TimePer(int(at.size()) * work.updates, [&] {
        for (int u = 0; u < work.updates; ++u) {
            for (size_t m = 0; m < at.size(); ++m)
                at[m] = level.collide->getCollisionResultPosition(level.selector, at[m], radius,
                                                                   Irr(work.steps[m][size_t(u)]), tri, hit,
                                                                   falling, node);
        }
    });
}

struct Row {
    std::string name;
    std::function<double()> norrix, irrlicht;
    std::vector<double> n = {}, i = {};  // per round
};

struct Choice {
    int rounds = 7;
    std::string row, side;  // "" for all
};

void Run(const Choice& choice) {
    const int rounds = choice.rounds;
    bench::MediaDir media;
    const std::string archive = media.Get("map-20kdm2.pk3");
    InitImporterModule();
    Graphics3D(640, 480, 0, 2, 60);
    if (IrrlichtMeshLoader::InitLoader() != 1) throw std::runtime_error("the importer has no Irrlicht device");
    IrrlichtMeshLoader::AddZipFileArchive(archive);
    Ref<IrrlichtMeshFrameList> list = IrrlichtMeshLoader::LoadMesh("20kdm2.bsp", 0);
    if (!list || !list->mesh) throw std::runtime_error("the level does not load");

    Level level;
    level.mesh = list->CreateMesh();
    EntityPickMode(level.mesh, 2, 0);
    EntityType(level.mesh, 2);
    level.smgr = IrrlichtMeshLoader::loaderSceneManager;
    irr::scene::IMesh* frame0 = list->mesh->getMesh(0);
    irr::scene::IMeshSceneNode* node = level.smgr->addMeshSceneNode(frame0);
    node->updateAbsolutePosition();
    level.selector = level.smgr->createOctreeTriangleSelector(frame0, node, 128);
    level.collide = level.smgr->getSceneCollisionManager();

    const std::vector<Vec3> starts = level_workload::StartPoints(level.mesh, 10000, 60, 7);
    if (starts.size() < 100) throw std::runtime_error("too few places to start in the level");
    Slides slides;
    for (int w = 0; w < 50; ++w) {
        slides.starts.push_back(starts[size_t(w)]);
        slides.steps.push_back(level_workload::WalkSteps(kWalkLength, kSpeed, kFall, uint32_t(1000 + w)));
    }
    const std::vector<Ray> short_rays = level_workload::Rays(starts, 10000, 200, 11);
    const std::vector<Ray> long_rays = level_workload::Rays(starts, 10000, 2000, 12);

    std::vector<Row> rows;
    rows.push_back({"slide", [&] { return NorrixSlides(slides); },
                    [&] { return IrrlichtSlides(level, slides, false); }});
    rows.push_back({"slide-2sweep", [&] { return NorrixSlides(slides); },
                    [&] { return IrrlichtSlides(level, slides, true); }});
    rows.push_back({"pick-200", [&] { return NorrixPicks(short_rays); },
                    [&] { return IrrlichtPicks(level, short_rays); }});
    rows.push_back({"pick-2000", [&] { return NorrixPicks(long_rays); },
                    [&] { return IrrlichtPicks(level, long_rays); }});
    std::vector<Movers> crowds;
    for (int count : {1, 100, 1000, 10000}) {
        Movers crowd;
        crowd.updates = std::max(3, 20000 / count);
        for (int m = 0; m < count; ++m) {
            crowd.starts.push_back(starts[size_t(m) % starts.size()]);
            crowd.steps.push_back(level_workload::WalkSteps(crowd.updates, 8, 2, uint32_t(5000 + m)));
        }
        crowds.push_back(std::move(crowd));
    }
    for (const Movers& crowd : crowds)
        rows.push_back({"movers-" + std::to_string(crowd.starts.size()), [&] { return NorrixMovers(crowd); },
                        [&] { return IrrlichtMovers(level, crowd); }});

    if (!choice.row.empty())
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& row) { return row.name != choice.row; }),
                   rows.end());
    if (choice.side == "norrix") for (Row& row : rows) row.irrlicht = [] { return 0.0; };
    if (choice.side == "irrlicht") for (Row& row : rows) row.norrix = [] { return 0.0; };
    for (int r = 0; r < rounds; ++r) {
        for (Row& row : rows) {
            if (r % 2 == 0) {
                row.n.push_back(row.norrix());
                row.i.push_back(row.irrlicht());
            } else {
                row.i.push_back(row.irrlicht());
                row.n.push_back(row.norrix());
            }
        }
    }
    for (const Row& row : rows)
        std::printf("row %s norrix_us %.3f irrlicht_us %.3f\n", row.name.c_str(), bench::Median(row.n), bench::Median(row.i));
    int agree = 0, compared = 0;
    CountAgreement(level, short_rays, agree, compared);
    CountAgreement(level, long_rays, agree, compared);
    std::printf("agree picks %d of %d\n", agree, compared);
    level.selector->drop();
}

}  // namespace

int main(int argc, char** argv) {
    Choice choice;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--rounds") == 0 && a + 1 < argc) {
            choice.rounds = std::max(1, std::atoi(argv[++a]));
        } else if (std::strcmp(argv[a], "--row") == 0 && a + 1 < argc) {
            choice.row = argv[++a];
        } else if (std::strcmp(argv[a], "--side") == 0 && a + 1 < argc) {
            choice.side = argv[++a];
        } else {
            std::fprintf(stderr, "usage: collision_bench [--rounds N] [--row NAME] [--side norrix|irrlicht]\n");
            return 2;
        }
    }
    return bench::RunProgram("collision_bench", [&] { Run(choice); });
}
