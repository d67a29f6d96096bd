// Helpers of the project tests: media items with real files, the settings, and a structure, theme
// manager and command runner per test.
#pragma once

#include "StyleKeeper/ILStyleKeeper.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/ILDvdStructManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "os/DriveMap.h"

#include <gtest/gtest.h>

#include <memory>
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

} // namespace PlanKeeperTest
