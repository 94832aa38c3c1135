/*
 * Turns the mesh commands into calls on TMesh. The creators go to static functions and pass the
 * parent on unchecked, while the commands that work on an existing mesh pass it through Require
 * first, so a null mesh raises an error that names the command.
 */
#include "engine/commands/mesh_commands.h"

#include "engine/commands/require.h"

TMesh* CreateMesh(TEntity* parent) { return TMesh::CreateMesh(parent); }
TMesh* CreateCube(TEntity* parent) { return TMesh::CreateCube(parent); }
TMesh* CreateSphere(int segments, TEntity* parent) { return TMesh::CreateSphere(segments, parent); }
TMesh* CreateCylinder(int segments, int solid, TEntity* parent) {
    return TMesh::CreateCylinder(segments, solid, parent);
}
TMesh* CreateCone(int segments, int solid, TEntity* parent) {
    return TMesh::CreateCone(segments, solid, parent);
}

TMesh* CopyMesh(TMesh* mesh, TEntity* parent) { return Require(mesh, __func__).CopyMesh(parent); }
TMesh* AddMesh(TMesh* src, TMesh* dest) {
    // Both meshes are checked before AddMesh runs. The destination brings its own wording, so a
    // null dest reads "AddMesh: the destination mesh does not exist", while a null src says "the
    // mesh".
    Require(src, __func__).AddMesh(&Require(dest, __func__, "the destination mesh"));
    return nullptr;
}
TMesh* FlipMesh(TMesh* mesh) {
    // The edit happens in place and null comes back, so storing the result in the variable that
    // held the mesh would lose the pointer.
    Require(mesh, __func__).FlipMesh();
    return nullptr;
}
TMesh* PaintMesh(TMesh* mesh, TBrush* brush) {
    Require(mesh, __func__).PaintMesh(brush);
    return nullptr;
}
TMesh* FitMesh(TMesh* mesh, float x, float y, float z, float width, float height, float depth,
               int uniform) {
    Require(mesh, __func__).FitMesh(x, y, z, width, height, depth, uniform);
    return nullptr;
}
TMesh* ScaleMesh(TMesh* mesh, float sx, float sy, float sz) {
    Require(mesh, __func__).ScaleMesh(sx, sy, sz);
    return nullptr;
}
TMesh* RotateMesh(TMesh* mesh, float pitch, float yaw, float roll) {
    Require(mesh, __func__).RotateMesh(pitch, yaw, roll);
    return nullptr;
}
TMesh* PositionMesh(TMesh* mesh, float x, float y, float z) {
    Require(mesh, __func__).PositionMesh(x, y, z);
    return nullptr;
}
int UpdateNormals(TMesh* mesh) {
    Require(mesh, __func__).UpdateNormals();
    return 0;
}
TSurface* CreateSurface(TMesh* mesh, TBrush* brush) {
    return Require(mesh, __func__).CreateSurface(brush);
}

float MeshWidth(TMesh* mesh) { return Require(mesh, __func__).MeshWidth(); }
float MeshHeight(TMesh* mesh) { return Require(mesh, __func__).MeshHeight(); }
float MeshDepth(TMesh* mesh) { return Require(mesh, __func__).MeshDepth(); }
int CountSurfaces(TMesh* mesh) { return Require(mesh, __func__).CountSurfaces(); }
// Just the mesh is checked here; n reaches the member as given.
TSurface* GetSurface(TMesh* mesh, int n) { return Require(mesh, __func__).GetSurface(n); }
TSurface* FindSurface(TMesh* mesh, TBrush* brush) {
    return Require(mesh, __func__).FindSurface(brush);
}
