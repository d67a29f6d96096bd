// VwcLocalPlayback: plays one live stream of a media server on this machine into the caller's reads.
#pragma once

#include "kovouppc/KovouppcExport.h"

#include <cstdint>
#include <memory>

class VwcPasswordSetting;

// The statuses of the playback calls.
enum VwcOpStatus : int32_t {
    VWC_OK = 0,
    VWC_E_ARGUMENT = 1,     // a null or malformed argument
    VWC_E_STATE = 2,        // the call does not fit the playback's state (no address, playing already)
    VWC_E_SCHEME = 3,       // the address is not http or https
    VWC_E_TRANSFER = 4,     // the server cannot be reached, or the stream broke off
    VWC_E_HTTP = 5,         // the server answered the start with a status other than 200 and 503
    VWC_E_TIMEOUT = 6,      // a read found nothing within its time-out
    VWC_E_CANCELLED = 7,    // a read ended by ReadCancel
    VWC_E_ROLL_BUSY = 25,   // the server answered a film-roll subscription with 503; ask again
    VWC_E_SERVER_BUSY = 38, // the server answered the start with 503: its tuner is in use
};

// Set the address and the ids of the device library's session and connection, Play, Read until a
// read gives no bytes (the stream has ended, or Stop ended it and what was received is read out),
// then Stop. The stream is received on a thread of the playback's own into a bounded buffer: a
// reader that falls behind holds the sender back, nothing is lost. Addresses are http or https only,
// and a redirect may lead to those schemes only. The session and connection ids go with the start
// request as the headers "Session-Id" and "Connection-Id". Calls from any thread; Read from one
// thread at a time.
class KOVOUPPC_API VwcLocalPlayback {
public:
    VwcLocalPlayback();
    VwcLocalPlayback(const VwcLocalPlayback&) = delete;
    VwcLocalPlayback& operator=(const VwcLocalPlayback&) = delete;
    // Cuts a stream that still plays and waits for its reader.
    ~VwcLocalPlayback();

    // VWC_E_SCHEME for an address of another scheme than http and https (kept: none); VWC_E_STATE
    // while playing.
    int32_t SetURL(const char16_t* url);
    // VWC_E_ARGUMENT for a null id or one with control characters.
    int32_t SetSENASessionID(const char16_t* id);
    int32_t CancelSENASessionID();
    int32_t SetConnectionID(uint32_t id);
    int32_t CancelConnectionID();
    // The passwords of restricted items (a copy is kept; it goes with the start request as its
    // "X-Velmora-Password" headers and is never logged). VWC_E_STATE while playing.
    int32_t SetPasswordInfo(const VwcPasswordSetting& passwords);

    // Starts the stream and waits up to 10 seconds for the server's answer: VWC_OK for 200,
    // VWC_E_SERVER_BUSY for 503, VWC_E_HTTP for another status, VWC_E_TRANSFER when no answer came,
    // VWC_E_STATE without an address or while playing.
    int32_t Play();
    // Waits up to `timeoutSeconds` (real time, as a network time-out) for stream bytes and copies at
    // most `size` of them. VWC_OK with `*read` 0: the stream has ended (the server closed it, or Stop
    // ended it and everything received was read). VWC_E_TRANSFER once the bytes received before a
    // broken transfer are read; VWC_E_TIMEOUT, VWC_E_CANCELLED; VWC_E_STATE before Play.
    int32_t Read(void* buffer, uint32_t size, uint32_t* read, uint32_t timeoutSeconds);
    // Ends a Read that waits now (VWC_E_CANCELLED); later reads wait again.
    int32_t ReadCancel();
    // Ends the stream without waiting: what the server had sent is still taken for up to a second
    // (a server that ends its stream then loses nothing), then the transfer is cut; everything
    // received stays to be read. VWC_OK also when nothing plays.
    int32_t Stop();

private:
    struct Stream;
    std::shared_ptr<Stream> stream_;
};
