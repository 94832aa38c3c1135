// Smooth per-vertex normals for one surface, and a segment-triangle test.
//
// Every vertex gets the normalised sum of the unit face normals of all
// triangles that have a corner at its position; positions that agree within
// 1e-6 on every axis count as one, so seams (vertices duplicated for texture
// coordinates or colours) shade smoothly. The routine works on whatever form
// it is given: with a surface's stored arrays the normals come out stored.
#pragma once

#include <cstdint>

// The vertex index of corner k (0 to 2) of triangle i, the triple read in
// reverse: k = 0 gives tris[3i + 2], k = 2 gives tris[3i]. Indices are
// unsigned 16-bit.
int triangle_corner(int i, int k, const uint16_t* tris);

// Writes all vert_count normals (three floats each). A triangle of zero area,
// or one with a corner at or beyond vert_count, adds nothing; a vertex whose
// sum is zero gets (0, 0, 0).
void c_smooth_normals(int tri_count, int vert_count, const uint16_t* tris,
                      const float* coords, float* normals);
// The same through the ordered map of positions alone: what c_smooth_normals
// gives, found without its linear-time matching (kept for the surfaces that
// matching cannot decide, and for comparing the two).
void c_smooth_normals_ordered(int tri_count, int vert_count, const uint16_t* tris,
                              const float* coords, float* normals);

// Whether the segment p-q crosses triangle a, b, c from its front (the side
// (b - a) x (c - a) points to); edges and corners count. On a crossing, t is
// the fraction along the segment and u, v, w the barycentric weights of a, b
// and c. Returns 1 for a crossing, else 0.
int ray_triangle(const float p[3], const float q[3], const float a[3], const float b[3],
                 const float c[3], float& u, float& v, float& w, float& t);
