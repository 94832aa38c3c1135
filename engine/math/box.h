// Axis-aligned box helpers.
#pragma once

// Per axis, the smaller value goes to min and the larger to max.
void BoxFromCorners(float x1, float y1, float z1, float x2, float y2, float z2,
                    float& min_x, float& min_y, float& min_z,
                    float& max_x, float& max_y, float& max_z);

// Bounds of three points, starting from min 1000000 and max -1000000.
void TriangleBounds(float x0, float y0, float z0, float x1, float y1, float z1,
                    float x2, float y2, float z2,
                    float& min_x, float& min_y, float& min_z,
                    float& max_x, float& max_y, float& max_z);

// 1 when the boxes overlap on every axis; touching boxes overlap.
int BoxesOverlap(float a_min_x, float a_min_y, float a_min_z,
                 float a_max_x, float a_max_y, float a_max_z,
                 float b_min_x, float b_min_y, float b_min_z,
                 float b_max_x, float b_max_y, float b_max_z);

// 1 when the sphere (centre c, radius r) reaches the box; touching counts.
int SphereBoxOverlap(float min_x, float min_y, float min_z,
                     float max_x, float max_y, float max_z,
                     float cx, float cy, float cz, float r);
