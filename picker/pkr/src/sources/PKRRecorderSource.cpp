// The TV-recorder source.
#include "sources/PKRRecorderSource.h"

#include "recorder/HBIFThread.h"
#include "sources/PKRUrl.h"

namespace Velmora {

PKRRecorderSource::PKRRecorderSource(uint32_t) : PKRContentsSource(PKRSourceKindRecorder) {}

PKRRecorderSource::~PKRRecorderSource() {
    std::shared_ptr<HBIFThreadLink> worker;
    {
        std::lock_guard<std::mutex> hold(lock_);
        worker = std::move(worker_);
    }
    if (worker != nullptr) {
        worker->Stop(true);
    }
}

std::shared_ptr<HBIFThreadLink> PKRRecorderSource::Worker() {
    std::lock_guard<std::mutex> hold(lock_);
    if (worker_ == nullptr) {
        auto launched = HBIFThread::Launch([this](const PKRNotification& note) { Notify(note); },
                                           static_cast<int32_t>(GetContentsType()));
        if (launched != nullptr && launched->WaitForStart()) {
            worker_ = std::move(launched);
        } else if (launched != nullptr) {
            launched->Stop(true); // a thread that did not become ready is not kept
        }
    }
    return worker_;
}

template <typename Request> HRESULT PKRRecorderSource::Run(Request& request) {
    const std::shared_ptr<HBIFThreadLink> worker = Worker();
    if (worker == nullptr || !worker->IsAlive()) {
        return E_FAIL;
    }
    const HRESULT called = worker->CallHandler(&request);
    return called < 0 ? called : request.result;
}

template <typename Answer, typename Call>
Answer PKRRecorderSource::WithReader(const char16_t* url, Answer none, Call call) {
    const std::shared_ptr<HBIFThreadLink> worker = Worker();
    if (worker == nullptr) {
        return none;
    }
    return worker->WithDatabase(url,
                                [&](HBIFReader* reader) { return reader != nullptr ? call(reader) : none; });
}

HRESULT PKRRecorderSource::GetChildren(std::list<std::u16string>* urls, const char16_t* url) {
    const std::shared_ptr<HBIFThreadLink> worker = Worker();
    return worker != nullptr ? worker->GetChildUrls(urls, url) : E_FAIL;
}

HRESULT PKRRecorderSource::GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                               const std::list<std::u16string>* urls) {
    if (sets == nullptr || urls == nullptr) {
        return E_FAIL;
    }
    HBIFPropertiesListRequest request;
    request.urls = *urls;
    const HRESULT result = Run(request);
    if (result >= 0) {
        sets->splice(sets->end(), request.results);
    }
    return result;
}

HRESULT PKRRecorderSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr || url == nullptr) {
        return E_FAIL;
    }
    HBIFPropertiesRequest request;
    request.url = url;
    const HRESULT result = Run(request);
    if (result >= 0) {
        *set = request.properties;
    }
    return result;
}

HRESULT PKRRecorderSource::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id,
                                              const char16_t* url) {
    if (texts == nullptr || url == nullptr) {
        return E_FAIL;
    }
    HBIFPropertyValuesRequest request;
    request.id = id;
    request.url = url;
    const HRESULT result = Run(request);
    if (result >= 0) {
        texts->splice(texts->end(), request.values);
    }
    return result;
}

HRESULT PKRRecorderSource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    if (text == nullptr || url == nullptr) {
        return E_FAIL;
    }
    HBIFPropertyTextRequest request;
    request.id = id;
    request.url = url;
    const HRESULT result = Run(request);
    if (result >= 0) {
        *text = request.text;
    }
    return result;
}

bool PKRRecorderSource::Exists(const char16_t* url) {
    return WithReader(url, false, [url](HBIFReader* reader) { return reader->CheckItem(url) != 0; });
}

HRESULT PKRRecorderSource::Copy(const char16_t* destination, const char16_t* url, int32_t) {
    return WithReader(url, PKR_E_NO_RECORDER_DATABASE, [&](HBIFReader* reader) {
        return reader->CopyContents(destination, url, 0) != 0 ? S_OK : E_FAIL;
    });
}

HRESULT PKRRecorderSource::CopyMany(const std::list<std::u16string>* destinations,
                                    const std::list<std::u16string>* urls) {
    if (destinations == nullptr || urls == nullptr) {
        return 0;
    }
    auto destination = destinations->begin();
    for (auto url = urls->begin(); url != urls->end() && destination != destinations->end();
         ++url, ++destination) {
        const HRESULT result = Copy(destination->c_str(), url->c_str(), 0);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

HRESULT PKRRecorderSource::CancelCopy(const char16_t* url) {
    return WithReader(url, PKR_E_NO_RECORDER_DATABASE,
                      [](HBIFReader* reader) { return reader->CopyCancel() != 0 ? S_OK : E_FAIL; });
}

HRESULT PKRRecorderSource::Unlock(const char16_t* url, const char16_t* password, int32_t) {
    return WithReader(url, PKR_E_NO_RECORDER_DATABASE,
                      [&](HBIFReader* reader) { return reader->SetItemTexts(url, password, u""); });
}

bool PKRRecorderSource::PostItemAdded(uint32_t number, int32_t kind) {
    const std::shared_ptr<HBIFThreadLink> worker = Worker();
    return worker != nullptr && worker->PostChange(11, number, kind);
}

bool PKRRecorderSource::PostItemRemoved(uint32_t number, int32_t kind) {
    const std::shared_ptr<HBIFThreadLink> worker = Worker();
    return worker != nullptr && worker->PostChange(12, number, kind);
}

bool PKRRecorderSource::PostItemChanged(uint32_t number, int32_t kind) {
    const std::shared_ptr<HBIFThreadLink> worker = Worker();
    return worker != nullptr && worker->PostChange(13, number, kind);
}

} // namespace Velmora
