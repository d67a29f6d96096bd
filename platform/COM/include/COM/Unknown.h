// CUnknown: the reference-counted base of COM objects that can be parts of an aggregate, with the
// non-delegating IUnknown an aggregate's outer object holds, and the count of live objects.
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"
#include "os/Win32Types.h"

#include <atomic>

namespace Velmora {

// The IUnknown of an object that answers for that object alone, never for its aggregate.
class INonDelegatingUnknown {
public:
    virtual HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG NonDelegatingAddRef() = 0;
    virtual ULONG NonDelegatingRelease() = 0;

protected:
    INonDelegatingUnknown() = default;
    INonDelegatingUnknown(const INonDelegatingUnknown&) = default;
    INonDelegatingUnknown& operator=(const INonDelegatingUnknown&) = default;
    ~INonDelegatingUnknown() = default;
};

// A named object that counts itself among the live objects of the process (what a server library's
// DllCanUnloadNow asks).
class COM_API CBaseObject {
public:
    explicit CBaseObject(const char16_t* name);
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject();

    // The objects alive now.
    static LONG ObjectsActive();
    const char16_t* Name() const { return m_pName; }

private:
    const char16_t* m_pName;
};

// A COM object's reference count and IUnknown. Made with `outer` null it stands alone: its owner is
// its own non-delegating unknown. Made with an outer object it is a part of that aggregate: every
// IUnknown call of its interfaces goes to the outer object (DECLARE_IUNKNOWN), and the outer one holds
// the part through GetNonDelegatingUnknown. The count starts at 0; the object deletes itself when
// NonDelegatingRelease takes it back to 0. Counting is thread-safe.
class COM_API CUnknown : public INonDelegatingUnknown, public CBaseObject {
public:
    CUnknown(const char16_t* name, IUnknown* outer, HRESULT* hr = nullptr);
    ~CUnknown() override;

    // Where this object's IUnknown calls go: the outer object, or its own non-delegating unknown.
    IUnknown* GetOwner() const { return m_pUnknown; }
    // The IUnknown that answers for this object alone.
    IUnknown* GetNonDelegatingUnknown() { return &m_inner; }

    // IUnknown answers the non-delegating unknown; other interfaces E_NOINTERFACE. Derived classes
    // answer theirs and call this for the rest.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

protected:
    std::atomic<LONG> m_cRef{0};

private:
    class NonDelegating final : public IUnknown {
    public:
        explicit NonDelegating(CUnknown* self) : m_self(self) {}
        HRESULT QueryInterface(REFIID iid, void** object) override {
            return m_self->NonDelegatingQueryInterface(iid, object);
        }
        uint32_t AddRef() override { return m_self->NonDelegatingAddRef(); }
        uint32_t Release() override { return m_self->NonDelegatingRelease(); }

    private:
        CUnknown* m_self;
    };

    NonDelegating m_inner;
    IUnknown* const m_pUnknown;
};

// Hands out `unknown` (an interface pointer of the object) with one reference added; E_POINTER for a
// null output.
COM_API HRESULT GetInterface(IUnknown* unknown, void** object);

} // namespace Velmora

// The IUnknown of an interface that a CUnknown implements: every call goes to the owner.
#define DECLARE_IUNKNOWN                                                                                     \
    ::Velmora::HRESULT QueryInterface(::Velmora::REFIID iid, void** object) override {                       \
        return GetOwner()->QueryInterface(iid, object);                                                      \
    }                                                                                                        \
    uint32_t AddRef() override {                                                                             \
        return GetOwner()->AddRef();                                                                         \
    }                                                                                                        \
    uint32_t Release() override {                                                                            \
        return GetOwner()->Release();                                                                        \
    }
