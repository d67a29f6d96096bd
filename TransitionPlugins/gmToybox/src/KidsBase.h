// KidsBase: the common base of every page of the kids menu theme: the builders of the theme's casts
// (the white ground, the title spelt in letter balls, the top captions, the arrows, the movie ball, the
// chapter balls and the free items), the motion tables the scripts walk, and the per-frame update that
// wraps the current movie frames around the balls.
#pragma once

#include "KidsBalls.h"

#include "TransitionFramework/MdArray.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionFramework/Transition.h"

#include "TBaseU/TImage.h"
#include "Utility/LRandom.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Velmora::Kids {

// The cast names of the top menu's four captions.
extern const char* const kTopItemCasts[4];
// The title balls' colours (COLORREF), by letter place modulo 24.
extern const uint32_t kTitleColours[24];
// The chapter balls' colours (COLORREF): balls 1-6 of an odd page wear 1-6, of an even page 7-12.
extern const uint32_t kChapterColours[12];
constexpr uint32_t kMovieColour = 0x1D3CE1;
// A chapter menu shows six balls a page, a free menu three items.
constexpr int kBallsPerMenu = 6;
constexpr int kItemsPerMenu = 3;
constexpr int kBallRadius = 128;

class KidsBase : public TransitionMenu {
public:
    KidsBase();
    ~KidsBase() override;

    // The movie and chapter balls are read forward, frame by frame.
    bool NeedsOrderedRendering() override { return true; }
    int GetStillFrame() override { return 1; }
    // Pours the movie's frame into "movie" and each chapter's frame into its "ball_n"; past the
    // background's out point nothing changes.
    void UpdateFrame(int frame, int width, int height, bool mode1) override;

    // --- Cast builders ------------------------------------------------------------------------------
    // The shape "white".
    void BuildBackground();
    // The letter balls "title_00", "title_01", ... of the source menu's title (line breaks kept), laid
    // out in rows of twelve places, every line starting a row; an empty title spells twelve plain balls.
    // Seeds the page's generator with the sum of the title's units, one draw a letter place.
    void BuildTitle();
    // The captions of the top menu's first four buttons (the destination's when the source has a top
    // link), size 24, right-aligned in the left column and left-aligned in the right one.
    void BuildTopItems();
    // "arrow_t", "arrow_p" and "arrow_n".
    void BuildArrows();
    // The background movie's reader and, when it opens, the empty picture cast "movie".
    void BuildMovie();
    // The chapter balls of the source (numbered from 1) and of the destination (from 7): six a menu.
    void BuildChapterItems();
    void BuildChapterBalls(MenuInformation& menu, int first);
    // The free items of the source (numbered from 1) and of the destination (from 4): three a menu,
    // their movies' edges feathered over 32 pixels; then "small_button".
    void BuildFreeItems();
    void BuildFolderItems(MenuInformation& menu, int first);
    // The start of every scene that begins on a chapter page: the stage sized, "white", the title, the
    // chapter balls and captions and the arrows.
    void StartChapterScene();
    // The motion tables of the page class, each entries `first` to `last` of its built-in table (held
    // to the table): the movie ball's path, the star's flight of the NTSC or PAL opening, and the path
    // of ball place `place` (0-11) into ballX, ballY and ballSide[place].
    void BuildMovieTables(int first, int last);
    void BuildCursorTables(bool pal);
    void BuildBallTables(int place, int first, int last);

    // The ball table for frames of width x height (radius 128), made once per size.
    BallMask& GetBallMask(int width, int height);

    // --- Script helpers -----------------------------------------------------------------------------
    // The next number of the page's generator (0 to 32767), continuing the title's draws.
    int Rand() { return m_random.Next(); }
    unsigned GetTitleLetterCount() const { return m_titleLetters; }
    static std::string Numbered(const char* pattern, int number);
    // A sprite of `cast` at `offset`, `size` unless negative (the cast's own), anchored at `anchor`, with
    // the tweens it is given, added to the stage.
    MdSprite* AddSprite(const std::string& cast, MdPoint offset, MdPoint size, std::unique_ptr<MdTween> tween,
                        MdPoint anchor = {0, 0});
    // A tween of frames first to last without keys.
    static std::unique_ptr<MdTween> Show(int first, int last);
    // The title's letter sprites as the top page lays them out (rows of twelve places 47 pixels apart,
    // each shifted by two draws of the page's generator), each shown over frames 1 to `length`.
    void AddTitleSprites(int length);
    // An arrow at (x, y) over frames first to last: solid when `linked`, else at 30 percent (76).
    void AddArrow(const std::string& cast, MdPoint at, bool linked, int first, int last);
    // The top page's layout leaving over a page of `length` frames: the white ground and the title stay,
    // the captions fade out over 1-15, the finished line holds over 1-15 and fades over 16-30, the
    // movie ball walks the movie arrays over 1-20 fading from 178 to 0.
    void AddTopLeaving(int length);
    // The three arrows fading in to the destination's links: the top arrow over first to first + 19,
    // the previous one 5 frames later and the next one 10 frames later, each held to `length`. Nothing
    // without a destination menu.
    void AddArrivingArrows(int first, int length);
    // The destination free menu's rows (three at most) flying up from 400 below and bouncing into place,
    // row r from 27 + 2r, over a page of `length` frames.
    void AddArrivingRows(int length);
    // The source free menu's rows (three at most) solid over 1-5 and fading out over 6-20.
    void AddLeavingRows();
    // Item n's four sprites on row (n - 1) mod 3: its caption, its movie, the small button and the
    // link's caption on it, each given copies of `tweens`.
    void AddFolderRow(int n, const MdTweens& tweens);
    // The destination chapter menu's balls (six at most) popping up on the odd page's places, ball k
    // along path k over 31 + 5k to `length`, its caption fading in over 61 + 5k to 90 + 5k.
    void AddArrivingBalls(int length);
    // The top page's layout arriving over a page of `length` frames: the white ground and the title,
    // the line fading in over 26-55, the top captions over 56-75 ... 71-90 and the movie ball growing
    // back along the movie arrays from 46.
    void AddTopArriving(int length);
    // An arrow at `at` holding `from` to `change` - 1, changing to `to` over `change` to `settle` and
    // holding that to `length`.
    void AddChangingArrow(const char* cast, MdPoint at, int from, int to, int change, int settle, int length);
    // An arrow's opacity: solid with its link, else 30 percent (76).
    static int ArrowAlpha(bool linked) { return (linked ? 100 : 30) * 255 / 100; }
    // The source chapter page's balls leaving one after another (ball K waits 2K frames, then swells,
    // shrinks and fades over 30 frames along its leaving path), their captions fading over
    // 2K + 5 to 2K + 20 (six at most).
    void AddLeavingBalls();
    // The source's arrows fading out over 1-15 from their links' opacities.
    void AddLeavingArrows();
    // "pos_x", "pos_y", "size_w" and "size_h" of `tween` walking ball place `place`'s arrays.
    void WalkBallPath(MdTween& tween, int place) const;
    // A picture cast of `name` from the plug-in's folder plus `fileName`, else the resource.
    void AddPicture(const std::string& name, const char16_t* fileName);

    MdArray movieX;
    MdArray movieY;
    MdArray movieSide;
    MdArray cursorX;
    MdArray cursorY;
    MdArray cursorSide;
    MdArray ballX[2 * kBallsPerMenu];
    MdArray ballY[2 * kBallsPerMenu];
    MdArray ballSide[2 * kBallsPerMenu];

protected:
    // The background's picture source for `path`, not yet opened; null when none can be made.
    virtual std::unique_ptr<TImage> MakeMovieSource(const char16_t* path);

private:
    LRandom m_random;
    unsigned m_titleLetters = 0;
    std::unique_ptr<TImage> m_movie;
    LVideoTime m_inPoint;
    LVideoTime m_outPoint;
    int32_t m_orientation = 0;
    MdMovieFrameSource m_ballSources[2 * kBallsPerMenu];
    std::map<uint32_t, std::unique_ptr<BallMask>> m_masks;
};

// The skeleton every page class shares: its factory, kind and length; the scene is the class's own.
template <class Page, const GUID& Kind, int Length> class KidsKind : public KidsBase {
public:
    static constexpr int kLength = Length;
    ITransition* Create() override { return new (std::nothrow) Page(); }
    const GUID* GetKind() override { return &Kind; }
    int GetLength() override { return Length; }
};

} // namespace Velmora::Kids
