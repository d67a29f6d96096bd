// The library's render thread.
#include "XSIRenderThread.h"

#include "SceneManager.h"

#include "ptScene3DEngine/ARBufferedImageTexture.h"
#include "ptScene3DEngine/AROffscreen.h"

#include <new>
#include <system_error>

namespace Velmora {

namespace {

// The library's thread; set and cleared under g_currentLock, so that effects made and released on
// several threads (the slide-show plug-in's registries are per thread) share one worker safely.
XSIRenderThread* g_current = nullptr;
std::mutex g_currentLock;

} // namespace

// done_ is tested under the lock before sleeping, so a Finish that came first is not missed.
void RenderRequest::Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    answered_.wait(hold, [this] { return done_; });
}

void RenderRequest::Finish() {
    const std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
    // Notified with the lock held: the waiter cannot leave Wait, and then destroy the request,
    // while answered_ is still in use.
    answered_.notify_all();
}

XSIRenderThread::XSIRenderThread(SceneManager& scenes) : scenes_(scenes) {
    try {
        // Set before the worker starts, because the worker clears it on its way out.
        running_ = true;
        worker_ = std::thread(&XSIRenderThread::Main, this);
    } catch (const std::system_error&) {
        // The object lives on without a worker: Post refuses every request and the destructor has
        // nothing to join.
        running_ = false;
    }
}

// Blocks until the worker has finished the request in hand and answered the queued ones. stop_ is
// set under the queue's lock so that a worker about to sleep cannot miss it.
XSIRenderThread::~XSIRenderThread() {
    {
        const std::lock_guard<std::mutex> hold(queueLock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// `scenes` counts only when a thread is made; one that exists keeps the cache it was given. Each
// call needs its own Release.
XSIRenderThread* XSIRenderThread::Share(SceneManager& scenes) {
    const std::lock_guard<std::mutex> hold(g_currentLock);
    if (g_current) {
        g_current->AddRef();
    } else {
        g_current = new XSIRenderThread(scenes);
    }
    return g_current;
}

// Adds no reference, so the pointer is good only while somebody else holds one.
XSIRenderThread* XSIRenderThread::Current() {
    const std::lock_guard<std::mutex> hold(g_currentLock);
    return g_current;
}

void XSIRenderThread::AddRef() {
    ++references_;
}

int XSIRenderThread::Release() {
    int left = 0;
    {
        const std::lock_guard<std::mutex> hold(g_currentLock);
        // The count falls and g_current is cleared under one lock, so Share cannot hand out a
        // thread that is about to be deleted.
        left = --references_;
        if (left == 0 && g_current == this) {
            g_current = nullptr;
        }
    }
    // Deleted outside the lock, because the destructor waits for the worker, perhaps for a whole
    // frame, and would hold up Share and Current meanwhile.
    if (left == 0) {
        delete this;
    }
    return left;
}

// The queue holds the bare pointer, so after true the requester must keep the request alive until
// Wait returns. After false nobody will finish it, and Wait must not be called.
bool XSIRenderThread::Post(RenderRequest* request) {
    {
        const std::lock_guard<std::mutex> hold(queueLock_);
        if (!running_ || stop_ || !request) {
            return false;
        }
        queue_.push_back(request);
    }
    wake_.notify_one();
    return true;
}

bool XSIRenderThread::IsRunning() const {
    const std::lock_guard<std::mutex> hold(queueLock_);
    return running_ && !stop_;
}

int XSIRenderThread::GetSurfacesMade() const {
    const std::lock_guard<std::mutex> hold(queueLock_);
    return surfacesMade_;
}

void XSIRenderThread::Main() {
    holder_.Acquire();
    std::unique_ptr<AROffscreen> surface;
    // The frame number given to the renderer. It starts at 1: the engine's per-frame caches (a
    // vertex's channel stamp among them) start at 0, so a first frame numbered 0 would be taken for one
    // already evaluated and its shape animation left unapplied.
    int frame = 1;
    for (;;) {
        RenderRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> hold(queueLock_);
            wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
            // Stopping goes before queued work; what is left in the queue is failed below, not
            // drawn.
            if (stop_) {
                break;
            }
            request = queue_.front();
            queue_.pop_front();
        }
        // Runs with the queue unlocked, so that others can post while a frame is drawn.
        Execute(*request, surface, frame);
        // The requester may destroy the request from here on; it must not be touched again.
        request->Finish();
    }
    // Requests still queued are answered, so that no requester waits for ever.
    std::deque<RenderRequest*> left;
    {
        const std::lock_guard<std::mutex> hold(queueLock_);
        // Emptied and marked as not running in one step under Post's lock: a late request is
        // either in `left` and answered, or refused.
        left.swap(queue_);
        running_ = false;
    }
    for (RenderRequest* request : left) {
        request->failed = true;
        request->Finish();
    }
    // The order matters: the GL textures go while their context still exists, then the surface,
    // and the engine reference last.
    if (surface) {
        scenes_.ReleaseGlTextures();
    }
    surface.reset();
    holder_.Release();
}

void XSIRenderThread::Execute(RenderRequest& request, std::unique_ptr<AROffscreen>& surface, int& frame) {
    const EngineApi& api = holder_.GetApi();
    // The surface is kept while the requests' sizes stay the same.
    ARDimension size = surface ? surface->GetSize() : ARDimension();
    // On a change of size the old surface goes before the new one is made, and its GL textures
    // before it; the uploads below fill the textures again.
    if (!surface || size.width != request.outputWidth || size.height != request.outputHeight) {
        if (surface) {
            scenes_.ReleaseGlTextures();
        }
        surface.reset();
        surface = std::make_unique<AROffscreen>(ARDimension(request.outputWidth, request.outputHeight), true);
        {
            const std::lock_guard<std::mutex> hold(queueLock_);
            ++surfacesMade_;
        }
        size = surface->GetSize();
    }
    // Reports the size the surface really has; Render stretches the picture when it differs from
    // the target's.
    request.outputWidth = size.width;
    request.outputHeight = size.height;
    request.surfaceKind = surface->GetKind();
    // Must come before the aspect division below, which needs both sides above 0.
    if (size.width <= 0 || size.height <= 0) {
        request.failed = true;
        return;
    }
    const SceneEntry* entry = scenes_.GetScene(request.sceneId);
    if (!entry) {
        request.noScene = true;
        request.failed = true;
        return;
    }
    const size_t bytes = static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4;
    // The caller's buffer is used again when it is large enough: one of 1920 x 1080 (8294400
    // bytes) also serves 1280 x 720 (3686400). resultBytes keeps the buffer's size, not the
    // frame's.
    if (!request.result || request.resultBytes < bytes) {
        request.result.reset(new (std::nothrow) uint8_t[bytes]);
        request.resultBytes = request.result ? bytes : 0;
    }
    if (!request.result) {
        request.failed = true;
        return;
    }
    // Both pictures and the position are set for every request, since all effects share the
    // textures and effects of one kind share the scene.
    api.UpdateBufferedImageTexture(entry->texture0, request.pixels0, request.width0, request.height0, 2, 0);
    api.UpdateBufferedImageTexture(entry->texture1, request.pixels1, request.width1, request.height1, 2, 0);
    api.SetTimerPosition(api.GetSceneTimer(entry->scene), request.progress);
    // The factor is 1 for a 4:3 surface such as 800 x 600, and 0.75 for 1920 x 1080 (1.333 /
    // 1.778).
    api.SetPixelAspect((4.0f / 3.0f) / (static_cast<float>(size.width) / static_cast<float>(size.height)));
    api.SetViewport(size.width, size.height, 0, 0, size.width, size.height);
    api.ClearColorAndDepth(0, 0, size.width, size.height);
    api.RenderScene(entry->scene, 0, 0, size.width, size.height, frame);
    // Counts on across scenes and surfaces for the worker's whole life, so no two renders get the
    // same number; a request that failed earlier uses none.
    ++frame;
    if (!surface->ReadPixels(request.result.get(), size, 3)) {
        // Dropped so that a partly filled buffer is not taken for a frame; the next request
        // allocates a new one.
        request.result.reset();
        request.failed = true;
    }
}

} // namespace Velmora
