#include "engine/module.h"

#include "collision/collision_pair.h"
#include "collision/pick.h"
#include "engine/global.h"
#include "engine/material/texture.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"

// The platform needs no start-up of its own here: the window and its video
// system start with Graphics3D, and the image decoders are tried in a fixed
// order (JPEG, PNG, BMP) without registration. The MD2 normal table
// (engine/loaders/md2_normals.h) is constant data and exists from the start.
int InitEngineModule() {
    static bool started = false;
    if (started) return 0;
    started = true;
    if (!TGlobal::jitter) TGlobal::jitter = new TGlobal::JitterTable{};
    if (!TEntity::entity_list) TEntity::entity_list = new TList<TEntity>;
    if (!TCamera::camera_list) TCamera::camera_list = new TList<TEntity>;
    if (!TLight::gl_light_ids) {
        TLight::gl_light_ids = new std::array<int, 8>;
        for (int i = 0; i < 8; ++i) (*TLight::gl_light_ids)[i] = 0x4000 + i;  // GL_LIGHT0 + i
    }
    if (!TLight::light_list) TLight::light_list = new TList<TLight>;
    if (!TTexture::tex_list) TTexture::tex_list = new TList<TTexture>;
    if (!TTexture::tex_filter_list) TTexture::tex_filter_list = new TList<TTextureFilter>;
    if (!TPick::pick_ent_list) TPick::pick_ent_list = new TList<TEntity>;
    if (!TCollisionPair::collision_pair_list)
        TCollisionPair::collision_pair_list = new TList<TCollisionPair>;
    if (!TCollisionPair::collision_type_lists)
        TCollisionPair::collision_type_lists = new TCollisionPair::TypeLists{};
    return 0;
}
