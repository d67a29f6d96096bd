// The celebrate plug-in's record and class table.
#include "CelebrateClassTable.h"

#include "CelebratePages.h"

namespace Velmora::Celebrate {

namespace {

// Each instantiation is a plain function without arguments, so its address can stand in the table
// below. A page class therefore needs a default constructor, and a failed allocation gives null
// instead of an exception.
template <class Page> ITransition* Make() {
    return new (std::nothrow) Page();
}

using namespace TransitionKind;

// Each kind has two rows, one for the plain class with 1, 0 in the last columns and one for its
// Pal class with 0, 1. A new page needs both rows, with the flags set to match the class.
constexpr TransitionClassEntry kRows[] = {
    {Attack, &Make<CelebrateAttack>, 1, 0},
    {Attack, &Make<CelebrateAttackPal>, 0, 1},
    {Top, &Make<CelebrateTop>, 1, 0},
    {Top, &Make<CelebrateTopPal>, 0, 1},
    {Chapter, &Make<CelebrateChapter>, 1, 0},
    {Chapter, &Make<CelebrateChapterPal>, 0, 1},
    {ChapterToTop, &Make<CelebrateChapterToTop>, 1, 0},
    {ChapterToTop, &Make<CelebrateChapterToTopPal>, 0, 1},
    {TopToChapter, &Make<CelebrateTopToChapter>, 1, 0},
    {TopToChapter, &Make<CelebrateTopToChapterPal>, 0, 1},
    {NextChapter, &Make<CelebrateNextChapter>, 1, 0},
    {NextChapter, &Make<CelebrateNextChapterPal>, 0, 1},
    {PreviousChapter, &Make<CelebratePreviousChapter>, 1, 0},
    {PreviousChapter, &Make<CelebratePreviousChapterPal>, 0, 1},
    {PlayChapter, &Make<CelebratePlayChapter>, 1, 0},
    {PlayChapter, &Make<CelebratePlayChapterPal>, 0, 1},
    {Free, &Make<CelebrateFree>, 1, 0},
    {Free, &Make<CelebrateFreePal>, 0, 1},
    {ChapterToFree, &Make<CelebrateChapterToFree>, 1, 0},
    {ChapterToFree, &Make<CelebrateChapterToFreePal>, 0, 1},
    {FreeToChapter, &Make<CelebrateFreeToChapter>, 1, 0},
    {FreeToChapter, &Make<CelebrateFreeToChapterPal>, 0, 1},
    {FreeToTop, &Make<CelebrateFreeToTop>, 1, 0},
    {FreeToTop, &Make<CelebrateFreeToTopPal>, 0, 1},
    {TopToFree, &Make<CelebrateTopToFree>, 1, 0},
    {TopToFree, &Make<CelebrateTopToFreePal>, 0, 1},
    {NextFree, &Make<CelebrateNextFree>, 1, 0},
    {NextFree, &Make<CelebrateNextFreePal>, 0, 1},
    {PreviousFree, &Make<CelebratePreviousFree>, 1, 0},
    {PreviousFree, &Make<CelebratePreviousFreePal>, 0, 1},
};

// The row count is worked out from kRows, so adding or removing a row needs no change here.
constexpr TransitionPluginDefinition kDefinition = {
    TransitionCategory::MenuTheme,
    "Celebrate",
    {0x46B476FE, 0xDBB1, 0x4EFE, {0x85, 0x92, 0x6A, 0xF9, 0x9E, 0x89, 0x1D, 0x2C}},
    nullptr,
    kRows,
    sizeof kRows / sizeof kRows[0],
    u"gmFestiveRes",
};

} // namespace

const TransitionPluginDefinition& CelebrateDefinition() {
    // The definition and its rows have static storage, so the reference stays valid after the
    // call.
    return kDefinition;
}

} // namespace Velmora::Celebrate
