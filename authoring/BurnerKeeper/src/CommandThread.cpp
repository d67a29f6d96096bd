// The command threads: start, the poll loop with progress and phase marks, results and the end.
#include "CommandThread.h"

#include "PrimoSdkWrapper.h"

#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"

#include "os/Clock.h"

#include <chrono>
#include <exception>
#include <thread>

namespace Velmora {
namespace {

using Status = LBurnerKeeperCommandResult::DriveProgressStatus;

constexpr uint32_t kRunningBit = 0x20000;

uint32_t Span(uint32_t from, uint32_t to) {
    return to - from;
}

void SleepMilliseconds(uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

CommandThread::CommandThread(LCommandId commandId, const CommandContext& context)
    : QelThread("BurnerKeeperCommand"), commandId_(commandId), sdk_(*context.sdk), context_(context) {
    context_.observable->BeginSender();
}

CommandThread::~CommandThread() {
    if (!senderEnded_) {
        context_.observable->EndSender(); // never started
    }
}

void CommandThread::run() {
    try {
        RunCommand();
    } catch (const std::exception& error) {
        LFILE_LOG(u"BurnerKeeper command stopped by an exception: %s\n", error.what());
    } catch (...) {
        LFILE_LOG(u"BurnerKeeper command stopped by an exception\n");
    }
    if (!finished_) {
        try {
            NotifyFinished(PrimoSdkWrapper::OPERATION_FAILED, COMMAND_SDK_FAILED);
        } catch (...) {
            context_.signals->driveFree.SetEventActive();
        }
    }
    senderEnded_ = true;
    context_.observable->EndSender();
}

void CommandThread::NotifyStarted() {
    progress_.Start(EstimateTime());
    progress_.pollingInterval = context_.pollingInterval;
    Notify(PrimoSdkWrapper::OPERATION_IDLE, 0, progress_.ReportedRemainingTime(), 0);
}

int CommandThread::RunStep(uint32_t& status, const std::function<int()>& prepare,
                           const std::function<int()>& execute, const std::function<void()>& finish) {
    int code = prepare();
    if (code != 0) {
        return code;
    }
    bool aborted = false;
    {
        // Under the session's lock: an abort asked from now on waits for the operation to start and
        // then stops it; one asked before is seen here.
        QelMonitor monitor(&sdk_);
        aborted = context_.signals->abortPending.load();
        if (!aborted) {
            code = execute();
        }
    }
    if (aborted) {
        status = PrimoSdkWrapper::OPERATION_ABORTED;
    } else if (code == 0) {
        code = RunOperation(status);
    }
    finish();
    return code;
}

int CommandThread::RunFormat(CommandFormat& format, uint32_t& status) {
    return RunStep(
        status, [&] { return format.Prepare(); }, [&] { return format.Execute(); }, [&] { format.Finish(); });
}

int CommandThread::RunWrite(CommandWrite& write, uint32_t& status) {
    return RunStep(
        status, [&] { return write.Prepare(); },
        [&] {
            uint64_t totalFileSize = 0;
            uint32_t imageSectors = 0;
            int code = write.Execute(totalFileSize, imageSectors);
            if (code == 0) {
                progress_.totalFileSize = totalFileSize;
                progress_.imageSectors = imageSectors;
            }
            return code;
        },
        [&] { write.Close(); });
}

void CommandThread::MarkSectors(uint32_t current, uint32_t total, bool& firstSeen, bool& lastSeen) {
    if (commandId_ != BURNER_KEEPER_COMMAND_WRITE) {
        return;
    }
    if (!firstSeen) {
        if (current > 0) {
            firstSeen = true;
            progress_.preWriteEnd = progress_.writeStart = Os::GetTickCount();
        }
    } else if (!lastSeen && current == total) {
        lastSeen = true;
        progress_.writeEnd = progress_.postWriteStart = Os::GetTickCount();
    }
}

int CommandThread::RunOperation(uint32_t& status) {
    bool writing = commandId_ == BURNER_KEEPER_COMMAND_WRITE;
    (writing ? progress_.preWriteStart : progress_.formatStart) = Os::GetTickCount();
    uint32_t current = 0;
    uint32_t total = 0;
    bool firstSeen = false;
    bool lastSeen = false;
    int result = sdk_.PollRunningStatus(status, current, total);
    MarkSectors(current, total, firstSeen, lastSeen);
    while (status & kRunningBit) {
        SleepMilliseconds(progress_.pollingInterval);
        progress_.Update();
        Notify(status, progress_.percent, progress_.ReportedRemainingTime(), 0);
        result = sdk_.PollRunningStatus(status, current, total);
        MarkSectors(current, total, firstSeen, lastSeen);
    }
    (writing ? progress_.postWriteEnd : progress_.formatEnd) = Os::GetTickCount();
    return result;
}

void CommandThread::NotifyFinished(uint32_t status, int error) {
    finished_ = true;
    context_.signals->driveFree.SetEventActive();
    Notify(status, 100, 0, error);
}

void CommandThread::Notify(uint32_t status, uint32_t progress, uint32_t remaining, int error) {
    LBurnerKeeperCommandResult result(commandId_);
    result.SetProgress(progress);
    result.SetRemainingTime(remaining);
    switch (status) {
    case PrimoSdkWrapper::OPERATION_IDLE:
        result.SetResult(COMMAND_RESULT_STARTED);
        break;
    case PrimoSdkWrapper::OPERATION_ERASING:
    case PrimoSdkWrapper::OPERATION_WRITE_STARTED:
    case PrimoSdkWrapper::OPERATION_WRITING:
    case PrimoSdkWrapper::OPERATION_CLOSING:
        result.SetResult(COMMAND_RESULT_PROGRESS);
        result.SetDriveProgressStatus(static_cast<Status>(status - 0x20000));
        break;
    case PrimoSdkWrapper::OPERATION_ABORTING:
        result.SetResult(BURNER_KEEPER_RESULT_ABORTING);
        break;
    case PrimoSdkWrapper::OPERATION_ERASE_DONE:
    case PrimoSdkWrapper::OPERATION_WRITE_DONE:
        result.SetResult(COMMAND_RESULT_COMPLETED);
        result.SetFormatTime(Span(progress_.formatStart, progress_.formatEnd));
        if (status == PrimoSdkWrapper::OPERATION_WRITE_DONE) {
            result.SetPreWriteTime(Span(progress_.preWriteStart, progress_.preWriteEnd));
            result.SetWriteTime(Span(progress_.writeStart, progress_.writeEnd));
            result.SetPostWriteTime(Span(progress_.postWriteStart, progress_.postWriteEnd));
            result.SetTotalFileSize(progress_.totalFileSize);
            result.SetTotalWriteByte(progress_.imageSectors * 2048);
        }
        break;
    case PrimoSdkWrapper::OPERATION_ABORTED:
        result.SetResult(COMMAND_RESULT_ABORTED);
        break;
    default:
        result.SetResult(COMMAND_RESULT_FAILED);
        result.SetError(static_cast<ERROR_CODE>(error));
        result.SetTotalFileSize(progress_.totalFileSize);
        result.SetTotalWriteByte(progress_.imageSectors * 2048);
        break;
    }
    context_.observable->Send(result);
}

CommandThreadFormat::CommandThreadFormat(const CommandContext& context, int formatKind)
    : CommandThread(BURNER_KEEPER_COMMAND_FORMAT, context), format_(*context.sdk, formatKind) {}

uint32_t CommandThreadFormat::EstimateTime() {
    return static_cast<uint32_t>(format_.EstimateTime());
}

void CommandThreadFormat::RunCommand() {
    NotifyStarted();
    uint32_t status = PrimoSdkWrapper::OPERATION_FAILED;
    int code = RunFormat(format_, status);
    NotifyFinished(status, code);
}

CommandThreadWrite::CommandThreadWrite(const CommandContext& context, const LString& imageFolder,
                                       const LString& volumeLabel, const LString& temporaryFolder)
    : CommandThread(BURNER_KEEPER_COMMAND_WRITE, context), volumeLabel_(volumeLabel),
      temporaryFolder_(temporaryFolder), imageFolder_(imageFolder),
      write_(*context.sdk, imageFolder, volumeLabel, temporaryFolder) {}

uint32_t CommandThreadWrite::EstimateTime() {
    return static_cast<uint32_t>(write_.EstimateTime(PrimoSdkWrapper::GetFolderSizeOnDisc(imageFolder_)));
}

void CommandThreadWrite::RunCommand() {
    NotifyStarted();
    uint32_t status = PrimoSdkWrapper::OPERATION_FAILED;
    int code = RunWrite(write_, status);
    NotifyFinished(status, code);
}

CommandThreadFormatAndWrite::CommandThreadFormatAndWrite(const CommandContext& context, int formatKind,
                                                         const LString& imageFolder,
                                                         const LString& volumeLabel,
                                                         const LString& temporaryFolder)
    : CommandThread(BURNER_KEEPER_COMMAND_FORMAT, context), format_(*context.sdk, formatKind),
      write_(*context.sdk, imageFolder, volumeLabel, temporaryFolder),
      volumeLabel_(volumeLabel), temporaryFolder_(temporaryFolder), imageFolder_(imageFolder) {}

uint32_t CommandThreadFormatAndWrite::EstimateTime() {
    uint64_t size = PrimoSdkWrapper::GetFolderSizeOnDisc(imageFolder_);
    return static_cast<uint32_t>(format_.EstimateTime()) + static_cast<uint32_t>(write_.EstimateTime(size));
}

void CommandThreadFormatAndWrite::RunCommand() {
    NotifyStarted();
    uint32_t status = PrimoSdkWrapper::OPERATION_FAILED;
    int code = RunFormat(format_, status);
    if (code != 0 && code != COMMAND_MEDIUM_ALREADY_BLANK) {
        NotifyFinished(status, code);
        return;
    }
    if (status == PrimoSdkWrapper::OPERATION_ABORTED) {
        NotifyFinished(PrimoSdkWrapper::OPERATION_ABORTED, 0);
        return;
    }
    Notify(status, progress_.percent, progress_.ReportedRemainingTime(), code);
    commandId_ = BURNER_KEEPER_COMMAND_WRITE;
    Notify(PrimoSdkWrapper::OPERATION_IDLE, progress_.percent, progress_.ReportedRemainingTime(), 0);
    status = PrimoSdkWrapper::OPERATION_FAILED;
    code = RunWrite(write_, status);
    NotifyFinished(status, code);
}

} // namespace Velmora
