// Collision and pick properties of entities, the rules between types, the
// per-type and pick lists they keep, and the result queries.
#include <string>
#include <vector>

#include "collision_scene.h"
#include "engine/norrix.h"
#include "platform/error.h"

namespace {

using CollisionProperties = CollisionWorld;

// A ry of 0 means "same as rx", so (2, 0) gives 2 and 2, while an rx of 0 is kept as it is: (0, 3)
// gives 0 and 3. One pivot serves all the cases, so each call must also overwrite what the case
// before it left.
TEST_F(CollisionProperties, RadiusAndBox) {
    struct Case {
        float rx, ry, want_x, want_y;
    } cases[] = {{2, 0, 2, 2}, {2, 0.5f, 2, 0.5f}, {0, 3, 0, 3}};
    TPivot* p = CreatePivot();
    EXPECT_EQ(p->radius_x, 1);
    EXPECT_EQ(p->radius_y, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(EntityRadius(p, c.rx, c.ry), 0);
        EXPECT_EQ(p->radius_x, c.want_x);
        EXPECT_EQ(p->radius_y, c.want_y);
    }
    EXPECT_EQ(EntityBox(p, 1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(std::vector<float>({p->box_x, p->box_y, p->box_z, p->box_w, p->box_h, p->box_d}),
              std::vector<float>({1, 2, 3, 4, 5, 6}));
}

// The second rule for (1, 2) replaces the method and response of the first without taking a new
// place, while (2, 1) is a rule of its own. Four calls therefore leave three rules, in the order
// their pairs first appeared.
TEST_F(CollisionProperties, RulesAreKeyedByTheOrderedPairOfTypes) {
    Collisions(1, 2, 1, 1);
    Collisions(1, 2, 2, 2);
    Collisions(2, 1, 3, 3);
    Collisions(7, 150, 9, -4);  // stored as given
    // The reference is taken once and read again after ClearCollisions and ClearWorld, so both
    // must empty this same list and not put another in its place.
    const TList<TCollisionPair>& rules = *TCollisionPair::collision_pair_list;
    ASSERT_EQ(rules.Count(), 3);
    struct Want {
        int src, des, method, response;
    } want[] = {{1, 2, 2, 2}, {2, 1, 3, 3}, {7, 150, 9, -4}};
    int i = 0;
    for (TCollisionPair* r : rules) {
        EXPECT_EQ(r->src_type, want[i].src);
        EXPECT_EQ(r->des_type, want[i].des);
        EXPECT_EQ(r->col_method, want[i].method);
        EXPECT_EQ(r->response, want[i].response);
        ++i;
    }
    EXPECT_EQ(ClearCollisions(), 0);
    EXPECT_TRUE(rules.IsEmpty());

    // A rule has to be present again, or the check after ClearWorld would pass without ClearWorld
    // doing anything.
    Collisions(1, 2, 1, 1);
    TGlobal::ClearWorld(1, 0, 0);
    EXPECT_TRUE(rules.IsEmpty());
}

TEST_F(CollisionProperties, TypeListsFollowTheType) {
    TPivot* parent = PivotAt(3, 0, 0);
    TPivot* e = PivotAt(1, 2, 3, parent);
    TPivot* other = CreatePivot();
    EntityType(other, 3);

    auto list = [](int t) { return TCollisionPair::TypeList(t); };
    struct Step {
        // The repeated 3 must not list the entity twice, 5 must take it out of list 3, and 0 must
        // leave it in neither list.
        int type, in_list;
    } steps[] = {{3, 3}, {3, 3}, {5, 5}, {0, 0}};
    for (const Step& s : steps) {
        // Moved since the last call: the old position must follow every call.
        TranslateEntity(parent, 1, 1, 1, 0);
        EntityType(e, s.type);
        EXPECT_EQ(GetEntityType(e), s.type);
        // CountIn returns 0 for a null list, so list 5 may be asked for before any entity has
        // taken that type.
        for (int t : {3, 5}) EXPECT_EQ(CountIn(list(t), e), t == s.in_list ? 1 : 0) << t;
        // The entity starts at world (1, 2, 3) and its parent moves by 1 on each axis every round,
        // so the first step expects an old position of (2, 3, 4) and the last (5, 6, 7).
        EXPECT_EQ(e->old_x, EntityX(e, 1));
        EXPECT_EQ(e->old_y, EntityY(e, 1));
        EXPECT_EQ(e->old_z, EntityZ(e, 1));
    }
    // Joining keeps the order in which entities took the type.
    EntityType(e, 3);
    // The entity passed through 5 and 0 before coming back to 3, so it joins behind the pivot that
    // held the type all along.
    ASSERT_EQ(list(3)->Count(), 2);
    EXPECT_EQ(list(3)->First(), other);
    EXPECT_EQ(list(3)->Last(), e);
    EXPECT_EQ(list(0), nullptr);
}

TEST_F(CollisionProperties, RecursiveTypeReachesTheWholeSubtreeOnlyWithOne) {
    // Entities of earlier rounds stay in list 4, which is why the list is searched for this
    // round's grandchild and its length is not checked.
    for (int recursive : {1, 2, 0}) {
        TPivot* root = CreatePivot();
        TPivot* child = CreatePivot(root);
        TPivot* grandchild = CreatePivot(child);
        EntityType(root, 4, recursive);
        const int want = recursive == 1 ? 4 : 0;
        EXPECT_EQ(root->collision_type, 4);
        EXPECT_EQ(child->collision_type, want) << recursive;
        EXPECT_EQ(grandchild->collision_type, want) << recursive;
        EXPECT_EQ(CountIn(TCollisionPair::TypeList(4), grandchild), recursive == 1 ? 1 : 0);
    }
}

TEST_F(CollisionProperties, TypesOutsideTheTableAreRefused) {
    std::vector<std::string> logged;
    // The hook writes to a local vector through a reference, so the previous one is put back
    // before the first ASSERT, which could leave the function early.
    DebugLogHook previous = SetDebugLogHook([&](const std::string& m) { logged.push_back(m); });
    TPivot* e = CreatePivot();
    EntityType(e, 7);
    for (int bad : {100, -1, 1000000}) {
        EntityType(e, bad, 1);
        EXPECT_EQ(GetEntityType(e), 7);
        EXPECT_EQ(CountIn(TCollisionPair::TypeList(7), e), 1);
    }
    SetDebugLogHook(previous);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "EntityType: collision type 100 is outside 0 to 99");
    // Asking about such a type finds nothing, and reads no list.
    EXPECT_EQ(EntityCollided(e, 100), nullptr);
    EXPECT_EQ(EntityCollided(e, -3), nullptr);
}

TEST_F(CollisionProperties, PickModeKeepsOnePlaceInThePickList) {
    TPivot* a = CreatePivot();
    TPivot* b = CreatePivot();
    EntityPickMode(b, 1, 0);
    EntityPickMode(a, 1, 0);
    // A change from one pickable mode to another updates the entity where it stands in the list;
    // only mode 0 takes it out.
    EntityPickMode(b, 3, 1);
    EXPECT_EQ(b->pick_mode, 3);
    EXPECT_EQ(b->obscurer, 1);
    ASSERT_EQ(TPick::pick_ent_list->Count(), 2);
    EXPECT_EQ(TPick::pick_ent_list->First(), b);  // kept its place
    EntityPickMode(b, 0, 0);
    EXPECT_EQ(CountIn(TPick::pick_ent_list, b), 0);
    EXPECT_EQ(TPick::pick_ent_list->Count(), 1);
}

TEST_F(CollisionProperties, CopiesJoinAndFreedEntitiesLeaveTheLists) {
    TPivot* e = CreatePivot();
    EntityType(e, 6);
    EntityPickMode(e, 2, 0);
    TEntity* copy = CopyEntity(e, nullptr);
    EXPECT_EQ(CountIn(TCollisionPair::TypeList(6), copy), 1);
    EXPECT_EQ(CountIn(TPick::pick_ent_list, copy), 1);
    FreeEntity(e);
    // After FreeEntity the pointer serves only as an address: CountIn compares it with the list's
    // entries and does not read through it.
    EXPECT_EQ(CountIn(TCollisionPair::TypeList(6), e), 0);
    EXPECT_EQ(TPick::pick_ent_list->Count(), 1);
}

// Results made by hand, as the collision pass leaves them.
void GiveResult(TEntity* mover, TEntity* hit, float x) {
    Ref<TCollisionImpact> c = MakeRef<TCollisionImpact>();
    c->x = x;
    c->y = x + 1;
    c->z = x + 2;
    // Halves, quarters and eighths are exact in a float, so the queries can be compared with
    // EXPECT_EQ.
    c->nx = 0.5f;
    c->ny = 0.25f;
    c->nz = 0.125f;
    c->time = 0.75f;
    c->ent = hit;
    c->tri = 9;
    mover->collision.push_back(c);
    // The count is kept apart from the vector, so a result counts as given only when both have
    // grown.
    ++mover->no_collisions;
}

// Results are numbered from 1 to the count. An index outside that range gives 0 or null, whatever
// the query.
TEST_F(CollisionProperties, ResultQueriesReadOneToCount) {
    TPivot* mover = CreatePivot();
    TPivot* hit = CreatePivot();
    for (int i : {0, 1, -1})
        EXPECT_EQ(CollisionEntity(mover, i), nullptr) << "no results, " << i;
    GiveResult(mover, hit, 4);
    GiveResult(mover, mover, 8);
    EXPECT_EQ(CountCollisions(mover), 2);
    EXPECT_EQ(CollisionX(mover, 1), 4);
    EXPECT_EQ(CollisionY(mover, 1), 5);
    EXPECT_EQ(CollisionZ(mover, 1), 6);
    EXPECT_EQ(CollisionNX(mover, 1), 0.5f);
    EXPECT_EQ(CollisionNY(mover, 1), 0.25f);
    EXPECT_EQ(CollisionNZ(mover, 1), 0.125f);
    EXPECT_EQ(CollisionTime(mover, 1), 0.75f);
    EXPECT_EQ(CollisionEntity(mover, 1), hit);
    EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
    EXPECT_EQ(CollisionTriangle(mover, 1), 9);
    EXPECT_EQ(CollisionX(mover, 2), 8);
    for (int i : {0, 3, -5}) {
        EXPECT_EQ(CollisionX(mover, i), 0) << i;
        EXPECT_EQ(CollisionNY(mover, i), 0) << i;
        EXPECT_EQ(CollisionTime(mover, i), 0) << i;
        EXPECT_EQ(CollisionEntity(mover, i), nullptr) << i;
        EXPECT_EQ(CollisionSurface(mover, i), nullptr) << i;
        EXPECT_EQ(CollisionTriangle(mover, i), 0) << i;
    }
    // A count larger than the results held reads nothing past them.
    mover->no_collisions = 5;
    // Index 4 lies within the claimed count of 5 but past the two results held, so the query must
    // check the vector's size as well as the count.
    EXPECT_EQ(CollisionX(mover, 4), 0);

    PositionEntity(mover, 1, 2, 3, 1);
    ResetEntity(mover);
    EXPECT_EQ(CountCollisions(mover), 0);
    EXPECT_EQ(CollisionEntity(mover, 1), nullptr);
    EXPECT_EQ(std::vector<float>({mover->old_x, mover->old_y, mover->old_z}),
              std::vector<float>({1, 2, 3}));
}

TEST_F(CollisionProperties, EntityCollidedLooksAtOwnHitsFirstThenAtMovers) {
    TPivot* mover = CreatePivot();
    TPivot* target = CreatePivot();
    TPivot* bystander = CreatePivot();
    EntityType(mover, 1);
    EntityType(target, 2);
    EntityType(bystander, 3);
    GiveResult(mover, target, 0);

    EXPECT_EQ(EntityCollided(mover, 2), target);
    // The target has no results of its own, so the answer comes from the entities of type 1, one
    // of which holds a result that names the target.
    EXPECT_EQ(EntityCollided(target, 1), mover);  // as the target of a type-1 mover
    EXPECT_EQ(EntityCollided(target, 3), nullptr);
    EXPECT_EQ(EntityCollided(mover, 3), nullptr);
    EXPECT_EQ(EntityCollided(mover, 42), nullptr);  // a type never given

    // The hit entity's type now counts, not the one it had when hit.
    EntityType(target, 3);
    EXPECT_EQ(EntityCollided(mover, 2), nullptr);
    EXPECT_EQ(EntityCollided(mover, 3), target);

    // A result of its own wins over a mover that hit it.
    EntityType(bystander, 1);
    // Both answers are now possible: the mover is of type 1 and hit the target, and the bystander,
    // now also of type 1, is in the target's own result.
    GiveResult(target, bystander, 0);
    EXPECT_EQ(EntityCollided(target, 1), bystander);
}

}  // namespace
