/*
 * Gives sequence playback a plain function interface: each entity pointer goes through Require,
 * along with the command's own name from __func__, and the member is called on the reference that
 * comes back. Commands that only act return a constant 0, and queries return the member's result.
 */
#include "engine/commands/animation_commands.h"

#include "engine/commands/require.h"

int UpdateWorld(float anim_speed) {
    TGlobal::UpdateWorld(anim_speed);
    return 0;
}

int Animate(TEntity* ent, int mode, float speed, int seq, int trans) {
    Require(ent, __func__).Animate(mode, speed, seq, trans);
    return 0;
}
int SetAnimTime(TEntity* ent, float time, int seq) {
    Require(ent, __func__).SetAnimTime(time, seq);
    return 0;
}
int ExtractAnimSeq(TEntity* ent, int first, int last, int seq) {
    return Require(ent, __func__).ExtractAnimSeq(first, last, seq);
}
int AnimSeq(TEntity* ent) { return Require(ent, __func__).AnimSeq(); }
int AnimLength(TEntity* ent) { return Require(ent, __func__).AnimLength(); }
float AnimTime(TEntity* ent) { return Require(ent, __func__).AnimTime(); }
int Animating(TEntity* ent) { return Require(ent, __func__).Animating(); }
