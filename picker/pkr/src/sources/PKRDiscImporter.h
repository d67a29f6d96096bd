// Disc importers: the disc kinds and how a disc is recognised, the importer interface the DVD source's
// worker drives, drive items and the drive refresh. PKRHdDiscImporter reads the HD data discs the
// suite writes.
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

// The importer of the HD data discs the suite writes (kind 4): it opens a disc through its
// "DiscInfo.ini", lists the clips of its playlist below the drive and copies a clip's file.
class PKRHdDiscImporter final : public PKRDiscImporter {
public:
    // Properties of the drive item (besides 11215 the project GUID's text and 11216 the disc number).
    static constexpr int32_t kDiscInfoPathId = static_cast<int32_t>(0x8F0017D4u);
    static constexpr int32_t kPlaylistPathId = static_cast<int32_t>(0x8F0017D5u);
    static constexpr int32_t kProjectPathId = static_cast<int32_t>(0x8F0017D6u);

    PKRHdDiscImporter(PKRDvdSource* owner, bool enabled) : PKRDiscImporter(owner, enabled) {}

    // There is no library to load.
    bool Load() override { return false; }
    bool Unload() override { return false; }
    bool IsReady() override { return IsEnabled(); }
    bool Handles(int32_t kind) override { return IsReady() && kind == 4; }
    // Reads the disc information of the request's drive into its drive item (6/101 without the file,
    // 6/103 when it does not read), then registers the drive item again.
    bool Open(const PKRDiscRequest& request) override;
    // Lists the playlist's clips: 5 per clip, then 7 with them all; 6/103 when nothing was read.
    bool Enumerate(std::list<std::u16string>* urls, const PKRDiscRequest& request) override;
    bool ExtractCells(const PKRDiscRequest&) override { return false; }
    // Copies the clip's file to the request's destination (never over a file): 101 per whole percent
    // and 103, or 102 (1 no clip or file, 8 the destination exists, 2 cancelled, 6 no folder, 5 the
    // disk is full).
    bool Import(const PKRDiscRequest& request) override;
    // Asks the file system.
    int32_t DetectKind(const std::u16string& root) override;

    const std::u16string& GetPlaylistPath() const { return playlistPath_; }

private:
    void ReportProgress(uint64_t done, uint64_t total);

    std::u16string discInfoPath_;
    std::u16string playlistPath_;
    std::u16string projectPath_;
    std::u16string progressUrl_;
    int32_t lastProgress_ = 0;
};

} // namespace Velmora
