// A plug-in's registration on the user hive's Software\Classes: its application id and, per class,
// the ProgIDs and the class key (replaced whole) with its server, threading model, AppID and type
// library. Removal leaves the "AppID" and "CLSID" keys themselves.
#pragma once

#include "COM/ComBase.h"

#include <span>
#include <string>

namespace Velmora::NolmDevices {

struct ModuleScripts {
    const char16_t* moduleName; // "NolmTvDevice": the ProgIDs' prefix and the AppID key's value
    const GUID* appId;
    const char16_t* appIdAlias; // the key under "AppID" that names the AppID
    const GUID* libId;          // the classes' "TypeLib"
    bool programmable;          // the class keys carry a "Programmable" sub-key
};

struct ClassScript {
    const CLSID* clsid;
    const char16_t* name;      // the coclass: "<module>.<name>.1", description "<name> Class"
    const char16_t* threading; // "Both" or "Apartment"
    // ProgIDs written as the module's scripts have them (cut short) instead of the ones made of the name.
    const char16_t* progId = nullptr;
    const char16_t* independentProgId = nullptr;
};

// The AppID script, applied or removed.
bool RunAppIdScript(const ModuleScripts& module, bool doRegister);
// One class's script for the server at `modulePath`, applied or removed.
bool RunClassScript(const ModuleScripts& module, const ClassScript& script, const std::u16string& modulePath,
                    bool doRegister);
// A type library carried by the module: "TypeLib\{libid}\1.0" with its name, locale 0x409's file,
// flags and help folder, and an entry under "Interface" for each interface of the module's own.
struct TypeLibraryScript {
    const GUID* libId;
    const char16_t* name;
    std::span<const GUID* const> interfaces;
    std::span<const char16_t* const> interfaceNames;
};

// The AppID, then each class in table order for the server at `modulePath`, then the type library
// when there is one: S_OK, else E_FAIL at the first key that cannot be written (the AppID stays).
HRESULT RegisterModuleScripts(const ModuleScripts& module, std::span<const ClassScript> classes,
                              const std::u16string& modulePath, const TypeLibraryScript* library = nullptr);
// Each class, the type library, then the AppID, removed.
HRESULT UnregisterModuleScripts(const ModuleScripts& module, std::span<const ClassScript> classes,
                                const TypeLibraryScript* library = nullptr);
// "Software\Classes\" followed by `path`.
std::u16string ClassesPath(const std::u16string& path);
bool SetClassesString(const std::u16string& path, const std::u16string& name, const std::u16string& value);
void DeleteClassesTree(const std::u16string& path);

} // namespace Velmora::NolmDevices
