// How an entity looks and where it stands in drawing (its brush, fading,
// order, visibility), its name, and the read-only queries over its hierarchy
// and derived values.

#include <cmath>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/entity_kind.h"

// ---- brush, fading and order ----

int TEntity::EntityColor(float red, float green, float blue) {
    brush->red = red / 255.0f;
    brush->green = green / 255.0f;
    brush->blue = blue / 255.0f;
    return 0;
}

int TEntity::EntityAlpha(float alpha) {
    brush->alpha = alpha;
    return 0;
}

int TEntity::EntityShininess(float shine) {
    brush->shine = shine;
    return 0;
}

int TEntity::EntityTexture(TTexture* texture, int frame, int index) {
    brush->SetTextureSlot(texture, frame, index);
    return 0;
}

int TEntity::EntityBlend(int blend) {
    brush->blend = blend;
    if (auto* mesh = dynamic_cast<TMesh*>(this); mesh && mesh->surf_list) {
        for (TSurface* surf : *mesh->surf_list)
            if (surf->brush) surf->brush->blend = blend;
    }
    return 0;
}

int TEntity::EntityFX(int fx) {
    brush->fx = fx;
    return 0;
}

int TEntity::EntityAutoFade(float near_dist, float far_dist) {
    auto_fade = 1;
    fade_near = near_dist;
    fade_far = far_dist;
    return 0;
}

int TEntity::PaintEntity(TBrush* paint) {
    if (paint) brush->CopyPaintFrom(*paint);
    return 0;
}

int TEntity::EntityOrder(int new_order) {
    order = new_order;
    // Cameras render in camera_list order, so a camera takes its new place
    // there; everything else is ordered by the render list each frame. A
    // freed camera is not listed again.
    if (dynamic_cast<TCamera*>(this) && TCamera::camera_list) {
        Ref<TEntity> keep(this);
        if (TCamera::camera_list->Remove(this)) EntityListAdd(TCamera::camera_list);
    }
    return 0;
}

// ---- visibility and naming ----

int TEntity::ShowEntity() {
    hide = 0;
    return 0;
}

int TEntity::HideEntity() {
    hide = 1;
    return 0;
}

int TEntity::Hidden() {
    for (const TEntity* e = this; e; e = e->parent)
        if (e->hide == 1) return 1;
    return 0;
}

int TEntity::NameEntity(const std::string& new_name) {
    name = new_name;
    return 0;
}

std::string TEntity::EntityName() { return name; }

std::string TEntity::EntityClass() { return class_name; }

// ---- hierarchy queries ----

int TEntity::CountChildren() { return child_list.Count(); }

TEntity* TEntity::GetChild(int n) {
    if (n < 1) return nullptr;
    return child_list.ValueAtIndex(n - 1);
}

TEntity* TEntity::FindChild(const std::string& child_name) {
    for (TEntity* child : child_list) {
        if (child->name == child_name) return child;  // no copy of every name on the way
        if (TEntity* found = child->FindChild(child_name)) return found;
    }
    return nullptr;
}

int TEntity::CountAllChildren(TEntity* ent, int n) {
    if (!ent) return 0;
    for (TEntity* child : ent->child_list) n = CountAllChildren(child, n + 1);
    return n;
}

TEntity* TEntity::GetChildFromAll(int n, int& count, TEntity* ent) {
    const EntityList& children = ent ? ent->child_list : child_list;
    TEntity* result = nullptr;
    for (TEntity* child : children) {
        ++count;
        if (count == n) return child;
        // One search per subtree: a subtree without the n-th descendant
        // leaves result null and only advances count.
        if (!result) result = GetChildFromAll(n, count, child);
    }
    return result;
}

// ---- derived values ----

int TEntity::MeshCullRadius(float radius) {
    cull_radius = -radius;
    return 0;
}

int TEntity::BoundingSphereNew(float& x, float& y, float& z, float& r) {
    x = EntityX(1);
    y = EntityY(1);
    z = EntityZ(1);
    r = std::fabs(cull_radius);

    TMesh* mesh = AsMesh(this);
    if (!mesh) return 0;

    // The box as it stands; callers refresh it with GetBounds.
    const float cx = mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f;
    const float cy = mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f;
    const float cz = mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f;
    TFormPoint(cx, cy, cz, this, nullptr);
    x = tformed_x;
    y = tformed_y;
    z = tformed_z;

    const float radius = std::fabs(cull_radius);
    float largest = radius * EntityScaleX(1);
    const float along_y = radius * EntityScaleY(1);
    const float along_z = radius * EntityScaleZ(1);
    if (along_y > largest) largest = along_y;
    if (along_z > largest) largest = along_z;
    r = std::fabs(largest);
    return 0;
}

float TEntity::GetMatElement(int row, int col) {
    if (row < 0 || row > 3 || col < 0 || col > 3) return 0;
    return mat.grid[row][col];
}
