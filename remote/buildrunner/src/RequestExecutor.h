// RequestExecutor: carries out the client's requests through the workflow facade, answers them, and
// handles the notifications the workflow's results give: what the client is sent and what the host
// program is told.
#pragma once

#include "CoreResultTranslation.h"
#include "HostWindow.h"

#include "BuildHost/BuildHostRecords.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LSignalEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

class ILRecDiscScribeManager;
class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILCrossProcessLink;
class ILDiscFlowKeeper;
struct JobReadResult;

class RequestExecutor {
public:
    // Makes the DVD-VR writer manager on first use (null when it cannot).
    using WriterFactory = std::function<ILRecDiscScribeManager*()>;
    // The media catalogue the job reader's bilingual test measures sources with.
    using CatalogueSource = std::function<ILAssetItemManager&()>;

    // All borrowed; `link` and `facade` may be null (nothing is sent, nothing carried out).
    RequestExecutor(ILCrossProcessLink* link, ILDiscFlowKeeper* facade, QelObserver& writerObserver, HostWindow& host,
                    WriterFactory makeWriter, CatalogueSource catalogue);
    ~RequestExecutor();
    RequestExecutor(const RequestExecutor&) = delete;
    RequestExecutor& operator=(const RequestExecutor&) = delete;

    // One received request (channel's receive thread): re-arms the host's alive check, then carries
    // it out. A message that is not a whole request is ignored.
    void Execute(const uint8_t* bytes, size_t length);
    // A notification record from a workflow result (facade or writer thread).
    void DiscFlowKeeperNotice(const BuildHostResult& record);
    // A burn step failed with the error the workflow takes back: the image is written again.
    void BurnImageAgain();
    // True once the client asked for a cancel (the DVD-VR writer's progress is then dropped).
    bool CancelAsked() const { return m_cancelAsked; }

    void SetDllStatus(int status);
    // The cancel; `answer`: the client asked, so answer 21.
    void Cancel(bool answer);
    // Returns once no asynchronous media update runs.
    void WaitForNoUpdateRunning();

    // Sends a record to the client (2 attempts); nothing while the host status is 0. 0 when sent.
    int CommunicationWrite(BuildHostResult& record);

private:
    BuildHostResult Initialize(const BuildHostRequest& request);
    BuildHostResult ThemeInfo(const BuildHostRequest& request);
    BuildHostResult DriveInfo(const BuildHostRequest& request);
    BuildHostResult SelectDrive(const BuildHostRequest& request);
    BuildHostResult MediaType();
    BuildHostResult MediaStatus();
    BuildHostResult ProgramInfo(const BuildHostRequest& request);
    // Request 14: true when it was answered at once (else when the media information is updated).
    bool UpdateDeviceChange(BuildHostResult& answer);
    // Carries out request `request` into `answer`; false when no answer goes now.
    bool Carry(const BuildHostRequest& request, BuildHostResult& answer);
    JobReadResult ReadJobFile(const BuildHostRequest& request);
    BuildHostResult StartAuthoring(const BuildHostRequest& request);
    BuildHostResult EstimateSize(const BuildHostRequest& request);
    BuildHostResult EstimateTime(const BuildHostRequest& request);
    BuildHostResult StartDirectRecording(const BuildHostRequest& request);
    BuildHostResult StopDirectRecording(const BuildHostRequest& request);
    BuildHostResult ContinueAuthoring();
    BuildHostResult DeletePrograms(const BuildHostRequest& request);
    BuildHostResult DvdVrMediaUsedSize();
    // Request 40: answers 40, waits for the workflow's media update, then sends 46.
    void UpdateMediaInformation(const BuildHostRequest& request);
    // The bytes a DVD-VR disc in the selected drive uses, with the writer's padding.
    int64_t DvdVrUsedSize();
    // Quits and locks the authoring engine's DVD-Video project, on a thread of its own.
    void PrepareEngine();
    void MarkAuthoringStarted();
    ILRecDiscScribeManager* Writer();
    void RestartEngineProject();
    void EndOfAuthoring(uint8_t command);
    void PostProgress(uint32_t message, const BuildHostResult& record);

    ILCrossProcessLink* m_link;
    ILDiscFlowKeeper* m_facade;
    QelObserver& m_writerObserver;
    HostWindow& m_host;
    WriterFactory m_makeWriter;
    CatalogueSource m_catalogue;
    ILRecDiscScribeManager* m_writer = nullptr;

    std::atomic<bool> m_progressDialog{false};
    std::atomic<bool> m_progressDialogRequested{false};
    std::atomic<int> m_hostStatus{1};
    std::atomic<bool> m_authoringRunning{false};
    std::atomic<bool> m_mediaUpdatePending{false};
    std::atomic<int> m_stage{0};
    std::atomic<int> m_jobKind{0};
    std::atomic<bool> m_inWriting{false};
    std::atomic<int> m_lastAsyncRequest{0};
    std::atomic<bool> m_cancelAsked{false};
    LFile m_errorLog;
    LSignalEvent m_mediaUpdateDone;
    LSignalEvent m_noUpdateRunning;
    std::mutex m_throttleMutex;
    ProgressThrottle m_throttle;
};

} // namespace Velmora
