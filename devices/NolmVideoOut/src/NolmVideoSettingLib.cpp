// The video-setting binding: the library the machine registry names, its exports by name, the
// translation of its statuses, and the process-wide creation lock and failure mark.
#include "NolmVideoSettingLib.h"

#include "Nolm/NolmVideoOutInterfaces.h"

#include "os/BuiltPath.h"
#include "os/Path.h"
#include "os/Win32Registry.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <string>

namespace Velmora::NolmVideoOut {
namespace {

// Builds a binding in a fixed order: read two registry values, load the library they name, look up
// the exports, fill the status table, ask whether the library works, open the VBI handle. Create
// runs that sequence, and the holder's Get is what calls it. A finished binding has its function
// pointers set, so the wrappers further down call through them unchecked and hand the status to
// Map, TVIsOptimizeMode excepted. The lock and the failure mark are shared by all utility objects
// of the loaded module.
constexpr char16_t kInstallKey[] = u"SOFTWARE\\Kovo Corporation\\series Q Utilities\\Install";
// The value buffer: 256 bytes, that is 127 characters and the terminator.
constexpr DWORD kValueBytes = 256;

// Held for the whole of Create and nowhere else.
std::mutex g_bindingLock;
// Atomic because Map reads it without taking the lock, possibly while another thread is inside
// Create.
std::atomic<bool> g_bindingFailed{false};

// One value of the install key: a REG_SZ or REG_EXPAND_SZ text that ends within the buffer. The key
// is opened for reading only (the machine hive is not ours to write) and closed again.
bool ReadInstallValue(const char16_t* name, std::u16string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    char16_t buffer[kValueBytes / sizeof(char16_t)] = {};
    DWORD kind = 0;
    // In: the room in the buffer. Out: the size of the stored value. 127 characters and a
    // terminator take 256 bytes and fit; 128 characters need 258, so the query fails instead of
    // cutting the text.
    DWORD bytes = kValueBytes;
    const LONG read = RegQueryValueExW(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    // The order matters: zero bytes must be ruled out before the last character is indexed, or the
    // subtraction would wrap. A stored "ab" with its terminator has 6 bytes, so buffer[2] is the
    // one checked.
    if (read != ERROR_SUCCESS || (kind != Os::REG_SZ && kind != Os::REG_EXPAND_SZ) ||
        bytes % sizeof(char16_t) != 0 || bytes == 0 || buffer[bytes / sizeof(char16_t) - 1] != u'\0') {
        return false;
    }
    text.assign(buffer); // up to the first terminator
    return true;
}

// Statuses 1 to 5, 10 to 12, 15, 20 and 50 to 69 are 0x80046501 + status - 1; 70 shares 69's value.
std::map<uint32_t, HRESULT> StatusTable() {
    std::map<uint32_t, HRESULT> table;
    // Status 20 gives 0x80046501 + 19 = 0x80046514. The sum is done unsigned and only then cast to
    // the signed HRESULT.
    auto add = [&](uint32_t status) { table[status] = static_cast<HRESULT>(0x80046501u + status - 1); };
    for (uint32_t status : {1u, 2u, 3u, 4u, 5u, 10u, 11u, 12u, 15u, 20u}) {
        add(status);
    }
    for (uint32_t status = 50; status <= 69; ++status) {
        add(status);
    }
    // Set by hand because the formula would give 0x80046546.
    table[70] = static_cast<HRESULT>(0x80046545u);
    return table;
}

// Works for the typed pointers and for the plain void* members alike. A false result ends the &&
// chain in Load, so the exports after it are not looked up.
template <typename Function> bool Bind(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

} // namespace

// The close pointer doubles as the mark that a close is still due: it is null after a failed Load
// and after a failed open. The call has to come before Unload, which takes the code away.
NolmVideoSettingLib::~NolmVideoSettingLib() {
    if (m_vbiClose != nullptr) {
        m_vbiClose(m_vbiHandle);
    }
    Unload();
}

bool NolmVideoSettingLib::Load() {
    std::u16string folder;
    std::u16string file;
    if (!ReadInstallValue(u"path-dll", folder) || !ReadInstallValue(u"file-VideoSetting", file)) {
        return false;
    }
    const std::u16string path = folder + u"\\" + file;
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols out of other modules' lookups.
    m_module = dlopen(Os::ToNativePath(Os::ResolveBuiltPath(path)).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) {
        return false;
    }
    const bool bound =
        Bind(m_module, "TVQ_IsWorking", m_isWorking) && Bind(m_module, "TVQ_VBIOpenEx", m_vbiOpen) &&
        Bind(m_module, "TVQ_VBIReOpenEx", m_vbiReOpen) && Bind(m_module, "TVQ_VBICloseEx", m_vbiClose) &&
        Bind(m_module, "TVQ_ChangeDisplayMapping", m_changeDisplayMapping) &&
        Bind(m_module, "TVQ_GetConnectedTVType", m_getConnectedTvType) &&
        Bind(m_module, "TVQ_GetRunningTVType", m_getRunningTvType) &&
        Bind(m_module, "TVQ_SetTVOutputType", m_setTvOutputType) &&
        Bind(m_module, "TVQ_TVIsOptimizeMode", m_tvIsOptimizeMode) &&
        Bind(m_module, "TVQ_GetAspectEx", m_getAspect) && Bind(m_module, "TVQ_SetAspectEx", m_setAspect) &&
        Bind(m_module, "TVQ_Initialize", m_initialize) && Bind(m_module, "TVQ_Finalize", m_finalize) &&
        Bind(m_module, "TVQ_SetHDTVCapability", m_setHdtvCapability);
    // Clearing the pointers here also keeps the destructor from calling a close function that had
    // already been found.
    if (!bound) {
        Unload();
        return false;
    }
    return true;
}

// May run twice on one object, from Load and again from the destructor; the null module makes the
// second run harmless.
void NolmVideoSettingLib::Unload() {
    m_isWorking = nullptr;
    m_vbiOpen = nullptr;
    m_vbiReOpen = nullptr;
    m_vbiClose = nullptr;
    m_changeDisplayMapping = nullptr;
    m_getConnectedTvType = nullptr;
    m_getRunningTvType = nullptr;
    m_setTvOutputType = nullptr;
    m_tvIsOptimizeMode = nullptr;
    m_getAspect = nullptr;
    m_setAspect = nullptr;
    m_initialize = nullptr;
    m_finalize = nullptr;
    m_setHdtvCapability = nullptr;
    if (m_module != nullptr) {
        dlclose(m_module);
        m_module = nullptr;
    }
    m_statusMap.clear();
}

std::unique_ptr<NolmVideoSettingLib> NolmVideoSettingLib::Create() {
    // Declared before the binding, so on a failing return the binding is torn down while the lock
    // is still held.
    std::lock_guard guard(g_bindingLock);
    if (g_bindingFailed.load()) {
        return nullptr;
    }
    std::unique_ptr<NolmVideoSettingLib> binding(new (std::nothrow) NolmVideoSettingLib);
    if (binding == nullptr || !binding->Load()) {
        g_bindingFailed = true;
        return nullptr;
    }
    // Filling the map allocates and may throw; the exception becomes an ordinary failed creation.
    try {
        binding->m_statusMap = StatusTable();
    } catch (const std::bad_alloc&) {
        g_bindingFailed = true;
        return nullptr; // the teardown closes handle 0
    }
    int32_t working = 0;
    // A binding refused here still has its close pointer, so its teardown calls TVQ_VBICloseEx
    // with handle 0.
    if (binding->m_isWorking(&working) != 0 || working == 0) {
        g_bindingFailed = true;
        return nullptr;
    }
    if (binding->m_vbiOpen(&binding->m_vbiHandle) != 0) {
        // The failed open's handle is closed once, here; the teardown does not close it again.
        binding->m_vbiClose(binding->m_vbiHandle);
        binding->m_vbiClose = nullptr;
        g_bindingFailed = true;
        return nullptr;
    }
    return binding;
}

HRESULT NolmVideoSettingLib::Map(uint32_t status) const {
    if (status == 0) {
        return S_OK;
    }
    // Tested before the table, so it also affects bindings made earlier: status 20 maps to
    // 0x80046514 until some other creation fails, and to the general failure afterwards. Status 0
    // remains S_OK.
    if (g_bindingFailed.load()) {
        return NOLM_VIDEOOUT_E_FAILED;
    }
    const auto found = m_statusMap.find(status);
    return found == m_statusMap.end() ? NOLM_VIDEOOUT_E_FAILED : found->second;
}

HRESULT NolmVideoSettingLib::VBIReOpenEx() {
    return Map(m_vbiReOpen(m_vbiHandle));
}

HRESULT NolmVideoSettingLib::ChangeDisplayMapping(int32_t mapping) {
    return Map(m_changeDisplayMapping(mapping));
}

HRESULT NolmVideoSettingLib::GetConnectedTVType(int32_t& hdtv, int32_t& sdtv) {
    return Map(m_getConnectedTvType(&hdtv, &sdtv));
}

HRESULT NolmVideoSettingLib::GetRunningTVType(int32_t secondary, int32_t& type) {
    return Map(m_getRunningTvType(secondary, &type));
}

HRESULT NolmVideoSettingLib::SetTVOutputType(int32_t secondary, int32_t type) {
    return Map(m_setTvOutputType(secondary, type));
}

HRESULT NolmVideoSettingLib::GetAspectEx(int32_t& aspect) {
    return Map(m_getAspect(m_vbiHandle, &aspect));
}

HRESULT NolmVideoSettingLib::SetAspectEx(int32_t aspect) {
    return Map(m_setAspect(m_vbiHandle, aspect));
}

uint32_t NolmVideoSettingLib::TVIsOptimizeMode(int32_t secondary, int32_t& optimize) {
    return m_tvIsOptimizeMode(secondary, &optimize);
}

// The holder keeps ownership of what it returns. After a failure the pointer stays null, so each
// later Get enters Create again and is turned away by the mark.
NolmVideoSettingLib* NolmVideoSettingHolder::Get() {
    if (m_binding == nullptr) {
        m_binding = NolmVideoSettingLib::Create();
    }
    return m_binding.get();
}

} // namespace Velmora::NolmVideoOut
