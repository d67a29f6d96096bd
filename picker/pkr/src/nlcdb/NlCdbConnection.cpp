// The integrated media database connection.
#include "nlcdb/NlCdbConnection.h"

#include "nlcdb/NlContentReader.h"
#include "nlcdb/NlObjectProperties.h"
#include "sources/PKRPropertySet.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "NlCdb/NlCdbIntegratedDB.h"
#include "os/Clock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace Velmora {
namespace {

std::mutex g_instanceLock;
NlCdbConnection* g_instance = nullptr;

// Waits `ms` on the process clock (a test's clock source moves it; its steps are looked at often).
void PauseOnClock(uint32_t ms) {
    const uint64_t until = Os::MonotonicMilliseconds() + ms;
    while (Os::MonotonicMilliseconds() < until) {
        const uint64_t left = until - Os::MonotonicMilliseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(Os::IsClockSourceInstalled() ? 1 : left));
    }
}

// The array of a list answer: each text appended, then the array freed.
void TakeList(uint32_t count, BSTR* array, std::list<std::u16string>* out) {
    for (uint32_t i = 0; array != nullptr && i < count; ++i) {
        if (out != nullptr) {
            out->push_back(array[i] != nullptr ? array[i] : u"");
        }
        SysFreeString(array[i]);
    }
    CoTaskMemFree(array);
}

std::vector<int32_t> RequestedAttributes() {
    std::vector<int32_t> ids = {0, -1, -2, -3, -6};
    const auto range = [&ids](int32_t first, int32_t last) {
        for (int32_t id = first; first <= last ? id <= last : id >= last; first <= last ? ++id : --id) {
            ids.push_back(id);
        }
    };
    range(200, 203);
    ids.insert(ids.end(), {100, 101});
    range(204, 206);
    range(102, 106);
    ids.push_back(143);
    range(300, 308);
    ids.insert(ids.end(), {207, 208, 500, 400, 209, 210});
    range(107, 109);
    ids.push_back(401);
    range(110, 118);
    ids.push_back(402);
    range(119, 126);
    range(129, 134);
    ids.insert(ids.end(), {142, 144});
    range(163, 165);
    range(211, 220);
    range(501, 504);
    ids.insert(ids.end(), {127, 128, 403});
    range(221, 224);
    range(199, 197);
    range(195, 192);
    range(299, 295);
    ids.insert(ids.end(), {599, 598, 294, 146, 147, 232});
    range(148, 153);
    range(226, 230);
    ids.insert(ids.end(), {505, 231, 145, 309});
    range(506, 514);
    ids.insert(ids.end(), {293, 236, 515});
    range(154, 157);
    range(516, 518);
    ids.insert(ids.end(), {233, 158, 159, 234, 235});
    range(292, 282);
    ids.push_back(519);
    range(1500, 1506);
    ids.insert(ids.end(), {1100, 11147, 11149, 11150});
    return ids;
}

} // namespace

const std::vector<int32_t>& NlRequestedAttributes() {
    static const std::vector<int32_t> ids = RequestedAttributes();
    return ids;
}

NlCdbConnection::NlCdbConnection() : creatorThread_(Os::CurrentThreadId()) {}

NlCdbConnection::~NlCdbConnection() {
    if (events_ != nullptr) {
        events_->Release();
    }
    if (database_ != nullptr) {
        database_->Release();
    }
}

NlCdbConnection* NlCdbConnection::GetInstance() {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    // An instance whose last holder let it go is ending (its final release waits for this lock to
    // clear it): a new one takes its place.
    if (g_instance != nullptr && g_instance->AddRefIfHeld()) {
        return g_instance;
    }
    auto* made = new NlCdbConnection();
    void* database = nullptr;
    if (FAILED(CreateInstanceBesideModule(reinterpret_cast<const void*>(&NlCdbConnection::GetInstance),
                                          "libNlCdb.so", CLSID_NlCdbIntegratedDB, nullptr,
                                          CLSCTX_INPROC_SERVER, IID_INlCdbIntegratedDB, &database)) ||
        database == nullptr) {
        delete made;
        return nullptr;
    }
    made->database_ = static_cast<INlCdbIntegratedDB*>(database);
    made->AddRef();
    g_instance = made;
    return g_instance;
}

void NlCdbConnection::ReleaseInstance() {
    NlCdbConnection* instance = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_instanceLock);
        instance = g_instance;
    }
    if (instance != nullptr) {
        instance->Release();
    }
}

void NlCdbConnection::OnFinalRelease() {
    {
        // The instance lock first, never under the connection's own: GetInstance takes a reference
        // under it.
        std::lock_guard<std::mutex> instance(g_instanceLock);
        if (g_instance == this) {
            g_instance = nullptr;
        }
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (database_ != nullptr) {
        database_->Release();
        database_ = nullptr;
    }
}

bool NlCdbConnection::Open(IUnknown* eventObject, uint32_t flags) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (connected_) {
        return true;
    }
    if (database_ == nullptr) {
        return false;
    }
    IUnknown* events = nullptr;
    if (eventObject != nullptr && (FAILED(eventObject->QueryInterface(IID_INlCdbIntegratedDBEvents,
                                                                      reinterpret_cast<void**>(&events))) ||
                                   events == nullptr)) {
        return false;
    }
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const HRESULT opened = database_->Open(flags & ~0x2u, 0, 0);
        if (SUCCEEDED(opened)) {
            if (FAILED(database_->Advise(IID_INlCdbIntegratedDBEvents, events))) {
                break;
            }
            if (events_ != nullptr) {
                events_->Release();
            }
            events_ = events;
            connected_ = true;
            return true;
        }
        if (opened != NLCDB_E_BUSY) {
            break;
        }
        if (attempt + 1 < kOpenAttempts) {
            PauseOnClock(kBusyPauseMs);
        }
    }
    if (events != nullptr) {
        events->Release();
    }
    return false;
}

bool NlCdbConnection::Close() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (connected_) {
        connected_ = false;
        if (database_ == nullptr || FAILED(database_->Close())) {
            connected_ = true;
            return false;
        }
    }
    return true;
}

bool NlCdbConnection::IsConnected() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return connected_;
}

bool NlCdbConnection::GetRootId(std::u16string& id) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    BSTR text = nullptr;
    if (database_ == nullptr || FAILED(database_->GetRootId(&text))) {
        return false;
    }
    id = text != nullptr ? text : u"";
    SysFreeString(text);
    return true;
}

bool NlCdbConnection::GetRootList(std::list<std::u16string>& ids) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ids.clear();
    uint32_t count = 0;
    BSTR* array = nullptr;
    if (database_ == nullptr || FAILED(database_->GetRootList(&count, &array))) {
        return false;
    }
    TakeList(count, array, &ids);
    return true;
}

bool NlCdbConnection::GetObjectInfo(const char16_t* id, NlObjectInfo& info) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    info = NlObjectInfo();
    if (database_ == nullptr || id == nullptr) {
        return false;
    }
    BSTR text = nullptr;
    if (SUCCEEDED(database_->GetObjectName(id, &text))) {
        info.name = text != nullptr ? text : u"";
        info.mask |= NlObjectInfo::Name;
    }
    SysFreeString(text);
    for (int32_t k = 1; k <= 5; ++k) {
        text = nullptr;
        if (SUCCEEDED(database_->GetObjectInfo(id, k, &text))) {
            const std::u16string value = text != nullptr ? text : u"";
            switch (k) {
            case 1:
                info.text1 = value;
                info.mask |= NlObjectInfo::Text1;
                break;
            case 2:
                info.text2 = value;
                info.mask |= NlObjectInfo::Text2;
                break;
            case 3:
                info.number3 = static_cast<int32_t>(NlParseNumber(value.c_str()));
                info.mask |= NlObjectInfo::Number3;
                break;
            case 4:
                info.text4 = value;
                info.mask |= NlObjectInfo::Text4;
                break;
            default:
                info.number5 = static_cast<int32_t>(NlParseNumber(value.c_str()));
                info.mask |= NlObjectInfo::Number5;
                break;
            }
        }
        SysFreeString(text);
    }
    return info.mask != 0;
}

bool NlCdbConnection::CheckObject(const char16_t* id, const char16_t* text, const char16_t* secondId) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (database_ == nullptr || id == nullptr || secondId == nullptr ||
        FAILED(database_->CheckObject(id, secondId))) {
        return false;
    }
    NlContentReader reader;
    return reader.TryPassword(text, id, secondId);
}

bool NlCdbConnection::SearchByContentID(const char16_t* id, uint32_t& count) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::vector<int32_t>& attributes = NlRequestedAttributes();
    return database_ != nullptr && id != nullptr &&
           SUCCEEDED(database_->SearchByContentID(id, 0, static_cast<uint32_t>(attributes.size()),
                                                  attributes.data(), &count));
}

// A search's counts for the caller; false when the search failed.
static bool TakeSearchCounts(HRESULT searched, uint32_t all, uint32_t got, uint32_t* total,
                             uint32_t* returned) {
    if (FAILED(searched)) {
        return false;
    }
    if (total != nullptr) {
        *total = all;
    }
    if (returned != nullptr) {
        *returned = got;
    }
    return true;
}

bool NlCdbConnection::SearchChildren(const char16_t* id, uint32_t firstRow, uint32_t rowCount,
                                     uint32_t* total, uint32_t* returned) {
    return SearchChildren(id, nullptr, firstRow, rowCount, total, returned);
}

bool NlCdbConnection::SearchChildren(const char16_t* id, const char16_t* query, uint32_t firstRow,
                                     uint32_t rowCount, uint32_t* total, uint32_t* returned) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (database_ == nullptr || id == nullptr) {
        return false;
    }
    const std::vector<int32_t>& attributes = NlRequestedAttributes();
    uint32_t all = 0, got = 0;
    const HRESULT searched = database_->SearchChildren(id, 0, 0, query, 0, firstRow, rowCount,
                                                       static_cast<uint32_t>(attributes.size()),
                                                       attributes.data(), 0, 0, 0, &all, &got);
    return TakeSearchCounts(searched, all, got, total, returned);
}

bool NlCdbConnection::SearchDescendants(const char16_t* id, const char16_t* query, uint32_t firstRow,
                                        uint32_t rowCount, uint32_t* total, uint32_t* returned) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (database_ == nullptr || id == nullptr) {
        return false;
    }
    const std::vector<int32_t>& attributes = NlRequestedAttributes();
    uint32_t all = 0, got = 0;
    const HRESULT searched = database_->SearchDescendants(id, query, 0, firstRow, rowCount,
                                                          static_cast<uint32_t>(attributes.size()),
                                                          attributes.data(), 0, 0, 0, 0, &all, &got);
    return TakeSearchCounts(searched, all, got, total, returned);
}

bool NlCdbConnection::MoveFirst() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return database_ != nullptr && database_->MoveFirst() == S_OK;
}

bool NlCdbConnection::MoveNext() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return database_ != nullptr && database_->MoveNext() == S_OK;
}

bool NlCdbConnection::ReadRow(PKRPropertySet* target) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (target == nullptr || database_ == nullptr) {
        return false;
    }
    for (int32_t attribute : NlRequestedAttributes()) {
        uint32_t count = 0;
        BSTR* array = nullptr;
        if (FAILED(database_->ReadAttribute(attribute, &count, &array))) {
            continue;
        }
        std::list<std::u16string> values;
        TakeList(count, array, &values);
        int32_t property = attribute;
        attributes_.Lookup(attribute, property);
        if (values.size() == 1) {
            target->SetString(property, values.front());
        } else if (!values.empty() && !values.front().empty()) {
            const std::vector<std::u16string> list(values.begin(), values.end());
            target->SetStringList(property, &list);
        }
    }
    return true;
}

bool NlCdbConnection::GetSourceProtocolInfos(const char16_t* id, std::list<std::u16string>& infos) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    infos.clear();
    uint32_t count = 0;
    BSTR* array = nullptr;
    if (database_ == nullptr || id == nullptr ||
        FAILED(database_->GetSourceProtocolInfos(id, &count, &array))) {
        return false;
    }
    TakeList(count, array, &infos);
    return true;
}

} // namespace Velmora
