// Value objects, the last-contact record with its getters, and the rings of
// temporary bases and frames.
#include <cmath>

#include "collision/geometry/geometry.h"
#include "collision/geometry/temporaries.h"

namespace {

// Constant-initialised, so every slot holds the identity before any code runs.
Basis basis_pool[kTemporaryRing];
Frame frame_pool[kTemporaryRing];
unsigned basis_pool_counter = 0;
unsigned frame_pool_counter = 0;

// Backs the c_final and c_hit getters. contact_result hands out a writable reference, so a new
// write replaces what they return.
ContactResult contact;

}  // namespace

ContactResult& contact_result() { return contact; }

// The slot still holds its old value, and the pointer is good only until kTemporaryRing further
// takes come round to it: copy what has to last.
Basis* basis_take() { return &basis_pool[basis_pool_counter++ % kTemporaryRing]; }
Frame* frame_take() { return &frame_pool[frame_pool_counter++ % kTemporaryRing]; }

Basis* basis_mul(const Basis& a, const Basis& b) {
    Basis* out = basis_take();
    // Built in a local first, because a or b may itself be the slot just taken.
    Basis r{basis_apply(a, b.i), basis_apply(a, b.j), basis_apply(a, b.k)};
    *out = r;
    return out;
}

Frame* frame_mul(const Frame& a, const Frame& b) {
    Basis* basis = basis_mul(a.basis, b.basis);
    Frame* out = frame_take();
    out->basis = *basis;
    // The result applies b first, then a: A(Bp + q) + r = (AB)p + (Aq + r), so b's position goes
    // through a's basis.
    out->position = vec_add(basis_apply(a.basis, b.position), a.position);
    return out;
}

Frame* frame_inverse(const Frame& f) {
    const Basis& m = f.basis;
    double det = basis_determinant(m);
    // Tested before a slot is taken, so a singular or non-finite basis gives null and leaves both
    // rings where they were.
    if (det == 0 || !std::isfinite(det)) return nullptr;
    // Rows of the inverse are the cross products of pairs of columns.
    Vec3 r0 = vec_cross(m.j, m.k);
    Vec3 r1 = vec_cross(m.k, m.i);
    Vec3 r2 = vec_cross(m.i, m.j);
    Basis* inv = basis_take();
    // r0 to r2 are rows while a Basis stores columns, so i gathers their x parts. A uniform scale
    // of 2 gives r0 = (4, 0, 0) and det 8, hence i.x = 0.5.
    inv->i = {float(r0.x / det), float(r1.x / det), float(r2.x / det)};
    inv->j = {float(r0.y / det), float(r1.y / det), float(r2.y / det)};
    inv->k = {float(r0.z / det), float(r1.z / det), float(r2.z / det)};
    Frame* out = frame_take();
    out->basis = *inv;
    // With scale 2 and position (4, 0, 0) this is (-2, 0, 0), which takes the point x = 4 back to
    // 0.
    out->position = basis_apply(*inv, vec_neg(f.position));
    return out;
}

Vec3* c_vec_new(float x, float y, float z) { return new Vec3{x, y, z}; }
void c_vec_set(Vec3* v, float x, float y, float z) {
    if (v) *v = {x, y, z};
}
void c_vec_free(Vec3* v) { delete v; }
float c_vec_x(const Vec3* v) { return v ? v->x : 0; }
float c_vec_y(const Vec3* v) { return v ? v->y : 0; }
float c_vec_z(const Vec3* v) { return v ? v->z : 0; }

Segment* c_segment_new(float ox, float oy, float oz, float dx, float dy, float dz) {
    return new Segment{{ox, oy, oz}, {dx, dy, dz}};
}
void c_segment_set(Segment* s, float ox, float oy, float oz, float dx, float dy, float dz) {
    if (s) *s = {{ox, oy, oz}, {dx, dy, dz}};
}
void c_segment_free(Segment* s) { delete s; }

// Three null axes make an all-zero basis, not the identity, and frame_inverse returns null for it.
static Vec3 value_or_zero(const Vec3* v) { return v ? *v : Vec3{}; }

Basis* c_basis_new(const Vec3* i, const Vec3* j, const Vec3* k) {
    return new Basis{value_or_zero(i), value_or_zero(j), value_or_zero(k)};
}
void c_basis_set(Basis* b, const Vec3* i, const Vec3* j, const Vec3* k) {
    if (b) *b = {value_or_zero(i), value_or_zero(j), value_or_zero(k)};
}
void c_basis_free(Basis* b) { delete b; }

Frame* c_frame_new(const Basis* b, const Vec3* p) {
    Frame* f = new Frame;
    c_frame_set(f, b, p);
    return f;
}
void c_frame_set(Frame* f, const Basis* b, const Vec3* p) {
    if (!f) return;
    // A null b keeps the basis the frame already has, whereas a null p resets the position to
    // zero.
    if (b) f->basis = *b;
    f->position = value_or_zero(p);
}
void c_frame_free(Frame* f) { delete f; }

SweepHit* c_hit_new() { return new SweepHit; }
void c_hit_free(SweepHit* hit) { delete hit; }

float c_final_x() { return contact.final.x; }
float c_final_y() { return contact.final.y; }
float c_final_z() { return contact.final.z; }
float c_hit_x() { return contact.point.x; }
float c_hit_y() { return contact.point.y; }
float c_hit_z() { return contact.point.z; }
float c_hit_nx() { return contact.normal.x; }
float c_hit_ny() { return contact.normal.y; }
float c_hit_nz() { return contact.normal.z; }
float c_hit_time() { return contact.time; }
int32_t c_hit_surface() { return contact.surface; }
int32_t c_hit_triangle() { return contact.triangle; }

namespace {
Quat quat_mul(const Quat& a, const Quat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
}  // namespace

Quat euler_to_quat(float pitch, float yaw, float roll) {
    float hp = -pitch / 2, hy = yaw / 2, hr = -roll / 2;
    Quat qx{std::cos(hp), std::sin(hp), 0, 0};
    Quat qy{std::cos(hy), 0, std::sin(hy), 0};
    Quat qz{std::cos(hr), 0, 0, std::sin(hr)};
    // The order matters: rotating v as q v q*, yaw acts first, then pitch, then roll. A yaw of pi
    // alone gives about (0, 0, 1, 0), w first.
    return quat_mul(quat_mul(qz, qx), qy);
}
