// The plug-in's registration, its two exports, the class-table walk and the module data. The exports
// live in this file on purpose: a plug-in that registers itself pulls this object file, and with it
// the exports, out of the static framework library.
#include "TransitionFramework/TransitionPlugin.h"

#include "CoreKit/Log.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TPathTool.h"
#include "TransitionInterface/TransitionKind.h"
#include "os/Path.h"
#include "os/Text.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace Velmora {

namespace {

// Connects one plug-in to its host. Constructing a TransitionPluginRegistration stores the
// definition and its options in the globals here, which the exports GetTransitionInfo and
// CreateInstance read later. Without a registration the first returns its argument unfilled and
// the second returns null. Objects come either from the plug-in's own factory or from the
// definition's class table. The library's handle, folder and path are found once and serve as the
// place to look for files and resources.
const TransitionPluginDefinition* g_definition = nullptr;
// When set, it replaces the class table altogether.
ITransition* (*g_create)(const GUID* kind, bool pal) = nullptr;
// Kept apart from the handle to tell "no module named" from "named but not loaded":
// GetResourceSource falls back to the library itself only in the first case and returns null in
// the second.
bool g_hasResourceModule = false;
HMODULE g_resourceModule = nullptr;
bool g_displayNameBeside = false;

struct ModuleData {
    const void* handle = nullptr;
    std::u16string folder;
    std::string path;
};

// Does nothing; its address lies inside the library this code is linked into, which is how dladdr
// finds that library.
void ModuleAnchor() {}

// When dladdr finds nothing, the handle stays null and both strings stay empty.
ModuleData FindModuleData() {
    ModuleData data;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info) == 0 || info.dli_fname == nullptr) {
        return data;
    }
    data.handle = info.dli_fbase;
    std::string path = info.dli_fname;
    data.path = path;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        // The folder keeps its trailing slash, so a file name can be appended directly:
        // "/a/b/x.so" gives "/a/b/". A path without a slash leaves it empty.
        data.folder = Os::FromNativePath(path.substr(0, slash + 1));
    }
    return data;
}

// Filled while the library is loaded, before any export can be called (the entry point's work).
const ModuleData& Module() {
    // A local static is filled at the first call, so another static initialiser may ask for it
    // before g_moduleAtLoad is reached.
    static const ModuleData data = FindModuleData();
    return data;
}

// Exists for its initialiser, which forces the lookup at load time.
[[maybe_unused]] const ModuleData& g_moduleAtLoad = Module();

} // namespace

// The definition's resource module, loaded once when the library is.
static void LoadDefinitionResources(const TransitionPluginDefinition& definition) {
    g_hasResourceModule = definition.resourceModule != nullptr;
    // A module already loaded is kept, so a further registration does not load a second one. A
    // failed load is logged and registration goes on.
    if (g_hasResourceModule && g_resourceModule == nullptr) {
        g_resourceModule = LoadResourceModule(definition.resourceModule);
        if (g_resourceModule == nullptr) {
            LFILE_LOG(u"TransitionPlugin: the resource module %s cannot be loaded\n",
                      std::u16string(definition.resourceModule));
        }
    }
}

// Keeps the definition's address, not a copy, so the definition must live as long as the exports
// can be called. Each constructor sets all three options, so the last registration replaces the
// earlier ones completely.
TransitionPluginRegistration::TransitionPluginRegistration(const TransitionPluginDefinition& definition) {
    g_definition = &definition;
    g_create = nullptr;
    g_displayNameBeside = false;
    LoadDefinitionResources(definition);
}

// Makes GetTransitionInfo read the display name from the text file beside the library.
TransitionPluginRegistration::TransitionPluginRegistration(const TransitionPluginDefinition& definition,
                                                           DisplayNameBesideLibrary) {
    g_definition = &definition;
    g_create = nullptr;
    g_displayNameBeside = true;
    LoadDefinitionResources(definition);
}

// Makes CreateInstance call `create` instead of walking the definition's rows.
TransitionPluginRegistration::TransitionPluginRegistration(const TransitionPluginDefinition& definition,
                                                           ITransition* (*create)(const GUID* kind, bool pal)) {
    g_definition = &definition;
    g_create = create;
    g_displayNameBeside = false;
    LoadDefinitionResources(definition);
}

const TransitionPluginDefinition* GetTransitionPluginDefinition() {
    return g_definition;
}

// Fills the caller's record. The caller must set `size` first: a record smaller than RECORD_SIZE
// is left untouched, since writing the fields could run past its end.
void FillTransitionInfo(const TransitionPluginDefinition& definition, TransitionInfo* info) {
    if (info == nullptr || info->size < TransitionInfo::RECORD_SIZE) {
        return;
    }
    info->category = static_cast<int32_t>(definition.category);
    const char* name = definition.name ? definition.name : "";
    // One byte is held back for the terminator, so a long name is cut but still ends in a null.
    // The display name is handled the same way, counted in UTF-16 units.
    size_t nameBytes = std::min(std::strlen(name), TransitionInfo::NAME_BYTES - 1);
    std::memcpy(info->name, name, nameBytes);
    info->name[nameBytes] = '\0';
    // With no display name the record's field keeps what the caller had in it.
    if (definition.displayName != nullptr) {
        std::u16string_view displayName(definition.displayName);
        size_t units = std::min(displayName.size(), TransitionInfo::DISPLAY_NAME_UNITS - 1);
        std::copy_n(displayName.data(), units, info->displayName);
        info->displayName[units] = u'\0';
    }
    info->pluginId = definition.pluginId;
}

// Takes the first line of the text file that shares the library's path: "/p/Fade.so" reads
// "/p/Fade.txt". A file that is missing or empty gives `name` instead, and a null `name` gives an
// empty string.
std::u16string ReadDisplayNameBeside(const std::string& libraryPath, const char* name) {
    const std::string textPath =
        Os::ToNativePath(TPathTool::ChangeFileExt(Os::FromNativePath(libraryPath).c_str(), u"txt").str());
    std::u16string widened;
    if (FILE* file = std::fopen(textPath.c_str(), "r")) {
        char line[520];
        // Reads at most 519 bytes, so a longer first line is cut there.
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        if (read) {
            std::string_view text(line);
            // The line feed goes first, which exposes a carriage return before it: "Name\r\n"
            // becomes "Name". A blank first line counts as read and gives an empty name, not the
            // fallback.
            if (!text.empty() && text.back() == '\n') {
                text.remove_suffix(1);
            }
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
            }
            Os::AnsiToUtf16(text, widened);
            return widened;
        }
    }
    Os::AnsiToUtf16(name != nullptr ? name : "", widened);
    return widened;
}

// Returns what the first usable row's factory makes: the row must serve the video system asked
// for, match the kind and have a factory. Null when no row fits.
ITransition* CreateFromClassTable(const TransitionClassEntry* rows, size_t rowCount, const GUID* kind,
                                  bool pal) {
    if (rows == nullptr || kind == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < rowCount; ++i) {
        const TransitionClassEntry& row = rows[i];
        const bool serves = pal ? row.pal != 0 : row.ntsc != 0;
        // A matching row without a factory is passed over, so a later row for the same kind can
        // still serve.
        if (!serves || !TransitionKind::SameGuid(row.kind, *kind) || row.factory == nullptr) {
            continue;
        }
        // Exceptions stop here because CreateInstance, a C export, calls this outside any try
        // block. A failed factory ends the search; later rows are not tried.
        try {
            return row.factory();
        } catch (const std::exception& error) {
            LFILE_LOG(u"CreateInstance: the factory failed: %S\n", error.what());
            return nullptr;
        } catch (...) {
            LFILE_LOG(u"CreateInstance: the factory failed\n");
            return nullptr;
        }
    }
    return nullptr;
}

const void* GetModuleHandle() {
    return Module().handle;
}

const std::u16string& GetModuleFolder() {
    return Module().folder;
}

// Doubles each percent sign so that a printf-style pattern built on the folder gives the real path
// again: "/a/50%/" becomes "/a/50%%/".
std::u16string GetModuleFolderAsPattern() {
    std::u16string folder;
    for (char16_t c : GetModuleFolder()) {
        folder += c;
        if (c == u'%') {
            folder += u'%';
        }
    }
    return folder;
}

const void* GetResourceSource() {
    return g_hasResourceModule ? static_cast<const void*>(g_resourceModule) : GetModuleHandle();
}

const std::string& GetModulePath() {
    return Module().path;
}

} // namespace Velmora

// Returns the address of the record's pluginId once it is filled, and `info` itself, which may be
// null, when nothing was written.
extern "C" void* GetTransitionInfo(Velmora::TransitionInfo* info) {
    const Velmora::TransitionPluginDefinition* definition = Velmora::GetTransitionPluginDefinition();
    if (definition == nullptr || info == nullptr || info->size < Velmora::TransitionInfo::RECORD_SIZE) {
        return info;
    }
    if (Velmora::g_displayNameBeside) {
        try {
            const std::u16string displayName =
                Velmora::ReadDisplayNameBeside(Velmora::GetModulePath(), definition->name);
            // The shared definition is const, so the name is put into a copy. That copy only
            // points at `displayName`, which must outlive the fill; FillTransitionInfo copies the
            // text into the record.
            Velmora::TransitionPluginDefinition named = *definition;
            named.displayName = displayName.c_str();
            Velmora::FillTransitionInfo(named, info);
            return &info->pluginId;
        } catch (...) {
            // After a failure the record is still filled below, with the definition's own display
            // name.
            Velmora::LFILE_LOG(u"GetTransitionInfo: the display name could not be read\n");
        }
    }
    Velmora::FillTransitionInfo(*definition, info);
    return &info->pluginId;
}

extern "C" Velmora::ITransition* CreateInstance(const Velmora::GUID* kind, bool pal) {
    const Velmora::TransitionPluginDefinition* definition = Velmora::GetTransitionPluginDefinition();
    if (definition == nullptr) {
        return nullptr;
    }
    // The plug-in's factory has the final word: a null from it is returned without trying the
    // class table. It receives `kind` unchecked, so it has to handle a null itself. The catch
    // keeps exceptions from crossing the C interface.
    if (Velmora::g_create != nullptr) {
        try {
            return Velmora::g_create(kind, pal);
        } catch (...) {
            Velmora::LFILE_LOG(u"CreateInstance: the plug-in's factory failed\n");
            return nullptr;
        }
    }
    return Velmora::CreateFromClassTable(definition->rows, definition->rowCount, kind, pal);
}
