// Helpers for the objects of the core and its device plug-ins: a counted reference, and the reference
// counting and queries of an object with one main interface.
#pragma once

#include "COM/ComBase.h"

#include <array>
#include <atomic>
#include <tuple>
#include <type_traits>
#include <cstdint>
#include <utility>

namespace Velmora {

// A counted reference that releases what it holds.
template <class T> class NolmRef {
public:
    NolmRef() = default;
    // Takes over a reference the caller holds.
    explicit NolmRef(T* adopted) : m_object(adopted) {}
    NolmRef(const NolmRef& other) : m_object(other.m_object) {
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    NolmRef(NolmRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    NolmRef& operator=(NolmRef other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~NolmRef() { Reset(); }

    // A reference of its own on `object`.
    static NolmRef Share(T* object) {
        if (object != nullptr) {
            object->AddRef();
        }
        return NolmRef(object);
    }
    void Reset() {
        if (m_object != nullptr) {
            std::exchange(m_object, nullptr)->Release();
        }
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For an output parameter: releases what is held first.
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&m_object);
    }

private:
    T* m_object = nullptr;
};

// `object` queried for `iid` into `out` (null first); E_OUTOFMEMORY for a null object.
inline HRESULT NolmHand(IUnknown* object, REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    return object != nullptr ? object->QueryInterface(iid, out) : E_OUTOFMEMORY;
}

// Reference counting and the queries of an object with `Interfaces` (the first answers IUnknown);
// `Other` answers further interfaces. The constructor takes their ids in the same order.
template <class... Interfaces> class NolmMulti : public Interfaces... {
public:
    explicit NolmMulti(std::conditional_t<true, const IID&, Interfaces>... iids) : m_iids{&iids...} {}
    NolmMulti(const NolmMulti&) = delete;
    NolmMulti& operator=(const NolmMulti&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid == IID_IUnknown) {
            *object = static_cast<First*>(this);
        } else {
            Find(iid, object, std::index_sequence_for<Interfaces...>());
        }
        if (*object == nullptr) {
            return Other(iid, object);
        }
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~NolmMulti() = default;
    // Further interfaces: set `*object` and add a reference.
    virtual HRESULT Other(REFIID, void**) { return E_NOINTERFACE; }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    template <size_t... I> void Find(REFIID iid, void** object, std::index_sequence<I...>) {
        (void)((iid == *m_iids[I] ? (*object = static_cast<Interfaces*>(this), true) : false) || ...);
    }

    std::array<const IID*, sizeof...(Interfaces)> m_iids;
    std::atomic<uint32_t> m_count{1};
};

// An object with one interface.
template <class Interface> using NolmUnknown = NolmMulti<Interface>;

} // namespace Velmora
