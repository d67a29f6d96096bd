/*
 * Estimates how many bytes a planned disc takes and how many seconds making it needs. Callers add
 * and fill folders and slide shows, then BuildMenus derives the menus from the folder, chapter and
 * still counts; content added later gets no menus until it runs again. The size methods walk these
 * lists on each call and keep no running total. EstimateTime adds up the movie, menu, photo and
 * writing times, the last taken from the total size and the medium in the writer. The layout owns
 * the items; the Add methods lend plain pointers to them.
 */
#include "AbstractDiscLayout.h"

#include "CapacityInformationCore.h"
#include "DvdInformationCaches.h"
#include "MulDiv.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/Log.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Velmora {

namespace {

constexpr const char16_t* kGeneralKey = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General";
constexpr const char16_t* kPaddingValue = u"DvdPadding";
constexpr unsigned long kDefaultPaddingMiB = 500;
constexpr uint64_t kMiB = 1048576;
constexpr uint64_t kStillMenuBytes = 100ULL * 7000000 / 8 / 1000; // 87500
constexpr uint32_t kMaxCount = 99;
constexpr uint32_t kUnlimitedRate = 9000000;
constexpr uint64_t kThreeMiB = 3145728;

// Bytes a stream of `bitRate` bit/s fills in `ms` milliseconds, rounded down. Multiplying first in
// 64 bits keeps short pieces exact: 7000000 bit/s for 100 ms gives 87500.
uint64_t Bytes(uint64_t bitRate, uint64_t ms) {
    return bitRate * ms / 8 / 1000;
}

uint64_t ReadPadding() {
    unsigned long mib = kDefaultPaddingMiB;
    // The default is set again on failure, so the result does not depend on what a failed load
    // left in `mib`; 500 MiB gives 524288000 bytes.
    if (!LRegistryLoader(LString(kGeneralKey)).Load(LString(kPaddingValue), mib)) {
        mib = kDefaultPaddingMiB;
    }
    // Widened before the multiplication, because `unsigned long` has 32 bits on Windows and 4096
    // MiB would already overflow it.
    return static_cast<uint64_t>(mib) * kMiB;
}

struct Clock {
    uint32_t hours, minutes, seconds;
};

Clock ClockOf(uint32_t seconds) {
    return {seconds / 3600, (seconds / 60) % 60, seconds % 60};
}

// Categories whose pieces keep up to 9000000 bit/s unless everything is converted.
bool KeepsItsRate(int category) {
    return category == 4 || category == 5 || category == 6 || category == 8;
}

// Takes over `item`, which the nothrow `new` of the callers may have left null; `operation` then
// names the failing method in the exception. The list holds owning pointers, so the returned
// address stays valid while the list grows, until the entry is removed.
template <class Item>
Item* Added(std::vector<std::unique_ptr<Item>>& list, Item* item, const char* operation) {
    if (item == nullptr) {
        throw OutOfMemoryException(operation);
    }
    list.emplace_back(item);
    return item;
}

// Rounds up: 13 by 6 gives 3, and 0 gives 0, so an empty list makes no menu. `by` must not be 0.
uint64_t CeilDiv(uint64_t value, uint64_t by) {
    return (value + by - 1) / by;
}

} // namespace

uint32_t ClampTo32(int64_t value) {
    if (value <= 0) {
        return 0;
    }
    if (value > 0xFFFFFFFFLL) {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

// ---- items

void AbstractDiscLayout::MovieFolder::AddPiece(int category, uint32_t bitRate, uint32_t durationMs,
                                               bool flag) {
    m_pieces[category].push_back(Piece{bitRate, durationMs, flag});
}

// One mode covers all pieces of the folder, and a lower number never brings it back down.
void AbstractDiscLayout::MovieFolder::RaiseAudioMode(int mode) {
    m_audioMode = std::max(m_audioMode, mode);
}

void AbstractDiscLayout::MovieFolder::SetChapterCount(uint32_t count) {
    m_chapterCount = std::min(count, kMaxCount);
}

void AbstractDiscLayout::PhotoFolder::AddFile(uint64_t bytes) {
    m_bytes += bytes;
    ++m_fileCount;
}

void AbstractDiscLayout::PhotoFolder::SetStillCount(uint32_t count) {
    m_stillCount = std::min(count, kMaxCount);
}

// With two or more stills only the transitions cost picture data, and never for longer than the
// show lasts: 10 stills with 2000 ms transitions count 18000 ms, or 17325000 bytes. A single still
// is counted for the whole duration, no still as nothing. The sound runs for the full duration in
// each case.
uint64_t AbstractDiscLayout::SlideShow::GetBytes() const {
    const uint64_t audio = m_hasAudio ? Bytes(512000, m_durationMs) : 0;
    uint64_t pictures = 0;
    if (m_stillCount >= 2) {
        const uint32_t changes = ClampTo32(static_cast<int64_t>(m_stillCount - 1) * m_transitionMs);
        pictures = Bytes(7700000, std::min(m_durationMs, changes));
    } else if (m_stillCount == 1) {
        pictures = Bytes(7000000, m_durationMs);
    }
    return audio + pictures;
}

// ---- the structure

AbstractDiscLayout::AbstractDiscLayout(CapacityInformationCore* capacity)
    : m_capacity(capacity), m_padding(ReadPadding()) {}

AbstractDiscLayout::~AbstractDiscLayout() = default;

uint64_t AbstractDiscLayout::MenuBytes(uint64_t ms) {
    return Bytes(kMenuBitRate, ms);
}

uint32_t AbstractDiscLayout::AudioBitRate(int mode) {
    switch (mode) {
    case 1:
        return 768000;
    case 2:
        return 448000;
    default:
        return 256000;
    }
}

IMovieFolder* AbstractDiscLayout::AddMovieFolder() {
    return Added(m_movieFolders, new (std::nothrow) MovieFolder(), "AbstractDiscLayout::AddMovieFolder");
}

IPhotoFolder* AbstractDiscLayout::AddPhotoFolder() {
    return Added(m_photoFolders, new (std::nothrow) PhotoFolder(), "AbstractDiscLayout::AddPhotoFolder");
}

ISlideShow* AbstractDiscLayout::AddSlideShow() {
    return Added(m_slideShows, new (std::nothrow) SlideShow(), "AbstractDiscLayout::AddSlideShow");
}

// The two sizes end up in different sums: `encodeBytes` in GetMenuSize, `discBytes` in
// GetExtraSize. GetTotalSizeAt adds both, so a menu with a doubled disc size weighs three times
// its encoded size in the total.
IMenu* AbstractDiscLayout::AddMenu(uint64_t encodeBytes, uint64_t discBytes, const char* operation) {
    return Added(m_menus, new (std::nothrow) Menu(encodeBytes, discBytes), operation);
}

IMenu* AbstractDiscLayout::AddMenuForMovie() {
    const uint64_t encode = m_menuType == 2 ? MenuBytes(35000) : MenuBytes(15000);
    return AddMenu(encode, 2 * encode, "AbstractDiscLayout::AddMenuForMovie");
}

// Only menu type 2 gives photo menus a running time; the other types get the fixed still-menu
// size.
IMenu* AbstractDiscLayout::AddMenuForPhoto() {
    if (m_menuType == 2) {
        const uint64_t encode = MenuBytes(30000);
        return AddMenu(encode, 2 * encode, "AbstractDiscLayout::AddMenuForPhoto");
    }
    return AddMenu(kStillMenuBytes, kStillMenuBytes, "AbstractDiscLayout::AddMenuForPhoto");
}

IMenu* AbstractDiscLayout::AddTopMenu() {
    if (m_menuType == 0) {
        return AddMenu(kStillMenuBytes, kStillMenuBytes, "AbstractDiscLayout::AddTopMenu");
    }
    const uint64_t encode = m_menuType == 2 ? MenuBytes(35000) : MenuBytes(15000);
    return AddMenu(encode, 2 * encode, "AbstractDiscLayout::AddTopMenu");
}

void AbstractDiscLayout::BuildMenus(int menuType) {
    // Starting from an empty list makes a repeated call replace the menus. Menu pointers handed
    // out before are invalid from here on.
    m_menus.clear();
    // Must be stored before the first menu is added, since the Add methods take their running
    // times from it.
    m_menuType = menuType;
    for (uint64_t i = 0; i < CeilDiv(m_movieFolders.size(), m_movieFoldersPerMenu); ++i) {
        AddMenuForMovie();
    }
    // Chapter menus are not shared between folders: at 6 chapters a menu, two folders of 7
    // chapters need 2 menus each, not 3 together.
    for (const auto& folder : m_movieFolders) {
        for (uint64_t i = 0; i < CeilDiv(folder->GetChapterCount(), m_chaptersPerMenu); ++i) {
            AddMenuForMovie();
        }
    }
    for (uint64_t i = 0; i < CeilDiv(m_photoFolders.size(), m_photoFoldersPerMenu); ++i) {
        AddMenuForPhoto();
    }
    for (const auto& folder : m_photoFolders) {
        for (uint64_t i = 0; i < CeilDiv(folder->GetStillCount(), m_stillsPerMenu); ++i) {
            AddMenuForPhoto();
        }
    }
    // A disc with photo folders alone gets no top menu.
    if (!m_movieFolders.empty()) {
        AddTopMenu();
    }
    m_openingMs = kOpeningMs;
}

uint64_t AbstractDiscLayout::GetMenuSize() const {
    uint64_t size = MenuBytes(m_openingMs);
    for (const auto& menu : m_menus) {
        size += menu->GetEncodeSize();
    }
    return size;
}

uint64_t AbstractDiscLayout::GetExtraSize() const {
    // Without a capacity object the disc counts as small, and the padding read from the registry
    // is not used.
    const bool large = m_capacity != nullptr && m_capacity->IsLargeDisc();
    uint64_t size = large ? m_padding : kSmallDiscPadding;
    for (const auto& menu : m_menus) {
        size += menu->GetDiscSize();
    }
    return size;
}

uint64_t AbstractDiscLayout::GetMovieSize(uint32_t rateLimit, bool convertAll) const {
    uint64_t size = 0;
    for (const auto& folder : m_movieFolders) {
        const uint64_t audio = AudioBitRate(folder->GetAudioMode());
        for (const auto& [category, pieces] : folder->Pieces()) {
            // Pieces of categories 4, 5, 6 and 8 ignore a lower `rateLimit` unless `convertAll` is
            // set, so lowering the limit need not shrink the result.
            const uint64_t limit = !convertAll && KeepsItsRate(category) ? kUnlimitedRate : rateLimit;
            for (const MovieFolder::Piece& piece : pieces) {
                // The limit applies to the video alone; the sound comes on top. A category 4 piece
                // of 12000000 bit/s with audio mode 0 counts as 9000000 + 256000 = 9256000, which
                // the next step raises to 9393601.
                const uint64_t rate = std::min<uint64_t>(limit, piece.bitRate) + audio;
                const uint32_t onDisc = static_cast<uint32_t>(rate * 2048 / 2018);
                size += Bytes(onDisc, piece.durationMs);
            }
        }
    }
    return size;
}

uint64_t AbstractDiscLayout::GetSlideShowSize() const {
    uint64_t size = 0;
    for (const auto& slides : m_slideShows) {
        size += slides->GetBytes();
    }
    return size;
}

uint64_t AbstractDiscLayout::GetStillSize() const {
    uint64_t size = 0;
    // The photo files count only when they go onto the disc as files; the slide shows count either
    // way.
    if (m_stillFiles) {
        for (const auto& folder : m_photoFolders) {
            size += folder->GetBytes();
        }
    }
    return size + GetSlideShowSize();
}

uint64_t AbstractDiscLayout::GetTotalSize() const {
    return GetTotalSizeAt(kUnlimitedRate);
}

uint64_t AbstractDiscLayout::GetTotalSizeAt(uint32_t rateLimit) const {
    return GetExtraSize() + GetMenuSize() + GetMovieSize(rateLimit, false) + GetStillSize();
}

// `flaggedVideoSeconds` restarts at 0 and receives the video share of the flagged pieces. That
// share is already in the returned total and must not be added again.
uint32_t AbstractDiscLayout::MovieTime(bool fitToDisc, int& flaggedVideoSeconds) const {
    flaggedVideoSeconds = 0;
    uint32_t total = 0;
    for (const auto& folder : m_movieFolders) {
        const uint32_t audioRate = AudioBitRate(folder->GetAudioMode());
        for (const auto& [category, pieces] : folder->Pieces()) {
            for (const MovieFolder::Piece& piece : pieces) {
                const uint32_t audioSeconds = piece.durationMs / 7500;
                const Clock audio = ClockOf(audioSeconds);
                LFILE_LOG(u"\t MovieFolder - audio(bitrate:%d, duration:%dsec): %2u:%02u:%02u\n",
                          static_cast<int>(audioRate), static_cast<int>(piece.durationMs / 1000), audio.hours,
                          audio.minutes, audio.seconds);
                const bool fast = fitToDisc || piece.bitRate > kUnlimitedRate;
                // The divisor is the milliseconds of footage handled per second, so a smaller one
                // means slower work. An hour of category 4 takes 732 seconds at 4918 but 12000 at
                // 300, plus 480 for its sound.
                uint32_t divisor = 1200;
                if (category == 1 || category == 2) {
                    divisor = 476;
                } else if (category == 4 || category == 5) {
                    divisor = fast ? 300 : 4918;
                } else if (category == 6) {
                    divisor = fast ? 937 : 4918;
                }
                const uint32_t videoSeconds = piece.durationMs / divisor;
                if (piece.flag) {
                    flaggedVideoSeconds += static_cast<int>(videoSeconds);
                }
                const Clock video = ClockOf(videoSeconds);
                LFILE_LOG(u"\t MovieFolder - video(bitrate:%u, %umin, %I64ubytes): %2u:%02u:%02u\n",
                          piece.bitRate,
                          static_cast<uint32_t>((static_cast<uint64_t>(piece.durationMs) + 59999) / 60000),
                          Bytes(piece.bitRate, piece.durationMs), video.hours, video.minutes, video.seconds);
                total += audioSeconds + videoSeconds;
            }
        }
    }
    const Clock clock = ClockOf(total);
    LFILE_LOG(u"Estimation for creating movie :%2u:%02u:%02u\n", clock.hours, clock.minutes, clock.seconds);
    return total;
}

uint32_t AbstractDiscLayout::MenuTime() const {
    const uint64_t menuBytes = GetMenuSize();
    const int32_t frames = static_cast<int32_t>(menuBytes / kMenuBitRate / 8);
    const int32_t rate = static_cast<int32_t>(LVideoSystemSetting::GetFrameRate());
    const uint32_t seconds =
        static_cast<uint32_t>(MulDiv(frames, rate, 300)) + static_cast<uint32_t>(menuBytes / kThreeMiB);
    const Clock clock = ClockOf(seconds);
    LFILE_LOG(u"Estimation for creating menu :%2u:%02u:%02u\n", clock.hours, clock.minutes, clock.seconds);
    return seconds;
}

uint32_t AbstractDiscLayout::PhotoTime() const {
    uint32_t seconds = 0;
    if (m_stillFiles) {
        for (const auto& folder : m_photoFolders) {
            // One second per 3 MiB, rounded down for each folder, so a folder below 3 MiB adds
            // nothing.
            seconds += static_cast<uint32_t>(folder->GetBytes() / kThreeMiB);
        }
    }
    for (const auto& slides : m_slideShows) {
        // Each transition costs 40 seconds, so 10 stills take 360; a single still has none.
        if (slides->GetStillCount() >= 2) {
            seconds += 40 * static_cast<uint32_t>(slides->GetStillCount() - 1);
        }
    }
    const Clock clock = ClockOf(seconds);
    LFILE_LOG(u"Estimation for creating photo :%2u:%02u:%02u\n", clock.hours, clock.minutes, clock.seconds);
    return seconds;
}

uint32_t AbstractDiscLayout::WritingTime(uint64_t bytes, bool format, DvdInformationCaches& caches) {
    // A lower bound, so that even an almost empty layout is estimated as a small write.
    const uint64_t s = std::max<uint64_t>(bytes, 614400);
    LDriveInformation drive;
    try {
        drive = caches.GetDriveInformation(static_cast<unsigned>(LWritingSetting::GetDriveIndex()), false);
    } catch (const ArrayIndexOutOfBoundsException&) {
        // Without a writer drive there is nothing to write on: the estimate goes on without it.
        LFILE_LOG(u"Estimation for writing : no writer drive\n");
        return 0;
    }
    // 1385 KB/s is single DVD speed, so `x` is the speed factor. The cases below work out seconds
    // at single speed, and the division by `x` at the end scales them.
    const double x = static_cast<double>(caches.GetWriteSpeed()) / 1385.0;
    const double sd = static_cast<double>(s);
    // Whole seconds at single speed: 1418240 is 1385 * 1024 bytes.
    const uint64_t q = s / 1418240;
    const bool large = s >= 1000000000;
    double value = 0;
    switch (drive.GetMediaInformation().type) {
    case LMediaInfo::MEDIA_TYPE_DVDMINUSR:
        // For 4000000000 bytes without formatting: 2820 + 200, then 10 + 30, makes 3060 seconds,
        // or 765 at fourfold speed. Below 1000000000 bytes the second part is a flat 920.
        value = std::floor(q + sd * 5e-8) + (large ? std::floor(sd * 2.5e-9 + 30) : 920) + (format ? 8 : 0);
        break;
    case LMediaInfo::MEDIA_TYPE_DVDMINUSRW:
        value = std::floor(q + sd * 5e-8) + (large ? std::floor(sd * 5e-8 + 130) : 220) + (format ? 122 : 0);
        break;
    case LMediaInfo::MEDIA_TYPE_DVDPLUSR:
        value = std::floor(q + sd * 5e-8) + (large ? std::floor(sd * 1.5e-9 + 80) : 520) + (format ? 6 : 0);
        break;
    case LMediaInfo::MEDIA_TYPE_DVDPLUSRW:
        value = std::floor(q + sd * 9.765625e-12) + (large ? 10 : 420) + (format ? 72 : 0);
        break;
    case LMediaInfo::MEDIA_TYPE_DVDRAM:
        value = std::floor(2.3 * static_cast<double>(q)) + 10 + (format ? 6 : 0);
        break;
    default:
        value = 0;
        break;
    }
    // A write speed of 0 would divide by zero; the estimate is then 0, as for a medium the switch
    // does not know.
    const uint32_t seconds = x > 0 ? static_cast<uint32_t>(value / x) : 0;
    const Clock clock = ClockOf(seconds);
    LFILE_LOG(u"Estimation for writing :%2u:%02u:%02u\n", clock.hours, clock.minutes, clock.seconds);
    return seconds;
}

uint32_t AbstractDiscLayout::EstimateTime(bool fitToDisc, bool tmpgEnc, bool format, int& flaggedVideoSeconds,
                                          DvdInformationCaches& caches) const {
    LFILE_LOG(u"EstimateTime: fit to disc:%s, TMPEGEnc: %s, format: %s\n", fitToDisc ? u"yes" : u"no",
              tmpgEnc ? u"yes" : u"no", format ? u"yes" : u"no");
    const uint32_t movie = MovieTime(fitToDisc, flaggedVideoSeconds);
    const uint32_t menu = MenuTime();
    const uint32_t photo = PhotoTime();
    const uint64_t total = GetTotalSize();
    const uint32_t writing = WritingTime(total, format, caches);
    // Besides the four parts there is one second per 10 MiB of the total and a fixed 100 seconds:
    // 4000000000 bytes add 381 + 100.
    const uint32_t seconds = writing + static_cast<uint32_t>(total / 10 / kMiB) + movie + menu + photo + 100;
    const Clock clock = ClockOf(seconds);
    LFILE_LOG(u"Total estimation time :%2u:%02u:%02u\n", clock.hours, clock.minutes, clock.seconds);
    return seconds;
}

} // namespace Velmora
