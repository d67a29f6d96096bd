// LAsBasicFunction: the engine's start and stop, project creation and the global queries.
#include "AsBridge/LAsBasicFunction.h"

#include "AsBridge/LAsDevice.h"
#include "AsBridge/LAsStringRecord.h"
#include "AsBridgeState.h"
#include "AsProjectImpl.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "QelThread/QelTransaction.h"
#include "os/TempFolder.h"

using Velmora::LString;

namespace {

constexpr size_t kTempPathLength = 260; // the log's folder must fit this buffer with its terminator

// The engine's log lies beside the suite's, in the per-user folder of the named objects: a fixed name in
// a shared temporary folder could be another user's file.
void SetEngineLogFile() {
    std::u16string folder;
    // The size leaves out the terminator, so a folder of 259 characters passes and one of 260 does
    // not.
    if (!Velmora::Os::GetPrivateFolder(folder) || folder.size() + 1 > kTempPathLength) {
        return; // no log file without a private folder
    }
    LAsStringIn path(LString(folder + u"rlqaslog.txt"));
    AS_SetLogFile(path.Get());
}

// A project object for `record`; on failure the engine project is closed again and the exception
// passes on.
AsProjectImpl* MakeProject(const AS_Project& record) {
    // Nothing else holds the record yet: if the allocation or the copy throws, the engine project
    // would stay open with no wrapper to close it.
    try {
        AsProjectImpl* project = new AsProjectImpl();
        project->SetImpl(&record, sizeof record);
        return project;
    } catch (...) {
        AS_Project_Close(&record, 0);
        throw;
    }
}

// Serves the two language name queries, which take an index and fill a string; `out` keeps its old
// text on failure.
LAsError ReadString(AS_Error (*query)(uint32_t, AS_String*), unsigned long index, LString& out) {
    LAsStringOut text(kAsMessageLength);
    const LAsError result(query(static_cast<uint32_t>(index), text.Get()));
    if (!result.IsError()) {
        out = text.Convert();
    }
    return result;
}

LAsError ReadCount(AS_Error (*query)(uint32_t*), unsigned long& count) {
    // The engine writes a uint32_t, which can differ in width from the caller's unsigned long, so
    // a local takes the value and is widened on success.
    uint32_t value = 0;
    const LAsError result(query(&value));
    if (!result.IsError()) {
        count = value;
    }
    return result;
}

} // namespace

LAsError LAsBasicFunction::Init(const LString& applicationName) {
    bool& started = AsBridgeDetail::EngineStarted();
    // A second Init reports success without calling the engine, and its application name is
    // ignored.
    if (started) {
        return LAsError();
    }
    LAsError result;
    LAsStringIn name(applicationName);
    result = AS_Init(name.Get());
    if (!result.IsError()) {
        started = true;
        LAsError alert;
        // Assigned to an LAsError of its own, so a failure here is logged but does not turn a
        // successful start into a failed one.
        alert = AS_SetAlertProc(&AsBridgeDetail::AlertProcedure, nullptr);
    }
    // Runs after a failed AS_Init as well, and its outcome does not reach the result.
    SetEngineLogFile();
    return result;
}

LAsError LAsBasicFunction::Quit() {
    bool& started = AsBridgeDetail::EngineStarted();
    if (!started) {
        return LAsError();
    }
    LAsProject* project = nullptr;
    {
        // The pointer is taken and cleared under the lock, and Close runs after the lock is
        // released. With the pointer already null, an error logged during Close takes its text
        // from the engine's global query and not from the project being closed.
        QelTransaction transaction(&AsBridgeDetail::CurrentProjectLock(), QelLockExclusive);
        project = AsBridgeDetail::CurrentProject();
        AsBridgeDetail::CurrentProject() = nullptr;
    }
    if (project != nullptr) {
        Velmora::LFILE_LOG(u"AuthorSctipt Quit called without closing project.\n");
        project->Close(true);
    }
    LAsError result;
    result = AS_Quit();
    // After a failed AS_Quit the flag stays true, so Quit can be tried again and Init does not
    // start the engine a second time.
    if (!result.IsError()) {
        started = false;
    }
    return result;
}

LAsError LAsBasicFunction::CreateProject(const LString& workFolder, LAsProject::Type type, LAsProject::TV tv,
                                         LAsProject** project) {
    // Held from the engine call until the new pointer is stored, so Quit and LogEngineError on
    // other threads find either the former project or the finished new one.
    QelTransaction transaction(&AsBridgeDetail::CurrentProjectLock(), QelLockExclusive);
    // A type other than TYPE_2 and TYPE_3 is created as kind 1, and a system other than TV_PAL as
    // 1.
    const int32_t kind = (type == LAsProject::TYPE_2 || type == LAsProject::TYPE_3) ? type : 1;
    const int32_t system = tv == LAsProject::TV_PAL ? 2 : 1;
    LAsStringIn folder(workFolder);
    AS_Project record{};
    LAsError result;
    result = AS_CreateProject(folder.Get(), kind, system, &record);
    if (!result.IsError() && project == nullptr) {
        AS_Project_Close(&record, 0); // nobody would own it
    } else if (!result.IsError()) {
        // Both pointers are written after MakeProject has returned, so an exception leaves them as
        // they were. The project stored as current is the one Quit closes and LogEngineError asks
        // for messages.
        AsProjectImpl* made = MakeProject(record);
        *project = made;
        AsBridgeDetail::CurrentProject() = made;
    }
    return result;
}

// Closes or wraps the engine's record as CreateProject does, but leaves the current project as it
// is.
LAsError LAsBasicFunction::OpenProject(const LString& first, const LString& second, LAsProject** project) {
    LAsStringIn firstText(first);
    LAsStringIn secondText(second);
    AS_Project record{};
    const LAsError result(AS_OpenProject(firstText.Get(), secondText.Get(), &record));
    if (!result.IsError() && project == nullptr) {
        AS_Project_Close(&record, 0); // nobody would own it
    } else if (!result.IsError()) {
        *project = MakeProject(record);
    }
    return result;
}

LAsError LAsBasicFunction::GetDeviceCount(unsigned long& count) { return ReadCount(&AS_GetDeviceCount, count); }

LAsError LAsBasicFunction::SelectDevice(unsigned long index, LAsDevice** device) {
    return LAsDevice::SelectDevice(index, device);
}

LAsError LAsBasicFunction::GetError() { return LAsError(AS_GetError()); }

LAsError LAsBasicFunction::GetErrorMessage(LString& message) {
    LAsStringOut text(kAsMessageLength);
    const LAsError result(AS_GetErrorMessage(text.Get()));
    if (!result.IsError()) {
        message = text.Convert();
    }
    return result;
}

LAsError LAsBasicFunction::GetErrorLanguageCount(unsigned long& count) {
    return ReadCount(&AS_GetErrorLanguageCount, count);
}

LAsError LAsBasicFunction::GetErrorLanguageName(unsigned long index, LString& name) {
    return ReadString(&AS_GetErrorLanguageName, index, name);
}

LAsError LAsBasicFunction::SetErrorLanguage(unsigned long index) {
    return LAsError(AS_SetErrorLanguage(static_cast<uint32_t>(index)));
}

LAsError LAsBasicFunction::GetLanguageCount(unsigned long& count) { return ReadCount(&AS_GetLanguageCount, count); }

LAsError LAsBasicFunction::GetLanguageName(unsigned long index, LString& name) {
    return ReadString(&AS_GetLanguageName, index, name);
}

LAsError LAsBasicFunction::GetLanguageCode(unsigned long index, unsigned short& code) {
    // The engine writes straight into `code`, so there is no guarantee here that it keeps its old
    // value after a failure.
    return LAsError(AS_GetLanguageCode(static_cast<uint32_t>(index), &code));
}

LAsError LAsBasicFunction::GetVersion(unsigned short& major, unsigned short& minor) {
    return LAsError(AS_GetVersion(&major, &minor));
}
