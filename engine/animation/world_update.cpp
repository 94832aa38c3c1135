// TGlobal::UpdateWorld: the collision pass, then one step of every entity's
// sequence or MD2 playback.
#include <cmath>

#include "engine/animation/pose.h"
#include "engine/animation/sequences.h"
#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/entity.h"
#include "engine/scene/listed_entities.h"

namespace {

// Moves a looping time that passed `last` back into the sequence, carrying
// the overshoot. A step longer than the sequence wraps by whole lengths; a
// sequence without length restarts at its first frame.
float WrapLoop(float t, float first, float last) {
    const float len = last - first;
    if (len <= 0) return first;
    t = first + (t - last);
    if (t > last) t = first + std::fmod(t - first, len);
    return t;
}

void StepSequence(TEntity* e, float speed) {
    if (e->anim == 0 || e->anim_update != 1) return;
    int first_frame, last_frame;
    SequenceFrames(e, e->anim_seq, first_frame, last_frame);
    const float first = static_cast<float>(first_frame), last = static_cast<float>(last_frame);

    if (e->anim_trans > 0) {
        e->anim_trans -= 1;
        const bool arrival = e->anim_trans == 1;
        if (e->anim_trans > 0) {
            e->anim_time += (1 - e->anim_time) / static_cast<float>(e->anim_trans);
            BlendSequence(e, e->anim_time, first_frame, last_frame);
            if (arrival) e->anim_time = first;
            return;
        }
    }

    // The pose shown is the time before this update's step.
    PoseSequence(e, e->anim_time, first_frame, last_frame);
    const float step = e->anim_speed * speed;
    if (e->anim_mode == 0) {
        e->anim_update = 0;
    } else if (e->anim_mode == 1) {
        e->anim_time += step;
        if (e->anim_time > last) e->anim_time = WrapLoop(e->anim_time, first, last);
    } else if (e->anim_mode == 2) {
        if (e->anim_dir == 1) {
            e->anim_time += step;
            if (e->anim_time > last) {
                e->anim_time -= step;
                e->anim_dir = -1;
            }
        }
        if (e->anim_dir == -1) {
            e->anim_time -= step;
            if (e->anim_time < first) {
                e->anim_time += step;
                e->anim_dir = 1;
            }
        }
    } else if (e->anim_mode == 3) {
        e->anim_time += step;
        if (e->anim_time > last) {
            e->anim_time = last;
            e->anim_mode = 0;
        }
    }
}

void StepMD2(TEntity* e) {
    if (e->md2_anim != 1) return;
    const float start = static_cast<float>(e->md2_start), end = static_cast<float>(e->md2_end);
    switch (e->md2_mode) {
        case 1:
            e->md2_time += e->md2_speed;
            if (e->md2_time > end) e->md2_time = start;
            break;
        case 2:
            e->md2_time += e->md2_speed;
            if (e->md2_time > end || e->md2_time < start) e->md2_speed = -e->md2_speed;
            break;
        case 3:
            e->md2_time += e->md2_speed;
            if (e->md2_time > end) e->md2_anim = 0;
            break;
        default:
            break;
    }
    if (auto* mesh = dynamic_cast<TMesh*>(e)) mesh->SetMD2Frame();
}

}  // namespace

int TGlobal::UpdateWorld(float anim_speed) {
    UpdateCollisions();
    if (!TEntity::entity_list) return 0;
    // Posing adds or removes no entity, so the array stays right for the walk.
    const std::vector<TEntity*>& entities = ListedEntities(*TEntity::entity_list);
    const size_t n = entities.size();
    // Most entities are only looked at (bones, unanimated meshes), and with
    // many of them that look is a miss: ask for their line a few ahead.
    constexpr size_t kLead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kLead < n) __builtin_prefetch(&entities[i + kLead]->anim);
        TEntity* e = entities[i];
        if (e->ismd2 == 0)
            StepSequence(e, anim_speed);
        else
            StepMD2(e);
    }
    return 0;
}
