// TList: the engine's doubly linked list of shared objects.
//
// The list owns its elements (each link holds a Ref). A walk survives the
// removal of the element it stands on: a removed link keeps its forward link,
// and a walk skips links that are no longer in the list. Removal is by
// identity. Walking allocates nothing, so per-frame walks stay cheap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/object.h"

template <class T>
class TList {
public:
    class Link : public RefCounted {
    public:
        T* Value() const { return value_.get(); }
        bool Listed() const { return owner_ != nullptr; }
        // The next and previous links still in the list, or null.
        Link* NextLink() const {
            Link* l = next_.get();
            while (l && !l->owner_) l = l->next_.get();
            return l;
        }
        Link* PrevLink() const { return owner_ ? prev_ : nullptr; }

    private:
        friend class TList;
        Ref<T> value_;
        Ref<Link> next_;      // strong: keeps what follows alive for a walk
        Link* prev_ = nullptr;
        TList* owner_ = nullptr;
    };

    // Forward iteration over the elements; survives removal of the current one.
    class Iterator {
    public:
        explicit Iterator(Link* l) : link_(l) {}
        T* operator*() const { return link_->Value(); }
        Iterator& operator++() {
            link_ = link_->NextLink();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return link_.get() != o.link_.get(); }
        bool operator==(const Iterator& o) const { return link_.get() == o.link_.get(); }

    private:
        Ref<Link> link_;
    };

    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() { Clear(); }

    Iterator begin() const { return Iterator(head_.get()); }
    Iterator end() const { return Iterator(nullptr); }

    int Count() const { return count_; }
    // Changes with every insertion, removal and clearing, and no two lists
    // of one element type ever share one: a copy of the elements is still
    // right while the list and its stamp are the ones that were copied.
    uint64_t Stamp() const { return stamp_; }
    bool IsEmpty() const { return count_ == 0; }
    Link* FirstLink() const { return head_.get(); }
    Link* LastLink() const { return tail_; }
    T* First() const { return head_ ? head_->Value() : nullptr; }
    T* Last() const { return tail_ ? tail_->Value() : nullptr; }

    Link* AddFirst(T* v) { return InsertBeforeLink(v, head_.get()); }
    Link* AddLast(T* v) { return InsertAfterLink(v, tail_); }

    // Inserts before `at`; a null `at` appends.
    Link* InsertBeforeLink(T* v, Link* at) {
        if (!at) return InsertAfterLink(v, tail_);
        return InsertAfterLink(v, at->prev_);
    }

    // Inserts after `at`; a null `at` puts the element first.
    Link* InsertAfterLink(T* v, Link* at) {
        Ref<Link> l(new Link);
        l->value_ = v;
        l->owner_ = this;
        l->prev_ = at;
        if (at) {
            l->next_ = at->next_;
            at->next_ = l;
        } else {
            l->next_ = head_;
            head_ = l;
        }
        if (l->next_) l->next_->prev_ = l.get(); else tail_ = l.get();
        ++count_;
        stamp_ = NextStamp();
        return l.get();
    }

    Link* FindLink(const T* v) const {
        for (Link* l = head_.get(); l; l = l->next_.get())
            if (l->value_.get() == v) return l;
        return nullptr;
    }
    bool Contains(const T* v) const { return FindLink(v) != nullptr; }

    // Removes the first occurrence of v; returns whether it was listed.
    bool Remove(const T* v) {
        Link* l = FindLink(v);
        if (!l) return false;
        RemoveLink(l);
        return true;
    }

    void RemoveLink(Link* l) {
        if (!l || l->owner_ != this) return;
        Ref<Link> keep(l);
        if (l->prev_) l->prev_->next_ = l->next_; else head_ = l->next_;
        if (l->next_) l->next_->prev_ = l->prev_; else tail_ = l->prev_;
        l->owner_ = nullptr;
        l->prev_ = nullptr;
        --count_;
        stamp_ = NextStamp();
        l->value_ = nullptr;  // may free the element; the link itself stays for a walk
    }

    // Element at a 0-based position, or null.
    T* ValueAtIndex(int index) const {
        if (index < 0) return nullptr;
        for (Link* l = head_.get(); l; l = l->next_.get())
            if (index-- == 0) return l->Value();
        return nullptr;
    }

    // Strong references to the current elements, for walks that free elements
    // other than the one they stand on.
    std::vector<Ref<T>> Snapshot() const {
        std::vector<Ref<T>> out;
        out.reserve(count_);
        for (Link* l = head_.get(); l; l = l->next_.get()) out.push_back(l->value_);
        return out;
    }

    void Clear() {
        // Unlinked one by one so that a long list is not destroyed recursively.
        while (head_) {
            Ref<Link> l = head_;
            head_ = l->next_;
            l->next_ = nullptr;
            l->prev_ = nullptr;
            l->owner_ = nullptr;
            l->value_ = nullptr;
        }
        tail_ = nullptr;
        count_ = 0;
        stamp_ = NextStamp();
    }

private:
    static uint64_t NextStamp() {
        static std::atomic<uint64_t> next{0};
        return next.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    Ref<Link> head_;
    Link* tail_ = nullptr;
    int count_ = 0;
    uint64_t stamp_ = NextStamp();
};
