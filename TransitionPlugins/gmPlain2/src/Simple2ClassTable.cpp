// The simple plug-in's record and class table.
#include "Simple2ClassTable.h"

#include "Simple2Pages.h"

namespace Velmora::Simple {

namespace {

template <class Page> ITransition* Make() {
    // A failed allocation yields a null pointer instead of an exception, so whoever calls a row's
    // function has to test the result.
    return new (std::nothrow) Page();
}

using namespace TransitionKind;

// The last two columns say which system a row serves, NTSC then PAL: twins take two rows, 1, 0 and
// 0, 1, while a class for both takes one row with 1, 1.
constexpr TransitionClassEntry kRows[] = {
    {Attack, &Make<Simple2Attack>, 1, 0},
    {Attack, &Make<Simple2AttackPal>, 0, 1},
    {Top, &Make<Simple2Top>, 1, 0},
    {Top, &Make<Simple2TopPal>, 0, 1},
    {TopToChapter, &Make<Simple2TopToChapter>, 1, 1},
    {Chapter, &Make<Simple2Chapter>, 1, 0},
    {Chapter, &Make<Simple2ChapterPal>, 0, 1},
    {NextChapter, &Make<Simple2NextChapter>, 1, 1},
    {PreviousChapter, &Make<Simple2PreviousChapter>, 1, 1},
    {ChapterToTop, &Make<Simple2ChapterToTop>, 1, 1},
    {PlayChapter, &Make<Simple2PlayChapter>, 1, 1},
    {Free, &Make<Simple2Free>, 1, 0},
    {Free, &Make<Simple2FreePal>, 0, 1},
    {TopToFree, &Make<Simple2TopToFree>, 1, 1},
    {FreeToTop, &Make<Simple2FreeToTop>, 1, 1},
    {NextFree, &Make<Simple2NextFree>, 1, 1},
    {PreviousFree, &Make<Simple2PreviousFree>, 1, 1},
    {ChapterToFree, &Make<Simple2ChapterToFree>, 1, 1},
    {FreeToChapter, &Make<Simple2FreeToChapter>, 1, 1},
};

// The row count comes from the array itself, so a row added to kRows is counted without a change
// here.
constexpr TransitionPluginDefinition kDefinition = {
    TransitionCategory::MenuTheme,
    "Simple2",
    {0xADD72549, 0x6BCA, 0x43D9, {0xB7, 0x0F, 0x3C, 0xC1, 0x49, 0xC2, 0xD7, 0x3F}},
    nullptr,
    kRows,
    sizeof kRows / sizeof kRows[0],
};

} // namespace

const TransitionPluginDefinition& Simple2Definition() {
    // The record is a compile-time constant, so it is complete before the global registration
    // object in Simple2Plugin.cpp asks for it.
    return kDefinition;
}

} // namespace Velmora::Simple
