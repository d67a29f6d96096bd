// The engine session: one per process, shared by its pointers, quit and locked around the burning
// library's use of the drives, and its guards without a session or project.
#include "AsProjectSession.h"
#include "LayoutTestSupport.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LayoutTest;
using Velmora::AsProjectSession;
using Velmora::ILAsProjectSession;

namespace {

class SessionTest : public testing::Test {
protected:
    void SetUp() override {
        Hooks::SetBackendName("model");
        // Calls are counted from zero in each test, so the clearing comes before the recording is
        // switched on.
        Hooks::ClearRecordedCalls();
        Hooks::SetCallRecording(true);
        workFolder = LString(Velmora::Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("work")));
    }
    void TearDown() override {
        // The injected errors go first so that none can hit the restart below. The restart lifts a
        // lock that a test left behind; the session state is shared by the whole process and would
        // otherwise refuse the next test.
        Hooks::ClearInjectedErrors();
        ILAsProjectSession::RestartAsProjectSession();
        Hooks::SetCallRecording(false);
        Hooks::SetBackendName(nullptr);
    }
    // A new engine project handed to the current session.
    LAsProject* GiveProject(ILAsProjectSession& session) {
        LAsProject* project = nullptr;
        EXPECT_FALSE(
            LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
        // SetProject is reached through the concrete class, hence the cast by reference, which
        // throws if the session is of another type. From here the session closes the project, and
        // the returned pointer serves for comparing.
        dynamic_cast<AsProjectSession&>(session).SetProject(project);
        return project;
    }
    LString workFolder;
};

// Turns the expected exception into its text for a plain comparison. Another exception type passes
// through and fails the test, and an action that throws nothing gives a text that matches no
// expected message.
template <class F> std::string ThrownMessage(F&& action) {
    try {
        action();
    } catch (const Velmora::IllegalStateException& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

} // namespace

TEST_F(SessionTest, TheFactoryHandsOutOneSessionAndStartsTheEngineOnce) {
    EXPECT_EQ(std::u16string(ILAsProjectSession::APP_NAME_STRING), u"Reelcraft");
    std::shared_ptr<ILAsProjectSession> first = ILAsProjectSession::CreateAsProjectSession();
    std::shared_ptr<ILAsProjectSession> second = ILAsProjectSession::CreateAsProjectSession();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    // A count of 2 shows that just these two pointers own the session. The factory holds no share
    // of its own, which is why the last pointer going can end it.
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(CallCount("AS_Init"), 1u);

    // One pointer going leaves the session working through the other.
    first.reset();
    EXPECT_EQ(CallCount("AS_Quit"), 0u);
    LAsProject* project = GiveProject(*second);
    EXPECT_EQ(second->GetProject(), project);

    // The last one going closes the project with clean-up and quits the engine.
    second.reset();
    EXPECT_EQ(CallCount("AS_Project_Cleanup"), 1u);
    EXPECT_EQ(CallCount("AS_Project_Close"), 1u);
    EXPECT_EQ(CallCount("AS_Quit"), 1u);
    std::shared_ptr<ILAsProjectSession> fresh = ILAsProjectSession::CreateAsProjectSession();
    // The counts add up over the test, so 2 means the fresh session started the engine once more.
    EXPECT_EQ(CallCount("AS_Init"), 2u);
    EXPECT_EQ(fresh->GetProject(), nullptr);
}

TEST_F(SessionTest, QuitAndLockEndsTheEngineAndRefusesSessionsUntilRestarted) {
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    ASSERT_TRUE(session);
    GiveProject(*session);

    // This is called while the test still holds a pointer: the engine must stop at once and not
    // wait for the last owner to let go.
    ILAsProjectSession::QuitAndLockAsProjectSession();
    // Nothing of the engine stays open while the burning library has the drives.
    EXPECT_EQ(CallCount("AS_Project_Cleanup"), 1u);
    EXPECT_EQ(CallCount("AS_Project_Close"), 1u);
    EXPECT_EQ(CallCount("AS_Quit"), 1u);
    EXPECT_EQ(session->GetProject(), nullptr);
    // Refusal is an empty pointer, not an exception. The second call shows that the first refusal
    // does not use up the lock.
    EXPECT_FALSE(ILAsProjectSession::CreateAsProjectSession());
    EXPECT_FALSE(ILAsProjectSession::CreateAsProjectSession());
    EXPECT_EQ(session->CloseProject(true).GetErrorNum(), 65535);
    EXPECT_EQ(ThrownMessage([&] { dynamic_cast<AsProjectSession&>(*session).SetProject(nullptr); }),
              "AsProjectSession::SetProject");

    // The session taken out goes without touching the engine again.
    session.reset();
    // The engine was already quit, so destroying the old session must not quit it again.
    EXPECT_EQ(CallCount("AS_Quit"), 1u);

    ILAsProjectSession::RestartAsProjectSession();
    // The restart only allows sessions again. The engine itself starts with the next session made,
    // when the count goes to 2.
    EXPECT_EQ(CallCount("AS_Init"), 1u);
    std::shared_ptr<ILAsProjectSession> restarted = ILAsProjectSession::CreateAsProjectSession();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(CallCount("AS_Init"), 2u);
    LAsProject* project = GiveProject(*restarted);
    EXPECT_EQ(restarted->GetProject(), project);
}

TEST_F(SessionTest, OperationsWithoutAProjectAnswer65535OrThrow) {
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    ASSERT_TRUE(session);
    // Making the session has already called the engine. Clearing here lets the empty check below
    // prove that none of the guarded calls reached it.
    Hooks::ClearRecordedCalls();
    EXPECT_EQ(session->CloseProject(false).GetErrorNum(), 65535);
    EXPECT_EQ(session->SetProgressCallback(nullptr, nullptr).GetErrorNum(), 65535);
    EXPECT_EQ(session->ResetProgressCallback().GetErrorNum(), 65535);
    LAsPreview* preview = nullptr;
    // Unlike the calls above, which return a code, this one has to throw.
    EXPECT_EQ(ThrownMessage([&] { session->CreatePreview(preview); }), "AsProjectSession::CreatePreview");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(session->GetProject(), nullptr);
}

TEST_F(SessionTest, ASecondProjectIsRefusedAndTheFirstKept) {
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    LAsProject* first = GiveProject(*session);
    LAsProject* second = nullptr;
    ASSERT_FALSE(
        LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &second).IsError());
    EXPECT_EQ(ThrownMessage([&] { dynamic_cast<AsProjectSession&>(*session).SetProject(second); }),
              "AsProjectSession::SetProject");
    EXPECT_EQ(session->GetProject(), first);
    // The refused project never became the session's, so the test closes it itself. It does so
    // before the error is injected, which is thus left for the session's own close.
    second->Close(false);

    EXPECT_FALSE(session->SetProgressCallback([](double, const void*, unsigned long) { return false; }, nullptr).IsError());
    EXPECT_FALSE(session->ResetProgressCallback().IsError());
    // Closing drops the project also when the engine refuses the close.
    Hooks::InjectError("AS_Project_Close", 9, 1);
    EXPECT_EQ(session->CloseProject(false).GetErrorNum(), 9);
    EXPECT_EQ(session->GetProject(), nullptr);
    // The code is now 65535 and no longer 9, because the failed close had already dropped the
    // project.
    EXPECT_EQ(session->CloseProject(false).GetErrorNum(), 65535);
}

TEST_F(SessionTest, AnEngineThatDoesNotStartMakesNoSessionAndTheNextCallTriesAgain) {
    Hooks::InjectError("AS_Init", 14, 1);
    // The failed start surfaces as an exception, while a locked factory returns an empty pointer.
    EXPECT_EQ(ThrownMessage([] { ILAsProjectSession::CreateAsProjectSession(); }), "Could not Initialize Authorscript");
    EXPECT_NE(SuiteLog().find("Could not Initialize Authorscript"), std::string::npos);
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    ASSERT_TRUE(session);
    // The failed start is counted too: one failed and one successful.
    EXPECT_EQ(CallCount("AS_Init"), 2u);
}

TEST_F(SessionTest, QuitStopsTheEngineButKeepsTheSessionCurrent) {
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    GiveProject(*session);
    session->Quit();
    EXPECT_EQ(CallCount("AS_Project_Close"), 1u);
    EXPECT_EQ(CallCount("AS_Quit"), 1u);
    // A second quit must do nothing, and so must the destruction further down; the engine's quit
    // count stays at 1 throughout.
    session->Quit();
    EXPECT_EQ(CallCount("AS_Quit"), 1u);
    // The factory still hands out the stopped session while someone holds it, rather than making a
    // second one beside it.
    EXPECT_EQ(ILAsProjectSession::CreateAsProjectSession().get(), session.get());
    session.reset();
    EXPECT_EQ(CallCount("AS_Quit"), 1u);
}
