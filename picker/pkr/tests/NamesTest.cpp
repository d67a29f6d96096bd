// The names the picker registers: the host's numbers, the per-user mutexes, the query terms.
#include "browser/PKRNames.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Checks the names, numbers and query texts the picker shares with other code. Windows gives the
// same number for the same registered string, so registering a string again here shows which one
// the picker used. A changed spelling would break the match with the host.
TEST(PKRNamesTest, TheHostRegistersTheSameNumbers) {
    const PKRRegisteredNames& names = PKRGetRegisteredNames();
    // Registered window messages lie from 0xC000 to 0xFFFF; a failed registration gives 0.
    EXPECT_GE(names.contentsSelectedOK, 0xC000u);
    EXPECT_EQ(names.contentsSelectedOK, RegisterWindowMessageW(u"ContentsSelectedOK"));
    EXPECT_EQ(names.contentsSelectedWindowDestroy, RegisterWindowMessageW(u"ContentsSelectedWindowDestroy"));
    EXPECT_NE(names.contentsSelectedOK, names.contentsSelectedWindowDestroy);
    EXPECT_EQ(names.recorderProxy, RegisterWindowMessageW(u"HBIFThread_RKDBProxy"));
    EXPECT_EQ(names.shellIdList, RegisterClipboardFormatW(u"Shell IDList Array"));
    EXPECT_NE(names.fileContents, 0u);
    EXPECT_EQ(PKRGetSystemColours().face, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PKRGetSystemColours().darkShadow, GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_FALSE(PKRGetSharedImage(0).IsValid());
}

TEST(PKRNamesTest, MutexesAreSharedByName) {
    ASSERT_TRUE(PKRGetSourceFileMutex().IsOpen());
    ASSERT_TRUE(PKRGetCacheFileMutex().IsOpen());
    Os::NamedMutex second;
    EXPECT_TRUE(second.Open(u"Kovo Fotrel sched src FIO mutex"));
    // The wait is bounded so that a mutex held elsewhere fails the test instead of hanging it. The
    // release must follow on the same thread, which owns the mutex.
    ASSERT_EQ(PKRGetSourceFileMutex().Wait(5000), Os::WaitStatus::Signalled);
    EXPECT_TRUE(PKRGetSourceFileMutex().Release());
}

TEST(PKRNamesTest, CategoryTerms) {
    const PKRCategoryTerms& terms = PKRGetCategoryTerms();
    EXPECT_EQ(terms.category000.Text(),
              u"( ( 203 contains \"Wyra_Entertainment_Video_Recorder:\" ) and ( 104 = \"0\" ) )");
    EXPECT_EQ(terms.kind300.Text(), u"( 223 = \"300\" )");
    EXPECT_EQ(terms.kind500.Text(), u"( 223 = \"500\" )");
    // A term is written as number, operator and quoted value, in brackets.
    PKRQueryTerm later(300, u">", u"2005");
    EXPECT_EQ(later.Text(), u"( 300 > \"2005\" )");
}

} // namespace
} // namespace Velmora
