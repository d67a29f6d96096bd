// TransitionPlugin: what a plug-in library declares of itself (its record and class table), the
// class-table walk behind its two exports, and the module data kept when the library is loaded.
#pragma once

#include "TransitionInterface/TransitionInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmora {

class ITransition;

// One row of a plug-in's class table: the kind it serves, the class's factory (the same function as the
// class's Create: no arguments, a new object or null when memory runs out) and the video systems it
// serves (non-zero flags). A kind has one row serving both systems, or an NTSC row and its PAL twin.
struct TransitionClassEntry {
    GUID kind;
    ITransition* (*factory)();
    uint8_t ntsc;
    uint8_t pal;
};

// What a plug-in publishes: the record's category, 8-bit name and GUID, an optional display name (null
// leaves the host's empty one, as menu themes do), the class table, rows in walk order, and optionally
// the bare name of its resource module (share/velmora/res/<name>, see LoadResourceModule), whose
// pictures the plug-in's casts read instead of the library's embedded resources.
struct TransitionPluginDefinition {
    TransitionCategory category;
    const char* name;
    GUID pluginId;
    const char16_t* displayName;
    const TransitionClassEntry* rows;
    size_t rowCount;
    const char16_t* resourceModule = nullptr;
};

// A plug-in declares itself with one object of this type at namespace scope, built from constant data
// during the library's static initialisation, before any export can be called:
//
//     const TransitionPluginRegistration registration(definition);
//
// The definition (and what it points to) must live as long as the library. A second registration
// replaces the first (one plug-in library has one). A definition naming a resource module has it loaded
// here, once; when it cannot be loaded the plug-in has no resource source. Defining this object also links the two exports
// into the plug-in: they live in the same object file of the framework library.
class TransitionPluginRegistration {
public:
    explicit TransitionPluginRegistration(const TransitionPluginDefinition& definition);
    // A plug-in whose kinds are not all rows of its table (the scene change answers a GUID per effect)
    // gives CreateInstance's whole work: `create` is called in place of the class-table walk.
    TransitionPluginRegistration(const TransitionPluginDefinition& definition,
                                 ITransition* (*create)(const GUID* kind, bool pal));
    // A plug-in whose display name is the first line of the text file beside its library (the
    // library's name with the extension txt): ReadDisplayNameBeside decides it at each GetTransitionInfo.
    struct DisplayNameBesideLibrary {};
    TransitionPluginRegistration(const TransitionPluginDefinition& definition, DisplayNameBesideLibrary);
    TransitionPluginRegistration(const TransitionPluginRegistration&) = delete;
    TransitionPluginRegistration& operator=(const TransitionPluginRegistration&) = delete;
};

// The registered definition, or null when the library registered none.
const TransitionPluginDefinition* GetTransitionPluginDefinition();

// GetTransitionInfo's work: nothing for a null record or one whose size is below 408; otherwise the
// category, the name's bytes with their one terminating NUL (the rest of the name field as it was),
// the display name with its NUL when the definition has one (cut to 127 units), and the GUID.
void FillTransitionInfo(const TransitionPluginDefinition& definition, TransitionInfo* info);

// The display name of the library at `libraryPath`: the first line of the file of the same name with
// the extension "txt", its line end (LF or CR LF) removed, widened from the ANSI code page; the name
// widened the same way when the file cannot be read (missing, a folder) or holds no line. An empty
// first line gives an empty name. The record's field cuts it to 127 units.
std::u16string ReadDisplayNameBeside(const std::string& libraryPath, const char* name);

// CreateInstance's work: the factory result of the first row whose kind equals `kind` byte for byte and
// whose flag for the asked video system is set; null when no row matches or `kind` is null. Exceptions
// of a factory are logged and give null.
ITransition* CreateFromClassTable(const TransitionClassEntry* rows, size_t rowCount, const GUID* kind,
                                  bool pal);

// The module data, decided when the library is loaded and fixed afterwards: the base address of the
// library's image (its module handle) and the folder of its file with a trailing '/' (files there
// replace the plug-in's built-in pictures). Empty folder and null handle when they cannot be found.
const void* GetModuleHandle();
const std::u16string& GetModuleFolder();
// The module folder written so that a picture sequence's pattern (MdCastMultiBitmap) takes it
// literally: every '%' doubled.
std::u16string GetModuleFolderAsPattern();
// Where the plug-in's casts read their PNG resources: the loaded resource module of the definition
// when it names one (null when that failed to load), else the library itself (its module handle).
const void* GetResourceSource();
// The library's own file (native path); empty when it cannot be found.
const std::string& GetModulePath();

} // namespace Velmora

// The two exports, unmangled and the only symbols a plug-in library shows. No exception leaves them.
// GetTransitionInfo answers the address of the record's GUID field when it filled the record, else the
// pointer it was given (hosts need not use the answer).
extern "C" {
__attribute__((visibility("default"))) void* GetTransitionInfo(Velmora::TransitionInfo* info);
__attribute__((visibility("default"))) Velmora::ITransition* CreateInstance(const Velmora::GUID* kind,
                                                                            bool pal);
}
