// Triangle trees: a mesh's triangles in its own coordinates under a tree of
// axis-aligned boxes, built by median splits and queried with a swept sphere
// while a frame places the mesh in the world.
#include <algorithm>
#include <cmath>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

constexpr size_t kLeafSize = 16;

// Centre of each triangle during a build, by triangle id. Kept between builds
// so a rebuild reuses its storage.
std::vector<Vec3>& tree_centres() {
    static std::vector<Vec3>* centres = new std::vector<Vec3>;
    return *centres;
}

Bounds triangle_list_bounds(const TriangleTree& tree, const std::vector<int32_t>& ids) {
    Bounds box = bounds_empty();
    for (int32_t id : ids) {
        const TriangleRecord& rec = tree.triangles[size_t(id)];
        bounds_add(box, tree.vertices[size_t(rec.corner0)]);
        bounds_add(box, tree.vertices[size_t(rec.corner1)]);
        bounds_add(box, tree.vertices[size_t(rec.corner2)]);
    }
    return box;
}

std::unique_ptr<TreeNode> tree_make_leaf(TriangleTree& tree, std::vector<int32_t> ids) {
    auto node = std::make_unique<TreeNode>();
    node->box = triangle_list_bounds(tree, ids);
    node->ids = std::move(ids);
    tree.leaves.push_back(node.get());
    return node;
}

float axis_of(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Ascending, with every NaN after every number: a strict weak order even for
// broken model data, which std::stable_sort needs.
bool centre_less(float a, float b) {
    if (std::isnan(b)) return !std::isnan(a);
    if (std::isnan(a)) return false;
    return a < b;
}

std::unique_ptr<TreeNode> tree_build_node(TriangleTree& tree, std::vector<int32_t> ids) {
    if (ids.size() <= kLeafSize) return tree_make_leaf(tree, std::move(ids));
    auto node = std::make_unique<TreeNode>();
    node->box = triangle_list_bounds(tree, ids);
    float ex = node->box.max.x - node->box.min.x;
    float ey = node->box.max.y - node->box.min.y;
    float ez = node->box.max.z - node->box.min.z;
    float largest = std::max({ex, ey, ez});
    // Ties go to y, then z; x only when strictly the largest.
    int axis = ey == largest ? 1 : ez == largest ? 2 : 0;

    const std::vector<Vec3>& centres = tree_centres();
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
        return centre_less(axis_of(centres[size_t(a)], axis), axis_of(centres[size_t(b)], axis));
    });
    size_t half = ids.size() / 2;
    std::vector<int32_t> right(ids.begin() + std::ptrdiff_t(half), ids.end());
    ids.resize(half);
    node->left = tree_build_node(tree, std::move(ids));
    node->right = tree_build_node(tree, std::move(right));
    return node;
}

struct SweepQuery {
    const TriangleTree& tree;
    const Segment& segment;
    float radius;
    const Frame& frame;
    SweepHit& hit;
    Bounds local;  // the move's box in mesh coordinates
};

bool tree_sweep_node(SweepQuery& q, const TreeNode& node) {
    if (!bounds_overlap(node.box, q.local)) return false;
    if (!node.ids.empty()) {
        bool result = false;
        for (int32_t id : node.ids) {
            const TriangleRecord& rec = q.tree.triangles[size_t(id)];
            Vec3 v0 = q.tree.vertices[size_t(rec.corner0)];
            Vec3 v1 = q.tree.vertices[size_t(rec.corner1)];
            Vec3 v2 = q.tree.vertices[size_t(rec.corner2)];
            Bounds own = bounds_empty();
            bounds_add(own, v0);
            bounds_add(own, v1);
            bounds_add(own, v2);
            if (!bounds_overlap(own, q.local)) continue;
            if (sweep_triangle(q.hit, q.segment, q.radius, frame_apply(q.frame, v0),
                               frame_apply(q.frame, v1), frame_apply(q.frame, v2))) {
                q.hit.surface = rec.surface;
                q.hit.triangle = rec.index;
                result = true;
            }
        }
        return result;
    }
    bool result = false;
    if (node.left && tree_sweep_node(q, *node.left)) result = true;
    if (node.right && tree_sweep_node(q, *node.right)) result = true;
    return result;
}

}  // namespace

MeshList* c_mesh_list_new() { return new MeshList; }

void c_mesh_list_append(MeshList* list, int32_t tri_count, int32_t vert_count,
                        const int32_t* tris, const float* verts, int32_t surface) {
    if (!list) return;
    if (tris && tri_count > 0) {
        list->records.reserve(list->records.size() + size_t(tri_count));
        for (int32_t i = 0; i < tri_count; ++i) {
            const int32_t* c = tris + size_t(i) * 3;
            list->records.push_back({surface, c[0], c[1], c[2], i});
        }
    }
    if (verts && vert_count > 0) {
        list->vertices.reserve(list->vertices.size() + size_t(vert_count));
        for (int32_t v = 0; v < vert_count; ++v) {
            const float* p = verts + size_t(v) * 3;
            list->vertices.push_back({p[0], p[1], p[2]});
        }
    }
}

void c_mesh_list_free(MeshList* list) { delete list; }

TriangleTree* c_tree_build(const MeshList* list) {
    auto* tree = new TriangleTree;
    if (list) {
        tree->vertices = list->vertices;
        const int64_t count = int64_t(tree->vertices.size());
        auto valid = [count](int32_t c) { return c >= 0 && c < count; };
        tree->triangles.reserve(list->records.size());
        for (const TriangleRecord& rec : list->records) {
            if (valid(rec.corner0) && valid(rec.corner1) && valid(rec.corner2))
                tree->triangles.push_back(rec);
        }
    }
    std::vector<Vec3>& centres = tree_centres();
    centres.clear();
    centres.reserve(tree->triangles.size());
    for (const TriangleRecord& rec : tree->triangles) {
        Vec3 a = tree->vertices[size_t(rec.corner0)];
        Vec3 b = tree->vertices[size_t(rec.corner1)];
        Vec3 c = tree->vertices[size_t(rec.corner2)];
        centres.push_back({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3});
    }
    std::vector<int32_t> ids(tree->triangles.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = int32_t(i);
    tree->root = tree_build_node(*tree, std::move(ids));
    return tree;
}

void c_tree_free(TriangleTree* tree) { delete tree; }

bool tree_sweep(const TriangleTree* tree, const Segment& segment, float radius,
                const Frame& frame, SweepHit& hit) {
    if (!tree || !tree->root) return false;
    Vec3 o = segment.origin;
    Vec3 end = vec_add(o, segment.displacement);
    Bounds world{{std::fmin(o.x, end.x) - radius, std::fmin(o.y, end.y) - radius,
                  std::fmin(o.z, end.z) - radius},
                 {std::fmax(o.x, end.x) + radius, std::fmax(o.y, end.y) + radius,
                  std::fmax(o.z, end.z) + radius}};
    const Frame* inverse = frame_inverse(frame);
    if (!inverse) return false;
    SweepQuery q{*tree, segment, radius, frame, hit, bounds_mapped(world, *inverse)};
    return tree_sweep_node(q, *tree->root);
}
