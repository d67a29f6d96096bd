// The byte-position service over a media unit's picture and sound items.
#include "BurnBytePosition.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoFormat.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Velmora {

namespace {

// Converts frame positions in a media unit's movie file into byte counts, on the basis that at
// constant bit rate bytes grow evenly with frames. Both operations first gather the unit's records
// through readMedia, bring the frames into range, let checkConstant reject other bit-rate modes,
// and then scale the file size with proportion. Nothing is cached, so each call reads the unit's
// items again. Failed checks leave as exceptions, while a null unit simply counts as 0 bytes.
constexpr int32_t kConstantBitRate = 1;

[[noreturn]] void fail(const char* operation, const char* text) {
    throw std::invalid_argument(std::string("[") + operation + "] " + text);
}

// A sound record without a mode of its own (an audio format) is taken as constant.
int32_t bitRateMode(const LMediaFormat& format) {
    const auto* video = dynamic_cast<const LVideoFormat*>(&format);
    return video != nullptr ? video->bitRateMode : kConstantBitRate;
}

// What both operations read of a unit.
struct UnitMedia {
    std::shared_ptr<ILAssetItemInfo> video;
    std::shared_ptr<ILAssetItemInfo> audio;
    int64_t frames = 0;
};

// The item, file and record checks; the frame count of the picture's file.
UnitMedia readMedia(ILStructMediaUnit& unit, const char* operation) {
    std::shared_ptr<ILAssetItem> first = unit.GetMediaItem();
    if (!first) {
        // A missing picture item throws the same type as the reference cast below does for an item
        // that is not a movie, so callers handle both cases alike.
        throw std::bad_cast();
    }
    ILAssetItemVideo& video = dynamic_cast<ILAssetItemVideo&>(*first);
    std::shared_ptr<ILAssetItem> audio = unit.GetAudioItem();
    if (!audio) {
        fail(operation, "ILAssetItem is not exist. (video or audio)");
    }
    if (audio->GetFile().GetPathName() != video.GetFile().GetPathName()) {
        fail(operation, "OriginalFileName is not match. (video and audio)");
    }
    UnitMedia media;
    media.video = video.GetSourceInfo();
    media.audio = audio->GetSourceInfo();
    // Only the picture's record is mandatory; a null audio record passes here, and checkConstant
    // then skips its sound comparisons.
    if (!media.video || media.video->GetFormat() == nullptr) {
        fail(operation, "ILAssetItemInfo is not exist. (video or audio)");
    }
    // A movie without sound has a sound item without a record: its bytes are the picture file's.
    if (media.audio && media.audio->GetFormat() == nullptr) {
        media.audio.reset();
    }
    media.frames = media.video->GetFormat()->duration.GetFrameIndex();
    return media;
}

void checkConstant(const UnitMedia& media, const char* operation) {
    if (bitRateMode(*media.video->GetFormat()) != kConstantBitRate ||
        (media.audio && bitRateMode(*media.audio->GetFormat()) != kConstantBitRate)) {
        fail(operation, "BITRATE_MODE is not CBR. (video or audio)");
    }
    if (media.audio && media.video->GetFile().GetPathName() != media.audio->GetFile().GetPathName()) {
        fail(operation, "deep depth FileName is not match. (video and audio)");
    }
}

uint64_t byteSize(const UnitMedia& media) {
    const LMediaFormat& format = *media.video->GetFormat();
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(format.fileSizeHigh) << 32) | format.fileSizeLow;
}

int64_t clampFrame(int64_t frame, int64_t frames) {
    // The inner max keeps the upper bound at 0 or more, because std::clamp requires that the lower
    // bound does not exceed the upper.
    return std::clamp<int64_t>(frame, 0, std::max<int64_t>(frames, 0));
}

// size × part / whole without overflowing 64 bits on the product; whole is not 0.
uint64_t proportion(uint64_t size, uint64_t part, uint64_t whole) {
    // Splitting the size into quotient and remainder gives the same rounded-down result as the
    // direct formula. For size 1003, part 2 and whole 10 this is 100 × 2 + 3 × 2 / 10 = 200.
    return (size / whole) * part + (size % whole) * part / whole;
}

} // namespace

uint64_t GetByteOffset(ILStructMediaUnit* unit, int64_t frame) {
    if (unit == nullptr) {
        return 0;
    }
    const char* operation = "GetByteOffset";
    UnitMedia media = readMedia(*unit, operation);
    const int64_t position = clampFrame(frame, media.frames);
    checkConstant(media, operation);
    const uint64_t size = byteSize(media);
    // Besides giving the exact size at the end, this return keeps a frame count of 0 away from the
    // division: the position is then 0 as well, and the answer is the whole size.
    if (position == media.frames) {
        return size;
    }
    return proportion(size, static_cast<uint64_t>(position), static_cast<uint64_t>(media.frames));
}

uint64_t GetFileSize(ILStructMediaUnit* unit, int64_t from, int64_t to) {
    if (unit == nullptr) {
        return 0;
    }
    const char* operation = "GetFileSize";
    UnitMedia media = readMedia(*unit, operation);
    // An empty range answers before the bit-rate check, so it gives 0 for variable bit rate too,
    // but the item and record checks in readMedia have already applied.
    if (from == to) {
        return 0;
    }
    if (from == 0 && to == kWholeFileEnd) {
        to = media.frames;
    } else {
        if (from > to) {
            std::swap(from, to);
        }
        from = clampFrame(from, media.frames);
        to = clampFrame(to, media.frames);
    }
    checkConstant(media, operation);
    const uint64_t size = byteSize(media);
    // Only the length counts, not where the range starts. In a file of 1000 bytes and 100 frames,
    // 10 to 30 gives 10 × 20 = 200 bytes; a range wholly past the end clamps to length 0.
    const int64_t length = to - from;
    if (length == media.frames) {
        return size;
    }
    return proportion(size, static_cast<uint64_t>(length), static_cast<uint64_t>(media.frames));
}

uint64_t GetFileSize(ILStructMediaUnit* unit) {
    return GetFileSize(unit, 0, kWholeFileEnd);
}

} // namespace Velmora
