// The one render thread of the library: it owns the off-screen GL surface, and while it runs it keeps
// the engine started. Effects post requests and wait for their answers; the worker executes them one
// at a time in the order posted and answers every request it takes, also the ones still queued when it
// stops.
#pragma once

#include "EngineApi.h"

#include "OpenGL/OffscreenSurface.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Velmora {

class SceneManager;

// Filled by the requester, which keeps it alive until Wait returns.
struct RenderRequest {
    int sceneId = 0;            // the scene resource to render (150 to 157)
    const void* pixels0 = nullptr; // "TEXTURE_0": 24-bit blue-green-red rows, top row first
    int width0 = 0;
    int height0 = 0;
    const void* pixels1 = nullptr; // "TEXTURE_1"
    int width1 = 0;
    int height1 = 0;
    int outputWidth = 0;  // in: the size wanted; out: the size really rendered
    int outputHeight = 0;
    float progress = 0.0f; // 0 to below 1
    // Out: width x height x 4 bytes, blue-green-red-alpha, bottom row first; empty when nothing was drawn.
    // In: a buffer of resultBytes bytes the worker may draw into when it is large enough.
    std::unique_ptr<uint8_t[]> result;
    size_t resultBytes = 0;
    bool failed = false;  // out: nothing could be rendered
    bool noScene = false; // out: the scene could not be loaded
    std::optional<Gl::SurfaceKind> surfaceKind; // out: the kind of surface drawn on

    // Blocks until the worker has answered.
    void Wait();
    // The worker's answer.
    void Finish();

private:
    std::mutex lock_;
    std::condition_variable answered_;
    bool done_ = false;
};

class XSIRenderThread {
public:
    // Starts the worker, which renders the scenes of `scenes`; one reference.
    explicit XSIRenderThread(SceneManager& scenes);
    XSIRenderThread(const XSIRenderThread&) = delete;
    XSIRenderThread& operator=(const XSIRenderThread&) = delete;
    // Stops the worker (after the request at hand; the queued ones are answered as failed) and waits
    // for it.
    virtual ~XSIRenderThread();

    // The library's thread: the one that exists, with one reference more, or a new one. Thread-safe,
    // as is Release.
    static XSIRenderThread* Share(SceneManager& scenes);
    // The library's thread while one exists.
    static XSIRenderThread* Current();
    void AddRef();
    // The last release deletes the thread and clears the library's pointer. The count afterwards.
    int Release();

    // Queues `request` and wakes the worker. False, the request untouched, when no worker runs.
    bool Post(RenderRequest* request);
    bool IsRunning() const;
    ARInitializer& GetInitializer() { return holder_; }
    const EngineApi& GetApi() { return holder_.GetApi(); }
    // How many surfaces the worker has made so far.
    int GetSurfacesMade() const;

private:
    void Main();
    void Execute(RenderRequest& request, std::unique_ptr<class AROffscreen>& surface, int& frame);

    SceneManager& scenes_;
    std::atomic<int> references_{1};
    mutable std::mutex queueLock_;
    std::condition_variable wake_;
    std::deque<RenderRequest*> queue_;
    bool stop_ = false;
    bool running_ = false;
    int surfacesMade_ = 0;
    ARInitializer holder_;
    std::thread worker_;
};

} // namespace Velmora
