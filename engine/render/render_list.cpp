/*
 * Builds a camera's draw order in a treap, or skips the build when the meshes repeat the previous
 * list. While Adds match the old inputs they only advance a counter; the first mismatch rebuilds
 * the matching prefix as a tree, and later Adds insert straight into it. Meshes flattens the tree
 * into input numbers, which outlive Clear and are what a repeated list reuses. Calls run Clear,
 * the Adds, then Meshes.
 */
#include "engine/render/render_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/mesh/mesh.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The blended walk stops at an element of order >= 0 whose alpha_order is 0
// or at least the new mesh's; it passes over negative orders. As one number:
// negative orders never stop it, alpha_order 0 always does, any other
// alpha_order stops it when >= the new mesh's (NaN never does).
float BlendedKey(int order, float alpha_order) {
    // Tested before alpha_order: an element of order -1 with alpha_order 0 must be passed over,
    // not stop the walk.
    if (order < 0) return -kInf;
    if (alpha_order == 0) return kInf;
    // A NaN stored as a key could stick in max_key through std::max and hide larger keys below it.
    if (std::isnan(alpha_order)) return -kInf;
    return alpha_order;
}

}  // namespace

void TRenderList::Clear() {
    ordered_.clear();
    ordered_valid_ = false;
    count_ = 0;
    // Only a list that Meshes finished has a drawn_ matching inputs_; otherwise both start over.
    same_ = built_;
    if (!same_) Rebuild(0);
}

// Reads the children's stored extremes, so they must be up to date first: callers work from the
// bottom up.
void TRenderList::Refresh(int t) {
    Node& n = nodes_[t];
    n.min_order = n.max_order = n.order;
    n.max_key = n.key;
    for (int c : {n.left, n.right}) {
        if (c < 0) continue;
        const Node& k = nodes_[c];
        n.min_order = std::min(n.min_order, k.min_order);
        n.max_order = std::max(n.max_order, k.max_order);
        n.max_key = std::max(n.max_key, k.max_key);
    }
}

// Everything in a comes before everything in b. The higher priority becomes the root, which keeps
// the expected depth logarithmic.
int TRenderList::Merge(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
        nodes_[a].right = Merge(nodes_[a].right, b);
        Refresh(a);
        return a;
    }
    nodes_[b].left = Merge(a, nodes_[b].left);
    Refresh(b);
    return b;
}

// Looks left first, because earlier elements lie there, then at the node, then right. Orders 5, 3,
// 0 with limit 3 split into 5 and 3, 0, so a new 3 lands ahead of the old one.
void TRenderList::SplitBeforeFirstAtMost(int t, int limit, int& left, int& right) {
    if (t < 0) {
        left = right = -1;
        return;
    }
    Node& n = nodes_[t];
    if (n.left >= 0 && nodes_[n.left].min_order <= limit) {
        int rest;
        SplitBeforeFirstAtMost(n.left, limit, left, rest);
        nodes_[t].left = rest;
        right = t;
    } else if (n.order <= limit) {
        left = n.left;
        n.left = -1;
        right = t;
    } else {
        int rest;
        SplitBeforeFirstAtMost(n.right, limit, rest, right);
        nodes_[t].right = rest;
        left = t;
    }
    Refresh(t);
}

// Mirror image of the split above: the right subtree is tried first. Keys 9, 4, 2 with limit 4
// split into 9, 4 and 2, so of two equal distances the later added comes second.
template <class V>
void TRenderList::SplitAfterLastAtLeast(int t, V Node::*value, V Node::*largest, V limit,
                                        int& left, int& right) {
    if (t < 0) {
        left = right = -1;
        return;
    }
    Node& n = nodes_[t];
    if (n.right >= 0 && nodes_[n.right].*largest >= limit) {
        int rest;
        SplitAfterLastAtLeast(n.right, value, largest, limit, rest, right);
        nodes_[t].right = rest;
        left = t;
    } else if (n.*value >= limit) {
        right = n.right;
        n.right = -1;
        left = t;
    } else {
        int rest;
        SplitAfterLastAtLeast(n.left, value, largest, limit, left, rest);
        nodes_[t].left = rest;
        right = t;
    }
    Refresh(t);
}

void TRenderList::Add(TMesh* mesh) {
    const Input in{mesh, mesh->order, mesh->alpha_order};
    ordered_valid_ = false;
    // A NaN alpha_order is unequal even to itself, so a list holding one is built anew.
    if (same_ && count_ < static_cast<int>(inputs_.size()) && inputs_[count_] == in) {
        ++count_;
        return;
    }
    if (same_) {
        // The first difference: the list so far is built after all.
        Rebuild(count_);
        same_ = false;
    }
    // Should Clear come before the next Meshes, this stops the outdated drawn_ from being reused.
    built_ = false;
    inputs_.resize(count_);
    inputs_.push_back(in);
    ++count_;
    Insert(in);
}

void TRenderList::Rebuild(int count) {
    nodes_.clear();
    root_ = -1;
    inputs_.resize(count);
    // Replayed in the order added, since ties are placed by it.
    for (const Input& in : inputs_) Insert(in);
}

void TRenderList::Insert(const Input& in) {
    // xorshift32: priorities only need to be well spread, not unpredictable.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;

    // Nodes and inputs grow in step, so one number serves both. Links are indices because
    // push_back may move the nodes.
    const int id = static_cast<int>(nodes_.size());
    Node node;
    node.input = id;
    node.order = in.order;
    node.key = BlendedKey(in.order, in.alpha_order);
    node.priority = seed_;
    nodes_.push_back(node);
    Refresh(id);

    int left = -1, right = -1;
    if (in.order > 0) {
        SplitBeforeFirstAtMost(root_, in.order, left, right);
    } else if (in.order < 0) {
        SplitAfterLastAtLeast(root_, &Node::order, &Node::max_order, in.order, left, right);
    } else if (in.alpha_order > 0) {
        SplitAfterLastAtLeast(root_, &Node::key, &Node::max_key, in.alpha_order, left, right);
    } else {
        // Also taken for a negative or NaN alpha_order, as neither is > 0.
        SplitBeforeFirstAtMost(root_, 0, left, right);
    }
    root_ = Merge(Merge(left, id), right);
}

const std::vector<Ref<TMesh>>& TRenderList::Meshes() {
    if (ordered_valid_) return ordered_;
    // The count matters too: after A, B, C, a list of just A, B matches at each Add yet is not the
    // same list.
    reused_ = same_ && count_ == static_cast<int>(inputs_.size());
    if (!reused_) {
        // Fewer meshes than the list before, all alike so far: build them.
        if (same_) Rebuild(count_);
        same_ = false;
        built_ = false;
        drawn_.clear();
        stack_.clear();
        // The tree's depth changes from frame to frame; its size bounds it.
        stack_.reserve(nodes_.size());
        // In-order walk with its own stack: left subtree, node, right subtree.
        int t = root_;
        while (t >= 0 || !stack_.empty()) {
            while (t >= 0) {
                stack_.push_back(t);
                t = nodes_[t].left;
            }
            t = stack_.back();
            stack_.pop_back();
            drawn_.push_back(nodes_[t].input);
            t = nodes_[t].right;
        }
    }
    built_ = true;
    ordered_.clear();
    for (int i : drawn_) ordered_.emplace_back(inputs_[static_cast<size_t>(i)].mesh);
    ordered_valid_ = true;
    return ordered_;
}
