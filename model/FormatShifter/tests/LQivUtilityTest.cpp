// Tests of the translation of media-engine descriptions into codec numbers and aspect values.
#include "FormatShifter/LQivUtility.h"

#include "FormatShifter/ILQivMediaFacts.h"

#include <gtest/gtest.h>

namespace {

using Velmora::LQivUtility;

// Gives fixed answers in place of a real media object. The two aspect pairs differ, 4 and 3
// against 16 and 9, so a result shows which getter was asked.
class FakeFacts : public Velmora::ILQivMediaFacts {
public:
    FakeFacts(int type, int mpegKind, int audioKind)
        : m_type(type), m_mpegKind(mpegKind), m_audioKind(audioKind) {}
    int GetMediaType() const override { return m_type; }
    int GetMpegKind() const override { return m_mpegKind; }
    int GetMpegAudioKind() const override { return m_audioKind; }
    void GetAspect(uint32_t& first, uint32_t& second) const override {
        first = 4;
        second = 3;
    }
    void GetMpegAspect(uint32_t& first, uint32_t& second) const override {
        first = 16;
        second = 9;
    }

private:
    int m_type;
    int m_mpegKind;
    int m_audioKind;
};

// One row: three answers from the engine and the video and audio numbers expected for them, with
// -1 for a refusal.
struct CodecCase {
    int type, mpegKind, audioKind;
    int video, audio;
};

class LQivUtilityCodecs : public ::testing::TestWithParam<CodecCase> {};

TEST_P(LQivUtilityCodecs, TranslateEngineTypesAndMpegKinds) {
    const CodecCase& c = GetParam();
    const FakeFacts facts(c.type, c.mpegKind, c.audioKind);
    EXPECT_EQ(LQivUtility::GetVideoFormat(&facts), c.video);
    EXPECT_EQ(LQivUtility::GetAudioFormat(&facts), c.audio);
}

// For type 1 the MPEG kind decides, and for MPEG kind 1 the audio kind as well: {1, 1, 5} gives
// video 5 and audio 11, while audio kinds 0 and 1 give audio 4. With MPEG kind 0 the audio kind
// changes nothing. The last row has usable MPEG values but type 0, and is refused.
INSTANTIATE_TEST_SUITE_P(Types, LQivUtilityCodecs,
                         ::testing::Values(CodecCase{2, -1, 0, 0, 0}, CodecCase{3, -1, 0, 1, 1},
                                           CodecCase{4, -1, 0, 2, 2}, CodecCase{1, 0, 0, 3, 3},
                                           CodecCase{1, 0, 5, 3, 3}, CodecCase{1, 1, 5, 5, 11},
                                           CodecCase{1, 1, 1, 5, 4}, CodecCase{1, 1, 0, 5, 4},
                                           CodecCase{1, 2, 5, 6, 5}, CodecCase{1, 3, 0, -1, -1},
                                           CodecCase{1, -1, 0, -1, -1}, CodecCase{5, -1, 0, -1, -1},
                                           CodecCase{6, -1, 0, -1, -1}, CodecCase{0, 1, 5, -1, -1}));

TEST(LQivUtilityAspect, GivesTheSecondValueAsNumAndTheFirstAsDen) {
    const FakeFacts dv(2, -1, 0);
    EXPECT_EQ(LQivUtility::GetAspectNum(&dv), 3u);
    EXPECT_EQ(LQivUtility::GetAspectDen(&dv), 4u);
    // Also type 1, yet MPEG kind 1 keeps the general pair, so 3 is expected here and not 9.
    const FakeFacts program(1, 1, 0);
    EXPECT_EQ(LQivUtility::GetAspectNum(&program), 3u);
    // A transport stream reports the MPEG object's own pair.
    const FakeFacts transport(1, 2, 0);
    EXPECT_EQ(LQivUtility::GetAspectNum(&transport), 9u);
    EXPECT_EQ(LQivUtility::GetAspectDen(&transport), 16u);
}

TEST(LQivUtilityAspect, NullMediaGivesRefusals) {
    // The refusal is -1 because 0 is a real codec number, the one expected for type 2.
    EXPECT_EQ(LQivUtility::GetVideoFormat(nullptr), -1);
    EXPECT_EQ(LQivUtility::GetAudioFormat(nullptr), -1);
    EXPECT_EQ(LQivUtility::GetAspectNum(nullptr), 0u);
    // A caller must check for 0 before dividing by this value.
    EXPECT_EQ(LQivUtility::GetAspectDen(nullptr), 0u);
}

} // namespace
