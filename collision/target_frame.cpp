/*
 * Turns an entity's matrix into the Frame a contact test takes, supplies the triangle tree for
 * polygon tests, and maps the surface number of a hit back to the mesh's surface.
 */
#include "collision/target_frame.h"

#include "collision/col_tree.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/entity.h"

TargetFrame::TargetFrame()
    : i_(c_vec_new(1, 0, 0)),
      j_(c_vec_new(0, 1, 0)),
      k_(c_vec_new(0, 0, 1)),
      position_(c_vec_new(0, 0, 0)),
      basis_(c_basis_new(i_, j_, k_)),
      frame_(c_frame_new(basis_, position_)) {}

const Frame* TargetFrame::Of(const TEntity& ent) {
    const auto& g = ent.mat.grid;  // grid[column][row]
    c_vec_set(i_, g[0][0], g[0][1], -g[0][2]);
    c_vec_set(j_, g[1][0], g[1][1], -g[1][2]);
    c_vec_set(k_, -g[2][0], -g[2][1], g[2][2]);
    c_vec_set(position_, g[3][0], g[3][1], -g[3][2]);
    // The setters copy values, so the vectors must be filled before the basis and the basis before
    // the frame, or the frame would keep the previous entity's axes.
    c_basis_set(basis_, i_, j_, k_);
    c_frame_set(frame_, basis_, position_);
    return frame_;
}

const TriangleTree* PolygonCollider(TEntity* ent) {
    auto* mesh = dynamic_cast<TMesh*>(ent);
    if (!mesh || !mesh->col_tree) return nullptr;
    mesh->col_tree->TreeCheck(mesh);
    return mesh->col_tree->c_col_tree;
}

TSurface* HitSurface(TEntity* ent, int surface) {
    auto* mesh = dynamic_cast<TMesh*>(ent);
    return mesh ? mesh->GetSurface(surface) : nullptr;
}
