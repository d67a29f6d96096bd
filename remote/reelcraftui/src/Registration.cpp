#include "Registration.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/RunningObjectTable.h"
#include "os/Path.h"
#include "os/Registry.h"

#include <atomic>
#include <string>

namespace Velmora {
namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

const std::u16string kClasses = u"Software\\Classes\\";

bool Set(const std::u16string& path, const std::u16string& name, const std::u16string& value) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, kClasses + path, key) == RegistryStatus::Success &&
           key.SetString(name, value) == RegistryStatus::Success;
}

bool Remove(const std::u16string& path) {
    const RegistryStatus status = Os::RegistryStore::ForHive(RegistryHive::CurrentUser).DeleteTree(kClasses + path);
    return status == RegistryStatus::Success || status == RegistryStatus::NotFound;
}

std::u16string ModulePath() {
    return Os::FromNativePath(ModulePathOf(reinterpret_cast<const void*>(&RegisterReelcraftui)));
}

struct ClassRecord {
    const CLSID* clsid;
    const char16_t* progId;
    const char16_t* typeName;
    bool control;
};
const ClassRecord kClassRecords[] = {
    {&CLSID_Reelcraftui, u"REELCRAFTUI.ReelcraftuiCtrl.1", u"Reelcraftui Control", true},
    {&CLSID_ReelcraftuiPropPage, u"REELCRAFTUI.ReelcraftuiPropPage.1", u"Reelcraftui Property Page", false},
};

bool RegisterTypeLibrary(const std::u16string& module) {
    const std::u16string version = u"TypeLib\\" + GuidText(LIBID_REELCRAFTUILib) + u"\\1.0";
    bool done = Set(version, u"", u"REELCRAFTUILib") && Set(version + u"\\0\\win32", u"", module) &&
                Set(version + u"\\FLAGS", u"", u"0") &&
                Set(version + u"\\HELPDIR", u"", module.substr(0, module.find_last_of(u'/') + 1));
    const std::pair<const IID*, const char16_t*> interfaces[] = {{&DIID__DReelcraftui, u"_DReelcraftui"},
                                                                 {&DIID__DReelcraftuiEvents, u"_DReelcraftuiEvents"}};
    for (const auto& [iid, name] : interfaces) {
        const std::u16string key = u"Interface\\" + GuidText(*iid);
        done = done && Set(key, u"", name) && Set(key + u"\\TypeLib", u"", GuidText(LIBID_REELCRAFTUILib)) &&
               Set(key + u"\\TypeLib", u"Version", u"1.0");
    }
    return done;
}

// The class key replaced whole: name, server and apartment threading, ProgID; a control also its
// status bits, type library, version and toolbox picture. No component categories are written: the
// control is not declared safe for scripts or for initialising from persistent data.
bool RegisterClass(const ClassRecord& record, const std::u16string& module) {
    const std::u16string clsid = GuidText(*record.clsid);
    const std::u16string key = u"CLSID\\" + clsid;
    Remove(key);
    bool done = Set(key, u"", record.typeName) && Set(key + u"\\InprocServer32", u"", module) &&
                Set(key + u"\\InprocServer32", u"ThreadingModel", u"Apartment") &&
                Set(key + u"\\ProgID", u"", record.progId) && Set(record.progId, u"", record.typeName) &&
                Set(std::u16string(record.progId) + u"\\CLSID", u"", clsid);
    if (record.control) {
        done = done && Set(key + u"\\MiscStatus", u"", u"0") &&
               Set(key + u"\\MiscStatus\\1", u"", std::u16string(u"131473")) &&
               Set(key + u"\\TypeLib", u"", GuidText(LIBID_REELCRAFTUILib)) && Set(key + u"\\Version", u"", u"1.0") &&
               Set(key + u"\\Control", u"", u"") && Set(key + u"\\ToolboxBitmap32", u"", module + u", 1");
    }
    return done;
}

class AutoPlayRefuser final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_ReelcraftuiAutoPlayQuery) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override {
        const uint32_t left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // The AutoPlay query's one method: S_FALSE refuses AutoPlay, whatever was inserted.
    virtual HRESULT AllowAutoPlay(const char16_t*, uint32_t, const char16_t*, uint32_t) { return S_FALSE; }

private:
    ~AutoPlayRefuser() = default;
    std::atomic<uint32_t> count_{1};
};

} // namespace

HRESULT RegisterReelcraftui() {
    const std::u16string module = ModulePath();
    if (module.empty() || !RegisterTypeLibrary(module)) {
        return SELFREG_E_TYPELIB;
    }
    for (const ClassRecord& record : kClassRecords) {
        if (!RegisterClass(record, module)) {
            return SELFREG_E_CLASS;
        }
    }
    return S_OK;
}

HRESULT UnregisterReelcraftui() {
    if (!Remove(u"TypeLib\\" + GuidText(LIBID_REELCRAFTUILib)) ||
        !Remove(u"Interface\\" + GuidText(DIID__DReelcraftui)) ||
        !Remove(u"Interface\\" + GuidText(DIID__DReelcraftuiEvents))) {
        return SELFREG_E_TYPELIB;
    }
    for (const ClassRecord& record : kClassRecords) {
        if (!Remove(u"CLSID\\" + GuidText(*record.clsid)) || !Remove(record.progId)) {
            return SELFREG_E_CLASS;
        }
    }
    return S_OK;
}

AutoPlayRefusal::AutoPlayRefusal() {
    auto* refuser = new AutoPlayRefuser;
    RegisterRunningObject(ROTFLAGS_REGISTRATIONKEEPSALIVE, refuser, LIBID_REELCRAFTUILib, &cookie_);
    refuser->Release();
}

AutoPlayRefusal::~AutoPlayRefusal() {
    if (cookie_ != 0) {
        RevokeRunningObject(cookie_);
    }
}

} // namespace Velmora

extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllRegisterServer() {
    return Velmora::RegisterReelcraftui();
}
extern "C" __attribute__((visibility("default"))) Velmora::HRESULT DllUnregisterServer() {
    return Velmora::UnregisterReelcraftui();
}
