// The TV-recorder source ("hb"): hands every request to its recorder thread, launched on the first
// request, or to the recorder reader that serves the URL. The thread's notifications are the
// source's own.
#pragma once

#include "sources/PKRContentsSource.h"

#include <memory>
#include <mutex>

namespace Velmora {

class HBIFThreadLink;
class HBIFReader;

class PKRRecorderSource : public PKRContentsSource {
public:
    // The contents type is always 4 (the recorder's kind), whatever the maker passes.
    explicit PKRRecorderSource(uint32_t contentsType);
    ~PKRRecorderSource() override;

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool Exists(const char16_t* url) override;
    // The value handed on is always 0: the first movie of the item.
    HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t extra) override;
    HRESULT CopyMany(const std::list<std::u16string>* destinations,
                     const std::list<std::u16string>* urls) override;
    HRESULT CancelCopy(const char16_t* url) override;
    HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) override;

    // Tell the thread that an item (3 a tape library, 4 a tape) was added, removed or changed;
    // whether the message was posted.
    bool PostItemAdded(uint32_t number, int32_t kind);
    bool PostItemRemoved(uint32_t number, int32_t kind);
    bool PostItemChanged(uint32_t number, int32_t kind);

    // The thread, launched when there is none (null when it did not start).
    std::shared_ptr<HBIFThreadLink> Worker();

private:
    // Runs a request of codes 2 to 5 on this thread; the request's result.
    template <typename Request> HRESULT Run(Request& request);
    // The reader's answer for the URL, or `none` without a reader or thread.
    template <typename Answer, typename Call> Answer WithReader(const char16_t* url, Answer none, Call call);

    std::mutex lock_;
    std::shared_ptr<HBIFThreadLink> worker_;
};

} // namespace Velmora
