#include "engine/commands/mesh_commands.h"

TMesh* CreateMesh(TEntity* parent) { return TMesh::CreateMesh(parent); }
TMesh* CreateCube(TEntity* parent) { return TMesh::CreateCube(parent); }
TMesh* CreateSphere(int segments, TEntity* parent) { return TMesh::CreateSphere(segments, parent); }
TMesh* CreateCylinder(int segments, int solid, TEntity* parent) {
    return TMesh::CreateCylinder(segments, solid, parent);
}
TMesh* CreateCone(int segments, int solid, TEntity* parent) {
    return TMesh::CreateCone(segments, solid, parent);
}

TMesh* CopyMesh(TMesh* mesh, TEntity* parent) { return mesh->CopyMesh(parent); }
TMesh* AddMesh(TMesh* src, TMesh* dest) {
    src->AddMesh(dest);
    return nullptr;
}
TMesh* FlipMesh(TMesh* mesh) {
    mesh->FlipMesh();
    return nullptr;
}
TMesh* PaintMesh(TMesh* mesh, TBrush* brush) {
    mesh->PaintMesh(brush);
    return nullptr;
}
TMesh* FitMesh(TMesh* mesh, float x, float y, float z, float width, float height, float depth,
               int uniform) {
    mesh->FitMesh(x, y, z, width, height, depth, uniform);
    return nullptr;
}
TMesh* ScaleMesh(TMesh* mesh, float sx, float sy, float sz) {
    mesh->ScaleMesh(sx, sy, sz);
    return nullptr;
}
TMesh* RotateMesh(TMesh* mesh, float pitch, float yaw, float roll) {
    mesh->RotateMesh(pitch, yaw, roll);
    return nullptr;
}
TMesh* PositionMesh(TMesh* mesh, float x, float y, float z) {
    mesh->PositionMesh(x, y, z);
    return nullptr;
}
int UpdateNormals(TMesh* mesh) {
    mesh->UpdateNormals();
    return 0;
}
TSurface* CreateSurface(TMesh* mesh, TBrush* brush) { return mesh->CreateSurface(brush); }

float MeshWidth(TMesh* mesh) { return mesh->MeshWidth(); }
float MeshHeight(TMesh* mesh) { return mesh->MeshHeight(); }
float MeshDepth(TMesh* mesh) { return mesh->MeshDepth(); }
int CountSurfaces(TMesh* mesh) { return mesh->CountSurfaces(); }
TSurface* GetSurface(TMesh* mesh, int n) { return mesh->GetSurface(n); }
TSurface* FindSurface(TMesh* mesh, TBrush* brush) { return mesh->FindSurface(brush); }
