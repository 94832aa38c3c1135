// TRenderList: one camera's meshes in draw order.
//
// The order is the one TGlobal::RenderListAdd gives by walking a linked list
// from one end: positive orders first (largest first), then opaque meshes of
// order 0 (the one added later first), then blended meshes of order 0 far to
// near, then negative orders (-1 first). The walk's stopping rules are kept
// exactly, odd placements included (a blended mesh passes over nearer blended
// meshes of positive order), but each insertion finds its place in O(log n):
// the elements sit in a treap keyed by their list position, and every node
// knows the smallest and largest order and the largest blended key below it,
// so the first (or last) element a walk would stop at is found by descending.
//
// Reused from frame to frame: Clear keeps every buffer's capacity, so a frame
// with no more meshes than an earlier one allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/forward.h"
#include "platform/object.h"

class TRenderList {
public:
    void Clear();
    // Puts the mesh where RenderListAdd would, reading its order and
    // alpha_order now.
    void Add(TMesh* mesh);
    int Count() const { return static_cast<int>(nodes_.size()); }
    // The meshes in draw order; valid until the next Add or Clear.
    const std::vector<Ref<TMesh>>& Meshes();

private:
    struct Node {
        TMesh* mesh = nullptr;
        int order = 0;
        float key = 0;  // what the blended walk compares; see BlendedKey
        uint32_t priority = 0;
        int left = -1, right = -1;
        int min_order = 0, max_order = 0;
        float max_key = 0;
    };

    void Refresh(int t);
    int Merge(int a, int b);
    // Splits t so that `right` starts at the first element (from the front)
    // with order <= limit; everything goes left when there is none.
    void SplitBeforeFirstAtMost(int t, int limit, int& left, int& right);
    // Splits t so that `left` ends at the last element whose `value` >= limit
    // (everything goes right when there is none); `largest` is the field
    // holding the largest `value` of a node's subtree.
    template <class V>
    void SplitAfterLastAtLeast(int t, V Node::*value, V Node::*largest, V limit, int& left,
                               int& right);

    std::vector<Node> nodes_;
    std::vector<Ref<TMesh>> ordered_;
    std::vector<int> stack_;
    int root_ = -1;
    bool ordered_valid_ = false;
    uint32_t seed_ = 0x9e3779b9u;
};
