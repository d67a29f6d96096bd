// ConvertMediaFormatChoosers: the target formats of sound, movies and stills.
#include "ConvertMediaFormatChoosers.h"

#include "AsLayoutBuilder/GenerationExceptions.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructStill.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "FormatShifter/LMpegTranscodeSetting.h"
#include "TBaseU/TImage.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Velmora {

namespace {

constexpr uint32_t kMaxMpeg2BitRate = 9000000;
constexpr uint32_t kMaxMpeg1BitRate = 1856000;
// These three go into conversionState of a target. Only the re-encode value changes the time
// estimate by itself; the other two leave it to the bit rates.
constexpr int kModifyNone = 0;
constexpr int kModifyRegulate = 1;
constexpr int kModifyReencode = 2;
constexpr int kOutsideEncoder = 1;

// Null for a missing item, record or format, and also when the format is of another kind than
// asked for. The pointer is borrowed: the local hold on the record ends at the return, so it lives
// only as long as something else keeps the record.
template <class Format>
const Format* SourceFormatOf(const std::shared_ptr<ILAssetItem>& item) {
    if (!item) {
        return nullptr;
    }
    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    return info ? dynamic_cast<const Format*>(info->GetFormat()) : nullptr;
}

// The span length of an item in milliseconds.
long long SpanMilliSeconds(const std::shared_ptr<ILAssetItem>& item) {
    const LVideoTimeSpan& span = item->GetSpan();
    return span.GetOutMilliSec() - span.GetInMilliSec();
}

bool IsMpeg1Codec(int codec) {
    return codec == LVideoFormat::VC_MPEG1_PS || codec == LVideoFormat::VC_MPEG1_ES;
}

bool IsVariable(const LVideoFormat& format) {
    // Only mode 1 counts as a fixed rate, so a format whose mode was left at 0 is treated as
    // variable.
    return format.bitRateMode != 1;
}

// The state of a unit raised to the default MPEG state (the unit's own state stays).
int RaisedState(const LMpegConversionState* state) {
    // Works on a copy, or on a default-made state when the unit has none.
    LMpegConversionState raised = state != nullptr ? *state : LMpegConversionState();
    raised.ChangeStateIfPossible(LMpegConversionState::GetDefaultMpegState());
    return raised.GetState();
}

uint32_t ToBitRate(uint64_t value) {
    // Caps at the 32-bit maximum, where a plain cast would wrap a huge rate into a small one.
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// A new format of the picture `set` carrying the duration, date and stream count of `source`.
std::unique_ptr<LVideoFormat> FromResolutionSet(const LResolutionSet& set, const LVideoFormat& source, int codec,
                                                bool ntsc) {
    // Scan code, bit rates and conversion state are not filled in here; the caller has to set what
    // it needs afterwards.
    auto format = std::make_unique<LVideoFormat>(codec, ntsc ? VS_NTSC : VS_PAL);
    format->aspectX = static_cast<uint32_t>(set.GetAspectRatio().GetHorizontal());
    format->aspectY = static_cast<uint32_t>(set.GetAspectRatio().GetVertical());
    format->width = set.GetWidth();
    format->height = set.GetHeight();
    format->frameRate = set.GetFrameRate();
    format->fileSizeLow = 0;
    format->fileSizeHigh = 0;
    format->duration = source.duration;
    format->date = source.date;
    format->streamCount = source.streamCount;
    return format;
}

bool IsWide(const LVideoFormat& format) {
    return LAspectRatio(static_cast<int>(format.aspectX), static_cast<int>(format.aspectY)) == LAspectRatio::Wide;
}

} // namespace

// ----- sound -----

std::unique_ptr<LAudioFormat> CreateAudioConvertMediaFormatBase::Create(const std::shared_ptr<ILAssetItem>& item) const {
    // A null result means the sound can stay as it is. An item without a record, without a format
    // or with a format that is not sound throws instead, so the two cases cannot be confused.
    static const char* const kWhere = "CreateAudioConvertMediaFormatBase";
    const std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    if (!info || info->GetFormat() == nullptr) {
        throw NoSuchElementException(kWhere);
    }
    std::unique_ptr<LMediaFormat> clone(info->GetFormat()->Clone());
    if (!clone) {
        throw OutOfMemoryException(kWhere);
    }
    auto* audio = dynamic_cast<LAudioFormat*>(clone.get());
    if (audio == nullptr) {
        throw NoSuchElementException(kWhere);
    }
    // For a moment both pointers own the object. Nothing between the two statements can throw, so
    // release() leaves exactly one owner.
    std::unique_ptr<LAudioFormat> target(audio);
    clone.release();
    if (IsAcceptable(*target)) {
        return nullptr;
    }
    target->codec = LAudioFormat::AC_AC3;
    target->samplingRate = 48000;
    // Both outcomes satisfy the burning test with the same channel setting, so a sound that was
    // converted once is not converted again. Fields not written here, such as the duration, come
    // from the clone.
    if (m_multichannel) {
        target->bitRate = 448000;
        target->channelMask = 0x3F;
        target->audioMode = LAudioFormat::AM_MULTI_CHANNEL;
        target->channels = 6;
    } else {
        target->bitRate = 256000;
        target->channelMask = 0x3;
        target->audioMode = LAudioFormat::AM_STEREO;
        target->channels = 2;
    }
    return target;
}

bool CreateAudioConvertMediaFormatForBurning::IsAcceptable(const LAudioFormat& format) const {
    // The channel count has to match exactly, not just fit. AC-3 at 48000 Hz, 192000 bit/s and 2
    // channels is kept when the chooser is stereo, but converted when it is multichannel.
    return format.codec == LAudioFormat::AC_AC3 && format.samplingRate == 48000 && format.bitRate <= 448000 &&
           format.channels == (IsMultichannel() ? 6u : 2u);
}

bool CreateAudioConvertMediaFormatForQuickPreview::IsAcceptable(const LAudioFormat& format) const {
    // Looks at the codec alone: 0 to 4, 6, 8, 9, 11, 12 and 14 are kept whatever their rate or
    // channel count.
    return format.codec >= 0 && format.codec <= 14 && format.codec != 5 && format.codec != 7 && format.codec != 10 &&
           format.codec != 13;
}

std::unique_ptr<CreateAudioConvertMediaFormatBase> CreateAudioConvertMediaFormatChooser(int targetCode,
                                                                                       bool multichannel) {
    if (targetCode == CONVERSION_TARGET_QUICK_PREVIEW) {
        return std::make_unique<CreateAudioConvertMediaFormatForQuickPreview>(multichannel);
    }
    // Every code other than quick preview gets the burning rules, snug-fit burning included.
    return std::make_unique<CreateAudioConvertMediaFormatForBurning>(multichannel);
}

// ----- movies -----

std::unique_ptr<LVideoFormat> CreateConvertMediaFormatBase::getMpeg2VideoFormatOfMpeg2TsForPreview(
    const LVideoFormat& source) {
    auto target = std::make_unique<LVideoFormat>(source);
    target->codec = LVideoFormat::VC_MPEG2_PS;
    // For these two kinds only the codec changes; picture size, frame rate and bit rates stay
    // those of the source. They also return before the video system is looked at, so an unknown
    // one does not throw for them.
    if (source.transportStreamKind == 1 || source.transportStreamKind == 2) {
        return target;
    }
    // The picture follows the video system of the source, not that of the project. The aspect
    // fields stay as copied; the ratio only decides which full-size set supplies width, height and
    // frame rate.
    const bool wide = IsWide(source);
    const LResolutionSet* set = nullptr;
    if (source.videoSystem == VS_NTSC) {
        set = wide ? &LResolutionSet::MPEG2_NTSC_FULL_WIDE : &LResolutionSet::MPEG2_NTSC_FULL_NORMAL;
    } else if (source.videoSystem == VS_PAL) {
        set = wide ? &LResolutionSet::MPEG2_PAL_FULL_WIDE : &LResolutionSet::MPEG2_PAL_FULL_NORMAL;
    } else {
        LFILE_LOG(u"getMpeg2VideoFormatOfMpeg2TsForPreview : video system unknown! \n");
        throw ConversionFailedException("CreateConvertMediaFormatBase::getMpeg2VideoFormatOfMpeg2TsForPreview");
    }
    target->width = set->GetWidth();
    target->height = set->GetHeight();
    target->frameRate = set->GetFrameRate();
    target->bitRate = std::min(source.bitRate, kMaxMpeg2BitRate);
    return target;
}

bool CreateConvertMediaFormatBase::IsDvdLegal(const LVideoFormat& format, bool ntsc) {
    // Built once, on the first use in the process.
    static const std::array<const LResolutionSet*, 14> kLegal = {
        &LResolutionSet::MPEG2_NTSC_FULL_WIDE,      &LResolutionSet::MPEG2_NTSC_FULL_NORMAL,
        &LResolutionSet::MPEG2_NTSC_CROPPED_WIDE,   &LResolutionSet::MPEG2_NTSC_CROPPED_NORMAL,
        &LResolutionSet::MPEG2_NTSC_HALF_D1_NORMAL, &LResolutionSet::MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL,
        &LResolutionSet::MPEG2_PAL_FULL_WIDE,       &LResolutionSet::MPEG2_PAL_FULL_NORMAL,
        &LResolutionSet::MPEG2_PAL_CROPPED_WIDE,    &LResolutionSet::MPEG2_PAL_CROPPED_NORMAL,
        &LResolutionSet::MPEG2_PAL_HALF_D1_NORMAL,  &LResolutionSet::MPEG2_PAL_PROGRESSIVE_SIF_NORMAL,
        &LResolutionSet::MPEG1_NTSC_NORMAL,         &LResolutionSet::MPEG1_PAL_NORMAL,
    };
    // The range test relies on the MPEG-1 and MPEG-2 program and elementary codecs being
    // consecutive values, from VC_MPEG1_PS to VC_MPEG2_ES.
    if (format.codec < LVideoFormat::VC_MPEG1_PS || format.codec > LVideoFormat::VC_MPEG2_ES) {
        return false;
    }
    // Frame rates are kept in hundredths: 2997 is 29.97 and 2500 is 25 frames per second.
    const uint32_t rate = ntsc ? 2997 : 2500;
    const bool mpeg2 = !IsMpeg1Codec(format.codec);
    const bool fielded = format.scanCode == 1 || format.scanCode == 2;
    return std::any_of(kLegal.begin(), kLegal.end(), [&](const LResolutionSet* set) {
        // The frame rate test on the set also drops the entries of the other video system. The
        // picture must match one entry completely; a fielded one passes only where that entry can
        // be interlaced.
        return set->GetFrameRate() == rate && set->IsMpeg2() == mpeg2 && format.frameRate == rate &&
               format.width == set->GetWidth() && format.height == set->GetHeight() &&
               static_cast<int>(format.aspectX) == set->GetAspectRatio().GetHorizontal() &&
               static_cast<int>(format.aspectY) == set->GetAspectRatio().GetVertical() &&
               (set->CanUseInterlace() || !fielded);
    });
}

uint64_t CreateConvertMediaFormatBase::SizeDerivedBitRate(const LMediaFormat& format, uint64_t fallback) {
    // The size is split into two 32-bit halves. The multiplication below stays within 64 bits up
    // to roughly 1.14e12 bytes.
    const uint64_t size = (static_cast<uint64_t>(format.fileSizeHigh) << 32) | format.fileSizeLow;
    // This is the duration of the whole file, to match its size, not the span a unit uses. Without
    // a duration there is nothing to divide by, so the fallback is returned.
    const long long ms = format.duration.GetMilliSec();
    if (ms <= 0) {
        return fallback;
    }
    // For 10240000 bytes over 10000 ms the total is 8072000, and the result after the deduction is
    // 7816000. A total of 256000 or less returns the fallback, because the unsigned subtraction
    // would give zero or wrap.
    const uint64_t total = size * 16144000ull / (static_cast<uint64_t>(ms) * 2048ull);
    return total > 256000 ? total - 256000 : fallback;
}

int CreateConvertMediaFormatBase::EstimateUnit(const LVideoFormat& source, long long durationMs,
                                               uint32_t targetBitRate, int modifyMode, bool outsideEncoder) const {
    // A span whose end lies before its start counts as empty and costs 0 seconds.
    const long long d = std::max<long long>(durationMs, 0);
    switch (source.codec) {
    case LVideoFormat::VC_RAW_DV:
    case LVideoFormat::VC_DV_AVI:
        // Each divisor is the number of milliseconds of film handled per second of work, so a
        // smaller one means slower work. One minute of DV gives 60000 / 476 = 126 s, one minute of
        // MPEG-1 program stream 60000 / 4918 = 12 s. Fractions are cut off, so very short units
        // count as 0.
        return static_cast<int>(d / 476);
    case LVideoFormat::VC_MPEG1_PS:
        return static_cast<int>(d / 4918);
    case LVideoFormat::VC_MPEG2_PS:
        return EstimateProgramStream(source, d, targetBitRate, modifyMode, outsideEncoder);
    case LVideoFormat::VC_MPEG2_TS:
        if (source.transportStreamKind == 4) {
            return static_cast<int>(d / 259);
        }
        if (source.transportStreamKind == 2) {
            return EstimateProgramStream(source, d, targetBitRate, modifyMode, outsideEncoder);
        }
        return static_cast<int>(d / 937);
    default:
        // Elementary streams end up here too, at one second of work per second of film.
        return static_cast<int>(d / 1000);
    }
}

int CreateConvertMediaFormatBase::EstimateProgramStream(const LVideoFormat& source, long long durationMs, uint32_t,
                                                        int modifyMode, bool outsideEncoder) const {
    // The fast figure needs both: no full re-encode, and a source peak within 9000000. Ten minutes
    // then take 122 s, otherwise 2000 s, or 500 s when the outside encoder has to work. The target
    // rate plays no part in this variant.
    if (modifyMode != kModifyReencode && source.maxBitRate <= kMaxMpeg2BitRate) {
        return static_cast<int>(durationMs / 4918);
    }
    return static_cast<int>(durationMs / (outsideEncoder ? 300 : 1200));
}

std::unique_ptr<LVideoFormat> CreateConvertMediaFormatForQuickPreview::Create(
    bool, uint32_t targetBitRate, const std::shared_ptr<ILAssetItem>& videoItem,
    const std::shared_ptr<ILAssetItem>& audioItem, const LMpegConversionState* state, int& estimatedSeconds) const {
    // Stays 0 on every path: this chooser gives no time estimate.
    estimatedSeconds = 0;
    const auto* video = SourceFormatOf<LVideoFormat>(videoItem);
    const auto* audio = SourceFormatOf<LAudioFormat>(audioItem);
    // Sound is required as well, because the channel count decides below whether codecs 1 and 2
    // are playable. A unit lacking either format gets no target.
    if (video == nullptr || audio == nullptr) {
        return nullptr;
    }
    const int codec = video->codec;
    // Codecs 1 and 2 are taken as they are unless their sound has exactly one channel; such a unit
    // goes on to a real conversion.
    const bool playable = (codec >= 3 && codec <= 5) || (codec >= 7 && codec <= 11) ||
                          ((codec == 1 || codec == 2) && audio->channels != 1);
    if (playable) {
        // A playable unit may still need work. The raised state decides first; only when it asks
        // for nothing does the length count, and a unit of 999 ms is re-encoded while one of 1000
        // ms is left alone.
        const int raised = RaisedState(state);
        int modify = -1;
        if (raised == LMpegConversionState::CONVERSION_QUICK_NEEDED) {
            modify = kModifyRegulate;
        } else if (raised == LMpegConversionState::CONVERSION_STRONG_NEEDED) {
            modify = kModifyReencode;
        } else if (SpanMilliSeconds(videoItem) < 1000) {
            modify = kModifyReencode;
        }
        if (modify < 0) {
            return nullptr;
        }
        auto target = std::make_unique<LVideoFormat>(*video);
        target->conversionState = modify;
        return target;
    }
    if (codec == LVideoFormat::VC_MPEG2_TS) {
        return getMpeg2VideoFormatOfMpeg2TsForPreview(*video);
    }
    // Whatever is neither playable nor a transport stream becomes an MPEG-2 program stream at a
    // fixed rate. Picture size and frame rate remain those of the source.
    auto target = std::make_unique<LVideoFormat>(*video);
    target->codec = LVideoFormat::VC_MPEG2_PS;
    target->bitRate = targetBitRate;
    target->maxBitRate = targetBitRate;
    target->bitRateMode = 1;
    return target;
}

std::unique_ptr<LVideoFormat> CreateConvertMediaFormatForBurning::Create(
    bool ntsc, uint32_t targetBitRate, const std::shared_ptr<ILAssetItem>& videoItem,
    const std::shared_ptr<ILAssetItem>&, const LMpegConversionState* state, int& estimatedSeconds) const {
    estimatedSeconds = 0;
    const auto* video = SourceFormatOf<LVideoFormat>(videoItem);
    // The only case without a target. Even a movie that is already legal gets one, unlike in the
    // quick preview, where null says that nothing has to be done.
    if (video == nullptr) {
        return nullptr;
    }
    const uint64_t sizeRate = SizeDerivedBitRate(*video, targetBitRate);
    std::unique_ptr<LVideoFormat> target;
    // A legal movie keeps its picture, and only the codec and the rates are brought into line. The
    // other two branches replace the picture as well.
    if (IsDvdLegal(*video, ntsc)) {
        target = std::make_unique<LVideoFormat>(*video);
        if (IsMpeg1Codec(video->codec)) {
            target->codec = LVideoFormat::VC_MPEG1_ES;
            // A peak of 0 means the file did not tell its rates, so 1000000 is assumed; a variable
            // source gets the full MPEG-1 limit as its peak.
            if (video->maxBitRate == 0) {
                target->bitRate = 1000000;
                target->maxBitRate = IsVariable(*video) ? kMaxMpeg1BitRate : 1000000;
            } else {
                target->bitRate = std::min(video->bitRate, kMaxMpeg1BitRate);
                target->maxBitRate = std::min(video->maxBitRate, kMaxMpeg1BitRate);
            }
        } else {
            target->codec = LVideoFormat::VC_MPEG2_ES;
            // A known peak within the limit is trusted, and the average is just held at or below
            // it. A peak of 0 or above 9000000 leads to new rates.
            if (target->maxBitRate > 0 && target->maxBitRate <= kMaxMpeg2BitRate) {
                target->bitRate = std::min(target->bitRate, target->maxBitRate);
            } else {
                target->maxBitRate = kMaxMpeg2BitRate;
                target->bitRateMode = 1;
                // Asks the source, since the target was switched to a fixed rate just above. With
                // a file-derived rate of 6000000 and a target rate of 5000000, a variable source
                // gets 5000000; a fixed one gets the target rate, held to 9000000.
                target->bitRate = IsVariable(*video) ? ToBitRate(std::min<uint64_t>(sizeRate, targetBitRate))
                                                     : std::min(targetBitRate, kMaxMpeg2BitRate);
            }
        }
    } else if (IsMpeg1Codec(video->codec)) {
        // MPEG-1 stays MPEG-1 in the standard picture of the video system. It takes the fixed
        // maximum rate, and the requested target rate is not used.
        target = FromResolutionSet(ntsc ? LResolutionSet::MPEG1_NTSC_NORMAL : LResolutionSet::MPEG1_PAL_NORMAL, *video,
                                   LVideoFormat::VC_MPEG1_ES, ntsc);
        target->scanCode = 3;
        target->bitRateMode = 1;
        target->bitRate = kMaxMpeg1BitRate;
        target->maxBitRate = kMaxMpeg1BitRate;
    } else {
        target = FromResolutionSet(ntsc ? LResolutionSet::MPEG2_NTSC_FULL_NORMAL : LResolutionSet::MPEG2_PAL_FULL_NORMAL,
                                   *video, LVideoFormat::VC_MPEG2_ES, ntsc);
        // The target starts from the 4:3 set, so a wide source gets only its aspect replaced;
        // width and height stay as they are.
        if (IsWide(*video)) {
            target->aspectX = static_cast<uint32_t>(LAspectRatio::Wide.GetHorizontal());
            target->aspectY = static_cast<uint32_t>(LAspectRatio::Wide.GetVertical());
        }
        // A source that does not state its scan order gets 1.
        target->scanCode = video->scanCode != 0 ? video->scanCode : 1;
        target->bitRate = targetBitRate;
        target->maxBitRate = targetBitRate;
        target->bitRateMode = 1;
    }
    // Comes after the branches because it depends on the rate mode they left in the target. A
    // fixed-rate target keeps its rate and is only marked for re-encoding; a variable one becomes
    // fixed at the rate derived from the file.
    if (RaisedState(state) == LMpegConversionState::CONVERSION_STRONG_NEEDED) {
        target->conversionState = kModifyReencode;
        if (IsVariable(*target)) {
            // A rate the file cannot tell stays within what a disc carries.
            const uint32_t rate = ToBitRate(SizeDerivedBitRate(*video, kMaxMpeg2BitRate));
            target->bitRateMode = 1;
            target->bitRate = rate;
            target->maxBitRate = rate;
        }
    }
    // Has to be last, since the final conversion state enters the estimate. It uses the codec of
    // the source and the span of the unit, not the length of the file.
    estimatedSeconds = EstimateUnit(*video, SpanMilliSeconds(videoItem), targetBitRate, target->conversionState, false);
    return target;
}

int CreateConvertMediaFormatForSnugfitBurning::EstimateProgramStream(const LVideoFormat& source, long long durationMs,
                                                                     uint32_t targetBitRate, int modifyMode,
                                                                     bool outsideEncoder) const {
    // Here the budget counts too: a source of 6000000 against a target rate of 5000000 is slow
    // even without a re-encode mark. One minute then takes 50 s where 12 s would do otherwise.
    if (modifyMode != kModifyReencode && source.maxBitRate <= kMaxMpeg2BitRate && targetBitRate >= source.bitRate) {
        return static_cast<int>(durationMs / 4918);
    }
    return static_cast<int>(durationMs / (outsideEncoder ? 300 : 1200));
}

std::unique_ptr<LVideoFormat> CreateConvertMediaFormatForSnugfitBurning::Create(
    bool ntsc, uint32_t targetBitRate, const std::shared_ptr<ILAssetItem>& videoItem,
    const std::shared_ptr<ILAssetItem>& audioItem, const LMpegConversionState* state, int& estimatedSeconds) const {
    // The burning target is the starting point, and only MPEG-2 targets are fitted further. A
    // returned target also proves that the item has a movie format, so the source pointer below
    // cannot be null.
    std::unique_ptr<LVideoFormat> target =
        CreateConvertMediaFormatForBurning::Create(ntsc, targetBitRate, videoItem, audioItem, state, estimatedSeconds);
    if (!target || IsMpeg1Codec(target->codec)) {
        return target;
    }
    const auto* video = SourceFormatOf<LVideoFormat>(videoItem);
    const long long durationMs = SpanMilliSeconds(videoItem);
    const uint64_t sizeRate = SizeDerivedBitRate(*video, targetBitRate);
    // Changes the target in place: the rate becomes the average of a variable stream peaking at
    // 9000000, and a re-encode mark set before is cleared. Without `reestimate` the seconds from
    // the burning chooser stay.
    auto useOutsideEncoder = [&](uint32_t rate, bool reestimate) {
        target->conversionState = kModifyNone;
        target->reencode = kOutsideEncoder;
        target->bitRate = rate;
        target->maxBitRate = kMaxMpeg2BitRate;
        target->bitRateMode = 2;
        if (reestimate) {
            estimatedSeconds = EstimateUnit(*video, durationMs, targetBitRate, target->conversionState, true);
        }
    };
    const bool mpeg2Source = video->codec == LVideoFormat::VC_MPEG2_PS || video->codec == LVideoFormat::VC_MPEG2_ES;
    if (mpeg2Source && LMpegTranscodeSetting::ShouldUseTmpegEncFromMpegConversion()) {
        // The mode is read before the helper overwrites it. A fixed-rate target that fits the
        // budget is returned untouched; one that is too large goes to the outside encoder at the
        // budget rate.
        if (!IsVariable(*target)) {
            if (targetBitRate >= target->bitRate) {
                return target;
            }
            useOutsideEncoder(targetBitRate, true);
        } else if (target->maxBitRate > kMaxMpeg2BitRate || targetBitRate < sizeRate) {
            useOutsideEncoder(targetBitRate, false);
        } else {
            useOutsideEncoder(ToBitRate(sizeRate), true);
        }
        return target;
    }
    // Not limited to DV sources: any other non-MPEG-1 movie arrives here, and so does MPEG-2 when
    // the setting tested above is off.
    if (LMpegTranscodeSetting::ShouldUseTmpegEncFromDvConversion()) {
        useOutsideEncoder(targetBitRate, true);
        return target;
    }
    // For a variable stream with an acceptable peak the file-derived rate is compared, otherwise
    // the rate set in the target. The target is only ever lowered: 7816000 against a budget of
    // 6000000 becomes a fixed 6000000, while a larger budget changes nothing.
    const uint64_t current = IsVariable(*target) && target->maxBitRate <= kMaxMpeg2BitRate ? sizeRate : target->bitRate;
    if (targetBitRate < current) {
        target->bitRateMode = 1;
        target->bitRate = targetBitRate;
        target->maxBitRate = targetBitRate;
    }
    return target;
}

std::unique_ptr<CreateConvertMediaFormatBase> CreateConvertMediaFormatChooser(int targetCode) {
    switch (targetCode) {
    case CONVERSION_TARGET_QUICK_PREVIEW:
        return std::make_unique<CreateConvertMediaFormatForQuickPreview>();
    case CONVERSION_TARGET_SNUGFIT_BURNING:
        return std::make_unique<CreateConvertMediaFormatForSnugfitBurning>();
    default:
        // Any code not named above is handled as plain burning.
        return std::make_unique<CreateConvertMediaFormatForBurning>();
    }
}

// ----- stills -----

namespace {

// Whether the still's file says it is to be shown turned (an "orientation" above 1).
bool FileAsksForTurn(ILStructStill& still) {
    // A picture for which no reader can be made counts as upright, and so does one that cannot be
    // opened or measured.
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(still.GetPathName().GetString()));
    if (!image) {
        return false;
    }
    bool turned = false;
    int width = 0;
    int height = 0;
    if (image->Open(still.GetPathName().GetString(), 1, -1) >= 0 && image->GetDimension(&width, &height) >= 0) {
        uint32_t orientation = 0;
        // An orientation of 1 is upright, as in Exif, so only higher values ask for a turn. A file
        // without the entry is not turned.
        turned = image->FindUInt32(u"orientation", &orientation) && orientation > 1;
    }
    image->Close();
    return turned;
}

} // namespace

// Null means the original picture is used. Plain burning converts every still, the quick preview
// only turned ones, and any other code, snug-fit burning among them, none.
std::unique_ptr<LPictureFormat> CreateStillConvertMediaFormat(int targetCode, ILStructStill& still) {
    bool convert = false;
    if (targetCode == CONVERSION_TARGET_QUICK_PREVIEW) {
        // The file is opened only when the still has no rotation of its own, which saves reading
        // it needlessly.
        convert = still.GetRotation() != 0 || FileAsksForTurn(still);
    } else if (targetCode == CONVERSION_TARGET_BURNING) {
        convert = true;
    }
    if (!convert) {
        return nullptr;
    }
    auto target = std::make_unique<LPictureFormat>();
    target->codec = LPictureFormat::PC_JPEG;
    target->fileSizeLow = 0;
    target->fileSizeHigh = 0;
    target->duration = LVideoTime(0);
    target->date = still.GetDateTime();
    target->width = 720;
    const VIDEO_SYSTEM system = LVideoTime::GetVideoSystem();
    // The system is the global setting, not a property of the still. A system that is neither NTSC
    // nor PAL gives a height of 0.
    target->height = system == VS_NTSC ? 480 : system == VS_PAL ? 576 : 0;
    target->rotation = still.GetQuarterTurns();
    target->options = 0x3001;
    return target;
}

} // namespace Velmora
