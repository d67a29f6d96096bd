// ChronicleBase: the common base of every page of the chronicle menu theme: the cast builders, the
// background movie fed into the "movie" cast, the sprite groups every scene lays out alike, and the
// answers all chronicle pages share.
#pragma once

#include "ChronicleFilters.h"

#include "ChronicleLayout/ChronicleLayout.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/Transition.h"

#include "TBaseU/TImage.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::Chronicle {

// Sprites that share their tweens (a chapter pair, a folder row, a top item).
using SpriteGroup = std::vector<MdSprite*>;

class ChronicleBase : public TransitionMenu {
public:
    ChronicleBase();
    ~ChronicleBase() override;

    // Feeds the "movie" cast for `frame`: the background plays at half speed from its in point, with
    // the mean of two source frames on even frames, blurred 3 x 3, a still turned by its orientation.
    void UpdateFrame(int frame, int width, int height, bool mode1) override;
    // A chronicle frame depends on its number alone (the background movie is read at the frame's
    // time, the grain seeded by the frame), so clones may share a page's frames in any order.
    bool NeedsOrderedRendering() override { return false; }
    int GetStillFrame() override { return 1; }

    // The cast builders, which the scene scripts call first; each registers its casts with the stage.
    void AddBackdropCasts();
    void AddTitleCast();
    void AddChapterTitleCasts();
    void AddButtonTextCasts();
    void AddMovieCast();
    void AddArrowCasts();
    void AddChapterCasts(MenuInformation& menu, int offset);
    void AddFolderCasts(MenuInformation& menu, int offset);
    void AddAllChapterCasts();
    void AddAllFolderCasts();

    // --- Script helpers -------------------------------------------------------------------------
    // A sprite of `cast` at (x, y), sized when width and height are not negative, added on top.
    MdSprite* AddSprite(const std::string& cast, int x, int y, int width = -1, int height = -1);
    // A sprite of `cast` on a box of the pages' layout.
    MdSprite* AddSprite(const std::string& cast, const ChronicleLayout::StageBox& box);
    // The tween of frames first to last whose "alpha" runs from `from` to `to`.
    static std::unique_ptr<MdTween> Fade(int first, int last, int from, int to);
    // The same tween without keys.
    static std::unique_ptr<MdTween> Plain(int first, int last);
    static void Tween(const SpriteGroup& group, int first, int last, int from, int to);
    // Appends a tween of `length` frames with the alpha values to each sprite of the group.
    static void Append(const SpriteGroup& group, int length, int from, int to);

    // The dimmed background and the bands: "movie" with `movie` tweens (three first/last pairs, alpha
    // 0 up to 255, 255, 255 down to 0), "black" dimming at `dim`, two bands and the two gradations, the
    // five plain layers over frames `first` to `last`.
    void AddBackdrop(const int (&movie)[6], int dim, int first, int last);
    // The top menu's items: for each present button of `top` (at most four) its frame and its
    // caption centred on the layout point; four buttons stand in a grid, fewer in a column.
    std::vector<SpriteGroup> AddTopItems(MenuInformation& top);
    // The thumbnail and caption "chapter_movie_k" and "chapter_k" in the slot of button index i.
    SpriteGroup AddChapterPair(int k, int i);
    // The thumbnail, caption, small button and go-to-chapter caption of cast number k in row i mod 3.
    SpriteGroup AddFolderRow(int k, int i);
    // "title_chapter" and "line_h" at the bottom of the page.
    SpriteGroup AddChrome();
    // "arrow_top", "arrow_prev" and "arrow_next", numbered 0, 1, 2.
    SpriteGroup AddArrows();
    // 204 when `menu` has link j (0 top, 1 previous, 2 next), else 102.
    static int ArrowLevel(const MenuInformation& menu, int j);

protected:
    // The text cast of every builder; a test gives its own kind here.
    virtual std::unique_ptr<MdCastText> MakeTextCast(std::string name);
    // The background's picture source for `path`, not yet opened; null when none can be made.
    virtual std::unique_ptr<TImage> MakeMovieSource(const char16_t* path);

private:
    void AddText(const std::string& name, const LString& text, const LTextProperty* style, int size,
                 int alignment);
    void LoadPicture(MdCastBitmap& cast, const char16_t* fileName);
    // The background's source frame `index` (its first for a still), or the mean of it and the next
    // when `averaged`, blurred, a still turned; false when the source gives no picture.
    bool ReadBackground(int64_t index, bool still, bool averaged, TImage& picture);

    std::unique_ptr<TImage> m_movieSource;
    // What names the background movie's file as it is, when it is one: pages of one movie share its
    // prepared frames.
    std::optional<std::string> m_movieIdentity;
    MdSprite* m_movieSprite = nullptr; // the background's sprite, which never moves
    bool m_holdsShared = false;        // SharedBackgrounds::Hold was called for this page
    LVideoTime m_inPoint;
    LVideoTime m_outPoint;
    int32_t m_orientation = 0;
    GrainGenerator m_grain;
};

// Gives a page class its factory: a new object of the class, or null when memory runs out.
template <class Page> class ChroniclePage : public ChronicleBase {
public:
    ITransition* Create() override { return new (std::nothrow) Page(); }
};

} // namespace Velmora::Chronicle
