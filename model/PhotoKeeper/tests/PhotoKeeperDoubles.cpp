// Test doubles of the media catalogue and the effect keeper, and the still-manager fixture.
#include "PhotoKeeperDoubles.h"

#include "PhotoKeeper/ILPhotoKeeper.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <chrono>
#include <filesystem>

namespace Velmora::Testing {
namespace {

// Lets still-manager tests run against a scripted catalogue and effect list while recording what
// the manager does. The fixture creates the runners, the structure and then the keeper over these
// doubles, and attaches the recorder to the keeper. Results reach the recorder on the reporting
// thread, so a test starts a command, blocks in WaitForEnd and then reads the copies. The
// catalogue and the recorder each guard their logs with their own mutex. Teardown stops the
// runners before it releases what their imports may use.
bool EndsWith(const std::u16string& text, const std::u16string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Lives on the heap and ends itself in Release; the private destructor keeps other code from
// deleting it or putting it on the stack. It refers to the keeper's counters, so the keeper must
// outlive it.
class FakeContainer final : public ILTransitionContainer {
public:
    FakeContainer(ILTransitionDataSceneChange* entry, FakeEffectKeeper& keeper) : m_keeper(keeper) {
        if (entry != nullptr) {
            m_entries.push_back(entry);
        }
    }
    void Release() override {
        // Counted before the delete, since m_keeper is a member and cannot be used afterwards.
        ++m_keeper.containersReleased;
        delete this;
    }
    int GetCategory() const override { return 3; }
    // Begin and End point into the vector's own storage, which stays put because the entries are
    // not changed after construction.
    void Begin(ILTransitionData**& first) override { first = m_entries.data(); }
    void Begin(ILTransitionData* const*& first) const override { first = m_entries.data(); }
    void End(ILTransitionData**& last) override { last = m_entries.data() + m_entries.size(); }
    void End(ILTransitionData* const*& last) const override { last = m_entries.data() + m_entries.size(); }
    size_t GetCount() const override { return m_entries.size(); }

private:
    ~FakeContainer() override = default;
    FakeEffectKeeper& m_keeper;
    std::vector<ILTransitionData*> m_entries;
};

} // namespace

const GUID kDefaultTransition = {
    0x44DC170E, 0x059C, 0x4735, {0xAD, 0xE2, 0xCB, 0x23, 0x05, 0x00, 0xA4, 0x9F}};

// All other fields stay zero, so MakeGuid(0) would equal the empty GUID that FakeSceneChange
// answers for an index out of range.
GUID MakeGuid(uint32_t first) {
    GUID guid{};
    guid.Data1 = first;
    return guid;
}

std::shared_ptr<ILAssetItem> FakeCatalogue::RegisterPicture(const LFile& file) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged before the name is checked, so Registered also lists refused files. The check is
    // case-sensitive: "a.PNG" is refused.
    m_registered.push_back(file.GetPathName().Text());
    if (!EndsWith(file.GetPathName().Text(), u".png")) {
        return {};
    }
    return std::make_shared<FakePicture>(++m_lastId, file, nullptr, LVideoTimeSpan());
}

std::shared_ptr<ILAssetItem> FakeCatalogue::RegisterAudio(const LFile& file) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged before the throw, so a failing file still shows up in Registered.
    m_registered.push_back(file.GetPathName().Text());
    if (file.GetFileName() == u"throws.mp3") {
        throw FileErrorException("FakeCatalogue::RegisterAudio");
    }
    auto found = m_music.find(file.GetFileName().Text());
    if (found == m_music.end()) {
        return std::make_shared<FakeMusic>(++m_lastId, file, nullptr, LVideoTimeSpan());
    }
    LAudioFormat format;
    // The same length goes into the format and the span, so code reading either one sees the same
    // duration.
    format.duration = LVideoTime(found->second);
    return std::make_shared<FakeMusic>(++m_lastId, file, std::make_shared<FixedSourceInfo>(format),
                                       LVideoTimeSpan(0, found->second));
}

void FakeCatalogue::RemoveItem(unsigned long id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed.push_back(id);
}

std::vector<unsigned long> FakeCatalogue::Removed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed;
}

std::vector<std::u16string> FakeCatalogue::Registered() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registered;
}

FakeSceneChange::FakeSceneChange(const GUID& plugin, std::vector<FakeEffect> effects)
    : m_plugin(plugin), m_name(u"Scene changes"), m_effects(std::move(effects)) {}

LString FakeSceneChange::GetEffectName(int index) {
    return has(index) ? LString(m_effects[static_cast<size_t>(index)].name) : LString();
}

GUID FakeSceneChange::GetEffectGuid(int index) {
    return has(index) ? m_effects[static_cast<size_t>(index)].guid : GUID{};
}

int FakeSceneChange::GetEffectDuration(int index) {
    return has(index) ? m_effects[static_cast<size_t>(index)].durationMs : 0;
}

// Each call makes a new container that the caller must Release; comparing containersMade with
// containersReleased shows whether one was kept.
ILTransitionContainer* FakeEffectKeeper::GetTransitionContainer(int category) {
    ++containersMade;
    return new FakeContainer(category == 3 ? m_entry : nullptr, *this);
}

bool StillGate::IsSupported(const void* bytes, size_t length) {
    return TImageGenerator::GetImageType(bytes, length, TImageTypeStillMask) != 0;
}

void ResultRecorder::update(QelObservable&, void* record) {
    const auto& result = *static_cast<LPhotoKeeperCommandResult*>(record);
    std::function<void(const LPhotoKeeperCommandResult&)> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(result);
        const int kind = result.GetResult();
        if (kind == COMMAND_RESULT_COMPLETED || kind == COMMAND_RESULT_ABORTED ||
            kind == COMMAND_RESULT_FAILED) {
            ++m_ends;
        }
        // Copied under the lock but called outside it, so that onResult may itself call Results;
        // the mutex is not recursive and would otherwise deadlock.
        callback = onResult;
    }
    if (callback) {
        callback(result);
    }
    // The end was counted before the callback ran, so a return from WaitForEnd does not prove that
    // onResult has finished.
    m_changed.notify_all();
}

// The count covers the recorder's whole life and is not reset: waiting for a second command takes
// a count of 2. An end that came before the call satisfies it at once; false means 30 seconds
// passed.
bool ResultRecorder::WaitForEnd(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_ends >= count; });
}

std::vector<LPhotoKeeperCommandResult> ResultRecorder::Results() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
}

void PhotoKeeperTest::SetUp() {
    LVideoTime::SetVideoSystem(VS_PAL);
    TImageGenerator::SetMovieImageProvider(&gate);
    folder = TestSupport::MakeScratchFolder("stills");
    // The process's LUnique makes its run folder, where imported stills are copied, once; a test that
    // shares the process with earlier ones finds the environment's folders emptied, so the folder is
    // made again here.
    std::filesystem::create_directories(
        Os::Utf16ToUtf8(LUnique::GetInstance()->GetStillFolder().GetPath().GetString()));
    runners = CreateActionRunnerManager();
    structure = CreateDvdStructManager();
    // A failed assertion leaves SetUp early, yet TearDown still runs, hence its null checks.
    ASSERT_NE(runners, nullptr);
    ASSERT_NE(structure, nullptr);
    UseEffects(
        {{MakeGuid(1), u"Fade", 1000}, {kDefaultTransition, u"Wipe", 2000}, {MakeGuid(3), u"Slide", 1500}});
}

void PhotoKeeperTest::UseEffects(std::vector<FakeEffect> list) {
    // The old keeper goes first because it was created over the effects and entry replaced below.
    if (keeper != nullptr) {
        keeper->Release();
    }
    entry = std::make_unique<FakeSceneChange>(MakeGuid(0xABCD), std::move(list));
    effects = std::make_unique<FakeEffectKeeper>(entry.get());
    keeper = CreatePhotoKeeper(*runners, *structure, catalogue, *effects);
    ASSERT_NE(keeper, nullptr);
    keeper->AddObserver(&recorder);
}

// The runners go first so that no import is still at work when the keeper is released, and the
// keeper goes before the structure it was created over.
void PhotoKeeperTest::TearDown() {
    if (runners != nullptr) {
        runners->Release(); // waits for running imports
    }
    if (keeper != nullptr) {
        keeper->Release();
    }
    if (structure != nullptr) {
        structure->Release();
    }
    // The gate is a member of the fixture, so the library's pointer to it must be cleared before
    // the fixture is destroyed.
    TImageGenerator::SetMovieImageProvider(nullptr);
}

std::u16string PhotoKeeperTest::WritePicture(const std::string& where, const std::string& name) {
    TImage picture;
    picture.Create(4, 3, TPixelFormatRGB24);
    const std::u16string path = Os::Utf8ToUtf16(where + "/" + name);
    // A failed write marks the test as failed but does not stop it; the path is returned either
    // way.
    EXPECT_EQ(picture.SetImage(TImagePNG(), path.c_str(), 1), 0);
    return path;
}

ILStructStillList* PhotoKeeperTest::ListOf(unsigned count) {
    keeper->AddStillList();
    ILStructStillList* list = structure->GetSelectedStillList();
    for (unsigned i = 0; i < count; ++i) {
        // Names are one character counted up from 'A', so only the first 26 are letters. A count
        // of 3 gives A.png to C.png with ids 100 to 102; no files are written here.
        const std::string name(1, static_cast<char>('A' + i));
        LFile file(Os::Utf8ToUtf16(folder + "/" + name + ".png"), 1);
        list->MakeStructStill(std::make_shared<FakePicture>(100 + i, file, nullptr, LVideoTimeSpan()));
    }
    return list;
}

} // namespace Velmora::Testing
