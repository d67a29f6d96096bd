// External-input tuners: channels, stream settings and their selection, and a tuner a client keeps.
#include "HomeNetTestSupport.h"

#include "OrbelTuner.h"

#include "HomeNetSource/ILOrbelTuner.h"
#include "HomeNetSource/ILOrbelTunerSetting.h"
#include "HomeNetSource/ILResolution.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <limits>

namespace {

using namespace HomeNetTest;
using Velmora::ILOrbelTuner;
using Velmora::ILOrbelTunerSetting;

// Four formats: 6000000, 8000000 and 8000000 bit/s of MPEG-2 (NTSC, NTSC, PAL), and 4000000 of another codec.
const char* const kFourSettings = "[child]\ntype = 7\ninputs = Video 1, S-Video, Line\n"
                                  "res = 750000, MPEG2V, 29.97, 720x480\n"
                                  "res = 1000000, MPEG2V, 29.97, 720x480\n"
                                  "res = 1000000, MPEG2V, 25, 720x576\n"
                                  "res = 500000, MPEG4, 29.97, 352x240\n";

class TunerTest : public ClientTest {
protected:
    ILOrbelTuner* FindTuner(const std::string& child) {
        StartServers({{"live", LiveServer("uuid:live", child)}});
        EXPECT_NE(CreateManager(), nullptr);
        EXPECT_TRUE(SearchAndWait(60000));
        EXPECT_EQ(recorder_.Count(Velmora::ORBEL_SEARCH_COMPLETED), 1u);
        return manager_->GetExternalInputTunerCount() == 1 ? manager_->GetExternalInputTuner(0) : nullptr;
    }
};

TEST_F(TunerTest, ChannelsAreTheInputsOfTheServersTuner) {
    ILOrbelTuner* tuner = FindTuner(kFourSettings);
    ASSERT_NE(tuner, nullptr);
    EXPECT_TRUE(tuner->IsExternalInput());
    ASSERT_EQ(tuner->GetChannelCount(), 3u);
    EXPECT_EQ(tuner->GetChannelName(0).Text(), u"Video 1");
    EXPECT_EQ(tuner->GetChannelName(1).Text(), u"S-Video");
    EXPECT_EQ(tuner->GetChannelName(2).Text(), u"Line");
    EXPECT_THROW(tuner->GetChannelName(3), Velmora::ArrayIndexOutOfBoundsException);

    auto* own = dynamic_cast<Velmora::OrbelTuner*>(tuner);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetSelectedChannel(), -1);
    EXPECT_FALSE(tuner->SelectChannel(0xFFFFFFFFu)) << "nothing selected is no channel";
    EXPECT_TRUE(tuner->SelectChannel(1));
    EXPECT_TRUE(tuner->SelectChannel(1));
    EXPECT_FALSE(tuner->SelectChannel(3));
    EXPECT_EQ(own->GetSelectedChannel(), 1);
}

TEST_F(TunerTest, SettingsAreTheServersResourcesAndSelectByBitRateAndVideoSystem) {
    ILOrbelTuner* tuner = FindTuner(kFourSettings);
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(tuner->GetAvailableSettingCount(), 4u);
    struct Expected {
        int32_t codec;
        int32_t frameRate;
        uint32_t bitRate;
        uint32_t width;
        uint32_t height;
    };
    const Expected settings[] = {{0, 0, 6000000, 720, 480},
                                 {0, 0, 8000000, 720, 480},
                                 {0, 1, 8000000, 720, 576},
                                 {-1, 0, 4000000, 352, 240}};
    for (uint32_t i = 0; i < 4; ++i) {
        ILOrbelTunerSetting* setting = tuner->GetAvailableSetting(i);
        EXPECT_EQ(setting->GetIndex(), static_cast<int32_t>(i));
        EXPECT_EQ(setting->GetCodec(), settings[i].codec) << i;
        EXPECT_EQ(setting->GetFrameRate(), settings[i].frameRate) << i;
        EXPECT_EQ(setting->GetBitRate(), settings[i].bitRate) << i;
        EXPECT_EQ(setting->GetResolution()->GetWidth(), settings[i].width) << i;
        EXPECT_EQ(setting->GetResolution()->GetHeight(), settings[i].height) << i;
    }
    try {
        tuner->GetAvailableSetting(4);
        ADD_FAILURE() << "there are four settings";
    } catch (const Velmora::ArrayIndexOutOfBoundsException& e) {
        EXPECT_STREQ(e.what(), "OrbelTuner::GetAvailableSetting");
    }

    struct Selection {
        uint32_t maximum;
        bool ntsc;
        bool found;
        uint32_t bitRate;
        int32_t resource;
    };
    const Selection selections[] = {{7000000, true, true, 6000000, 0},
                                    {9000000, true, true, 8000000, 1},
                                    {9000000, false, true, 8000000, 2},
                                    {1000000, true, false, 0, 0}};
    auto* own = dynamic_cast<Velmora::OrbelTuner*>(tuner);
    ASSERT_NE(own, nullptr);
    for (const Selection& selection : selections) {
        EXPECT_EQ(tuner->SelectSetting(selection.maximum, selection.ntsc), selection.found)
            << selection.maximum;
        EXPECT_EQ(tuner->GetSelectedBitRate(), selection.bitRate) << selection.maximum;
        EXPECT_EQ(own->GetSelectedResource(), selection.resource) << selection.maximum;
    }
}

TEST(BitRate, IsTheServersBytesPerSecondTimesEightInSixtyFourBits) {
    struct Case {
        const char16_t* text;
        uint64_t bitRate;
    };
    const Case cases[] = {
        {u"1000000", 8000000},
        {u"", 0},
        {u"abc", 0},
        {u"-5", 0},
        {u" +12", 96},
        {u"12kB", 96},
        {u"536870911", 4294967288ull},
        {u"536870912", 4294967296ull},
        {u"99999999999999999999999", std::numeric_limits<uint64_t>::max()},
    };
    for (const Case& expected : cases) {
        EXPECT_EQ(Velmora::BitRateFromBytesText(expected.text), expected.bitRate)
            << Velmora::LString(expected.text).GetMBCSString();
    }
}

TEST_F(TunerTest, BitRatesOfZeroOrBeyondThirtyTwoBitsAreNoCandidates) {
    ILOrbelTuner* tuner = FindTuner("[child]\ntype = 7\ninputs = A\n"
                                    "res = 536870912, MPEG2V, 29.97, 720x480\n"
                                    "res = 0, MPEG2V, 29.97, 720x480\n"
                                    "res = , MPEG2V, 29.97, 720x480\n"
                                    "res = 536870911, MPEG2V, , 720x480\n");
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(tuner->GetAvailableSettingCount(), 4u);
    EXPECT_EQ(tuner->GetAvailableSetting(0)->GetBitRate(), 0u) << "2^32 does not fit";
    EXPECT_EQ(tuner->GetAvailableSetting(2)->GetBitRate(), 0u) << "missing";
    EXPECT_EQ(tuner->GetAvailableSetting(3)->GetFrameRate(), -1);
    for (bool ntsc : {true, false}) {
        EXPECT_TRUE(tuner->SelectSetting(std::numeric_limits<uint32_t>::max(), ntsc));
        EXPECT_EQ(tuner->GetSelectedBitRate(), 4294967288u) << "an unknown frame rate suits both systems";
    }
    EXPECT_FALSE(tuner->SelectSetting(4294967287u, true));
    EXPECT_EQ(tuner->GetSelectedBitRate(), 0u) << "a failed selection clears the earlier one";
}

TEST_F(TunerTest, ADownloadWithoutASettingIsRefusedWithoutAnEvent) {
    ILOrbelTuner* tuner = FindTuner(kFourSettings);
    ASSERT_NE(tuner, nullptr);
    ASSERT_TRUE(tuner->SelectChannel(0));
    EXPECT_FALSE(tuner->SelectSetting(1000000, true));
    EXPECT_EQ(tuner->StartDownload(60), -1);
    EXPECT_EQ(tuner->CancelDownload(), -1);
    EXPECT_EQ(tuner->StopDownload(), -1);
    ASSERT_NE(tuner->GetFile(), nullptr);
    EXPECT_TRUE(tuner->GetFile()->IsNullFile());
    tuner->ReleaseFile();
    EXPECT_TRUE(tuner->GetFile()->IsNullFile());
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_COMPLETED}));
}

TEST_F(TunerTest, ATunerTheClientKeepsOutlivesTheManager) {
    ILOrbelTuner* tuner = FindTuner(kFourSettings);
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->AddRef(), 3) << "the server's list, its root container and ours";
    ReleaseManager();
    EXPECT_EQ(tuner->GetParent(), nullptr) << "the server went";
    EXPECT_EQ(tuner->GetChannelName(1).Text(), u"S-Video");
    tuner->SetMarked();
    EXPECT_TRUE(tuner->IsMarked());
    const std::vector<std::string> before = Velmora::FakeMedia::ReadTrace(trace_);
    ASSERT_TRUE(tuner->SelectSetting(9000000, true));
    EXPECT_EQ(tuner->StartDownload(60), -1) << "no library to download through";
    EXPECT_EQ(tuner->CancelDownload(), -1);
    EXPECT_EQ(tuner->Release(), 0);
    EXPECT_EQ(Velmora::FakeMedia::ReadTrace(trace_), before)
        << "the library is closed: the tuner leaves it alone";
}

} // namespace
