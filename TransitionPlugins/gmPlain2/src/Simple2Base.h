// Simple2Base: the common base of every page of the simple menu theme: the builders of the theme's
// casts and the script pieces its pages share (the top page's sprites, the chapter cells, the
// navigation bar and the bands).
#pragma once

#include "SimpleLayout/SimpleLayout.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionFramework/Transition.h"

#include "TransitionInterface/TransitionKind.h"

#include <memory>
#include <new>
#include <string>

namespace Velmora::Simple {

// The cast names of the top menu's four items.
extern const char* const kTopItemCasts[4];

enum class Link { top, previous, next };

class Simple2Base : public TransitionMenu {
public:
    Simple2Base();
    ~Simple2Base() override;

    // Every frame stands on its own: the pages may be rendered in blocks by several copies.
    bool NeedsOrderedRendering() override { return false; }
    int GetStillFrame() override { return 1; }

    // --- Cast builders ----------------------------------------------------------------------------
    // The stage sized 640 x 480, the background's casts and the source's title.
    void StartScene();
    // "bg_frame", the shapes "bg_color" (0x372C2C) and "black".
    void BuildBackground();
    // "title": the source menu's title and one blank (none when empty), size 24, left and top.
    void BuildTitle();
    // A title cast `name` of `menu` made as "title" is.
    void BuildTitleOf(const std::string& name, MenuInformation& menu);
    // "text_box" and the captions of the top menu's buttons 1 to 4 (the destination's when the source
    // links to it), size 22.
    void BuildTopItems();
    // "arrow_t", "arrow_p" (the next arrow mirrored), "arrow_n" and the captions "TOP", "PREV", "NEXT".
    void BuildArrows();
    // "chapter_n" (size 17) and "chapter_movie_n" for every button i of `menu`, n = first + i + 1.
    void BuildChapterList(MenuInformation& menu, int first);
    // The source menu's chapters numbered from 1, the destination's from 7, each when present.
    void BuildChapterItems();
    // "folder_n" (size 22), "folder_movie_n" and "go_chapter_n" (size 20) for every item i of `menu`
    // (buttons 2i and 2i + 1), n = first + i + 1.
    void BuildFreeList(MenuInformation& menu, int first);
    // The source menu's items numbered from 1, the destination's from 5, each when present.
    void BuildFreeItems();
    // "movie": the background of `menu`.
    void BuildMovie(MenuInformation& menu);

    // Where top item k (counted over the buttons that exist) stands.
    static MdPoint GetTopItemPosition(int k);
    // The top menu of the page: the destination when the source links to it, else the source.
    MenuInformation& GetTopMenu();
    // 204 when `menu` has the link, else 51; a page without that menu counts as an empty menu.
    static int Lit(const MenuInformation& menu, Link link);

    // --- Script pieces ----------------------------------------------------------------------------
    // A sprite of `cast` at `position` of `size` (the cast's own when negative) and `alpha`, added.
    MdSprite* Add(const std::string& cast, MdPoint position, MdPoint size = {-1, -1}, int alpha = 255);
    static std::unique_ptr<MdTween> Show(int first, int last);
    static std::unique_ptr<MdTween> Fade(int first, int last, int from, int to);
    static std::unique_ptr<MdTween> Rect(int first, int last, MdRect from, MdRect to);
    static std::unique_ptr<MdTween> RectFade(int first, int last, MdRect from, MdRect to, int alphaFrom,
                                             int alphaTo);
    // Adds to `list` one tween of "alpha" from `from` to `to` over first to last and, when holdLast is
    // after last, `to` held to holdLast.
    static void FadeList(MdTweens& list, int first, int last, int from, int to, int holdLast = 0);

    // The top page's sprites over frames first to last: the backdrop, the top menu's movie and its item
    // panel (shown over movieFirst to movieLast, or with `panel`; no panel without a top menu), the
    // frame picture and the title (`frame` and `title` tweens, or shown / held at 204 when null).
    struct TopPageTweens {
        int movieFirst;
        int movieLast;
        const MdTweens* panel = nullptr;
        const MdTweens* frame = nullptr;
        const MdTweens* title = nullptr;
    };
    void AddTopPage(int first, int last, const TopPageTweens& tweens);
    // The items of the top menu, each text box and caption with a copy of `tweens`.
    void AddTopItems(const MdTweens& tweens);
    // The top page closing: its movie and item panel over frames 1 to 10 under the closing bands, its
    // items fading out over them; the frame picture and the title stay to length.
    void AddLeavingTopPage(int length);
    // The top page coming back over frames 16 to length as the top-to-chapter transition closed it,
    // backwards (the bands opening, the items fading in), under the source's title held over 1-15;
    // without a top menu the source's title stays.
    void AddReturningTopPage(int length);
    // The five bands closing over frames first to first + 9 (or opening again when `reverse`).
    void AddClosingBands(int first, bool reverse);

    // The cell rectangles of a slot: open, and closed to its middle line; the movie's alike.
    static MdRect CellRect(int slot);
    static MdRect CellLine(int slot);
    static MdRect MovieRect(int slot);
    static MdRect MovieLine(int slot);
    // The three sprites of a chapter cell numbered n in `slot`, added without tweens.
    struct Cell {
        MdSprite* box;
        MdSprite* movie;
        MdSprite* caption;
    };
    Cell AddCell(int n, int slot);
    // A chapter page's cells of `menu` numbered from first + 1, open and held over first to last.
    void AddOpenCells(MenuInformation& menu, int number, int firstFrame, int lastFrame);
    // The leaving cells of the source menu, at most `most`, folding over frames 1 to 15.
    void AddLeavingCells(int most);

    // The destination's cells numbered from 7 opening slot k after slot (box over 4k + 16 to 4k + 25),
    // held to frame 60.
    void AddArrivingCells();

    // The free rows' rectangles: row r's box on `side` (0 left, 1 right) and its movie, open and
    // closed to the row's middle line.
    static MdRect FreeBoxRect(int row, int side);
    static MdRect FreeBoxLine(int row, int side);
    static MdRect FreeMovieRect(int row);
    static MdRect FreeMovieLine(int row);
    // A free row's two boxes and, for the item numbered n (0: none), its movie, its caption at x
    // captionX and its chapter button's caption, added without tweens.
    struct FreeRow {
        MdSprite* box[2];
        MdSprite* movie;
        MdSprite* caption;
        MdSprite* link;
    };
    FreeRow AddFreeRow(int row, int n, int captionX);
    // The four rows of `menu` (no items when it is absent) with its items numbered from number + 1,
    // open and held over first to last.
    void AddHeldRows(MenuInformation& menu, int number, int first, int last);
    // The destination's four rows, its items numbered from 5, opening from the top down (row r over
    // 5r + 16 to 5r + 30) and held to last; an absent destination opens empty rows.
    void AddArrivingRows(int last);
    // The source's four rows folding over frames 1 to 12, its captions fading over 1 to 10; items
    // past the fourth are not drawn (their numbers are the destination's).
    void AddLeavingRows();

    // A menu page's backdrop over frames 1 to length: the backdrop colour, the frame picture and the
    // source's title; with `strip` (the moves between two menus with the bar) the strip over the bar
    // on frames 1 to 10 as well.
    void AddMenuBackdrop(int length, bool strip);
    // The bar's box, caption and arrow rectangles of group g (0 TOP, 1 PREV, 2 NEXT).
    static MdRect BarRect(int g);
    static MdRect BarLine(int g);
    static MdRect ArrowRect(int g);
    static MdRect ArrowLine(int g);
    struct Bar {
        MdSprite* box[3];
        MdSprite* caption[3];
        MdSprite* arrow[3];
    };
    // The bar's nine sprites (box, caption, arrow per group), added without tweens.
    Bar AddBar();
    // The bar held open over first to last at the link states of `menu`.
    void AddHeldBar(MenuInformation& menu, int first, int last);
    // The bar of the source menu folding over frames 1 to 15.
    void AddLeavingBar();
    // The bar opening group after group (boxes from 35, 39 and 43 over ten frames, arrows and captions
    // fading in after them) to the link states of `menu`, held to length.
    void AddOpeningBar(MenuInformation& menu, int length);
    // The bar of a move between two menus: TOP held at the source's state, the followed link's caption
    // and arrow changing to the destination's over 1-15, the other ones over 31-45 (held from
    // `holdFrom`); with Link::top followed both PREV and NEXT change over 31-45.
    void AddPagingBar(Link followed, int holdFrom);

    static std::string Numbered(const char* pattern, int number);

private:
    void AddPicture(const std::string& name, const char16_t* fileName, bool mirrored = false);
    void AddText(const std::string& name, const LString& text, const LTextProperty* style, int size);
};

// Gives a page class its factory, kind and length; the scene is the class's own.
template <class Page, const GUID& Kind, int Length, class Base = Simple2Base>
class Simple2Kind : public Base {
public:
    static constexpr int kLength = Length;
    ITransition* Create() override { return new (std::nothrow) Page(); }
    const GUID* GetKind() override { return &Kind; }
    int GetLength() override { return Length; }
};

} // namespace Velmora::Simple
