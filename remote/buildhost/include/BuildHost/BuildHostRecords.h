// The records of the authoring-server conversation: requests (1584 bytes) from the client, answers
// and notifications (1588 bytes) from the server, each one channel message, with their field access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Velmora {

// The channel both sides open, and its capacity.
inline constexpr const char16_t* kBuildHostChannelName = u"BUILD_HOST";
inline constexpr int kBuildHostChannelCapacity = 2048;

// A text field: 260 UTF-16 units, at most 259 characters and a NUL.
inline constexpr size_t kBuildHostTextUnits = 260;
// The most program numbers and chapter marks a record carries.
inline constexpr int kBuildHostMaxEntries = 99;

// Command ids of requests and notifications.
enum BuildHostCommand : uint8_t {
    kInitialize = 1,
    kStartAuthoring = 2,
    kGetThemeCount = 3,
    kGetThemeInfo = 4,
    kGetDriveCount = 5,
    kGetDriveInfo = 6,
    kSelectDrive = 7,
    kGetCurrentDrive = 8,
    kEjectDisc = 9,
    kGetMediaType = 10,
    kGetMediaCapacity = 11,
    kGetMediaUsedSize = 12,
    kGetMediaStatus = 13,
    kUpdateDeviceChange = 14,
    kGetWritableDiscType = 15,
    kSetWorkFolder = 16,
    kGetWorkFolder = 17,
    kGetEstimateImageSize = 18,
    kGetEstimateAuthoringTime = 19,
    kGetBitrateModes = 20,
    kCancelAuthoring = 21,
    kContinueAuthoring = 22,
    kGetModuleVersion = 23,
    kConvertingProgress = 24,
    kWritingProgress = 25,
    kAuthoringFailed = 26,
    kAuthoringAborted = 27,
    kAuthoringCompleted = 28,
    kStandby = 29,
    kHeartBeat = 30,
    kTerminate = 31,
    kGetVideoSystem = 32,
    kGetProgramCounts = 33,
    kGetFreeProgramCount = 34,
    kDeleteProgram = 37,
    kProgramDeleted = 39,
    kUpdateMediaInformationAsync = 40,
    kGetProgramInfo = 42,
    kInitializeWithWritingMode = 43,
    kMediaInformationUpdated = 46,
    kGetDashVRMediaUsedSize = 47,
    kStartDirectRecording = 48,
    kStopDirectRecording = 49,
    kRecordingSize = 50,
    kRecordingProgress = 51,
    kRecordingFinished = 52,
};

// Result codes of the conversation.
enum BuildHostResultCode : int32_t {
    kBuildHostSuccess = 0,
    kBuildHostNotInitialized = 256,
    kBuildHostWrongState = 257,
    kBuildHostProgramMissing = 261,
    kBuildHostInitializeTimeOut = 265,
    kBuildHostNoAnswer = 266,
    kBuildHostWriteFailed = 267,
    kBuildHostStartFailed = 268,
    kBuildHostIndexOutOfRange = 269,
    kBuildHostMainProgramRunning = 263,
    kBuildHostJobFileUnreadable = 768,
    kBuildHostJobFileUnusable = 769,
    kBuildHostOtherFailure = 1536,
};

// The bytes of a record and their fields, little-endian, at offsets from the record's start. A field
// that would reach past the record reads as 0 and is not written, so no offset can leave the record.
template <size_t Size>
struct BuildHostRecord {
    static constexpr size_t kSize = Size;
    uint8_t bytes[Size];

    void Clear() { std::memset(bytes, 0, Size); }
    uint8_t Command() const { return bytes[0]; }
    void SetCommand(uint8_t command) { bytes[0] = command; }

    uint32_t GetUInt(size_t offset) const {
        if (!Fits(offset, 4)) {
            return 0;
        }
        return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
               uint32_t{bytes[offset + 3]} << 24;
    }
    int32_t GetInt(size_t offset) const { return static_cast<int32_t>(GetUInt(offset)); }
    void SetInt(size_t offset, int32_t value) {
        if (Fits(offset, 4)) {
            const auto word = static_cast<uint32_t>(value);
            for (size_t i = 0; i < 4; ++i) {
                bytes[offset + i] = static_cast<uint8_t>(word >> (8 * i));
            }
        }
    }
    // Low 32 bits, then high 32 bits.
    int64_t GetInt64(size_t offset) const {
        return static_cast<int64_t>(uint64_t{GetUInt(offset)} | uint64_t{GetUInt(offset + 4)} << 32);
    }
    void SetInt64(size_t offset, int64_t value) {
        const auto word = static_cast<uint64_t>(value);
        SetInt(offset, static_cast<int32_t>(static_cast<uint32_t>(word)));
        SetInt(offset + 4, static_cast<int32_t>(static_cast<uint32_t>(word >> 32)));
    }
    uint16_t GetUnit(size_t offset) const {
        return Fits(offset, 2) ? static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8) : 0;
    }
    void SetUnit(size_t offset, uint16_t unit) {
        if (Fits(offset, 2)) {
            bytes[offset] = static_cast<uint8_t>(unit);
            bytes[offset + 1] = static_cast<uint8_t>(unit >> 8);
        }
    }
    // A count of entries as the peer gave it, taken as 0 to 99.
    int32_t GetCount(size_t offset) const {
        const int32_t count = GetInt(offset);
        return count < 0 ? 0 : (count > kBuildHostMaxEntries ? kBuildHostMaxEntries : count);
    }
    // The text field at `offset` up to its NUL; unit 259 is taken as a NUL whatever the peer put
    // there, so the text is never longer than 259 units.
    std::u16string GetText(size_t offset) const {
        std::u16string text;
        for (size_t i = 0; i + 1 < kBuildHostTextUnits; ++i) {
            const uint16_t unit = GetUnit(offset + 2 * i);
            if (unit == 0) {
                break;
            }
            text.push_back(static_cast<char16_t>(unit));
        }
        return text;
    }
    // Writes at most 259 units of `text` (null: empty) and zeroes the rest of the field.
    void SetText(size_t offset, const char16_t* text) {
        size_t i = 0;
        for (; text != nullptr && text[i] != 0 && i + 1 < kBuildHostTextUnits; ++i) {
            SetUnit(offset + 2 * i, static_cast<uint16_t>(text[i]));
        }
        for (; i < kBuildHostTextUnits; ++i) {
            SetUnit(offset + 2 * i, 0);
        }
    }

private:
    static constexpr bool Fits(size_t offset, size_t width) { return offset <= Size && width <= Size - offset; }
};

// Client to server: command at 0, three zero bytes, the payload from 4.
struct BuildHostRequest : BuildHostRecord<1584> {
    BuildHostRequest() { Clear(); }
    explicit BuildHostRequest(uint8_t command) {
        Clear();
        SetCommand(command);
    }
};

// Server to client: command at 0, three zero bytes, the result at 4, the payload from 8.
struct BuildHostResult : BuildHostRecord<1588> {
    BuildHostResult() { Clear(); }
    explicit BuildHostResult(uint8_t command, int32_t result = 0) {
        Clear();
        SetCommand(command);
        SetInt(4, result);
    }
    int32_t Result() const { return GetInt(4); }
};

static_assert(sizeof(BuildHostRequest) == 1584);
static_assert(sizeof(BuildHostResult) == 1588);

// True for the ids the server sends on its own (the client hands them to its listener).
inline bool IsBuildHostNotification(uint8_t command) {
    switch (command) {
    case kInitialize:
    case kInitializeWithWritingMode:
    case kConvertingProgress:
    case kWritingProgress:
    case kAuthoringFailed:
    case kAuthoringAborted:
    case kAuthoringCompleted:
    case kStandby:
    case kProgramDeleted:
    case kMediaInformationUpdated:
    case kRecordingSize:
    case kRecordingProgress:
    case kRecordingFinished:
        return true;
    default:
        return false;
    }
}

} // namespace Velmora
