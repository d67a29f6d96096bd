// The registration scripts of the plug-ins.
#include "NolmShared/ModuleRegistration.h"

#include "COM/ClassRegistry.h"
#include "os/Registry.h"

namespace Velmora::NolmDevices {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

std::u16string ClassesPath(const std::u16string& path) {
    return u"Software\\Classes\\" + path;
}

bool SetClassesString(const std::u16string& path, const std::u16string& name, const std::u16string& value) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, ClassesPath(path), key) == RegistryStatus::Success &&
           key.SetString(name, value) == RegistryStatus::Success;
}

void DeleteClassesTree(const std::u16string& path) {
    Os::RegistryStore::ForHive(RegistryHive::CurrentUser).DeleteTree(ClassesPath(path));
}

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
    const std::u16string independent = std::u16string(module.moduleName) + u"." + script.name;
    const std::u16string progId = independent + u".1";
    const std::u16string classKey = u"CLSID\\" + clsid;
    DeleteClassesTree(classKey);
    if (!doRegister) {
        DeleteClassesTree(progId);
        DeleteClassesTree(independent);
        return true;
    }
    const std::u16string server = classKey + u"\\InprocServer32";
    RegistryKey programmable;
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

} // namespace Velmora::NolmDevices
