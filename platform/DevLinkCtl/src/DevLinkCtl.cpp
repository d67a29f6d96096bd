// The network device client over the integrated media database's SQLite file (the machine hive's
// "DatabaseFile" of "Software\Kovo Corporation\Wyra Entertainment Platform\1.0"). Tables:
//   manager(name)                                                       the device manager's name
//   device(identity, number, text1, text2, text3, flags, text4, last)   the devices, in row order
//   device_prop(identity, prop, value)                                  their properties
//   device_event(seq, identity, code, type)                             events; each new row is delivered
// Every outside text reaches SQL as a bound parameter.
#include "DevLinkCtl/DevLinkClient.h"
#include "NlCdb/NlCdbIntegratedDB.h"

#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"
#include "COM/Unknown.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

// How often the event rows are looked at.
constexpr auto kEventLook = std::chrono::milliseconds(40);

// Gives the media database's path from the machine hive as UTF-8, the encoding SQLite expects for
// file names. A missing key and a missing value both end as an empty string, which OpenDatabase
// takes as having no database.
std::string DatabaseFile() {
    Os::RegistryKey key;
    std::u16string file;
    if (Os::RegistryKey::Open(Os::RegistryHive::LocalMachine,
                              u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0",
                              key) != Os::RegistryStatus::Success ||
        key.QueryString(u"DatabaseFile", file) != Os::RegistryStatus::Success) {
        return {};
    }
    return Os::Utf16ToUtf8(file);
}

// Opens a connection the caller must close, or gives null when there is no path or the open fails.
// Read-only mode also means a missing file is not created.
sqlite3* OpenDatabase() {
    const std::string file = DatabaseFile();
    sqlite3* db = nullptr;
    if (file.empty() || sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it is closed here;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // A read that meets another connection's lock retries for up to 2000 ms before it fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// Owns one prepared statement for its scope. If the connection is null or the SQL cannot be
// prepared, for instance because a table is missing, stmt_ stays null: binding does nothing and
// Step answers false, so callers see an empty result. The column readers are meant for use after
// Step has answered true.
class Query {
public:
    Query(sqlite3* db, const char* sql) {
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& Bind(int at, const std::u16string& text) {
        const std::string utf8 = Os::Utf16ToUtf8(text);
        if (stmt_ != nullptr) {
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is gone
            // when Bind returns. Parameter positions count from 1, result columns from 0.
            sqlite3_bind_text(stmt_, at, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Query& Bind(int at, int64_t value) {
        if (stmt_ != nullptr) {
            sqlite3_bind_int64(stmt_, at, value);
        }
        return *this;
    }
    // False covers both the end of the rows and an error; callers cannot tell them apart.
    bool Step() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_ROW; }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    // A NULL column reads as an empty string.
    std::u16string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        return text != nullptr ? Os::Utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Two threads work here: callers read through db_ under mutex_, while the watcher polls for events
// on its own connection. The database is looked up once, at construction; if that fails the object
// still exists, with db_ null.
class DeviceClient final : public CUnknown, public IDevLinkClient {
public:
    DeviceClient() : CUnknown(u"Network device client", nullptr), db_(OpenDatabase()) {}
    ~DeviceClient() override {
        // The watcher uses this object's members, so it has to be joined before they are
        // destroyed; destroying a joinable std::thread would end the process.
        Close();
        sqlite3_close(db_);
    }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        return iid == IID_IDevLinkClient ? GetInterface(static_cast<IDevLinkClient*>(this), object)
                                         : CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Initialize(IUnknown* events, uint32_t) override {
        std::lock_guard lock(mutex_);
        // A joinable watcher means a watch is already running, so a second Initialize fails until
        // Close has joined it.
        if (db_ == nullptr || watcher_.joinable()) {
            return E_FAIL;
        }
        // The event interface is obtained before any member changes, so a refusal leaves the
        // client as it was. A null events object is accepted: the watch then runs without
        // delivering.
        INlCdbIntegratedDBEvents* sink = nullptr;
        if (events != nullptr &&
            (FAILED(events->QueryInterface(IID_INlCdbIntegratedDBEvents, reinterpret_cast<void**>(&sink))) ||
             sink == nullptr)) {
            return E_NOINTERFACE;
        }
        // Only rows added from now on are delivered: with a highest seq of 12, the first one
        // reported is 13 or later. MAX over an empty table is NULL, which COALESCE turns into 0.
        Query last(db_, "SELECT COALESCE(MAX(seq), 0) FROM device_event");
        int64_t after = last.Step() ? last.Int(0) : 0;
        sink_ = sink;
        // Cleared before the thread starts, since an earlier Close leaves it true and the new
        // watcher would end at once.
        ending_ = false;
        watcher_ = std::thread([this, after] { Watch(after); });
        return S_OK;
    }
    HRESULT Close() override {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
            changed_.notify_all();
        }
        // Joined without holding mutex_, because the watcher must take that mutex to see ending_
        // and leave. The sink is released only afterwards, when no delivery can be under way.
        // Calling Close again, or without Initialize, does no harm.
        if (watcher_.joinable()) {
            watcher_.join();
        }
        std::lock_guard lock(mutex_);
        if (sink_ != nullptr) {
            sink_->Release();
            sink_ = nullptr;
        }
        return S_OK;
    }
    HRESULT GetManagerName(BSTR* name) override {
        std::lock_guard lock(mutex_);
        Query manager(db_, "SELECT name FROM manager LIMIT 1");
        if (name == nullptr || !manager.Step()) {
            return E_FAIL;
        }
        *name = SysAllocString(manager.Text(0).c_str());
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetItemList(uint32_t* count, BSTR** identities) override {
        std::lock_guard lock(mutex_);
        if (count == nullptr || identities == nullptr || db_ == nullptr) {
            return E_POINTER;
        }
        Query list(db_, "SELECT identity FROM device ORDER BY rowid");
        // The rows are gathered first because the array's size must be known before it is
        // allocated. With no devices the count is 0 and the array null.
        std::vector<std::u16string> found;
        while (list.Step()) {
            found.push_back(list.Text(0));
        }
        *count = static_cast<uint32_t>(found.size());
        *identities =
            found.empty() ? nullptr : static_cast<BSTR*>(CoTaskMemAlloc(found.size() * sizeof(BSTR)));
        for (size_t i = 0; i < found.size() && *identities != nullptr; ++i) {
            (*identities)[i] = SysAllocString(found[i].c_str());
        }
        return S_OK;
    }
    HRESULT GetItemInfo(const char16_t* identity, DEVLINK_ITEM_INFO* info) override {
        std::lock_guard lock(mutex_);
        if (identity == nullptr || info == nullptr) {
            return E_POINTER;
        }
        Query item(db_,
                   "SELECT number, text1, text2, text3, flags, text4, last FROM device WHERE identity = ?1");
        // An unknown identity and a failed query both give E_FAIL, with info left untouched.
        if (!item.Bind(1, identity).Step()) {
            return E_FAIL;
        }
        // The column numbers follow the order of the SELECT list, so the two must change together.
        // Texts already in info are overwritten, not freed.
        info->number = static_cast<int32_t>(item.Int(0));
        info->text1 = SysAllocString(item.Text(1).c_str());
        info->text2 = SysAllocString(item.Text(2).c_str());
        info->text3 = SysAllocString(item.Text(3).c_str());
        info->flags = static_cast<int32_t>(item.Int(4));
        info->text4 = SysAllocString(item.Text(5).c_str());
        info->last = static_cast<int32_t>(item.Int(6));
        return S_OK;
    }
    HRESULT GetItemProperties(const char16_t* identity, uint32_t* count, int32_t** ids,
                              BSTR** values) override {
        std::lock_guard lock(mutex_);
        if (identity == nullptr || count == nullptr || ids == nullptr || values == nullptr) {
            return E_POINTER;
        }
        // An identity without properties is no error: it gives S_OK, a count of 0 and null arrays.
        // Both arrays share one index, so ids[i] belongs to values[i].
        Query list(db_, "SELECT prop, value FROM device_prop WHERE identity = ?1 ORDER BY rowid");
        list.Bind(1, identity);
        std::vector<std::pair<int32_t, std::u16string>> found;
        while (list.Step()) {
            found.emplace_back(static_cast<int32_t>(list.Int(0)), list.Text(1));
        }
        *count = static_cast<uint32_t>(found.size());
        *ids =
            found.empty() ? nullptr : static_cast<int32_t*>(CoTaskMemAlloc(found.size() * sizeof(int32_t)));
        *values = found.empty() ? nullptr : static_cast<BSTR*>(CoTaskMemAlloc(found.size() * sizeof(BSTR)));
        for (size_t i = 0; i < found.size() && *ids != nullptr && *values != nullptr; ++i) {
            (*ids)[i] = found[i].first;
            (*values)[i] = SysAllocString(found[i].second.c_str());
        }
        return S_OK;
    }

private:
    // Delivers the event rows after `after`, a batch at a time, until Close.
    void Watch(int64_t after) {
        sqlite3* db = OpenDatabase(); // a connection of the watcher's own
        std::unique_lock lock(mutex_);
        while (!ending_) {
            // The wait gives up mutex_, letting callers in between looks, and Close's notification
            // cuts it short.
            changed_.wait_for(lock, kEventLook, [this] { return ending_; });
            if (ending_) {
                break;
            }
            std::vector<std::u16string> identities;
            std::vector<int32_t> codes;
            std::vector<int32_t> types;
            Query rows(db, "SELECT seq, identity, code, type FROM device_event WHERE seq > ?1 ORDER BY seq");
            rows.Bind(1, after);
            while (rows.Step()) {
                // Moves on with each row so none is read twice: starting from 41, rows 42 and 43
                // leave it at 43, and the next look asks for seq above 43.
                after = rows.Int(0);
                identities.push_back(rows.Text(1));
                codes.push_back(static_cast<int32_t>(rows.Int(2)));
                types.push_back(static_cast<int32_t>(rows.Int(3)));
            }
            INlCdbIntegratedDBEvents* sink = sink_;
            // The position has already moved past these rows, so events that arrive without a sink
            // are dropped, not kept for later.
            if (identities.empty() || sink == nullptr) {
                continue;
            }
            // These pointers refer to the strings in identities, which must not change until the
            // call below returns.
            std::vector<const char16_t*> texts;
            for (const std::u16string& identity : identities) {
                texts.push_back(identity.c_str());
            }
            // This reference of the watcher's own keeps the sink alive while the lock is not held.
            sink->AddRef();
            lock.unlock(); // the sink may call the client again
            sink->OnDeviceEvents(static_cast<int32_t>(texts.size()), texts.data(), nullptr, codes.data(),
                                 types.data());
            sink->Release();
            lock.lock();
        }
        // Each Query on this connection lives inside the loop body, so its statement is finalized
        // by now; sqlite3_close refuses to close a connection that still has one.
        sqlite3_close(db);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    sqlite3* db_;
    INlCdbIntegratedDBEvents* sink_ = nullptr;
    bool ending_ = false;
    std::thread watcher_;
};

// The temporary reference keeps the new object alive during the query. If the query succeeds, the
// caller's reference remains; if it fails, the release here lets the object go.
HRESULT MakeClient(REFIID iid, void** object) {
    auto* made = new DeviceClient();
    made->NonDelegatingAddRef();
    const HRESULT hr = made->NonDelegatingQueryInterface(iid, object);
    made->NonDelegatingRelease();
    return hr;
}

StaticClassFactory g_factory(MakeClient);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    return clsid == CLSID_DevLinkClient ? g_factory.QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
}

// Never agrees to unloading, so the static factory and any running watcher keep their code in
// memory.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return S_FALSE;
}
