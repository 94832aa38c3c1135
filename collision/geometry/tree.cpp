// Triangle trees: a mesh's triangles in its own coordinates under a tree of
// axis-aligned boxes, built by median splits and queried with a swept sphere
// while a frame places the mesh in the world.
//
// The nodes sit depth first in one array and each leaf's triangles, with
// their boxes, in one list, so a walk reads memory in order and never
// gathers a triangle's corners only to find its box out of reach.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

// Centre of each triangle during a build, by triangle id. Kept between builds
// so a rebuild reuses its storage.
std::vector<Vec3>& tree_centres() {
    static std::vector<Vec3>* centres = new std::vector<Vec3>;
    return *centres;
}

Bounds triangle_bounds(const TriangleTree& tree, const TriangleRecord& rec) {
    Bounds box = bounds_empty();
    bounds_add(box, tree.vertices[size_t(rec.corner0)]);
    bounds_add(box, tree.vertices[size_t(rec.corner1)]);
    bounds_add(box, tree.vertices[size_t(rec.corner2)]);
    return box;
}

Bounds triangle_list_bounds(const TriangleTree& tree, const int32_t* ids, size_t count) {
    Bounds box = bounds_empty();
    for (size_t n = 0; n < count; ++n) {
        const TriangleRecord& rec = tree.triangles[size_t(ids[n])];
        bounds_add(box, tree.vertices[size_t(rec.corner0)]);
        bounds_add(box, tree.vertices[size_t(rec.corner1)]);
        bounds_add(box, tree.vertices[size_t(rec.corner2)]);
    }
    return box;
}

// Ascending, with every NaN after every number: a strict weak order even for
// broken model data, which std::stable_sort needs.
bool centre_less(float a, float b) {
    if (std::isnan(b)) return !std::isnan(a);
    if (std::isnan(a)) return false;
    return a < b;
}

// Appends the node over ids[0, count) and everything below it, depth first.
void tree_build_node(TriangleTree& tree, int32_t* ids, size_t count) {
    const size_t at = tree.nodes.size();
    tree.nodes.push_back({triangle_list_bounds(tree, ids, count), 0, 0, 0});
    if (count <= size_t(kLeafSize)) {
        TreeNode& leaf = tree.nodes[at];
        leaf.first = int32_t(tree.leaf_triangles.size());
        leaf.count = int32_t(count);
        for (size_t n = 0; n < count; ++n) {
            const TriangleRecord& rec = tree.triangles[size_t(ids[n])];
            tree.leaf_triangles.push_back({triangle_bounds(tree, rec), rec.corner0, rec.corner1, rec.corner2,
                                           rec.surface, rec.index, ids[n]});
        }
        tree.leaves.push_back(int32_t(at));
        return;
    }
    const Bounds box = tree.nodes[at].box;
    float ex = box.max.x - box.min.x;
    float ey = box.max.y - box.min.y;
    float ez = box.max.z - box.min.z;
    float largest = std::max({ex, ey, ez});
    // Ties go to y, then z; x only when strictly the largest.
    int axis = ey == largest ? 1 : ez == largest ? 2 : 0;

    const std::vector<Vec3>& centres = tree_centres();
    std::stable_sort(ids, ids + count, [&](int32_t a, int32_t b) {
        return centre_less(vec_axis(centres[size_t(a)], axis), vec_axis(centres[size_t(b)], axis));
    });
    const size_t half = count / 2;
    tree_build_node(tree, ids, half);
    tree.nodes[at].right = int32_t(tree.nodes.size());
    tree_build_node(tree, ids + half, count - half);
}

// The move's line in mesh coordinates, in double, for pruning. A node whose
// box the line, over every time up to the hit's, passes farther from than the
// radius cannot hold a triangle the sweep would accept, so it is skipped: the
// walk reports exactly what testing it would have. Earlier times are not cut
// off, since a contact slightly before the start may be accepted.
struct LocalLine {
    double origin[3] = {0, 0, 0};
    double direction[3] = {0, 0, 0};
    double inverse[3] = {0, 0, 0};  // 1 / direction, where it is not 0
    double reach = 0;   // the radius in mesh units, with a rounding margin
    double margin = 0;  // per unit of coordinate size
    bool usable = false;
};

struct SweepQuery {
    const TriangleTree& tree;
    const Segment& segment;
    float radius;
    const Frame& frame;
    SweepHit& hit;
    Bounds local;  // the move's box in mesh coordinates
    LocalLine line;
};

LocalLine local_line(const Segment& segment, float radius, const Frame& frame) {
    LocalLine line;
    const Basis& m = frame.basis;
    const double a[3][3] = {{m.i.x, m.j.x, m.k.x}, {m.i.y, m.j.y, m.k.y}, {m.i.z, m.j.z, m.k.z}};
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    double det = a[0][0] * inv[0][0] + a[0][1] * inv[1][0] + a[0][2] * inv[2][0];
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return line;
    double norm = 0, inv_norm = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            inv[r][c] /= det;
            norm += a[r][c] * a[r][c];
            inv_norm += inv[r][c] * inv[r][c];
        }
    norm = std::sqrt(norm);
    inv_norm = std::sqrt(inv_norm);
    const double o[3] = {double(segment.origin.x) - frame.position.x, double(segment.origin.y) - frame.position.y,
                         double(segment.origin.z) - frame.position.z};
    const double d[3] = {segment.displacement.x, segment.displacement.y, segment.displacement.z};
    double world_size = std::fabs(frame.position.x) + std::fabs(frame.position.y) + std::fabs(frame.position.z) +
                        std::fabs(segment.origin.x) + std::fabs(segment.origin.y) + std::fabs(segment.origin.z) +
                        std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) + std::fabs(radius);
    for (int r = 0; r < 3; ++r) {
        line.origin[r] = inv[r][0] * o[0] + inv[r][1] * o[1] + inv[r][2] * o[2];
        line.direction[r] = inv[r][0] * d[0] + inv[r][1] * d[1] + inv[r][2] * d[2];
        if (line.direction[r] != 0) line.inverse[r] = 1 / line.direction[r];
    }
    // Float rounding of the placed corners and of the exact tests is far
    // below these margins: 1e-4 of every size involved.
    line.reach = std::fabs(radius) * inv_norm * (1 + 1e-4) + 1e-4 * inv_norm * world_size;
    line.margin = 1e-4 * inv_norm * norm;
    line.usable = std::isfinite(line.reach) && std::isfinite(line.margin);
    return line;
}

// False only when the line, up to time `until`, stays farther than the
// radius from the box. Times are found by multiplying with the inverse
// direction, which rounds differently from dividing only far inside the
// margins. Every comparison that prunes is false for a NaN (a box of
// infinite coordinates), which is never pruned.
inline bool line_reaches(const LocalLine& line, const Bounds& box, float until) {
    if (!line.usable) return true;
    const double lo[3] = {box.min.x, box.min.y, box.min.z};
    const double hi[3] = {box.max.x, box.max.y, box.max.z};
    double t_in = -INFINITY;
    double t_out = double(until) + 1e-6 * (1 + std::fabs(until));
    for (int a = 0; a < 3; ++a) {
        const double grow = line.reach + line.margin * (std::fabs(lo[a]) + std::fabs(hi[a]));
        const double low = lo[a] - grow - line.origin[a], high = hi[a] + grow - line.origin[a];
        if (line.direction[a] == 0) {
            if (low > 0 || high < 0) return false;
            continue;
        }
        double t1 = low * line.inverse[a];
        double t2 = high * line.inverse[a];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > t_in) t_in = t1;
        if (t2 < t_out) t_out = t2;
    }
    return !(t_in > t_out);
}

// Whether a tree's box overlaps a query's box, as bounds_overlap decides, in
// plain comparisons. Neither holds a NaN (bounds_add never stores one) and
// the query's box is empty on no axis (tree_sweep makes sure), but a tree's
// box may be: one over triangles without a number on that axis has min
// above max.
inline bool boxes_meet(const Bounds& a, const Bounds& query) {
    return a.min.x <= query.max.x && query.min.x <= a.max.x && a.min.x <= a.max.x &&
           a.min.y <= query.max.y && query.min.y <= a.max.y && a.min.y <= a.max.y &&
           a.min.z <= query.max.z && query.min.z <= a.max.z && a.min.z <= a.max.z;
}

// Whether the line test is worth its cost on a node: only when the node is
// small beside the query's box on some axis can the line pass it by while
// the boxes overlap (a long slanted ray). Skipping the test prunes less and
// so changes nothing but the time.
inline bool line_test_worthwhile(const Bounds& node, const Bounds& query) {
    return (node.max.x - node.min.x) * 2 < (query.max.x - query.min.x) ||
           (node.max.y - node.min.y) * 2 < (query.max.y - query.min.y) ||
           (node.max.z - node.min.z) * 2 < (query.max.z - query.min.z);
}

// The exact test of one triangle that its box and the line let through.
inline bool sweep_leaf_triangle(SweepQuery& q, const LeafTriangle& tri) {
    if (!boxes_meet(tri.box, q.local) || !line_reaches(q.line, tri.box, q.hit.time)) return false;
    const Vec3* v = q.tree.vertices.data();
    if (!sweep_triangle(q.hit, q.segment, q.radius, frame_apply(q.frame, v[tri.corner0]),
                        frame_apply(q.frame, v[tri.corner1]), frame_apply(q.frame, v[tri.corner2])))
        return false;
    q.hit.surface = tri.surface;
    q.hit.triangle = tri.index;
    return true;
}

// Tests a leaf's triangles in order; true when one gave the hit a contact.
bool sweep_leaf(SweepQuery& q, const TreeNode& leaf) {
    bool result = false;
    const LeafTriangle* tri = q.tree.leaf_triangles.data() + leaf.first;
    for (const LeafTriangle* end = tri + leaf.count; tri != end; ++tri)
        if (sweep_leaf_triangle(q, *tri)) result = true;
    return result;
}

// The walk visits the leaves left to right, as the triangles' order decides
// which of two contacts at the same time is kept.
bool tree_walk(SweepQuery& q) {
    const TreeNode* nodes = q.tree.nodes.data();
    int32_t pending[kMaxTreeDepth];
    int depth = 0;
    int32_t at = 0;
    bool result = false;
    for (;;) {
        const TreeNode& node = nodes[at];
        if (boxes_meet(node.box, q.local) &&
            (!line_test_worthwhile(node.box, q.local) || line_reaches(q.line, node.box, q.hit.time))) {
            if (node.right != 0) {
                pending[depth++] = node.right;
                ++at;
                continue;
            }
            if (sweep_leaf(q, node)) result = true;
        }
        if (depth == 0) return result;
        at = pending[--depth];
    }
}

// The triangles of one tree whose boxes meet a box in mesh coordinates, in
// the walk's order (places in the tree's leaf list). A later query whose own
// box lies inside that box can meet no other triangle, and the walk passes by
// only triangles it could not accept, so testing these in order gives the
// walk's result exactly.
struct Gathered {
    const TriangleTree* tree = nullptr;
    Bounds local;
    std::vector<int32_t> places;
};

// A few kept gatherings, so movers passing several meshes keep one each.
// Library-wide and kept for the program's life, as the build's centres are.
constexpr int kGatherings = 4;
struct Gatherings {
    Gathered kept[kGatherings];
    int next = 0;  // the one to replace next
};

Gatherings& gatherings() {
    static Gatherings* all = new Gatherings;
    return *all;
}

void gather(Gathered& into, const TriangleTree& tree, const Bounds& local) {
    into.tree = &tree;
    into.local = local;
    into.places.clear();
    const TreeNode* nodes = tree.nodes.data();
    int32_t pending[kMaxTreeDepth];
    int depth = 0;
    int32_t at = 0;
    for (;;) {
        const TreeNode& node = nodes[at];
        if (boxes_meet(node.box, local)) {
            if (node.right != 0) {
                pending[depth++] = node.right;
                ++at;
                continue;
            }
            for (int32_t n = node.first; n < node.first + node.count; ++n)
                if (boxes_meet(tree.leaf_triangles[size_t(n)].box, local)) into.places.push_back(n);
        }
        if (depth == 0) return;
        at = pending[--depth];
    }
}

bool contains(const Bounds& outer, const Bounds& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// The kept gathering that holds the query's box, or a new one over the box
// `ahead` grows the query's world box by.
const Gathered& gathered_for(SweepQuery& q, const Frame& inverse, Vec3 origin, float ahead) {
    Gatherings& all = gatherings();
    for (const Gathered& g : all.kept)
        if (g.tree == &q.tree && contains(g.local, q.local)) return g;
    const float reach = ahead + std::fabs(q.radius);
    Bounds world{{origin.x - reach, origin.y - reach, origin.z - reach},
                 {origin.x + reach, origin.y + reach, origin.z + reach}};
    Bounds region = bounds_mapped(world, inverse);
    // Grown to hold the query's own box whatever the rounding.
    bounds_add(region, q.local.min);
    bounds_add(region, q.local.max);
    Gathered& g = all.kept[all.next];
    all.next = (all.next + 1) % kGatherings;
    gather(g, q.tree, region);
    return g;
}

// A tree's triangles placed by one frame, each worked out the first time a
// sweep tests it: a mover's passes and moves near the same triangles test
// them again under the same frame. The values are those the test would work
// out afresh, so keeping them changes no result.
// Only the triangles tested are kept, in the order they were first tested;
// a slot per place in the leaf list finds them. A slot counts when its stamp
// is the placing's: a new placing takes a new stamp instead of clearing the
// slots, so that changing to it costs nothing however large the tree.
struct PlaceSlot {
    uint32_t stamp = 0;
    uint32_t at = 0;  // in Placing::placed
};

struct Placing {
    const TriangleTree* tree = nullptr;
    Frame frame;
    uint32_t stamp = 0;
    std::vector<PlaceSlot> slots;
    std::vector<PlacedTriangle> placed;
};

// A few kept, so that the ellipsoid movers' and the sphere movers' frames of
// one mesh, or a few meshes, keep one each. A placing that has worked out
// this many triangles starts afresh, so a huge tree keeps no more.
constexpr int kPlacings = 4;
constexpr size_t kMostPlaced = size_t(1) << 14;
struct Placings {
    Placing kept[kPlacings];
    int next = 0;  // the one to replace next
    uint32_t last_stamp = 0;
};

Placings& placings() {
    static Placings* all = new Placings;
    return *all;
}

// Gives `p` a stamp none of its slots holds, and forgets what it placed.
void restart_placing(Placing& p) {
    Placings& all = placings();
    if (++all.last_stamp == 0) {  // every stamp ever given is to be forgotten
        for (Placing& each : all.kept) {
            std::fill(each.slots.begin(), each.slots.end(), PlaceSlot{});
            if (&each != &p) each.tree = nullptr;
        }
        all.last_stamp = 1;
    }
    p.stamp = all.last_stamp;
    p.placed.clear();
}

// Frames made by the same arithmetic from the same values are equal bit for
// bit; one that differs only in the sign of a zero just gets its own placing.
bool same_frame(const Frame& a, const Frame& b) { return std::memcmp(&a, &b, sizeof(Frame)) == 0; }

Placing& placing_for(const TriangleTree& tree, const Frame& frame) {
    Placings& all = placings();
    for (Placing& p : all.kept)
        if (p.tree == &tree && same_frame(p.frame, frame)) return p;
    Placing& p = all.kept[all.next];
    all.next = (all.next + 1) % kPlacings;
    p.tree = &tree;
    p.frame = frame;
    if (p.slots.size() < tree.leaf_triangles.size()) p.slots.resize(tree.leaf_triangles.size());
    restart_placing(p);
    return p;
}

// The exact test of one gathered triangle that its box lets through, on its
// kept placed form.
inline bool sweep_gathered_triangle(SweepQuery& q, Placing& placing, int32_t place) {
    const LeafTriangle& tri = q.tree.leaf_triangles[size_t(place)];
    // No line test: a move that gathers is no longer than its radius, so its
    // line passes within reach of nearly every box its box meets.
    if (!boxes_meet(tri.box, q.local)) return false;
    PlaceSlot& slot = placing.slots[size_t(place)];
    if (slot.stamp != placing.stamp) {
        if (placing.placed.size() == kMostPlaced) restart_placing(placing);
        slot = {placing.stamp, uint32_t(placing.placed.size())};
        const Vec3* v = q.tree.vertices.data();
        placing.placed.emplace_back();
        place_triangle(placing.placed.back(), frame_apply(q.frame, v[tri.corner0]),
                       frame_apply(q.frame, v[tri.corner1]), frame_apply(q.frame, v[tri.corner2]));
    }
    if (!sweep_placed_triangle(q.hit, q.segment, q.radius, placing.placed[slot.at])) return false;
    q.hit.surface = tri.surface;
    q.hit.triangle = tri.index;
    return true;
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
    tree->leaf_triangles.reserve(ids.size());
    tree_build_node(*tree, ids.data(), ids.size());
    return tree;
}

void c_tree_free(TriangleTree* tree) {
    if (!tree) return;
    // A later tree may be made at the same address.
    for (Gathered& g : gatherings().kept)
        if (g.tree == tree) g.tree = nullptr;
    for (Placing& p : placings().kept)
        if (p.tree == tree) p.tree = nullptr;
    delete tree;
}

bool tree_sweep(const TriangleTree* tree, const Segment& segment, float radius,
                const Frame& frame, SweepHit& hit, float ahead) {
    if (!tree || tree->nodes.empty()) return false;
    Vec3 o = segment.origin;
    Vec3 end = vec_add(o, segment.displacement);
    Bounds world{{std::fmin(o.x, end.x) - radius, std::fmin(o.y, end.y) - radius,
                  std::fmin(o.z, end.z) - radius},
                 {std::fmax(o.x, end.x) + radius, std::fmax(o.y, end.y) + radius,
                  std::fmax(o.z, end.z) + radius}};
    const Frame* inverse = frame_inverse(frame);
    if (!inverse) return false;
    SweepQuery q{*tree, segment, radius, frame, hit, bounds_mapped(world, *inverse),
                 local_line(segment, radius, frame)};
    // An empty query box (a segment with broken coordinates) meets nothing.
    const Bounds& local = q.local;
    if (!(local.min.x <= local.max.x && local.min.y <= local.max.y && local.min.z <= local.max.z))
        return false;
    // A move longer than its radius sweeps a thin shape, and the box it can
    // reach holds far more triangles than a walk of each pass meets.
    if (!(ahead > 0) || !(ahead <= std::fabs(radius))) return tree_walk(q);
    const Gathered& g = gathered_for(q, *inverse, o, ahead);
    Placing& placing = placing_for(*tree, frame);
    bool result = false;
    for (int32_t place : g.places)
        if (sweep_gathered_triangle(q, placing, place)) result = true;
    return result;
}
