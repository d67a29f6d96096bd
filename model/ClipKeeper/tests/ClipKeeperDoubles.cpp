// Test doubles of the media registry and the per-test movie-manager fixture.
#include "ClipKeeperDoubles.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "MediaFixtures/FixturePath.h"
#include "QelThread/QelObservable.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Text.h"

namespace Velmora::Testing {

// Answers the keeper's media requests from memory, so tests can use movies that exist merely as a
// path, a format and a length. Registering a path looks it up in the map that AddVideo or AddAudio
// filled and builds an item from the entry, or gives null for an unknown path. Items point back to
// the registry for ids and counters, so it must outlive them. The fixtures create runners and
// structure first, build the keeper on both, and attach a recorder from which tests read command
// results.
FakeItem::FakeItem(FakeRegistry& registry, unsigned long id, const LFile& file,
                   std::shared_ptr<ILAssetItemInfo> info, const LVideoTimeSpan& span)
    : m_registry(&registry), m_id(id), m_file(file), m_info(std::move(info)), m_span(span) {}

// The request is counted even without an observer. Record and observable live on this stack frame,
// so an observer has to copy what it wants to keep before update returns.
TImage* FakeItem::RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver* observer) {
    ++m_registry->imageRequests;
    if (observer != nullptr) {
        LExtractCommandResult record(FORMAT_SHIFTER_COMMAND_ID);
        record.SetResult(COMMAND_RESULT_FAILED);
        QelObservable source;
        observer->update(source, &record);
    }
    return nullptr;
}

// A clone takes a fresh id and its own file and span, so SetSpan on it leaves the original alone.
// The format record is shared, and the registrations counter does not move.
std::shared_ptr<ILAssetItem> FakeVideoItem::Clone() {
    return std::make_shared<FakeVideoItem>(*m_registry, m_registry->NextId(), m_file, m_info, m_span);
}

std::shared_ptr<ILAssetItem> FakeAudioItem::Clone() {
    return std::make_shared<FakeAudioItem>(*m_registry, m_registry->NextId(), m_file, m_info, m_span);
}

// Adding a path again replaces its entry for later registrations, while items already made keep
// the record they hold.
void FakeRegistry::AddVideo(const LString& path, const LMediaFormat* format, long long durationMs) {
    m_videos[path.GetString()] = Entry{format ? std::make_shared<FixedSourceInfo>(*format) : nullptr, durationMs};
}

void FakeRegistry::AddAudio(const LString& path, const LMediaFormat* format, long long durationMs) {
    m_audios[path.GetString()] = Entry{format ? std::make_shared<FixedSourceInfo>(*format) : nullptr, durationMs};
}

template <class Item>
std::shared_ptr<ILAssetItem> FakeRegistry::make(const std::map<std::u16string, Entry>& entries,
                                                const LFile& file) {
    // Counted before the lookup, so a registration that fails is counted too.
    ++registrations;
    // The key is the exact path text: another spelling of the same file is not found.
    auto found = entries.find(file.GetPathName().GetString());
    if (found == entries.end()) {
        return {};
    }
    return std::make_shared<Item>(*this, NextId(), file, found->second.info,
                                  LVideoTimeSpan(0, found->second.durationMs));
}

std::shared_ptr<ILAssetItem> FakeRegistry::RegisterVideo(const LFile& file) {
    return make<FakeVideoItem>(m_videos, file);
}

std::shared_ptr<ILAssetItem> FakeRegistry::RegisterAudio(const LFile& file) {
    return make<FakeAudioItem>(m_audios, file);
}

// The cast is unchecked, so attach this recorder just to a source that sends
// LClipKeeperCommandResult records.
void ResultRecorder::update(QelObservable&, void* record) {
    results.push_back(*static_cast<LClipKeeperCommandResult*>(record));
}

std::string CaseName(const std::string& what) {
    std::string name = what;
    for (char& c : name) {
        // ASCII ranges are compared byte by byte, so "4:3 DV" becomes "4_3_DV" and a two-byte
        // UTF-8 letter becomes two underscores. Different texts can end up with one name.
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        c = word ? c : '_';
    }
    return name;
}

LVideoFormat MovieFormat(int codec, unsigned width, unsigned height, unsigned aspectX, unsigned aspectY,
                         unsigned frameRate, long long durationMs) {
    // The rate counts hundredths of a frame per second: 2500 is 25 fps and gives PAL, while any
    // other value gives NTSC.
    LVideoFormat format(codec, frameRate == 2500 ? VS_PAL : VS_NTSC);
    format.width = width;
    format.height = height;
    format.aspectX = aspectX;
    format.aspectY = aspectY;
    format.frameRate = frameRate;
    format.duration = LVideoTime(durationMs);
    return format;
}

LVideoFormat DvFormat(bool pal, long long durationMs) {
    return MovieFormat(LVideoFormat::VC_RAW_DV, 720, pal ? 576 : 480, 4, 3, pal ? 2500 : 2997, durationMs);
}

LAudioFormat StereoFormat(long long durationMs) {
    // The bit rate follows from the other values: 48000 samples x 2 channels x 16 bits = 1536000.
    return LAudioFormat(LAudioFormat::AC_LPCM, LAudioFormat::AM_STEREO, 2, 48000,
                        static_cast<unsigned>(durationMs), 16, 1536000);
}

void ClipKeeperTest::SetUp() {
    // Comes before any format is built, because durations are times under the current video
    // system.
    LVideoTime::SetVideoSystem(VS_PAL);
    folder = TestSupport::MakeScratchFolder("movies");
    runners = CreateActionRunnerManager();
    structure = CreateDvdStructManager();
    ASSERT_NE(runners, nullptr);
    ASSERT_NE(structure, nullptr);
    keeper = CreateClipKeeper(*runners, *structure, registry);
    ASSERT_NE(keeper, nullptr);
    keeper->AddObserver(&recorder);
}

void ClipKeeperTest::TearDown() {
    // The keeper was built on the structure and the runners, so it goes before them. Googletest
    // runs TearDown even after a failed assertion in SetUp, hence the null checks.
    if (keeper != nullptr) {
        keeper->Release();
    }
    if (structure != nullptr) {
        structure->Release();
    }
    if (runners != nullptr) {
        runners->Release();
    }
}

LString ClipKeeperTest::PathOf(const std::string& name) const {
    return LString(Os::Utf8ToUtf16(folder + "/" + name));
}

LVideoSource ClipKeeperTest::AddPalMovie(const std::string& name, long long durationMs) {
    const LString path = PathOf(name);
    const LVideoFormat video = DvFormat(true, durationMs);
    const LAudioFormat audio = StereoFormat(durationMs);
    // Nothing is written to disk; these two entries are what makes the path a movie.
    registry.AddVideo(path, &video, durationMs);
    registry.AddAudio(path, &audio, durationMs);
    LVideoSource movie(LFile(path, 0), false);
    movie.SetTranscodable(false);
    return movie;
}

const LClipKeeperCommandResult& ClipKeeperTest::OnlyResult() {
    // The expectation below does not stop the test, so an empty recorder still needs an object to
    // refer to. Otherwise the reference points into the recorder and is invalid once results are
    // cleared or added.
    static const LClipKeeperCommandResult none(static_cast<LCommandId>(0));
    EXPECT_EQ(recorder.results.size(), 1u);
    return recorder.results.empty() ? none : recorder.results.back();
}

ILStructCut* ClipKeeperTest::AddCut(ILStructCutList& list, const std::string& name, const LVideoFormat& format) {
    const LString path = PathOf(name);
    const long long ms = format.duration.GetMilliSec();
    const LAudioFormat audio = StereoFormat(ms);
    registry.AddVideo(path, &format, ms);
    registry.AddAudio(path, &audio, ms);
    // The cut is built directly in the list, so no keeper command runs and the recorder stays as
    // it was; the registrations counter rises by two.
    list.MakeStructCutFromMedia(registry.RegisterVideo(LFile(path, 0)), registry.RegisterAudio(LFile(path, 0)),
                                LVideoSource(LFile(path, 0), false));
    ILStructCut* cut = list.GetStructCut(list.GetCutCount() - 1);
    // Widens byte by byte, which is right for ASCII names.
    cut->SetCaptionTitle(LString(std::u16string(name.begin(), name.end())));
    cut->ClearSelected();
    return cut;
}

ILStructCut* ClipKeeperTest::AddPalCut(ILStructCutList& list, const std::string& name, long long ms) {
    return AddCut(list, name, DvFormat(true, ms));
}

void RealMediaTest::SetUp() {
    // The disc's setting and the process's time base start as one, as the program starts them.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    registry = GetAssetItemManager();
    runners = CreateActionRunnerManager();
    structure = CreateDvdStructManager();
    ASSERT_TRUE(registry && runners && structure);
    keeper = CreateClipKeeper(*runners, *structure, *registry);
    ASSERT_NE(keeper, nullptr);
    keeper->AddObserver(&recorder);
}

void RealMediaTest::TearDown() {
    // The registry is not released here: it came from a Get call, unlike the three created
    // objects.
    if (runners != nullptr) {
        runners->Release();
    }
    if (keeper != nullptr) {
        keeper->Release();
    }
    if (structure != nullptr) {
        structure->Release();
    }
}

LVideoSource RealMediaTest::Fixture(const char* name) {
    return LVideoSource(LFile(LString(MediaFixtures::FixturePath16(name)), 0), false);
}

} // namespace Velmora::Testing
