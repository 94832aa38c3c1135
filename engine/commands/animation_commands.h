// World update and sequence playback commands. Each forwards to the member
// of the same name.
#pragma once

#include "engine/global.h"
#include "engine/loaders/md2_loader.h"
#include "engine/scene/entity.h"

int UpdateWorld(float anim_speed = 1);

// mode 0 stop, 1 loop, 2 ping-pong, 3 once.
int Animate(TEntity* ent, int mode = 1, float speed = 1, int seq = 0, int trans = 0);
int SetAnimTime(TEntity* ent, float time, int seq = 0);
int ExtractAnimSeq(TEntity* ent, int first, int last, int seq = 0);
int AnimSeq(TEntity* ent);
int AnimLength(TEntity* ent);
float AnimTime(TEntity* ent);
int Animating(TEntity* ent);
