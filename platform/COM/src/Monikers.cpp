// Bind contexts and the parsing of display names.
#include "COM/Monikers.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "os/Registry.h"

#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace Velmora {

namespace {

class CBindCtx final : public IBindCtx {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IBindCtx) {
            AddRef();
            *object = static_cast<IBindCtx*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

private:
    std::atomic<uint32_t> m_count{1};
};

struct ParserTable {
    std::mutex lock;
    DWORD last = 0;
    std::map<DWORD, std::pair<std::u16string, DisplayNameParser>> parsers;
};

ParserTable& Parsers() {
    static auto* table = new ParserTable;
    return *table;
}

// The class whose ProgID is `progId`: "Software\Classes\<ProgID>\CLSID" of the class table's hives.
bool ClassOfProgId(const std::u16string& progId, CLSID& clsid) {
    for (Os::RegistryHive hive : {Os::RegistryHive::CurrentUser, Os::RegistryHive::LocalMachine}) {
        Os::RegistryKey key;
        std::u16string text;
        if (Os::RegistryKey::Open(hive, u"Software\\Classes\\" + progId + u"\\CLSID", key) ==
                Os::RegistryStatus::Success &&
            key.QueryString(u"", text) == Os::RegistryStatus::Success &&
            SUCCEEDED(CLSIDFromString(text.c_str(), &clsid))) {
            return true;
        }
    }
    return false;
}

} // namespace

HRESULT CreateBindCtx(DWORD /*reserved*/, IBindCtx** context) {
    if (context == nullptr) {
        return E_POINTER;
    }
    *context = new (std::nothrow) CBindCtx;
    return *context != nullptr ? S_OK : E_OUTOFMEMORY;
}

DWORD RegisterDisplayNameParser(const std::u16string& prefix, DisplayNameParser parser) {
    ParserTable& table = Parsers();
    std::lock_guard<std::mutex> guard(table.lock);
    table.parsers[++table.last] = {prefix, std::move(parser)};
    return table.last;
}

void RevokeDisplayNameParser(DWORD cookie) {
    ParserTable& table = Parsers();
    std::lock_guard<std::mutex> guard(table.lock);
    table.parsers.erase(cookie);
}

HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR displayName, ULONG* eaten, IMoniker** moniker) {
    if (displayName == nullptr || eaten == nullptr || moniker == nullptr) {
        return E_POINTER;
    }
    *eaten = 0;
    *moniker = nullptr;
    const std::u16string name(displayName);
    DisplayNameParser parser;
    {
        ParserTable& table = Parsers();
        std::lock_guard<std::mutex> guard(table.lock);
        for (const auto& [cookie, entry] : table.parsers) {
            if (name.compare(0, entry.first.size(), entry.first) == 0) {
                parser = entry.second;
                break;
            }
        }
    }
    HRESULT hr = MK_E_SYNTAX;
    if (parser) {
        hr = parser(context, name, eaten, moniker);
    } else if (const size_t colon = name.find(u':'); colon != std::u16string::npos && colon > 0) {
        CLSID clsid{};
        IParseDisplayName* classParser = nullptr;
        if (ClassOfProgId(name.substr(0, colon), clsid) &&
            SUCCEEDED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IParseDisplayName,
                                       reinterpret_cast<void**>(&classParser)))) {
            std::u16string copy = name;
            hr = classParser->ParseDisplayName(context, copy.data(), eaten, moniker);
            classParser->Release();
        }
    }
    if (FAILED(hr)) {
        *eaten = 0;
        *moniker = nullptr;
        return hr == E_OUTOFMEMORY ? hr : MK_E_SYNTAX;
    }
    return hr;
}

} // namespace Velmora
