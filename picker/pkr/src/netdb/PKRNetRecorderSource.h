// The home network's source through the network worker: "nvrc" (the network recorder) and, where
// the media platform serves them, "qs" (media servers). It launches its worker on the first request,
// hands every request to it and passes on the notifications of the schemes it was asked about.
#pragma once

#include "sources/PKRContentsSource.h"

#include <atomic>
#include <mutex>

namespace Velmora {

class PKRServerWorker;

class PKRNetRecorderSource : public PKRContentsSource {
public:
    explicit PKRNetRecorderSource(uint32_t contentsType);
    ~PKRNetRecorderSource() override;

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool Exists(const char16_t* url) override;
    // S_OK once the item was copied (100 to 103 reported), else E_FAIL.
    HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t extra) override;
    HRESULT CopyMany(const std::list<std::u16string>* destinations,
                     const std::list<std::u16string>* urls) override;
    HRESULT CancelCopy(const char16_t* url) override;
    // The item's access with the password: S_OK, else E_FAIL.
    HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) override;
    // Passes a record on when both schemes were asked for, or its own scheme was.
    void Notify(PKRNotification notification) override;

    // The worker, launched when there is none (null when it did not start); the source keeps its
    // reference until it goes.
    PKRServerWorker* Worker();

private:
    void Note(const char16_t* url);

    std::mutex lock_;
    PKRServerWorker* worker_ = nullptr;
    std::atomic<bool> qs_{false};
    std::atomic<bool> nvrc_{false};
};

} // namespace Velmora
