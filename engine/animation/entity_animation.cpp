// The playback members of TEntity. Starting, stopping and defining playback
// only writes fields; UpdateWorld and SetAnimTime do the posing.
#include <cmath>

#include "engine/animation/pose.h"
#include "engine/animation/sequences.h"
#include "engine/scene/entity.h"
#include "platform/error.h"
#include "platform/text.h"

namespace {

// Each caller runs this check before writing any field, so a refused sequence number leaves the
// entity's playback as it was.
void RequireSequence(const TEntity* ent, const char* operation, int seq) {
    if (!HasSequence(ent, seq))
        ThrowRuntimeException(std::string(operation) + ": sequence " + StringFromInt(seq) +
                              " does not exist (the entity has 0 to " +
                              StringFromInt(ent->no_seqs) + ")");
}

// t moved by whole sequence lengths into first..last. Huge times are reduced
// with fmod instead of subtracting one length at a time, which would never
// end once len is below the spacing of floats around t.
float WrapIntoSequence(float t, int first, int last) {
    const float len = static_cast<float>(last - first);
    // A range of one frame has nothing to wrap in, so t comes back unchanged; this also keeps a
    // zero length out of the fmod calls below.
    if (len <= 0) return t;
    const float lo = static_cast<float>(first), hi = static_cast<float>(last);
    constexpr int kSteps = 64;
    // The test is strict, so a time exactly on the last frame stays there. With 10..20, 35 steps
    // to 25 and then 15, while 20 is kept.
    for (int i = 0; i < kSteps && t > hi; ++i) t -= len;
    if (t > hi) t = lo + std::fmod(t - lo, len);
    for (int i = 0; i < kSteps && t < lo; ++i) t += len;
    if (t < lo) {
        const float r = std::fmod(t - lo, len);  // in (-len, 0]
        // fmod keeps the sign of t - lo, so a remainder below zero counts back from the end. With
        // 10..20, -993 is -353 after 64 steps, r is -3 and the result is 17. A remainder of 0 must
        // give lo, as stepping would; the other formula would give hi.
        t = r == 0 ? lo : lo + len + r;
    }
    return t;
}

}  // namespace

int TEntity::Animate(int mode, float speed, int seq, int trans) {
    RequireSequence(this, "Animate", seq);
    anim_mode = mode;
    anim_speed = speed;
    anim_seq = seq;
    anim_trans = trans;
    // The time is the blend factor while a transition blends. A transition of
    // one update blends nothing, so playback starts at the first frame.
    anim_time = trans > 1 ? 0.0f : static_cast<float>(anim_seqs_first[static_cast<size_t>(seq)]);
    // StepSequence in UpdateWorld skips an entity unless this is 1, so nothing is posed until the
    // next update.
    anim_update = 1;
    return 0;
}

// Poses at once and parks playback: anim_update 0 keeps UpdateWorld from moving the pose on, and
// mode -1 lets AnimTime still report the time. With frames 10..20, time 13 becomes 23, wraps to
// 13, and AnimTime then returns 3.
int TEntity::SetAnimTime(float time, int seq) {
    RequireSequence(this, "SetAnimTime", seq);
    anim_mode = -1;
    anim_speed = 0;
    anim_seq = seq;
    anim_trans = 0;
    anim_update = 0;
    int first, last;
    SequenceFrames(this, seq, first, last);
    const float t = WrapIntoSequence(time + static_cast<float>(first), first, last);
    PoseSequence(this, t, first, last);
    anim_time = t;
    return 0;
}

int TEntity::ExtractAnimSeq(int first, int last, int seq) {
    RequireSequence(this, "ExtractAnimSeq", seq);
    // first and last count from the start of seq. If seq starts at frame 20, 5 and 10 are stored
    // as 25 and 30.
    const int offset = seq != 0 ? anim_seqs_first[static_cast<size_t>(seq)] : 0;
    no_seqs += 1;
    // The tables need one entry more than no_seqs, because sequence 0 takes a slot of its own.
    anim_seqs_first.resize(static_cast<size_t>(no_seqs) + 1, 0);
    anim_seqs_last.resize(static_cast<size_t>(no_seqs) + 1, 0);
    anim_seqs_first[static_cast<size_t>(no_seqs)] = first + offset;
    anim_seqs_last[static_cast<size_t>(no_seqs)] = last + offset;
    return no_seqs;
}

int TEntity::AnimSeq() { return anim_seq; }

int TEntity::AnimLength() {
    int first, last;
    SequenceFrames(this, anim_seq, first, last);
    return last - first;
}

float TEntity::AnimTime() {
    // During a transition anim_time holds the blend factor, not a frame, so it must not be
    // reported as a time.
    if (anim_trans > 0) return 0;
    if (anim_mode > 0 || anim_mode == -1) {
        int first, last;
        SequenceFrames(this, anim_seq, first, last);
        return anim_time - static_cast<float>(first);
    }
    return 0;
}

// A pose set by SetAnimTime counts as not animating, since it leaves mode -1 and no transition.
int TEntity::Animating() { return (anim_trans > 0 || anim_mode > 0) ? 1 : 0; }

int TEntity::AnimateMD2(int mode, float speed, int start, int end, float transition) {
    md2_mode = mode;
    md2_speed = speed;
    md2_start = start;
    md2_time = static_cast<float>(start);
    // An end of -1 stands for md2_framenumber.
    md2_end = end == -1 ? md2_framenumber : end;
    md2_transition = transition;
    md2_anim = 1;
    return 0;
}

// Checks the number and the entry before writing, then restarts at the range's first frame;
// md2_speed and md2_transition keep their values.
int TEntity::MD2SetAnimation(int n, int mode) {
    if (n > static_cast<int>(md2_animation.size()) - 1)
        ThrowRuntimeException("AnimNr is higher than the defined animations!");
    if (n < 0)
        ThrowRuntimeException("MD2SetAnimation: animation number " + StringFromInt(n) +
                              " is below 0");
    const TMD2Ani* range = md2_animation[static_cast<size_t>(n)].get();
    if (!range)
        ThrowRuntimeException("MD2SetAnimation: animation " + StringFromInt(n) + " is empty");
    md2_start = range->Start;
    md2_end = range->_End;
    md2_mode = mode;
    md2_anim = 1;
    md2_time = static_cast<float>(md2_start);
    return 0;
}

int TEntity::MD2DefineAnimation(int start, int end) {
    Ref<TMD2Ani> range = new TMD2Ani;
    range->Start = start;
    range->_End = end;
    md2_animation.push_back(range);
    // Ranges are only appended here, so the index of the new last entry is the number
    // MD2SetAnimation takes, counted from 0.
    return static_cast<int>(md2_animation.size()) - 1;
}

int TEntity::MD2AnimSpeed(float speed) {
    md2_speed = speed;
    return 0;
}

// This is the raw frame time, not counted from md2_start as AnimTime counts from its sequence.
float TEntity::MD2AnimTime() { return md2_time; }

int TEntity::MD2AnimLength() { return md2_framenumber; }

unsigned char TEntity::MD2Animating() { return md2_anim; }
