// Disc importers: the disc kinds and how a disc is recognised, the importer interface the DVD source's
// worker drives, drive items and the drive refresh. PKRHdDiscImporter reads the HD data discs the
// suite writes (a shell until that reader comes: it handles nothing).
#pragma once

#include "databases/PKRVobReaderCallback.h"
#include "sources/PKRNotification.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace Velmora {

class PKRDvdSource;

// Disc kinds (property 0x8F001770 of a drive item).
enum PKRDiscKind : int32_t {
    PKRDiscNone = 0,
    PKRDiscDvdVideo = 1,
    PKRDiscDvdRecording = 2,
    PKRDiscDvdVideoWithRm = 3,
    PKRDiscHdData = 4,
};

// The kind of the disc below `root` ("D:\"), asking `present` for each file, in the order VIDEO_TS,
// VIDEO_RM (only with VIDEO_TS), DVD_RTAV, then the two files of an HD data disc.
int32_t PKRDetectDiscKind(const std::u16string& root,
                          const std::function<bool(const std::u16string&)>& present);

// What the worker asks an importer to do: the URL with the drive, title and cell parsed from it (-1
// when absent; the drive 0 for A:), and for a copy its destination and selection mask.
struct PKRDiscRequest {
    std::u16string url;
    int32_t kind = 1; // 1 list, 2 thumbnail, 3 copy
    std::u16string destination;
    uint32_t mask = 0;
    int32_t drive = -1;
    int32_t title = -1;
    int32_t cell = -1;
};

class PKRDiscImporter : public PKRObserverLink {
public:
    PKRDiscImporter(PKRDvdSource* owner, bool enabled);
    ~PKRDiscImporter() override;

    virtual bool Load() = 0;
    virtual bool Unload() = 0;
    virtual bool IsEnabled() { return enabled_; }
    virtual bool IsReady() = 0;
    virtual bool Handles(int32_t kind) = 0;
    virtual bool Open(const PKRDiscRequest& request) = 0;
    virtual bool Enumerate(std::list<std::u16string>* urls, const PKRDiscRequest& request) = 0;
    virtual bool ExtractCells(const PKRDiscRequest& request) = 0;
    virtual bool Import(const PKRDiscRequest& request) = 0;
    // Registers a drive item for every optical drive and notifies 7 with their URLs.
    virtual bool RefreshDrives(const char16_t* url);
    virtual int32_t DetectKind(const std::u16string& root) = 0;

    // The drive item of `root` ("D:\"), registered again when it was registered already.
    void AddDriveItem(const std::u16string& root);
    // To the owner's observers.
    void Notify(PKRNotification notification) override;

protected:
    // Waits up to a second for the drive's display name to change (a disc just put in gets its label
    // late), then registers the drive item again with the current name and kind.
    void WaitForVolumeLabel(const std::u16string& driveUrl);

    PKRDvdSource* owner_;
    bool enabled_;
};

class PKRHdDiscImporter final : public PKRDiscImporter {
public:
    PKRHdDiscImporter(PKRDvdSource* owner, bool enabled) : PKRDiscImporter(owner, enabled) {}

    bool Load() override { return false; }
    bool Unload() override { return false; }
    bool IsReady() override { return IsEnabled(); }
    // No HD data disc is read yet: nothing is handled.
    bool Handles(int32_t) override { return false; }
    bool Open(const PKRDiscRequest&) override { return false; }
    bool Enumerate(std::list<std::u16string>*, const PKRDiscRequest&) override { return false; }
    bool ExtractCells(const PKRDiscRequest&) override { return false; }
    bool Import(const PKRDiscRequest&) override { return false; }
    // Asks the file system.
    int32_t DetectKind(const std::u16string& root) override;
};

} // namespace Velmora
