// Helpers of the project tests.
#include "PlanKeeperTestSupport.h"

#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoTime.h"
#include "DiscLayout/ILStructDvd.h"
#include "os/Path.h"
#include "OsDoubles/TestDriveTable.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace PlanKeeperTest {

LString Wide(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

std::string Narrow(const LString& text) {
    return Os::ToNativePath(text.Text());
}

void ProjectFixture::SetUp() {
    LVideoTime::SetVideoSystem(VS_PAL);
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    m_root = TestSupport::MakeScratchFolder("themes");
    m_base = TestSupport::MakeScratchFolder("work");
    ThemeFixtures::WriteThemes(m_root);
    const std::string registry = std::getenv("VELMORA_REGISTRY_DIR");
    TestSupport::WriteFileBytes(registry + "/machine.reg", "REGEDIT4\n\n" + ThemeFixtures::MachineRegistrySection(m_root));
    TestSupport::WriteFileBytes(registry + "/user.reg", "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4]\n"
                                                        "\"WorkAndCaptureFolder\"=\"" + m_base + "\"\n\n");
    // The process has one work-and-capture folder, made with the base of the first test that asks
    // for it: each test moves it to its own base and starts with no earlier base in the history,
    // so that it finds only its own projects.
    // The history file's folder is made when the process's LUnique starts; a test that shares the
    // process with earlier ones finds the environment's folders emptied, so it is made again here.
    LUnique& unique = *LUnique::GetInstance();
    const std::string history = Narrow(unique.GetWorkFolderHistoryFile().GetPathName());
    std::filesystem::create_directories(std::filesystem::path(history).parent_path());
    unique.SetWorkAndCaptureFolderBase(LFolder(Wide(m_base)));
    TestSupport::WriteFileBytes(history, "");
    m_drives = {Os::DriveEntry{u'C', Wide(TestSupport::ScratchRoot()).Text(), Os::DriveEntry::Kind::Fixed}};
    Os::SetTestDriveTable(&m_drives);
    m_structure.reset(CreateDvdStructManager());
    ASSERT_NE(m_structure, nullptr);
    m_structure->GetStructDvd()->SetNtscSetting(false);
    m_runner.reset(CreateActionRunnerManager());
    m_effects.reset(CreateEffectKeeper(*m_structure));
    m_styles.reset(CreateStyleKeeper(*m_runner, *m_structure, *m_effects));
    ASSERT_TRUE(m_runner && m_effects && m_styles);
    ASSERT_EQ(m_styles->GetThemeCategoryCount(), 2u);
}

void ProjectFixture::TearDown() {
    m_runner.reset();
    Os::SetTestDriveTable(nullptr);
}

PlanOutcome FinalResultWaiter::Next() {
    std::unique_lock lock(m_mutex);
    EXPECT_TRUE(m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return !m_outcomes.empty(); }));
    if (m_outcomes.empty()) {
        return {};
    }
    PlanOutcome outcome = m_outcomes.front();
    m_outcomes.erase(m_outcomes.begin());
    return outcome;
}

} // namespace PlanKeeperTest
