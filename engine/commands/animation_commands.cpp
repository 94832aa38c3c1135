#include "engine/commands/animation_commands.h"

int UpdateWorld(float anim_speed) {
    TGlobal::UpdateWorld(anim_speed);
    return 0;
}

int Animate(TEntity* ent, int mode, float speed, int seq, int trans) {
    ent->Animate(mode, speed, seq, trans);
    return 0;
}
int SetAnimTime(TEntity* ent, float time, int seq) {
    ent->SetAnimTime(time, seq);
    return 0;
}
int ExtractAnimSeq(TEntity* ent, int first, int last, int seq) {
    return ent->ExtractAnimSeq(first, last, seq);
}
int AnimSeq(TEntity* ent) { return ent->AnimSeq(); }
int AnimLength(TEntity* ent) { return ent->AnimLength(); }
float AnimTime(TEntity* ent) { return ent->AnimTime(); }
int Animating(TEntity* ent) { return ent->Animating(); }
