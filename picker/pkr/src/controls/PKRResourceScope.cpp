/*
 * Looks for a resource module in two places in turn and swaps the framework's resource handle for
 * a scope's lifetime. Nested scopes must end in reverse order, since each puts back the handle it
 * found at its start.
 */
#include "controls/PKRResourceScope.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "os/Text.h"

#include <dlfcn.h>

#include <string>

namespace Velmora {

namespace {

// The folder this library was loaded from.
std::u16string LibraryFolder() {
    Dl_info info{};
    // dladdr names the file that holds the given address, so a function of this library is passed.
    if (dladdr(reinterpret_cast<const void*>(&PKRGetResourceModule), &info) == 0 || !info.dli_fname) {
        return {};
    }
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return Os::Utf8ToUtf16(path.substr(0, slash));
}

} // namespace

HMODULE PKRLoadResourceModule(const char16_t* name) {
    if (HMODULE module = LoadResourceModule(name)) {
        return module;
    }
    const std::u16string folder = ResourceModuleFolder(LibraryFolder(), name);
    return folder.empty() ? HMODULE() : LoadResourceModule(folder.c_str());
}

HMODULE PKRGetResourceModule() {
    // A failed load is kept too: later calls return null without another try.
    static const HMODULE module = PKRLoadResourceModule(u"pkrRes");
    return module;
}

PKRResourceScope::PKRResourceScope() : PKRResourceScope(PKRGetResourceModule()) {}

PKRResourceScope::PKRResourceScope(HMODULE module) : m_previous(AfxGetResourceHandle()) {
    AfxSetResourceHandle(module);
}

PKRResourceScope::~PKRResourceScope() {
    AfxSetResourceHandle(m_previous);
}

} // namespace Velmora
