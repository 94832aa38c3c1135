/*
 * Works on boxes passed as loose floats and keeps no state: two functions build min and max
 * corners, two answer overlap questions with 1 or 0. The tests rely on min not exceeding max on
 * each axis, the order BoxFromCorners produces.
 */
#include "engine/math/box.h"

void BoxFromCorners(float x1, float y1, float z1, float x2, float y2, float z2,
                    float& min_x, float& min_y, float& min_z,
                    float& max_x, float& max_y, float& max_z) {
    min_x = x1 < x2 ? x1 : x2;
    max_x = x1 < x2 ? x2 : x1;
    min_y = y1 < y2 ? y1 : y2;
    max_y = y1 < y2 ? y2 : y1;
    min_z = z1 < z2 ? z1 : z2;
    max_z = z1 < z2 ? z2 : z1;
}

void TriangleBounds(float x0, float y0, float z0, float x1, float y1, float z1,
                    float x2, float y2, float z2,
                    float& min_x, float& min_y, float& min_z,
                    float& max_x, float& max_y, float& max_z) {
    // Coordinates must lie within plus or minus 1000000, or these start values can survive as
    // bounds.
    min_x = min_y = min_z = 1000000.0f;
    max_x = max_y = max_z = -1000000.0f;
    const float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2}, zs[3] = {z0, z1, z2};
    for (int i = 0; i < 3; ++i) {
        if (xs[i] < min_x) min_x = xs[i];
        if (xs[i] > max_x) max_x = xs[i];
        if (ys[i] < min_y) min_y = ys[i];
        if (ys[i] > max_y) max_y = ys[i];
        if (zs[i] < min_z) min_z = zs[i];
        if (zs[i] > max_z) max_z = zs[i];
    }
}

int BoxesOverlap(float a_min_x, float a_min_y, float a_min_z,
                 float a_max_x, float a_max_y, float a_max_z,
                 float b_min_x, float b_min_y, float b_min_z,
                 float b_max_x, float b_max_y, float b_max_z) {
    // Written as a negated "overlaps" so that a NaN bound, which fails every comparison, yields 0.
    if (!(a_max_x >= b_min_x && a_min_x <= b_max_x)) return 0;
    if (!(a_max_y >= b_min_y && a_min_y <= b_max_y)) return 0;
    if (!(a_max_z >= b_min_z && a_min_z <= b_max_z)) return 0;
    return 1;
}

int SphereBoxOverlap(float min_x, float min_y, float min_z,
                     float max_x, float max_y, float max_z,
                     float cx, float cy, float cz, float r) {
    float sum = 0;
    const float c[3] = {cx, cy, cz}, lo[3] = {min_x, min_y, min_z}, hi[3] = {max_x, max_y, max_z};
    for (int i = 0; i < 3; ++i) {
        // Sums the squared distance to the box's nearest point; an axis whose centre coordinate
        // lies inside adds nothing. For a box from 0 to 1 and centre (4, 0.5, 5), that is 9 + 0 +
        // 16 = 25, so r = 5 just touches.
        if (c[i] < lo[i]) sum += (c[i] - lo[i]) * (c[i] - lo[i]);
        else if (c[i] > hi[i]) sum += (c[i] - hi[i]) * (c[i] - hi[i]);
    }
    return sum <= r * r ? 1 : 0;
}
