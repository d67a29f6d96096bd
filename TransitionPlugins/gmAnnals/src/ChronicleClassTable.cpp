// The chronicle plug-in's record and class table.
#include "ChronicleClassTable.h"

#include "ChroniclePages.h"

namespace Velmora::Chronicle {

namespace {

// Publishes the plug-in's constant record, whose rows each point to an instance of one factory
// template, so a page is created by calling its row's function, which returns a new object the
// caller must own, or null when memory runs out.
template <class Page> ITransition* Make() {
    return new (std::nothrow) Page();
}

using namespace TransitionKind;

// The last two numbers mark the systems a row serves, NTSC then PAL: a 1, 0 row is paired with a
// 0, 1 row of the same kind, and 1, 1 covers both.
constexpr TransitionClassEntry kRows[] = {
    {Attack, &Make<ChronicleAttack>, 1, 0},
    {Attack, &Make<ChronicleAttackPal>, 0, 1},
    {Top, &Make<ChronicleTop>, 1, 0},
    {Top, &Make<ChronicleTopPal>, 0, 1},
    {TopToChapter, &Make<ChronicleTopToChapter>, 1, 1},
    {Chapter, &Make<ChronicleChapter>, 1, 0},
    {Chapter, &Make<ChronicleChapterPal>, 0, 1},
    {NextChapter, &Make<ChronicleNextChapter>, 1, 1},
    {PreviousChapter, &Make<ChroniclePreviousChapter>, 1, 1},
    {ChapterToTop, &Make<ChronicleChapterToTop>, 1, 1},
    {PlayChapter, &Make<ChroniclePlayChapter>, 1, 1},
    {Free, &Make<ChronicleFree>, 1, 0},
    {Free, &Make<ChronicleFreePal>, 0, 1},
    {TopToFree, &Make<ChronicleTopToFree>, 1, 1},
    {FreeToTop, &Make<ChronicleFreeToTop>, 1, 1},
    {NextFree, &Make<ChronicleNextFree>, 1, 1},
    {PreviousFree, &Make<ChroniclePreviousFree>, 1, 1},
    {ChapterToFree, &Make<ChronicleChapterToFree>, 1, 1},
    {FreeToChapter, &Make<ChronicleFreeToChapter>, 1, 1},
};

// The row count is computed from the array, so adding a row needs no second edit here.
constexpr TransitionPluginDefinition kDefinition = {
    TransitionCategory::MenuTheme,
    "Chronicle",
    {0xF3C28D09, 0x7A69, 0x494A, {0xAB, 0xDA, 0xC4, 0xD9, 0x47, 0xA0, 0x25, 0xDB}},
    nullptr,
    kRows,
    sizeof kRows / sizeof kRows[0],
};

} // namespace

const TransitionPluginDefinition& ChronicleDefinition() {
    return kDefinition;
}

} // namespace Velmora::Chronicle
