// Mediate streams: which file stands for a unit, its import sessions, the stream picked out of them,
// the legality check, and the answers about spans, sources and joins.
#include "AsMediateStreamStruct.h"
#include "AssetItemConversionList.h"
#include "LayoutTestSupport.h"

#include "AsBridge/LAsObjects.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "Utility/LVideoFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace LayoutTest;
using namespace Velmora;

namespace {

class StreamTest : public EngineTest {
protected:
    // A unit of its own cut in a fresh title.
    ILStructMediaUnit& Unit(std::shared_ptr<ILAssetItem> video, std::shared_ptr<ILAssetItem> audio) {
        return Structure::UnitOf(Structure::AddCut(structure.NewTitle(), std::move(video), std::move(audio)));
    }
    static LAsStream::Type TypeOf(LAsStream& stream) {
        LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
        EXPECT_FALSE(stream.GetType(type).IsError());
        return type;
    }
    // A copy of fixture `name` in a scratch folder under `copy`.
    static std::u16string CopyOf(const char* name, const std::string& copy) {
        const std::string target = TestSupport::MakeScratchFolder("copies") + "/" + copy;
        std::filesystem::copy_file(MediaFixtures::FixturePath(name), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return Os::Utf8ToUtf16(target);
    }
    Structure structure;
};

} // namespace

TEST_F(StreamTest, PictureAndSoundOfOneFileShareOneImport) {
    const std::u16string path = Fixture("dv_ntsc.avi");
    AsMediateStreamStruct stream(Unit(Movie(path, 0, 1000, LVideoFormat::VC_DV_AVI), Sound(path, 0, 1000)), nullptr);
    LAsStream* video = nullptr;
    LAsStream* audio = nullptr;
    ASSERT_TRUE(stream.GenerateAsVideoStream(*project, video, false));
    std::unique_ptr<LAsStream> ownedVideo(video);
    EXPECT_EQ(TypeOf(*video), LAsStream::STREAM_VIDEO);
    ASSERT_TRUE(stream.GenerateAsAudioStream(*project, audio, false));
    std::unique_ptr<LAsStream> ownedAudio(audio);
    EXPECT_EQ(TypeOf(*audio), LAsStream::STREAM_AUDIO);
    // A second request for the same file picks from the session it has.
    LAsStream* again = nullptr;
    ASSERT_TRUE(stream.GenerateAsVideoStream(*project, again, false));
    delete again;
    EXPECT_EQ(CallCount("AS_Project_ImportMedia"), 1u);
    // The shared session is deleted once when the stream goes (the sanitizer sees a second delete).
}

TEST_F(StreamTest, TheLegalityCheckRefusesAStreamTheEngineCannotTakeAsItIs) {
    const std::u16string path = Fixture("dv_ntsc.dv");
    AsMediateStreamStruct stream(Unit(Movie(path, 0, 1000, LVideoFormat::VC_RAW_DV), nullptr), nullptr);
    LAsStream* video = nullptr;
    try {
        stream.GenerateAsVideoStream(*project, video, true);
        ADD_FAILURE() << "nothing thrown";
    } catch (const AuthorScriptErrorCouldRetryReEncodingException& error) {
        EXPECT_STREQ(error.what(), "AsMediateStreamStruct::GenerateAsVideoStream");
    }
    EXPECT_EQ(video, nullptr);
    EXPECT_NE(SuiteLog().find("Failed to get legality of " + Os::Utf16ToUtf8(path)), std::string::npos);
    // The type is not looked at before the check has answered.
    EXPECT_EQ(CallCount("AS_Stream_GetType"), 0u);
    // Without the check the same stream is handed out.
    ASSERT_TRUE(stream.GenerateAsVideoStream(*project, video, false));
    delete video;
}

TEST_F(StreamTest, AFileWithoutPictureGivesFalseAndAFileThatCannotBeImportedThrows) {
    const std::u16string sound = Fixture("audio.mp2");
    AsMediateStreamStruct audioOnly(Unit(Movie(sound, 0, 1000), nullptr), nullptr);
    LAsStream* video = nullptr;
    EXPECT_FALSE(audioOnly.GenerateAsVideoStream(*project, video, true));
    EXPECT_EQ(video, nullptr);
    EXPECT_NE(SuiteLog().find("Session of " + Os::Utf16ToUtf8(sound) + " has no video/still stream in it!"),
              std::string::npos);

    const std::u16string missing = Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("gone") + "/missing.mpg");
    AsMediateStreamStruct gone(Unit(Movie(missing, 0, 1000), Sound(missing, 0, 1000)), nullptr);
    EXPECT_THROW(gone.GenerateAsVideoStream(*project, video, false), AuthorScriptErrorCouldRetryReEncodingException);
    EXPECT_NE(SuiteLog().find("Failed to import \"" + Os::Utf16ToUtf8(missing) + "\""), std::string::npos);
    // The sound's import failing is a false result, not an exception.
    LAsStream* audio = nullptr;
    EXPECT_FALSE(gone.GenerateAsAudioStream(*project, audio, false));
    EXPECT_NE(SuiteLog().find("Failed to import " + Os::Utf16ToUtf8(missing) + "!"), std::string::npos);
}

TEST_F(StreamTest, APreviewTakesTheMp3BesideAnAc3FileWrittenInCapitals) {
    // Only the preview file exists, so the AC-3 name can succeed only through it.
    const std::u16string mp3 = CopyOf("tone.mp3", "Show_p.mp3");
    const std::u16string ac3 = mp3.substr(0, mp3.size() - 6) + u".AC3";
    AsMediateStreamStruct stream(Unit(Movie(Fixture("dvd.vob"), 0, 1000), Sound(ac3, 0, 1000)), nullptr);
    LAsStream* audio = nullptr;
    ASSERT_TRUE(stream.GenerateAsAudioStream(*project, audio, true));
    delete audio;
    AsMediateStreamStruct burning(Unit(Movie(Fixture("dvd.vob"), 0, 1000), Sound(ac3, 0, 1000)), nullptr);
    EXPECT_FALSE(burning.GenerateAsAudioStream(*project, audio, false));
    // Without a preview file beside it the AC-3 file itself is taken.
    const std::u16string lone = CopyOf("tone.ac3", "Lone.Ac3");
    AsMediateStreamStruct other(Unit(Movie(Fixture("dvd.vob"), 0, 1000), Sound(lone, 0, 1000)), nullptr);
    ASSERT_TRUE(other.GenerateAsAudioStream(*project, audio, true));
    delete audio;
}

TEST_F(StreamTest, TheConversionPlanNamesTheFileAndTheSpan) {
    const std::u16string source = Fixture("dv_ntsc.dv");
    const std::u16string converted = Fixture("dvd.vob");
    auto video = Movie(source, 0, 1000, LVideoFormat::VC_RAW_DV);
    auto audio = Sound(source, 0, 1000);
    // The converted program stream, registered on the source item as rendition 7.
    LVideoFormat target(LVideoFormat::VC_MPEG2_PS, VS_NTSC);
    video->AddInfo(std::make_shared<Testing::FakeAssetItemInfo>(7, LFile(LString(converted), 0), target,
                                                                LVideoTimeSpan(100, 900)));
    AssetItemConversionList visual;
    AssetItemConversionInfo info(video, AssetItemConversionInfo::KIND_MOVIE, &target, LVideoTimeSpan(100, 900));
    info.SetOutputInfoId(7);
    visual.Insert(video->GetID(), info);
    AssetItemConversionList audioPlan;

    AsMediateStreamStruct stream(Unit(video, audio), &visual);
    EXPECT_EQ(stream.GetItemPath(video), LString(converted));
    EXPECT_EQ(stream.GetItemPath(audio), LString(source));
    EXPECT_EQ(stream.GetVideoSpan()->GetInMilliSec(), LVideoTimeSpan(100, 900).GetInMilliSec());
    // The sound comes with the program stream when the audio plan has nothing for it.
    EXPECT_EQ(stream.GetAudioSpan(&audioPlan, &visual)->GetOutMilliSec(), LVideoTimeSpan(100, 900).GetOutMilliSec());
    EXPECT_EQ(stream.GetAudioSpan(&audioPlan, nullptr)->GetOutMilliSec(), audio->GetSpan().GetOutMilliSec());
    LAsStream* picture = nullptr;
    ASSERT_TRUE(stream.GenerateAsVideoStream(*project, picture, true));
    delete picture;
    LAsStream* sound = nullptr;
    ASSERT_TRUE(stream.GenerateAsAudioStreamFromLists(*project, sound, &audioPlan, &visual));
    delete sound;
    // Both came out of the one import of the converted file.
    EXPECT_EQ(CallCount("AS_Project_ImportMedia"), 1u);
    EXPECT_THROW(visual.FindReferenceById(audio->GetID()), NoSuchElementException);
}

TEST_F(StreamTest, JoinsSourcesAndPictureShape) {
    const std::u16string path = Fixture("dvd.vob");
    std::u16string shouted = path;
    for (char16_t& unit : shouted) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
    }
    AsMediateStreamStruct head(Unit(Movie(path, 0, 500, LVideoFormat::VC_MPEG2_PS, 16, 9), nullptr), nullptr);
    AsMediateStreamStruct follows(Unit(Movie(shouted, 500, 900), nullptr), nullptr);
    // Frame 15 where the head ends at frame 14: one frame lies between them.
    AsMediateStreamStruct gap(Unit(Movie(path, 501, 900), nullptr), nullptr);
    AsMediateStreamStruct elsewhere(Unit(Movie(Fixture("mpeg1.mpg"), 500, 900), nullptr), nullptr);
    ILStructMediaUnit& pictureless = Unit(Movie(path, 500, 900), Sound(path, 500, 900));
    pictureless.SetMediaItem(nullptr);
    AsMediateStreamStruct soundOnly(pictureless, nullptr);

    EXPECT_TRUE(head.CanJoinNext(follows));
    EXPECT_FALSE(head.CanJoinNext(gap));
    EXPECT_FALSE(head.CanJoinNext(elsewhere));
    EXPECT_FALSE(head.CanJoinNext(soundOnly));
    EXPECT_FALSE(soundOnly.CanJoinNext(follows));
    EXPECT_TRUE(head.IsSameSource(head.GetVideoItem(), follows.GetVideoItem()));
    EXPECT_FALSE(head.IsSameSource(head.GetVideoItem(), nullptr));

    EXPECT_TRUE(head.IsWidePicture());
    EXPECT_FALSE(follows.IsWidePicture());
    EXPECT_FALSE(soundOnly.IsWidePicture());
    EXPECT_EQ(head.GetDuration().GetFrameIndex(), LVideoTimeSpan(0, 500).GetTotalFrameCount());
    EXPECT_EQ(soundOnly.GetDuration().GetFrameIndex(), LVideoTimeSpan(500, 900).GetTotalFrameCount());
    EXPECT_EQ(soundOnly.GetVideoSpan(), nullptr);
}
