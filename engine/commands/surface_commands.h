// Surface commands. Each forwards to the TSurface member of the same name and
// works in user terms (z into the screen, corners in the order given, colours
// 0 to 255). Vertices and triangles are numbered from 0.
#pragma once

#include "engine/mesh/surface.h"

int AddVertex(TSurface* surf, float x, float y, float z, float u = 0, float v = 0, float w = 0);
int AddTriangle(TSurface* surf, int v0, int v1, int v2);
int CountVertices(TSurface* surf);
int CountTriangles(TSurface* surf);
// A null brush paints nothing.
int PaintSurface(TSurface* surf, TBrush* brush);
int ClearSurface(TSurface* surf, int clear_verts = 1, int clear_tris = 1);

int VertexCoords(TSurface* surf, int vid, float x, float y, float z);
int VertexColor(TSurface* surf, int vid, float red, float green, float blue, float alpha = 1);
int VertexNormal(TSurface* surf, int vid, float nx, float ny, float nz);
int VertexTexCoords(TSurface* surf, int vid, float u, float v, float w = 0, int coord_set = 0);
float VertexX(TSurface* surf, int vid);
float VertexY(TSurface* surf, int vid);
float VertexZ(TSurface* surf, int vid);
float VertexRed(TSurface* surf, int vid);
float VertexGreen(TSurface* surf, int vid);
float VertexBlue(TSurface* surf, int vid);
float VertexAlpha(TSurface* surf, int vid);
float VertexNX(TSurface* surf, int vid);
float VertexNY(TSurface* surf, int vid);
float VertexNZ(TSurface* surf, int vid);
float VertexU(TSurface* surf, int vid, int coord_set = 0);
float VertexV(TSurface* surf, int vid, int coord_set = 0);
float VertexW(TSurface* surf, int vid, int coord_set = 0);
int TriangleVertex(TSurface* surf, int tri, int corner);
