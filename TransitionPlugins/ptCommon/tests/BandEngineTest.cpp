// The band engine: how Run cuts an area into bands, which thread renders which, the results, and the
// picture descriptors.
#include "ptCommon/BandEngine.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace Velmora {
namespace {

struct RecordedBand {
    int top;
    int bottom;
    int left;
    int right;
    bool onCaller;
};

// A kernel that records its bands and answers the codes a test gives it.
class BandRecorder : public CSeBaseEffect {
public:
    int RenderBand(const RECT* band) override {
        std::lock_guard lock(m_lock);
        bands.push_back(
            {band->top, band->bottom, band->left, band->right, pthread_equal(pthread_self(), m_caller) != 0});
        const auto code = codes.find(band->top);
        return code != codes.end() ? code->second : 0;
    }
    int Setup(const RECT*) override {
        ++setups;
        return setupResult;
    }
    int Cleanup(const RECT*) override {
        ++cleanups;
        return 7;
    }
    std::vector<RecordedBand> Sorted() {
        std::vector<RecordedBand> sorted = bands;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
        return sorted;
    }

    std::map<int, int> codes; // by band top
    int setupResult = 0;
    int setups = 0;
    int cleanups = 0;
    std::vector<RecordedBand> bands;

private:
    std::mutex m_lock;
    pthread_t m_caller = pthread_self();
};

class BandEngineTest : public ::testing::Test {
protected:
    void SetUp() override { InitEffectEngine(); }
    // A target of the given size (no pixels: the recorder writes none).
    void Target(int width, int height) {
        m_target.Attach(1, 0, width, height, 4, width * 4, nullptr);
        m_list.target = &m_target;
        m_kernel.AttachImages(&m_list);
    }

    SeImageDesc m_target;
    SeImageList m_list;
    BandRecorder m_kernel;
};

TEST_F(BandEngineTest, BandsFollowTheAreaAndTheLastIsRenderedOnTheCaller) {
    struct Case {
        int width, height;
        bool wholeTarget;
        RECT area;
        std::vector<std::pair<int, int>> rows;
    };
    const Case cases[] = {
        {640, 480, true, {}, {{0, 120}, {120, 240}, {240, 360}, {360, 480}}},
        {640, 481, false, {0, 0, 640, 481}, {{0, 120}, {120, 240}, {240, 360}, {360, 481}}},
        {640, 480, false, {10, 5, 30, 8}, {{5, 6}, {6, 7}, {7, 8}}},
        {8, 1, true, {}, {{0, 1}}},
        // An area past the target is cut to it.
        {16, 8, false, {-4, -2, 40, 20}, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " rows " << c.rows.size());
        m_kernel.bands.clear();
        m_kernel.cleanups = 0;
        Target(c.width, c.height);
        EXPECT_EQ(m_kernel.Run(c.wholeTarget ? nullptr : &c.area), 0);
        const std::vector<RecordedBand> bands = m_kernel.Sorted();
        ASSERT_EQ(bands.size(), c.rows.size());
        const int left = c.wholeTarget ? 0 : std::max(c.area.left, 0);
        const int right = c.wholeTarget ? c.width : std::min(c.area.right, c.width);
        for (size_t k = 0; k < bands.size(); ++k) {
            EXPECT_EQ(bands[k].top, c.rows[k].first) << k;
            EXPECT_EQ(bands[k].bottom, c.rows[k].second) << k;
            EXPECT_EQ(bands[k].left, left) << k;
            EXPECT_EQ(bands[k].right, right) << k;
            EXPECT_EQ(bands[k].onCaller, k + 1 == bands.size()) << k;
        }
        EXPECT_EQ(m_kernel.cleanups, 1);
    }
}

TEST_F(BandEngineTest, SetupFailureAndBandResults) {
    Target(640, 480);
    m_kernel.setupResult = 5;
    EXPECT_EQ(m_kernel.Run(nullptr), 5) << "Setup's code";
    EXPECT_TRUE(m_kernel.bands.empty()) << "no band after a failed Setup";
    EXPECT_EQ(m_kernel.cleanups, 1);

    m_kernel.setupResult = 0;
    m_kernel.codes = {{0, 2}};
    EXPECT_EQ(m_kernel.Run(nullptr), 2) << "a worker's 2 wins over the caller's 0";
    m_kernel.codes = {{0, 2}, {240, 3}, {360, 9}};
    EXPECT_EQ(m_kernel.Run(nullptr), 3) << "the last failing worker wins";
    m_kernel.codes = {{360, 9}};
    EXPECT_EQ(m_kernel.Run(nullptr), 9) << "the caller's code when every worker succeeds";

    const RECT empty{5, 5, 5, 100};
    m_kernel.cleanups = 0;
    m_kernel.setups = 0;
    EXPECT_EQ(m_kernel.Run(&empty), 0);
    EXPECT_EQ(m_kernel.setups, 0) << "an empty area runs nothing";
    BandRecorder bare;
    EXPECT_EQ(bare.Run(nullptr), 0) << "no pictures attached";
    EXPECT_EQ(bare.setups, 0);
}

TEST_F(BandEngineTest, BandsOfWorkersThatCannotStartAreRenderedOnTheCaller) {
    // A default stack no system can give makes every thread start fail.
    pthread_attr_t normal;
    ASSERT_EQ(pthread_getattr_default_np(&normal), 0);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, static_cast<size_t>(1) << 62), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    Target(64, 8);
    m_kernel.codes = {{2, 4}};
    const int result = m_kernel.Run(nullptr);
    ASSERT_EQ(pthread_setattr_default_np(&normal), 0);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&normal);

    EXPECT_EQ(result, 4);
    const std::vector<RecordedBand> bands = m_kernel.Sorted();
    ASSERT_EQ(bands.size(), 4u);
    for (const RecordedBand& band : bands) {
        EXPECT_TRUE(band.onCaller) << band.top;
    }
}

TEST(SeImageDesc, DescribeImageSetsAlphaAndAddressesPixels) {
    TImage picture;
    ASSERT_TRUE(picture.Create(3, 2, 32));
    picture.GetLine(1)[2 * 4] = 0x5A;
    SeImageDesc opaque;
    DescribeImage(&opaque, &picture, 255);
    EXPECT_EQ(opaque.kind, 1);
    EXPECT_EQ(opaque.alphaFlag, 0x10000);
    EXPECT_EQ(opaque.width, 3);
    EXPECT_EQ(opaque.height, 2);
    EXPECT_EQ(opaque.bytesPerPixel, 4);
    EXPECT_EQ(opaque.stride, picture.GetWidthBytes());
    EXPECT_EQ(opaque.ownership, SeImageDesc::kBorrowed);
    EXPECT_EQ(opaque.PixelAt(2, 1), picture.GetLine(1) + 8);
    EXPECT_EQ(*opaque.PixelAt(2, 1), 0x5A);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(picture.GetLine(y)[4 * x + 3], 255);
        }
    }
    picture.GetLine(0)[3] = 17;
    SeImageDesc untouched;
    DescribeImage(&untouched, &picture, 0);
    EXPECT_EQ(untouched.alphaFlag, 0);
    EXPECT_EQ(picture.GetLine(0)[3], 17) << "alpha 0 leaves the alpha bytes";
    untouched.Release();
    EXPECT_EQ(untouched.data, nullptr);
    EXPECT_EQ(untouched.ownership, SeImageDesc::kEmpty);
    SeImageDesc none;
    DescribeImage(&none, nullptr, 255);
    EXPECT_FALSE(none.HasPixels32());
}

} // namespace
} // namespace Velmora
