// Helpers of the generator's tests: the engine's recorded calls, a started engine with a project,
// media items over the media fixtures and cut lists of the real structure model.
#pragma once

#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsProject.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace LayoutTest {

namespace Hooks = Velmora::AsEngineTest;
using Velmora::LString;

inline std::vector<std::string> Calls() { return Hooks::GetRecordedCalls(); }

// The process's LUnique makes its run, still, temporary and disc-image folders once; a test that
// shares the process with earlier ones finds the environment's folders emptied, so a fixture whose
// converters write there makes them again.
inline void RemakeUniqueFolders() {
    const Velmora::LUnique& unique = *Velmora::LUnique::GetInstance();
    for (const Velmora::LFolder* folder : {&unique.GetWorkAndCaptureFolder(), &unique.GetStillFolder(),
                                           &unique.GetTempFolder(), &unique.GetDvdImageFolder()}) {
        std::filesystem::create_directories(Velmora::Os::Utf16ToUtf8(folder->GetPath().Text()));
    }
}

inline size_t CallCount(const std::string& name) {
    const std::vector<std::string> calls = Calls();
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

// The suite's log (RLQLOG.txt, UTF-16LE) as UTF-8.
inline std::string SuiteLog() {
    const LString path = Velmora::GetLogFilePath();
    if (path.IsEmpty()) {
        return {};
    }
    std::ifstream file(Velmora::Os::Utf16ToUtf8(path.Text()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return Velmora::Os::Utf16ToUtf8(TestSupport::FromUtf16Le(bytes.str()));
}

// The engine on the model back end with one NTSC project; calls recorded from the project on.
class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
        Hooks::SetBackendName("model");
        Hooks::ClearRecordedCalls();
        Hooks::SetCallRecording(true);
        workFolder = LString(Velmora::Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("work")));
        ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
        ASSERT_FALSE(
            LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
        Hooks::ClearRecordedCalls();
    }
    void TearDown() override {
        Hooks::ClearInjectedErrors();
        if (project != nullptr) {
            project->Close(false);
        }
        LAsBasicFunction::Quit();
        Hooks::SetCallRecording(false);
        Hooks::SetBackendName(nullptr);
    }
    LString workFolder;
    LAsProject* project = nullptr;
};

class VideoItem : public Velmora::Testing::FakeAssetItem, public Velmora::ILAssetItemVideo {
public:
    using FakeAssetItem::FakeAssetItem;
};

class AudioItem : public Velmora::Testing::FakeAssetItem, public Velmora::ILAssetItemAudio {
public:
    using FakeAssetItem::FakeAssetItem;
};

// A movie item of `path` with the span inMs..outMs and a source record of `codec`, 720x480 at
// `aspectX`:`aspectY`, NTSC.
inline std::shared_ptr<VideoItem> Movie(const std::u16string& path, long long inMs, long long outMs,
                                        int codec = Velmora::LVideoFormat::VC_MPEG2_PS, unsigned aspectX = 4,
                                        unsigned aspectY = 3) {
    auto item = std::make_shared<VideoItem>(path.c_str(), inMs, outMs);
    auto format = std::make_unique<Velmora::LVideoFormat>(codec, Velmora::VS_NTSC);
    format->width = 720;
    format->height = 480;
    format->aspectX = aspectX;
    format->aspectY = aspectY;
    format->frameRate = 2997;
    item->SetSource(std::move(format));
    return item;
}

inline std::shared_ptr<AudioItem> Sound(const std::u16string& path, long long inMs, long long outMs,
                                        int codec = Velmora::LAudioFormat::AC_AC3) {
    auto item = std::make_shared<AudioItem>(path.c_str(), inMs, outMs);
    auto format = std::make_unique<Velmora::LAudioFormat>();
    format->codec = codec;
    item->SetSource(std::move(format));
    return item;
}

} // namespace LayoutTest

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "MediaFixtures/FixturePath.h"

namespace LayoutTest {

// A DVD structure of the real model, released at the end.
class Structure {
public:
    Structure() : manager(Velmora::CreateDvdStructManager()) {}
    ~Structure() { manager->Release(); }
    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;

    Velmora::ILStructCutList& NewTitle() {
        manager->MakeCutList();
        return *manager->GetCutList(manager->GetCutListCount() - 1);
    }
    // A new cut at the end of `list` holding one unit of the two items (audio may be null).
    static Velmora::ILStructCut& AddCut(Velmora::ILStructCutList& list, std::shared_ptr<Velmora::ILAssetItem> video,
                                        std::shared_ptr<Velmora::ILAssetItem> audio) {
        list.MakeStructCut();
        Velmora::ILStructCut& cut = *list.GetStructCut(list.GetCutCount() - 1);
        cut.AddMediaUnitFromMedia(video, std::move(audio));
        return cut;
    }
    static Velmora::ILStructMediaUnit& UnitOf(Velmora::ILStructCut& cut, unsigned index = 0) {
        return *cut.GetMediaUnit(index);
    }

    Velmora::ILDvdStructManager* manager;
};

inline std::u16string Fixture(const char* name) {
    return MediaFixtures::FixturePath16(name);
}

} // namespace LayoutTest
