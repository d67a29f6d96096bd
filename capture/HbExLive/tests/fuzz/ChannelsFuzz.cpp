// The live recorder's two channels over what a recorder sends, made of the fuzz input. The command
// channel: the input up to its first 0x00 is fed to the line reader as the recorder's replies, a 0x01
// byte and the byte after it asking the next question first (rec spec, input, function, reservations,
// an input selection, a live start or stop), so that each reply meets the state that waits for it. The
// data channel: the rest is the live stream, sent over a loopback connection into the recording file
// (or to the preview only), its progress counted against a target size the stream's first byte sets.
#include "ExLiveChannel.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

using namespace Velmora;

namespace {

void Ask(CExLiveChannel& channel, uint8_t question) {
    switch (question % 9) {
    case 0:
        channel.QueryRecSpec();
        break;
    case 1:
        channel.QueryInput();
        break;
    case 2:
        channel.GetFunction();
        break;
    case 3:
        channel.GetReserveData();
        break;
    case 4:
        channel.GetReserveListInterval();
        break;
    case 5:
        channel.SelectInput(question >> 4);
        break;
    case 6:
        channel.StartRecording("HSL"[question % 3], 1u << (question >> 4), 1000000);
        break;
    case 7:
        channel.StartMonitor('S', 1000000);
        break;
    default:
        channel.StopLive();
        break;
    }
}

void FeedCommands(const uint8_t* data, size_t size) {
    CExLiveChannel channel(0);
    size_t run = 0;
    for (size_t at = 0; at < size; ++at) {
        if (data[at] != 0x01 || at + 1 >= size) {
            continue;
        }
        channel.Feed(reinterpret_cast<const char*>(data + run), at - run);
        Ask(channel, data[at + 1]);
        ++at;
        run = at + 1;
    }
    if (run < size) {
        channel.Feed(reinterpret_cast<const char*>(data + run), size - run);
    }
    channel.Shutdown();
}

int gListener = -1;
sockaddr_storage gAddress{};
socklen_t gAddressLength = 0;
int gPort = 0;

void ReceiveStream(const uint8_t* data, size_t size) {
    if (gListener < 0 || size == 0) {
        return;
    }
    static const std::string path = Fuzz::InputPath("fuzz_hbexlive_channels", "live.m2t");
    CExLiveChannel channel(1);
    channel.SetOutputPath(Os::FromNativePath(path));
    CExLiveDataReceiver receiver(channel);
    receiver.SetOutputPath(Os::FromNativePath(path));
    const bool fileMode = (data[0] & 1) != 0;
    if (!receiver.Begin(uint64_t{data[0]} * 97, fileMode, data[0] & 2 ? 4096 : 0)) {
        return;
    }
    if (!receiver.Connect(gAddress, gAddressLength, gPort)) {
        return;
    }
    const int peer = ::accept4(gListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
        receiver.End();
        return;
    }
    receiver.Run();
    for (size_t sent = 1; sent < size;) {
        const ssize_t put = ::send(peer, data + sent, size - sent, MSG_NOSIGNAL);
        if (put <= 0) {
            break;
        }
        sent += static_cast<size_t>(put);
    }
    ::close(peer); // the recorder ends the stream
    receiver.End(5000);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (gListener < 0 || ::bind(gListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(gListener, 4) != 0 ||
        ::getsockname(gListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        gListener = -1;
        return 0;
    }
    gPort = ntohs(address.sin_port);
    std::memcpy(&gAddress, &address, sizeof address);
    gAddressLength = sizeof address;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t commands = end != nullptr ? static_cast<size_t>(end - data) : size;
    FeedCommands(data, commands);
    if (end != nullptr) {
        ReceiveStream(end + 1, size - commands - 1);
    }
    return 0;
}
