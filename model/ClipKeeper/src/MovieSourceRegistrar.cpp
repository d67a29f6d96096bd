// MovieSourceRegistrar: movie registration, the picture-format check and the video-system switch.
#include "MovieSourceRegistrar.h"

#include "ClipKeeper/ClipKeeperCommandId.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructDvd.h"
#include "Utility/LAspectRatio.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"

#include <array>
#include <mutex>

namespace Velmora {
namespace {

// Scan codes that mark an interlaced picture.
constexpr int32_t kScanInterlacedTopFirst = 1;
constexpr int32_t kScanInterlacedBottomFirst = 2;

// The picture formats a movie must match, in the order they are tried.
using PictureFormatTable = std::array<LResolutionSet, 16>;

// Threads that arrive while the table is being built wait in call_once, so the pointer
// dereferenced at the end is already set for every caller. If building throws, the flag stays
// unset and the next call tries again. The order of the entries matters to VideoSystemOfFormat,
// which stops at the first match.
const PictureFormatTable& KnownPictureFormats() {
    // Built once per process, whichever thread checks the first movie.
    static std::once_flag once;
    static std::unique_ptr<PictureFormatTable> table;
    std::call_once(once, [] {
        table = std::make_unique<PictureFormatTable>(PictureFormatTable{
            LResolutionSet::HDV_1080i_60,
            LResolutionSet::MPEG2_NTSC_FULL_NORMAL,
            LResolutionSet::MPEG2_NTSC_FULL_WIDE,
            LResolutionSet::MPEG2_NTSC_HALF_D1_NORMAL,
            LResolutionSet::MPEG2_NTSC_CROPPED_NORMAL,
            LResolutionSet::MPEG2_NTSC_CROPPED_WIDE,
            LResolutionSet::MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL,
            LResolutionSet::MPEG1_NTSC_NORMAL,
            LResolutionSet::HDV_1080i_50,
            LResolutionSet::MPEG2_PAL_FULL_NORMAL,
            LResolutionSet::MPEG2_PAL_FULL_WIDE,
            LResolutionSet::MPEG2_PAL_HALF_D1_NORMAL,
            LResolutionSet::MPEG2_PAL_CROPPED_NORMAL,
            LResolutionSet::MPEG2_PAL_CROPPED_WIDE,
            LResolutionSet::MPEG2_PAL_PROGRESSIVE_SIF_NORMAL,
            LResolutionSet::MPEG1_PAL_NORMAL,
        });
    });
    return *table;
}

// 1 for the MPEG-2 class, 0 for the MPEG-1 class, -1 for a codec that matches no set.
int CodecClass(int32_t codec) {
    // DV counts as the MPEG-2 class, so a DV clip can match only a set whose IsMpeg2 is true. A
    // codec not named here gets -1 and fails against every set, whatever its size and rate.
    switch (codec) {
    case LVideoFormat::VC_RAW_DV:
    case LVideoFormat::VC_DV_AVI:
    case LVideoFormat::VC_MPEG2_PS:
    case LVideoFormat::VC_MPEG2_TS:
    case LVideoFormat::VC_MPEG2_ES:
        return 1;
    case LVideoFormat::VC_MPEG1_PS:
    case LVideoFormat::VC_MPEG1_ES:
        return 0;
    default:
        return -1;
    }
}

const LVideoFormat* VideoFormatOf(const std::shared_ptr<ILAssetItem>& item) {
    std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    // Null stands for three cases alike: an item without source info, info without a format, and a
    // format that is not a video format.
    return info ? dynamic_cast<const LVideoFormat*>(info->GetFormat()) : nullptr;
}

const LMediaFormat* AudioFormatOf(const std::shared_ptr<ILAssetItem>& item) {
    std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    // No cast is made here, since checkFormats needs only the duration, which the base format
    // already has.
    return info ? info->GetFormat() : nullptr;
}

bool NotLongerThan(const LMediaFormat& format, const LVideoTime& limit) {
    // The limit itself counts as too short: with a limit of 1000, a duration of 1000 is refused
    // and 1001 passes.
    return format.duration <= limit;
}

void Unregister(ILAssetItemManager& registry, std::shared_ptr<ILAssetItem>& item) {
    if (item) {
        // The ID is read while the reference is still held; the reset then leaves the caller's
        // reference empty, ready for a new registration.
        registry.RemoveItem(item->GetID());
        item.reset();
    }
}

} // namespace

// The addresses are kept, so all three objects must outlive the registrar.
MovieSourceRegistrar::MovieSourceRegistrar(ILAssetItemManager& registry, ILStructDvd& disc,
                                           LErrorFileList& failedFiles)
    : m_registry(&registry), m_disc(&disc), m_failedFiles(&failedFiles) {}

// The checks run from harmless to lasting: the disc's video system is touched only when the movie
// has passed everything else, so a movie refused for its format or length never switches the disc.
bool MovieSourceRegistrar::RegisterAndCheck(const LVideoSource& movie, std::shared_ptr<ILAssetItem>& video,
                                            std::shared_ptr<ILAssetItem>& audio) {
    if (!registerFiles(movie, video, audio)) {
        return refuse(movie, FAILED_FILE_NO_USABLE_FORMAT);
    }
    VIDEO_SYSTEM movieSystem = VS_UNKNOWN;
    // checkFormats has already listed the movie with its own code; calling refuse here as well
    // would list it twice.
    if (!checkFormats(movie, video, audio, movieSystem)) {
        return false;
    }
    const VIDEO_SYSTEM discSystem = m_disc->IsNtsc() ? VS_NTSC : VS_PAL;
    if (movieSystem == discSystem) {
        return true;
    }
    // checkFormats never lets VS_UNKNOWN through, so a difference at this point means that the
    // movie belongs to the other system.
    if (!m_disc->CanChangeVideoSystem()) {
        return refuse(movie, FAILED_FILE_VIDEO_SYSTEM);
    }
    return switchVideoSystem(movie, movieSystem, video, audio);
}

bool MovieSourceRegistrar::registerFiles(const LVideoSource& movie, std::shared_ptr<ILAssetItem>& video,
                                         std::shared_ptr<ILAssetItem>& audio) {
    // Both files are registered before either result is looked at, so a failure can leave one of
    // the two references filled. The caller has to release it.
    video = m_registry->RegisterVideo(movie.GetSourceFile());
    audio = m_registry->RegisterAudio(movie.GetAudioSourceFile());
    // An item of the wrong kind counts as none.
    if (!std::dynamic_pointer_cast<ILAssetItemVideo>(video)) {
        video.reset();
    }
    if (!std::dynamic_pointer_cast<ILAssetItemAudio>(audio)) {
        audio.reset();
    }
    return video && audio;
}

bool MovieSourceRegistrar::checkFormats(const LVideoSource& movie, const std::shared_ptr<ILAssetItem>& video,
                                        const std::shared_ptr<ILAssetItem>& audio,
                                        VIDEO_SYSTEM& movieSystem) {
    const LVideoTime oneSecond(1000);
    const LVideoFormat* videoFormat = VideoFormatOf(video);
    const LMediaFormat* audioFormat = AudioFormatOf(audio);
    // This code serves the refusals where conversion could matter: the codec singled out below,
    // missing formats and an unmatched picture. The length checks use fixed codes instead.
    const int refusal = movie.IsTranscodable() ? FAILED_FILE_TRANSCODE_REFUSED : FAILED_FILE_NO_USABLE_FORMAT;
    // Tested first so that this codec is reported before any length or audio problem. This entry
    // also carries the movie's name, which refuse does not pass on.
    if (videoFormat != nullptr && videoFormat->codec == LVideoFormat::VC_WM_MPEG2) {
        m_failedFiles->AddErrorFile(movie.GetSourceFile(), refusal, movie.GetName());
        return false;
    }
    if (videoFormat == nullptr) {
        // With a readable audio format the code is fixed, even for a transcodable movie; only when
        // both formats are missing does transcodability decide it.
        return refuse(movie, audioFormat != nullptr ? FAILED_FILE_NO_USABLE_FORMAT : refusal);
    }
    if (NotLongerThan(*videoFormat, oneSecond)) {
        return refuse(movie, FAILED_FILE_TOO_SHORT);
    }
    if (audioFormat == nullptr) {
        return refuse(movie, refusal);
    }
    if (NotLongerThan(*audioFormat, oneSecond)) {
        // Short audio has a different code from short video: a movie with 5000 of video and 1000
        // of audio ends here, not with FAILED_FILE_TOO_SHORT.
        return refuse(movie, FAILED_FILE_NO_USABLE_FORMAT);
    }
    // Written only after the other checks, so an earlier refusal leaves the caller's VS_UNKNOWN in
    // place.
    movieSystem = VideoSystemOfFormat(*videoFormat);
    if (movieSystem == VS_UNKNOWN) {
        // No disc picture format: a movie of square samples (720x480 shown at 3:2, as an encoder
        // makes it unless told the aspect) must be converted first.
        LFILE_LOG(u"MovieSourceRegistrar: %s is no disc picture format (codec %d, %ux%u, aspect %u:%u, rate %u)\n",
                  movie.GetSourceFile().GetPathName().GetString(), videoFormat->codec, videoFormat->width,
                  videoFormat->height, videoFormat->aspectX, videoFormat->aspectY, videoFormat->frameRate);
        return refuse(movie, refusal);
    }
    return true;
}

bool MovieSourceRegistrar::switchVideoSystem(const LVideoSource& movie, VIDEO_SYSTEM movieSystem,
                                             std::shared_ptr<ILAssetItem>& video,
                                             std::shared_ptr<ILAssetItem>& audio) {
    // The setting changes before the files are registered again, so the new items are registered
    // under the movie's system. The old items leave the registry before RecomputeTimes, which
    // therefore runs without them.
    m_disc->SetNtscSetting(movieSystem == VS_NTSC);
    Unregister(*m_registry, video);
    Unregister(*m_registry, audio);
    m_registry->RecomputeTimes();
    // The files were accepted a moment ago; a registration that now fails is still a refusal.
    if (!registerFiles(movie, video, audio)) {
        return refuse(movie, FAILED_FILE_NO_USABLE_FORMAT);
    }
    return true;
}

// The result is always false, which lets a check record the reason and end in one return
// statement.
bool MovieSourceRegistrar::refuse(const LVideoSource& movie, int code) {
    m_failedFiles->AddErrorFile(movie.GetSourceFile(), code);
    return false;
}

VIDEO_SYSTEM MovieSourceRegistrar::VideoSystemOfFormat(const LVideoFormat& format) {
    // The first match wins, and the table lists its NTSC sets before the PAL ones.
    for (const LResolutionSet& set : KnownPictureFormats()) {
        if (MatchesPictureFormat(format, set)) {
            return set.GetVideoSystem();
        }
    }
    return VS_UNKNOWN;
}

bool MovieSourceRegistrar::MatchesPictureFormat(const LVideoFormat& format, const LResolutionSet& set) {
    const int codecClass = CodecClass(format.codec);
    // This early exit is needed: the class test below only asks whether the class is 1, so -1
    // would otherwise pass for MPEG-1.
    if (codecClass < 0) {
        return false;
    }
    const LAspectRatio aspect(static_cast<int>(format.aspectX), static_cast<int>(format.aspectY));
    // Every property has to agree exactly; there is no tolerance for size or frame rate. A 720x480
    // picture with the right codec and rate still fails when its aspect differs from the set's.
    const bool same = format.width == set.GetWidth() && format.height == set.GetHeight() &&
                      aspect == set.GetAspectRatio() && (codecClass == 1) == set.IsMpeg2() &&
                      format.frameRate == set.GetFrameRate();
    if (!same) {
        return false;
    }
    // A set that allows interlace accepts any scan code. For the others only codes 1 and 2 are
    // rejected, so a picture with some other code still matches.
    if (set.CanUseInterlace()) {
        return true;
    }
    return format.scanCode != kScanInterlacedTopFirst && format.scanCode != kScanInterlacedBottomFirst;
}

} // namespace Velmora
