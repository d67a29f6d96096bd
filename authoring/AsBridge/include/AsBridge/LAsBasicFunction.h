// LAsBasicFunction: start and stop the engine, create and open projects, global queries, devices.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsError.h"
#include "AsBridge/LAsProject.h"
#include "CoreKit/LString.h"

class LAsDevice;

// Static entry points. An output is written only when the engine reports success. Init, Quit,
// CreateProject and SelectDevice log a failing code; the others return it without a log line.
// Init and Quit are serialised by their caller (the engine session).
class ASBRIDGE_API LAsBasicFunction {
public:
    // Starts the engine once (later calls do nothing), registers the alert procedure and sets the
    // engine log "rlqaslog.txt" in the per-user folder of the named objects (Os::GetPrivateFolder),
    // the latter also when starting failed.
    static LAsError Init(const Velmora::LString& applicationName);
    // Closes a still recorded project with clean-up (logging that), then stops the engine.
    static LAsError Quit();
    // A new project recorded as the current one; throws OutOfMemoryException when the project object
    // cannot be made (the engine project is closed again then).
    static LAsError CreateProject(const Velmora::LString& workFolder, LAsProject::Type type, LAsProject::TV tv,
                                  LAsProject** project);
    // A project of saved files; not recorded as the current one.
    static LAsError OpenProject(const Velmora::LString& first, const Velmora::LString& second, LAsProject** project);
    static LAsError GetDeviceCount(unsigned long& count);
    static LAsError SelectDevice(unsigned long index, LAsDevice** device);
    static LAsError GetError();
    static LAsError GetErrorMessage(Velmora::LString& message);
    static LAsError GetErrorLanguageCount(unsigned long& count);
    static LAsError GetErrorLanguageName(unsigned long index, Velmora::LString& name);
    static LAsError SetErrorLanguage(unsigned long index);
    static LAsError GetLanguageCount(unsigned long& count);
    static LAsError GetLanguageName(unsigned long index, Velmora::LString& name);
    static LAsError GetLanguageCode(unsigned long index, unsigned short& code);
    static LAsError GetVersion(unsigned short& major, unsigned short& minor);
};
