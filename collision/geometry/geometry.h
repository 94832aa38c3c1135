// The collision geometry library: swept spheres against spheres, boxes and
// triangle trees, the move state with its stop and slide responses, and
// mesh-to-mesh intersection.
//
// Plain functions over small value types. It knows nothing of the engine: the
// engine hands it positions, radii and entity frames in user coordinates
// (left-handed, z into the screen) and reads results back through the
// c_hit_* / c_final_* getters. An object returned by a *_new function belongs
// to the caller until the matching *_free. Nothing here reports errors:
// degenerate input (zero-area faces, zero-length edges, singular frames)
// simply gives no contact.
//
// Single-threaded: one library-wide contact record and two rings of
// temporaries are shared by every move and pick.
#pragma once

#include <cstdint>
#include <vector>

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// The point at parameter t is origin + displacement * t, t from 0 to 1.
struct Segment {
    Vec3 origin;
    Vec3 displacement;
};

// Columns of a 3 x 3 matrix: the images of the x, y and z axes.
struct Basis {
    Vec3 i{1, 0, 0};
    Vec3 j{0, 1, 0};
    Vec3 k{0, 0, 1};
};

// Places a target's own coordinates in the world: basis * p + position.
struct Frame {
    Basis basis;
    Vec3 position;
};

// Axis-aligned box. Boxes that only touch overlap. Corner n takes x from max
// when bit 0 of n is set, y when bit 1 is set, z when bit 2 is set.
struct Bounds {
    Vec3 min;
    Vec3 max;
};

// The nearest accepted contact of a sweep. A test accepts only a contact not
// later than `time`, so a run of tests on one hit keeps the earliest.
struct SweepHit {
    float time = 1.0f;
    Vec3 normal;
    int32_t surface = 0;
    int32_t triangle = 0;
};

// The library-wide record of the last contact, read through the getters.
struct ContactResult {
    Vec3 final;
    int32_t triangle = 0;
    int32_t surface = 0;
    float time = 0;
    Vec3 normal;
    Vec3 point;
};

// Points with normal . p + d >= 0 lie on the front side.
struct ContactPlane {
    Vec3 normal;
    float d = 0;
};

// One mover's journey through one collision update. Positions marked scaled
// have y multiplied by y_scale: an ellipsoid of radii (rx, ry, rx) becomes a
// sphere of radius rx in that space.
struct MoveState {
    Vec3 dest;       // scaled
    Vec3 src;        // scaled
    Vec3 radii;      // as given
    Vec3 panic_pos;  // unscaled start: where a mover goes back to when the response gives up
    Frame scale_frame;
    float radius = 0;
    float y_unscale = 1;
    float y_scale = 1;
    int32_t plane_count = 0;
    ContactPlane planes[2];
    Segment seg;  // scaled, origin src, displacement dest - src
    Vec3 first_dir;
    float remaining = 0;
    float remaining_xz = 0;
    int32_t hit_count = 0;
    float target_radius = 1;
    Vec3 box_min{1, 1, 1};
    Vec3 box_max{1, 1, 1};
};

struct TriangleRecord {
    int32_t surface = 0;  // from 1
    int32_t corner0 = 0, corner1 = 0, corner2 = 0;
    int32_t index = 0;  // within its surface, from 0
};

// Accumulates the surfaces of one mesh; all vertices share one numbering.
struct MeshList {
    std::vector<TriangleRecord> records;
    std::vector<Vec3> vertices;
};

// One node of a triangle tree, kept depth first in one array from the root
// (node 0): an inner node's left child comes right after it and its right
// child at `right`; a leaf (right == 0, the root's place, which is no one's
// child) holds the `count` triangles of the tree's leaf list from `first`.
struct TreeNode {
    Bounds box;
    int32_t right = 0;
    int32_t first = 0;
    int32_t count = 0;
};

// A triangle as a leaf holds it: its box in mesh coordinates (corners as
// Bounds adds them), its corners and what a hit on it reports.
struct LeafTriangle {
    Bounds box;
    int32_t corner0 = 0, corner1 = 0, corner2 = 0;
    int32_t surface = 0;
    int32_t index = 0;
    int32_t id = 0;  // its place in TriangleTree::triangles
};

// A mesh's triangles in its own coordinates under a tree of boxes.
struct TriangleTree {
    std::vector<Vec3> vertices;
    std::vector<TriangleRecord> triangles;  // a triangle's id is its place here
    std::vector<TreeNode> nodes;
    std::vector<LeafTriangle> leaf_triangles;  // leaf by leaf, left to right
    std::vector<int32_t> leaves;  // the leaves' places in `nodes`, left to right
};

// ---- values -------------------------------------------------------------

Vec3* c_vec_new(float x, float y, float z);
void c_vec_set(Vec3* v, float x, float y, float z);
void c_vec_free(Vec3* v);
float c_vec_x(const Vec3* v);
float c_vec_y(const Vec3* v);
float c_vec_z(const Vec3* v);

Segment* c_segment_new(float ox, float oy, float oz, float dx, float dy, float dz);
void c_segment_set(Segment* s, float ox, float oy, float oz, float dx, float dy, float dz);
void c_segment_free(Segment* s);

Basis* c_basis_new(const Vec3* i, const Vec3* j, const Vec3* k);
void c_basis_set(Basis* b, const Vec3* i, const Vec3* j, const Vec3* k);
void c_basis_free(Basis* b);

Frame* c_frame_new(const Basis* b, const Vec3* p);
void c_frame_set(Frame* f, const Basis* b, const Vec3* p);
void c_frame_free(Frame* f);

SweepHit* c_hit_new();
void c_hit_free(SweepHit* hit);

// ---- last contact ---------------------------------------------------------

float c_final_x();
float c_final_y();
float c_final_z();
float c_hit_x();
float c_hit_y();
float c_hit_z();
float c_hit_nx();
float c_hit_ny();
float c_hit_nz();
float c_hit_time();
int32_t c_hit_surface();
int32_t c_hit_triangle();

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
};
// Qz(-roll) * Qx(-pitch) * Qy(yaw), angles in radians.
Quat euler_to_quat(float pitch, float yaw, float roll);

// ---- moves and picks --------------------------------------------------------

// Methods (collision methods and pick modes alike): 1 sphere, 2 polygon, 3 box.
enum : int32_t { kMethodSphere = 1, kMethodPolygon = 2, kMethodBox = 3 };

MoveState* c_move_new(const Vec3* dest, const Vec3* src, const Vec3* radii);
void c_move_set_target(MoveState* state, float radius, float min_x, float min_y, float min_z,
                       float max_x, float max_y, float max_z);
// 1 when this target gave a contact the hit accepted.
int32_t c_move_test(MoveState* state, SweepHit* hit, const Frame* frame,
                    const TriangleTree* collider, int32_t method);
// Turns the hit into a slide or a stop; 1 when another pass is to run.
int32_t c_move_respond(MoveState* state, SweepHit* hit, int32_t response);
// 1 when the mover is to be placed at c_final_x/y/z.
int32_t c_move_finish(MoveState* state);
void c_move_free(MoveState* state);
// A pick segment against one target, unscaled; sets the contact point too.
int32_t c_pick_test(MoveState* state, const Segment* segment, float radius, SweepHit* hit,
                    const Frame* frame, const TriangleTree* collider, int32_t method);

// The dispatch behind both tests. `frame` is the target's own frame,
// `y_scale` the move's y scaling (1 for picks) and `ahead` how far the move
// may still go (0 for picks; see tree_sweep).
bool sweep_target(const Segment& segment, float radius, const Frame& frame,
                  const TriangleTree* collider, int32_t method, SweepHit& hit,
                  const MoveState& state, float y_scale, float ahead = 0);

// ---- swept-sphere tests ---------------------------------------------------
// Each returns true when it stored a contact in the hit. Triangles and box
// faces are one-sided: hit only from the side their normal points to. At
// radius 0 they are watertight: a line through an edge or corner that faces
// share meets at least one of those facing it.

bool hit_accept(SweepHit& hit, const Segment& seg, float t, Vec3 n);
bool sweep_sphere(SweepHit& hit, const Segment& seg, float radius, Vec3 centre,
                  float target_radius);
bool sweep_edge(Vec3 a, Vec3 b, Vec3 n, Vec3 m, const Segment& seg, float radius,
                SweepHit& hit);
// `e` is the edge's unit direction and `length` its length, as sweep_edge
// finds them from its corners.
bool sweep_edge_along(Vec3 a, Vec3 e, float length, Vec3 n, Vec3 m, const Segment& seg, float radius,
                      SweepHit& hit);
// The face normal is (c1 - c0) x (c2 - c0).
bool sweep_triangle(SweepHit& hit, const Segment& seg, float radius, Vec3 c0, Vec3 c1, Vec3 c2);

// The plane through a face's edge, perpendicular to the face, whose normal
// points into the face.
struct EdgePlane {
    Vec3 m;
    double dm = 0;
};

// What sweep_triangle works out from a triangle's placed corners alone, kept
// so that a triangle tested again under the same frame skips that work.
struct PlacedTriangle {
    Vec3 corners[3];
    Vec3 normal;
    double negative_offset = 0;  // -(normal . corner 0)
    EdgePlane edge_planes[3];    // edge e runs from corner e to corner e + 1
    Vec3 edge_directions[3];
    float edge_lengths[3] = {0, 0, 0};
};
void place_triangle(PlacedTriangle& out, Vec3 c0, Vec3 c1, Vec3 c2);
// The same contact as sweep_triangle on the corners `tri` was placed from.
bool sweep_placed_triangle(SweepHit& hit, const Segment& seg, float radius, const PlacedTriangle& tri);
bool sweep_box(SweepHit& hit, const Segment& seg, float radius, const Bounds& box);

// ---- triangle trees -----------------------------------------------------------

MeshList* c_mesh_list_new();
// Appends tri_count records {surface, tris[3i..3i+2], i}, then vert_count
// vertices (x, y, z each) from `verts`. Corners are 32-bit and already in the
// list's shared numbering; no offset is added here.
void c_mesh_list_append(MeshList* list, int32_t tri_count, int32_t vert_count,
                        const int32_t* tris, const float* verts, int32_t surface);
void c_mesh_list_free(MeshList* list);
// Builds from copies of the list's contents; a triangle with a corner outside
// the vertex array is left out.
TriangleTree* c_tree_build(const MeshList* list);
void c_tree_free(TriangleTree* tree);
// `ahead`, when above 0, says the caller's next sweeps of this tree start and
// end within that distance of this segment's origin (a move's later passes,
// which go no farther than the move's remaining length): when it is not
// beyond the radius, the triangles so near are gathered once and kept, and
// those later sweeps test only them. The result is the same either way.
bool tree_sweep(const TriangleTree* tree, const Segment& segment, float radius,
                const Frame& frame, SweepHit& hit, float ahead = 0);

// ---- mesh-to-mesh intersection --------------------------------------------

// True when an edge of `other` crosses or touches the plate's plane inside or
// on the border of the plate. One-sided in the roles: plate edges are not
// tested against `other`.
bool triangles_intersect(const Vec3 plate[3], const Vec3 other[3]);
// True when some triangle of `tree`, placed by `frame` into the coordinates of
// `other`, intersects some triangle of `other`.
bool tree_intersects_tree(const TriangleTree* tree, const TriangleTree* other, const Frame& frame);
