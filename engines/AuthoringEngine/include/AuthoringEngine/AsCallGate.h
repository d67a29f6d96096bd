// AsCallGate: what the authoring engine consults as each AS_ function is entered, and its alerts.
#pragma once

#include "AuthoringEngine/AsEngine.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Velmora::AsEngine {

// Raises the engine's alerts: through the alert procedure registered with AS_SetAlertProc.
class AUTHORINGENGINE_API IAlertRaiser {
public:
    virtual ~IAlertRaiser();
    // Raises an alert (kind 1) with `message` (none when empty) and answers the procedure's choice;
    // -1 when no procedure is registered. The message is handed out as the engine writes its output
    // strings. Called without the engine's lock, from any thread.
    virtual int32_t Raise(const std::u16string& message) = 0;
};

// A gate in front of the engine's functions, standing for the conditions the engine meets at a call:
// a call that fails at once with a code, a call that faults, outputs in another string kind. Without
// a gate every call goes ahead. The engine calls it from any thread, as its functions are called.
class AUTHORINGENGINE_API ICallGate {
public:
    virtual ~ICallGate();
    // Given the engine's alerts once the gate is installed.
    virtual void Attach(IAlertRaiser& alerts) = 0;
    // Consulted first as the AS_ function `function` ("AS_Init", ...) is entered, under the engine's
    // lock: true ends the call at once with `code`, which the engine then treats as the call's
    // failure. An exception the gate throws leaves the AS_ function as it is, as from an engine that
    // faults inside a call.
    virtual bool Enter(const char* function, AS_Error& code) = 0;
    // The numeric arguments of a call, told by the functions that report them as they run (also when
    // the call then fails): AS_Preview_Button (the button), AS_Preview_SetWindow (the area's top,
    // left, bottom, right), AS_Track_AppendSegment (start, length, once its segment is known),
    // AS_DDP_SetAPS and AS_DDP_SetCGMS (the value).
    virtual void Arguments(const char* function, std::initializer_list<double> values) = 0;
    // The kind the engine gives its output strings: 0 its own (UTF-16), 1 ANSI, 2 UTF-8, 3 UTF-16; any
    // other value is written as that kind with an empty text.
    virtual int32_t OutputStringKind() = 0;
    // The private folder a preview of the real back end builds its disc in, told as AS_Preview_Load
    // starts that build.
    virtual void PreviewFolder(const std::u16string& folder);
};

// Installs `gate` (not owned, outliving its installation) for the whole process; nullptr: every call
// goes ahead.
AUTHORINGENGINE_API void SetCallGate(ICallGate* gate);

} // namespace Velmora::AsEngine
