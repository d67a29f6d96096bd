// The scenes of the simple theme's free pages: the free menu page, the moves between the top, a
// chapter and a free menu, and paging through a free menu.
#include "Simple2Pages.h"

namespace Velmora::Simple {

using namespace SimpleLayout;

// --- The free menu page ----------------------------------------------------------------------------

template <class Page, int Length> void Simple2FreePage<Page, Length>::BuildScene() {
    this->StartScene();
    this->BuildArrows();
    this->BuildFreeItems();
    this->AddMenuBackdrop(Length, false);
    this->AddHeldRows(this->GetSource(), 0, 1, Length);
    this->AddHeldBar(this->GetSource(), 1, Length);
}

template class Simple2FreePage<Simple2Free, 900>;
template class Simple2FreePage<Simple2FreePal, 750>;

// --- From the top menu into a free menu ------------------------------------------------------------

void Simple2TopToFree::BuildScene() {
    StartScene();
    BuildTopItems();
    BuildArrows();
    BuildFreeItems();
    BuildMovie(GetSource());
    AddLeavingTopPage(kLength);
    // Without a free menu the rows open empty; the bar shows the top menu's links.
    AddArrivingRows(kLength);
    AddOpeningBar(GetSource(), kLength);
}

// --- Paging ----------------------------------------------------------------------------------------

namespace {

// Both directions: the next link's caption changes over 1-15, the previous one's over 31-45.
void BuildFreePaging(Simple2Base& page) {
    page.StartScene();
    page.BuildArrows();
    page.BuildFreeItems();
    page.AddMenuBackdrop(60, true);
    page.AddLeavingRows();
    page.AddArrivingRows(60);
    page.AddPagingBar(Link::next, 46);
}

} // namespace

void Simple2NextFree::BuildScene() {
    BuildFreePaging(*this);
}

void Simple2PreviousFree::BuildScene() {
    BuildFreePaging(*this);
}

// --- Between a chapter and a free menu ------------------------------------------------------------

void Simple2ChapterToFree::BuildScene() {
    StartScene();
    BuildArrows();
    if (GetSource().HasMenu()) {
        BuildChapterList(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        BuildFreeList(GetDestination(), kFreeRows);
    }
    AddMenuBackdrop(60, true);
    AddLeavingCells(kSlots);
    AddArrivingRows(kLength);
    AddPagingBar(Link::top, 46);
}

void Simple2FreeToChapter::BuildScene() {
    StartScene();
    BuildArrows();
    if (GetSource().HasMenu()) {
        BuildFreeList(GetSource(), 0);
    }
    if (GetDestination().HasMenu()) {
        BuildChapterList(GetDestination(), kSlots);
    }
    AddMenuBackdrop(60, true);
    AddLeavingRows();
    AddArrivingCells();
    AddPagingBar(Link::top, 46);
}

// --- From a free menu back to the top menu ---------------------------------------------------------

void Simple2FreeToTop::BuildScene() {
    StartScene();
    MenuInformation& top = GetDestination();
    BuildTopItems();
    BuildTitleOf("top_title", top);
    if (GetSource().HasMenu()) {
        BuildFreeList(GetSource(), 0);
    }
    BuildArrows();
    BuildMovie(top);
    // The rows fold over 1-12; the top menu's picture then opens as after a chapter menu.
    AddReturningTopPage(kLength);
    AddLeavingRows();
    AddLeavingBar();
}

} // namespace Velmora::Simple
