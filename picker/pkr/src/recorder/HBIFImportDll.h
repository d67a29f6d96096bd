// The recorder database window: a hidden message-only window of the recorder thread that owns the
// binding and the event sink, announces itself with the property "Harbora 1.0" and hands each
// database broadcast (message 1802) to its owner.
#pragma once

#include "recorder/HBADBBinder.h"

#include "os/Win32Types.h"

#include <memory>

namespace Velmora {

// The recorder's event server. This system has none: Create always fails and the connection runs
// without it (changes still arrive as broadcasts of the database library).
class HBIFEventSink {
public:
    virtual ~HBIFEventSink();
    bool Create(HWND window);
    bool IsCreated() const { return created_; }
    bool Close();

private:
    bool created_ = false;
};

// Who hears the database's changes (the recorder thread).
class HBIFEventOwner {
public:
    virtual ~HBIFEventOwner() = default;
    virtual bool PostDatabaseEvent(const RKDBBroadcastEvent& event) = 0;
};

class HBIFImportDll {
public:
    static constexpr uint32_t kDatabaseEvent = 1802;
    static constexpr uint32_t kIgnored = 1803;

    HBIFImportDll() = default;
    HBIFImportDll(const HBIFImportDll&) = delete;
    HBIFImportDll& operator=(const HBIFImportDll&) = delete;
    virtual ~HBIFImportDll();

    void SetOwner(HBIFEventOwner* owner) { owner_ = owner; }
    // Creates the window (on the calling thread) and opens the database connection.
    bool Bind();
    bool Unbind();
    virtual bool IsGroupAvailable(uint32_t group) const;
    HWND Window() const { return window_; }
    const HBADBBinder* Binder() const { return binder_.get(); }
    // 0 when the message is no database event, else 1 (the owner has the record).
    LRESULT OnDatabaseEvent(WPARAM wParam, LPARAM lParam);

private:
    void Teardown();

    HBIFEventOwner* owner_ = nullptr;
    HWND window_;
    std::unique_ptr<HBADBBinder> binder_;
    std::unique_ptr<HBIFEventSink> sink_;
};

} // namespace Velmora
