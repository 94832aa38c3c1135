/*
 * Checks that the mesh commands pass their arguments on and return what the members give, using a
 * cube, a surface built by hand and a subclass that counts its flips. There is no fixture, so the
 * test starts the engine and frees the entities itself.
 */
#include <gtest/gtest.h>

#include "engine/norrix.h"

namespace {

// A subclass whose override the commands must reach.
class CountingMesh : public TMesh {
public:
    int flips = 0;
    int FlipMesh() override {
        ++flips;
        return TMesh::FlipMesh();
    }
};

TEST(MeshCommands, ForwardAndReturnWhatTheMembersGive) {
    InitEngineModule();
    TMesh* cube = CreateCube();
    EXPECT_EQ(CountSurfaces(cube), 1);
    TSurface* s = GetSurface(cube, 1);
    EXPECT_EQ(CountVertices(s), 24);
    EXPECT_EQ(MeshWidth(cube), 2);
    EXPECT_EQ(FlipMesh(cube), nullptr);
    EXPECT_EQ(TriangleVertex(s, 0, 0), 2);  // flipped
    EXPECT_EQ(ScaleMesh(cube, 2, 1, 1), nullptr);
    EXPECT_EQ(MeshWidth(cube), 4);
    EXPECT_EQ(CreateSphere(1), nullptr);

    TMesh* mesh = CreateMesh();
    TSurface* surf = CreateSurface(mesh);
    // The triangle is added before any of its vertices exist. The first triangle returns 1, while
    // the first vertex returns 0.
    EXPECT_EQ(AddTriangle(surf, 0, 1, 2), 1);
    EXPECT_EQ(AddVertex(surf, 1, 2, 3), 0);
    EXPECT_EQ(VertexZ(surf, 0), 3);
    EXPECT_EQ(VertexColor(surf, 0, 255, 0, 0), 0);
    EXPECT_EQ(VertexGreen(surf, 0), 0);
    EXPECT_EQ(ClearSurface(surf, 1, 1), 0);
    EXPECT_EQ(CountTriangles(surf), 0);

    CountingMesh* counting = new CountingMesh;
    counting->AttachEntity(nullptr);
    FlipMesh(counting);
    EXPECT_EQ(counting->flips, 1);
    TEntity::FreeEntities(*TEntity::entity_list);
}

}  // namespace
