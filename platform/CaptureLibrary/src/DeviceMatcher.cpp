// The device matcher: a device filter belongs to a plug-in when its property bag's "FriendlyName" is
// one of the names registered for the plug-in's key (ASCII letters compared without case).
#include "CaptureClasses.h"
#include "CaptureLibrary/AvcTapeDriver.h"
#include "CaptureLibrary/CaptureHost.h"

#include "COM/Variant.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

namespace Velmora {

namespace {

// Decides whether a device belongs to a plug-in by comparing the device's friendly name with a
// table of names kept for each plug-in key. RegisterCaptureDeviceNames sets the names of a key,
// and Match reads the name from the device's property bag and looks it up. The table starts with
// one built-in entry and is shared by all matchers, so g_namesLock is held while it is read or
// changed.
std::mutex g_namesLock;
// The system's AV/C tape-subunit driver's devices belong to the transport-stream plug-in's key.
std::map<std::u16string, std::vector<std::u16string>> g_names{{u"MPEG2TS Plugin", {kAvcTapeDriverName}}};

char16_t Folded(char16_t c) {
    // u'C' becomes u'c'; a digit or an accented letter lies outside A to Z and comes back as it
    // is.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    // With both end iterators given, names of different length compare as unequal and neither is
    // read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

class CDeviceMatcher final : public CUnknown, public ICaptureDeviceMatcher {
public:
    explicit CDeviceMatcher(IUnknown* outer) : CUnknown(u"Capture Device Matcher", outer) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICaptureDeviceMatcher) {
            return GetInterface(static_cast<ICaptureDeviceMatcher*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // S_OK alone means a match. S_FALSE passes SUCCEEDED too, so callers have to compare with
    // S_OK.
    HRESULT Match(IMoniker* device, LPCOLESTR pluginKey) override {
        if (device == nullptr || pluginKey == nullptr) {
            return E_POINTER;
        }
        IPropertyBag* bag = nullptr;
        HRESULT hr =
            device->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag));
        if (FAILED(hr)) {
            return hr;
        }
        VARIANT name;
        VariantInit(&name);
        hr = bag->Read(u"FriendlyName", &name, nullptr);
        bag->Release();
        if (FAILED(hr) || name.vt != VT_BSTR || name.bstrVal == nullptr) {
            VariantClear(&name);
            return S_FALSE; // a device without a name belongs to no plug-in
        }
        // Copied before VariantClear, which frees the string.
        const std::u16string friendly(name.bstrVal);
        VariantClear(&name);
        std::lock_guard<std::mutex> guard(g_namesLock);
        // The key is compared exactly, case included, unlike the names.
        const auto names = g_names.find(pluginKey);
        if (names == g_names.end()) {
            return S_FALSE;
        }
        const bool found = std::any_of(names->second.begin(), names->second.end(),
                                       [&](const std::u16string& n) { return SameName(n, friendly); });
        return found ? S_OK : S_FALSE;
    }
};

} // namespace

void RegisterCaptureDeviceNames(const std::u16string& pluginKey, std::vector<std::u16string> names) {
    std::lock_guard<std::mutex> guard(g_namesLock);
    // Replaces the key's list and doesn't add to it: names given for "MPEG2TS Plugin" push out the
    // built-in driver name.
    g_names[pluginKey] = std::move(names);
}

namespace CaptureInternal {

CUnknown* CreateDeviceMatcher(IUnknown* outer, HRESULT* hr) {
    auto* matcher = new (std::nothrow) CDeviceMatcher(outer);
    if (matcher == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return matcher;
}

} // namespace CaptureInternal

} // namespace Velmora
