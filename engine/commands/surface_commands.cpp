/*
 * Gives access to a surface's vertices and triangles through members of TSurface. Require checks
 * the surface pointer before the member is called, so a null one ends in an error such as
 * "VertexX: the surface does not exist". Vertex, triangle, corner and coordinate set numbers are
 * not checked here but go on as given.
 */
#include "engine/commands/surface_commands.h"

#include "engine/commands/require.h"

int AddVertex(TSurface* surf, float x, float y, float z, float u, float v, float w) {
    // The member's own result is returned, unlike the light and sprite edits, which replace it
    // with 0.
    return Require(surf, __func__).AddVertex(x, y, z, u, v, w);
}
int AddTriangle(TSurface* surf, int v0, int v1, int v2) {
    return Require(surf, __func__).AddTriangle(v0, v1, v2);
}
int CountVertices(TSurface* surf) { return Require(surf, __func__).CountVertices(); }
int CountTriangles(TSurface* surf) { return Require(surf, __func__).CountTriangles(); }
int PaintSurface(TSurface* surf, TBrush* brush) {
    // The brush stays unchecked because null is a legal argument here.
    return Require(surf, __func__).PaintSurface(brush);
}
int ClearSurface(TSurface* surf, int clear_verts, int clear_tris) {
    // The two flags are independent arguments, so vertices and triangles can be asked for
    // separately. The 0 returned is fixed and carries no result from the member.
    Require(surf, __func__).ClearSurface(clear_verts, clear_tris);
    return 0;
}

int VertexCoords(TSurface* surf, int vid, float x, float y, float z) {
    return Require(surf, __func__).VertexCoords(vid, x, y, z);
}
int VertexColor(TSurface* surf, int vid, float red, float green, float blue, float alpha) {
    // Alpha goes on unscaled beside the three colours; its default in the header is 1, not 255.
    return Require(surf, __func__).VertexColor(vid, red, green, blue, alpha);
}
int VertexNormal(TSurface* surf, int vid, float nx, float ny, float nz) {
    return Require(surf, __func__).VertexNormal(vid, nx, ny, nz);
}
int VertexTexCoords(TSurface* surf, int vid, float u, float v, float w, int coord_set) {
    return Require(surf, __func__).VertexTexCoords(vid, u, v, w, coord_set);
}
float VertexX(TSurface* surf, int vid) { return Require(surf, __func__).VertexX(vid); }
float VertexY(TSurface* surf, int vid) { return Require(surf, __func__).VertexY(vid); }
float VertexZ(TSurface* surf, int vid) { return Require(surf, __func__).VertexZ(vid); }
float VertexRed(TSurface* surf, int vid) { return Require(surf, __func__).VertexRed(vid); }
float VertexGreen(TSurface* surf, int vid) { return Require(surf, __func__).VertexGreen(vid); }
float VertexBlue(TSurface* surf, int vid) { return Require(surf, __func__).VertexBlue(vid); }
float VertexAlpha(TSurface* surf, int vid) { return Require(surf, __func__).VertexAlpha(vid); }
float VertexNX(TSurface* surf, int vid) { return Require(surf, __func__).VertexNX(vid); }
float VertexNY(TSurface* surf, int vid) { return Require(surf, __func__).VertexNY(vid); }
float VertexNZ(TSurface* surf, int vid) { return Require(surf, __func__).VertexNZ(vid); }
float VertexU(TSurface* surf, int vid, int coord_set) {
    return Require(surf, __func__).VertexU(vid, coord_set);
}
float VertexV(TSurface* surf, int vid, int coord_set) {
    return Require(surf, __func__).VertexV(vid, coord_set);
}
float VertexW(TSurface* surf, int vid, int coord_set) {
    return Require(surf, __func__).VertexW(vid, coord_set);
}
int TriangleVertex(TSurface* surf, int tri, int corner) {
    // Here tri picks the triangle and corner the place within it; the result is the member's.
    return Require(surf, __func__).TriangleVertex(tri, corner);
}
