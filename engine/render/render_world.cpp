#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/render_list.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity_kind.h"
#include "engine/scene/light.h"
#include "engine/scene/listed_entities.h"
#include "engine/scene/sprite.h"
#include "platform/gl.h"

namespace {

// One list serves every camera of every frame: cameras render one after the
// other, and keeping it keeps its buffers.
TRenderList& FrameRenderList() {
    static TRenderList* list = new TRenderList;
    return *list;
}

// Accumulation clears and sums obey the scissor box, which holds the last
// camera's viewport; they have to cover every camera's viewport.
template <class F>
void OverWholeWindow(F&& accumulate) {
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) glDisable(GL_SCISSOR_TEST);
    accumulate();
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Each entity is read once to gather it and once to draw it; with many of
// them neither read finds it in the cache. The walks ask for the memory of
// the entities some places ahead, so that it is on its way when needed: an
// entity's own fields first, and its brush once its brush pointer is near.
constexpr int kObjectLead = 16;
constexpr int kBrushLead = 8;

// The first and last byte of each run of fields the walks read from a mesh,
// in the order they lie (type and parent, matrix and appearance, bounds to
// the surface lists): only their lines are asked for, not all of the object.
// A prefetch never faults, so lines past a smaller entity do no harm.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kHotBytes[] = {
    0,
    offsetof(TMesh, parent),
    offsetof(TMesh, mat),
    offsetof(TMesh, hide),
    offsetof(TMesh, fade_alpha),
    offsetof(TMesh, brush),
    offsetof(TMesh, cull_radius),
    offsetof(TMesh, anim_render) + sizeof(int) - 1,
    offsetof(TMesh, min_x),
    offsetof(TMesh, reset_bounds),
    offsetof(TMesh, surf_list),
    offsetof(TMesh, anim_surf_list) + sizeof(TList<TSurface>) - 1,
};
#pragma GCC diagnostic pop

void PrefetchObject(const TEntity* e) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(e);
    uintptr_t last_line = ~uintptr_t{0};
    for (size_t offset : kHotBytes) {
        const uintptr_t line = (p + offset) & ~uintptr_t{63};
        if (line == last_line) continue;
        __builtin_prefetch(reinterpret_cast<const void*>(line));
        last_line = line;
    }
}

void PrefetchBrush(const TEntity* e) {
    if (const TBrush* b = e->brush.get()) {
        // Alpha reads from the start to the first texture slot, which may
        // lie one line past the colour.
        __builtin_prefetch(b);
        __builtin_prefetch(&b->alpha);
        __builtin_prefetch(&b->tex[0]);
    }
}

void RenderVisibleCameras() {
    for (TEntity* ent : *TCamera::camera_list) {
        auto* cam = dynamic_cast<TCamera*>(ent);
        if (cam && cam->Hidden() != 1) TGlobal::RenderCamera(cam);
    }
}

void UpdateSprite(TCamera* cam, TSprite* sprite) {
    TMatrix& sp = sprite->mat_sp;
    const bool scaled = sprite->scale_x != 1 || sprite->scale_y != 1;
    if (sprite->view_mode == 2) {
        sp = sprite->mat;
        if (scaled) sp.Scale(sprite->scale_x, sprite->scale_y, 1);
        return;
    }
    const float x = sprite->mat.grid[3][0], y = sprite->mat.grid[3][1], z = sprite->mat.grid[3][2];
    sprite->mat = cam->mat;
    sprite->mat.grid[3][0] = x;
    sprite->mat.grid[3][1] = y;
    sprite->mat.grid[3][2] = z;
    sp = sprite->mat;
    if (sprite->angle != 0) sp.RotateRoll(sprite->angle);
    if (scaled) sp.Scale(sprite->scale_x, sprite->scale_y, 1);
    if (sprite->handle_x != 0 || sprite->handle_y != 0)
        sp.Translate(-sprite->handle_x, -sprite->handle_y, 0);
}

}  // namespace

int TGlobal::RenderWorld() {
    RequireGLContext("RenderWorld");
    if (aa_enabled != 0) return RenderWorldAA();
    RenderVisibleCameras();
    return 0;
}

int TGlobal::RenderWorldAA() {
    RequireGLContext("RenderWorldAA");
    // The camera reads its jitter row by pass number: never past the table.
    const int passes = std::min(aa_passes, static_cast<int>(jitter ? jitter->size() : 0));
    if (passes <= 0) {
        RenderVisibleCameras();
        return 0;
    }
    OverWholeWindow([] { glClear(GL_ACCUM_BUFFER_BIT); });
    const float weight = 1.0f / static_cast<float>(passes);
    for (aa_pass = 0; aa_pass < passes; ++aa_pass) {
        RenderVisibleCameras();
        OverWholeWindow([weight] { glAccum(GL_ACCUM, weight); });
    }
    aa_pass = 0;
    OverWholeWindow([] { glAccum(GL_RETURN, 1.0f); });
    glFlush();
    return 0;
}

int TGlobal::RenderCamera(TCamera* cam) {
    RequireGLContext("RenderCamera");
    // A viewport without area shows nothing, and its projection divides by
    // its size: drawing through it would only change state (a blend
    // function, fog) that a later camera's meshes inherit.
    if (!cam || cam->vwidth <= 0 || cam->vheight <= 0) return 0;
    cam->Update();
    for (TLight* light : *TLight::light_list) light->Update();

    TRenderList& list = FrameRenderList();
    list.Clear();
    // Nothing the gathering calls adds or removes entities.
    const std::vector<TEntity*>& entities = ListedEntities(*TEntity::entity_list);
    for (size_t i = 0; i < entities.size(); ++i) {
        if (i + kObjectLead < entities.size()) PrefetchObject(entities[i + kObjectLead]);
        if (i + kBrushLead < entities.size()) PrefetchBrush(entities[i + kBrushLead]);
        TEntity* ent = entities[i];
        TMesh* mesh = AsMesh(ent);
        if (!mesh || mesh->Hidden() == 1) continue;
        if (mesh->brush && mesh->brush->alpha == 0) continue;
        mesh->GetBounds();
        // Kept when the distance truncates to a non-zero integer (NaN never does).
        const float in_view = cam->EntityInFrustum(mesh);
        if (!(in_view >= 1.0f || in_view <= -1.0f)) continue;
        if (mesh->auto_fade == 1) AutoFade(cam, mesh);
        mesh->alpha_order = mesh->Alpha() != 0 ? cam->EntityDistanceSquared(mesh) : 0.0f;
        list.Add(mesh);
    }

    // Held by reference: a mesh's own Update may free entities.
    const std::vector<Ref<TMesh>>& meshes = list.Meshes();
    // A sprite's draw matrix depends on the camera alone, so each is made
    // just before its sprite draws rather than in a pass of its own.
    BeginMeshDrawWalk();
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (i + kObjectLead < meshes.size()) PrefetchObject(meshes[i + kObjectLead].get());
        if (i + kBrushLead < meshes.size()) PrefetchBrush(meshes[i + kBrushLead].get());
        TMesh* mesh = meshes[i].get();
        if (TSprite* sprite = AsSprite(mesh)) UpdateSprite(cam, sprite);
        mesh->Update();
    }
    EndMeshDrawWalk();
    list.Clear();
    return 0;
}

int TGlobal::AutoFade(TCamera* cam, TMesh* mesh) {
    if (!cam || !mesh) return 0;
    const float d = cam->EntityDistance(mesh);
    if (d <= mesh->fade_near)
        mesh->fade_alpha = 0;
    else if (d < mesh->fade_far)
        mesh->fade_alpha = (d - mesh->fade_near) / (mesh->fade_far - mesh->fade_near);
    else
        mesh->fade_alpha = 1;
    return 0;
}

int TGlobal::RenderListAdd(TMesh* mesh, TList<TMesh>* list) {
    if (!mesh || !list) return 0;
    using Link = TList<TMesh>::Link;
    const int order = mesh->order;
    const float alpha_order = mesh->alpha_order;

    if (order > 0 || (order == 0 && !(alpha_order > 0))) {
        // Forwards from the head; insert before the first element at or
        // below the mesh's order (order 0 for an opaque mesh).
        for (Link* l = list->FirstLink(); l; l = l->NextLink())
            if (l->Value()->order <= order) {
                list->InsertBeforeLink(mesh, l);
                return 0;
            }
        list->AddLast(mesh);
        return 0;
    }
    // Backwards from the tail; insert after the first element that stops the walk.
    for (Link* l = list->LastLink(); l; l = l->PrevLink()) {
        const TMesh* e = l->Value();
        const bool stop = order < 0 ? e->order >= order
                                    : e->order >= 0 &&
                                          (e->alpha_order >= alpha_order || e->alpha_order == 0);
        if (stop) {
            list->InsertAfterLink(mesh, l);
            return 0;
        }
    }
    list->AddFirst(mesh);
    return 0;
}

int TGlobal::UpdateSprites(TCamera* cam, TList<TMesh>* list) {
    if (!cam || !list) return 0;
    for (TMesh* mesh : *list)
        if (TSprite* sprite = AsSprite(mesh)) UpdateSprite(cam, sprite);
    return 0;
}
