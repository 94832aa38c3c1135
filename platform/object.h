// Shared ownership for every scene object.
//
// Engine objects carry their own reference count (an intrusive count), so a raw
// pointer handed out by a command can always become an owning Ref<T> again.
// Class-level lists and child lists hold Ref<T>; parent pointers and handles
// returned to callers are raw and do not own. An object is destroyed when its
// last Ref goes away.
#pragma once

#include <cstddef>
#include <utility>

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) : refs_(0) {}  // a copy starts unowned
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void Retain() const { ++refs_; }
    void Release() const {
        if (--refs_ == 0) delete this;
    }
    int RefCount() const { return refs_; }

private:
    mutable int refs_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) { if (p_) p_->Retain(); }
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->Retain(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    Ref(const Ref<U>& o) : p_(o.get()) { if (p_) p_->Retain(); }
    ~Ref() { if (p_) p_->Release(); }

    Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

// Makes a new object owned by the returned Ref.
template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}
