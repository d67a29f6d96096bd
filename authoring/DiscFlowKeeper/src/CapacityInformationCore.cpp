/*
 * Works out whether the project fits the disc by walking the DVD structure with a size visitor and
 * comparing the sums with the capacity of the medium. For bit rates, the menus, stills and extras
 * are taken off the capacity first, and the calculator finds the movie rate for what is left.
 * Nothing is cached here: each contents question walks the structure again, so answers follow the
 * model but cost a full walk.
 */
#include "CapacityInformationCore.h"

#include "ControllerManager.h"
#include "DvdContentsSizeCalculateVisitor.h"
#include "DvdInformationCaches.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/DiskSpace.h"

#include <new>

namespace Velmora {

namespace {

// Used both to see whether oversized contents could still fit and as the threshold for a
// sufficient bit rate.
constexpr uint32_t kLowestMovieRate = 4000000;
constexpr uint32_t kLowestConvertedRate = 3700000;

Os::DiskSpace WorkFolderSpace() {
    Os::DiskSpace space;
    const LString& path = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
    if (Os::GetDiskSpace(std::u16string_view(path.Text()), space) != 0) {
        return Os::DiskSpace{};
    }
    return space;
}

// The theme's menu type; 1 when the theme manager cannot tell.
int ThemeMenuType(ControllerManager& controllers) {
    try {
        ILThemeCategory* category = controllers.GetStyleKeeper().GetSelectedThemeCategory();
        ILDvdTheme* theme = category != nullptr ? category->GetSelectedTheme() : nullptr;
        return theme != nullptr ? theme->GetMenuType() : 1;
    } catch (...) {
        return 1;
    }
}

} // namespace

int CapacityInformationCore::GetThemeMenuType() const { return ThemeMenuType(m_controllers); }

uint64_t CapacityInformationCore::GetWorkFolderFreeSpace() const {
    return WorkFolderSpace().freeBytes;
}

uint64_t CapacityInformationCore::GetWorkFolderTotalSpace() const {
    return WorkFolderSpace().totalBytes;
}

uint64_t CapacityInformationCore::GetDiscCapacity() const {
    try {
        DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
        const unsigned long index = LWritingSetting::GetDriveIndex();
        // The selected index can lie beyond the drives now listed; the default capacity then
        // applies.
        if (index >= caches.GetWritableDriveCount()) {
            return kDefaultDiscCapacity;
        }
        const LMediaInfo medium =
            caches.GetDriveInformation(static_cast<unsigned>(index), false).GetMediaInformation();
        // The medium counts when it can be written now or formatted for writing (the drive manager
        // reports a rewritable disc that holds data as formattable, not writable); CDs never count.
        const bool usable = medium.isWritable || medium.isFormattable;
        const bool cd =
            medium.type >= LMediaInfo::MEDIA_TYPE_CDMINUSR && medium.type <= LMediaInfo::MEDIA_TYPE_CDROM;
        // Testing for zero or less before the cast keeps a negative capacity from becoming a huge
        // unsigned number.
        if (medium.capacity <= 0 || !usable || cd) {
            return kDefaultDiscCapacity;
        }
        return static_cast<uint64_t>(medium.capacity);
    } catch (const ArrayIndexOutOfBoundsException&) {
        // The drive list was refilled between the two questions.
        return kDefaultDiscCapacity;
    } catch (const std::bad_alloc&) {
        return kDefaultDiscCapacity;
    }
}

bool CapacityInformationCore::IsLargeDisc() const {
    // The default of 4700000000 lies below the limit of 8000000000, so an unknown or unusable
    // medium never counts as large.
    return GetDiscCapacity() >= kLargeDiscLimit;
}

std::unique_ptr<DvdContentsSizeCalculateVisitor> CapacityInformationCore::Walk() const {
    ILDvdStructManager& structure = m_controllers.GetDvdStructManager();
    auto visitor = std::make_unique<DvdContentsSizeCalculateVisitor>(
        structure.GetShouldCreateSlideShow(), const_cast<CapacityInformationCore*>(this));
    structure.GetStructDvd()->Accept(*visitor);
    // Cut lists and still lists add to the size only when the structure says that their titles
    // will be made.
    if (structure.WillCreateMovieTitle()) {
        for (unsigned i = 0; i < structure.GetCutListCount(); ++i) {
            structure.GetCutList(i)->Accept(*visitor);
        }
    }
    if (structure.WillUsePhotoContent()) {
        for (unsigned i = 0; i < structure.GetStillListCount(); ++i) {
            structure.GetStillList(i)->Accept(*visitor);
        }
    }
    // This must follow the list walks, since their sizes decide whether menus are needed. A
    // project with neither movies nor stills gets none, and menus already counted are not built
    // twice.
    if ((visitor->GetMovieSize() != 0 || visitor->GetStillSize() != 0) && visitor->GetMenuSize() == 0) {
        visitor->BuildMenus(ThemeMenuType(m_controllers));
    }
    return visitor;
}

uint64_t CapacityInformationCore::GetSpaceLeftForMovies() const {
    const std::unique_ptr<DvdContentsSizeCalculateVisitor> visitor = Walk();
    const uint64_t used = visitor->GetMenuSize() + visitor->GetStillSize() + visitor->GetExtraSize();
    const uint64_t capacity = GetDiscCapacity();
    // The comparison prevents unsigned wrap-around. With 4700000000 bytes of capacity and
    // 200000000 used, 4500000000 remain; with used at or above capacity, the result is 0.
    return used < capacity ? capacity - used : 0;
}

uint64_t CapacityInformationCore::GetContentsSize() const {
    try {
        const std::unique_ptr<DvdContentsSizeCalculateVisitor> visitor = Walk();
        const uint64_t total = visitor->GetTotalSize();
        const uint64_t capacity = GetDiscCapacity();
        if (total <= capacity) {
            return total;
        }
        // Swaps the movies' present size for their size at the lowest rate. Take a capacity of
        // 4700000000 and a total of 5200000000, of which movies are 5000000000. If they shrink to
        // 4300000000, the sum is 4500000000 and the capacity is returned; if only to 4900000000,
        // the sum of 5100000000 is returned and shows the overrun.
        const uint64_t atLowest =
            total - visitor->GetMovieSize() + visitor->GetMovieSizeAt(kLowestMovieRate, false);
        // Fitted by lowering the movie bit rate.
        return atLowest <= capacity ? capacity : atLowest;
    } catch (const OutOfMemoryException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

bool CapacityInformationCore::IsOverCapacity() const {
    // The comparison must stay strict: contents that fit by lowering the rate are reported as
    // exactly the capacity and are not over it.
    return GetContentsSize() > GetDiscCapacity();
}

bool CapacityInformationCore::HasWorkSpaceForImage() const {
    // For a large disc and 8000000000 bytes of contents, a quick further copy raises the need from
    // 12000000000 to 20000000000. A folder whose space cannot be read reports 0 free and so fails
    // the test.
    uint64_t needed = IsLargeDisc() ? kLargeImageWorkSpace : kImageWorkSpace;
    if (LDvdBuringSetting::IsBurningOneMoreDiskQuickly()) {
        needed += GetContentsSize();
    }
    return GetWorkFolderFreeSpace() > needed;
}

uint32_t CapacityInformationCore::MovieBitRate(bool convertAll) const {
    try {
        const uint64_t left = GetSpaceLeftForMovies();
        if (left == 0) {
            return 0;
        }
        return MovieBitrateCalculator::FindMovieBitRateForDvd(left, convertAll, m_controllers);
    } catch (const OutOfMemoryException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t CapacityInformationCore::GetMovieBitRate() const {
    return MovieBitRate(false);
}

uint32_t CapacityInformationCore::GetMovieBitRateConvertingAll() const {
    return MovieBitRate(true);
}

bool CapacityInformationCore::IsBitRateSufficient() const {
    try {
        if (GetSpaceLeftForMovies() == 0) {
            return false;
        }
        // Either way of encoding is enough. Rates of 3900000 and 3800000 pass through the second
        // threshold, while 3900000 and 3600000 fail both. The second search runs only when the
        // first rate is too low.
        return !(GetMovieBitRate() < kLowestMovieRate &&
                 GetMovieBitRateConvertingAll() < kLowestConvertedRate);
    } catch (const OutOfMemoryException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Velmora
