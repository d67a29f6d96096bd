// The live-stream playback against a fake media server on loopback.
#include "kovouppc/VwcLocalPlayback.h"

#include "VwcHttp.h"
#include "kovouppc/VwcFilmRoll.h"
#include "kovouppc/VwcPasswordSetting.h"

#include "FakeMediaServer/FakeServerProcess.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace {

using Velmora::FakeMedia::FakeServerProcess;

// Gives each test a scratch folder with a known stream file. The server is started by Serve, since
// its settings differ from test to test.
class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("kovouppc");
        // Many times the 4096 bytes ReadAll asks for, yet well below the playback's 4 MiB buffer.
        body_.resize(300000);
        for (size_t i = 0; i < body_.size(); ++i) {
            // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern so that lost or
            // swapped blocks show. Byte 0 is 0, byte 256 is 1.
            body_[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a server opens it.
        std::ofstream(folder_ + "/stream.bin", std::ios::binary)
            .write(body_.data(), static_cast<std::streamsize>(body_.size()));
    }

    // A server whose one child plays the stream file with `extra` child lines; its stream's address.
    std::u16string Serve(const std::string& extra) {
        // The new server is started before the assignment destroys the previous one. `extra` comes
        // last and so belongs to the [child] section.
        server_ =
            std::make_unique<FakeServerProcess>(folder_, "live",
                                                "[server]\nid = uuid:live\nname = Live\nlive = "
                                                "1\n[child]\ntype = 7\nres = 1000, MPEG2V, 29.97, 720x480\n"
                                                "stream = " +
                                                    folder_ + "/stream.bin\n" + extra);
        const std::string url = server_->BaseUrl() + "/objects/0/stream/0";
        // Widens byte by byte, which is right for ASCII addresses only.
        return std::u16string(url.begin(), url.end());
    }

    std::string folder_;
    std::string body_;
    std::unique_ptr<FakeServerProcess> server_;
};

// Reads until the stream ends, a read fails or `limit` bytes came: the status of the last read.
int32_t ReadAll(VwcLocalPlayback& playback, std::string& received, size_t limit = SIZE_MAX) {
    std::vector<char> buffer(4096);
    for (;;) {
        uint32_t read = 0;
        const int32_t status = playback.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &read, 5);
        // VWC_OK without bytes is the end of the stream, so the caller gets VWC_OK for an end and
        // an error code for a failure.
        if (status != VWC_OK || read == 0) {
            return status;
        }
        received.append(buffer.data(), read);
        // Checked after a whole piece was added, so `received` may pass the limit by up to 4095
        // bytes. What it held before the call counts too.
        if (received.size() >= limit) {
            return VWC_OK;
        }
    }
}

TEST_F(PlaybackTest, PlaysTheWholeBodyThenReadsTheEnd) {
    VwcLocalPlayback playback;
    uint32_t read = 0;
    char byte = 0;
    EXPECT_EQ(playback.Read(&byte, 1, &read, 1), VWC_E_STATE) << "nothing plays yet";
    // The refused Play does not mark the stream as started, so SetURL is still allowed afterwards.
    EXPECT_EQ(playback.Play(), VWC_E_STATE) << "no address";
    ASSERT_EQ(playback.SetURL(Serve("").c_str()), VWC_OK);
    EXPECT_EQ(playback.SetSENASessionID(u"session-0"), VWC_OK);
    // The text is refused before anything is stored, so "session-0" stays the id that is sent.
    EXPECT_EQ(playback.SetSENASessionID(u"a\r\nInjected: 1"), VWC_E_ARGUMENT);
    EXPECT_EQ(playback.SetConnectionID(1), VWC_OK);
    ASSERT_EQ(playback.Play(), VWC_OK);
    std::string received;
    EXPECT_EQ(ReadAll(playback, received), VWC_OK);
    EXPECT_EQ(received, body_);
    // The reader is done and the buffer is empty, so this returns at once and not after the
    // one-second timeout.
    EXPECT_EQ(playback.Read(&byte, 1, &read, 1), VWC_OK);
    EXPECT_EQ(read, 0u) << "an ended stream stays ended";
    EXPECT_EQ(playback.Stop(), VWC_OK);
}

TEST_F(PlaybackTest, StopEndsAnEndlessStreamAndWhatCameIsReadOut) {
    VwcLocalPlayback playback;
    // The server repeats the file without end, so only Stop can finish this stream.
    ASSERT_EQ(playback.SetURL(Serve("loop = 1\nrate = 1000000\n").c_str()), VWC_OK);
    ASSERT_EQ(playback.Play(), VWC_OK);
    std::string received;
    // More than the 300000 bytes of the file, so the reads pass the point where it starts again.
    ASSERT_EQ(ReadAll(playback, received, 400000), VWC_OK);
    EXPECT_EQ(playback.SetURL(u"http://127.0.0.1:1/"), VWC_E_STATE) << "playing";
    EXPECT_EQ(playback.Stop(), VWC_OK);
    // Reads what was buffered and what still came within the grace. The transfer itself was cut,
    // but after Stop that counts as the end.
    EXPECT_EQ(ReadAll(playback, received), VWC_OK) << "ends, not fails";
    ASSERT_GE(received.size(), 400000u);
    for (size_t i = 0; i < received.size(); ++i) {
        // The file repeats, so byte 300000 must be byte 0 of the body again. A gap at the stop
        // would shift everything after it.
        ASSERT_EQ(received[i], body_[i % body_.size()]) << "at " << i;
    }
}

TEST_F(PlaybackTest, TheServersAnswerToTheStartGivesPlaysStatus) {
    // 503 has a status of its own; other final answers that are not 200 share VWC_E_HTTP.
    const struct {
        const char* lines;
        int32_t status;
    } cases[] = {
        {"play = 503\n", VWC_E_SERVER_BUSY}, {"play = 404\n", VWC_E_HTTP}, {"play = 500\n", VWC_E_HTTP}};
    for (const auto& c : cases) {
        VwcLocalPlayback playback;
        ASSERT_EQ(playback.SetURL(Serve(c.lines).c_str()), VWC_OK);
        EXPECT_EQ(playback.Play(), c.status) << c.lines;
        // Starts at 1, so the check for 0 below proves that Read wrote it.
        uint32_t read = 1;
        char byte = 0;
        // Play has stopped the failed stream itself, so Read reports its end.
        EXPECT_EQ(playback.Read(&byte, 1, &read, 1), VWC_OK) << c.lines;
        EXPECT_EQ(read, 0u) << c.lines;
    }
    VwcLocalPlayback unreachable;
    // Relies on nothing listening on port 1: the connection is refused and the transfer ends
    // without an answer, which is not an HTTP error.
    ASSERT_EQ(unreachable.SetURL(u"http://127.0.0.1:1/stream"), VWC_OK);
    EXPECT_EQ(unreachable.Play(), VWC_E_TRANSFER);
}

TEST_F(PlaybackTest, AddressesAreHttpOrHttpsOnly) {
    const std::u16string path = std::u16string(folder_.begin(), folder_.end()) + u"/stream.bin";
    const struct {
        std::u16string url;
        int32_t status;
    } cases[] = {{u"file://" + path, VWC_E_SCHEME},        {u"FILE://" + path, VWC_E_SCHEME},
                 {u"ftp://127.0.0.1/x", VWC_E_SCHEME},     {u"gopher://127.0.0.1/", VWC_E_SCHEME},
                 {u"http:/127.0.0.1/", VWC_E_SCHEME},      {u"127.0.0.1/stream", VWC_E_SCHEME},
                 {u"http://127.0.0.1/a\nb", VWC_E_SCHEME}, {u"HTTP://127.0.0.1:1/", VWC_OK},
                 {u"https://127.0.0.1:1/", VWC_OK}};
    for (const auto& c : cases) {
        VwcLocalPlayback playback;
        EXPECT_EQ(playback.SetURL(c.url.c_str()), c.status);
        if (c.status != VWC_OK) {
            // VwcTakeAddress empties the address when it refuses one, and Play finds none.
            EXPECT_EQ(playback.Play(), VWC_E_STATE) << "a refused address is no address";
        }
    }
    VwcLocalPlayback playback;
    // Null is a wrong argument and not a wrong scheme, hence the separate status.
    EXPECT_EQ(playback.SetURL(nullptr), VWC_E_ARGUMENT);
}

// A server on a loopback port that keeps every request it is sent and answers each one with
// `answer(target)`, or with a redirect to `location` when the answer is empty.
class Redirector {
public:
    using Answer = std::function<std::string(const std::string& target)>;

    explicit Redirector(std::string location, Answer answer = {})
        : location_(std::move(location)), answer_(std::move(answer)) {
        // The port in `address` stays 0, so the system picks a free one; getsockname then tells
        // which.
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener_, 8), 0);
        EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        // Started last, when the listener is ready and all members exist. It serves one connection
        // at a time and closes it after a single answer.
        thread_ = std::thread([this] {
            for (;;) {
                const int connection = accept(listener_, nullptr, nullptr);
                // The way out of the loop: accept fails once the destructor has shut the listener
                // down.
                if (connection < 0) {
                    return;
                }
                std::string request;
                char buffer[4096];
                // A request may arrive in several pieces. The blank line ends it, as the requests
                // here have no body.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = read(connection, buffer, sizeof buffer);
                    if (got <= 0) {
                        break;
                    }
                    request.append(buffer, static_cast<size_t>(got));
                }
                // The target stands between the first two spaces: in "GET /final HTTP/1.1" `from`
                // is 4 and the next space is at 10, which gives "/final".
                const size_t from = request.find(' ') + 1;
                const std::string target = request.substr(from, request.find(' ', from) - from);
                {
                    // Stored before the answer is written, so a test that has the answer also
                    // finds the request.
                    std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                }
                std::string answer = answer_ ? answer_(target) : "";
                if (answer.empty()) {
                    // The redirect carries a body of 9 bytes on purpose: a playback that took it
                    // for stream data would put "elsewhere" before the real bytes.
                    answer = "HTTP/1.1 302 Found\r\nLocation: " + location_ +
                             "\r\nContent-Length: 9\r\nConnection: close\r\n\r\nelsewhere";
                }
                (void)!write(connection, answer.data(), answer.size());
                close(connection);
            }
        });
    }
    ~Redirector() {
        // Wakes the thread out of accept; without it the join below would wait for a connection
        // that never comes.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::u16string Url() const {
        const std::string url = Base() + "/stream";
        return std::u16string(url.begin(), url.end());
    }
    std::vector<std::string> Requests() const {
        // Returns a copy made under the lock, since the server thread may be adding a request
        // meanwhile.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::string location_;
    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

TEST_F(PlaybackTest, ARedirectLeadsToHttpOrHttpsOnly) {
    const std::u16string stream = Serve("");
    {
        Redirector redirect(std::string(stream.begin(), stream.end()));
        VwcLocalPlayback playback;
        ASSERT_EQ(playback.SetURL(redirect.Url().c_str()), VWC_OK);
        ASSERT_EQ(playback.Play(), VWC_OK) << "to http: followed";
        std::string received;
        EXPECT_EQ(ReadAll(playback, received), VWC_OK);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two bodies of 300000 bytes.
        EXPECT_TRUE(received == body_);
    }
    // The first target really exists and holds the stream's bytes, so following it would show in
    // `received`.
    for (const std::string& elsewhere :
         {"file://" + folder_ + "/stream.bin", std::string("ftp://127.0.0.1/x")}) {
        Redirector redirect(elsewhere);
        VwcLocalPlayback playback;
        ASSERT_EQ(playback.SetURL(redirect.Url().c_str()), VWC_OK);
        // The 302 is not an answer to the start, and the transfer ends at the refused address, so
        // Play sees an end without an answer.
        EXPECT_EQ(playback.Play(), VWC_E_TRANSFER) << elsewhere << ": not followed";
        std::string received;
        ReadAll(playback, received);
        EXPECT_TRUE(received.empty()) << elsewhere << ": nothing read";
    }
}

bool CarriesThePassword(const std::string& request) {
    // Looks for the secret as well as the header name, so it is also found if it travels in
    // another form of line.
    return request.find("X-Velmora-Password") != std::string::npos || request.find("s3cret") != std::string::npos;
}

// Two loopback listeners: the first sends every request on, the second (another port) answers. The
// password goes to the first alone, for the stream and for the film roll; a redirect within the
// first's own address keeps it.
TEST_F(PlaybackTest, APasswordNeverFollowsARedirectToAnotherPort) {
    VwcPasswordSetting passwords;
    ASSERT_EQ(passwords.AddPassword(0, "item-7", "s3cret"), VWC_OK);
    const auto answer = [](const std::string& target) -> std::string {
        if (target != "/final") {
            // An empty answer makes the Redirector send its redirect, so only "/final" is served
            // directly.
            return "";
        }
        // One entry and the closing line of a film roll. The playback takes the same bytes as
        // plain stream data, so both rounds share the answer.
        const std::string roll = "00:00:01.000 2\ncomplete\n";
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(roll.size()) +
               "\r\nConnection: close\r\n\r\n" + roll;
    };
    // Lives through both rounds and so collects one request from each, while `first` is new every
    // time.
    Redirector second("", answer);
    const std::string elsewhere = second.Base() + "/final";
    for (const bool roll : {false, true}) {
        Redirector first(elsewhere);
        if (roll) {
            VwcFilmRoll film;
            ASSERT_EQ(film.SetPasswordInfo(passwords), VWC_OK);
            ASSERT_EQ(film.SetIndexFileURL(first.Url().c_str()), VWC_OK);
            struct Heard {
                std::mutex mutex;
                std::condition_variable changed;
                int entries = 0;
                bool ended = false;
            } heard;
            // A lambda without captures converts to the plain function pointer that Subscribe
            // takes; the state travels through `context`.
            ASSERT_EQ(film.Subscribe(
                          [](void* context, const vwcFilmRollInfo*, int32_t status) {
                              auto* self = static_cast<Heard*>(context);
                              std::lock_guard lock(self->mutex);
                              self->entries += status == VWC_FILMROLL_ENTRY ? 1 : 0;
                              // Any status other than an entry counts as the end, a failure
                              // included; the entry count below tells whether the roll was read.
                              self->ended = self->ended || status != VWC_FILMROLL_ENTRY;
                              self->changed.notify_all();
                          },
                          &heard),
                      VWC_OK)
                << "the roll came from the second port";
            {
                std::unique_lock lock(heard.mutex);
                // The callback may run on another thread, so the test waits under the mutex, ten
                // seconds at most.
                EXPECT_TRUE(heard.changed.wait_for(lock, std::chrono::seconds(10), [&] { return heard.ended; }));
                EXPECT_EQ(heard.entries, 1);
            }
            // Ends the subscription while `heard`, which the callback writes to, still exists.
            film.Unsubscribe();
        } else {
            VwcLocalPlayback playback;
            ASSERT_EQ(playback.SetPasswordInfo(passwords), VWC_OK);
            ASSERT_EQ(playback.SetURL(first.Url().c_str()), VWC_OK);
            ASSERT_EQ(playback.Play(), VWC_OK) << "followed to the second port";
            std::string received;
            EXPECT_EQ(ReadAll(playback, received), VWC_OK);
            // The first 14 characters are the roll's first entry, which only the second server
            // sends.
            EXPECT_EQ(received.substr(0, 14), "00:00:01.000 2");
        }
        ASSERT_EQ(first.Requests().size(), 1u);
        // Makes sure the password was sent at all; without this the checks on the second server
        // would pass for a password that was never used.
        EXPECT_TRUE(CarriesThePassword(first.Requests()[0])) << "the server it was given for";
    }
    ASSERT_EQ(second.Requests().size(), 2u);
    for (const std::string& request : second.Requests()) {
        EXPECT_FALSE(CarriesThePassword(request)) << request;
    }

    // A redirect to "/final" of the same server keeps the password on both requests.
    Redirector same("/final", [](const std::string& target) -> std::string {
        // "/stream" gets the relative redirect, and libcurl completes it with the address of the
        // same server, so the origin stays equal.
        return target == "/final" ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"
                                  : "";
    });
    VwcLocalPlayback playback;
    ASSERT_EQ(playback.SetPasswordInfo(passwords), VWC_OK);
    ASSERT_EQ(playback.SetURL(same.Url().c_str()), VWC_OK);
    ASSERT_EQ(playback.Play(), VWC_OK);
    std::string received;
    EXPECT_EQ(ReadAll(playback, received), VWC_OK);
    EXPECT_EQ(received, "ok");
    // Exactly the request for "/stream" and the one for "/final".
    ASSERT_EQ(same.Requests().size(), 2u);
    for (const std::string& request : same.Requests()) {
        EXPECT_TRUE(CarriesThePassword(request)) << request;
    }
}

TEST(RedirectOrigin, APasswordKeepsToTheSchemeHostAndPortItWasGivenFor) {
    const struct {
        const char* to;
        bool same;
    } cases[] = {
        {"http://127.0.0.1:8080/other?x=1", true},  {"HTTP://127.0.0.1:8080/", true},
        {"http://127.0.0.1:8081/stream", false},    {"http://127.0.0.2:8080/stream", false},
        {"http://localhost:8080/stream", false},    {"https://127.0.0.1:8080/stream", false},
        {"http://127.0.0.1/stream", false},         {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VwcSameOrigin("http://127.0.0.1:8080/stream", c.to), c.same) << c.to;
    }
    EXPECT_TRUE(VwcSameOrigin("https://media.example/a", "https://MEDIA.example:443/b")) << "default port";
    // Host and port are equal on both sides, 443 each, so the scheme alone must make the
    // difference.
    EXPECT_FALSE(VwcSameOrigin("https://media.example/a", "http://media.example:443/b")) << "https to http";
    EXPECT_TRUE(VwcSameOrigin("http://media.example/a", "http://media.example:80/b"));
}

} // namespace
