// SSDP discovery on the loopback interface, in builds made with VELMORA_UPNP. Whatever answers there
// is read and announced as a listed server would be; the test skips when libupnp cannot start on the
// loopback interface or nothing answers within the search's window.
#include "NetDevHubTestSupport.h"

namespace {

using namespace NetDevHubTest;
using Velmora::FakeMedia::ReadTrace;

// The first trace line that starts with `prefix`, waiting up to `seconds` for it; empty when none came.
std::string WaitForLineStarting(const std::string& trace, const std::string& prefix, int seconds) {
    std::string found;
    Velmora::FakeMedia::WaitUntil(static_cast<uint32_t>(seconds) * 1000, [&] {
        for (const std::string& line : ReadTrace(trace)) {
            if (line.rfind(prefix, 0) == 0) {
                found = line;
                return true;
            }
        }
        return false;
    });
    return found;
}

using SsdpSearchTest = LibraryTest;

TEST_F(SsdpSearchTest, WhatAnswersOnLoopbackIsReadAndAnnounced) {
    ASSERT_NE(OpenManager(), nullptr);
    ASSERT_EQ(manager_->StartSearching(), VC_OK);
    const std::string started = WaitForLineStarting(trace_, "SsdpInit ", 1);
    if (!started.empty() && started != "SsdpInit 0") {
        GTEST_SKIP() << "libupnp cannot start on the loopback interface: " << started;
    }
    const std::string answer = WaitForLineStarting(trace_, "SsdpAnswer ", 5);
    if (answer.empty()) {
        GTEST_SKIP() << "nothing answered on the loopback interface";
    }
    const std::string location = answer.substr(std::string("SsdpAnswer ").size());
    const std::string read = WaitForLineStarting(trace_, "ServerNotice 0|", 10);
    EXPECT_TRUE(!read.empty() || !WaitForLineStarting(trace_, "Unreadable " + location, 1).empty() ||
                !WaitForLineStarting(trace_, "Unreachable " + location, 1).empty())
        << "the answer's description was neither announced nor refused: " << location;
}

} // namespace
