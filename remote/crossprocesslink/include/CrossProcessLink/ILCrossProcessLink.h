// ILCrossProcessLink: a duplex message channel between two processes of one user on this machine.
#pragma once

#include "CrossProcessLink/CrossProcessLinkExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

// Opened with a name N and a mode, each side receives on one direction and sends on the other:
// mode 0 (server side) receives "FROM_CLIENT" + N and sends "FROM_SERVER_" + N, mode 1 (client
// side) the other way round. A direction is five named objects of the user's own namespace (owner
// only; another user can neither open nor supply them): its send and received events, its guard
// section, a 16-byte info block (capacity, state, length) and a data block of `capacity` bytes.
// Per direction one message is in flight: Write puts it into shared memory and blocks until the
// peer's receive thread has taken it or the time-out ends. Received messages go to the observers
// (QelObserver::update with the LReceivedData as its record) on the receive thread, one at a time,
// before the next receive; an observer must not Close or destroy the link from there. Every
// operation holds the object's lock, so the threads of one process send one after another.
class CROSSPROCESSLINK_API ILCrossProcessLink {
public:
    // Result codes.
    static constexpr int kSuccess = 0;
    static constexpr int kAlreadyOpen = 183;
    static constexpr int kOpenFailed = -1;
    static constexpr int kFailed = 128;
    static constexpr int kTimedOut = 258;

    // Closes the channel as Close does.
    virtual ~ILCrossProcessLink();
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Opens both directions and starts the receive thread: 0; 183 when already open (nothing
    // changes); -1 when a direction cannot be had, the peer opened it with another capacity, or
    // its blocks are smaller than the capacity.
    virtual int Open(int mode, const char16_t* name, int capacity) = 0;
    // Stops the receive thread (within about 300 ms), waits for its end and closes both directions.
    virtual void Close() = 0;
    // Sends one message of `length` bytes: 0 when the peer took it; 128 when closed, when the
    // previous message is still pending, when it is longer than the capacity (nothing is sent) or
    // when the peer did not take it; 258 when the peer did not take it within `timeOutMs` or the
    // guard was not had in time. A message that was not taken is withdrawn. Two Writes of one object
    // start at least 200 ms apart, counted from the end of the previous one.
    virtual int Write(const void* data, int length, int timeOutMs) = 0;
};

// A new closed link (null when memory is exhausted); the caller deletes it.
CROSSPROCESSLINK_API ILCrossProcessLink* CreateCommunicator();

} // namespace Velmora
