/*
 * Turns codec numbers into the shifter's numbering and gives the converters their MP3 test and
 * temporary names. Audio codes and extensions come from one table through a shared search, so both
 * answers for a codec are read from the same row. Video codes come from a switch. Unknown codecs
 * give 0 or null instead of an error, so callers must test the result.
 */
#include "ShifterCodes.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"

namespace Velmora {

namespace {

struct AudioCode {
    int codec;
    int32_t shifterCode;
    const char16_t* extension;
};

// Codecs 2 and 7 to 10 have no row, so the codec can't serve as an index: codec 11 is in the
// seventh row.
constexpr AudioCode kAudioCodes[] = {
    {0, 5, u"wav"}, {1, 6, u"wav"},  {3, 7, u"mp2"},  {4, 8, u"mp2"},  {5, 9, u"mp2"},
    {6, 4, u"mp3"}, {11, 2, u"ac3"}, {12, 3, u"wav"}, {13, 1, u"pcm"},
};

const AudioCode* FindAudio(int codec) {
    for (const AudioCode& code : kAudioCodes) {
        if (code.codec == codec) return &code;
    }
    return nullptr;
}

} // namespace

int32_t ShifterAudioCode(int codec) {
    const AudioCode* code = FindAudio(codec);
    return code ? code->shifterCode : 0;
}

const char16_t* ShifterAudioExtension(int codec) {
    const AudioCode* code = FindAudio(codec);
    return code ? code->extension : nullptr;
}

int32_t ShifterVideoCode(int codec) {
    switch (codec) {
    case 0: return 1;
    case 1: return 2;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return codec;
    default: return 0;
    }
}

// The cast takes a pointer, so a target of another type gives null and the answer false, where a
// reference cast would throw.
bool IsMp3ToAudio(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target, int targetCodec) {
    const auto* audio = dynamic_cast<const LAudioFormat*>(&target);
    if (!item || !audio || audio->mediaKind != LMediaFormat::MK_AUDIO || audio->codec != targetCodec) return false;
    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    const LMediaFormat* source = info ? info->GetFormat() : nullptr;
    return source && source->mediaKind == LMediaFormat::MK_AUDIO && source->codec == LAudioFormat::AC_MP3;
}

bool CreateAudioOutputName(const char16_t* extension, LString& path) {
    return LTemporaryNameCreator::CreateTempFileName(LUnique::GetInstance()->GetTempFolder().GetPath(), u"AUD",
                                                     extension, path);
}

} // namespace Velmora
