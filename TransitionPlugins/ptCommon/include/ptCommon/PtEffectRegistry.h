// PtEffectRegistry: the numbered list of effects a host can play, the built-in entry (when the host has
// one) and then, library by library, the effects of the pt libraries in a folder.
#pragma once

#include "ptCommon/TransitionBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// Built on first use; keeps its libraries loaded and its effects alive until Clear (or destruction),
// which deletes every effect before any library is unloaded. One thread uses it at a time.
class PtEffectRegistry {
public:
    struct Settings {
        // The folder searched for "pt*.so" (with or without its trailing '/').
        std::u16string folder;
        // Makes entry 0, or empty for none.
        std::function<TransitionBase*()> builtIn;
        // The names file of entry 0: its line 15001 names it.
        std::u16string builtInNamesFile;
        // The name buffer handed to a library's GetName.
        int nameBytes = 256;
    };

    explicit PtEffectRegistry(Settings settings);
    PtEffectRegistry(const PtEffectRegistry&) = delete;
    PtEffectRegistry& operator=(const PtEffectRegistry&) = delete;
    ~PtEffectRegistry();

    // Fills the registry once; every other operation calls it first. Libraries are taken in name
    // order (case-insensitive, then by code unit), only files a plug-in loader may load as code, loaded
    // RTLD_NOW | RTLD_LOCAL; one without Create is unloaded again.
    void Build();
    // The entry whose id is `value`, else the entry at index `value`, else null.
    TransitionBase* Find(int value);
    // The name of that entry; null when none.
    const std::u16string* GetName(int value);
    int GetCount();
    // The index of the first entry with `id`; 0 (the built-in entry) when none has it.
    int IndexOfId(int id);
    // The id of the entry at `index`; 0 for an index outside the list.
    int GetIdAt(int index);
    // Deletes the effects, then unloads the libraries.
    void Clear();

private:
    int Lookup(int value);
    void LoadLibrary(const std::string& path);

    Settings m_settings;
    bool m_built = false;
    std::vector<void*> m_libraries;
    std::vector<TransitionBase*> m_effects;
    std::vector<std::u16string> m_names;
};

// The name of the built-in entry from its names file: the text after the first white-space character
// of the first line whose number is 15001; "<none>" without the file, the line or white space in it.
std::u16string ReadBuiltInName(const std::u16string& namesFile);

} // namespace Velmora
