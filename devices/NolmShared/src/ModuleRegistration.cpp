// The registration scripts of the plug-ins.
#include "NolmShared/ModuleRegistration.h"

#include "COM/ClassRegistry.h"
#include "os/Registry.h"

namespace Velmora::NolmDevices {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

// Writes and removes a plug-in's registration keys, with paths given relative to the user hive's
// classes root, which ClassesPath puts in front. RegisterModuleScripts runs the AppID script, the
// class scripts and the type library script in turn and stops at the first failure, without
// undoing what was already written. UnregisterModuleScripts runs the same scripts in removal mode,
// with the AppID last. The scripts share no state beyond the registry itself.
std::u16string ClassesPath(const std::u16string& path) {
    return u"Software\\Classes\\" + path;
}

// The value is written only once the key has been created or opened; a failure of either step
// gives false.
bool SetClassesString(const std::u16string& path, const std::u16string& name, const std::u16string& value) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, ClassesPath(path), key) == RegistryStatus::Success &&
           key.SetString(name, value) == RegistryStatus::Success;
}

// The store's answer is dropped, so callers cannot tell whether there was anything to remove.
void DeleteClassesTree(const std::u16string& path) {
    Os::RegistryStore::ForHive(RegistryHive::CurrentUser).DeleteTree(ClassesPath(path));
}

// Writes two keys that lead from name to id: the alias key holds the id as its "AppID" value, and
// the key named by that id holds the module name. Removal reports true whatever the store did.
bool RunAppIdScript(const ModuleScripts& module, bool doRegister) {
    const std::u16string appId = GuidText(*module.appId);
    const std::u16string idKey = u"AppID\\" + appId;
    const std::u16string aliasKey = std::u16string(u"AppID\\") + module.appIdAlias;
    if (!doRegister) {
        DeleteClassesTree(idKey);
        DeleteClassesTree(aliasKey);
        return true;
    }
    return SetClassesString(idKey, u"", module.moduleName) && SetClassesString(aliasKey, u"AppID", appId);
}

bool RunClassScript(const ModuleScripts& module, const ClassScript& script, const std::u16string& modulePath,
                    bool doRegister) {
    const std::u16string clsid = GuidText(*script.clsid);
    const std::u16string description = std::u16string(script.name) + u" Class";
    // For module "NolmTvDevice" and a class named "Tuner", say, this gives "NolmTvDevice.Tuner",
    // and the versioned ProgID below adds ".1". A text in the script replaces either one
    // independently.
    const std::u16string independent = script.independentProgId != nullptr
                                            ? std::u16string(script.independentProgId)
                                            : std::u16string(module.moduleName) + u"." + script.name;
    const std::u16string progId =
        script.progId != nullptr ? std::u16string(script.progId) : std::u16string(module.moduleName) + u"." + script.name + u".1";
    const std::u16string classKey = u"CLSID\\" + clsid;
    // Runs in both modes: registering starts from an empty class key, so a "Programmable" sub-key
    // from an earlier registration does not outlive a cleared flag. The ProgID keys are not
    // emptied first, only overwritten.
    DeleteClassesTree(classKey);
    if (!doRegister) {
        DeleteClassesTree(progId);
        DeleteClassesTree(independent);
        return true;
    }
    const std::u16string server = classKey + u"\\InprocServer32";
    RegistryKey programmable;
    // The chain stops at the first write that fails and leaves the earlier keys in place. A module
    // that is not programmable passes its step without creating the sub-key.
    return SetClassesString(progId, u"", description) && SetClassesString(progId + u"\\CLSID", u"", clsid) &&
           SetClassesString(independent, u"", description) &&
           SetClassesString(independent + u"\\CLSID", u"", clsid) &&
           SetClassesString(independent + u"\\CurVer", u"", progId) && SetClassesString(classKey, u"", description) &&
           SetClassesString(classKey, u"AppID", GuidText(*module.appId)) &&
           SetClassesString(classKey + u"\\ProgID", u"", progId) &&
           SetClassesString(classKey + u"\\VersionIndependentProgID", u"", independent) &&
           (!module.programmable ||
            RegistryKey::Create(RegistryHive::CurrentUser, ClassesPath(classKey + u"\\Programmable"), programmable) ==
                RegistryStatus::Success) &&
           SetClassesString(server, u"", modulePath) && SetClassesString(server, u"ThreadingModel", script.threading) &&
           SetClassesString(classKey + u"\\TypeLib", u"", GuidText(*module.libId));
}

namespace {

bool RunTypeLibraryScript(const TypeLibraryScript& library, const std::u16string& modulePath, bool doRegister) {
    const std::u16string libId = GuidText(*library.libId);
    const std::u16string libraryKey = u"TypeLib\\" + libId;
    if (!doRegister) {
        DeleteClassesTree(libraryKey);
        for (const GUID* iid : library.interfaces) {
            DeleteClassesTree(u"Interface\\" + GuidText(*iid));
        }
        return true;
    }
    const std::u16string version = libraryKey + u"\\1.0";
    // Keeps the final slash: "/opt/tv/libA.so" gives "/opt/tv/". Without a slash, npos + 1 wraps
    // to 0 and the folder is empty.
    const std::u16string folder = modulePath.substr(0, modulePath.find_last_of(u'/') + 1);
    bool done = SetClassesString(version, u"", library.name) &&
                SetClassesString(version + u"\\409\\win32", u"", modulePath) &&
                SetClassesString(version + u"\\FLAGS", u"", u"0") && SetClassesString(version + u"\\HELPDIR", u"", folder);
    // Stops at the shorter of the two lists, so an interface without a name is not registered,
    // whereas removal goes through all the ids. After a failed write the loop goes on, but `done`
    // blocks further writes.
    for (size_t i = 0; i < library.interfaces.size() && i < library.interfaceNames.size(); ++i) {
        const std::u16string key = u"Interface\\" + GuidText(*library.interfaces[i]);
        done = done && SetClassesString(key, u"", library.interfaceNames[i]) &&
               SetClassesString(key + u"\\TypeLib", u"", libId) &&
               SetClassesString(key + u"\\TypeLib", u"Version", u"1.0");
    }
    return done;
}

} // namespace

HRESULT RegisterModuleScripts(const ModuleScripts& module, std::span<const ClassScript> classes,
                              const std::u16string& modulePath, const TypeLibraryScript* library) {
    // An empty path is refused before anything is written, since it would end up as the server of
    // every class.
    if (modulePath.empty() || !RunAppIdScript(module, true)) {
        return E_FAIL;
    }
    for (const ClassScript& script : classes) {
        if (!RunClassScript(module, script, modulePath, true)) {
            return E_FAIL;
        }
    }
    return library == nullptr || RunTypeLibraryScript(*library, modulePath, true) ? S_OK : E_FAIL;
}

HRESULT UnregisterModuleScripts(const ModuleScripts& module, std::span<const ClassScript> classes,
                                const TypeLibraryScript* library) {
    for (const ClassScript& script : classes) {
        // The empty path is harmless here because removal returns before the path is used. Results
        // are ignored, so one class does not keep the rest from being removed.
        RunClassScript(module, script, std::u16string(), false);
    }
    if (library != nullptr) {
        RunTypeLibraryScript(*library, std::u16string(), false);
    }
    RunAppIdScript(module, false);
    return S_OK;
}

} // namespace Velmora::NolmDevices
