// World update and sequence playback commands. Each forwards to the member
// of the same name.
#pragma once

#include "engine/global.h"
#include "engine/loaders/md2_loader.h"
#include "engine/scene/entity.h"

// Call once a frame, after moving the entities and before RenderWorld: the
// collisions of the moves made since the last call are resolved here. Hidden
// entities take no part in the collision pass (a hidden mover is swept from
// where it was hidden once it is shown) but still animate.
int UpdateWorld(float anim_speed = 1);

// seq 0 is the whole animation the file holds; ExtractAnimSeq makes the others.
int Animate(TEntity* ent, int mode = 1, float speed = 1, int seq = 0, int trans = 0);
int SetAnimTime(TEntity* ent, float time, int seq = 0);
// seq is the sequence first and last count in, not the new one: the new
// sequence's number is the result.
int ExtractAnimSeq(TEntity* ent, int first, int last, int seq = 0);
int AnimSeq(TEntity* ent);
int AnimLength(TEntity* ent);
float AnimTime(TEntity* ent);
int Animating(TEntity* ent);
