// A reference to a COM object that releases it, for tests.
#pragma once

#include "COM/ComBase.h"

#include <utility>

namespace Velmora {

template <class T> class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller owns.
    explicit ComPtr(T* pointer) : m_pointer(pointer) {}
    ComPtr(const ComPtr& other) : m_pointer(other.m_pointer) {
        if (m_pointer != nullptr) {
            m_pointer->AddRef();
        }
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset() {
        if (m_pointer != nullptr) {
            std::exchange(m_pointer, nullptr)->Release();
        }
    }
    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For an output parameter; what was held is released first.
    T** Out() {
        Reset();
        return &m_pointer;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }

    // The object queried for `iid` (empty on failure).
    template <class U> ComPtr<U> As(REFIID iid) const {
        ComPtr<U> other;
        if (m_pointer != nullptr) {
            m_pointer->QueryInterface(iid, other.OutVoid());
        }
        return other;
    }

private:
    T* m_pointer = nullptr;
};

} // namespace Velmora
