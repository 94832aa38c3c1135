// The keyframe side of TMesh: loading an MD2 file and posing between frames.
#include <cmath>

#include "engine/loaders/md2_loader.h"
#include "engine/mesh/mesh.h"

TMesh* TMesh::LoadMD2(const std::string& file) { return TMD2Loader::LoadMD2(file); }

float TMesh::Interpolate(float a, float b, float t) { return a + t * (b - a); }

TSurface* TMesh::Getmd2Surface(int n) {
    if (n < 1) return nullptr;
    int i = 1;
    for (TSurface* surf : md2_surfaces)
        if (i++ == n) return surf;
    return nullptr;
}

int TMesh::SetMD2Frame() {
    const int frames = md2_framenumber;
    if (frames <= 0) return 0;
    float whole = std::trunc(md2_time);
    float frac = md2_time - whole;
    if (!std::isfinite(md2_time)) whole = 0, frac = 0;
    // Times past the last keyframe, and those a ping-pong steps below the
    // first, show keyframe 0 (blending towards keyframe 1 by the fraction).
    const int a = (whole >= 0 && whole <= static_cast<float>(frames - 1)) ? static_cast<int>(whole) : 0;
    const int b = a + 1 > frames - 1 ? 0 : a + 1;

    TSurface* from = Getmd2Surface(a + 1);
    TSurface* to = Getmd2Surface(b + 1);
    TSurface* drawn = surf_list->First();
    if (!from || !to || !drawn) return 0;
    for (int i = 0; i < drawn->no_verts; ++i) {
        drawn->VertexCoords(i, Interpolate(from->VertexX(i), to->VertexX(i), frac),
                            Interpolate(from->VertexY(i), to->VertexY(i), frac),
                            Interpolate(from->VertexZ(i), to->VertexZ(i), frac));
        drawn->VertexNormal(i, Interpolate(from->VertexNX(i), to->VertexNX(i), frac),
                            Interpolate(from->VertexNY(i), to->VertexNY(i), frac),
                            Interpolate(from->VertexNZ(i), to->VertexNZ(i), frac));
    }
    return 0;
}
