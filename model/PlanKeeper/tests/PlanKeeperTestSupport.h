// Helpers of the project tests: media items with real files, the settings, and a structure, theme
// manager and command runner per test.
#pragma once

#include "StyleKeeper/ILStyleKeeper.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "os/DriveMap.h"
#include "QelThread/QelObserver.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "CoreKit/LErrorFileList.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

namespace PlanKeeperTest {

using namespace Velmora;

Velmora::LString Wide(const std::string& text);
std::string Narrow(const Velmora::LString& text);

// A media item of each kind whose file is a real LFile (shared with the catalogue's marks).
template <typename Kind> class FileItem : public Testing::FakeAssetItem, public Kind {
public:
    FileItem(const std::string& path, long long inMs, long long outMs)
        : FakeAssetItem(u"", inMs, outMs), m_pathText(Wide(path)) {}
    const LString& GetPathName() override { return m_pathText; }
    const LFile& GetFile() override { return m_realFile; }
    void SetFile(const LFile& file) override { m_realFile = file; }

private:
    LString m_pathText;
    LFile m_realFile;
};

using FileVideo = FileItem<ILAssetItemVideo>;
using FileAudio = FileItem<ILAssetItemAudio>;

class FilePicture : public FileItem<ILAssetItemPicture> {
public:
    using FileItem::FileItem;
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long) override {}
    long GetPictureTag() override { return 0; }
};

template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

// Fixture themes in the machine hive, the user's work-and-capture base below the scratch folder, a
// drive table with only C:, and a fresh structure, runner, effect keeper and theme manager.
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string m_root;
    std::string m_base;
    std::vector<Os::DriveEntry> m_drives;
    std::unique_ptr<ILDvdStructManager, Releaser<ILDvdStructManager>> m_structure;
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> m_runner;
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> m_effects;
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> m_styles;
};

struct PlanOutcome {
    int id = 0;
    int kind = -1;
    int error = 0;
    std::vector<std::pair<std::string, int>> failedFiles;
};

// Waits for the final report of the commands (every report but progress).
class FinalResultWaiter : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LPlanKeeperCommandResult*>(record);
        if (result.GetResult() == COMMAND_RESULT_PROGRESS) {
            return;
        }
        PlanOutcome outcome{static_cast<int>(result.GetCommandId()), static_cast<int>(result.GetResult()),
                            static_cast<int>(result.GetError()), {}};
        for (unsigned index = 0; index < result.GetErrorFileList().GetCount(); ++index) {
            outcome.failedFiles.emplace_back(Narrow(result.GetErrorFileList().GetFilePath(index)),
                                             result.GetErrorFileList().GetErrorCode(index));
        }
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(outcome);
        m_changed.notify_all();
    }
    PlanOutcome Next();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PlanOutcome> m_outcomes;
};

} // namespace PlanKeeperTest
