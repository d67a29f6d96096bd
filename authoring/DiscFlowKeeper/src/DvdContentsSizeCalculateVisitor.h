// The walk of the DVD structure into the size model, the sizes it answers, and the movie bit rate at
// which the movies fit a given number of bytes.
#pragma once

#include "AbstractDiscLayout.h"

#include "DiscLayout/StructVisitorBase.h"

#include <cstdint>

namespace Velmora {

class CapacityInformationCore;
class ControllerManager;
class ILStructCutList;
struct LVideoFormat;

// The model's category of a movie from its codec and peak rate (0 for what needs no category).
int MovieCategoryOf(const LVideoFormat& format);
// The stated rate, or for a variable-rate file the rate its size and length give.
uint32_t MovieRateOf(const LVideoFormat& format);

class DvdContentsSizeCalculateVisitor : public StructVisitorBase {
public:
    // `stillFiles`: the still files count toward the sizes.
    DvdContentsSizeCalculateVisitor(bool stillFiles, CapacityInformationCore* capacity);

    void VisitStructDVD(ILStructDvd* node) override;
    void VisitStructMenuGroup(ILStructMenuGroup* node) override;
    void VisitStructCutList(ILStructCutList* node) override;
    void VisitStructStillList(ILStructStillList* node) override;
    void VisitStructSlideShow(ILStructSlideShow* node) override;

    // Measured on the first call and kept.
    uint64_t GetMenuSize();
    uint64_t GetMovieSize();
    uint64_t GetStillSize();
    uint64_t GetExtraSize();
    uint64_t GetMovieSizeAt(uint32_t rateLimit, bool convertAll) const;
    // 0 when there are neither movies nor stills.
    uint64_t GetTotalSize();
    // Builds the menus of the model and measures menus and extra again; answers the extra size.
    uint64_t BuildMenus(int menuType);

    AbstractDiscLayout& GetModel() { return m_model; }

    // Adds one movie folder for the cut list to `model`.
    static void ReadCutList(ILStructCutList& list, AbstractDiscLayout& model);

private:
    struct CachedSize {
        uint64_t bytes = 0;
        bool dirty = true;
    };
    template <class Measure> uint64_t Cached(CachedSize& cache, Measure measure);

    AbstractDiscLayout m_model;
    CachedSize m_menuSize;
    CachedSize m_movieSize;
    CachedSize m_stillSize;
    CachedSize m_extraSize;
};

class MovieBitrateCalculator {
public:
    virtual ~MovieBitrateCalculator() = default;

    // From 9000000 bit/s down by 100000, the first rate at which the movies take at most `available`
    // bytes; 0 when none.
    static uint32_t FindMovieBitRate(uint64_t available, bool convertAll, const AbstractDiscLayout& model);
    // The same over the movies of the current DVD structure.
    static uint32_t FindMovieBitRateForDvd(uint64_t available, bool convertAll,
                                           ControllerManager& controllers);
    // The video bit rate at which a recording of `durationMs` fits `spaceBytes`, kept between 4000000
    // and 9000000.
    static uint32_t GetCaptureBitRate(uint64_t spaceBytes, uint32_t durationMs);
};

} // namespace Velmora
