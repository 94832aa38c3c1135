// Whether two placed triangle trees touch or cross: edges of each triangle
// against the other's plate, over the pairs of leaves whose boxes overlap.
#include <cmath>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

// The current leaf of the first tree, placed by the frame, and the current
// triangle of the second.
Vec3 placed_leaf[kLeafSize * 3];
// Holds one triangle at a time and, like the placed leaf, is overwritten as tree_intersects_tree
// runs, so two such calls must not overlap.
Vec3 other_triangle[3];

}  // namespace

// Finds where each edge of `other` meets the plate's plane, then checks that point against three
// planes standing on the plate's edges.
bool triangles_intersect(const Vec3 plate[3], const Vec3 other[3]) {
    Vec3 n = vec_normalise(vec_cross(vec_sub(plate[1], plate[0]), vec_sub(plate[2], plate[0])));
    // A plate without area has no normal and so meets nothing.
    if (vec_is_zero(n)) return false;
    double offset = vec_dot(n, plate[0]);
    Vec3 edge_normal[3];
    double edge_offset[3];
    // Edge planes are made on first use and kept for the later edges of `other`; those below
    // `built` are ready.
    int built = 0;
    for (int e = 0; e < 3; ++e) {
        Vec3 q = other[e];
        Vec3 r = other[(e + 1) % 3];
        Vec3 qr = vec_sub(r, q);
        // Parallel to the plane, or lying in it: no crossing parameter.
        double denom = vec_dot(n, qr);
        if (denom == 0) continue;
        // With n = (0, 0, 1), offset 1, q.z = 3 and r.z = -1, denom is -4 and t is -(3 - 1) / -4 =
        // 0.5, which gives z = 1, on the plane.
        double t = -(vec_dot(n, q) - offset) / denom;
        // Both ends count, so a corner resting on the plate is a touch; the negated form also
        // drops a NaN.
        if (!(t >= 0 && t <= 1)) continue;
        Vec3 x = vec_add_scaled(q, qr, float(t));
        bool in = true;
        for (int k = 0; k < 3 && in; ++k) {
            if (k >= built) {
                Vec3 side = vec_sub(plate[(k + 1) % 3], plate[k]);
                // Points into the plate, because n comes from the same corner order: n = (0, 0, 1)
                // and side (1, 0, 0) give (0, 1, 0), towards the third corner.
                edge_normal[k] = vec_normalise(vec_cross(n, side));
                edge_offset[k] = vec_dot(edge_normal[k], plate[k]);
                built = k + 1;
            }
            in = vec_dot(edge_normal[k], x) - edge_offset[k] >= 0;
        }
        if (in) return true;
    }
    return false;
}

// Compares leaves pairwise from the two flat leaf lists without descending the trees, and stops at
// the first intersecting pair.
bool tree_intersects_tree(const TriangleTree* tree, const TriangleTree* other, const Frame& frame) {
    if (!tree || !other || tree->nodes.empty() || other->nodes.empty()) return false;
    if (!bounds_overlap(bounds_mapped(tree->nodes[0].box, frame), other->nodes[0].box)) return false;
    for (int32_t a_at : tree->leaves) {
        const TreeNode& a = tree->nodes[size_t(a_at)];
        Bounds placed_box = bounds_mapped(a.box, frame);
        // Placing waits for the first overlapping leaf of `other`, and the placed corners then
        // serve the remaining ones.
        int placed_count = -1;  // not yet placed in this leaf
        for (int32_t b_at : other->leaves) {
            const TreeNode& b = other->nodes[size_t(b_at)];
            if (!bounds_overlap(b.box, placed_box)) continue;
            if (placed_count < 0) {
                placed_count = 0;
                // The second condition keeps writes within placed_leaf.
                for (int32_t n = 0; n < a.count && placed_count < kLeafSize; ++n) {
                    const LeafTriangle& tri = tree->leaf_triangles[size_t(a.first + n)];
                    Vec3* slot = placed_leaf + placed_count * 3;
                    slot[0] = frame_apply(frame, tree->vertices[size_t(tri.corner0)]);
                    slot[1] = frame_apply(frame, tree->vertices[size_t(tri.corner1)]);
                    slot[2] = frame_apply(frame, tree->vertices[size_t(tri.corner2)]);
                    ++placed_count;
                }
            }
            for (int32_t n = 0; n < b.count; ++n) {
                const LeafTriangle& tri = other->leaf_triangles[size_t(b.first + n)];
                other_triangle[0] = other->vertices[size_t(tri.corner0)];
                other_triangle[1] = other->vertices[size_t(tri.corner1)];
                other_triangle[2] = other->vertices[size_t(tri.corner2)];
                for (int p = 0; p < placed_count; ++p) {
                    const Vec3* placed = placed_leaf + p * 3;
                    // Both roles are needed: a large triangle's edges can all pass outside a small
                    // one whose own edges pierce it.
                    if (triangles_intersect(placed, other_triangle) ||
                        triangles_intersect(other_triangle, placed))
                        return true;
                }
            }
        }
    }
    return false;
}
