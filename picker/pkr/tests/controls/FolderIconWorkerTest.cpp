// The shell-folder tree's icon worker on a thread of its own: answers reach the window's queue with
// one message until they are taken, the generic folder icon is dropped, a folder whose icon cannot be
// had is asked again, a stop with many folders waiting (or one that keeps failing) joins the thread at
// once and nothing is terminated, a forgotten item is not answered; the shell's own answer for a
// folder; and the names a dropped "FileGroupDescriptorW" entry may be written under.
#include "controls/PKRFolderIconWorker.h"

#include "MessageLogWindow.h"

#include "Shell/Shell.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

using Clock = std::chrono::steady_clock;

// The window logs just the worker's answers message, so the length of the log is the number of
// times the worker has told it.
class PkrFolderIconWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = PkrControlsTest::MakeMessageLogWindow({PKRFolderIconWorker::kAnswersMessage},
                                                         RECT{0, 0, 100, 100});
        ASSERT_TRUE(m_window);
    }
    void TearDown() override { DestroyWindow(m_window); }
    // Pumps until `done` or two seconds have gone.
    bool PumpUntil(const std::function<bool()>& done) {
        // The deadline is on the steady clock, so a change of the system time cannot stretch or
        // cut the wait.
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (!done() && Clock::now() < end) {
            UiTestSession::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Takes in messages posted since the last round; `done` is then asked once more, so a
        // condition met at the very end still counts.
        UiTestSession::Pump();
        return done();
    }
    size_t Told() const { return PkrControlsTest::MessageLog().size(); }

    UiTestSession m_session;
    HWND m_window{};
};

TEST_F(PkrFolderIconWorkerTest, AnswersWaitWithOneMessageAndTheGenericIconIsDropped) {
    // The second argument is the generic icon to drop. The lookup answers with the path's length,
    // so "abc" gives 3 and 103, while "x" gives 1 and is dropped.
    PKRFolderIconWorker worker(m_window, 1, [](const std::u16string& path, int* icon, int* open) {
        *icon = static_cast<int>(path.size());
        *open = *icon + 100;
        return true;
    });
    worker.Push({11, u"abc"});
    worker.Push({12, u"x"}); // the generic icon 1
    worker.Push({13, u"abcdef"});
    ASSERT_TRUE(PumpUntil([&] { return worker.Pending() == 0 && Told() == 1; }));
    // Leaves time for a second message to turn up if one were sent wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    UiTestSession::Pump();
    EXPECT_EQ(Told(), 1u) << "one message until the answers are taken";
    const std::vector<PKRFolderIconWorker::Answer> answers = worker.TakeAnswers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].item, 11u);
    EXPECT_EQ(answers[0].icon, 3);
    EXPECT_EQ(answers[0].openIcon, 103);
    EXPECT_EQ(answers[1].item, 13u);
    // Taking the answers allows the next message. The path's length is 2, so this one is not
    // dropped as generic.
    worker.Push({14, u"ab"});
    EXPECT_TRUE(PumpUntil([&] { return Told() == 2; })) << "told again after a take";
}

TEST_F(PkrFolderIconWorkerTest, AFolderWithoutItsIconYetIsAskedAgain) {
    // Atomic because the lookup counts on the worker's thread while the test reads it here.
    // Declared before the worker, it also outlives it.
    std::atomic<int> asked{0};
    PKRFolderIconWorker worker(m_window, -1, [&](const std::u16string&, int* icon, int* open) {
        *icon = 7;
        *open = 8;
        // The first two calls return false and the third true. The icons are written each time, so
        // it is the return value that decides whether there is an answer. Both waits between the
        // calls have to fit into PumpUntil's two seconds.
        return ++asked >= 3;
    });
    worker.Push({21, u"late"});
    ASSERT_TRUE(PumpUntil([&] { return Told() == 1; }));
    EXPECT_EQ(asked.load(), 3);
    const auto answers = worker.TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].item, 21u);
}

TEST_F(PkrFolderIconWorkerTest, AStopWithFoldersWaitingJoinsAtOnce) {
    std::atomic<int> asked{0};
    auto worker =
        std::make_unique<PKRFolderIconWorker>(m_window, -1, [&](const std::u16string&, int* icon, int* open) {
            ++asked;
            // With 200 folders at 10 milliseconds each, asking all would take two seconds, far
            // over the 200 milliseconds allowed for the stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            *icon = 5;
            *open = 6;
            return true;
        });
    for (uintptr_t item = 1; item <= 200; ++item) {
        worker->Push({item, u"folder"});
    }
    // Lets the worker get into the list, so the stop comes while it is busy and most folders still
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto start = Clock::now();
    worker->Stop();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(took, 200) << "the one folder in hand, then the join";
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_LT(asked.load(), 200) << "the waiting folders are not asked";
    EXPECT_EQ(worker->Pending(), 0u);
    worker->Push({999, u"after"});
    EXPECT_EQ(worker->Pending(), 0u) << "a push after the stop is ignored";
    worker.reset(); // the destructor's stop finds nothing left to join

    PKRFolderIconWorker failing(m_window, -1, [](const std::u16string&, int*, int*) { return false; });
    failing.Push({1, u"never"});
    // Gives the first lookup time to fail, so that the stop finds the worker waiting to ask again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto again = Clock::now();
    failing.Stop();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - again).count(),
              PKRFolderIconWorker::kRetryMilliseconds)
        << "the wait before asking again ends at the stop";
}

TEST_F(PkrFolderIconWorkerTest, AForgottenItemIsNotAnswered) {
    std::atomic<bool> open{false};
    PKRFolderIconWorker worker(m_window, -1, [&](const std::u16string& path, int* icon, int* openIcon) {
        // Holds the first lookup until `open` is set, so item 2 is still waiting when it is
        // forgotten. `open` must be set before the worker goes, since the join waits for the
        // lookup in hand.
        while (!open.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        *icon = static_cast<int>(path.size());
        *openIcon = *icon;
        return true;
    });
    worker.Push({1, u"first"});
    worker.Push({2, u"second"});
    worker.Push({3, u"third"});
    worker.Forget(2);
    open = true;
    ASSERT_TRUE(PumpUntil([&] { return worker.Pending() == 0 && Told() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<uintptr_t> items;
    for (const auto& answer : worker.TakeAnswers()) {
        items.push_back(answer.item);
    }
    // The other answers keep the order of the pushes.
    EXPECT_EQ(items, (std::vector<uintptr_t>{1, 3}));
}

TEST_F(PkrFolderIconWorkerTest, TheShellAnswersAFolderIconClosedAndOpenAndTheComputersOwn) {
    const char* temp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and falls back to /tmp, so the lookup gets a real folder.
    const std::string folder = temp && *temp ? temp : "/tmp";
    int icon = -1;
    int open = -1;
    ASSERT_TRUE(PKRFolderIconWorker::ShellLookup(std::u16string(folder.begin(), folder.end()), &icon, &open));
    EXPECT_EQ(icon, SHELL_ICON_FOLDER);
    EXPECT_EQ(open, SHELL_ICON_OPEN_FOLDER);
    // A shell parsing name and not a path on disk; it has to lead to the computer's icon.
    ASSERT_TRUE(PKRFolderIconWorker::ShellLookup(kShellComputerParsingName, &icon, &open));
    EXPECT_EQ(icon, SHELL_ICON_COMPUTER);
    EXPECT_FALSE(PKRFolderIconWorker::ShellLookup(u"", &icon, &open));
    EXPECT_FALSE(PKRFolderIconWorker::ShellLookup(u"::{00000000-0000-0000-0000-000000000000}", &icon, &open));
}

// What follows the last backslash, slash or drive colon is kept, so "C:evil" gives "evil" and
// "dir\" gives nothing. A rest of "." or ".." names a folder and also becomes empty, while
// "..evil" is an ordinary name and stays.
TEST(PkrDropNameTest, OnlyAPlainBaseNameIsWritten) {
    const struct {
        const char16_t* name;
        const char16_t* plain;
    } cases[] = {
        {u"..\\evil", u"evil"},
        {u"../../evil", u"evil"},
        {u"a\\b\\c.txt", u"c.txt"},
        {u"C:evil", u"evil"},
        {u"C:\\Windows\\x", u"x"},
        {u"\\\\server\\share\\y", u"y"},
        {u"..", u""},
        {u".", u""},
        {u"dir\\", u""},
        {u"plain.jpg", u"plain.jpg"},
        {u"..evil", u"..evil"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PKRPlainDropName(c.name), std::u16string(c.plain));
    }
    // A null name is allowed and gives an empty one, the same answer as for a name with nothing
    // usable in it.
    EXPECT_EQ(PKRPlainDropName(nullptr), u"");
}

} // namespace
