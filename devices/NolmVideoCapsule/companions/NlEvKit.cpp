// The platform's event utility as the capsule plug-in finds it beside itself ("NlEvKit.dll"): the
// capsule it is given and each commit are noted, one line each, in the file that
// VELMORA_CAPSULE_LIBRARY_LOG names (when set).
#include "Nolm/NolmCapsuleLibraries.h"

#include "OneClassServer.h"

#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Velmora::NolmVideoCapsule {
namespace {

void Note(const std::string& line) {
    if (const char* log = std::getenv("VELMORA_CAPSULE_LIBRARY_LOG")) {
        if (FILE* out = std::fopen(log, "a")) {
            std::fputs((line + "\n").c_str(), out);
            std::fclose(out);
        }
    }
}

class EventKit final : public NolmUnknown<INlEvKit> {
public:
    EventKit() : NolmMulti(IID_INlEvKit) {}
    HRESULT SetCapsule(const char16_t* path) override {
        if (path == nullptr) {
            return E_POINTER;
        }
        m_path = path;
        Note("SetCapsule " + Os::Utf16ToUtf8(m_path));
        return S_OK;
    }
    HRESULT Commit() override {
        if (m_path.empty()) {
            return E_UNEXPECTED;
        }
        Note("Commit " + Os::Utf16ToUtf8(m_path));
        return S_OK;
    }

private:
    std::u16string m_path;
};

StaticClassFactory g_factory(MakeOne<EventKit>);

} // namespace
} // namespace Velmora::NolmVideoCapsule

extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    using namespace Velmora::NolmVideoCapsule;
    return ServeOneClass(g_factory, CLSID_NlEvKit, clsid, iid, object);
}
