// The background movie of the opening and top pages, over a synthetic movie: half speed, the mean of
// two source frames on even page frames, and the frame's own picture where no mean can be formed.
#include "CelebratePages.h"
#include "CelebrateTestSupport.h"

#include "TransitionFramework/MdCastBitmap.h"

namespace Velmora::Testing {
namespace {

// Frame k is a picture of one grey, 10 k; the pictures after `resizeFrom` are half as large.
class GreyMovie : public TImage {
public:
    explicit GreyMovie(uint32_t resizeFrom) : m_resizeFrom(resizeFrom) {}
    int Open(const char16_t*, int, int, int) override { return 0; }
    uint32_t GetImageType() const override { return TImageTypeMovie; }
    int GetPreview(int, int) override { return -1; }
    int GetImage(uint32_t milliseconds) override {
        Show(static_cast<uint32_t>(static_cast<uint64_t>(milliseconds) * 30 / 1001));
        return 0;
    }
    int GetNextImage() override {
        Show(m_frame + 1);
        return 0;
    }
    int SetSetting(int) override { return 0; }

private:
    void Show(uint32_t frame) {
        m_frame = frame;
        const int scale = frame > m_resizeFrom ? 1 : 2;
        Create(32 * scale, 24 * scale, TPixelFormatRGB24);
        for (int y = 0; y < GetHeight(); ++y) {
            std::fill_n(GetLine(y), 3 * GetWidth(), static_cast<uint8_t>(10 * frame));
        }
        AddUInt32(u"current_frame", frame);
    }
    uint32_t m_resizeFrom;
    uint32_t m_frame = 0;
};

class MovieTop : public Celebrate::CelebrateTop {
public:
    explicit MovieTop(uint32_t resizeFrom) : m_resizeFrom(resizeFrom) {}

protected:
    std::unique_ptr<TImage> MakeMovieSource(const char16_t*) override {
        return std::make_unique<GreyMovie>(m_resizeFrom);
    }

private:
    uint32_t m_resizeFrom;
};

using CelebrateMovie = MenuTest;

TEST_F(CelebrateMovie, EvenFramesShowTheMeanOrTheFramesOwnPicture) {
    auto video = std::make_shared<FakeVideo>(u"/movie.mts", 100);
    ILStructMenu& menu = AddMenu(video);
    struct Case {
        uint32_t resizeFrom;
        int frame;
        int grey; // of the "movie" cast's picture after the frame
    } const cases[] = {
        {1000, 1, 0},  // source frame 0
        {1000, 4, 15}, // the mean of source frames 1 and 2
        {1000, 5, 20}, // source frame 2
        {1, 4, 10},    // source frame 2 is smaller: frame 1 alone, not an empty picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        MovieTop page(c.resizeFrom);
        page.SetMenus(&menu, nullptr);
        page.RenderFrameMode0(c.frame, 64, 48);
        auto* cast = dynamic_cast<MdCastBitmap*>(page.GetStage().FindCast("movie"));
        ASSERT_NE(cast, nullptr);
        ASSERT_NE(cast->GetImage(), nullptr);
        ASSERT_TRUE(cast->GetImage()->IsValid());
        EXPECT_EQ(cast->GetImage()->GetLine(10)[4 * 10 + 1], c.grey);
    }
}

} // namespace
} // namespace Velmora::Testing
