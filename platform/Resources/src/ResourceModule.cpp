// The modules of the process: folders loaded by name or path and the libraries' embedded tables.
#include "Resources/ResourceModule.h"
#include "Resources/ResourceTable.h"

#include "FolderModule.h"
#include "FormReport.h"
#include "Module.h"
#include "StringTable.h"

#include "os/Path.h"
#include "os/ProgramFile.h"
#include "os/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace Velmora {

using ResourcesDetail::KeyFromArgument;
using ResourcesDetail::KeyFromText;
using ResourcesDetail::Module;
using ResourcesDetail::Resource;
using ResourcesDetail::ResourceKey;

namespace {

struct LoadedModule {
    std::shared_ptr<Module> module;
    std::string folder; // the folder's real path; empty for an embedded table
    int uses = 0;
};

struct Store {
    std::mutex lock;
    std::map<HMODULE, LoadedModule> modules;
    std::map<std::string, HMODULE> folders;
    uintptr_t serial = 0;
};

// Never destroyed: libraries may withdraw their tables while the process ends.
Store& TheStore() {
    static auto* store = new Store;
    return *store;
}

std::shared_ptr<Module> FindModule(HMODULE handle) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    const auto found = store.modules.find(handle);
    return found == store.modules.end() ? nullptr : found->second.module;
}

// A folder module's handle: odd, so that it never equals a library's load address (a table's
// module), and never used twice, so that a freed module's handle stays unknown.
HMODULE NewFolderHandle(Store& store) {
    return reinterpret_cast<HMODULE>((++store.serial << 2) | 1);
}

bool IsBareName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"/\\") == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos;
}

// The module's resource and its bytes, or false with the last error set.
bool ResourceBytes(HMODULE handle, HRSRC found, const uint8_t*& data, size_t& size) {
    const std::shared_ptr<Module> module = FindModule(handle);
    auto* resource = reinterpret_cast<Resource*>(found);
    if (module == nullptr || resource == nullptr || !module->Owns(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!module->Bytes(*resource, data, size)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    return true;
}

// An object of this library: the address of an exported function may be the program's stub of it.
const char g_resourcesLibraryMark = 0;

// <prefix>/share/velmora/res/<name> with a trailing ".dll" left out; empty when `name` is not a bare
// name or `prefix` is empty.
std::u16string ModuleFolderBelow(const std::u16string& prefix, std::u16string_view name) {
    constexpr std::u16string_view kLibrarySuffix = u".dll";
    if (name.size() > kLibrarySuffix.size() &&
        Os::CompareNoCase(name.substr(name.size() - kLibrarySuffix.size()), kLibrarySuffix) == 0) {
        name.remove_suffix(kLibrarySuffix.size());
    }
    if (prefix.empty() || !IsBareName(name)) {
        return {};
    }
    return prefix + u"/share/velmora/res/" + std::u16string(name);
}

} // namespace

std::u16string ResourceModuleFolder(std::u16string_view programFolder, std::u16string_view name) {
    if (programFolder.empty()) {
        return {};
    }
    return ModuleFolderBelow(std::u16string(programFolder) + u"/..", name);
}

HMODULE LoadResourceModule(const char16_t* name) {
    if (name == nullptr || *name == u'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool isPath = name[0] == u'/';
    const std::u16string folder =
        isPath ? std::u16string(name) : ResourceModuleFolder(Os::ProgramFolder(), name);
    if (folder.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    char real[PATH_MAX];
    const auto isFolder = [&real](const std::u16string& path) {
        struct stat info {};
        return !path.empty() && ::realpath(Os::ToNativePath(path).c_str(), real) != nullptr &&
               ::stat(real, &info) == 0 && S_ISDIR(info.st_mode);
    };
    // A name missing beside the program is looked for in the tree of this library, for a program
    // that does not lie in the bin/ folder of the tree it uses.
    if (!isFolder(folder) &&
        (isPath || !isFolder(ModuleFolderBelow(Os::LibraryPrefix(&g_resourcesLibraryMark), name)))) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    Store& store = TheStore();
    {
        std::lock_guard<std::mutex> guard(store.lock);
        const auto loaded = store.folders.find(real);
        if (loaded != store.folders.end()) {
            ++store.modules[loaded->second].uses;
            return loaded->second;
        }
    }
    // Read without the lock: another thread's loading of the same folder meanwhile wins.
    std::shared_ptr<Module> module = ResourcesDetail::ReadFolderModule(Os::FromNativePath(real));
    std::lock_guard<std::mutex> guard(store.lock);
    const auto loaded = store.folders.find(real);
    if (loaded != store.folders.end()) {
        ++store.modules[loaded->second].uses;
        return loaded->second;
    }
    const HMODULE handle = NewFolderHandle(store);
    store.modules[handle] = LoadedModule{std::move(module), real, 1};
    store.folders[real] = handle;
    return handle;
}

BOOL FreeResourceModule(HMODULE handle) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    const auto found = store.modules.find(handle);
    if (found == store.modules.end() || found->second.folder.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--found->second.uses == 0) {
        store.folders.erase(found->second.folder);
        store.modules.erase(found);
    }
    return TRUE;
}

HRSRC FindResourceW(HMODULE handle, const char16_t* name, const char16_t* type) {
    const std::shared_ptr<Module> module = FindModule(handle);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ResourceKey typeKey;
    ResourceKey nameKey;
    bool typeKnown = false;
    Resource* resource = nullptr;
    if (KeyFromArgument(type, typeKey) && KeyFromArgument(name, nameKey)) {
        resource = module->Find(typeKey, nameKey, typeKnown);
    }
    if (resource == nullptr) {
        SetLastError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    return reinterpret_cast<HRSRC>(resource);
}

HGLOBAL LoadResource(HMODULE handle, HRSRC found) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    return ResourceBytes(handle, found, data, size) ? const_cast<uint8_t*>(data) : nullptr;
}

void* LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE handle, HRSRC found) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    return ResourceBytes(handle, found, data, size) ? static_cast<DWORD>(size) : 0;
}

int LoadStringW(HMODULE handle, UINT id, char16_t* buffer, int bufferMax) {
    const std::shared_ptr<Module> module = FindModule(handle);
    if (module == nullptr || buffer == nullptr || bufferMax < 0) {
        SetLastError(module == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string* text = id <= 0xFFFF ? module->String(static_cast<WORD>(id)) : nullptr;
    if (text == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        if (bufferMax > 0) {
            buffer[0] = u'\0';
        }
        return 0;
    }
    if (bufferMax == 0) {
        // The module's own copy, which lives as long as the module.
        const char16_t* const units = text->data();
        std::memcpy(buffer, &units, sizeof units);
        return static_cast<int>(text->size());
    }
    const size_t count = std::min(text->size(), static_cast<size_t>(bufferMax) - 1);
    text->copy(buffer, count);
    buffer[count] = u'\0';
    return static_cast<int>(count);
}

void RegisterResourceTable(HMODULE handle, const ResourceTableEntry* entries, size_t count) {
    auto module = std::make_shared<Module>();
    std::map<WORD, std::u16string> strings;
    for (size_t i = 0; entries != nullptr && i < count; ++i) {
        const ResourceTableEntry& entry = entries[i];
        ResourceKey type;
        ResourceKey name;
        if (entry.type != nullptr && entry.name != nullptr &&
            Os::CompareNoCase(Os::Utf8ToUtf16(entry.type), kResourceTableStrings) == 0) {
            // The text form of a folder's strings.txt, named by its file.
            const std::u16string source = u"<table>/" + Os::Utf8ToUtf16(entry.name);
            const std::string_view text(reinterpret_cast<const char*>(entry.bytes),
                                        entry.bytes != nullptr ? entry.size : 0);
            for (auto& string : ResourcesDetail::ParseStringTable(text, source)) {
                if (!strings.insert(std::move(string)).second) {
                    ResourcesDetail::ReportMalformed(source, 0, "a second string of an id; it is left out");
                }
            }
            continue;
        }
        if (entry.type == nullptr || entry.name == nullptr ||
            !KeyFromText(Os::Utf8ToUtf16(entry.type), type) ||
            !KeyFromText(Os::Utf8ToUtf16(entry.name), name)) {
            continue;
        }
        auto resource = std::make_unique<Resource>();
        resource->source = Resource::Source::Lent;
        resource->lent = entry.bytes;
        resource->lentSize = entry.size;
        module->Add(type, name, std::move(resource));
    }
    module->SetStrings(std::move(strings), u"<table>");
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    LoadedModule& loaded = store.modules[handle];
    if (!loaded.folder.empty()) {
        return; // a folder module's handle is never a library's
    }
    loaded.module = std::move(module);
}

void UnregisterResourceTable(HMODULE handle) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    const auto found = store.modules.find(handle);
    if (found != store.modules.end() && found->second.folder.empty()) {
        store.modules.erase(found);
    }
}

} // namespace Velmora
