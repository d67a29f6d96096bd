/*
 * Turns source lists, card stills and scanned tape lengths into byte counts, bit rates and a way
 * of capturing, without building a real disc structure. ContentsEstimator fills an
 * AbstractDiscLayout in its constructor, movies first and menus last, and its const methods then
 * query that finished model. The stills and menu estimates each use a throwaway layout of their
 * own and return plain byte counts. DecideCaptureType reads nothing but the question it is given,
 * so disc capacity, work space and device flags must be gathered beforehand. Sizes are held in 64
 * bits, and subtractions are guarded so that an overfull disc does not wrap around to a huge free
 * space.
 */
#include "Estimators.h"

#include "CapacityInformationCore.h"
#include "ControllerManager.h"
#include "DvdContentsSizeCalculateVisitor.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetProbe/ILAssetProbe.h"
#include "ClipKeeper/CutMakingSettings.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>
#include <memory>

namespace Velmora {

namespace {

// Assumed for a movie that cannot be probed or whose category is 0, so such a movie is estimated
// at this rate rather than left out.
constexpr uint32_t kUnlimitedRate = 9000000;
// The floor of GetMovieBitRate and the threshold of IsBitRateSufficient. The two must stay the
// same value, or a rate could be handed out that the check calls insufficient.
constexpr uint32_t kLowestRate = 4000000;
constexpr uint64_t kStillBytes = 76114;
constexpr uint64_t kGiB = 1073741824ULL;
constexpr uint64_t kConversionReserve = 1000000000ULL;

uint32_t Ms(const LVideoTime& time) { return ClampTo32(time.GetMilliSec()); }

// A piece from `from` to `to`; an in point before the last one (or beyond the end) gives a piece of
// no length rather than one of four billion milliseconds.
uint32_t PieceLength(uint32_t from, uint32_t to) { return to > from ? to - from : 0; }

} // namespace

// ---- capture minutes

namespace {

// Minutes of capture on a 4.7 GB disc from the lowest bit rate of each band up.
struct MinutesBand {
    uint32_t lowestRate;
    int camcorder;
    int analog;
};
// Must stay sorted from the highest rate down, because the search takes the first band that
// matches. The closing band starts at 0, so no rate falls through.
constexpr MinutesBand kMinutesBands[] = {
    {9000000, 50, 50}, {8000000, 60, 60},   {7000000, 90, 60}, {6000000, 90, 90},
    {5000000, 120, 90}, {3500000, 120, 120}, {0, 120, 180},
};

// The member pointer picks the column, so both kinds of capture share one search. For 6500000 the
// bands from 9000000 to 7000000 are passed over and the 6000000 band answers: 90 minutes in either
// column, 180 on a large disc.
int MinutesAt(uint32_t rate, bool largeDisc, int MinutesBand::*column) {
    for (const MinutesBand& band : kMinutesBands) {
        if (rate >= band.lowestRate) {
            return largeDisc ? band.*column * 2 : band.*column;
        }
    }
    return 0;
}

} // namespace

int CaptureLengthCalculator::CamcorderMinutes(uint32_t rate, bool largeDisc) {
    return MinutesAt(rate, largeDisc, &MinutesBand::camcorder);
}

int CaptureLengthCalculator::AnalogMinutes(uint32_t rate, bool largeDisc) {
    return MinutesAt(rate, largeDisc, &MinutesBand::analog);
}

int CaptureLengthCalculator::GetCamcorderCaptureMinutes(uint32_t bitRate) {
    return CamcorderMinutes(bitRate, CapacityInformationCore(m_controllers).IsLargeDisc());
}

int CaptureLengthCalculator::GetAnalogCaptureMinutes(uint32_t bitRate) {
    return AnalogMinutes(bitRate, CapacityInformationCore(m_controllers).IsLargeDisc());
}

// ---- the contents estimator

ContentsEstimator::ContentsEstimator(const LVideoSourceList& sources, CapacityInformationCore& capacity,
                                     ILClipKeeper& clips, ProbeFactory probes)
    : m_model(&capacity), m_clips(clips), m_capacity(capacity) {
    if (sources.GetCount() == 0) {
        throw IllegalArgumentException("ContentsEstimator::ContentsEstimator");
    }
    ILAssetProbe* prober = probes != nullptr ? probes() : CreateAssetProbe();
    if (prober != nullptr) {
        struct Releaser {
            void operator()(ILAssetProbe* probe) const { probe->Release(); }
        };
        // Ties Release to the scope, so the prober is given back even when AddMovie throws halfway
        // through the list.
        std::unique_ptr<ILAssetProbe, Releaser> held(prober);
        for (unsigned i = 0; i < sources.GetCount(); ++i) {
            AddMovie(sources.GetVideoSource(i), *prober);
        }
    }
    // Runs even when no prober was made, which is how the model ends up with menus and no movies.
    m_model.BuildMenus(capacity.GetThemeMenuType());
}

// Adds one folder for the source, or none when the file is not a movie or has no known length. The
// pieces cover the movie from its start to its end, whether it is cut at its in points or at the
// fixed interval.
void ContentsEstimator::AddMovie(const LVideoSource& source, ILAssetProbe& prober) {
    uint32_t duration = ClampTo32(source.GetDurationMilliSec());
    int category = 0;
    uint32_t rate = kUnlimitedRate;
    bool mustConvert = false;
    if (!m_clips.CheckVideoSource(source)) {
        // Counted before the file is probed, so a refused source stays in the count even if it
        // adds no folder.
        ++m_notAccepted;
        mustConvert = true;
    }
    if (prober.Analyze(source.GetSourceFile().GetPathName().Text().c_str())) {
        const LMediaFormat& format = prober.GetFormat();
        // Has to come before the cast below, which is valid only for a movie's format.
        if (format.mediaKind != 0) {
            return; // not a movie
        }
        const auto& video = static_cast<const LVideoFormat&>(format);
        category = MovieCategoryOf(video);
        // The probed length takes precedence over the source's own, except when the probe reports
        // 0.
        if (const uint32_t probed = Ms(video.duration); probed != 0) {
            duration = probed;
        }
        if (category != 0) {
            rate = MovieRateOf(video);
        }
    }
    if (duration == 0) {
        return;
    }
    IMovieFolder* folder = m_model.AddMovieFolder();
    if (IsBilingual(source)) {
        folder->RaiseAudioMode(1);
    }
    uint32_t chapters = 1;
    uint32_t from = 0;
    if (source.GetInPointCount() != 0) {
        for (unsigned i = 0; i < source.GetInPointCount(); ++i) {
            const LVideoIndexInfo& point = source.GetInPointInfo(i);
            const uint32_t at = Ms(point.GetInPoint());
            if (point.IsSuperChapter()) {
                ++chapters;
            }
            // Each in point closes the piece before it, and the call after the loop adds the last
            // one. In points at 0 and 60000 in a movie of 100000 ms give pieces of 0, 60000 and
            // 40000. Chapters are counted apart from pieces: an in point that is not a super
            // chapter splits a piece but adds no chapter.
            folder->AddPiece(category, rate, PieceLength(from, at), mustConvert);
            from = at;
        }
    } else {
        const uint32_t interval = ReadCutDivideIntervalMs();
        // The sum is made in 64 bits so it cannot wrap near the end of the 32-bit range. With an
        // interval of 300000, a movie of 700000 ms gives pieces of 300000, 300000 and 100000 in
        // three chapters; one of exactly 600000 gives two, with no empty piece at the end.
        for (uint32_t at = interval; at < duration; at = ClampTo32(static_cast<int64_t>(at) + interval)) {
            ++chapters;
            folder->AddPiece(category, rate, at - from, mustConvert);
            from = at;
        }
    }
    folder->AddPiece(category, rate, PieceLength(from, duration), mustConvert);
    folder->SetChapterCount(chapters);
}

uint64_t ContentsEstimator::FixedSize() const {
    return m_model.GetExtraSize() + m_model.GetMenuSize() + m_model.GetStillSize();
}

// The floor also applies when the contents do not fit, so the returned rate is no proof of a fit;
// IsBitRateSufficient answers that.
uint32_t ContentsEstimator::GetMovieBitRate(uint64_t available) const {
    const uint64_t fixed = FixedSize();
    if (available <= fixed) {
        return kLowestRate;
    }
    const uint32_t rate = MovieBitrateCalculator::FindMovieBitRate(available - fixed, false, m_model);
    return rate > kLowestRate ? rate : kLowestRate;
}

bool ContentsEstimator::IsBitRateSufficient(uint64_t available) const {
    const uint64_t fixed = FixedSize();
    if (available <= fixed) {
        return false;
    }
    // Either setting of the flag is enough here, while GetMovieBitRate uses only false. This can
    // therefore be true while that method returns the floor.
    return MovieBitrateCalculator::FindMovieBitRate(available - fixed, false, m_model) >= kLowestRate ||
           MovieBitrateCalculator::FindMovieBitRate(available - fixed, true, m_model) >= kLowestRate;
}

uint64_t ContentsEstimator::GetContentsSize(uint64_t available) const {
    return m_model.GetTotalSizeAt(GetMovieBitRate(available));
}

uint64_t ContentsEstimator::GetTotalSize() const { return m_model.GetTotalSize(); }

uint32_t ContentsEstimator::EstimateTime(DvdInformationCaches& caches, int& flaggedVideoSeconds,
                                         uint32_t& notAccepted, bool fitToDisc, bool tmpgEnc, bool format) const {
    const uint32_t seconds = m_model.EstimateTime(fitToDisc, tmpgEnc, format, flaggedVideoSeconds, caches);
    notAccepted = m_notAccepted;
    return seconds;
}

// The source's own flag settles it at once. Otherwise a source with in points is registered
// briefly to learn its span, which the free function of the same name then checks.
bool ContentsEstimator::IsBilingual(const LVideoSource& source) const {
    if (source.IsBilingual()) {
        return true;
    }
    if (source.GetInPointCount() == 0) {
        return false;
    }
    ILAssetItemManager& registry = m_capacity.GetControllerManager().GetAssetItemManager();
    LVideoTimeSpan span;
    try {
        const std::shared_ptr<ILAssetItem> item = registry.RegisterVideo(source.GetSourceFile());
        if (!item) {
            return false;
        }
        span = item->GetSpan();
        // The item was registered just to read its span, so it is taken out again.
        registry.RemoveItem(item->GetID());
    } catch (const std::exception&) {
        // A movie the registry cannot take is estimated as one language.
        return false;
    }
    // An out point of 0 means the length is not known from the item, so the source's duration
    // stands in for it.
    if (span.GetOutFrame() == 0) {
        span = LVideoTimeSpan(span.GetInPoint(), LVideoTime(source.GetDurationMilliSec()));
        if (span.GetOutFrame() == 0) {
            return false;
        }
    }
    // The namespace is needed: the member of the same name would hide the free function.
    return Velmora::IsBilingual(source, span);
}

// ---- menus and stills of an automatic run

StillsEstimate EstimateCardStills(ControllerManager& controllers) {
    StillsEstimate estimate;
    if (!LEasyrunImportSettings::GetCreatingStillContentes()) {
        return estimate;
    }
    ILPhotoKeeper& stills = controllers.GetPhotoKeeper();
    const LString drive = LEasyrunImportSettings::GetStillDriveLetter();
    unsigned count = 0;
    int64_t totalBytes = 0;
    if (!stills.GetDcimStillsInfo(drive, count, totalBytes) || count == 0) {
        return estimate;
    }
    estimate.count = count;
    estimate.bytes = count * kStillBytes;
    if (stills.GetStillListFlag() && totalBytes > 0) {
        estimate.bytes += static_cast<uint64_t>(totalBytes);
    }
    // The slide show is an addition to the bytes already counted. Without a usable duration those
    // still stand.
    int64_t transitions = 0;
    const int64_t duration = stills.EstimateDcimSlideShowTime(drive, transitions);
    if (duration > 0 && transitions >= 0) {
        AbstractDiscLayout layout(nullptr);
        ISlideShow* show = layout.AddSlideShow();
        show->SetStillCount(static_cast<int>(count));
        show->SetHasAudio(true);
        show->SetDuration(duration);
        if (count > 1) {
            // A run of count stills has count - 1 transitions, so the total is shared among them;
            // a single still has none and would divide by zero.
            show->SetTransitionTime(transitions / (count - 1));
        }
        estimate.bytes += layout.GetSlideShowSize();
    }
    return estimate;
}

uint64_t EstimateEasyrunMenus(ControllerManager& controllers, uint32_t stills, CapacityInformationCore& capacity) {
    AbstractDiscLayout layout(&capacity);
    int menuType = 2;
    try {
        ILThemeCategory* category = controllers.GetStyleKeeper().GetSelectedThemeCategory();
        ILDvdTheme* theme = category != nullptr ? category->GetSelectedTheme() : nullptr;
        menuType = theme != nullptr ? theme->GetMenuType() : 2;
    } catch (const std::exception&) {
        menuType = 2;
    }
    layout.SetMenuType(menuType);
    if (menuType == 1 || menuType == 2) {
        layout.SetOpeningDuration(AbstractDiscLayout::kOpeningMs);
    }
    layout.AddTopMenu();
    for (int i = 0; i < 4; ++i) {
        layout.AddMenuForMovie();
    }
    // Both terms round up: one menu for every three groups of 99 stills, and one for every six
    // stills. 200 stills make 3 groups, so 1 + 34 = 35 menus; no stills make 0.
    const uint32_t photoMenus = ((stills + 98) / 99 + 2) / 3 + (stills + 5) / 6;
    for (uint32_t i = 0; i < photoMenus; ++i) {
        layout.AddMenuForPhoto();
    }
    return layout.GetMenuSize() + layout.GetExtraSize();
}

// ---- the capture type of a scanned tape

CaptureTypeAnswer DecideCaptureType(const CaptureTypeQuestion& q) {
    CaptureTypeAnswer answer;
    const uint64_t seconds = q.lengthMs / 1000;
    // Menus and stills larger than the disc leave no room at all, never a wrapped-around one.
    const uint64_t room = q.discCapacity > q.extraBytes ? q.discCapacity - q.extraBytes : 0;
    const uint64_t rate = MovieBitrateCalculator::GetCaptureBitRate(room, q.lengthMs);
    answer.bitRate = static_cast<uint32_t>(rate);
    const uint64_t onDisc = q.extraBytes + rate * seconds / 8;
    // Also catches menus and stills that exceed the disc by themselves. discBytes is left at 0 in
    // this case.
    if (onDisc > q.discCapacity) {
        answer.result = 4;
        return answer;
    }
    answer.discBytes = onDisc;
    // Bytes of the converted movie with 448000 bit/s added to the video rate. An hour at 8000000
    // takes 1056000 * 3600 = 3801600000 bytes.
    const uint64_t converted = (rate + 448000) / 8 * seconds;
    auto needs = [&](uint64_t bytes, int otherwise) {
        if (bytes > q.workSpace) {
            answer.result = 3;
            answer.neededBytes = bytes;
        } else {
            answer.result = otherwise;
        }
    };
    if ((q.deviceFlags & 1) != 0) {
        // Forced batch capture is answered without looking at the work space, so result 3 cannot
        // come from here.
        if (q.batchForced && (q.deviceFlags & 8) != 0) {
            answer.result = 1;
            answer.batchBitRate = true;
            return answer;
        }
        if (q.mpegCapture) {
            needs(q.extraBytes + (rate + 3072000) / 8 * seconds + converted + uint64_t{q.points} * 68 +
                      kConversionReserve,
                  2);
            answer.batchBitRate = answer.result == 2;
            return answer;
        }
        // The least space for batch capture. The constant equals 900 seconds and one point at the
        // rates of the whole-tape test below, and keeps the reserve up for short tapes. For the
        // hour above this is 2 * 3801600000 + 1000000000 = 8603200000.
        const uint64_t reserve = converted + std::max<uint64_t>(converted, 3587075128ULL) + kConversionReserve;
        if (reserve > q.workSpace) {
            answer.result = 3;
            answer.neededBytes = reserve;
            return answer;
        }
        // Room for the whole tape at once is preferred, and batch is the fallback. The hour above,
        // with no points, needs 19149760000 bytes here, so work space between the two limits gives
        // batch.
        if (seconds * 3985600 + uint64_t{q.points} * 35128 + converted + kConversionReserve <= q.workSpace) {
            answer.result = 0;
        } else {
            answer.result = 1;
            answer.batchBitRate = true;
        }
        return answer;
    }
    const uint64_t stream = (q.deviceFlags & 32) != 0 ? 3125000 : 1597500;
    // Without device flag 1 there is no batch or direct MPEG choice: the recording either fits the
    // work space or gives result 3.
    needs(stream * seconds + converted + kConversionReserve, 0);
    return answer;
}

bool IsBatchCaptureForced() {
    unsigned long value = 0;
    try {
        LRegistry registry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake"));
        // An unreadable key or value counts as not forced, as does any number other than 1.
        if (!registry.Load(LString(u"AlwaysBatchCapture"), value)) {
            value = 0;
        }
    } catch (const SystemApiErrorException&) {
        value = 0;
    }
    return value == 1;
}

uint64_t WorkSpaceForSources(const LVideoSourceList& sources, bool largeDisc) {
    uint64_t needed = (largeDisc ? 12 : 6) * kGiB;
    for (unsigned i = 0; i < sources.GetCount(); ++i) {
        const LString extension = sources.GetVideoSource(i).GetSourceFile().GetExtensionName();
        if (extension.CompareWithNoCase(LString(u"dvr-ms")) == 0) {
            // Returns at the first match, so several such recordings still add just one GiB.
            return needed + kGiB;
        }
    }
    return needed;
}

} // namespace Velmora
