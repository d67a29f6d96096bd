// CNolmVideoOutMonitor: one display of the desktop (index 0 the primary, 1 the secondary), its name
// and its TV settings through the utility's binding, which it borrows.
#pragma once

#include "NolmVideoSettingLib.h"

#include "Nolm/NolmVideoOutInterfaces.h"

#include "COM/Unknown.h"
#include "COM/Variant.h"

#include <string>

namespace Velmora::NolmVideoOut {

class CNolmVideoOutMonitor final : public CUnknown, public INolmVideoOutMonitor {
public:
    // The factory's creator: index 0, no name, no binding.
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    // A stand-alone monitor for the utility (count 0); null without memory.
    static CNolmVideoOutMonitor* Make();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // The utility's side: which display this is and the holder whose binding it uses (made now when
    // the holder has none).
    void SetIndex(LONG index) { m_index = index; }
    void Bind(NolmVideoSettingHolder* holder);
    void SetName(const std::u16string& name);

    HRESULT MonitorType(LONG* pVal) override;
    HRESULT IsOptimizeMode(VARIANT_BOOL* pMode) override;
    HRESULT SetAspectMode(LONG mode) override;
    HRESULT GetAspectMode(LONG* pMode) override;
    HRESULT SetTVOutputType(LONG type) override;
    HRESULT GetTVOutputType(LONG* pType) override;
    HRESULT MonitorName(BSTR* pVal) override;
    HRESULT GetCapability(ULONG* pCapability) override;

private:
    explicit CNolmVideoOutMonitor(IUnknown* outer);
    ~CNolmVideoOutMonitor() override;

    NolmVideoSettingLib* m_binding = nullptr;   // borrowed
    NolmVideoSettingHolder* m_holder = nullptr; // borrowed
    LONG m_index = 0;
    BSTR m_name = nullptr;
};

} // namespace Velmora::NolmVideoOut
