// The built-in primitives. Vertex, texture-coordinate and triangle orders are
// fixed: programs texture and edit primitives by index.
//
// Round primitives put the point at angle phi (degrees) on the unit circle at
// (-cos phi, ., sin phi): angle 90 is (0, ., 1) and angles grow towards +x.

#include <cmath>

#include "engine/math/degrees.h"
#include "engine/mesh/mesh.h"

namespace {

float CircleX(float phi) { return -CosDegrees(phi); }
float CircleZ(float phi) { return SinDegrees(phi); }

// A vertex with the same (u, v) in both texture-coordinate sets.
int AddVertexBothSets(TSurface* s, float x, float y, float z, float u, float v) {
    const int n = s->AddVertex(x, y, z, u, v, 0);
    s->VertexTexCoords(n, u, v, 0, 1);
    return n;
}

}  // namespace

TMesh* TMesh::CreateCube(TEntity* parent) {
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    static const Vertex kVerts[24] = {
        // front, z = -1
        {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0},
        {1, 1, -1, 0, 0, -1, 1, 0},   {1, -1, -1, 0, 0, -1, 1, 1},
        // back, z = 1
        {-1, -1, 1, 0, 0, 1, 1, 1}, {-1, 1, 1, 0, 0, 1, 1, 0},
        {1, 1, 1, 0, 0, 1, 0, 0},   {1, -1, 1, 0, 0, 1, 0, 1},
        // top and bottom, far half
        {-1, -1, 1, 0, -1, 0, 0, 1}, {-1, 1, 1, 0, 1, 0, 0, 0},
        {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
        // top and bottom, near half
        {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},
        {1, 1, -1, 0, 1, 0, 1, 1},    {1, -1, -1, 0, -1, 0, 1, 0},
        // left and right, far half
        {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
        {1, 1, 1, 1, 0, 0, 1, 0},    {1, -1, 1, 1, 0, 0, 1, 1},
        // left and right, near half
        {-1, -1, -1, -1, 0, 0, 1, 1}, {-1, 1, -1, -1, 0, 0, 1, 0},
        {1, 1, -1, 1, 0, 0, 0, 0},    {1, -1, -1, 1, 0, 0, 0, 1},
    };
    static const int kTris[12][3] = {
        {0, 1, 2},    {0, 2, 3},    // front
        {6, 5, 4},    {7, 6, 4},    // back
        {14, 13, 9},  {10, 14, 9},  // top
        {8, 12, 15},  {8, 15, 11},  // bottom
        {22, 18, 19}, {23, 22, 19}, // right
        {16, 17, 21}, {16, 21, 20}, // left
    };

    TMesh* mesh = CreateMesh(parent);
    TSurface* s = mesh->CreateSurface(nullptr);
    for (const Vertex& v : kVerts) {
        const int n = AddVertexBothSets(s, v.x, v.y, v.z, v.u, v.v);
        s->VertexNormal(n, v.nx, v.ny, v.nz);
    }
    for (const auto& t : kTris) s->AddTriangle(t[0], t[1], t[2]);
    return mesh;
}

TMesh* TMesh::CreateSphere(int segs, TEntity* parent) {
    if (segs < 2 || segs > 100) return nullptr;
    TMesh* mesh = CreateMesh(parent);
    TSurface* s = mesh->CreateSurface(nullptr);

    const float d = 180.0f / segs;
    const int columns = 2 * segs;
    auto phi = [&](int k) { return 90.0f + k * d; };
    auto u_at = [&](int k) { return 1.0f - float(k) / columns; };
    // The point at longitude phi and polar angle theta.
    auto add = [&](float ph, float theta, float u, float v) {
        return s->AddVertex(CircleX(ph) * SinDegrees(theta), CosDegrees(theta),
                            CircleZ(ph) * SinDegrees(theta), u, v, 0);
    };

    if (segs == 2) {
        for (int k = 0; k < columns; ++k) {
            const float u0 = u_at(k), u1 = u_at(k + 1);
            const int top = s->AddVertex(0, 1, 0, u0 - 1.0f / 8, 0, 0);
            const int bottom = s->AddVertex(0, -1, 0, u0 - 1.0f / 8, 1, 0);
            const int a = s->AddVertex(CircleX(phi(k)), 0, CircleZ(phi(k)), u0, 0.5f, 0);
            const int b = s->AddVertex(CircleX(phi(k + 1)), 0, CircleZ(phi(k + 1)), u1, 0.5f, 0);
            s->AddTriangle(top, a, b);
            s->AddTriangle(b, a, bottom);
        }
        mesh->UpdateNormals();
        return mesh;
    }

    // Each group of vertices below is used only by its own triangles, so a
    // sphere too large for 16-bit indices continues in a further surface at
    // any group boundary.
    const float first = d, last = (segs - 1) * d;
    const float v_first = 1.0f / segs, v_last = 1.0f - 1.0f / segs;
    for (int k = 0; k < columns; ++k) {  // poles
        s = mesh->SurfaceWithRoom(s, 6);
        const float u0 = u_at(k), u1 = u_at(k + 1);
        const int top = s->AddVertex(0, 1, 0, u0 - 1.0f / (4 * segs), 0, 0);
        const int bottom = s->AddVertex(0, -1, 0, u0 - 1.0f / (4 * segs), 1, 0);
        const int a = add(phi(k), first, u0, v_first);
        const int a2 = add(phi(k), last, u0, v_last);
        const int b = add(phi(k + 1), first, u1, v_first);
        const int b2 = add(phi(k + 1), last, u1, v_last);
        s->AddTriangle(top, a, b);
        s->AddTriangle(b2, a2, bottom);
    }
    for (int k = 0; k < columns; ++k) {  // bands
        const float u0 = u_at(k), u1 = u_at(k + 1);
        for (int p = 1; p <= segs - 2; ++p) {
            s = mesh->SurfaceWithRoom(s, 4);
            const float t0 = p * d, t1 = (p + 1) * d;
            const float v0 = float(p) / segs, v1 = float(p + 1) / segs;
            const int q0 = add(phi(k), t0, u0, v0);
            const int q1 = add(phi(k), t1, u0, v1);
            const int q2 = add(phi(k + 1), t0, u1, v0);
            const int q3 = add(phi(k + 1), t1, u1, v1);
            s->VertexTexCoords(q0, u0, v0, 0, 1);
            s->VertexTexCoords(q1, u0, v1, 0, 1);
            s->VertexTexCoords(q2, u1, v0, 0, 1);
            s->VertexTexCoords(q3, u1, v1, 0, 1);
            s->AddTriangle(q2, q0, q1);
            s->AddTriangle(q3, q2, q1);
        }
    }
    mesh->UpdateNormals();
    return mesh;
}

TMesh* TMesh::CreateCylinder(int segs, int solid, TEntity* parent) {
    if (segs < 3 || segs > 100) return nullptr;
    TMesh* mesh = CreateMesh(parent);
    TSurface* side = mesh->CreateSurface(nullptr);
    const float d = 360.0f / segs;
    auto phi = [&](int k) { return 90.0f + k * d; };

    if (solid == 1) {
        TSurface* caps = mesh->CreateSurface(nullptr);
        for (int k = 0; k < segs; ++k) {
            const float x = CircleX(phi(k)), z = CircleZ(phi(k));
            AddVertexBothSets(caps, x, 1, z, x / 2 + 0.5f, z / 2 + 0.5f);
            AddVertexBothSets(caps, x, -1, z, x / 2 + 0.5f, z / 2 + 0.5f);
            if (k >= 2) {
                // top_k is vertex 2k, bottom_k vertex 2k + 1
                caps->AddTriangle(0, 2 * (k - 1), 2 * k);
                caps->AddTriangle(2 * k + 1, 2 * (k - 1) + 1, 1);
            }
        }
    }

    for (int k = 0; k <= segs; ++k)
        AddVertexBothSets(side, CircleX(phi(k)), 1, CircleZ(phi(k)), 1.0f - float(k) / segs, 0);
    for (int k = 0; k <= segs; ++k)
        AddVertexBothSets(side, CircleX(phi(k)), -1, CircleZ(phi(k)), 1.0f - float(k) / segs, 1);
    const int bottom = segs + 1;  // first vertex of the bottom ring
    for (int k = 1; k <= segs; ++k) {
        side->AddTriangle(k, k - 1, bottom + k - 1);
        side->AddTriangle(bottom + k, k, bottom + k - 1);
    }

    mesh->UpdateNormals();
    return mesh;
}

TMesh* TMesh::CreateCone(int segs, int solid, TEntity* parent) {
    if (segs < 3 || segs > 100) return nullptr;
    TMesh* mesh = CreateMesh(parent);
    TSurface* side = mesh->CreateSurface(nullptr);
    TSurface* base = solid == 1 ? mesh->CreateSurface(nullptr) : nullptr;
    const float d = 360.0f / segs;
    auto phi = [&](int k) { return 90.0f + k * d; };
    auto apex_u = [&](int k) { return 1.0f - float(k) / segs - 1.0f / (2 * segs); };
    auto ring = [&](int k) {
        return AddVertexBothSets(side, CircleX(phi(k)), -1, CircleZ(phi(k)), 1.0f - float(k) / segs, 1);
    };
    auto base_vertex = [&](int k) {
        const float x = CircleX(phi(k)), z = CircleZ(phi(k));
        AddVertexBothSets(base, x, -1, z, x / 2 + 0.5f, z / 2 + 0.5f);
        // b_k is vertex k; the last triangle, closing on b_0, has zero area.
        if (k >= 2) base->AddTriangle(k, k - 1, 0);
    };

    int apex = AddVertexBothSets(side, 0, 1, 0, apex_u(0), 0);
    int r_prev = ring(0);
    int r_next = ring(1);
    side->AddTriangle(r_next, apex, r_prev);
    if (base) base_vertex(0), base_vertex(1);
    for (int k = 1; k < segs; ++k) {
        apex = AddVertexBothSets(side, 0, 1, 0, apex_u(k), 0);
        r_prev = r_next;
        r_next = ring(k + 1);
        side->AddTriangle(r_next, apex, r_prev);
        if (base) base_vertex(k + 1);
    }

    mesh->UpdateNormals();
    return mesh;
}
