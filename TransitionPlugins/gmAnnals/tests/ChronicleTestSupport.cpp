// The chronicle tests' menus, stub casts, synthetic movie, dumps and goldens.
#include "ChronicleTestSupport.h"

#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdStage.h"

#include "TBaseU/TBrushSolid.h"
#include "TBaseU/TRegion.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Velmora::Testing {

namespace {

// The words returned here are written into the scene goldens, so changing one means rewriting
// those files. A null cast is a valid input: DumpScene passes whatever FindCast gives for the
// sprite's name, and "none" records that the stage has no such cast.
const char* CastKind(const MdCast* cast) {
    if (cast == nullptr) {
        return "none";
    }
    switch (cast->GetType()) {
    case MdCastText::kType:
        return "text";
    case MdCastBitmap::kType:
        return "bitmap";
    case 4:
        return "movie";
    case MdCastShape::kType:
        return "shape";
    default:
        return "other";
    }
}

std::string Point(const MdPoint& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

} // namespace

void StubTextCast::Draw(MdStage& stage, MdSprite& sprite, MdTween&, double) {
    MdRect rect = sprite.GetRect();
    stage.ScaleRect(rect);
    // Folds the text into a number in the FNV-1a way, one UTF-16 unit at a time, with the product
    // wrapping at 32 bits. Different texts thus nearly always get different colours, and an empty
    // text keeps the start value, giving 0x1C9DC5.
    uint32_t colour = 0x811C9DC5u;
    for (char16_t c : GetText()) {
        colour = (colour ^ c) * 16777619u;
    }
    // The rectangle is tested after scaling, so a box that shrinks to nothing at a small render
    // size is skipped too.
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0 || sprite.GetAlpha() <= 0) {
        return;
    }
    // Alpha goes in the top byte and the low 24 bits of the hash below it; an alpha of 204 gives
    // 0xCC in the top byte.
    const TBrushSolid brush(static_cast<uint32_t>(sprite.GetAlpha()) << 24 | (colour & 0xFFFFFF));
    brush.FillRegion(stage.GetPicture(), TRegion(rect.left, rect.top, rect.right, rect.bottom), 1);
}

// Each channel wraps at 256 on its own. Frame 10 gives blue 400 - 256 = 144, green 90 and red 190.
// Frames 0 to 255 all differ, and frame 256 has the colour of frame 0 again.
uint32_t MovieColour(uint32_t k) {
    return ((k * 40u) & 0xFFu) | (((k * 7u + 20u) & 0xFFu) << 8) | (((200u - k) & 0xFFu) << 16);
}

// Both ways of reading the movie end here, so the counter sees every decode, and m_frame is where
// GetNextImage goes on from. The frame number is also stored on the image as current_frame.
void SyntheticMovie::Show(uint32_t frame) {
    m_frame = frame;
    if (m_decodes != nullptr) {
        ++*m_decodes;
    }
    Create(64, 48, TPixelFormatRGB24);
    const uint32_t colour = MovieColour(frame);
    for (int y = 0; y < 48; ++y) {
        uint8_t* pixel = GetLine(y);
        for (int x = 0; x < 64; ++x, pixel += 3) {
            pixel[0] = static_cast<uint8_t>(colour & 0xFF);
            pixel[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
            pixel[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        }
    }
    AddUInt32(u"current_frame", frame);
}

int SyntheticMovie::GetImage(uint32_t milliseconds) {
    // Time is turned into a frame at 30000/1001 frames per second, rounded down: 33 ms is still
    // frame 0, 34 ms is frame 1 and 1001 ms is frame 30. The product is taken in 64 bits because
    // it would overflow 32 bits above about 143 million ms.
    Show(static_cast<uint32_t>(static_cast<uint64_t>(milliseconds) * 30 / 1001));
    return 0;
}

// The movie has no end: each call succeeds with one frame more. Without an earlier GetImage the
// first call shows frame 1, as m_frame starts at 0.
int SyntheticMovie::GetNextImage() {
    Show(m_frame + 1);
    return 0;
}

ChronicleMenuTest::ChronicleMenuTest() {
    style.SetFontSize(20);
    style.SetSingleByteFontFace(u"DejaVu Sans");
    style.SetMultiByteFontFace(u"DejaVu Sans");
    style.SetFontColor(0xE0F0FF);
    style.SetFontColorAlpha(255);
    // Menus that others link to are made first, because the button lists of top4 and top2 take the
    // pointers by value and would otherwise hold null. The free menus are named after their items,
    // not their buttons, at two buttons an item.
    chapter6 = &MakeMenu(u"Chapters", 6, u"Scene");
    chapter2 = &MakeMenu(u"More Chapters", 2, u"Late scene");
    free3 = &MakeMenu(u"Albums", 6, u"Album");
    free1 = &MakeMenu(u"Last Album", 3, u"Odd");
    top4 = &MakeMenu(u"Our Summer", 4, u"Item", {chapter6, chapter6, free3, nullptr});
    top2 = &MakeMenu(u"Two Ways", 2, u"Way", {free3, chapter6});
    SetNext(*chapter6, *chapter2);
    SetPrevious(*chapter2, *chapter6);
    SetNext(*free3, *free1);
    SetPrevious(*free1, *free3);
    // The top link of all four pages leads to top4, even for those that top2 also links to.
    for (ILStructMenu* menu : {chapter6, chapter2, free3, free1}) {
        SetTop(*menu, *top4);
    }
}

std::string DumpScene(MdStage& stage) {
    std::ostringstream out;
    out << "stage " << stage.GetWidth() << "x" << stage.GetHeight() << "\n";
    for (int i = 0; i < stage.GetSpriteCount(); ++i) {
        MdSprite& sprite = stage.GetSprite(i);
        out << i << " " << sprite.GetCastName() << " " << CastKind(stage.FindCast(sprite.GetCastName()))
            << " at " << Point(sprite.GetPosition()) << " anchor " << Point(sprite.GetCenter()) << " size "
            << sprite.GetWidth() << "x" << sprite.GetHeight() << " alpha " << sprite.GetAlpha() << "\n";
        const MdTweens& tweens = sprite.GetTweens();
        // A property that the tween lacks prints nothing. A fade over frames 1 to 30 reads "1-30
        // alpha 0->204". `point` serves both position and size, as it is printed only after a
        // successful GetValue.
        for (int t = 0; t < tweens.GetCount(); ++t) {
            const MdTween& tween = tweens[t];
            out << "    " << tween.GetFirstFrame() << "-" << tween.GetLastFrame();
            MdTweenValue<int> alpha;
            if (tween.GetValue("alpha", alpha)) {
                out << " alpha " << alpha.from << "->" << alpha.to;
            }
            MdTweenValue<MdPoint> point;
            if (tween.GetValue("pos", point)) {
                out << " pos " << Point(point.from) << "->" << Point(point.to);
            }
            if (tween.GetValue("size", point)) {
                out << " size " << Point(point.from) << "->" << Point(point.to);
            }
            out << "\n";
        }
    }
    return out.str();
}

std::string DumpFrames(ITransition& page, const std::vector<int>& frames) {
    std::ostringstream out;
    auto& effect = dynamic_cast<Transition&>(page);
    for (int frame : frames) {
        page.RenderFrameMode0(frame, 32, 24);
        MdStage& stage = effect.GetStage();
        out << "frame " << frame << "\n";
        for (int i = 0; i < stage.GetSpriteCount(); ++i) {
            MdSprite& sprite = stage.GetSprite(i);
            // Skipped sprites keep their index, so the numbers in a dump can have gaps, and a
            // frame that shows nothing leaves just its heading. A sprite with a tween is listed
            // even at alpha 0.
            if (stage.FindCast(sprite.GetCastName()) == nullptr || sprite.GetTweens().Find(frame) == nullptr) {
                continue;
            }
            const MdRect rect = sprite.GetRect();
            out << "  " << i << " " << sprite.GetCastName() << " alpha " << sprite.GetAlpha() << " rect "
                << rect.left << "," << rect.top << " " << rect.GetWidth() << "x" << rect.GetHeight() << "\n";
        }
    }
    return out.str();
}

uint64_t HashPicture(const TImage& picture) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* line = picture.GetLine(y);
        // Counts the bytes that hold pixels, 64 * 24 / 8 = 192 for a row of the synthetic movie,
        // so any padding after them stays out of the hash.
        for (int x = 0; x < picture.GetWidth() * picture.GetBitCount() / 8; ++x) {
            hash = (hash ^ line[x]) * 0x100000001B3ull;
        }
    }
    return hash;
}

void ExpectGolden(const std::string& name, const std::string& text) {
    const std::string path = std::string(GMANNALS_GOLDEN_DIR) + "/" + name + ".txt";
    // An update run writes the file and returns without comparing. Both directions use binary
    // mode, so line ends are compared exactly as written.
    if (const char* update = std::getenv("VELMORA_UPDATE_GOLDENS"); update != nullptr && update[0] == '1') {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // A missing golden fails the test instead of being created. The assertion leaves only this
    // function, so CheckGolden still releases its page.
    ASSERT_TRUE(in.good()) << "no golden " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str()) << "golden " << path;
}

} // namespace Velmora::Testing
