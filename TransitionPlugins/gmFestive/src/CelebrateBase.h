// CelebrateBase: the common base of every page of the celebrate menu theme: the builders of the
// theme's shared casts, the script helpers the scenes lay their sprites out with, and the answers all
// celebrate pages share. CelebrateMoviePage adds the background movie of the opening and top pages.
#pragma once

#include "CelebrateLayout/CelebrateLayout.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionFramework/Transition.h"

#include "TBaseU/TImage.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace Velmora::Celebrate {

// The cast names of the top menu's four items.
extern const char* const kTopItemCasts[4];

class CelebrateBase : public TransitionMenu {
public:
    CelebrateBase();
    ~CelebrateBase() override;

    // The background movie and the sequences are stepped frame by frame.
    bool NeedsOrderedRendering() override { return true; }
    int GetStillFrame() override { return 1; }

    // Sizes the stage to 640 x 480 and builds the background casts of the video system.
    void StartScene(bool pal);

    // --- Cast builders, called by the scene scripts after the stage is sized -----------------------
    // "background", "bg_blue", "bg_blue_turn" (upside down), "white" and the "diamond" sequence of the
    // NTSC (1 to 60) or the PAL pictures (1 to 50).
    void BuildBackground();
    void BuildBackgroundPal();
    // "title" (the source menu's title and one blank, size 32) and "line_y".
    void BuildTitle();
    // "arrow_t", "arrow_n", "arrow_n_turn" (mirrored) and "line_b".
    void BuildArrows();
    // The captions of the top menu's first four buttons (the destination's when the source has a top
    // link), size 28, spaced 4, and "line_b".
    void BuildTopItems();
    // The chapter casts of the source (numbered from 1) and of the destination (from 7).
    void BuildChapterItems();
    // "chapter_n" and "chapter_movie_n" for every button of `menu`, n = first + i + 1, then "line_b",
    // "tn_box" and "shadow".
    void AddChapterCasts(MenuInformation& menu, int first);
    // The folder casts of the source (numbered from 1) and of the destination (from 4).
    void BuildFreeItems();
    // "folder_n" (caption of button 2i, size 24), "folder_movie_n" (its media) and "go_chapter_n"
    // (caption of button 2i + 1, size 16) for every item of `menu`, n = first + i + 1, then "line_b",
    // "tn_box", "shadow" and "small_button".
    void AddFolderCasts(MenuInformation& menu, int first);

    // --- Script helpers ---------------------------------------------------------------------------
    // A sprite of `cast` placed at `position` and `offset`, of `size` unless it is negative (the cast's
    // natural size), at `alpha`; it is added with its tweens by Place.
    std::unique_ptr<MdSprite> Make(const std::string& cast, MdPoint position, MdPoint offset,
                                   MdPoint size = {-1, -1}, int alpha = 255);
    MdSprite* Place(std::unique_ptr<MdSprite> sprite);
    // A sprite with one tween `tween`, added.
    MdSprite* Add(const std::string& cast, MdPoint position, MdPoint offset, MdPoint size, int alpha,
                  std::unique_ptr<MdTween> tween);
    // A tween of frames first to last without values.
    static std::unique_ptr<MdTween> Show(int first, int last);
    // "alpha" from `from` to `to`, and "pos" from `pos` to `posTo` unless `withPos` is false.
    static std::unique_ptr<MdTween> Move(int first, int last, MdPoint pos, MdPoint posTo, int from, int to);
    static std::unique_ptr<MdTween> Fade(int first, int last, int from, int to);
    // The shapes of the pages: hold (0,0) at `alpha`; exit to (-160,0) and alpha 0; enter from (-160,0)
    // and alpha 0.
    static std::unique_ptr<MdTween> Hold(int first, int last, int alpha);
    static std::unique_ptr<MdTween> Exit(int first, int last, int alpha);
    static std::unique_ptr<MdTween> Enter(int first, int last, int alpha);
    // percent x 255 / 100 with `linked` percent 60, else `unlinkedPercent`: 153 or 76 (63 for 25).
    static int ArrowAlpha(bool linked, int unlinkedPercent = CelebrateLayout::kArrowUnlinkedPercent);
    // "background" and the "diamond" sequence flush right at 127, each shown over frames 1 to `length`.
    void AddBackdrop(int length);
    // The bands, "line_y" and "title", each shown over frames 1 to `length`.
    void AddBandsAndTitle(int length);
    // The four sprites of a chapter item numbered n in slot s (shadow, movie, frame, caption), in the
    // drawing order of the chapter page, without tweens.
    struct ChapterItem {
        std::unique_ptr<MdSprite> shadow;
        std::unique_ptr<MdSprite> movie;
        std::unique_ptr<MdSprite> box;
        std::unique_ptr<MdSprite> caption;
    };
    ChapterItem MakeChapterItem(int n, int slot);
    // Places the four in that order.
    void PlaceChapterItem(ChapterItem& item);
    // The base alpha of each sprite of a chapter item: 102, 255, 153, 153.
    static constexpr int kItemAlpha[4] = {CelebrateLayout::kShadowAlpha, 255, CelebrateLayout::kBoxAlpha,
                                          CelebrateLayout::kCaptionAlpha};
    // The six sprites of folder item n in row k (shadow, movie, frame, caption, small button, link
    // caption), without tweens; the caption `captionWidth` wide.
    static constexpr int kFolderParts = 6;
    struct FolderItem {
        std::unique_ptr<MdSprite> parts[kFolderParts];
    };
    FolderItem MakeFolderItem(int n, int row, int captionWidth = CelebrateLayout::FolderCaption(0).width);
    // The base alpha of each: 102, 255, 153, 153, 153, 204; the first three are the item's pictures.
    static constexpr int kFolderAlpha[kFolderParts] = {
        CelebrateLayout::kShadowAlpha, 255,
        CelebrateLayout::kBoxAlpha,    CelebrateLayout::kCaptionAlpha,
        CelebrateLayout::kBoxAlpha,    CelebrateLayout::kLinkCaptionAlpha};
    static constexpr int kFolderPictures = 3;
    // Cast names with a number.
    static std::string Numbered(const char* pattern, int number);
    // True when `menu` has more than k buttons (the top items' tests).
    static bool HasButton(const MenuInformation& menu, int k);

    // A picture cast of `name` read from the plug-in's folder plus `fileName`, else the resource; `now`
    // runs once on the picture read.
    void AddPicture(const std::string& name, const char16_t* fileName, MdImageFilter now = nullptr);
    // A sequence cast over the plug-in's folder plus `pattern`, pictures first to last, one a frame.
    void AddSequence(const std::string& name, const char16_t* pattern, int first, int last);
    // The slide-in and stay of the top items' lines (`bar`) and captions, `slide` frames and `stay`.
    static void TopItemTweens(MdTweens& bar, MdTweens& caption, int slide, int stay);
    // Top item k's line and caption, their tweens those lists laid from `lineStart` and `captionStart`.
    void AddArrivingTopItem(int k, MdTweens& bar, int lineStart, MdTweens& caption, int captionStart);
    // The source's top items leaving: item k's line holds lineStep x k frames, its caption
    // textStep x (k + 1), then each leaves over `leave` frames.
    void DepartTopItems(int lineStep, int textStep, int leave);
    // The bottom bar and the arrows of the page being left leave, one after another, and the
    // destination's top items arrive (the pages that lead back to the top menu).
    void LeaveForTheTopItems(bool pal, int length);

protected:
    // The text cast of every builder; a test gives its own kind here.
    virtual std::unique_ptr<MdCastText> MakeTextCast(std::string name);
    // The background's picture source for `path`, not yet opened; null when none can be made.
    virtual std::unique_ptr<TImage> MakeMovieSource(const char16_t* path);

private:
    void BuildBackgroundWith(const char16_t* diamondPattern, int diamondLast);
    void AddText(const std::string& name, const LString& text, const LTextProperty* style, int size,
                 double letterSpacing = 0.0);
};

// The opening and top pages: the menu's background movie or picture fed into the "movie" cast.
class CelebrateMoviePage : public CelebrateBase {
public:
    ~CelebrateMoviePage() override;
    // Page frame 2m + 1 shows source frame in point + m and 2m + 2 the mean of it and the next, blurred
    // 3 x 3, a still turned by its orientation; past the out point the cast keeps its picture.
    void UpdateFrame(int frame, int width, int height, bool mode1) override;

    // Registers "movie" (no picture, fitted to the stage) and opens the source menu's first background.
    void OpenBackground();

private:
    std::unique_ptr<TImage> m_generator;
    LVideoTime m_inPoint;
    LVideoTime m_outPoint;
    int32_t m_orientation = 0;
};

// Gives a page class its factory: a new object of the class, or null when memory runs out.
template <class Page, class Base = CelebrateBase> class CelebratePage : public Base {
public:
    ITransition* Create() override { return new (std::nothrow) Page(); }
};

} // namespace Velmora::Celebrate
