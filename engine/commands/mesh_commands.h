// Mesh commands. Each forwards to the TMesh member of the same name; the
// edits that return an object return null.
#pragma once

#include "engine/mesh/mesh.h"

TMesh* CreateMesh(TEntity* parent = nullptr);
TMesh* CreateCube(TEntity* parent = nullptr);
// Null for segments outside 2..100.
TMesh* CreateSphere(int segments = 8, TEntity* parent = nullptr);
// Null for segments outside 3..100.
TMesh* CreateCylinder(int segments = 8, int solid = 1, TEntity* parent = nullptr);
TMesh* CreateCone(int segments = 8, int solid = 1, TEntity* parent = nullptr);

TMesh* CopyMesh(TMesh* mesh, TEntity* parent = nullptr);
TMesh* AddMesh(TMesh* src, TMesh* dest);
TMesh* FlipMesh(TMesh* mesh);
// A null brush paints nothing.
TMesh* PaintMesh(TMesh* mesh, TBrush* brush);
TMesh* FitMesh(TMesh* mesh, float x, float y, float z, float width, float height, float depth,
               int uniform = 0);
TMesh* ScaleMesh(TMesh* mesh, float sx, float sy, float sz);
TMesh* RotateMesh(TMesh* mesh, float pitch, float yaw, float roll);
TMesh* PositionMesh(TMesh* mesh, float x, float y, float z);
// The mesh's smoothing, surface by surface.
int UpdateNormals(TMesh* mesh);
// Without a brush the surface gets a new default one.
TSurface* CreateSurface(TMesh* mesh, TBrush* brush = nullptr);

float MeshWidth(TMesh* mesh);
float MeshHeight(TMesh* mesh);
float MeshDepth(TMesh* mesh);
int CountSurfaces(TMesh* mesh);
TSurface* GetSurface(TMesh* mesh, int n);
// The first surface whose brush equals brush (null: a surface without one).
TSurface* FindSurface(TMesh* mesh, TBrush* brush);
