// Small scenes for the collision and pick tests: entities placed in user
// coordinates and meshes built triangle by triangle in user corner order.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "collision/collision_pair.h"
#include "collision/pick.h"
#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/module.h"
#include "engine/scene/pivot.h"

using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;

// A new surface of `mesh` holding these triangles, three vertices each, in
// the order given (the side they face follows (c1 - c0) x (c2 - c0)).
inline TSurface* AddTriangles(TMesh* mesh, const std::vector<Triangle>& tris) {
    TSurface* s = mesh->CreateSurface();
    for (const Triangle& t : tris) {
        const int v0 = s->AddVertex(t[0][0], t[0][1], t[0][2]);
        const int v1 = s->AddVertex(t[1][0], t[1][1], t[1][2]);
        const int v2 = s->AddVertex(t[2][0], t[2][1], t[2][2]);
        s->AddTriangle(v0, v1, v2);
    }
    return s;
}

// Two triangles covering the square |x|, |z| <= half at height y, facing +y.
inline std::vector<Triangle> FloorTriangles(float half, float y = 0) {
    return {Triangle{Corner{-half, y, -half}, Corner{-half, y, half}, Corner{half, y, -half}},
            Triangle{Corner{half, y, -half}, Corner{-half, y, half}, Corner{half, y, half}}};
}

inline TPivot* PivotAt(float x, float y, float z, TEntity* parent = nullptr) {
    TPivot* p = TPivot::CreatePivot(parent);
    p->PositionEntity(x, y, z, 1);
    return p;
}

// Every test starts from an empty world without rules or picks.
class CollisionWorld : public testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        TGlobal::ClearWorld(1, 0, 0);
    }
    void TearDown() override { TGlobal::ClearWorld(1, 0, 0); }
};

inline int CountIn(const TList<TEntity>* list, const TEntity* e) {
    int n = 0;
    if (list)
        for (TEntity* x : *list) n += x == e;
    return n;
}
