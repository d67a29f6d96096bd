// The monitor object: its index and name, and the TV settings through the borrowed binding.
#include "NolmVideoOutMonitor.h"

#include "NolmVideoOutModule.h"

#include <new>

namespace Velmora::NolmVideoOut {
namespace {

// Aspect modes: the interface's 1 and 2 are the library's 2 and 1; 0 is 0 both ways.
bool AspectFromLibrary(int32_t aspect, LONG& mode) {
    switch (aspect) {
    case 0:
        mode = 0;
        return true;
    case 1:
        mode = 2;
        return true;
    case 2:
        mode = 1;
        return true;
    default:
        // A value outside 0 to 2 leaves mode as it was, so after such an answer from the library
        // the caller of GetAspectMode still has its variable's earlier content.
        return false;
    }
}

// TV output types: 256 is the library's 0; 1, 2, 4, 8, 16 and 512 are the same on both sides.
bool IsSharedOutputType(LONG type) {
    return type == 1 || type == 2 || type == 4 || type == 8 || type == 16 || type == 512;
}

constexpr ULONG kMonitorCapability = 0x101F;

} // namespace

CNolmVideoOutMonitor::CNolmVideoOutMonitor(IUnknown* outer) : CUnknown(u"NolmVideoOutMonitor", outer) {
    // Held from constructor to destructor, so DllCanUnloadNow answers S_FALSE for as long as a
    // monitor exists.
    LockModule(true);
}

CNolmVideoOutMonitor::~CNolmVideoOutMonitor() {
    // A monitor that was never named has a null m_name here, which SysFreeString accepts.
    SysFreeString(m_name);
    LockModule(false);
}

CUnknown* CNolmVideoOutMonitor::CreateInstance(IUnknown* outer, HRESULT* hr) {
    // The nothrow form turns a lack of memory into null, reported through hr, instead of an
    // exception crossing the COM boundary.
    auto* made = new (std::nothrow) CNolmVideoOutMonitor(outer);
    if (made == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return made;
}

CNolmVideoOutMonitor* CNolmVideoOutMonitor::Make() {
    return new (std::nothrow) CNolmVideoOutMonitor(nullptr);
}

HRESULT CNolmVideoOutMonitor::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_INolmVideoOutMonitor) {
        // The class has two bases, so the cast picks the INolmVideoOutMonitor part whose method
        // table the caller expects.
        return GetInterface(static_cast<INolmVideoOutMonitor*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

void CNolmVideoOutMonitor::Bind(NolmVideoSettingHolder* holder) {
    m_holder = holder;
    // The binding is fetched once: a later Bind replaces the holder but keeps the binding already
    // found. With a null holder and no earlier binding the monitor stays unbound, and its TV
    // methods answer NOLM_VIDEOOUT_E_NOT_BOUND.
    if (m_binding == nullptr && m_holder != nullptr) {
        m_binding = m_holder->Get();
    }
}

void CNolmVideoOutMonitor::SetName(const std::u16string& name) {
    SysFreeString(m_name);
    m_name = SysAllocString(name.c_str());
}

HRESULT CNolmVideoOutMonitor::MonitorType(LONG* pVal) {
    if (pVal == nullptr) {
        return E_POINTER;
    }
    *pVal = m_index;
    return S_OK;
}

HRESULT CNolmVideoOutMonitor::IsOptimizeMode(VARIANT_BOOL* pMode) {
    if (pMode == nullptr) {
        return E_POINTER;
    }
    if (m_binding == nullptr) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    int32_t optimize = 0;
    // Only status 0 counts as success and writes *pMode; another status goes back to the caller
    // unchanged as the HRESULT.
    const uint32_t status = m_binding->TVIsOptimizeMode(m_index, optimize);
    if (status == 0) {
        *pMode = optimize != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return static_cast<HRESULT>(status);
}

HRESULT CNolmVideoOutMonitor::SetAspectMode(LONG mode) {
    if (m_binding == nullptr) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    // This check keeps the value inside the translation table, so aspect is set below: mode 1
    // reaches the library as 2, mode 2 as 1, mode 0 as 0.
    if (mode < 0 || mode > 2) {
        return E_INVALIDARG;
    }
    // The translation is its own inverse.
    LONG aspect = 0;
    AspectFromLibrary(mode, aspect);
    return m_binding->SetAspectEx(aspect);
}

HRESULT CNolmVideoOutMonitor::GetAspectMode(LONG* pMode) {
    if (pMode == nullptr) {
        return E_POINTER;
    }
    if (m_binding == nullptr) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    int32_t aspect = 0;
    const HRESULT hr = m_binding->GetAspectEx(aspect);
    AspectFromLibrary(aspect, *pMode); // also after a failed call
    return hr;
}

HRESULT CNolmVideoOutMonitor::SetTVOutputType(LONG type) {
    if (m_binding == nullptr) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    if (type != 256 && !IsSharedOutputType(type)) {
        return E_INVALIDARG;
    }
    // For example 256 goes to the library as 0 and 8 as 8, while a caller's own 0 or 32 was
    // refused above.
    return m_binding->SetTVOutputType(m_index, type == 256 ? 0 : type);
}

HRESULT CNolmVideoOutMonitor::GetTVOutputType(LONG* pType) {
    if (pType == nullptr) {
        return E_POINTER;
    }
    if (m_binding == nullptr) {
        return NOLM_VIDEOOUT_E_NOT_BOUND;
    }
    int32_t type = 0;
    const HRESULT hr = m_binding->GetRunningTVType(m_index, type);
    if (FAILED(hr)) {
        return hr;
    }
    if (IsSharedOutputType(type)) {
        *pType = type;
    }
    return S_OK;
}

// Hands out a fresh copy, which the caller frees with SysFreeString; m_name stays the monitor's
// own. A monitor without a name gives a null BSTR.
HRESULT CNolmVideoOutMonitor::MonitorName(BSTR* pVal) {
    if (pVal == nullptr) {
        return S_OK;
    }
    *pVal = m_name == nullptr ? nullptr : SysAllocString(m_name);
    return S_OK;
}

// Succeeds with or without a binding: the value is 0x101F when bound and 0 when not, so a caller
// can test for the binding here.
HRESULT CNolmVideoOutMonitor::GetCapability(ULONG* pCapability) {
    if (pCapability == nullptr) {
        return E_POINTER;
    }
    *pCapability = m_binding != nullptr ? kMonitorCapability : 0;
    return S_OK;
}

} // namespace Velmora::NolmVideoOut
