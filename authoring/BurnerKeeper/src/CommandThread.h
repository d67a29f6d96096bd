// The worker threads of the drive commands: format, write, and format followed by write.
#pragma once

#include "BurnerKeeperObservable.h"
#include "DriveCommands.h"

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "QelThread/QelThread.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Velmora {

class PrimoSdkWrapper;

// What a drive shares with the command running on it: the drive-free event (active while no command
// runs) and the abort asked while the command has not yet started its disc operation.
struct DriveSignals {
    LSignalEvent driveFree;
    std::atomic<bool> abortPending{false};
};

// What every command thread is given. The session belongs to the drive's controller, which outlives
// the thread's use of it (it waits for the drive-free event); the signals and the observable are
// shared, so the thread may still set the event and send its last result after the controller went.
struct CommandContext {
    PrimoSdkWrapper* sdk = nullptr;
    std::shared_ptr<DriveSignals> signals;
    std::shared_ptr<BurnerKeeperObservable> observable;
    uint32_t pollingInterval = 1000;
};

// A command on a thread of its own; started detached, it reports only through the observable and ends
// with exactly one NotifyFinished, which frees the drive before the final result is sent. The
// observable counts the thread as a sender from construction to the end of run.
class CommandThread : public QelThread {
public:
    CommandThread(LCommandId commandId, const CommandContext& context);
    ~CommandThread() override;

    void run() final;

protected:
    virtual void RunCommand() = 0;
    virtual uint32_t EstimateTime() = 0;

    void NotifyStarted();
    // Prepare, then (unless an abort is pending) start the disc operation and poll it to its end;
    // `finish` runs after a successful prepare. The code of the first failing step, or the poll's.
    int RunStep(uint32_t& status, const std::function<int()>& prepare, const std::function<int()>& execute,
                const std::function<void()>& finish);
    int RunOperation(uint32_t& status);
    // The format and write halves, as the threads run them.
    int RunFormat(CommandFormat& format, uint32_t& status);
    int RunWrite(CommandWrite& write, uint32_t& status);
    void NotifyFinished(uint32_t status, int error);
    void Notify(uint32_t status, uint32_t progress, uint32_t remaining, int error);

    LCommandId commandId_;
    PrimoSdkWrapper& sdk_;
    DvdDriveRunningProgress progress_;

private:
    void MarkSectors(uint32_t current, uint32_t total, bool& firstSeen, bool& lastSeen);

    CommandContext context_;
    bool finished_ = false;
    bool senderEnded_ = false;
};

class CommandThreadFormat : public CommandThread {
public:
    CommandThreadFormat(const CommandContext& context, int formatKind);

private:
    void RunCommand() override;
    uint32_t EstimateTime() override;

    CommandFormat format_;
};

class CommandThreadWrite : public CommandThread {
public:
    CommandThreadWrite(const CommandContext& context, const LString& imageFolder, const LString& volumeLabel,
                       const LString& temporaryFolder);

private:
    void RunCommand() override;
    uint32_t EstimateTime() override;

    LString volumeLabel_;
    LString temporaryFolder_;
    LString imageFolder_;
    CommandWrite write_;
};

class CommandThreadFormatAndWrite : public CommandThread {
public:
    CommandThreadFormatAndWrite(const CommandContext& context, int formatKind, const LString& imageFolder,
                                const LString& volumeLabel, const LString& temporaryFolder);

private:
    void RunCommand() override;
    uint32_t EstimateTime() override;

    CommandFormat format_;
    CommandWrite write_;
    LString volumeLabel_;
    LString temporaryFolder_;
    LString imageFolder_;
};

} // namespace Velmora
