#pragma once

#include "platform/automation/Unknown.h"

#include <cstddef>
#include <utility>

namespace fk::com {

// An owning, reference-counted pointer to an interface (or to an object implementing one).
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference on `p`.
    explicit ComPtr(T* p) : m_ptr(p) {
        if (m_ptr) m_ptr->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_ptr) {}
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <typename U>
    ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.get())) {}
    template <typename U>
    ComPtr(ComPtr<U>&& other) noexcept : m_ptr(static_cast<T*>(other.detach())) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Wraps a pointer that already carries a reference (an out-parameter's result).
    static ComPtr adopt(T* p) {
        ComPtr result;
        result.m_ptr = p;
        return result;
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    void reset() {
        if (T* p = std::exchange(m_ptr, nullptr)) p->Release();
    }
    // Gives up ownership without releasing.
    T* detach() { return std::exchange(m_ptr, nullptr); }
    // For out-parameters: releases the current pointer and exposes the slot.
    T** put() {
        reset();
        return &m_ptr;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void swap(ComPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    // Queries for another interface; an empty pointer when the object does not have it.
    template <typename U>
    ComPtr<U> query() const {
        ComPtr<U> result;
        if (m_ptr) m_ptr->QueryInterface(U::iid, result.put_void());
        return result;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.m_ptr == nullptr; }

private:
    T* m_ptr = nullptr;
};

// Queries `p` for interface U.
template <typename U, typename T>
ComPtr<U> query(T* p) {
    ComPtr<U> result;
    if (p) p->QueryInterface(U::iid, result.put_void());
    return result;
}

// True when two interface pointers name the same object (compared through their IUnknown).
bool same_object(IUnknown* a, IUnknown* b);

} // namespace fk::com
