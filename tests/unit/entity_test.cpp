// The entity scene graph: the user sign conventions, local and global
// transforms (checked against a general 4 x 4 inverse written here), space
// conversion, list order, re-parenting, removal and copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "collision/collision_pair.h"
#include "collision/pick.h"
#include "engine/commands/appearance_commands.h"
#include "engine/commands/entity_commands.h"
#include "engine/global.h"
#include "engine/module.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"

namespace {

class EntityTest : public testing::Test {
protected:
    void SetUp() override { InitEngineModule(); }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

std::vector<TEntity*> Listed() {
    std::vector<TEntity*> out;
    for (TEntity* e : *TEntity::entity_list) out.push_back(e);
    return out;
}

// General inverse by Gauss-Jordan elimination, in mathematical notation
// (m[row][col]), independent of the engine's own matrix code.
struct M4 {
    double m[4][4] = {};
};

M4 FromGrid(const TMatrix& t) {
    M4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row][c] = t.grid[c][row];
    return r;
}

M4 Invert(M4 a) {
    M4 inv;
    for (int i = 0; i < 4; ++i) inv.m[i][i] = 1;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a.m[r][col]) > std::fabs(a.m[pivot][col])) pivot = r;
        std::swap(a.m[col], a.m[pivot]);
        std::swap(inv.m[col], inv.m[pivot]);
        const double d = a.m[col][col];
        for (int c = 0; c < 4; ++c) {
            a.m[col][c] /= d;
            inv.m[col][c] /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a.m[r][col];
            for (int c = 0; c < 4; ++c) {
                a.m[r][c] -= f * a.m[col][c];
                inv.m[r][c] -= f * inv.m[col][c];
            }
        }
    }
    return inv;
}

void Apply(const M4& m, const double in[4], double out[4]) {
    for (int r = 0; r < 4; ++r) {
        out[r] = 0;
        for (int c = 0; c < 4; ++c) out[r] += m.m[r][c] * in[c];
    }
}

// An entity's axis in user terms: its world matrix column, z negated, made unit.
struct Dir {
    double x, y, z;
};
Dir WorldDirection(TEntity* e, float x, float y, float z) {
    TEntity::TFormNormal(x, y, z, e, nullptr);
    return {TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ()};
}

TEST_F(EntityTest, SignConventionsInUserTerms) {
    TPivot* e = CreatePivot();
    PositionEntity(e, 1, 2, 3);
    EXPECT_EQ(e->pz, -3.0f);
    EXPECT_EQ(EntityZ(e, 0), 3.0f);
    EXPECT_EQ(EntityZ(e, 1), 3.0f);

    RotateEntity(e, 30, 0, 0);
    EXPECT_EQ(e->rx, -30.0f);
    EXPECT_FLOAT_EQ(EntityPitch(e, 0), 30.0f);
    EXPECT_NEAR(EntityPitch(e, 1), 30.0f, 1e-4);

    struct Case {
        const char* name;
        float pitch, yaw, roll;
        float ax, ay, az;   // axis looked at
        Dir expected;       // where it points in the world
    };
    const double s30 = std::sin(30 * M_PI / 180), c30 = std::cos(30 * M_PI / 180);
    const Case cases[] = {
        {"pitch 30 tilts forward down", 30, 0, 0, 0, 0, 1, {0, -s30, c30}},
        {"yaw 90 turns forward to -x", 0, 90, 0, 0, 0, 1, {-1, 0, 0}},
        {"roll 90 turns up to -x", 0, 0, 90, 0, 1, 0, {-1, 0, 0}},
        {"yaw 90 turns right to +z", 0, 90, 0, 1, 0, 0, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RotateEntity(e, c.pitch, c.yaw, c.roll);
        const Dir d = WorldDirection(e, c.ax, c.ay, c.az);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5);
        EXPECT_NEAR(d.y, c.expected.y, 1e-5);
        EXPECT_NEAR(d.z, c.expected.z, 1e-5);
    }
}

TEST_F(EntityTest, WorldAnglesSnapNearZero) {
    TPivot* e = CreatePivot();
    RotateEntity(e, 0.00001f, 0, 0);
    EXPECT_EQ(EntityPitch(e, 1), 0.0f);
    RotateEntity(e, 0, 180.00001f, 0);
    EXPECT_EQ(std::fabs(EntityYaw(e, 1)), 180.0f);
}

// A parent chain turned about several axes, moved and scaled: what every global
// setter is checked under.
struct Chain {
    TPivot* root;
    TPivot* parent;
    TPivot* child;
};
Chain MakeChain(float parent_sx, float parent_sy, float parent_sz) {
    Chain c;
    c.root = CreatePivot();
    PositionEntity(c.root, 3, -1, 2);
    RotateEntity(c.root, 10, -35, 5);
    c.parent = CreatePivot(c.root);
    PositionEntity(c.parent, 5, -3, 7);
    RotateEntity(c.parent, 20, 30, 40);
    ScaleEntity(c.parent, parent_sx, parent_sy, parent_sz);
    c.child = CreatePivot(c.parent);
    return c;
}

TEST_F(EntityTest, GlobalPositionUsesTheExactInverseOfTheParent) {
    // Non-uniform scale under a turned parent: only an exact inverse places it.
    const Chain c = MakeChain(2, 3, 0.5f);
    PositionEntity(c.child, 4, 5, -6, 1);
    EXPECT_NEAR(EntityX(c.child, 1), 4, 1e-4);
    EXPECT_NEAR(EntityY(c.child, 1), 5, 1e-4);
    EXPECT_NEAR(EntityZ(c.child, 1), -6, 1e-4);

    const M4 inv = Invert(FromGrid(c.parent->mat));
    const double world[4] = {4, 5, 6, 1};  // stored form: z negated
    double local[4];
    Apply(inv, world, local);
    EXPECT_NEAR(c.child->px, local[0], 1e-4);
    EXPECT_NEAR(c.child->py, local[1], 1e-4);
    EXPECT_NEAR(c.child->pz, local[2], 1e-4);
}

TEST_F(EntityTest, GlobalRotationReadsBackUnderATurnedParent) {
    const Chain c = MakeChain(2, 2, 2);
    const float cases[][3] = {{0, 0, 0}, {25, -60, 15}, {-40, 135, 70}, {80, 10, -20}};
    for (const auto& a : cases) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        RotateEntity(c.child, a[0], a[1], a[2], 1);
        EXPECT_NEAR(EntityPitch(c.child, 1), a[0], 1e-3);
        EXPECT_NEAR(EntityYaw(c.child, 1), a[1], 1e-3);
        EXPECT_NEAR(EntityRoll(c.child, 1), a[2], 1e-3);
        // The same world axes as a root entity turned alike.
        TPivot* alone = CreatePivot();
        RotateEntity(alone, a[0], a[1], a[2]);
        for (const auto& axis : {Dir{1, 0, 0}, Dir{0, 1, 0}, Dir{0, 0, 1}}) {
            const Dir want = WorldDirection(alone, axis.x, axis.y, axis.z);
            const Dir got = WorldDirection(c.child, axis.x, axis.y, axis.z);
            EXPECT_NEAR(got.x, want.x, 1e-4);
            EXPECT_NEAR(got.y, want.y, 1e-4);
            EXPECT_NEAR(got.z, want.z, 1e-4);
        }
        FreeEntity(alone);
    }
}

TEST_F(EntityTest, GlobalScaleAndTranslateUnderAScaledParent) {
    const Chain c = MakeChain(2, 2, 2);
    ScaleEntity(c.child, 6, 4, 1, 1);
    EXPECT_FLOAT_EQ(c.child->EntityScaleX(1), 6);
    EXPECT_FLOAT_EQ(c.child->sx, 3);
    EXPECT_FLOAT_EQ(c.child->sz, 0.5f);

    // Translation is turned into the parent's space; the parent's scale stays.
    ScaleEntity(c.child, 1, 1, 1);
    PositionEntity(c.child, 1, 1, 1, 1);
    TranslateEntity(c.child, 1, 0, 0, 1);
    EXPECT_NEAR(EntityX(c.child, 1), 3, 1e-4);
    EXPECT_NEAR(EntityY(c.child, 1), 1, 1e-4);
    EXPECT_NEAR(EntityZ(c.child, 1), 1, 1e-4);
}

TEST_F(EntityTest, GlobalPositionUnderAYawedParent) {
    TPivot* parent = CreatePivot();
    PositionEntity(parent, 10, 0, 0);
    RotateEntity(parent, 0, 90, 0);
    TPivot* child = CreatePivot(parent);
    PositionEntity(child, 10, 0, 5, 1);
    EXPECT_NEAR(EntityX(child, 1), 10, 1e-5);
    EXPECT_NEAR(EntityZ(child, 1), 5, 1e-5);
    EXPECT_NEAR(EntityX(child, 0), 5, 1e-5);
    EXPECT_NEAR(EntityY(child, 0), 0, 1e-5);
    EXPECT_NEAR(EntityZ(child, 0), 0, 1e-5);
}

TEST_F(EntityTest, MoveTurnAndPoint) {
    TPivot* e = CreatePivot();
    RotateEntity(e, 0, 90, 0);
    MoveEntity(e, 0, 0, 2);  // forward is -x now
    EXPECT_NEAR(EntityX(e), -2, 1e-5);
    EXPECT_NEAR(EntityZ(e), 0, 1e-5);

    TurnEntity(e, 10, 0, 0, 1);
    TurnEntity(e, 10, 0, 0, 0);
    EXPECT_FLOAT_EQ(EntityPitch(e), 20);

    TPivot* ahead = CreatePivot();
    PositionEntity(ahead, 0, 0, 10);
    TPivot* right = CreatePivot();
    PositionEntity(right, 10, 0, 0);
    TPivot* origin = CreatePivot();
    EXPECT_NEAR(DeltaYaw(origin, ahead), 0, 1e-5);
    EXPECT_NEAR(DeltaYaw(origin, right), -90, 1e-5);
    EXPECT_NEAR(EntityDistance(origin, right), 10, 1e-5);

    TPivot* target = CreatePivot();
    PositionEntity(target, 3, 4, -5);
    PointEntity(e, target);
    const Dir f = WorldDirection(e, 0, 0, 1);
    const double len = std::sqrt(5.0 * 5 + 4 * 4 + 5 * 5);  // from (-2, 0, 0)
    EXPECT_NEAR(f.x, 5 / len, 1e-4);
    EXPECT_NEAR(f.y, 4 / len, 1e-4);
    EXPECT_NEAR(f.z, -5 / len, 1e-4);
    // The deltas are the world angles that face the other entity: those
    // PointEntity gave, and a pitch up (negative) towards a point above.
    EXPECT_NEAR(DeltaPitch(e, target), EntityPitch(e, 1), 1e-3);
    EXPECT_NEAR(DeltaYaw(e, target), EntityYaw(e, 1), 1e-3);
    TPivot* above = CreatePivot();
    PositionEntity(above, 0, 10, 0);
    EXPECT_NEAR(DeltaPitch(origin, above), -90, 1e-4);
    EXPECT_NEAR(DeltaPitch(origin, ahead), 0, 1e-5);
}

TEST_F(EntityTest, TFormRoundTripsThroughAScaledChain) {
    TPivot* a = CreatePivot();
    PositionEntity(a, 1, 2, 3);
    RotateEntity(a, 15, 25, 35);
    ScaleEntity(a, 2, 1, 0.5f);
    TPivot* b = CreatePivot(a);
    PositionEntity(b, -4, 0, 2);
    RotateEntity(b, -30, 60, 10);
    ScaleEntity(b, 1, 3, 2);
    TPivot* c = CreatePivot(b);
    PositionEntity(c, 0.5f, 1, -1);
    RotateEntity(c, 5, -80, 45);
    ScaleEntity(c, 0.25f, 1, 4);

    TFormPoint(0, 0, 0, c, nullptr);
    EXPECT_NEAR(TFormedX(), EntityX(c, 1), 1e-4);
    EXPECT_NEAR(TFormedZ(), EntityZ(c, 1), 1e-4);

    TFormPoint(7, -8, 9, nullptr, c);
    TFormPoint(TFormedX(), TFormedY(), TFormedZ(), c, nullptr);
    EXPECT_NEAR(TFormedX(), 7, 1e-3);
    EXPECT_NEAR(TFormedY(), -8, 1e-3);
    EXPECT_NEAR(TFormedZ(), 9, 1e-3);

    // Between two entities: the same as going through the world.
    TFormPoint(1, 2, 3, c, a);
    const float x = TFormedX(), y = TFormedY(), z = TFormedZ();
    TFormPoint(1, 2, 3, c, nullptr);
    TFormPoint(TFormedX(), TFormedY(), TFormedZ(), nullptr, a);
    EXPECT_NEAR(x, TFormedX(), 1e-4);
    EXPECT_NEAR(y, TFormedY(), 1e-4);
    EXPECT_NEAR(z, TFormedZ(), 1e-4);

    TFormVector(1, -2, 3, nullptr, c);
    TFormVector(TFormedX(), TFormedY(), TFormedZ(), c, nullptr);
    EXPECT_NEAR(TFormedX(), 1, 1e-3);
    EXPECT_NEAR(TFormedY(), -2, 1e-3);
    EXPECT_NEAR(TFormedZ(), 3, 1e-3);

    TPivot* far = CreatePivot();
    PositionEntity(far, 100, 0, 0);
    TFormVector(1, 2, 3, far, nullptr);
    EXPECT_FLOAT_EQ(TFormedX(), 1);
    EXPECT_FLOAT_EQ(TFormedZ(), 3);
    TFormNormal(0, 3, 4, far, nullptr);
    EXPECT_FLOAT_EQ(TFormedY(), 0.6f);
}

TEST_F(EntityTest, EntityListAddOrdersByDescendingOrder) {
    const int orders[] = {0, 5, -2, 5, 0};
    std::vector<Ref<TPivot>> made;
    TEntity::EntityList list;
    for (int o : orders) {
        Ref<TPivot> p(new TPivot);
        p->order = o;
        p->EntityListAdd(&list);
        EXPECT_EQ(p->link->Value(), p.get());
        made.push_back(p);
    }
    std::vector<TEntity*> got;
    for (TEntity* e : list) got.push_back(e);
    const std::vector<TEntity*> want = {made[3], made[1], made[0], made[4], made[2]};
    EXPECT_EQ(got, want);
}

TEST_F(EntityTest, ReparentingKeepsWorldOrLocalValues) {
    TPivot* p = CreatePivot();
    PositionEntity(p, 10, 0, 0);
    RotateEntity(p, 0, 90, 0);
    ScaleEntity(p, 2, 2, 2);

    TPivot* e = CreatePivot();
    PositionEntity(e, 1, 2, 3);
    RotateEntity(e, 10, 20, 30);
    TPivot* child = CreatePivot(e);
    PositionEntity(child, 0, 1, 5);
    const float child_world[3] = {EntityX(child, 1), EntityY(child, 1), EntityZ(child, 1)};

    EntityParent(e, p, 1);
    EXPECT_EQ(GetParent(e), p);
    EXPECT_NEAR(EntityX(e, 1), 1, 1e-4);
    EXPECT_NEAR(EntityY(e, 1), 2, 1e-4);
    EXPECT_NEAR(EntityZ(e, 1), 3, 1e-4);
    EXPECT_NEAR(EntityPitch(e, 1), 10, 1e-3);
    EXPECT_NEAR(EntityYaw(e, 1), 20, 1e-3);
    EXPECT_NEAR(EntityRoll(e, 1), 30, 1e-3);
    EXPECT_FLOAT_EQ(e->EntityScaleX(0), 0.5f);  // the global scale stays 1
    EXPECT_FLOAT_EQ(e->EntityScaleZ(1), 1.0f);
    // The descendants follow: the child stays where it was in the world.
    EXPECT_NEAR(EntityX(child, 1), child_world[0], 1e-4);
    EXPECT_NEAR(EntityY(child, 1), child_world[1], 1e-4);
    EXPECT_NEAR(EntityZ(child, 1), child_world[2], 1e-4);
    FreeEntity(child);

    EntityParent(e, nullptr, 0);  // back to a root, still in place
    EXPECT_EQ(GetParent(e), nullptr);
    EXPECT_NEAR(EntityX(e, 0), 1, 1e-4);
    EXPECT_NEAR(EntityZ(e, 0), 3, 1e-4);
    EXPECT_NEAR(EntityYaw(e, 0), 20, 1e-3);

    EntityParent(e, p, 0);  // old world values become values relative to p
    EXPECT_NEAR(EntityX(e, 0), 1, 1e-4);
    EXPECT_NEAR(EntityZ(e, 0), 3, 1e-4);
    // p's x axis points along world +z and its z axis along world -x, scaled 2.
    EXPECT_NEAR(EntityX(e, 1), 10 - 2 * 3, 1e-4);
    EXPECT_NEAR(EntityY(e, 1), 2 * 2, 1e-4);
    EXPECT_NEAR(EntityZ(e, 1), 2 * 1, 1e-4);
}

TEST_F(EntityTest, ReparentingToTheSameParentMovesToTheEnd) {
    TPivot* p = CreatePivot();
    TPivot* a = CreatePivot(p);
    TPivot* b = CreatePivot(p);
    EntityParent(a, p, 1);
    ASSERT_EQ(p->child_list.Count(), 2);
    EXPECT_EQ(p->child_list.First(), b);
    EXPECT_EQ(p->child_list.Last(), a);
}

TEST_F(EntityTest, ParentingUnderItselfOrADescendantIsRefused) {
    TPivot* a = CreatePivot();
    TPivot* b = CreatePivot(a);
    TPivot* c = CreatePivot(b);
    PositionEntity(a, 1, 0, 0);
    for (TEntity* target : {static_cast<TEntity*>(a), static_cast<TEntity*>(b), static_cast<TEntity*>(c)}) {
        EntityParent(a, target, 1);
        EntityParent(a, target, 0);
    }
    EntityParent(b, b, 1);
    EXPECT_EQ(GetParent(a), nullptr);
    EXPECT_EQ(GetParent(b), a);
    EXPECT_EQ(GetParent(c), b);
    EXPECT_EQ(a->child_list.Count(), 1);
    EXPECT_EQ(b->child_list.Count(), 1);
    EXPECT_EQ(EntityX(c, 1), 1.0f);
    // Every walk up the chain still ends.
    EXPECT_FLOAT_EQ(c->EntityScaleX(1), 1);
    TFormPoint(0, 0, 0, nullptr, c);
}

TEST_F(EntityTest, FreeEntityRemovesTheSubtree) {
    TPivot* keep = CreatePivot();
    TPivot* p = CreatePivot();
    TPivot* a = CreatePivot(p);
    CreatePivot(a);
    CreatePivot(p);
    Ref<TPivot> held(p);  // so the freed parent can be inspected
    FreeEntity(p);
    EXPECT_EQ(Listed(), std::vector<TEntity*>{keep});
    EXPECT_TRUE(held->child_list.IsEmpty());
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_EQ(held->brush.get(), nullptr);
    EXPECT_EQ(held->link.get(), nullptr);

    FreeEntity(held);  // a second free changes nothing and stays safe
    EXPECT_EQ(Listed(), std::vector<TEntity*>{keep});
}

TEST_F(EntityTest, FreeingTakesEachEntityOutOfItsLists) {
    // A camera's link is in the camera list (and moves there with its
    // order); other entities' links are in the entity list.
    TPivot* first = CreatePivot();
    TCamera* cam = TCamera::CreateCamera(nullptr);
    TPivot* last = CreatePivot();
    EntityOrder(cam, 3);
    TCamera* other = TCamera::CreateCamera(nullptr);
    const Ref<TEntity> held[] = {first, cam, last, other};
    FreeEntity(cam);
    FreeEntity(last);
    EXPECT_EQ(Listed(), (std::vector<TEntity*>{first, other}));
    EXPECT_FALSE(TCamera::camera_list->Contains(cam));
    EXPECT_TRUE(TCamera::camera_list->Contains(other));
    FreeEntity(first);
    FreeEntity(other);
    EXPECT_TRUE(TEntity::entity_list->IsEmpty());
    EXPECT_TRUE(TCamera::camera_list->IsEmpty());
}

// An entity whose own clean-up keeps using its members after the common
// removal, as the light and mesh classes do.
class CleanupEntity : public TEntity {
public:
    static inline int cleanups = 0;
    int marker = 0;
    TEntity* CopyEntity(TEntity* parent) override {
        auto* copy = new CleanupEntity;
        CopyBaseEntity(copy, parent);
        return copy;
    }
    int Update() override { return 0; }
    int FreeEntity() override {
        TEntity::FreeEntity();
        marker = 1;  // after the lists have let go
        ++cleanups;
        return 0;
    }
};

// Stays listed after its own free, as bones do.
class StayingEntity : public TEntity {
public:
    static inline int frees = 0;
    TEntity* CopyEntity(TEntity*) override { return nullptr; }
    int Update() override { return 0; }
    int FreeEntity() override {
        ++frees;
        return 0;
    }
};

TEST_F(EntityTest, FreeEntitySurvivesLosingItsLastReference) {
    auto* e = new CleanupEntity;
    e->AttachEntity(nullptr);
    CleanupEntity::cleanups = 0;
    FreeEntity(e);  // entity_list held the only reference
    EXPECT_EQ(CleanupEntity::cleanups, 1);
    EXPECT_TRUE(TEntity::entity_list->IsEmpty());
}

TEST_F(EntityTest, ClearingTheWorldFreesChainsAndFreesEachEntityOnce) {
    // Parents listed before and after their children, three levels deep.
    for (int i = 0; i < 3; ++i) {
        TPivot* g = CreatePivot();
        TPivot* c = CreatePivot(g);
        auto* leaf = new CleanupEntity;
        leaf->AttachEntity(c);
        TPivot* late = CreatePivot();
        EntityParent(g, late, 0);
    }
    auto* bone = new StayingEntity;
    bone->AttachEntity(TEntity::entity_list->First());
    CleanupEntity::cleanups = 0;
    StayingEntity::frees = 0;

    TGlobal::ClearWorld(1, 0, 0);
    EXPECT_EQ(CleanupEntity::cleanups, 3);
    // Freed with its parent and, still listed, once more by the walk: its own
    // free must be harmless to repeat, and the walk still ends.
    EXPECT_GE(StayingEntity::frees, 1);
    EXPECT_EQ(Listed(), std::vector<TEntity*>{bone});  // the bone keeps its place
    TEntity::entity_list->Remove(bone);
}

TEST_F(EntityTest, CopyEntityCopiesTheSubtreeInPlace) {
    TPivot* src = CreatePivot();
    PositionEntity(src, 1, 2, 3);
    RotateEntity(src, 0, 45, 0);
    ScaleEntity(src, 2, 2, 2);
    src->name = "root";
    src->hide = 1;
    src->radius_x = 4;
    TPivot* kid = CreatePivot(src);
    PositionEntity(kid, 1, 0, 0);
    kid->name = "kid";

    TPivot* holder = CreatePivot();
    PositionEntity(holder, 0, 10, 0);
    TEntity* copy = CopyEntity(src, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->class_name, "Pivot");
    EXPECT_EQ(copy->name, "root");
    EXPECT_EQ(copy->hide, 0);
    EXPECT_EQ(copy->radius_x, 4);
    EXPECT_EQ(GetParent(copy), holder);
    ASSERT_EQ(copy->child_list.Count(), 1);
    TEntity* kid_copy = copy->child_list.First();
    EXPECT_EQ(kid_copy->name, "kid");
    EXPECT_NE(kid_copy, kid);

    // Same offsets from the copy as the source's child has from the source.
    TFormPoint(0, 0, 0, kid, src);
    const float ox = TFormedX(), oz = TFormedZ();
    TFormPoint(0, 0, 0, kid_copy, copy);
    EXPECT_NEAR(TFormedX(), ox, 1e-5);
    EXPECT_NEAR(TFormedZ(), oz, 1e-5);
    EXPECT_NEAR(EntityY(kid_copy, 1), EntityY(kid, 1) + 10, 1e-4);
    EXPECT_NEAR(EntityX(kid_copy, 1), EntityX(kid, 1), 1e-4);

    // Both copies are listed; the copied child before the copy itself.
    const std::vector<TEntity*> all = Listed();
    const auto at = [&](TEntity* e) { return std::find(all.begin(), all.end(), e) - all.begin(); };
    ASSERT_LT(at(kid_copy), static_cast<long>(all.size()));
    EXPECT_LT(at(kid_copy), at(copy));

    kid->order = 2;
    EXPECT_EQ(CopyEntity(kid)->order, 2);
}

TEST_F(EntityTest, CopiesJoinAndFreesLeaveTheCollisionAndPickLists) {
    TPivot* src = CreatePivot();
    src->collision_type = 7;
    src->pick_mode = 2;
    src->JoinCollisionLists();
    TEntity::EntityList* type_list = (*TCollisionPair::collision_type_lists)[7];
    ASSERT_NE(type_list, nullptr);

    TEntity* copy = CopyEntity(src);
    EXPECT_EQ(copy->collision_type, 7);
    EXPECT_EQ(copy->pick_mode, 2);
    EXPECT_EQ(type_list->Count(), 2);
    EXPECT_EQ(type_list->Last(), copy);
    EXPECT_TRUE(TPick::pick_ent_list->Contains(copy));

    FreeEntity(src);
    FreeEntity(copy);
    EXPECT_TRUE(type_list->IsEmpty());
    EXPECT_TRUE(TPick::pick_ent_list->IsEmpty());
}

TEST_F(EntityTest, ChildrenOutlivingTheirParentLoseThePointer) {
    Ref<TPivot> parent(new TPivot);  // never attached: only this reference holds it
    parent->AttachEntity(nullptr);
    TEntity::entity_list->Remove(parent.get());
    TPivot* child = CreatePivot(parent.get());
    parent = nullptr;
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(child->Hidden(), 0);  // walks up the chain
}

}  // namespace

namespace {

// Under a parent flattened to zero along one axis the global setters cannot
// undo that axis, yet they must stay finite, and the axes the parent keeps
// still turn and move the entity exactly.
TEST_F(EntityTest, GlobalSettersStayFiniteUnderAFlattenedParent) {
    for (float parent_yaw : {0.0f, 30.0f}) {
        TPivot* parent = TPivot::CreatePivot(nullptr);
        RotateEntity(parent, 0, parent_yaw, 0);
        ScaleEntity(parent, 1, 0, 1);
        TPivot* child = TPivot::CreatePivot(parent);
        TPivot* target = TPivot::CreatePivot(nullptr);
        PositionEntity(target, 5, 3, 9);

        RotateEntity(child, 20, 50, 10, 1);
        EXPECT_NEAR(EntityPitch(child), 20, 1e-3) << parent_yaw;
        EXPECT_NEAR(EntityYaw(child), 50 - parent_yaw, 1e-3) << parent_yaw;
        EXPECT_NEAR(EntityRoll(child), 10, 1e-3) << parent_yaw;
        TranslateEntity(child, 1, 2, 3, 1);
        PointEntity(child, target, 0);
        for (float v : {EntityX(child), EntityY(child), EntityZ(child), EntityPitch(child),
                        EntityYaw(child), EntityRoll(child), EntityX(child, 1), EntityZ(child, 1)})
            EXPECT_TRUE(std::isfinite(v)) << parent_yaw;
        for (const auto& column : child->mat.grid)
            for (float v : column) EXPECT_TRUE(std::isfinite(v)) << parent_yaw;
        TEntity::FreeEntities(*TEntity::entity_list);
    }
}

}  // namespace
