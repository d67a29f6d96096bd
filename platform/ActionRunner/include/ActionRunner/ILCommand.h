// ILCommand: a command object that the command processor runs once and then deletes.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"

namespace Velmora {

class ILCommandObservable;

// A command reports through the observable it was built with, which must outlive it. The processor
// owns a submitted command: it calls Execute once and deletes the command afterwards.
//
// Execute runs ProceedExecution and then Finalize. The library's ProceedExecution runs the body
// (DoCommand) once and, when the body returns a record, marks the observable changed and notifies
// it with that record; it returns the record. Finalize does nothing; a command overrides it for
// work that follows the report. A body reports intermediate results itself through
// notifyObservers. Exceptions of the body pass out of Execute.
class ACTIONRUNNER_API ILCommand {
public:
    enum CommandType : int { COMMAND_TYPE_DEFAULT = 0 };

    ILCommand(ILCommandObservable& observable, CommandType type);
    ILCommand(const ILCommand&) = delete;
    ILCommand& operator=(const ILCommand&) = delete;
    virtual ~ILCommand();

    virtual void* Execute();
    virtual void* ProceedExecution();
    virtual void Finalize();

    CommandType GetCommandType() const { return m_type; }

protected:
    // The work of the command: returns a pointer to its result record (kept inside the command), or
    // null when it reported everything itself.
    virtual void* DoCommand() = 0;
    // Marks the observable changed and notifies `result` on the calling thread.
    void notifyObservers(void* result);
    ILCommandObservable& getObservable() const { return m_observable; }

private:
    ILCommandObservable& m_observable;
    CommandType m_type;
};

} // namespace Velmora
