// Every command that needs an object, given null instead, raises the engine's
// error naming the command and the object; where null has a meaning of its
// own (no parent, world space, an empty texture slot, nothing to paint), the
// command keeps it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/norrix.h"
#include "platform/error.h"

namespace {

// Live objects for the commands whose second object is the missing one.
TEntity* live_entity = nullptr;
// Both pointers live at namespace scope so that the captureless lambdas of the table can name
// them. The table is filled during static initialisation, while both are still null; a lambda
// reads them only when it is called, and by then SetUp has given them the current test's objects.
TMesh* live_mesh = nullptr;

// One row holds the call to make and two pieces of the message it must raise. A row with EntityX
// and "the entity" expects "EntityX: the entity does not exist".
struct NullCall {
    const char* command;
    const char* missing;
    std::function<void()> call;
};

// The command's name is written once and used both as text, through #command, and as the function
// to call, so the two cannot drift apart. NULL_CALL(EntityX, "the entity", nullptr, 0) becomes
// {"EntityX", "the entity", [] { EntityX(nullptr, 0); }}. The variadic part carries the commas
// between the arguments, and any result is dropped. The lambda captures nothing, so a row may use
// constants and namespace-scope variables but no locals.
#define NULL_CALL(command, missing, ...) {#command, missing, [] { command(__VA_ARGS__); }}

// Commands such as PointEntity and AddMesh, which need two objects, have a row for each, with a
// live object in the other place so that only one can be the missing one. EntityInView is also
// called with both null and must still name the camera. Where a row passes a second null that is
// allowed, as for the texture of EntityTexture or the brush of PaintMesh, the message must name
// the first object. Rows do not depend on each other, since each call has to fail before it
// changes anything.
const NullCall kNullCalls[] = {
    // scene graph
    NULL_CALL(CopyEntity, "the entity", nullptr, nullptr),
    NULL_CALL(FreeEntity, "the entity", nullptr),
    NULL_CALL(PositionEntity, "the entity", nullptr, 1, 2, 3, 0),
    NULL_CALL(MoveEntity, "the entity", nullptr, 1, 2, 3),
    NULL_CALL(TranslateEntity, "the entity", nullptr, 1, 2, 3, 0),
    NULL_CALL(ScaleEntity, "the entity", nullptr, 1, 2, 3, 0),
    NULL_CALL(RotateEntity, "the entity", nullptr, 1, 2, 3, 0),
    NULL_CALL(TurnEntity, "the entity", nullptr, 1, 2, 3, 0),
    NULL_CALL(PointEntity, "the entity", nullptr, live_entity, 0),
    NULL_CALL(PointEntity, "the target", live_entity, nullptr, 0),
    NULL_CALL(EntityParent, "the entity", nullptr, live_entity, 1),
    NULL_CALL(GetParent, "the entity", nullptr),
    NULL_CALL(EntityX, "the entity", nullptr, 0),
    NULL_CALL(EntityY, "the entity", nullptr, 1),
    NULL_CALL(EntityZ, "the entity", nullptr, 0),
    NULL_CALL(EntityPitch, "the entity", nullptr, 0),
    NULL_CALL(EntityYaw, "the entity", nullptr, 1),
    NULL_CALL(EntityRoll, "the entity", nullptr, 0),
    NULL_CALL(EntityDistance, "the entity", nullptr, live_entity),
    NULL_CALL(EntityDistance, "the other entity", live_entity, nullptr),
    NULL_CALL(DeltaYaw, "the entity", nullptr, live_entity),
    NULL_CALL(DeltaYaw, "the other entity", live_entity, nullptr),
    NULL_CALL(DeltaPitch, "the entity", nullptr, live_entity),
    NULL_CALL(DeltaPitch, "the other entity", live_entity, nullptr),
    // appearance, naming and hierarchy
    NULL_CALL(EntityColor, "the entity", nullptr, 1, 2, 3),
    NULL_CALL(EntityAlpha, "the entity", nullptr, 0.5f),
    NULL_CALL(EntityShininess, "the entity", nullptr, 0.5f),
    NULL_CALL(EntityTexture, "the entity", nullptr, nullptr, 0, 0),
    NULL_CALL(EntityBlend, "the entity", nullptr, 1),
    NULL_CALL(EntityFX, "the entity", nullptr, 1),
    NULL_CALL(EntityAutoFade, "the entity", nullptr, 1, 2),
    NULL_CALL(PaintEntity, "the entity", nullptr, nullptr),
    NULL_CALL(EntityOrder, "the entity", nullptr, 1),
    NULL_CALL(ShowEntity, "the entity", nullptr),
    NULL_CALL(HideEntity, "the entity", nullptr),
    NULL_CALL(NameEntity, "the entity", nullptr, "name"),
    NULL_CALL(MeshCullRadius, "the entity", nullptr, 1),
    NULL_CALL(EntityClass, "the entity", nullptr),
    NULL_CALL(EntityName, "the entity", nullptr),
    NULL_CALL(CountChildren, "the entity", nullptr),
    NULL_CALL(GetChild, "the entity", nullptr, 1),
    NULL_CALL(FindChild, "the entity", nullptr, "name"),
    NULL_CALL(GetMatElement, "the entity", nullptr, 0, 0),
    NULL_CALL(EntityScaleX, "the entity", nullptr, 0),
    NULL_CALL(EntityScaleY, "the entity", nullptr, 1),
    NULL_CALL(EntityScaleZ, "the entity", nullptr, 0),
    // playback
    NULL_CALL(Animate, "the entity", nullptr, 1, 1, 0, 0),
    NULL_CALL(SetAnimTime, "the entity", nullptr, 1, 0),
    NULL_CALL(ExtractAnimSeq, "the entity", nullptr, 0, 1, 0),
    NULL_CALL(AnimSeq, "the entity", nullptr),
    NULL_CALL(AnimLength, "the entity", nullptr),
    NULL_CALL(AnimTime, "the entity", nullptr),
    NULL_CALL(Animating, "the entity", nullptr),
    // collision settings and results
    NULL_CALL(ResetEntity, "the entity", nullptr),
    NULL_CALL(EntityRadius, "the entity", nullptr, 1, 1),
    NULL_CALL(EntityBox, "the entity", nullptr, 0, 0, 0, 1, 1, 1),
    NULL_CALL(EntityType, "the entity", nullptr, 1, 0),
    NULL_CALL(EntityPickMode, "the entity", nullptr, 1, 1),
    NULL_CALL(EntityCollided, "the entity", nullptr, 1),
    NULL_CALL(CountCollisions, "the entity", nullptr),
    NULL_CALL(CollisionX, "the entity", nullptr, 1),
    NULL_CALL(CollisionY, "the entity", nullptr, 1),
    NULL_CALL(CollisionZ, "the entity", nullptr, 1),
    NULL_CALL(CollisionNX, "the entity", nullptr, 1),
    NULL_CALL(CollisionNY, "the entity", nullptr, 1),
    NULL_CALL(CollisionNZ, "the entity", nullptr, 1),
    NULL_CALL(CollisionTime, "the entity", nullptr, 1),
    NULL_CALL(CollisionEntity, "the entity", nullptr, 1),
    NULL_CALL(CollisionSurface, "the entity", nullptr, 1),
    NULL_CALL(CollisionTriangle, "the entity", nullptr, 1),
    NULL_CALL(GetEntityType, "the entity", nullptr),
    // picking
    NULL_CALL(CameraPick, "the camera", nullptr, 320, 240),
    NULL_CALL(EntityPick, "the entity", nullptr, 10),
    NULL_CALL(EntityVisible, "the source entity", nullptr, live_entity),
    NULL_CALL(EntityVisible, "the destination entity", live_entity, nullptr),
    // cameras and lights
    NULL_CALL(CameraViewport, "the camera", nullptr, 0, 0, 10, 10),
    NULL_CALL(CameraClsColor, "the camera", nullptr, 1, 2, 3),
    NULL_CALL(CameraClsMode, "the camera", nullptr, 1, 1),
    NULL_CALL(CameraRange, "the camera", nullptr, 1, 10),
    NULL_CALL(CameraZoom, "the camera", nullptr, 2),
    NULL_CALL(CameraProjMode, "the camera", nullptr, 1),
    NULL_CALL(CameraFogMode, "the camera", nullptr, 1),
    NULL_CALL(CameraFogColor, "the camera", nullptr, 1, 2, 3),
    NULL_CALL(CameraFogRange, "the camera", nullptr, 1, 10),
    NULL_CALL(CameraProject, "the camera", nullptr, 1, 2, 3),
    NULL_CALL(EntityInView, "the camera", live_entity, nullptr),
    NULL_CALL(EntityInView, "the camera", nullptr, nullptr),
    NULL_CALL(LightRange, "the light", nullptr, 10),
    NULL_CALL(LightColor, "the light", nullptr, 1, 2, 3),
    NULL_CALL(LightConeAngles, "the light", nullptr, 10, 20),
    // meshes
    NULL_CALL(CopyMesh, "the mesh", nullptr, nullptr),
    NULL_CALL(AddMesh, "the mesh", nullptr, live_mesh),
    NULL_CALL(AddMesh, "the destination mesh", live_mesh, nullptr),
    NULL_CALL(FlipMesh, "the mesh", nullptr),
    NULL_CALL(PaintMesh, "the mesh", nullptr, nullptr),
    NULL_CALL(FitMesh, "the mesh", nullptr, 0, 0, 0, 1, 1, 1, 0),
    NULL_CALL(ScaleMesh, "the mesh", nullptr, 1, 2, 3),
    NULL_CALL(RotateMesh, "the mesh", nullptr, 1, 2, 3),
    NULL_CALL(PositionMesh, "the mesh", nullptr, 1, 2, 3),
    NULL_CALL(UpdateNormals, "the mesh", nullptr),
    NULL_CALL(CreateSurface, "the mesh", nullptr, nullptr),
    NULL_CALL(MeshWidth, "the mesh", nullptr),
    NULL_CALL(MeshHeight, "the mesh", nullptr),
    NULL_CALL(MeshDepth, "the mesh", nullptr),
    NULL_CALL(CountSurfaces, "the mesh", nullptr),
    NULL_CALL(GetSurface, "the mesh", nullptr, 1),
    NULL_CALL(FindSurface, "the mesh", nullptr, nullptr),
    // sprites
    NULL_CALL(RotateSprite, "the sprite", nullptr, 10),
    NULL_CALL(ScaleSprite, "the sprite", nullptr, 1, 2),
    NULL_CALL(HandleSprite, "the sprite", nullptr, 1, 2),
    NULL_CALL(SpriteViewMode, "the sprite", nullptr, 2),
    // surfaces
    NULL_CALL(AddVertex, "the surface", nullptr, 1, 2, 3, 0, 0, 0),
    NULL_CALL(AddTriangle, "the surface", nullptr, 0, 1, 2),
    NULL_CALL(CountVertices, "the surface", nullptr),
    NULL_CALL(CountTriangles, "the surface", nullptr),
    NULL_CALL(PaintSurface, "the surface", nullptr, nullptr),
    NULL_CALL(ClearSurface, "the surface", nullptr, 1, 1),
    NULL_CALL(VertexCoords, "the surface", nullptr, 0, 1, 2, 3),
    NULL_CALL(VertexColor, "the surface", nullptr, 0, 1, 2, 3, 1),
    NULL_CALL(VertexNormal, "the surface", nullptr, 0, 0, 1, 0),
    NULL_CALL(VertexTexCoords, "the surface", nullptr, 0, 1, 2, 0, 0),
    NULL_CALL(VertexX, "the surface", nullptr, 0),
    NULL_CALL(VertexY, "the surface", nullptr, 0),
    NULL_CALL(VertexZ, "the surface", nullptr, 0),
    NULL_CALL(VertexRed, "the surface", nullptr, 0),
    NULL_CALL(VertexGreen, "the surface", nullptr, 0),
    NULL_CALL(VertexBlue, "the surface", nullptr, 0),
    NULL_CALL(VertexAlpha, "the surface", nullptr, 0),
    NULL_CALL(VertexNX, "the surface", nullptr, 0),
    NULL_CALL(VertexNY, "the surface", nullptr, 0),
    NULL_CALL(VertexNZ, "the surface", nullptr, 0),
    NULL_CALL(VertexU, "the surface", nullptr, 0, 0),
    NULL_CALL(VertexV, "the surface", nullptr, 0, 1),
    NULL_CALL(VertexW, "the surface", nullptr, 0, 0),
    NULL_CALL(TriangleVertex, "the surface", nullptr, 0, 0),
    // brushes
    NULL_CALL(GetEntityBrush, "the entity", nullptr),
    NULL_CALL(GetSurfaceBrush, "the surface", nullptr),
    NULL_CALL(FreeBrush, "the brush", nullptr),
    NULL_CALL(BrushColor, "the brush", nullptr, 1, 2, 3),
    NULL_CALL(BrushAlpha, "the brush", nullptr, 0.5f),
    NULL_CALL(BrushShininess, "the brush", nullptr, 0.5f),
    NULL_CALL(BrushTexture, "the brush", nullptr, nullptr, 0, 0),
    NULL_CALL(BrushBlend, "the brush", nullptr, 1),
    NULL_CALL(BrushFX, "the brush", nullptr, 1),
    // textures
    NULL_CALL(GetBrushTexture, "the brush", nullptr, 0),
    NULL_CALL(TextureWidth, "the texture", nullptr),
    NULL_CALL(TextureHeight, "the texture", nullptr),
    NULL_CALL(TextureName, "the texture", nullptr),
    NULL_CALL(TextureBlend, "the texture", nullptr, 1),
    NULL_CALL(TextureCoords, "the texture", nullptr, 1),
    NULL_CALL(ScaleTexture, "the texture", nullptr, 1, 2),
    NULL_CALL(PositionTexture, "the texture", nullptr, 1, 2),
    NULL_CALL(RotateTexture, "the texture", nullptr, 10),
    NULL_CALL(SetCubeFace, "the texture", nullptr, 1),
    NULL_CALL(SetCubeMode, "the texture", nullptr, 1),
    NULL_CALL(BackBufferToTex, "the texture", nullptr, 0, 0),
    NULL_CALL(FreeTexture, "the texture", nullptr),
};

#undef NULL_CALL

// Each test gets a new pivot and a new cube, and TearDown frees whatever the entity list holds by
// then, including roots that a test made and did not free itself. The two globals keep their old
// addresses afterwards, so they may be used only between SetUp and TearDown.
class CommandNullArguments : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        live_entity = CreatePivot();
        live_mesh = CreateCube();
    }
    void TearDown() override { TEntity::FreeEntities(*TEntity::entity_list); }
};

TEST_F(CommandNullArguments, EachCommandNamesItselfAndTheMissingObject) {
    // Counted after SetUp, so the pivot and the cube are included. A command that made an entity
    // before raising its error would shift the number compared after the loop.
    const int entities = TEntity::entity_list->Count();
    for (const NullCall& c : kNullCalls) {
        const std::string expected = std::string(c.command) + ": " + c.missing + " does not exist";
        try {
            c.call();
            // Reached only when the call came back without raising. ADD_FAILURE records that and
            // lets the loop go on, so one run can report several commands.
            ADD_FAILURE() << c.command << " returned; expected \"" << expected << "\"";
        } catch (const RuntimeError& e) {
            // The expected text is a std::string, so contents are compared and not addresses. Only
            // RuntimeError is caught here; an exception of another type leaves the loop and fails
            // the test at that row.
            EXPECT_EQ(e.what(), expected);
        }
    }
    // Refused before anything was made or changed.
    EXPECT_EQ(TEntity::entity_list->Count(), entities);
    // The mesh takes part in the two AddMesh rows, as destination in one and as source in the
    // other, and must still have the cube's single surface.
    EXPECT_EQ(CountSurfaces(live_mesh), 1);
    EXPECT_EQ(GetParent(live_entity), nullptr);
}

TEST_F(CommandNullArguments, AMistakeDeepInAChainEndsTheGuardedProgramWithItsMessage) {
    ::testing::internal::CaptureStderr();
    const int status = RunGuarded([] {
        // The cube has one surface, so GetSurface gives null for 99 without raising, and the null
        // travels on to CountVertices, which does raise. The message therefore names the outer
        // command and the surface, not the mesh or the index.
        CountVertices(GetSurface(live_mesh, 99));
        return 0;
    });
    // The body would return 0, so -1 shows that RunGuarded caught the error and answered with a
    // status of its own.
    EXPECT_EQ(status, -1);
    // GetCapturedStderr ends the capture and returns all that was written since it began, so the
    // message must stand there once, with its newline and nothing around it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "CountVertices: the surface does not exist\n");
}

TEST_F(CommandNullArguments, NullKeepsItsMeaningWhereItHasOne) {
    // No parent: a root, keeping its place in the world.
    TPivot* parent = CreatePivot();
    PositionEntity(parent, 5, 0, 0);
    // The pivot stands at the origin and its new parent at x = 5. Both calls must keep the world
    // position: if only the second did, x would end as 5, and if only the first did, as -5, the
    // offset from the parent.
    EntityParent(live_entity, parent);
    EntityParent(live_entity, nullptr);
    EXPECT_EQ(GetParent(live_entity), nullptr);
    EXPECT_FLOAT_EQ(EntityX(live_entity), 0);
    EXPECT_EQ(GetParent(CopyEntity(live_entity, nullptr)), nullptr);
    EXPECT_EQ(GetParent(CopyMesh(live_mesh, nullptr)), nullptr);

    // Each maker is given its null parent explicitly, and the common return type TEntity* lets
    // pivots, cameras, meshes and sprites share one loop. The three loaders name files that do not
    // exist and must still return an entity, not null.
    const std::function<TEntity*()> made_without_parent[] = {
        [] { return CreatePivot(nullptr); },
        [] { return CreateCamera(nullptr); },
        [] { return CreateMesh(nullptr); },
        [] { return CreateCube(nullptr); },
        [] { return CreateSphere(4, nullptr); },
        [] { return CreateCylinder(4, 1, nullptr); },
        [] { return CreateCone(4, 1, nullptr); },
        [] { return CreateSprite(nullptr); },
        [] { return LoadSprite("no such image.png", 1, nullptr); },
        [] { return LoadMesh("no such model.b3d", nullptr); },
        [] { return LoadAnimMesh("no such model.b3d", nullptr); },
    };
    for (const auto& make : made_without_parent) {
        TEntity* root = make();
        // This has to be an ASSERT: with a null root the next line's GetParent would raise an
        // error of its own and hide which check failed.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(GetParent(root), nullptr) << EntityClass(root);
        // Being in the entity list is also what lets TearDown free these roots, as nothing else in
        // the test does.
        EXPECT_TRUE(TEntity::entity_list->Contains(root)) << EntityClass(root);
    }

    // No entity on either side: world space, unchanged (a normal made unit).
    for (auto tform : {TFormPoint, TFormVector}) {
        // The call goes through a function pointer, which carries no default arguments, so both
        // null entities are written out. The result is left in shared state that TFormedX,
        // TFormedY and TFormedZ read, so it has to be checked before the next transform overwrites
        // it.
        tform(1, 2, 3, nullptr, nullptr);
        EXPECT_EQ(TFormedX(), 1);
        EXPECT_EQ(TFormedY(), 2);
        EXPECT_EQ(TFormedZ(), 3);
    }
    // A normal comes back with length 1 even when no space changes: (0, 0, 2) has length 2 and
    // becomes (0, 0, 1).
    TFormNormal(0, 0, 2, nullptr, nullptr);
    EXPECT_EQ(TFormedX(), 0);
    EXPECT_EQ(TFormedY(), 0);
    EXPECT_EQ(TFormedZ(), 1);

    // A null texture empties the slot.
    TBrush* brush = CreateBrush();
    TTexture* texture = new TTexture;
    // This reference keeps the texture alive to the end of the test. The raw pointer is used again
    // for the mesh after the brush's slot has let go of it.
    Ref<TTexture> keep_texture(texture);
    BrushTexture(brush, texture, 0, 2);
    // The slot is filled first, so that finding it empty afterwards shows the null call did
    // something. The last argument is the slot: 2 here, as GetBrushTexture reads it, and 1 for the
    // mesh below, read straight from its brush as tex[1].
    BrushTexture(brush, nullptr, 0, 2);
    EXPECT_EQ(GetBrushTexture(brush, 2), nullptr);
    EntityTexture(live_mesh, texture, 0, 1);
    EntityTexture(live_mesh, nullptr, 0, 1);
    EXPECT_EQ(live_mesh->brush->tex[1].get(), nullptr);

    // A null brush paints nothing over what was painted.
    BrushColor(brush, 255, 0, 0);
    // A surface and its entity each have a brush of their own, so both are painted and both are
    // read back. The paint sets green to 0, and a null brush that put any other green in its place
    // would show in the checks.
    PaintSurface(GetSurface(live_mesh, 1), brush);
    PaintEntity(live_mesh, brush);
    // The three null calls run one after another and are judged together, so a failure below does
    // not tell by itself which command changed the colour.
    PaintSurface(GetSurface(live_mesh, 1), nullptr);
    PaintMesh(live_mesh, nullptr);
    PaintEntity(live_mesh, nullptr);
    EXPECT_EQ(GetSurface(live_mesh, 1)->brush->green, 0);
    EXPECT_EQ(live_mesh->brush->green, 0);

    // A new surface without a brush gets its own.
    TSurface* added = CreateSurface(live_mesh, nullptr);
    // A null brush means "make one" when a surface is created, unlike the paint commands above,
    // where it means "change nothing". The check on FindSurface relies on this, since it expects
    // no surface on the mesh to lack a brush.
    ASSERT_NE(added->brush, nullptr);
    EXPECT_EQ(FindSurface(live_mesh, nullptr), nullptr);  // every surface has a brush
    // The brush is not an entity, so freeing the entity list in TearDown does not cover it and the
    // test has to free it. It comes last because the paint calls above still use it.
    FreeBrush(brush);
}

}  // namespace
