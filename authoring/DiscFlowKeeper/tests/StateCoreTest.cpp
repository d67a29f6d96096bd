// The state tree: dispatch of one event through a main state and its sub-stage, the transit log, the
// rows' choosers, and the refusals of addState.
#include "EventQueue.h"
#include "Events.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"
#include "StateCore.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using Calls = std::vector<std::string>;

// Builds small state trees and checks how an event travels through them. A root stage holds main
// states, a main state may hold a sub-stage of its own, and an event is offered to the current
// main state, then to its sub-stage, before a row of the root is taken. The test states write
// their entries and exits into a shared call list, which is compared with the transit log and the
// resulting state ids. Stages own the states added to them, so the tests create states with new
// and let the tree delete them.
class SubState final : public BaseCorvanneSubState {
public:
    SubState(int32_t id, const char16_t* name, Calls& calls) : m_id(id), m_name(name), m_calls(calls) {}
    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return m_name; }
    int OnEnter(LStage&) override {
        m_calls.push_back("enter " + Os::Utf16ToUtf8(m_name.Text()));
        return 0;
    }
    void OnExit(LStage&) override { m_calls.push_back("exit " + Os::Utf16ToUtf8(m_name.Text())); }

private:
    int32_t m_id;
    LString m_name;
    Calls& m_calls;
};

// Notes the step before passing it to the base class, so a main state's own line comes ahead of
// anything the base does. The using line makes SetSubStage callable from the tests.
class MainState final : public BaseCorvanneMainState {
public:
    MainState(int32_t id, const char16_t* name, Calls& calls) : m_id(id), m_name(name), m_calls(calls) {}
    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return m_name; }
    int OnEnter(LStage& stage) override {
        m_calls.push_back("enter " + Os::Utf16ToUtf8(m_name.Text()));
        return BaseCorvanneMainState::OnEnter(stage);
    }
    void OnExit(LStage& stage) override {
        m_calls.push_back("exit " + Os::Utf16ToUtf8(m_name.Text()));
        BaseCorvanneMainState::OnExit(stage);
    }
    using BaseCorvanneMainState::SetSubStage;

private:
    int32_t m_id;
    LString m_name;
    Calls& m_calls;
};

class Stage final : public BaseCorvanneStage {
public:
    using BaseCorvanneStage::BaseCorvanneStage;
};

// Zero selects the second of the two targets given to AddTransition, so event 8 leads from MainA
// to MainC and not to MainB.
int ChooseSecond(LStage&) { return 0; }

// Root: MainA (sub-stage: SubIdle -5-> SubBusy), MainB (sub-stage: SubWait -7-> SubRun), MainC.
// Root rows: MainA -7-> MainB; MainA -8-> MainB / MainC choosing the second; MainA -6-> MainA.
struct TestTree {
    FlowTest::FakePackages packages;
    ControllerManager controllers{packages.Factories()};
    EventHandler sink;
    // Declared before the tree because members are destroyed in reverse order: the states still
    // write their exits here while the stages are torn down. The controllers and the sink come
    // earlier for the same reason, since the stages refer to them.
    Calls calls;
    std::unique_ptr<Stage> owned = std::make_unique<Stage>(nullptr, controllers, sink);
    Stage& root = *owned;
    // Plain pointers for the tests' convenience; the root owns these states after addState. They
    // and the root reference dangle once owned is reset.
    MainState* mainA = new MainState(1, u"MainA", calls);
    MainState* mainB = new MainState(2, u"MainB", calls);
    MainState* mainC = new MainState(3, u"MainC", calls);
    // The main state is given as the parent here, while SetSubStage later makes the link
    // downwards. Both directions are needed: events go down and queries climb up.
    Stage* subA = new Stage(mainA, controllers, sink);
    Stage* subB = new Stage(mainB, controllers, sink);

    TestTree() {
        auto* idle = new SubState(100, u"SubIdle", calls);
        auto* busy = new SubState(101, u"SubBusy", calls);
        subA->addState(idle);
        subA->addState(busy);
        idle->AddTransition(5, busy);
        subA->SetInitialState(idle);
        mainA->SetSubStage(subA);
        auto* wait = new SubState(200, u"SubWait", calls);
        auto* run = new SubState(201, u"SubRun", calls);
        subB->addState(wait);
        subB->addState(run);
        // Event 7 has a row here and another in the root, so one event can move the root to MainB
        // and then move this sub-stage too.
        wait->AddTransition(7, run);
        subB->SetInitialState(wait);
        mainB->SetSubStage(subB);
        root.addState(mainA);
        root.addState(mainB);
        root.addState(mainC);
        mainA->AddTransition(7, mainB);
        mainA->AddTransition(8, &ChooseSecond, mainB, mainC);
        mainA->AddTransition(6, mainA);
        root.SetInitialState(mainA);
        // Drops whatever building the tree recorded, so a test sees just the steps it causes.
        calls.clear();
    }
};

// The log holds the lines written by the stages, the calls what the states themselves noted.
// subStateOfA is checked even when MainA has been left, since its sub-stage keeps its current
// state.
struct TransitCase {
    const char* name;
    int32_t event;
    std::vector<std::string> log;
    Calls calls;
    int32_t rootState;
    int32_t subStateOfA;
};

TEST(StateCoreTest, TransitLogsAndRunsEachStepInOrder) {
    // Event 7 shows the full path: MainA and SubIdle are asked, neither sub-stage row matches, and
    // the root row swaps MainA for MainB. The event is then offered to MainB's sub-stage, where it
    // moves SubWait to SubRun. MainB's entry does not enter SubWait again, so no such call is
    // expected. After event 8 nothing more is asked, as MainC has no sub-stage.
    const std::vector<TransitCase> cases = {
        {"sub-stage row only",
         5,
         {"LStage::Transit   OnEvent MainA, Event(5)", "LStage::Transit   OnEvent SubIdle, Event(5)",
          "LStage::Transit   OnExit  SubIdle, Event(5)", "LStage::Transit   OnEnter SubBusy, Event(5)"},
         {"exit SubIdle", "enter SubBusy"},
         1,
         101},
        {"no row anywhere",
         9,
         {"LStage::Transit   OnEvent MainA, Event(9)", "LStage::Transit   OnEvent SubIdle, Event(9)"},
         {},
         1,
         100},
        {"root row: the entered state's sub-stage sees the event",
         7,
         {"LStage::Transit   OnEvent MainA, Event(7)", "LStage::Transit   OnEvent SubIdle, Event(7)",
          "LStage::Transit   OnExit  MainA, Event(7)", "LStage::Transit   OnEnter MainB, Event(7)",
          "LStage::Transit   OnEvent SubWait, Event(7)", "LStage::Transit   OnExit  SubWait, Event(7)",
          "LStage::Transit   OnEnter SubRun, Event(7)"},
         {"exit MainA", "enter MainB", "exit SubWait", "enter SubRun"},
         2,
         100},
        {"chooser answering zero picks the second target",
         8,
         {"LStage::Transit   OnEvent MainA, Event(8)", "LStage::Transit   OnEvent SubIdle, Event(8)",
          "LStage::Transit   OnExit  MainA, Event(8)", "LStage::Transit   OnEnter MainC, Event(8)"},
         {"exit MainA", "enter MainC"},
         3,
         100},
        {"row to itself leaves and enters again",
         6,
         {"LStage::Transit   OnEvent MainA, Event(6)", "LStage::Transit   OnEvent SubIdle, Event(6)",
          "LStage::Transit   OnExit  MainA, Event(6)", "LStage::Transit   OnEnter MainA, Event(6)",
          "LStage::Transit   OnEvent SubIdle, Event(6)"},
         {"exit MainA", "enter MainA"},
         1,
         100},
    };
    for (const TransitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Transitions change the tree, so every case starts from a new one with MainA and SubIdle
        // current.
        TestTree tree;
        // Made after the tree and before Transit, so the compared lines come from this one event.
        const FlowTest::LogTail tail;
        // Lives on the stack because Transit does not take ownership. The root still points to it
        // afterwards, as the last check shows.
        EventCorvanne event(c.event, 0, 0);
        tree.root.Transit(&event);
        EXPECT_EQ(tail.Lines("LStage::Transit"), c.log);
        EXPECT_EQ(tree.calls, c.calls);
        EXPECT_EQ(tree.root.GetCurrentState()->GetStateId(), c.rootState);
        EXPECT_EQ(tree.subA->GetCurrentState()->GetStateId(), c.subStateOfA);
        EXPECT_EQ(tree.root.GetCurrentEvent(), &event);
    }
}

TEST(StateCoreTest, AddStateRefusesNullOwnedAndDuplicateStates) {
    TestTree tree;
    // Both exceptions carry the same text, so the type is what tells a null state from the other
    // refusals. A call that returns normally is reported as a failure.
    auto expectRefused = [](auto&& call, const char* kind) {
        SCOPED_TRACE(kind);
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const NullPointerException& error) {
            EXPECT_STREQ(error.what(), "BaseCorvanneStage::addState");
            EXPECT_STREQ(kind, "null");
        } catch (const IllegalStateException& error) {
            EXPECT_STREQ(error.what(), "BaseCorvanneStage::addState");
            EXPECT_STRNE(kind, "null");
        }
    };
    expectRefused([&] { tree.root.addState(nullptr); }, "null");
    // The duplicate is deleted by addState (the sanitizer would report a leak otherwise).
    expectRefused([&] { tree.root.addState(new MainState(2, u"Another", tree.calls)); }, "duplicate id");
    // The id of mainC, 3, is also taken in this root. The check for an owned state must therefore
    // come before the one for duplicates, which deletes its argument; here that would leave the
    // root with a deleted state.
    expectRefused([&] { tree.root.addState(tree.mainC); }, "already in a stage");
    // The refused duplicate must not have replaced the state first registered under id 2.
    EXPECT_EQ(tree.root.FindState(2), tree.mainB);
}

TEST(StateCoreTest, UpwardQueriesClimbToTheRootAndPostsReachTheSink) {
    // Answers two of the three burn options and leaves B to the base class, so a true result can
    // only have come from this root and B shows the default.
    struct Root final : BaseCorvanneStage {
        using BaseCorvanneStage::BaseCorvanneStage;
        bool IsBurnOptionA() override { return true; }
        bool IsBurnOptionC() override { return true; }
        bool GetStatusFlag() override { return flag; }
        void SetStatusFlag(bool on) override { flag = on; }
        bool flag = false;
    };
    TestTree tree;
    // Declared after the tree, so it is destroyed first, while the call list, controllers and sink
    // it uses still exist.
    Root root(nullptr, tree.controllers, tree.sink);
    auto* main = new MainState(4, u"MainD", tree.calls);
    auto* sub = new Stage(main, tree.controllers, tree.sink);
    auto* leaf = new SubState(300, u"Leaf", tree.calls);
    sub->addState(leaf);
    sub->SetInitialState(leaf);
    main->SetSubStage(sub);
    root.addState(main);
    root.SetInitialState(main);

    EXPECT_TRUE(leaf->IsBurnOptionA());
    EXPECT_FALSE(leaf->IsBurnOptionB());
    EXPECT_TRUE(leaf->IsBurnOptionC());
    // Set from the leaf, two levels down, yet stored in the root: the flag has one home and
    // reading it climbs the same way.
    leaf->SetStatusFlag(true);
    EXPECT_TRUE(root.flag);
    EXPECT_TRUE(leaf->GetStatusFlag());

    // The argument becomes the command id of event 109, with error code 0.
    leaf->PostCancelled(6);
    EXPECT_EQ(tree.sink.Queue().Count(), 1u);
    // Take removes the entry and hands over ownership, so the test has to delete it. The queue is
    // empty from here on, which the last check relies on.
    std::unique_ptr<LEvent> posted(tree.sink.Queue().Take());
    const auto* event = dynamic_cast<EventCorvanne*>(posted.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetEventId(), 109);
    EXPECT_EQ(event->GetCommandId(), 6);
    EXPECT_EQ(event->GetErrorCode(), 0);

    // Without a stage a posted event is simply deleted.
    SubState loose(301, u"Loose", tree.calls);
    loose.PostEvent(new EventCorvanne(102, 0, 0));
    EXPECT_FALSE(loose.IsBurnOptionA());
    EXPECT_EQ(tree.sink.Queue().Count(), 0u);
}

// Event 7 first moves the root to MainB and its sub-stage to SubRun. On destruction the root
// leaves its current state, then the sub-stages leave theirs in the order their main states were
// added. SubIdle is left too, although MainA is no longer current.
TEST(StateCoreTest, StageDestructionLeavesTheCurrentStateOfEveryStage) {
    TestTree tree;
    EventCorvanne event(7, 0, 0);
    tree.root.Transit(&event);
    tree.calls.clear();
    // Destroys the stages while the tree object lives on, so the call list can still be read.
    tree.owned.reset();
    EXPECT_EQ(tree.calls, (Calls{"exit MainB", "exit SubIdle", "exit SubRun"}));
}

// A new mode must already be valid without a call to Set.
TEST(StateCoreTest, BurningModeStartsAsDvdVideo) {
    BurningMode mode;
    EXPECT_EQ(mode.Get(), BurningMode::DvdVideo);
    EXPECT_FALSE(mode.IsHdDataDisc());
    mode.Set(BurningMode::HdDataDisc);
    EXPECT_TRUE(mode.IsHdDataDisc());
}

} // namespace
