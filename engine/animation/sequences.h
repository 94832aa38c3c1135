// Reading an entity's sequence table safely.
#pragma once

#include "engine/scene/entity.h"

// Whether seq names one of the entity's sequences (0 to no_seqs).
inline bool HasSequence(const TEntity* ent, int seq) {
    return seq >= 0 && seq <= ent->no_seqs &&
           static_cast<size_t>(seq) < ent->anim_seqs_first.size() &&
           static_cast<size_t>(seq) < ent->anim_seqs_last.size();
}

// The first and last frame of sequence seq; 0 and 0 when there is none, so
// that a sequence number written straight into anim_seq never reads outside
// the table.
inline void SequenceFrames(const TEntity* ent, int seq, int& first, int& last) {
    if (!HasSequence(ent, seq)) {
        first = last = 0;
        return;
    }
    first = ent->anim_seqs_first[static_cast<size_t>(seq)];
    last = ent->anim_seqs_last[static_cast<size_t>(seq)];
}
