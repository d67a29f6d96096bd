// Which help host is started: the configured one only when it is the host named by an absolute
// path, else the one in the program's folder; and no host at all when none can be found.
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "os/Text.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

TEST(HelpHostTest, OnlyTheHostByAnAbsolutePathIsTakenFromTheSetting) {
    HtmlHelpLauncher::SetProgramFolder(u"/opt/reelcraft/bin");
    const struct {
        const char16_t* configured; // null: no setting
        const char16_t* started;
    } cases[] = {
        {nullptr, u"/opt/reelcraft/bin/RlqHelpStarter"},
        {u"/usr/lib/reelcraft/RlqHelpStarter", u"/usr/lib/reelcraft/RlqHelpStarter"},
        {u"/bin/sh", u"/opt/reelcraft/bin/RlqHelpStarter"},
        {u"RlqHelpStarter", u"/opt/reelcraft/bin/RlqHelpStarter"},
        {u"/tmp/RlqHelpStarter -x; rm", u"/opt/reelcraft/bin/RlqHelpStarter"},
    };
    for (const auto& c : cases) {
        LRegistry general{LString(Reelcraft::kGeneralKey)};
        if (c.configured) {
            general.Save(LString(u"HelpKickerPath"), LString(c.configured));
        }
        EXPECT_EQ(HtmlHelpLauncher::HostProgramPath(), std::u16string(c.started))
            << (c.configured ? Os::Utf16ToUtf8(c.configured) : "none");
    }
    HtmlHelpLauncher::SetProgramFolder({});
}

TEST(HelpHostTest, AHostThatCannotBeStartedShowsNothing) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    HtmlHelpLauncher::SetProgramFolder(Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("nohost")));
    HtmlHelpLauncher().Launch(0, 0);
    EXPECT_EQ(HtmlHelpLauncher::StartedHostCount(), 0);
    EXPECT_FALSE(HtmlHelpLauncher::FindHost());
    HtmlHelpLauncher().CloseHost(); // nothing to close
    HtmlHelpLauncher::SetProgramFolder({});
}

} // namespace
} // namespace Velmora
