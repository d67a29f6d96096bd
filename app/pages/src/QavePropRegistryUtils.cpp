// The picker's remembered state per content kind.
#include "ReelcraftPages/QavePropRegistryUtils.h"

#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "pkr/PKRUIProperty.h"

#include <exception>

namespace Velmora {
namespace {
// Remembers, for each content kind, the last path and a bag of picker properties, and besides them
// one flag for a dialog. A kind is first turned into a registry value name; an unknown kind gives
// null, on which loading and saving return without touching the registry. Paths and the flag go
// through LRegistry, while the property bag reads and writes itself under the path built by
// UIPropertyPath.
const char16_t* LastPathValue(int kind) {
    switch (kind) {
    case QavePropRegistryUtils::Movie:
        return u"LastPathForMovie";
    case QavePropRegistryUtils::Still:
        return u"LastPathForStill";
    case QavePropRegistryUtils::SlideShowMusic:
        return u"LastPathForMusicSlideShow";
    case QavePropRegistryUtils::MenuMusic:
        return u"LastPathForMusicMenu";
    default:
        return nullptr;
    }
}

// Both music kinds share one property bag, although LastPathValue keeps their paths apart.
const char16_t* UIPropertyValue(int kind) {
    switch (kind) {
    case QavePropRegistryUtils::Movie:
        return u"LastUIPropForMovie";
    case QavePropRegistryUtils::Still:
        return u"LastUIPropForStill";
    case QavePropRegistryUtils::SlideShowMusic:
    case QavePropRegistryUtils::MenuMusic:
        return u"LastUIPropForMusic";
    default:
        return nullptr;
    }
}

constexpr const char16_t* kNotShowPimValue = u"bNotShowPIMDlg";
} // namespace

void QavePropRegistryUtils::SaveLastPath(int kind, const CString& path) const {
    const char16_t* value = LastPathValue(kind);
    if (value == nullptr) {
        return;
    }
    try {
        LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(value), LString(path.GetString()));
    } catch (const std::exception&) {
        // Write failures are not reported.
    }
}

// The caller's path is changed only when true is returned; a missing value, an unknown kind or an
// exception leaves it as it was.
bool QavePropRegistryUtils::LoadLastPath(int kind, CString& path) const {
    const char16_t* value = LastPathValue(kind);
    if (value == nullptr) {
        return false;
    }
    try {
        LString stored;
        if (!LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(value), stored)) {
            return false;
        }
        path = stored.GetString();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The stored flag is the reverse of the answer: 1 hides the dialog. A missing value, a 0 or a
// failed read all show it.
bool QavePropRegistryUtils::ShouldShowPimDialog() const {
    try {
        unsigned long notShown = 0;
        return !LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(kNotShowPimValue), notShown) ||
               notShown == 0;
    } catch (const std::exception&) {
        return true;
    }
}

void QavePropRegistryUtils::SetShowPimDialog(bool show) const {
    try {
        LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(kNotShowPimValue), show ? 0ul : 1ul);
    } catch (const std::exception&) {
        // Write failures are not reported.
    }
}

// For Movie the path is SoftWare, kGeneralKey and LastUIPropForMovie joined by backslashes. An
// empty result marks an unknown kind, and both callers return false on it.
CString QavePropRegistryUtils::UIPropertyPath(int kind) {
    const char16_t* value = UIPropertyValue(kind);
    if (value == nullptr) {
        return CString();
    }
    CString path(u"SoftWare\\");
    path += Reelcraft::kGeneralKey;
    path += u"\\";
    path += value;
    return path;
}

bool QavePropRegistryUtils::LoadUIProperty(int kind, PKRUIProperty& property) const {
    const CString path = UIPropertyPath(kind);
    if (path.IsEmpty()) {
        return false;
    }
    // Read into a copy, so that a bag that cannot be read leaves the caller's as it was.
    PKRUIProperty loaded(property);
    if (loaded.LoadFromRegistory(PKRRegistryRoot::CurrentUser, path.GetString()) == 0) {
        return false;
    }
    property = loaded;
    return true;
}

// False covers both an unknown kind and a write that reported 0.
bool QavePropRegistryUtils::SaveUIProperty(int kind, const PKRUIProperty& property) const {
    const CString path = UIPropertyPath(kind);
    return !path.IsEmpty() && property.WriteToRegistry(PKRRegistryRoot::CurrentUser, path.GetString()) != 0;
}

} // namespace Velmora
