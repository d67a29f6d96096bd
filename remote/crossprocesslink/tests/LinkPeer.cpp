// The other process of the channel tests: opens NAME as the server side with CAPACITY and prints
// Open's result. With "echo" it then tells the client "ready" and answers every message with
// "got LENGTH" until it receives "bye".
#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"

#include "QelThread/QelObserver.h"

#include "os/Event.h"
#include "os/Path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace Velmora;

constexpr int kWriteTimeOutMs = 5000;

class Echo : public QelObserver {
public:
    // Keeps a reference, not ownership: the link has to outlive this object, as it does in main.
    explicit Echo(ILCrossProcessLink& link) : m_link(link) {}
    void update(QelObservable&, void* record) override {
        const auto& received = *static_cast<LReceivedData*>(record);
        std::string text(received.GetData().begin(), received.GetData().end());
        // A "bye" gets no answer; it just ends main's wait.
        if (text == "bye") {
            m_done.Set();
            return;
        }
        // Five bytes are answered with "got 5"; a non-zero result is sent back as "failure " and
        // its number.
        std::string answer = received.GetResult() == 0 ? "got " + std::to_string(received.GetData().size())
                                                       : "failure " + std::to_string(received.GetResult());
        m_link.Write(answer.data(), static_cast<int>(answer.size()), kWriteTimeOutMs);
    }
    // Manual reset keeps the event set, so a "bye" that arrives before main starts to wait still
    // ends that wait.
    Os::Event m_done{Os::EventReset::Manual, false};

private:
    ILCrossProcessLink& m_link;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: CrossProcessLinkPeer NAME CAPACITY open|echo\n");
        return 2;
    }
    std::unique_ptr<ILCrossProcessLink> link(CreateCommunicator());
    Echo echo(*link);
    // Registered before Open, so that a message arriving as soon as the channel is up finds its
    // observer.
    link->AddObserver(&echo);
    std::u16string name = Os::FromNativePath(argv[1]);
    int opened = link->Open(0, name.c_str(), std::atoi(argv[2]));
    std::printf("open %d\n", opened);
    // Output to a pipe is buffered, and without the flush a parent would not see the result during
    // the echo phase.
    std::fflush(stdout);
    if (opened != 0 || std::strcmp(argv[3], "echo") != 0) {
        link->RemoveObserver(&echo);
        return 0;
    }
    const char ready[] = "ready";
    // The length 5 leaves out the terminating null.
    int sent = link->Write(ready, 5, kWriteTimeOutMs);
    if (sent == 0) {
        echo.m_done.Wait(60000);
    }
    link->Close();
    // echo is declared after link and so destroyed first; it has to leave the link's observers
    // before that.
    link->RemoveObserver(&echo);
    return sent == 0 ? 0 : 1;
}
