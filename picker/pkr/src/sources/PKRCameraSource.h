// The camera-card source ("dcf"): the DCIM folders of the camera cards present, and below them only
// the folders and files that follow the camera naming rule. A background scan of the drives finds the
// cards; the drive poller (marker "DCIM\") tells of cards put in or taken out.
#pragma once

#include "sources/PKRExplorerSource.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace Velmora {

// The camera naming rule: a folder "100ABCDE" (1 to 9, two digits, five letters, digits or '_'), a
// file "ABCD0001.xxx" (four letters, digits or '_', a number other than 0000, any four after).
bool PKRIsDcfFolderName(const std::u16string& name);
bool PKRIsDcfFileName(const std::u16string& name);

class PKRCameraSource : public PKRRootedFileSource {
public:
    explicit PKRCameraSource(uint32_t contentsType);
    ~PKRCameraSource() override;

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT Watch(const char16_t* url, bool subtree) override;
    // The card's drive: a link is followed only to what lies on the card.
    std::u16string ChosenRootOf(const std::u16string& path, bool folder) override;
    HRESULT StopWatching(const char16_t* url) override;
    void Notify(PKRNotification notification) override;

    bool Start() override;
    const char16_t* GetRootUrl() override;

    // Starts a card scan and gives the card roots the earlier scans found ("dcf:///D:/DCIM/"); never
    // waits for the scan, whose findings come as notifications.
    void ListCardRoots(std::list<std::u16string>* urls, const char16_t* url);
    // The number of card scans started so far, and a call the scan makes before each drive it looks
    // at (for the tests: set before the first scan).
    int ScansStarted() const { return scansStarted_; }
    bool ScanStopRequested() const { return scanStop_ != 0; }
    void SetScanDriveHook(std::function<void(char16_t)> hook) { scanDriveHook_ = std::move(hook); }

private:
    bool StartScan();
    void Scan();
    bool HoldsDcfPicture(const std::u16string& driveRoot);

    std::mutex rootsLock_;
    std::list<std::u16string> cardRoots_;

    std::mutex scanLock_; // the scan thread object and its state
    std::condition_variable scanEnded_;
    bool scanRunning_ = false;
    std::atomic<uint32_t> scanStop_{0};
    std::thread scan_;
    std::atomic<int> scansStarted_{0};
    std::function<void(char16_t)> scanDriveHook_;
};

} // namespace Velmora
