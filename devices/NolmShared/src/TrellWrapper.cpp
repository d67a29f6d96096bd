// The AV-control binding: the library named by the machine registry, three functions resolved by name.
#include "NolmShared/TrellWrapper.h"

#include "os/BuiltPath.h"
#include "os/Path.h"
#include "os/Win32Registry.h"

#include <dlfcn.h>
#include <string>

namespace Velmora::NolmDevices {
namespace {

constexpr char16_t kInstallKey[] = u"SOFTWARE\\Kovo Corporation\\series Q Utilities\\Install";
constexpr size_t kPathChars = 260;
// What a value may hold with its terminating null, and what the formed path may hold without it.
constexpr size_t kMostChars = kPathChars - 1;

// A text value that fits the buffer with its end; false otherwise.
bool ReadText(HKEY key, const char16_t* name, std::u16string& text) {
    char16_t buffer[kPathChars] = {};
    DWORD kind = 0;
    DWORD bytes = sizeof(buffer);
    if (RegQueryValueExW(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS ||
        (kind != Os::REG_SZ && kind != Os::REG_EXPAND_SZ) || bytes % sizeof(char16_t) != 0 || bytes == 0 ||
        bytes > kMostChars * sizeof(char16_t) || buffer[bytes / sizeof(char16_t) - 1] != u'\0') {
        return false;
    }
    text.assign(buffer, bytes / sizeof(char16_t) - 1);
    return true;
}

} // namespace

TrellWrapper::TrellWrapper() {
    Load();
}

TrellWrapper::~TrellWrapper() {
    Unload();
}

bool TrellWrapper::Load() {
    MyAutoLock guard(&m_lock);
    if (m_module != nullptr) {
        return true;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    std::u16string folder;
    std::u16string file;
    const bool read = ReadText(key, u"path-dll", folder) && ReadText(key, u"file-AVCtrl", file);
    RegCloseKey(key);
    const std::u16string path = folder + u"\\" + file;
    // A path that would not fit the path buffer is not cut short into another file's name.
    if (!read || path.size() > kMostChars) {
        return false;
    }
    m_module = dlopen(Os::ToNativePath(Os::ResolveBuiltPath(path)).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) {
        return false;
    }
    m_getEncoderLineIn = dlsym(m_module, "TAVQ_GetEncoderLineIn");
    m_setEncoderLineIn = reinterpret_cast<SetLineInFunction>(dlsym(m_module, "TAVQ_SetEncoderLineIn"));
    m_isWorking = reinterpret_cast<IsWorkingFunction>(dlsym(m_module, "TAVQ_IsWorking"));
    if (m_getEncoderLineIn == nullptr || m_setEncoderLineIn == nullptr || m_isWorking == nullptr) {
        Unload();
        return false;
    }
    return true;
}

bool TrellWrapper::Unload() {
    MyAutoLock guard(&m_lock);
    m_getEncoderLineIn = nullptr;
    m_setEncoderLineIn = nullptr;
    m_isWorking = nullptr;
    if (m_module == nullptr || dlclose(m_module) != 0) {
        return false;
    }
    m_module = nullptr;
    return true;
}

HRESULT TrellWrapper::SetEncoderLineIn(int32_t selector, int32_t line) {
    MyAutoLock guard(&m_lock);
    return m_setEncoderLineIn != nullptr && m_setEncoderLineIn(selector, line) == 0 ? S_OK : E_FAIL;
}

bool TrellWrapper::IsWorking() {
    MyAutoLock guard(&m_lock);
    return m_isWorking != nullptr && m_isWorking() == 0;
}

} // namespace Velmora::NolmDevices
