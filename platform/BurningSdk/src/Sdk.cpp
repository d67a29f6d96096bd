// The SDK's C functions: the process's opening count, handles with their images, units by letter.
#include "BurningSdk/BurningSdk.h"
#include "BurningSdk/Unit.h"
#include "BurningSdk/UnitBackend.h"
#include "BurningSdk/UnitLetters.h"
#include "DriveTable.h"
#include "ImageTree.h"

#include "os/DebugOutput.h"
#include "os/Path.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace Velmora::BurningSdk {
namespace Detail {
namespace {

constexpr uint32_t kRelease = 0x00010000;

struct Handle {
    std::mutex mutex;
    bool imageOpen = false;
    std::shared_ptr<Unit> imageUnit;
    ImageTree tree;
    std::string label;
    std::string tempFolder;
    std::shared_ptr<Unit> running; // the unit of the last erase or write started through the handle
};

struct Sdk {
    std::mutex mutex;
    bool open = false;
    std::map<char, std::shared_ptr<Unit>> units;
    std::map<uint32_t, std::shared_ptr<Handle>> handles;
    uint32_t nextHandle = 1;
};

Sdk& TheSdk() {
    static Sdk sdk;
    return sdk;
}

// Runs one C function's body: no exception leaves the library.
template <typename Body>
uint32_t Guarded(const char* name, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        Os::WriteDebugOutput(Os::FromNativePath(std::string("BurningSdk: ") + name + ": " + error.what() + "\n"));
    } catch (...) {
        Os::WriteDebugOutput(Os::FromNativePath(std::string("BurningSdk: ") + name + " failed\n"));
    }
    return PRIMOSDK_WRITEERROR;
}

std::shared_ptr<Handle> FindHandle(uint32_t handle) {
    Sdk& sdk = TheSdk();
    std::lock_guard<std::mutex> hold(sdk.mutex);
    auto found = sdk.handles.find(handle);
    return found == sdk.handles.end() ? nullptr : found->second;
}

std::shared_ptr<Unit> FindUnit(uint32_t id) {
    if (id < 65 || id > 90) {
        return nullptr;
    }
    Sdk& sdk = TheSdk();
    std::lock_guard<std::mutex> hold(sdk.mutex);
    auto found = sdk.units.find(static_cast<char>(id));
    return found == sdk.units.end() ? nullptr : found->second;
}

// The handle and unit of a unit call; PRIMOSDK_BADPARAM when either is unknown.
template <typename Body>
uint32_t OnUnit(const char* name, uint32_t handle, const uint32_t* unit, Body&& body) {
    return Guarded(name, [&]() -> uint32_t {
        std::shared_ptr<Handle> session = FindHandle(handle);
        std::shared_ptr<Unit> drive = unit ? FindUnit(*unit) : nullptr;
        if (!session || !drive) {
            return PRIMOSDK_BADPARAM;
        }
        return body(*session, drive);
    });
}

// The open image of a handle, for the calls that add to it.
template <typename Body>
uint32_t OnImage(const char* name, uint32_t handle, const char* imagePath, Body&& body) {
    return Guarded(name, [&]() -> uint32_t {
        std::shared_ptr<Handle> session = FindHandle(handle);
        if (!session) {
            return PRIMOSDK_BADPARAM;
        }
        std::lock_guard<std::mutex> hold(session->mutex);
        if (!session->imageOpen) {
            return PRIMOSDK_CMDSEQUENCE;
        }
        CurrentBackend().ImagePathAdded(imagePath ? imagePath : "");
        return body(session->tree);
    });
}

void CopyText(const std::string& text, char* buffer, size_t room) {
    if (!buffer || room == 0) {
        return;
    }
    size_t count = std::min(text.size(), room - 1);
    memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

// Writes `values` and the end mark into an array of `room` values; false when they do not fit.
uint32_t* WriteList(const std::vector<uint32_t>& values, uint32_t* out, uint32_t* end) {
    for (uint32_t value : values) {
        if (out + 1 >= end) {
            break;
        }
        *out++ = value;
    }
    if (out < end) {
        *out++ = PRIMOSDK_LIST_END;
    }
    return out;
}

std::string Utf8AsAnsi(const std::string& text) {
    std::string ansi;
    Os::Utf16ToAnsi(Os::Utf8ToUtf16(text), ansi);
    return ansi;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace
} // namespace Detail

std::vector<char> GetUnitLetters() {
    Detail::Sdk& sdk = Detail::TheSdk();
    std::lock_guard<std::mutex> hold(sdk.mutex);
    std::vector<char> letters;
    if (sdk.open) {
        for (const auto& [letter, unit] : sdk.units) {
            letters.push_back(letter);
        }
        return letters;
    }
    for (const auto& unit : Detail::MakeDriveTable()) {
        letters.push_back(unit->Letter());
    }
    return letters;
}

std::string GetUnitAddress(char letter) {
    std::shared_ptr<Unit> unit = Detail::FindUnit(static_cast<unsigned char>(letter));
    return unit ? unit->Address() : std::string();
}

} // namespace Velmora::BurningSdk

using namespace Velmora::BurningSdk;
using namespace Velmora::BurningSdk::Detail;

extern "C" {

uint32_t PrimoSDK_Init(uint32_t* release) {
    return Guarded("PrimoSDK_Init", [&]() -> uint32_t {
        UnitBackend& backend = CurrentBackend();
        backend.Initialising();
        uint32_t result = backend.InitResult();
        if (result != 1 && result != 1025 && result != 1028) {
            return result;
        }
        if (release) {
            *release = kRelease;
        }
        Sdk& sdk = TheSdk();
        std::lock_guard<std::mutex> hold(sdk.mutex);
        if (!sdk.open) {
            for (auto& unit : MakeDriveTable()) {
                char letter = unit->Letter();
                sdk.units[letter] = std::shared_ptr<Unit>(std::move(unit));
            }
            sdk.open = true;
        }
        return result;
    });
}

uint32_t PrimoSDK_End(void) {
    return Guarded("PrimoSDK_End", [&]() -> uint32_t {
        CurrentBackend().Ending();
        std::map<char, std::shared_ptr<Unit>> units;
        {
            Sdk& sdk = TheSdk();
            std::lock_guard<std::mutex> hold(sdk.mutex);
            if (!sdk.open) {
                return PRIMOSDK_CMDSEQUENCE;
            }
            sdk.open = false;
            units.swap(sdk.units);
            sdk.handles.clear();
        }
        for (auto& [letter, unit] : units) {
            unit->Shutdown();
        }
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_GetHandle(uint32_t* handle) {
    return Guarded("PrimoSDK_GetHandle", [&]() -> uint32_t {
        if (!handle) {
            return PRIMOSDK_BADPARAM;
        }
        if (uint32_t refused = CurrentBackend().HandleResult(); refused != PRIMOSDK_OK) {
            return refused;
        }
        Sdk& sdk = TheSdk();
        std::lock_guard<std::mutex> hold(sdk.mutex);
        if (!sdk.open) {
            return PRIMOSDK_CMDSEQUENCE;
        }
        *handle = sdk.nextHandle++;
        sdk.handles[*handle] = std::make_shared<Handle>();
        CurrentBackend().HandleOpened();
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_ReleaseHandle(uint32_t handle) {
    return Guarded("PrimoSDK_ReleaseHandle", [&]() -> uint32_t {
        Sdk& sdk = TheSdk();
        std::lock_guard<std::mutex> hold(sdk.mutex);
        if (sdk.handles.erase(handle) == 0) {
            return PRIMOSDK_BADPARAM;
        }
        CurrentBackend().HandleReleased();
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_UnitSpeeds(uint32_t handle, uint32_t* unit, uint32_t* cdSpeeds, uint32_t* dvdSpeeds,
                             uint32_t* capabilities) {
    return OnUnit("PrimoSDK_UnitSpeeds", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        SpeedLists cd;
        SpeedLists dvd;
        uint32_t result = drive->Speeds(cd, dvd);
        if (result != PRIMOSDK_OK) {
            return result;
        }
        for (auto [lists, out] : {std::pair{&cd, cdSpeeds}, std::pair{&dvd, dvdSpeeds}}) {
            if (!out) {
                continue;
            }
            uint32_t* at = out;
            for (const std::vector<uint32_t>& list : *lists) {
                at = WriteList(list, at, out + PRIMOSDK_LIST_ROOM);
            }
        }
        if (capabilities) {
            *capabilities = 0;
        }
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_UnitInfo(uint32_t handle, uint32_t* unit, uint32_t* mediumCode, char* identification, uint32_t* ready) {
    return OnUnit("PrimoSDK_UnitInfo", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        if (mediumCode) {
            *mediumCode = drive->UnitType();
        }
        CopyText(Utf8AsAnsi(drive->Identification()), identification, PRIMOSDK_TEXT_ROOM);
        if (ready) {
            *ready = drive->Ready() == PRIMOSDK_OK ? 1 : 0;
        }
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_UnitInfo2(uint32_t handle, uint32_t* unit, uint32_t* supported, uint32_t* defaultCode,
                            uint32_t* bufferBytes, uint32_t* reserved) {
    return OnUnit("PrimoSDK_UnitInfo2", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        std::vector<uint32_t> codes = drive->Supported();
        if (supported) {
            WriteList(codes, supported, supported + PRIMOSDK_LIST_ROOM);
        }
        if (defaultCode) {
            *defaultCode = codes.empty() ? 0 : codes.front();
        }
        if (bufferBytes) {
            *bufferBytes = 2u << 20;
        }
        if (reserved) {
            *reserved = 0;
        }
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_UnitReady(uint32_t handle, uint32_t* unit) {
    return OnUnit("PrimoSDK_UnitReady", handle, unit,
                  [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t { return drive->Ready(); });
}

uint32_t PrimoSDK_DiscInfo(uint32_t handle, uint32_t* unit, uint32_t* discStatus, uint32_t* sessions,
                           uint32_t* erasable, uint32_t* tracks, uint32_t* usedSectors, uint32_t* freeSectors) {
    return OnUnit("PrimoSDK_DiscInfo", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        DiscFacts facts;
        uint32_t result = drive->Disc(facts);
        if (result != PRIMOSDK_OK) {
            return result;
        }
        for (auto [out, value] : {std::pair{discStatus, facts.discStatus}, std::pair{sessions, facts.usedSectors > 0 ? 1u : 0u},
                                  std::pair{erasable, facts.erasable}, std::pair{tracks, facts.usedSectors > 0 ? 1u : 0u},
                                  std::pair{usedSectors, facts.usedSectors}, std::pair{freeSectors, facts.freeSectors}}) {
            if (out) {
                *out = value;
            }
        }
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_DiscInfo2(uint32_t handle, uint32_t* unit, uint32_t* mediumFamily, uint32_t* writeProtected,
                            uint32_t* layers, uint32_t* mediumCode, uint32_t* reserved) {
    return OnUnit("PrimoSDK_DiscInfo2", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        DiscFacts facts;
        uint32_t result = drive->Disc(facts);
        if (result != PRIMOSDK_OK) {
            return result;
        }
        bool dual = facts.mediumCode == PRIMOSDK_DVDR9 || facts.mediumCode == PRIMOSDK_DVDPR9;
        for (auto [out, value] : {std::pair{mediumFamily, facts.mediumCode >= PRIMOSDK_DVDR ? 2u : 1u},
                                  std::pair{writeProtected, facts.writeProtected}, std::pair{layers, dual ? 2u : 1u},
                                  std::pair{mediumCode, facts.mediumCode}, std::pair{reserved, 0u}}) {
            if (out) {
                *out = value;
            }
        }
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_GetDiscSpeed(uint32_t handle, uint32_t* unit, uint32_t requested, uint32_t* resulting) {
    return OnUnit("PrimoSDK_GetDiscSpeed", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        uint32_t value = 0;
        bool written = false;
        uint32_t result = drive->DiscSpeed(requested, value, written);
        if (result == PRIMOSDK_OK && written && resulting) {
            *resulting = value;
        }
        return result;
    });
}

uint32_t PrimoSDK_UnitVxBlock(uint32_t handle, uint32_t* unit, uint32_t action, char* owner) {
    return OnUnit("PrimoSDK_UnitVxBlock", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        if (!owner) {
            return PRIMOSDK_BADPARAM;
        }
        std::string name(owner, strnlen(owner, PRIMOSDK_TEXT_ROOM));
        uint32_t result = drive->Exclusive(action, name);
        if (action == PRIMOSDK_GETLOCK && result == PRIMOSDK_UNITERROR) {
            CopyText(name, owner, PRIMOSDK_TEXT_ROOM);
        }
        return result;
    });
}

uint32_t PrimoSDK_UnitAIN(uint32_t handle, uint32_t* unit, uint32_t action) {
    return OnUnit("PrimoSDK_UnitAIN", handle, unit,
                  [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t { return drive->AutoInsert(action); });
}

uint32_t PrimoSDK_UnitLock(uint32_t handle, uint32_t* unit, uint32_t action) {
    return OnUnit("PrimoSDK_UnitLock", handle, unit,
                  [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t { return drive->TrayLock(action); });
}

uint32_t PrimoSDK_MoveMedium(uint32_t handle, uint32_t* unit, uint32_t code) {
    return OnUnit("PrimoSDK_MoveMedium", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        uint32_t move = code & ~PRIMOSDK_IMMEDIATE;
        if (move != PRIMOSDK_OPENTRAY && move != PRIMOSDK_CLOSETRAY) {
            return PRIMOSDK_BADPARAM;
        }
        return drive->Move(code);
    });
}

uint32_t PrimoSDK_EraseMedium(uint32_t handle, uint32_t* unit, uint32_t mode) {
    return OnUnit("PrimoSDK_EraseMedium", handle, unit, [&](Handle& session, const std::shared_ptr<Unit>& drive) -> uint32_t {
        uint32_t result = drive->Erase(mode);
        if (result == PRIMOSDK_OK) {
            std::lock_guard<std::mutex> hold(session.mutex);
            session.running = drive;
        }
        return result;
    });
}

uint32_t PrimoSDK_NewImage(uint32_t handle, uint32_t* units, char* label, uint32_t, uint32_t, uint32_t, char* tempFolder) {
    return OnUnit("PrimoSDK_NewImage", handle, units, [&](Handle& session, const std::shared_ptr<Unit>& drive) -> uint32_t {
        std::string folder = tempFolder ? std::string(tempFolder, strnlen(tempFolder, PRIMOSDK_FOLDER_ROOM)) : std::string();
        if (!IsFolder(folder)) {
            std::u16string fallback;
            Velmora::Os::GetTempFolder(fallback);
            folder = Velmora::Os::ToNativePath(fallback);
        }
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        std::lock_guard<std::mutex> hold(session.mutex);
        session.imageOpen = true;
        session.imageUnit = drive;
        session.tree = ImageTree();
        session.label = ImageLabel(label, PRIMOSDK_LABEL_ROOM);
        session.tempFolder = folder;
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_AddFolder(uint32_t handle, const char* imagePath) {
    return OnImage("PrimoSDK_AddFolder", handle, imagePath, [&](ImageTree& tree) { return tree.AddFolder(imagePath); });
}

uint32_t PrimoSDK_AddFile(uint32_t handle, const char* imagePath, const char* sourcePath) {
    return OnImage("PrimoSDK_AddFile", handle, imagePath,
                   [&](ImageTree& tree) { return tree.AddFile(imagePath, sourcePath); });
}

uint32_t PrimoSDK_WriteImage(uint32_t handle, uint32_t flags, uint32_t, uint32_t* sectors) {
    return Guarded("PrimoSDK_WriteImage", [&]() -> uint32_t {
        std::shared_ptr<Handle> session = FindHandle(handle);
        if (!session) {
            return PRIMOSDK_BADPARAM;
        }
        CurrentBackend().WriteRequested(flags);
        ImageJob job;
        std::shared_ptr<Unit> drive;
        {
            std::lock_guard<std::mutex> hold(session->mutex);
            if (!session->imageOpen || !session->imageUnit) {
                return PRIMOSDK_CMDSEQUENCE;
            }
            job.label = session->label;
            job.tempFolder = session->tempFolder;
            job.entries = session->tree.Entries();
            drive = session->imageUnit;
        }
        uint32_t size = 0;
        uint32_t result = drive->StartWrite(job, size);
        if (sectors) {
            *sectors = size;
        }
        if (result == PRIMOSDK_OK) {
            std::lock_guard<std::mutex> hold(session->mutex);
            session->running = drive;
        }
        return result;
    });
}

uint32_t PrimoSDK_CloseImage(uint32_t handle) {
    return Guarded("PrimoSDK_CloseImage", [&]() -> uint32_t {
        std::shared_ptr<Handle> session = FindHandle(handle);
        if (!session) {
            return PRIMOSDK_BADPARAM;
        }
        std::lock_guard<std::mutex> hold(session->mutex);
        if (!session->imageOpen) {
            return PRIMOSDK_CMDSEQUENCE;
        }
        session->imageOpen = false;
        session->imageUnit.reset();
        session->tree = ImageTree();
        return PRIMOSDK_OK;
    });
}

uint32_t PrimoSDK_RunningStatus(uint32_t handle, uint32_t flags, uint32_t* currentSector, uint32_t* totalSectors) {
    return Guarded("PrimoSDK_RunningStatus", [&]() -> uint32_t {
        std::shared_ptr<Handle> session = FindHandle(handle);
        if (!session) {
            return PRIMOSDK_BADPARAM;
        }
        std::shared_ptr<Unit> drive;
        {
            std::lock_guard<std::mutex> hold(session->mutex);
            drive = session->running;
        }
        if (!drive) {
            return PRIMOSDK_CMDSEQUENCE;
        }
        uint32_t current = 0;
        uint32_t total = 0;
        uint32_t result = drive->Poll((flags & PRIMOSDK_ABORT) != 0, current, total);
        if (currentSector) {
            *currentSector = current;
        }
        if (totalSectors) {
            *totalSectors = total;
        }
        return result;
    });
}

uint32_t PrimoSDK_UnitStatus(uint32_t handle, uint32_t* unit, uint32_t* command, uint32_t* sense, uint32_t* asc,
                             uint32_t* ascq) {
    return OnUnit("PrimoSDK_UnitStatus", handle, unit, [&](Handle&, const std::shared_ptr<Unit>& drive) -> uint32_t {
        std::array<uint32_t, 4> values{};
        uint32_t result = drive->Status(values);
        uint32_t* outs[4] = {command, sense, asc, ascq};
        for (size_t i = 0; i < 4; ++i) {
            if (outs[i]) {
                *outs[i] = values[i];
            }
        }
        return result;
    });
}

} // extern "C"
