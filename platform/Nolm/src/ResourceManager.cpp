// The arbiter: one table of clients and holders for the process, shared by every manager object, and
// a thread that sends the grants, take-aways and notifications when they are due.
#include "ResourceManager.h"

#include "NolmBags.h"
#include "ScriptFile.h"

#include "os/Text.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace Velmora::NolmStandIn {
namespace {

// The tuner is held by another client.
constexpr HRESULT kHeldByAnother = static_cast<HRESULT>(0x80043400u);
constexpr LONG kResourceHeld = 1;

std::string Trim(const std::string& text) {
    return TrimBlanks(text);
}

std::optional<uint32_t> Milliseconds(const std::string& text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || value > 0x7FFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::u16string TextOfVariant(const VARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal != nullptr ? std::u16string(value.bstrVal) : std::u16string();
}

VARIANT TextVariant(const std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text.c_str());
    return value;
}

// The leak checker's own mark for an object kept until the process ends (absent without it).
extern "C" void __lsan_ignore_object(const void* object) __attribute__((weak));

// `object`, marked as kept on purpose: once the core library is unloaded at the process's end no
// pointer to it is left for the leak checker to find.
template <class T> T* KeptForTheProcess(T* object) {
    if (__lsan_ignore_object != nullptr) {
        __lsan_ignore_object(object);
    }
    return object;
}

using Clock = std::chrono::steady_clock;
using Resource = std::pair<std::u16string, LONG>;

class Arbiter {
public:
    // The process's one arbiter: it lives until the process ends (its clients may outlive every
    // manager object that reached it).
    static Arbiter& Shared() {
        static Arbiter* arbiter = KeptForTheProcess(new Arbiter);
        return *arbiter;
    }
    Arbiter() = default;
    Arbiter(const Arbiter&) = delete;
    Arbiter& operator=(const Arbiter&) = delete;

    HRESULT Register(const std::u16string& name, DWORD processId, DWORD* cookie) {
        if (cookie == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *cookie = ++m_lastCookie;
        m_clients[*cookie] = Client{name, processId, nullptr};
        return S_OK;
    }
    HRESULT SetCallback(INlHardwareResourceCallback* callback, DWORD cookie) {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_clients.find(cookie);
        if (found == m_clients.end()) {
            return E_INVALIDARG;
        }
        if (callback != nullptr) {
            callback->AddRef();
        }
        if (found->second.callback != nullptr) {
            found->second.callback->Release();
        }
        found->second.callback = callback;
        return S_OK;
    }
    HRESULT Query(const Resource& resource, LONG* state) {
        if (state == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *state = resource.second == 0 || m_holders.count(resource) == 0 ? NL_RESOURCE_FREE : kResourceHeld;
        return S_OK;
    }
    HRESULT Acquire(DWORD cookie, LONG mission, const Resource& resource) {
        const ArbiterScript script = CurrentArbiterScript();
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_clients.count(cookie) == 0) {
            return E_INVALIDARG;
        }
        const auto held = m_holders.find(resource);
        if (held != m_holders.end() && held->second.cookie != cookie) {
            return kHeldByAnother;
        }
        const uint64_t grant = ++m_lastGrant;
        m_holders[resource] = Holder{cookie, mission, grant};
        const Clock::time_point now = Clock::now();
        if (script.grantMs) {
            const Clock::time_point at = now + std::chrono::milliseconds(*script.grantMs);
            Schedule(Task{at, cookie, grant, resource, NL_RESOURCE_GRANTED, std::u16string()});
            if (script.takeawayMs) {
                Schedule(Task{at + std::chrono::milliseconds(*script.takeawayMs), cookie, grant, resource,
                              NL_RESOURCE_TAKEN_AWAY, std::u16string()});
            }
        }
        if (script.notifyMs) {
            Schedule(Task{now + std::chrono::milliseconds(*script.notifyMs), cookie, grant, resource,
                          NL_RESOURCE_NOTICE, script.notifyText});
        }
        return S_OK;
    }
    HRESULT Release(DWORD cookie, const Resource& resource) {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto held = m_holders.find(resource);
        if (held != m_holders.end() && held->second.cookie == cookie) {
            m_holders.erase(held);
        }
        return S_OK;
    }
    HRESULT Owner(const Resource& resource, VARIANT* clientName, VARIANT* reserved, LONG* mission) {
        if (clientName == nullptr || mission == nullptr) {
            return E_POINTER;
        }
        VariantInit(clientName);
        if (reserved != nullptr) {
            VariantInit(reserved);
        }
        *mission = 0;
        std::lock_guard<std::mutex> guard(m_lock);
        const auto held = m_holders.find(resource);
        if (held == m_holders.end()) {
            return S_FALSE;
        }
        const auto client = m_clients.find(held->second.cookie);
        *clientName = TextVariant(client != m_clients.end() ? client->second.name : std::u16string());
        *mission = held->second.mission;
        return S_OK;
    }
    // Once it returns, the client's callback is not called again: a call on its way is awaited
    // (unless the callback itself unregisters).
    HRESULT Unregister(DWORD cookie) {
        INlHardwareResourceCallback* callback = nullptr;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            if (std::this_thread::get_id() != m_sender.get_id()) {
                m_delivered.wait(guard, [&] { return m_delivering != cookie; });
            }
            const auto found = m_clients.find(cookie);
            if (found == m_clients.end()) {
                return E_INVALIDARG;
            }
            callback = found->second.callback;
            m_clients.erase(found);
            for (auto held = m_holders.begin(); held != m_holders.end();) {
                held = held->second.cookie == cookie ? m_holders.erase(held) : std::next(held);
            }
        }
        if (callback != nullptr) {
            callback->Release();
        }
        return S_OK;
    }

private:
    struct Client {
        std::u16string name;
        DWORD processId = 0;
        INlHardwareResourceCallback* callback = nullptr; // one reference
    };
    struct Holder {
        DWORD cookie = 0;
        LONG mission = 0;
        uint64_t grant = 0; // the acquire that made it; its tasks die with it
    };
    struct Task {
        Clock::time_point at;
        DWORD cookie;
        uint64_t grant;
        Resource resource;
        LONG code;
        std::u16string text;
    };

    // Under the lock.
    void Schedule(Task task) {
        m_tasks.emplace(task.at, std::move(task));
        if (!m_sender.joinable()) {
            m_sender = std::thread([this] { Send(); });
        }
        m_wake.notify_all();
    }
    // The sender thread: each task when it is due, for a holder still holding from the same acquire.
    void Send() {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            if (m_tasks.empty()) {
                m_wake.wait(guard);
                continue;
            }
            const auto first = m_tasks.begin();
            if (Clock::now() < first->first) {
                m_wake.wait_until(guard, first->first);
                continue;
            }
            const Task task = first->second;
            m_tasks.erase(first);
            const auto held = m_holders.find(task.resource);
            const auto client = m_clients.find(task.cookie);
            if (held == m_holders.end() || held->second.grant != task.grant || client == m_clients.end() ||
                client->second.callback == nullptr) {
                continue;
            }
            if (task.code == NL_RESOURCE_TAKEN_AWAY) {
                m_holders.erase(held);
            }
            INlHardwareResourceCallback* callback = client->second.callback;
            callback->AddRef();
            m_delivering = task.cookie;
            guard.unlock();
            VARIANT first_ = task.code == NL_RESOURCE_NOTICE ? TextVariant(task.text) : VARIANT{};
            VARIANT second;
            VariantInit(&second);
            callback->OnResourceEvent(task.code, first_, second);
            VariantClear(&first_);
            callback->Release();
            guard.lock();
            m_delivering = 0;
            m_delivered.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    // The client whose callback the sender is calling (0: none), and the sign that the call ended.
    DWORD m_delivering = 0;
    std::condition_variable m_delivered;
    DWORD m_lastCookie = 0;
    uint64_t m_lastGrant = 0;
    std::map<DWORD, Client> m_clients;
    std::map<Resource, Holder> m_holders;
    std::multimap<Clock::time_point, Task> m_tasks;
    std::thread m_sender;
};

class ChannelRecord final : public NolmUnknown<INlChannelRecord> {
public:
    ChannelRecord() : NolmMulti(IID_INlChannelRecord) {}
    HRESULT GetProperty(LONG id, VARIANT* value) override { return m_properties.Get(id, value); }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT PutProperty(LONG id, VARIANT value) override { return m_properties.Put(id, value); }

private:
    Properties m_properties;
};

class ResourceManager final : public NolmMulti<INlHardwareResourceManager, INlChannelSink> {
public:
    ResourceManager() : NolmMulti(IID_INlHardwareResourceManager, IID_INlChannelSink), m_arbiter(Arbiter::Shared()) {}

    HRESULT RegisterClient(VARIANT clientName, DWORD processId, DWORD* cookie) override {
        return m_arbiter.Register(TextOfVariant(clientName), processId, cookie);
    }
    HRESULT SetResourceCallback(REFIID, INlHardwareResourceCallback* callback, DWORD cookie) override {
        return m_arbiter.SetCallback(callback, cookie);
    }
    HRESULT QueryResource(LONG, VARIANT context, LONG resourceType, LONG* state) override {
        return m_arbiter.Query({TextOfVariant(context), resourceType}, state);
    }
    HRESULT AcquireResource(DWORD cookie, VARIANT, LONG mission, VARIANT context, LONG resourceType) override {
        return m_arbiter.Acquire(cookie, mission, {TextOfVariant(context), resourceType});
    }
    HRESULT ReleaseResource(DWORD cookie, VARIANT context, LONG resourceType) override {
        return m_arbiter.Release(cookie, {TextOfVariant(context), resourceType});
    }
    HRESULT GetResourceOwner(VARIANT context, LONG resourceType, VARIANT* clientName, VARIANT* reserved,
                             LONG* mission) override {
        return m_arbiter.Owner({TextOfVariant(context), resourceType}, clientName, reserved, mission);
    }
    HRESULT UnregisterClient(DWORD cookie) override { return m_arbiter.Unregister(cookie); }
    HRESULT Unused3() override { return E_NOTIMPL; }
    // The channel a tuner shows now: heard, kept until the next one.
    HRESULT ChannelChanged(REFIID, INlChannelRecord* record) override {
        if (record == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastChannel = Ref<INlChannelRecord>::Share(record);
        return S_OK;
    }

private:
    Arbiter& m_arbiter;
    std::mutex m_lock;
    Ref<INlChannelRecord> m_lastChannel;
};

} // namespace

std::optional<ArbiterScript> ParseArbiterScript(const std::string& text) {
    ArbiterScript script;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return std::nullopt;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (key == "grant") {
            script.grantMs = value == "never" ? std::nullopt : Milliseconds(value);
            if (value != "never" && !script.grantMs) {
                return std::nullopt;
            }
        } else if (key == "takeaway") {
            script.takeawayMs = Milliseconds(value);
            if (!script.takeawayMs) {
                return std::nullopt;
            }
        } else if (key == "notify") {
            const size_t blank = value.find(' ');
            script.notifyMs = Milliseconds(value.substr(0, blank));
            if (!script.notifyMs) {
                return std::nullopt;
            }
            script.notifyText = blank == std::string::npos ? std::u16string()
                                                           : Os::Utf8ToUtf16(Trim(value.substr(blank + 1)));
        } else {
            return std::nullopt;
        }
    }
    return script;
}

ArbiterScript CurrentArbiterScript() {
    const std::optional<std::string> text = ReadFileOfVariable("VELMORA_NOLM_ARBITER");
    return text ? ParseArbiterScript(*text).value_or(ArbiterScript()) : ArbiterScript();
}

HRESULT MakeResourceManager(REFIID iid, void** object) {
    Ref<ResourceManager> made(new (std::nothrow) ResourceManager());
    return Hand(static_cast<INlHardwareResourceManager*>(made.Get()), iid, object);
}

HRESULT MakeChannelRecord(REFIID iid, void** object) {
    Ref<ChannelRecord> made(new (std::nothrow) ChannelRecord());
    return Hand(made.Get(), iid, object);
}

} // namespace Velmora::NolmStandIn
