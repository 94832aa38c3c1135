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
// with no more meshes than an earlier one allocates nothing. A list whose
// meshes come in the same sequence, with the same order and alpha_order, as
// the one before it (nothing moved, nothing came or went) is not built again:
// Add only compares, and Meshes gives the last order once more. That order
// names the same mesh pointers as this frame's, so it is right even where a
// freed mesh's memory went to a new one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/forward.h"
#include "platform/object.h"

class TRenderList {
public:
    // Starts a new list; drops the references Meshes handed out.
    void Clear();
    // Puts the mesh where RenderListAdd would, reading its order and
    // alpha_order now.
    void Add(TMesh* mesh);
    int Count() const { return count_; }
    // The meshes in draw order; valid until the next Add or Clear.
    const std::vector<Ref<TMesh>>& Meshes();
    // Whether the last Meshes reused the order of the list before.
    bool Reused() const { return reused_; }

private:
    // What an Add reads from its mesh.
    struct Input {
        TMesh* mesh;
        int order;
        float alpha_order;
        bool operator==(const Input&) const = default;
    };

    void Insert(const Input& in);
    // Builds the tree from the first `count` inputs.
    void Rebuild(int count);

    struct Node {
        int input = 0;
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

    std::vector<Input> inputs_;  // this list's Adds so far, then the last list's
    std::vector<int> drawn_;     // input numbers in draw order, of the last built list
    int count_ = 0;              // Adds since Clear
    bool built_ = true;          // drawn_ is the order of inputs_ (none of none)
    bool same_ = false;          // every Add since Clear matched the last list's
    bool reused_ = false;
    std::vector<Node> nodes_;
    std::vector<Ref<TMesh>> ordered_;
    std::vector<int> stack_;
    int root_ = -1;
    bool ordered_valid_ = false;
    uint32_t seed_ = 0x9e3779b9u;
};
