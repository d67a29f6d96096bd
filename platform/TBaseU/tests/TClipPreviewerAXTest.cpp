// The music player headless, on the session's clock: the end of a 1.5 s tone is told once, after
// 1.5 s of the clock; HandleNotify knows its own message; playing again from 0 loops; a released
// player tells nothing; files that hold no sound do not open.
#include "TBaseU/TClipPreviewerAX.h"

#include "MediaFixtures/FixturePath.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Velmora;

struct Notice {
    WPARAM token;
    uint64_t clock;
};
std::vector<Notice>* g_notices = nullptr;

LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TClipPreviewerAX::kNotifyMessage && g_notices) {
        g_notices->push_back({wParam, Os::MonotonicMilliseconds()});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class TClipPreviewerAXTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &OwnerProcedure;
        windowClass.lpszClassName = u"MusicOwner";
        RegisterClassExW(&windowClass);
        m_owner =
            CreateWindowExW(0, u"MusicOwner", u"", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), nullptr, nullptr);
        ASSERT_TRUE(IsWindow(m_owner));
        g_notices = &m_notices;
    }
    void TearDown() override {
        g_notices = nullptr;
        DestroyWindow(m_owner);
    }
    // Moves the clock on in 10 ms steps until `total` ms passed, letting the player's thread look at
    // it between the steps and the owner take its messages.
    void Advance(uint64_t total) {
        for (uint64_t passed = 0; passed < total; passed += 10) {
            m_session.Advance(10);
            UiTestSession::Pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 3, QS_ALLINPUT);
        }
        UiTestSession::Pump();
    }
    // Advances until a notice came or `limit` ms passed.
    void AdvanceUntilNotice(size_t count, uint64_t limit) {
        for (uint64_t passed = 0; passed < limit && m_notices.size() < count; passed += 10) {
            Advance(10);
        }
    }

    UiTestSession m_session;
    HWND m_owner;
    std::vector<Notice> m_notices;
};

TEST_F(TClipPreviewerAXTest, TheEndOfTheToneIsToldOnceAfterItsLengthOnTheClock) {
    TClipPreviewerAX* player = TClipPreviewerAX::CreateInstance();
    ASSERT_EQ(player->Open(MediaFixtures::FixturePath16("tone.mp3").c_str(), m_owner, RECT{}, 1), 0);
    const uint64_t start = Os::MonotonicMilliseconds();
    ASSERT_TRUE(player->Play(-1.0));
    EXPECT_TRUE(player->IsPlaying());
    AdvanceUntilNotice(1, 3000);
    ASSERT_EQ(m_notices.size(), 1u);
    const uint64_t heard = m_notices[0].clock - start;
    EXPECT_GE(heard, 1500u);
    EXPECT_LT(heard, 1600u);
    EXPECT_FALSE(player->IsPlaying());
    Advance(2000);
    EXPECT_EQ(m_notices.size(), 1u);

    // The message is this player's once; another token is not.
    EXPECT_EQ(player->HandleNotify(m_notices[0].token + 1, 0), 0);
    EXPECT_EQ(player->HandleNotify(m_notices[0].token, 0), 1);
    EXPECT_EQ(player->HandleNotify(m_notices[0].token, 0), 0);

    // Played again from 0, as the pages loop the music.
    ASSERT_TRUE(player->Play(0.0));
    AdvanceUntilNotice(2, 3000);
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_GE(m_notices[1].clock - m_notices[0].clock, 1500u);
    EXPECT_EQ(player->HandleNotify(m_notices[1].token, 0), 1);
    player->Release();
}

TEST_F(TClipPreviewerAXTest, AReleasedPlayerTellsNothingAndAStoppedOneResumes) {
    TClipPreviewerAX* player = TClipPreviewerAX::CreateInstance();
    ASSERT_EQ(player->Open(MediaFixtures::FixturePath16("tone.wav").c_str(), m_owner, RECT{}, 1), 0);
    ASSERT_TRUE(player->Play(-1.0));
    Advance(500);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    // Resumed where it stopped: about a second is left.
    const uint64_t resumed = Os::MonotonicMilliseconds();
    ASSERT_TRUE(player->Play(-1.0));
    AdvanceUntilNotice(1, 3000);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_LT(m_notices[0].clock - resumed, 1300u);
    EXPECT_EQ(player->HandleNotify(m_notices[0].token, 0), 1);

    ASSERT_TRUE(player->Play(0.0));
    Advance(200);
    player->Release();
    Advance(2000);
    EXPECT_EQ(m_notices.size(), 1u);
}

TEST_F(TClipPreviewerAXTest, OnlySoundFilesOpen) {
    const struct {
        std::string file;
        bool opens;
    } cases[] = {
        {"tone.mp3", true},  {"tone.wav", true},   {"tone.ac3", true},
        {"audio.mp2", true}, {"still.png", false}, {"missing.mp3", false},
    };
    for (const auto& entry : cases) {
        TClipPreviewerAX* player = TClipPreviewerAX::CreateInstance();
        const std::string path = std::string(VELMORA_MEDIA_FIXTURES_DIR) + "/" + entry.file;
        const std::u16string wide(path.begin(), path.end());
        const int opened = player->Open(wide.c_str(), m_owner, RECT{}, 1);
        EXPECT_EQ(opened >= 0, entry.opens) << entry.file;
        if (!entry.opens) {
            EXPECT_FALSE(player->Play(-1.0)) << entry.file;
        }
        player->Release();
    }
    TClipPreviewerAX* empty = TClipPreviewerAX::CreateInstance();
    EXPECT_LT(empty->Open(u"", m_owner, RECT{}, 1), 0);
    empty->Release();
}

} // namespace
