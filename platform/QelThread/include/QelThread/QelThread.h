// QelThread: a thread object whose run method runs on a thread of its own.
#pragma once

#include "QelThread/QelThreadExport.h"

#include <memory>
#include <string>

// Derive, override run(), then start(). Stops are cooperative: a thread is never killed; run()
// must look at the owner's abort signal and return. An exception that leaves run() is caught,
// written to the debugger output, and ends the thread. Methods may be called from any thread.
//
// Lifetime: the object is destroyed only after its thread has ended. A derived class whose run()
// uses its own members joins in its own destructor; the base destructor still waits for a running
// thread (it never terminates one), but by then the derived part is gone. A thread that does not
// end in time is handed over with detach(), which deletes the object once run() returns.
class QELTHREAD_API QelThread {
public:
    // `name` (may be null) names the thread for the debugger output and the system's thread list.
    explicit QelThread(const char* name = nullptr);
    virtual ~QelThread();
    QelThread(const QelThread&) = delete;
    QelThread& operator=(const QelThread&) = delete;

    // The thread's work; runs once on the new thread.
    virtual void run() = 0;

    // Before start(): a thread made not joinable belongs to itself once started. Its creator never
    // touches it again; it is deleted (through the virtual destructor) when run() returns. Threads are
    // joinable unless told otherwise; a call after start() changes nothing.
    void setJoinable(bool joinable);
    bool isJoinable() const;
    // Starts the thread. False when it was started before or no thread could be made.
    bool start();
    // Priority -2 (lowest) to 2 (highest), 0 normal; other values are clamped. Becomes the nice
    // value 10, 5, 0, -5, -10 of the thread, now when it runs, else when it starts. A raise the
    // process may not make is left undone, without an error.
    void setPriority(int priority);
    int getPriority() const;
    // Waits for the end of run(): at most `milliseconds`, -1 without limit. True when the thread
    // has ended or was never started; false on time-out and when called from the thread itself.
    bool join(long milliseconds);
    // Waits without limit for the end of run(): 0 once it has ended (or was never started), -1 when
    // called from the thread itself.
    int join();
    // Blocks the caller for `milliseconds` as the process clock counts them (Os::MonotonicMilliseconds,
    // which a test clock replaces); 0 or less returns at once.
    static void sleep(long milliseconds);
    // Gives up on the thread: the caller hands over this object (made with new) and must not use
    // it again. Deleted at once when the thread has ended or never started, else by the thread
    // when run() returns. run() must not rely on anything the caller frees after this.
    void detach();

    const std::string& getName() const;

private:
    struct State;
    static void runThread(std::shared_ptr<State> state, QelThread* self);

    std::shared_ptr<State> state_;
};
