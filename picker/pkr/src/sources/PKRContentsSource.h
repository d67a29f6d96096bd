// The root of every contents source: the operations each source answers, in slot order, its observer
// list and the defaults sources inherit.
#pragma once

#include "COM/ComBase.h"
#include "sources/PKRNotification.h"
#include "sources/PKRPropertySet.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

// The picker's own results besides S_OK, E_FAIL, E_POINTER and E_NOTIMPL.
constexpr HRESULT PKR_E_UNKNOWN_CONTENT_TYPE = static_cast<HRESULT>(0x80045000u);
constexpr HRESULT PKR_E_NO_RECORDER_DATABASE = static_cast<HRESULT>(0x80045007u);
constexpr HRESULT PKR_E_NOT_A_CONTAINER = static_cast<HRESULT>(0x80045008u);

class PKRContentsSource;

// Hears a source's notifications, on whichever thread the source reports from. It keeps neither the
// source nor the record beyond the call, and adds or removes no observer of the same source from
// inside it.
class PKRSourceObserver {
public:
    virtual ~PKRSourceObserver();
    virtual void OnSourceNotify(PKRContentsSource* source, PKRNotification notification) = 0;
};

// A source of contents for one or more URL schemes. Results are 0 for success and E_FAIL for failure
// unless an operation names a truth value. Sources report from any thread through Notify. Adding or
// removing an observer waits until no delivery runs; deliveries wait while an edit runs; several
// deliveries may run at once.
class PKRContentsSource {
public:
    explicit PKRContentsSource(uint32_t contentsType);
    PKRContentsSource(const PKRContentsSource&) = delete;
    PKRContentsSource& operator=(const PKRContentsSource&) = delete;
    virtual ~PKRContentsSource();

    // The children of a container URL; a source may leave the list empty and answer through
    // notifications 4, 5, 6 and 7 instead.
    virtual HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) = 0;
    virtual HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                        const std::list<std::u16string>* urls) = 0;
    virtual HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) = 0;
    virtual HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) = 0;
    virtual HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) = 0;
    virtual bool Exists(const char16_t* url) = 0;
    // Copies the item to a file, reporting notifications 100 to 103.
    virtual HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t extra) = 0;
    virtual HRESULT CopyMany(const std::list<std::u16string>* destinations,
                             const std::list<std::u16string>* urls) = 0;
    virtual HRESULT CancelCopy(const char16_t* url) = 0;
    // Unlocks a restricted item; `extra` serves the recorder source alone.
    virtual HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) = 0;
    // Renames the item of `url` to `name`; negative when refused (here: every source refuses), with
    // a text for the user in `message` when there is one.
    virtual HRESULT RenameItem(const char16_t*, const char16_t*, std::u16string*) { return E_NOTIMPL; }

    // Appends an observer that is not there yet (not owned).
    virtual void AddObserver(PKRSourceObserver* observer);
    // Removes the observer; an unknown one changes nothing.
    virtual void RemoveObserver(PKRSourceObserver* observer);
    // Hands a copy of the record to every observer, in the order they were added.
    virtual void Notify(PKRNotification notification);
    virtual uint32_t GetContentsType();
    virtual void SetContentsType(uint32_t contentsType);
    // Watching folders for changes: nothing by default, 0.
    virtual HRESULT Watch(const char16_t* url, bool subtree);
    virtual HRESULT StopWatching(const char16_t* url);
    virtual std::list<std::u16string>* GetTexts();
    // A folder tree opened (closed) the folder of `url`: nothing by default.
    virtual void OnTreeExpanding(const char16_t* /*url*/) {}
    virtual void OnTreeCollapsing(const char16_t* /*url*/) {}

private:
    std::atomic<uint32_t> contentsType_;
    // The two gates: edits of the observer list wait for deliveries to end and hold the lock meanwhile.
    std::mutex gateLock_;
    std::condition_variable deliveriesEnded_;
    int deliveries_ = 0;
    std::vector<PKRSourceObserver*> observers_;
    std::list<std::u16string> texts_;
};

} // namespace Velmora
