// The effect registry: the built-in entry, then the effects of the pt libraries of one folder.
#include "ptCommon/PtEffectRegistry.h"

#include "ptCommon/PtEffectLibrary.h"

#include "NamesFile.h"

#include "CoreKit/Log.h"
#include "os/CodeFile.h"
#include "os/FolderListing.h"
#include "os/Path.h"
#include "os/Text.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Velmora {

namespace {

constexpr int kBuiltInNameId = 15001;
// A library that never stops making effects gives no more than this many.
constexpr int kMostEffectsPerLibrary = 4096;
constexpr const char16_t* kUnknown = u"unknown";
constexpr const char16_t* kNone = u"<none>";

std::u16string FromAnsi(std::string_view text) {
    std::u16string wide;
    if (!Os::AnsiToUtf16(text, wide)) {
        wide.assign(text.begin(), text.end());
    }
    return wide;
}

bool IsEffectLibraryName(std::u16string_view name) {
    return Os::MatchNamePattern(name, u"pt*.so");
}

} // namespace

std::u16string ReadBuiltInName(const std::u16string& namesFile) {
    std::FILE* file = std::fopen(Os::ToNativePath(namesFile).c_str(), "r");
    if (file == nullptr) {
        return kNone;
    }
    std::u16string name = kNone;
    char line[NamesFile::LINE_BYTES];
    const char* text = nullptr;
    if (NamesFile::FindLine(file, kBuiltInNameId, line, text) && text != nullptr) {
        name = FromAnsi(text);
    }
    std::fclose(file);
    return name;
}

PtEffectRegistry::PtEffectRegistry(Settings settings) : m_settings(std::move(settings)) {
    if (!m_settings.folder.empty() && m_settings.folder.back() != u'/') {
        m_settings.folder.push_back(u'/');
    }
    m_settings.nameBytes = std::max(m_settings.nameBytes, 1);
}

PtEffectRegistry::~PtEffectRegistry() {
    Clear();
}

void PtEffectRegistry::Build() {
    if (m_built) {
        return;
    }
    m_built = true;
    if (m_settings.builtIn) {
        if (TransitionBase* builtIn = m_settings.builtIn()) {
            m_effects.push_back(builtIn);
            m_names.push_back(ReadBuiltInName(m_settings.builtInNamesFile));
        }
    }
    if (m_settings.folder.empty()) {
        return;
    }
    std::vector<Os::FolderEntry> entries;
    if (Os::ListFolder(m_settings.folder, u"*", entries) != 0) {
        return;
    }
    // The listing is in name order already: case-insensitive, then by code unit.
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind != Os::FolderEntry::Kind::File || !IsEffectLibraryName(entry.name)) {
            continue;
        }
        const std::string path = Os::ToNativePath(m_settings.folder + entry.name);
        if (const char16_t* reason = Os::CodeFileRefusal(path)) {
            const std::u16string refused = m_settings.folder + entry.name;
            LFILE_LOG(u"PtEffectRegistry: %s is not loaded: %s\n", refused, reason);
            continue;
        }
        LoadLibrary(path);
    }
}

void PtEffectRegistry::LoadLibrary(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return;
    }
    auto create = reinterpret_cast<PtCreateFunction>(dlsym(library, "Create"));
    if (create == nullptr) {
        dlclose(library);
        return;
    }
    auto getName = reinterpret_cast<PtGetNameFunction>(dlsym(library, "GetName"));
    m_libraries.push_back(library);
    std::vector<char> buffer(static_cast<size_t>(m_settings.nameBytes));
    for (int i = 0; i < kMostEffectsPerLibrary; ++i) {
        TransitionBase* effect = create(i);
        if (effect == nullptr) {
            break;
        }
        m_effects.push_back(effect);
        std::fill(buffer.begin(), buffer.end(), '\0');
        int length = getName != nullptr ? getName(i, buffer.data(), m_settings.nameBytes) : 0;
        if (length > 0) {
            // At most the buffer less its terminator, whatever the library answered.
            const size_t bytes = strnlen(buffer.data(), buffer.size() - 1);
            m_names.push_back(FromAnsi(std::string_view(buffer.data(), bytes)));
        } else {
            m_names.push_back(kUnknown);
        }
    }
}

int PtEffectRegistry::Lookup(int value) {
    Build();
    for (size_t i = 0; i < m_effects.size(); ++i) {
        if (static_cast<int>(m_effects[i]->GetId()) == value) {
            return static_cast<int>(i);
        }
    }
    return value >= 0 && static_cast<size_t>(value) < m_effects.size() ? value : -1;
}

TransitionBase* PtEffectRegistry::Find(int value) {
    const int index = Lookup(value);
    return index >= 0 ? m_effects[static_cast<size_t>(index)] : nullptr;
}

const std::u16string* PtEffectRegistry::GetName(int value) {
    const int index = Lookup(value);
    return index >= 0 ? &m_names[static_cast<size_t>(index)] : nullptr;
}

int PtEffectRegistry::GetCount() {
    Build();
    return static_cast<int>(m_effects.size());
}

int PtEffectRegistry::IndexOfId(int id) {
    Build();
    for (size_t i = 0; i < m_effects.size(); ++i) {
        if (static_cast<int>(m_effects[i]->GetId()) == id) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

int PtEffectRegistry::GetIdAt(int index) {
    Build();
    if (index < 0 || static_cast<size_t>(index) >= m_effects.size()) {
        return 0;
    }
    return static_cast<int>(m_effects[static_cast<size_t>(index)]->GetId());
}

void PtEffectRegistry::Clear() {
    for (TransitionBase* effect : m_effects) {
        delete effect;
    }
    m_effects.clear();
    for (void* library : m_libraries) {
        dlclose(library);
    }
    m_libraries.clear();
    m_names.clear();
}

} // namespace Velmora
