// The capacity questions of the workflow: the room of the work-and-capture folder, the disc in the
// writing drive, and the size of the project's DVD contents and whether they fit. A small value over
// the controller manager, made by whoever asks.
#pragma once

#include <cstdint>
#include <memory>

namespace Velmora {

class ControllerManager;
class DvdContentsSizeCalculateVisitor;

class CapacityInformationCore {
public:
    static constexpr uint64_t kDefaultDiscCapacity = 4700000000ULL;
    static constexpr uint64_t kLargeDiscLimit = 8000000000ULL;
    static constexpr uint64_t kPreviewWorkSpace = 6000000000ULL;
    static constexpr uint64_t kImageWorkSpace = 6000000000ULL;
    static constexpr uint64_t kLargeImageWorkSpace = 12000000000ULL;
    static constexpr uint32_t kFallbackMovieBitRate = 4000000;

    explicit CapacityInformationCore(ControllerManager& controllers) : m_controllers(controllers) {}

    // Bytes of the drive of the work-and-capture folder; 0 when the system cannot tell.
    uint64_t GetWorkFolderFreeSpace() const;
    uint64_t GetWorkFolderTotalSpace() const;
    // The writing drive's medium's bytes, or 4700000000 when no usable medium is known.
    uint64_t GetDiscCapacity() const;
    uint64_t GetPreviewWorkSpace() const { return kPreviewWorkSpace; }
    bool IsLargeDisc() const;
    // The work-and-capture folder has room for an image (and for the contents when a further copy is
    // burned quickly).
    bool HasWorkSpaceForImage() const;
    // The capacity less what does not depend on the movie bit rate; 0 when that does not fit.
    uint64_t GetSpaceLeftForMovies() const;
    // The contents' bytes; exactly the capacity when they fit only at a lower bit rate; 0 when the
    // model cannot be had.
    uint64_t GetContentsSize() const;
    bool IsOverCapacity() const;
    bool IsBitRateSufficient() const;
    // The highest movie bit rate at which the movies fit the space left for them, the first way
    // keeping the rate of movies that need no conversion, the second way converting everything.
    uint32_t GetMovieBitRate() const;
    uint32_t GetMovieBitRateConvertingAll() const;

    // The selected theme's menu type; 1 when the theme manager cannot tell.
    int GetThemeMenuType() const;

    ControllerManager& GetControllerManager() const { return m_controllers; }

private:
    // The structure walked into a fresh visitor, its menus built when the walk found none.
    std::unique_ptr<DvdContentsSizeCalculateVisitor> Walk() const;
    uint32_t MovieBitRate(bool convertAll) const;

    ControllerManager& m_controllers;
};

} // namespace Velmora
