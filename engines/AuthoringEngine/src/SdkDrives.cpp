// The engine's devices over the burning SDK: one SDK handle of the engine, the drive table's units as
// devices, their media read through the SDK, and builds written as images through the SDK.
#include "SdkDrives.h"

#include "BurningSdk/BurningSdk.h"
#include "BurningSdk/UnitLetters.h"

#include "os/Path.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmora::AsEngine {
namespace {

// Turns the SDK's unit table into engine devices and carries a project build from a private folder
// onto a disc. The handle in the engine is shared by these calls: RefreshDriveTable opens it on
// first need, the medium, state, erase and burn steps use it, and CloseDriveTable gives it back.
// SDK work that runs on after the starting call is polled by WaitForEnd, and SDK results become
// engine codes through EngineCodeOf. A burn goes through media check, optional erase, folder
// build, image layout and write, with one progress scale over all of it.
constexpr char kOwner[] = "Velmora Authoring Engine";
constexpr uint32_t kDvdStepKBps = 1385; // one DVD speed step, in kilobytes per second
constexpr std::string_view kStdio = "stdio:";
// Time between two status polls in WaitForEnd, so the end of an operation or a request to stop is
// noticed about this much later.
constexpr std::chrono::milliseconds kPollInterval{50};

// Engine media states and types of a drive-table device.
constexpr int32_t kMediumIn = 3, kNoMedium = 6;
constexpr int32_t kTypeReader = 1, kTypeWriter = 3; // a writer is the bridge's device type 2
constexpr int32_t kStateBusy = 2, kStateNoMedium = 3, kStateReady = 4;
constexpr int32_t kNoMediaType = 13;

// An address shorter than the prefix, the empty one included, compares unequal and counts as no
// pseudo-drive. EjectDrive therefore tests for an empty address separately.
bool IsPseudo(const DeviceRuntime& device) {
    return device.driveAddress.compare(0, kStdio.size(), kStdio) == 0;
}

// Tells by kind alone whether a medium can take a write. Whether the disc at hand still can
// depends on its status and write protection, which ReadDriveMedium adds.
bool Recordable(uint32_t medium) {
    switch (medium) {
    case PRIMOSDK_CDR:
    case PRIMOSDK_CDRW:
    case PRIMOSDK_DVDR:
    case PRIMOSDK_DVDRW:
    case PRIMOSDK_DVDPR:
    case PRIMOSDK_DVDPRW:
    case PRIMOSDK_DVDRAM:
    case PRIMOSDK_DVDR9:
    case PRIMOSDK_DVDPR9:
        return true;
    default:
        return false;
    }
}

// SDK medium codes to the engine's media types (1 CD-R ... 13 none); the double-layer discs are
// their single-layer kinds with the double-layer attribute.
int32_t MediaTypeOf(uint32_t medium) {
    switch (medium) {
    case PRIMOSDK_CDR:
        return 1;
    case PRIMOSDK_CDRW:
        return 2;
    case PRIMOSDK_CDROM:
        return 4;
    case PRIMOSDK_DVDR:
    case PRIMOSDK_DVDR9:
        return 6;
    case PRIMOSDK_DVDRW:
        return 8;
    case PRIMOSDK_DVDPR:
    case PRIMOSDK_DVDPR9:
        return 9;
    case PRIMOSDK_DVDPRW:
        return 10;
    case PRIMOSDK_DVDRAM:
        return 11;
    case PRIMOSDK_DVDROM:
        return 12;
    default:
        return kNoMediaType;
    }
}

// The SDK takes the letter's code as the unit number. Going through unsigned char keeps a negative
// char from being sign-extended into a huge number.
uint32_t UnitOf(char letter) {
    return static_cast<unsigned char>(letter);
}

// True when at least one wanted code is in the list. An empty list, as left by a failed unit
// query, gives false.
bool Has(const std::vector<uint32_t>& codes, std::initializer_list<uint32_t> wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](uint32_t code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    });
}

// Values of an SDK list up to its end mark.
std::vector<uint32_t> ReadList(const uint32_t*& at, const uint32_t* end) {
    std::vector<uint32_t> values;
    while (at < end && *at != PRIMOSDK_LIST_END) {
        values.push_back(*at++);
    }
    // Steps over the end mark only if one was found; at the bound there is nothing left to skip.
    if (at < end) {
        ++at;
    }
    return values;
}

std::u16string FromAnsi(const char* text) {
    std::u16string out;
    Os::AnsiToUtf16(text, out);
    return out;
}

// "VENDOR PRODUCT WORDS REV" into its three parts.
void SplitIdentification(const std::u16string& text, DeviceInfo& device) {
    // The first and last spaces are the cuts, so a product name may hold spaces itself: "ACME DVD
    // WRITER 1.0" gives "ACME", "DVD WRITER" and "1.0". With one space, as in "ACME DVD", both
    // cuts coincide and the second word is the product, with an empty version.
    const size_t first = text.find(u' ');
    const size_t last = text.rfind(u' ');
    if (first == std::u16string::npos) {
        device.vendor = text;
        device.product.clear();
        device.version.clear();
        return;
    }
    device.vendor = text.substr(0, first);
    device.version = last > first ? text.substr(last + 1) : std::u16string();
    device.product = last > first ? text.substr(first + 1, last - first - 1) : text.substr(first + 1);
}

// Takes a handle from an SDK already open in the process before trying to open it here. The
// difference is kept in sdkOpenedHere, because CloseDriveTable must end the SDK only when this
// engine started it.
bool OpenSdk(Engine& engine) {
    if (engine.sdkHandle != 0) {
        return true;
    }
    uint32_t handle = 0;
    if (PrimoSDK_GetHandle(&handle) == PRIMOSDK_OK) { // somebody in the process has the SDK open
        engine.sdkHandle = handle;
        return true;
    }
    const uint32_t opened = PrimoSDK_Init(nullptr);
    // Both results count as a successful opening; anything else is logged and leaves the engine
    // without a handle.
    if (opened != PRIMOSDK_INIT_END_NEEDED && opened != PRIMOSDK_OK) {
        engine.LogLine(u"The burning SDK could not be opened");
        return false;
    }
    // Set before the handle is asked for, so that CloseDriveTable still ends the SDK if the next
    // call fails.
    engine.sdkOpenedHere = true;
    engine.ejectedDrives.clear();
    if (PrimoSDK_GetHandle(&handle) != PRIMOSDK_OK) {
        return false;
    }
    engine.sdkHandle = handle;
    return true;
}

// Builds a fresh entry from several SDK queries. Each buffer starts zeroed and each list is used
// only after an OK result, so a drive that does not answer ends up as a reader without speeds.
// User settings are not filled in here; RefreshDriveTable carries them over.
DeviceRuntime DeviceOf(Engine& engine, char letter) {
    DeviceRuntime runtime;
    runtime.driveLetter = letter;
    runtime.driveAddress = BurningSdk::GetUnitAddress(letter);
    DeviceInfo& device = runtime.device;
    device.name = std::u16string(1, static_cast<char16_t>(letter)) + u":";
    uint32_t unit = UnitOf(letter);
    char identification[PRIMOSDK_TEXT_ROOM] = {};
    uint32_t unitType = 0;
    PrimoSDK_UnitInfo(engine.sdkHandle, &unit, &unitType, identification, nullptr);
    SplitIdentification(FromAnsi(identification), device);
    std::vector<uint32_t> supported;
    uint32_t list[PRIMOSDK_LIST_ROOM] = {};
    if (PrimoSDK_UnitInfo2(engine.sdkHandle, &unit, list, nullptr, nullptr, nullptr) == PRIMOSDK_OK) {
        const uint32_t* at = list;
        supported = ReadList(at, list + PRIMOSDK_LIST_ROOM);
    }
    // A pseudo-drive is of its medium's kind, with or without a disc: it writes only when that kind is
    // recordable.
    const bool pseudoWriter = IsPseudo(runtime) ? Recordable(unitType) : true;
    // For a real drive the supported list alone decides. A pseudo-drive holding a DVD-ROM image
    // kind gets false for all three, whatever its list says.
    const bool minus = pseudoWriter && Has(supported, {PRIMOSDK_DVDR, PRIMOSDK_DVDRW});
    const bool plus = pseudoWriter && Has(supported, {PRIMOSDK_DVDPR, PRIMOSDK_DVDPRW});
    const bool dual = pseudoWriter && Has(supported, {PRIMOSDK_DVDR9, PRIMOSDK_DVDPR9});
    device.caps = AS_DeviceCaps{static_cast<uint8_t>(Has(supported, {PRIMOSDK_DVDROM}) ? 1 : 0),
                                static_cast<uint8_t>(minus), static_cast<uint8_t>(plus),
                                static_cast<uint8_t>(dual), static_cast<uint8_t>(minus)};
    // Double-layer support alone does not make a writer; one of the single-layer families must be
    // supported too.
    device.type = minus || plus ? kTypeWriter : kTypeReader;
    device.speeds.clear();
    uint32_t dvd[PRIMOSDK_LIST_ROOM] = {};
    if (PrimoSDK_UnitSpeeds(engine.sdkHandle, &unit, nullptr, dvd, nullptr) == PRIMOSDK_OK) {
        const uint32_t* at = dvd;
        // The result is dropped, but the call is needed: it moves the position past the first list
        // to the writing speeds.
        ReadList(at, dvd + PRIMOSDK_LIST_ROOM); // reading speeds
        for (int kind = 0; kind < 2; ++kind) {  // write-once and rewritable media
            for (uint32_t step : ReadList(at, dvd + PRIMOSDK_LIST_ROOM)) {
                // Step 8, for example, becomes 8 * 1385 = 11080 kilobytes per second.
                device.speeds.push_back(step * kDvdStepKBps);
            }
        }
    }
    std::sort(device.speeds.begin(), device.speeds.end());
    // The same speed can appear for both media kinds. unique removes only neighbouring duplicates,
    // so the sort has to come first.
    device.speeds.erase(std::unique(device.speeds.begin(), device.speeds.end()), device.speeds.end());
    if (device.type != kTypeWriter) {
        device.speeds.clear();
    }
    ReadDriveMedium(engine, runtime);
    return runtime;
}

bool Ejected(const Engine& engine, char letter) {
    return std::find(engine.ejectedDrives.begin(), engine.ejectedDrives.end(), letter) !=
           engine.ejectedDrives.end();
}

// Waits for the end of the operation the handle runs; `stop` asks it to abort.
template <class Tick> uint32_t WaitForEnd(uint32_t handle, Tick&& tick) {
    bool aborted = false;
    for (;;) {
        uint32_t current = 0, total = 0;
        const uint32_t status = PrimoSDK_RunningStatus(handle, PRIMOSDK_GETSTATUS, &current, &total);
        if (status != PRIMOSDK_RUNNING) {
            // Once an abort was requested the answer is a user abort, even if the operation
            // managed to finish or failed by itself meanwhile.
            return aborted ? PRIMOSDK_USERABORT : status;
        }
        if (!aborted && tick(current, total)) {
            PrimoSDK_RunningStatus(handle, PRIMOSDK_ABORT, nullptr, nullptr);
            aborted = true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Results without a case of their own, such as the not-found that AddTree returns for an
// unreadable folder, end as a failed write.
AS_Error EngineCodeOf(uint32_t result) {
    switch (result) {
    case PRIMOSDK_OK:
        return AS_OK;
    case PRIMOSDK_BUSY:
    case PRIMOSDK_UNITERROR:
        return AS_ERR_BUSY;
    case PRIMOSDK_NOTREADY:
        return AS_ERR_NO_MEDIA;
    case PRIMOSDK_USERABORT:
        return AS_ERR_CANCELLED;
    case PRIMOSDK_NOSPACE:
        return AS_ERR_MEDIA_NOT_WRITABLE;
    case PRIMOSDK_BADPARAM:
        return AS_ERR_NO_DEVICE;
    default:
        return AS_ERR_WRITE_FAILED;
    }
}

// A build's reports scaled into [from, to]; its own "Writing files" (into the private folder) is
// reported without text, the drive's write reports it.
class Phase : public IBuildProgress {
public:
    Phase(IBuildProgress& outer, double from, double to) : outer_(outer), from_(from), to_(to) {}
    // Maps the inner 0 to 1 onto the outer range: with 0.02 to 0.6, a report of 0.5 becomes 0.31.
    // Clamping keeps an inner value of 1.2 at 0.6. The outer answer is handed back, so a stop
    // request reaches the running build.
    bool Report(double progress, const char16_t* stateText) override {
        if (stateText != nullptr && std::u16string_view(stateText) == u"Writing files") {
            stateText = nullptr;
        }
        return outer_.Report(from_ + std::clamp(progress, 0.0, 1.0) * (to_ - from_), stateText);
    }
    void SetFailureDetail(const std::u16string& detail) override { outer_.SetFailureDetail(detail); }

private:
    IBuildProgress& outer_;
    double from_, to_;
};

// A folder of its own in the temporary folder, removed with everything in it.
class PrivateFolder {
public:
    PrivateFolder() {
        std::u16string temp;
        Os::GetTempFolder(temp);
        std::string pattern = Os::ToNativePath(temp) + "/VelmoraBurn-XXXXXX";
        // mkdtemp replaces the six X characters in the string itself and creates the folder for
        // this user only. On failure path_ stays empty, which is what BurnOntoDrive checks and
        // what keeps the destructor from removing anything.
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~PrivateFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored); // links are removed, never followed
        }
    }
    // Copying is ruled out because two owners of one path would each remove it, the first while
    // the other still uses it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// "\\A\\B" of the path of `entry` below `root`.
std::string ImagePathOf(const fs::path& root, const fs::path& entry) {
    std::string path;
    for (const fs::path& name : fs::relative(entry, root)) {
        path += "\\" + name.string();
    }
    return path;
}

// Adds every file and folder of `root` to the handle's open image, in name order.
uint32_t AddTree(uint32_t handle, const fs::path& root, const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        entries.push_back(entry);
    }
    if (error) {
        return PRIMOSDK_NOTFOUND;
    }
    // Directory iteration has no defined order; sorting makes the same tree give the same sequence
    // of additions.
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) {
        const std::string imagePath = ImagePathOf(root, entry.path());
        // Tested before is_directory, which follows links and would take a link to a folder for a
        // folder.
        if (entry.is_symlink()) {
            continue; // nothing the build made is a link; never follow one out of the folder
        }
        if (entry.is_directory()) {
            // The folder itself is added before its contents, so an empty folder also gets into
            // the image.
            if (uint32_t added = PrimoSDK_AddFolder(handle, imagePath.c_str())) {
                return added;
            }
            if (uint32_t added = AddTree(handle, root, entry.path())) {
                return added;
            }
        } else if (uint32_t added = PrimoSDK_AddFile(handle, imagePath.c_str(), entry.path().c_str())) {
            return added;
        }
    }
    return PRIMOSDK_OK;
}

// Makes the image of `folder` and writes it onto the drive, with its progress in [from, to].
AS_Error WriteImage(const DriveBurn& burn, const std::string& folder, const std::u16string& volumeName,
                    IBuildProgress& progress, double from, double to) {
    // The SDK takes the units as a list, so the single drive is followed by the end mark.
    uint32_t units[2] = {UnitOf(burn.letter), PRIMOSDK_LIST_END};
    const std::string label = ImageVolumeId(volumeName);
    std::vector<char> labelRoom(label.begin(), label.end());
    // The SDK gets writable buffers of at least its stated room. The extra one in the size
    // guarantees a terminating zero even for text longer than that room; the temp path below is
    // handled the same way.
    labelRoom.resize(std::max<size_t>(labelRoom.size() + 1, PRIMOSDK_LABEL_ROOM), '\0');
    std::vector<char> temp(folder.begin(), folder.end());
    temp.resize(std::max<size_t>(temp.size() + 1, PRIMOSDK_FOLDER_ROOM), '\0');
    // The private folder serves as the SDK's temporary folder, while the image contents come from
    // its "disc" subfolder, so files the SDK puts there do not enter the image.
    uint32_t result = PrimoSDK_NewImage(burn.handle, units, labelRoom.data(), 0, 0, 0, temp.data());
    if (result != PRIMOSDK_OK) {
        return EngineCodeOf(result);
    }
    const fs::path root = fs::path(folder) / "disc";
    result = AddTree(burn.handle, root, root);
    uint32_t sectors = 0;
    if (result == PRIMOSDK_OK) {
        result = PrimoSDK_WriteImage(burn.handle, 0, 0, &sectors);
    }
    if (result == PRIMOSDK_OK) {
        result = WaitForEnd(burn.handle, [&](uint32_t current, uint32_t total) {
            // A total of zero, as before the size is known, counts as no progress instead of
            // dividing by zero. Halfway through, with 0.6 to 0.97, the report is 0.785.
            const double share = total == 0 ? 0.0 : std::min(1.0, static_cast<double>(current) / total);
            return progress.Report(from + share * (to - from), nullptr);
        });
    }
    // Reached after success, failure and abort alike, so an image that NewImage opened is closed
    // before the handle is used again.
    PrimoSDK_CloseImage(burn.handle);
    return EngineCodeOf(result);
}

} // namespace

// Works on UTF-16 units, each giving one character: "Café 1" becomes "CAF__1", and a character
// made of a surrogate pair becomes two underscores. The fallback is decided after the cut, so a
// name whose first 32 units all turn into underscores also gives "DVD_VIDEO".
std::string ImageVolumeId(const std::u16string& volumeName) {
    constexpr size_t kLongest = 32;
    std::string id;
    for (char16_t c : volumeName) {
        if (id.size() == kLongest) {
            break;
        }
        const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        id += kept ? static_cast<char>(c) : c >= u'a' && c <= u'z' ? static_cast<char>(c - u'a' + u'A') : '_';
    }
    return id.find_first_not_of('_') == std::string::npos ? "DVD_VIDEO" : id;
}

void RefreshDriveTable(Engine& engine) {
    // The table is replaced as a whole at the end, which would pull a device entry away from under
    // a running build; one building device blocks the refresh for all.
    if (!engine.driveTable || std::any_of(engine.devices.begin(), engine.devices.end(),
                                          [](const DeviceRuntime& d) { return d.building; })) {
        return;
    }
    if (!OpenSdk(engine)) {
        // Selections refer to places in the device list, so they go together with it.
        engine.devices.clear();
        engine.selections.clear();
        return;
    }
    std::vector<DeviceRuntime> devices;
    for (char letter : BurningSdk::GetUnitLetters()) {
        devices.push_back(DeviceOf(engine, letter));
    }
    // A drive that stays at its place keeps its settings.
    for (size_t i = 0; i < devices.size() && i < engine.devices.size(); ++i) {
        const DeviceRuntime& old = engine.devices[i];
        // Place and letter must both match. If D and E become E alone, E moves to place 0, where D
        // was, and starts with default settings.
        if (old.driveLetter == devices[i].driveLetter) {
            DeviceRuntime& device = devices[i];
            device.copyCount = old.copyCount;
            device.speed = old.speed;
            device.edit = old.edit;
            device.eject = old.eject;
            device.erase = old.erase;
            device.testMode = old.testMode;
            device.lastError = old.lastError;
        }
    }
    if (devices.size() < engine.devices.size()) {
        // Drops selections that point past the shorter list: going from three drives to two
        // removes those at place 2 and keeps 0 and 1.
        std::erase_if(engine.selections, [&](const auto& entry) { return entry.second >= devices.size(); });
    }
    engine.devices = std::move(devices);
}

// The handle goes back before the SDK is ended. Clearing both fields makes a second call harmless
// to the SDK and lets OpenSdk start over.
void CloseDriveTable(Engine& engine) {
    if (engine.sdkHandle != 0) {
        PrimoSDK_ReleaseHandle(engine.sdkHandle);
        engine.sdkHandle = 0;
    }
    if (engine.sdkOpenedHere) {
        PrimoSDK_End();
        engine.sdkOpenedHere = false;
    }
    if (engine.driveTable) {
        engine.devices.clear();
    }
    engine.ejectedDrives.clear();
}

void ReadDriveMedium(Engine& engine, DeviceRuntime& runtime) {
    DeviceInfo& device = runtime.device;
    // The fields are set to "no medium" first, so every early return below leaves a consistent
    // empty drive and no values of an earlier disc.
    device.mediaState = kNoMedium;
    device.mediaType = kNoMediaType;
    device.attrs = AS_MediaAttrs{0, 0, 0, 0};
    device.capacityBytes = 0;
    if (engine.sdkHandle == 0 || Ejected(engine, runtime.driveLetter)) {
        return;
    }
    uint32_t unit = UnitOf(runtime.driveLetter);
    uint32_t status = 0, erasable = 0, used = 0, free = 0, family = 0, writeProtected = 0, layers = 0,
             medium = 0;
    // Both queries must succeed before any field is filled; a failure in either reads as no
    // medium.
    if (PrimoSDK_DiscInfo(engine.sdkHandle, &unit, &status, nullptr, &erasable, nullptr, &used, &free) !=
            PRIMOSDK_OK ||
        PrimoSDK_DiscInfo2(engine.sdkHandle, &unit, &family, &writeProtected, &layers, &medium, nullptr) !=
            PRIMOSDK_OK ||
        medium == PRIMOSDK_NOMEDIUM) {
        return;
    }
    // Any disc that is in reads as 3; whether it is blank or can be written its attributes say.
    device.mediaState = kMediumIn;
    device.mediaType = MediaTypeOf(medium);
    const bool blank = status == PRIMOSDK_DISC_BLANK;
    // A closed rewritable disc is not writable here but still has the erasable attribute, so
    // erasing it first remains possible.
    const bool writable = Recordable(medium) && writeProtected == 0 && status != PRIMOSDK_DISC_CLOSED;
    device.attrs = AS_MediaAttrs{static_cast<uint8_t>(blank), static_cast<uint8_t>(layers == 2 ? 1 : 0),
                                 static_cast<uint8_t>(erasable != 0 && writeProtected == 0),
                                 static_cast<uint8_t>(writable)};
    // The counts are sectors of 2048 bytes. Widening before the sum and product matters: 2295104
    // sectors are 4700372992 bytes, more than 32 bits hold.
    device.capacityBytes = (static_cast<uint64_t>(used) + free) * 2048;
}

// Checks in order of precedence: a build of the engine, then the lock, then the medium. The first
// two return without touching the drive's medium fields. Without an SDK handle the lock query is
// skipped and the result is "no medium".
int32_t DriveState(Engine& engine, DeviceRuntime& runtime) {
    if (runtime.building) {
        return kStateBusy;
    }
    uint32_t unit = UnitOf(runtime.driveLetter);
    char holder[PRIMOSDK_TEXT_ROOM] = {};
    // The engine's own name goes in with the lock query, terminator included.
    std::copy(std::begin(kOwner), std::end(kOwner), holder);
    if (engine.sdkHandle != 0 &&
        PrimoSDK_UnitVxBlock(engine.sdkHandle, &unit, PRIMOSDK_GETLOCK, holder) != PRIMOSDK_OK) {
        return kStateBusy; // another owner (a burning session) holds the drive
    }
    ReadDriveMedium(engine, runtime);
    return runtime.device.mediaState == kNoMedium ? kStateNoMedium : kStateReady;
}

AS_Error EraseDrive(Engine& engine, DeviceRuntime& runtime) {
    // Held until the function returns, so the lock also covers the wait and the new reading of the
    // medium. A missing handle gives no hold and is reported as busy too.
    DriveGrab grab(engine.sdkHandle, runtime.driveLetter);
    if (!grab.Held()) {
        return AS_ERR_BUSY;
    }
    uint32_t unit = UnitOf(runtime.driveLetter);
    uint32_t result = PrimoSDK_EraseMedium(engine.sdkHandle, &unit, 1);
    if (result == PRIMOSDK_OK) {
        // The tick never asks to stop, so an erase that has started runs to its end.
        result = WaitForEnd(engine.sdkHandle, [](uint32_t, uint32_t) { return false; });
    }
    // Done after a failure as well, since the erase may have changed the disc before it stopped.
    ReadDriveMedium(engine, runtime);
    // Narrows the outcome to three codes: a drive that is not ready, for instance, is a failed
    // write here and not missing media.
    return result == PRIMOSDK_OK                 ? AS_OK
           : EngineCodeOf(result) == AS_ERR_BUSY ? AS_ERR_BUSY
                                                 : AS_ERR_WRITE_FAILED;
}

AS_Error EjectDrive(Engine& engine, DeviceRuntime& runtime) {
    // Without a real device node there is no tray to open. The letter is noted once in
    // ejectedDrives, and ReadDriveMedium then reports an empty drive until the list is cleared, as
    // OpenSdk does on a fresh start and CloseDriveTable at the end.
    if (runtime.driveAddress.empty() || IsPseudo(runtime)) {
        if (!Ejected(engine, runtime.driveLetter)) {
            engine.ejectedDrives.push_back(runtime.driveLetter);
        }
        ReadDriveMedium(engine, runtime);
        return AS_OK;
    }
    // O_NONBLOCK lets the optical drive's node open even when no disc is in or the tray is open.
    const int fd = open(runtime.driveAddress.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return AS_ERR_NO_DEVICE;
    }
    const int ejected = ioctl(fd, CDROMEJECT, 0);
    close(fd);
    return ejected == 0 ? AS_OK : AS_ERR_BUSY;
}

DriveGrab::DriveGrab(uint32_t handle, char letter) : handle_(handle), letter_(letter) {
    uint32_t unit = UnitOf(letter_);
    char owner[PRIMOSDK_TEXT_ROOM] = {};
    std::copy(std::begin(kOwner), std::end(kOwner), owner);
    // The lock is tried once, without waiting. A zero handle gives no hold and leaves the holder's
    // name empty.
    held_ = handle_ != 0 && PrimoSDK_UnitVxBlock(handle_, &unit, PRIMOSDK_LOCK, owner) == PRIMOSDK_OK;
    if (!held_ && handle_ != 0) {
        char holder[PRIMOSDK_TEXT_ROOM] = {};
        // Asks for the present owner so that the caller can name it.
        PrimoSDK_UnitVxBlock(handle_, &unit, PRIMOSDK_GETLOCK, holder);
        holder_ = holder;
    }
}

DriveGrab::~DriveGrab() {
    // Only a lock that was obtained is released, under the same owner name it was taken with; a
    // failed grab leaves the other owner's lock alone.
    if (held_) {
        uint32_t unit = UnitOf(letter_);
        char owner[PRIMOSDK_TEXT_ROOM] = {};
        std::copy(std::begin(kOwner), std::end(kOwner), owner);
        PrimoSDK_UnitVxBlock(handle_, &unit, PRIMOSDK_UNLOCK, owner);
    }
}

AS_Error BurnOntoDrive(const DriveBurn& burn, IBuildBackend& backend, const ProjectModel& project,
                       const BuildTarget& target, IBuildProgress& progress) {
    // A true answer from Report means stop, and it is honoured between the steps up to the start
    // of the write. No DriveGrab is taken here, so exclusive access has to be held by the caller.
    if (progress.Report(0.0, u"Validating media")) {
        return AS_ERR_CANCELLED;
    }
    uint32_t unit = UnitOf(burn.letter);
    // Checked before the build, so a missing disc is reported at once and not after the long work.
    if (PrimoSDK_UnitReady(burn.handle, &unit) != PRIMOSDK_OK) {
        return AS_ERR_NO_MEDIA;
    }
    if (burn.eraseFirst) {
        if (progress.Report(0.01, u"Erasing the disc")) {
            return AS_ERR_CANCELLED;
        }
        uint32_t erased = PrimoSDK_EraseMedium(burn.handle, &unit, 1);
        if (erased == PRIMOSDK_OK) {
            erased = WaitForEnd(burn.handle, [](uint32_t, uint32_t) { return false; });
        }
        if (erased != PRIMOSDK_OK) {
            return AS_ERR_WRITE_FAILED;
        }
    }
    // Its destructor removes the built files and the SDK's temporary ones on every return below.
    PrivateFolder work;
    if (work.Path().empty()) {
        return AS_ERR_WRITE_FAILED;
    }
    const std::string disc = work.Path() + "/disc";
    std::error_code made;
    if (!fs::create_directory(disc, made)) {
        return AS_ERR_WRITE_FAILED;
    }
    // The backend gets a copy of the target that describes a plain folder build: no device and no
    // erasing, as both are handled here. The caller's target stays unchanged.
    BuildTarget folderTarget = target;
    folderTarget.folder = Os::FromNativePath(disc);
    folderTarget.toDevice = false;
    folderTarget.eraseFirst = false;
    Phase build(progress, 0.02, 0.6);
    if (AS_Error built = backend.Build(project, folderTarget, build)) {
        return built;
    }
    if (progress.Report(0.6, u"Writing files")) {
        return AS_ERR_CANCELLED;
    }
    if (AS_Error written = WriteImage(burn, work.Path(), target.volumeName, progress, 0.6, 0.97)) {
        return written;
    }
    // The disc is written: a stop asked for now comes too late to change anything.
    progress.Report(0.97, u"Flushing internal buffers");
    progress.Report(1.0, nullptr);
    return AS_OK;
}

} // namespace Velmora::AsEngine
