// The kids plug-in's record and class table.
#include "KidsClassTable.h"

#include "KidsPages.h"

namespace Velmora::Kids {

namespace {

// Gives each page class a creator of the same signature, so that a plain function pointer fits in
// the table. When memory runs out the result is null instead of an exception.
template <class Page> ITransition* Make() {
    return new (std::nothrow) Page();
}

using namespace TransitionKind;

// The last two numbers mark the row for NTSC and PAL. A page with a PAL twin takes two rows, 1, 0
// and 0, 1; a shared transition takes one with 1, 1.
constexpr TransitionClassEntry kRows[] = {
    {Attack, &Make<KidsAttack>, 1, 0},
    {Attack, &Make<KidsAttackPal>, 0, 1},
    {Top, &Make<KidsTop>, 1, 0},
    {Top, &Make<KidsTopPal>, 0, 1},
    {TopToChapter, &Make<KidsTopToChapter>, 1, 1},
    {Chapter, &Make<KidsChapter>, 1, 0},
    {Chapter, &Make<KidsChapterPal>, 0, 1},
    {ChapterToTop, &Make<KidsChapterToTop>, 1, 1},
    {NextChapter, &Make<KidsNextChapter>, 1, 1},
    {PreviousChapter, &Make<KidsPreviousChapter>, 1, 1},
    {PlayChapter, &Make<KidsPlayChapter>, 1, 1},
    {Free, &Make<KidsFree>, 1, 0},
    {Free, &Make<KidsFreePal>, 0, 1},
    {TopToFree, &Make<KidsTopToFree>, 1, 1},
    {FreeToTop, &Make<KidsFreeToTop>, 1, 1},
    {NextFree, &Make<KidsNextFree>, 1, 1},
    {PreviousFree, &Make<KidsPreviousFree>, 1, 1},
    {ChapterToFree, &Make<KidsChapterToFree>, 1, 1},
    {FreeToChapter, &Make<KidsFreeToChapter>, 1, 1},
};

// The row count is computed from the array, so a new row needs no second edit.
constexpr TransitionPluginDefinition kDefinition = {
    TransitionCategory::MenuTheme,
    "Kids",
    {0x47E221EA, 0x4CDE, 0x4941, {0xAE, 0xC7, 0xE1, 0x65, 0xA3, 0xE7, 0x80, 0x66}},
    nullptr,
    kRows,
    sizeof kRows / sizeof kRows[0],
};

} // namespace

// The record is a constant with static lifetime, so the reference stays valid.
const TransitionPluginDefinition& KidsDefinition() {
    return kDefinition;
}

} // namespace Velmora::Kids
