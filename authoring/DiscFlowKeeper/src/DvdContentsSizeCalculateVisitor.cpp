/*
 * Estimates how much room a disc project takes and which video rate fits a given space. A visitor
 * walks the project structure and copies menus, cut lists, stills and slide shows into a layout
 * model, which does the size arithmetic. The size getters read that model through small caches
 * with dirty flags. The Visit methods do not set those flags, so the walk has to be finished
 * before the first size is asked for. The bit rate calculator uses the same model: it tries
 * falling rates until the movies fit, and for capture it works the rate out directly from space
 * and time.
 */
#include "DvdContentsSizeCalculateVisitor.h"

#include "CapacityInformationCore.h"
#include "ControllerManager.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

namespace Velmora {

namespace {

// In bits per second. It divides the MPEG-2 categories, is the rate at which GetMovieSize
// measures, starts the search in FindMovieBitRate and caps the capture rate.
constexpr uint32_t kHighestRate = 9000000;
constexpr uint32_t kLowestCaptureRate = 4000000;
constexpr uint32_t kRateStep = 100000;

uint32_t Milliseconds(const LVideoTime& time) {
    return ClampTo32(time.GetMilliSec());
}

} // namespace

// Sorts a source by codec, and MPEG-2 streams also by their peak rate. A program stream with a
// peak of exactly 9000000 gives 5 and one of 9000001 gives 7; a transport stream gives 6 and 7 at
// the same points. Unlisted codecs give 0.
int MovieCategoryOf(const LVideoFormat& format) {
    switch (format.codec) {
    case LVideoFormat::VC_RAW_DV:
        return 1;
    case LVideoFormat::VC_DV_AVI:
        return 2;
    case LVideoFormat::VC_MPEG1_PS:
        return 4;
    case LVideoFormat::VC_MPEG2_PS:
        return format.maxBitRate <= kHighestRate ? 5 : 7;
    case LVideoFormat::VC_MPEG2_TS:
        return format.maxBitRate > kHighestRate ? 7 : 6;
    case LVideoFormat::VC_WM_MPEG2:
        return 8;
    default:
        return 0;
    }
}

uint32_t MovieRateOf(const LVideoFormat& format) {
    uint32_t rate = format.bitRate;
    const uint64_t ms = Milliseconds(format.duration);
    // In mode 2 the stated rate is replaced by an average from file size and length. A length of 0
    // keeps the stated rate, which also avoids a division by zero.
    if (format.bitRateMode == 2 && ms != 0) {
        const uint64_t bytes = (static_cast<uint64_t>(format.fileSizeHigh) << 32) | format.fileSizeLow;
        // The factor 16144000 is 8 x 1000 x 2018: bytes to bits, milliseconds to seconds, and the
        // 2018/2048 share. For 600000000 bytes over 1000000 ms the quotient is 4729687, and the
        // rate is 4473687. The quotient is made signed before the subtraction, because for a small
        // file it can be below 256000 and an unsigned result would wrap.
        rate = ClampTo32(static_cast<int64_t>(bytes * 16144000 / (ms * 2048)) - 256000);
    }
    return rate;
}

DvdContentsSizeCalculateVisitor::DvdContentsSizeCalculateVisitor(bool stillFiles,
                                                                 CapacityInformationCore* capacity)
    : m_model(capacity) {
    m_model.SetStillFileFlag(stillFiles);
}

void DvdContentsSizeCalculateVisitor::VisitStructDVD(ILStructDvd* node) {
    m_model.SetMenuType(node->GetThemeMenuType());
    // Without a first play unit the model gets no opening at all. A unit that has no movie still
    // counts, with the model's default length.
    ILStructMediaUnit* opening = node->GetFirstPlayUnit();
    if (opening == nullptr) {
        return;
    }
    uint32_t ms = AbstractDiscLayout::kOpeningMs;
    if (opening->GetMediaItem()) {
        ms = Milliseconds(opening->GetDuration());
    }
    m_model.SetOpeningDuration(ms);
}

// Adds one model menu for each menu of the group, and the group's type picks the kind: a group of
// type 4 with 3 menus adds three photo menus. Types other than 0, 2 and 4 count as movie menus.
void DvdContentsSizeCalculateVisitor::VisitStructMenuGroup(ILStructMenuGroup* node) {
    const unsigned menus = node->GetMenuCount();
    const int category = node->GetMenuGroupType();
    for (unsigned i = 0; i < menus; ++i) {
        if (category == 0) {
            m_model.AddTopMenu();
        } else if (category == 2 || category == 4) {
            m_model.AddMenuForPhoto();
        } else {
            m_model.AddMenuForMovie();
        }
    }
}

// Turns one cut list into one movie folder. It works on the model passed in, not on a visitor's
// own, so that FindMovieBitRateForDvd can use it too.
void DvdContentsSizeCalculateVisitor::ReadCutList(ILStructCutList& list, AbstractDiscLayout& model) {
    IMovieFolder* folder = model.AddMovieFolder();
    // More than two channels takes precedence over bilingual sound. A list with neither leaves the
    // folder's audio mode as it was made.
    if (list.GetAudioChannel() > 2) {
        folder->RaiseAudioMode(2);
    } else if (list.IsBilingual()) {
        folder->RaiseAudioMode(1);
    }
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    folder->SetChapterCount(static_cast<uint32_t>(list.GetMenuCutCount() < 0 ? 0 : list.GetMenuCutCount()));
    for (unsigned i = 0; i < list.GetCutCount(); ++i) {
        ILStructCut* cut = list.GetStructCut(i);
        for (unsigned j = 0; j < cut->GetMediaUnitCount(); ++j) {
            ILStructMediaUnit* unit = cut->GetMediaUnit(j);
            // A unit without a movie has no length to measure: it adds nothing.
            const std::shared_ptr<ILAssetItem> item = unit->GetMediaItem();
            if (!item) {
                continue;
            }
            // The length is the unit's own, while category and rate below come from the format of
            // its source.
            const uint32_t duration = Milliseconds(unit->GetDuration());
            if (duration == 0) {
                continue;
            }
            const std::shared_ptr<ILAssetItemInfo> source = item->GetSourceInfo();
            // Null when there is no source information or its format is not a video format; such a
            // unit is skipped.
            const auto* format = source ? dynamic_cast<const LVideoFormat*>(source->GetFormat()) : nullptr;
            if (format == nullptr) {
                continue;
            }
            folder->AddPiece(MovieCategoryOf(*format), MovieRateOf(*format), duration, false);
        }
    }
}

void DvdContentsSizeCalculateVisitor::VisitStructCutList(ILStructCutList* node) {
    ReadCutList(*node, m_model);
}

void DvdContentsSizeCalculateVisitor::VisitStructStillList(ILStructStillList* node) {
    IPhotoFolder* folder = m_model.AddPhotoFolder();
    // The displayed count may differ from the number of stills in the list; the files below are
    // added for the whole list.
    folder->SetStillCount(node->GetDisplayedStillCount());
    for (unsigned i = 0; i < node->GetStillCount(); ++i) {
        ILStructStill* still = node->GetStructStill(i);
        int64_t bytes = 0;
        if (const std::shared_ptr<ILAssetItemPicture> picture = still->GetPicture()) {
            try {
                bytes = picture->GetFile().GetFileSize();
            } catch (...) {
                // A still whose file is gone takes no room.
                bytes = 0;
            }
        }
        // A still without a picture or a readable file is added with 0 bytes, so the folder gets
        // as many files as the list has stills.
        folder->AddFile(bytes > 0 ? static_cast<uint64_t>(bytes) : 0);
    }
}

void DvdContentsSizeCalculateVisitor::VisitStructSlideShow(ILStructSlideShow* node) {
    const uint32_t length = ClampTo32(node->GetTotalTime());
    // Both tests come before AddSlideShow, so a show without length or without stills leaves no
    // entry in the model.
    if (length == 0) {
        return;
    }
    const unsigned stills = node->GetStillCount();
    if (stills == 0) {
        return;
    }
    ISlideShow* slides = m_model.AddSlideShow();
    slides->SetStillCount(static_cast<int>(stills));
    slides->SetDuration(length);
    slides->SetHasAudio(node->GetMusicCount() > 0);
    slides->SetTransitionTime(node->GetEffectiveTransitionTime());
}

template <class Measure>
uint64_t DvdContentsSizeCalculateVisitor::Cached(CachedSize& cache, Measure measure) {
    // The flag is cleared after the measurement, so if measuring throws, the value stays dirty and
    // the next call measures again.
    if (cache.dirty) {
        cache.bytes = measure();
        cache.dirty = false;
    }
    return cache.bytes;
}

uint64_t DvdContentsSizeCalculateVisitor::GetMenuSize() {
    return Cached(m_menuSize, [this] { return m_model.GetMenuSize(); });
}

uint64_t DvdContentsSizeCalculateVisitor::GetMovieSize() {
    return Cached(m_movieSize, [this] { return m_model.GetMovieSize(kHighestRate, false); });
}

uint64_t DvdContentsSizeCalculateVisitor::GetStillSize() {
    return Cached(m_stillSize, [this] { return m_model.GetStillSize(); });
}

uint64_t DvdContentsSizeCalculateVisitor::GetExtraSize() {
    return Cached(m_extraSize, [this] { return m_model.GetExtraSize(); });
}

// Goes past the cache, because the result depends on the arguments; the cached movie size is for
// the highest rate without forced conversion.
uint64_t DvdContentsSizeCalculateVisitor::GetMovieSizeAt(uint32_t rateLimit, bool convertAll) const {
    return m_model.GetMovieSize(rateLimit, convertAll);
}

uint64_t DvdContentsSizeCalculateVisitor::GetTotalSize() {
    const uint64_t movies = GetMovieSize();
    const uint64_t stills = GetStillSize();
    // With no movies and no stills the total is 0, even if the model holds menus. Menus and extras
    // count only beside real content.
    if (movies + stills == 0) {
        return 0;
    }
    return movies + stills + GetMenuSize() + GetExtraSize();
}

// New menus make the menu and extra sizes stale, while movies and stills keep their cached values.
// Both stale sizes are measured again here, and the extra size is returned.
uint64_t DvdContentsSizeCalculateVisitor::BuildMenus(int menuType) {
    m_model.BuildMenus(menuType);
    m_menuSize.dirty = true;
    m_extraSize.dirty = true;
    GetMenuSize();
    return GetExtraSize();
}

uint32_t MovieBitrateCalculator::FindMovieBitRate(uint64_t available, bool convertAll,
                                                  const AbstractDiscLayout& model) {
    // Tries 9000000, 8900000 and so on down to 100000, so the first rate that fits is the highest
    // on this grid. If 5300000 is too large and 5200000 fits, the result is 5200000; 0 means that
    // none fits. Ending at the step instead of at 0 keeps the unsigned rate from wrapping.
    for (uint32_t rate = kHighestRate; rate >= kRateStep; rate -= kRateStep) {
        if (model.GetMovieSize(rate, convertAll) <= available) {
            return rate;
        }
    }
    return 0;
}

uint32_t MovieBitrateCalculator::FindMovieBitRateForDvd(uint64_t available, bool convertAll,
                                                        ControllerManager& controllers) {
    CapacityInformationCore capacity(controllers);
    // A model of its own, filled with movies alone, so that menus and stills do not enter the
    // search. The caller must have taken their room off the available bytes.
    AbstractDiscLayout model(&capacity);
    // Each list is read inside its own walk, which holds the list's lock.
    struct MoviesOnly : StructVisitorBase {
        explicit MoviesOnly(AbstractDiscLayout& into) : model(into) {}
        void VisitStructCutList(ILStructCutList* node) override {
            DvdContentsSizeCalculateVisitor::ReadCutList(*node, model);
        }
        AbstractDiscLayout& model;
    } movies(model);
    ILDvdStructManager& structure = controllers.GetDvdStructManager();
    for (unsigned i = 0; i < structure.GetCutListCount(); ++i) {
        structure.GetCutList(i)->Accept(movies);
    }
    return FindMovieBitRate(available, convertAll, model);
}

uint32_t MovieBitrateCalculator::GetCaptureBitRate(uint64_t spaceBytes, uint32_t durationMs) {
    const uint64_t seconds = durationMs / 1000;
    // Parts of a second are dropped, so a length under 1000 ms arrives here as 0. It gets the
    // highest rate, and the divisions below are avoided.
    if (seconds == 0) {
        return kHighestRate;
    }
    const uint64_t shared = seconds * 454660 / 8; // audio and multiplex
    // Also protects the unsigned subtraction below from wrapping.
    if (spaceBytes <= shared) {
        return kLowestCaptureRate;
    }
    // For 4000000000 bytes and one hour, shared is 204597000; the remaining 3795403000 bytes give
    // 8434228 bits per second, and 2018/2048 of that is 8310679.
    const uint64_t rate = (spaceBytes - shared) * 8 / seconds * 2018 / 2048;
    // Results are held between 4000000 and 9000000. The lower bound is returned even when the
    // space is too small for it, so it does not prove that the capture will fit.
    if (rate < kLowestCaptureRate) {
        return kLowestCaptureRate;
    }
    if (rate > kHighestRate) {
        return kHighestRate;
    }
    return static_cast<uint32_t>(rate);
}

} // namespace Velmora
