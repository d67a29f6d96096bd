// The integrated media database over an SQLite file: the machine hive's value "DatabaseFile" of
// "Software\Kovo Corporation\Wyra Entertainment Platform\1.0" names it. Tables:
//   object(id, parent, class)                   the objects, in insertion order; the root's parent is empty
//   attr(object, attr, idx, value)              an object's attribute values in idx order (-1 and -2
//                                               default to the id and the class)
//   object_info(id, name, text1, text2, num3, text4, num5)
//   protocol_info(object, value)                the formats a server offers
//   secret(object, password)                    the passwords of protected objects
// Every outside text reaches SQL as a bound parameter; a query's terms become EXISTS clauses whose
// values are bound too.
#include "NlCdb/NlCdbIntegratedDB.h"

#include "NlCdbCondition.h"

#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"
#include "COM/Unknown.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// The gate installed for the process, none on a machine.
std::atomic<NlCdbOpenGate*> g_openGate{nullptr};

// Reads the path afresh at each call. A missing key and a missing value both come back as an empty
// string, which Open turns into E_FAIL.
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

// One prepared statement; texts bound as UTF-8.
class Query {
public:
    // A null connection or SQL that does not prepare leaves stmt_ null, and Bind, Step and Run
    // then do nothing or answer false. Callers can therefore chain them without a check, and a
    // failed prepare looks like a result without rows unless Ok is asked.
    Query(sqlite3* db, const std::string& sql) {
        if (db == nullptr || sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Query() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement a second time.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    Query& Bind(int at, const std::u16string& text) {
        if (stmt_ != nullptr) {
            const std::string utf8 = Os::Utf16ToUtf8(text);
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is
            // gone at the end of this block while the statement runs later.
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
    // True only while there is a row to read. The end of the rows and an error both answer false,
    // so a while loop over Step ends on either.
    bool Step() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool Run() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_DONE; }
    // The column readers do not check stmt_, so call them only after Step answered true. Ask
    // IsNull before Text: reading a column as text may convert it, and SQLite no longer defines
    // its type after that.
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int64_t Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    // SQLite converts numbers to text here, so a num3 of 42 reads as "42". NULL reads as an empty
    // text, which is why callers that must tell the two apart ask IsNull first.
    std::u16string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        return text != nullptr ? Os::Utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::u16string Text(const char16_t* text) {
    return text != nullptr ? text : u"";
}

// The caller owns the BSTR on S_OK. An empty text is a success with an empty BSTR, not a failure.
HRESULT ReturnText(const std::u16string& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = SysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReturnList(const std::vector<std::u16string>& texts, uint32_t* count, BSTR** out) {
    if (count == nullptr || out == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *out = nullptr;
    // An empty list is a success with count 0 and a null array, so the caller has nothing to free.
    if (texts.empty()) {
        return S_OK;
    }
    auto* array = static_cast<BSTR*>(CoTaskMemAlloc(texts.size() * sizeof(BSTR)));
    if (array == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        array[i] = SysAllocString(texts[i].c_str());
    }
    *out = array;
    *count = static_cast<uint32_t>(texts.size());
    return S_OK;
}

// The values of attributes, the id and the class standing in for -1 and -2 when the table has none.
constexpr const char* kValuesView =
    "CREATE TEMP VIEW IF NOT EXISTS vals AS "
    "SELECT object, attr, idx, value FROM attr "
    "UNION ALL SELECT o.id, -1, 0, o.id FROM object o "
    "WHERE NOT EXISTS (SELECT 1 FROM attr a WHERE a.object = o.id AND a.attr = -1) "
    "UNION ALL SELECT o.id, -2, 0, CAST(o.class AS TEXT) FROM object o "
    "WHERE NOT EXISTS (SELECT 1 FROM attr a WHERE a.object = o.id AND a.attr = -2)";

// Each object is one client's session: its own connection, its own open flag and one page of
// result rows with a cursor. A search replaces the page with object ids only, MoveFirst and
// MoveNext shift the cursor, and ReadAttribute fetches the values of the row under it. The public
// methods that touch this state take mutex_ first.
class IntegratedDB final : public CUnknown, public INlCdbIntegratedDB {
public:
    IntegratedDB() : CUnknown(u"Integrated media database", nullptr) {}
    // The connection ends here and not in Close, which only ends the session. sqlite3_close
    // accepts null, so an object that was never opened needs no special case.
    ~IntegratedDB() override {
        if (events_ != nullptr) {
            events_->Release();
        }
        sqlite3_close(db_);
    }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        return iid == IID_INlCdbIntegratedDB ? GetInterface(static_cast<INlCdbIntegratedDB*>(this), object)
                                             : CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // The first successful call connects and the connection is then kept, so an Open after Close
    // does not read the registry or open the file again. The three arguments are not used.
    HRESULT Open(uint32_t, uint32_t, uint32_t) override {
        std::lock_guard lock(mutex_);
        if (db_ == nullptr) {
            const std::string file = DatabaseFile();
            if (file.empty() ||
                sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                // SQLite can hand back a handle even when opening fails, and it must be closed.
                // Setting db_ back to null lets the next Open start over with the registry value.
                sqlite3_close(db_);
                db_ = nullptr;
                return E_FAIL;
            }
            // A statement that meets another connection's lock retries for up to 2000 ms before it
            // fails.
            sqlite3_busy_timeout(db_, 2000);
            // A temporary view belongs to this connection alone and leaves the file's schema
            // unchanged. ReadAttribute and the terms of a search select from it, so it has to
            // exist before either runs.
            sqlite3_exec(db_, kValuesView, nullptr, nullptr, nullptr);
        }
        // Asked on every Open, after the connection is made. With a gate that is busy twice, the
        // first call connects and answers NLCDB_E_BUSY, the second answers it again, and the third
        // sets open_. A busy answer leaves open_ as it was.
        if (NlCdbOpenGate* gate = g_openGate.load(); gate != nullptr && gate->Busy()) {
            return NLCDB_E_BUSY;
        }
        open_ = true;
        return S_OK;
    }
    // Needs an open session, so a second Close in a row answers E_FAIL. The connection and the
    // event object stay. at_ needs no reset: with rows_ empty, every position is past the end.
    HRESULT Close() override {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return E_FAIL;
        }
        open_ = false;
        rows_.clear();
        valuesRead_ = false;
        return S_OK;
    }
    HRESULT Advise(REFIID, IUnknown* events) override {
        std::lock_guard lock(mutex_);
        if (events != nullptr) {
            // The new object gains its reference before the old one loses its own, so passing the
            // object already held cannot destroy it in between. Null just drops the old one.
            events->AddRef();
        }
        if (events_ != nullptr) {
            events_->Release();
        }
        events_ = events;
        return S_OK;
    }
    // Answers E_FAIL alike for a closed session, a wrong second id and an object without a row in
    // secret, so an unprotected object does not answer S_OK here.
    HRESULT CheckObject(const char16_t* id, const char16_t* secondId) override {
        std::lock_guard lock(mutex_);
        if (!open_ || id == nullptr || secondId == nullptr) {
            return E_FAIL;
        }
        Query check(db_, "SELECT 1 FROM secret WHERE object = ?1 AND password = ?2");
        return check.Bind(1, Text(id)).Bind(2, Text(secondId)).Step() ? S_OK : E_FAIL;
    }
    HRESULT GetRootId(BSTR* id) override {
        std::lock_guard lock(mutex_);
        // Built before open_ is looked at, which works because Query accepts a null connection.
        // With several parentless rows the one inserted first is the root.
        Query root(db_, "SELECT id FROM object WHERE parent IS NULL OR parent = '' ORDER BY rowid LIMIT 1");
        return open_ && root.Step() ? ReturnText(root.Text(0), id) : E_FAIL;
    }
    HRESULT GetRootList(uint32_t* count, BSTR** ids) override {
        std::lock_guard lock(mutex_);
        if (!open_) {
            return E_FAIL;
        }
        Query list(db_, "SELECT o.id FROM object o JOIN object r ON o.parent = r.id "
                        "WHERE r.parent IS NULL OR r.parent = '' ORDER BY o.rowid");
        std::vector<std::u16string> found;
        while (list.Step()) {
            found.push_back(list.Text(0));
        }
        return ReturnList(found, count, ids);
    }
    HRESULT GetObjectInfo(const char16_t* id, int32_t k, BSTR* text) override {
        static const char* const kColumns[] = {"text1", "text2", "num3", "text4", "num5"};
        std::lock_guard lock(mutex_);
        // The range check also guards the index below: k from 1 to 5 maps to entries 0 to 4, so 3
        // selects num3.
        if (!open_ || id == nullptr || k < 1 || k > 5) {
            return E_FAIL;
        }
        // A column name cannot be a bound parameter, so it is joined into the SQL, but only from
        // the fixed table above. The id stays bound.
        Query info(db_, std::string("SELECT ") + kColumns[k - 1] + " FROM object_info WHERE id = ?1");
        // A missing row and a NULL column both answer E_FAIL, while an empty text is returned as a
        // value.
        return info.Bind(1, Text(id)).Step() && !info.IsNull(0) ? ReturnText(info.Text(0), text) : E_FAIL;
    }
    HRESULT GetObjectName(const char16_t* id, BSTR* name) override {
        std::lock_guard lock(mutex_);
        if (!open_ || id == nullptr) {
            return E_FAIL;
        }
        Query info(db_, "SELECT name FROM object_info WHERE id = ?1");
        return info.Bind(1, Text(id)).Step() && !info.IsNull(0) ? ReturnText(info.Text(0), name) : E_FAIL;
    }
    HRESULT GetSourceProtocolInfos(const char16_t* id, uint32_t* count, BSTR** infos) override {
        std::lock_guard lock(mutex_);
        if (!open_ || id == nullptr) {
            return E_FAIL;
        }
        Query list(db_, "SELECT value FROM protocol_info WHERE object = ?1 ORDER BY rowid");
        list.Bind(1, Text(id));
        std::vector<std::u16string> found;
        while (list.Step()) {
            found.push_back(list.Text(0));
        }
        // An id without formats, or one that does not exist, gives S_OK and an empty list.
        return ReturnList(found, count, infos);
    }
    HRESULT SearchByContentID(const char16_t* id, int32_t, uint32_t, const int32_t*,
                              uint32_t* count) override {
        std::lock_guard lock(mutex_);
        if (!open_ || id == nullptr) {
            return E_FAIL;
        }
        // An unknown id is not an error: the old page is dropped, the count is 0 and the answer is
        // S_OK.
        Query one(db_, "SELECT id FROM object WHERE id = ?1 LIMIT 1");
        rows_.clear();
        valuesRead_ = false;
        if (one.Bind(1, Text(id)).Step()) {
            rows_.push_back(one.Text(0));
        }
        at_ = 0;
        if (count != nullptr) {
            *count = static_cast<uint32_t>(rows_.size());
        }
        return S_OK;
    }
    HRESULT SearchChildren(const char16_t* id, int32_t, int32_t, const char16_t* query, int32_t,
                           uint32_t firstRow, uint32_t rowCount, uint32_t, const int32_t*, int32_t, int32_t,
                           int32_t, uint32_t* total, uint32_t* returned) override {
        // No lock here: Search takes mutex_ itself, and a std::mutex locked twice by one thread
        // would deadlock.
        return Search(id, query, false, firstRow, rowCount, total, returned);
    }
    HRESULT SearchDescendants(const char16_t* id, const char16_t* query, int32_t, uint32_t firstRow,
                              uint32_t rowCount, uint32_t, const int32_t*, int32_t, int32_t, int32_t, int32_t,
                              uint32_t* total, uint32_t* returned) override {
        return Search(id, query, true, firstRow, rowCount, total, returned);
    }
    // Does not ask open_: Close empties the page, so a closed session answers S_FALSE.
    HRESULT MoveFirst() override {
        std::lock_guard lock(mutex_);
        at_ = 0;
        return at_ < rows_.size() ? S_OK : S_FALSE;
    }
    HRESULT MoveNext() override {
        std::lock_guard lock(mutex_);
        // The cursor stops one past the last row. With two rows it goes from 0 to 1 (S_OK), then
        // to 2 (S_FALSE), and further calls leave it at 2.
        if (at_ < rows_.size()) {
            ++at_;
        }
        return at_ < rows_.size() ? S_OK : S_FALSE;
    }
    HRESULT ReadAttribute(int32_t attribute, uint32_t* count, BSTR** values) override {
        std::lock_guard lock(mutex_);
        if (!open_ || at_ >= rows_.size()) {
            return E_FAIL;
        }
        // A row's attributes are read one by one: its values are read once, when the first is asked.
        if (!valuesRead_ || valuesOf_ != rows_[at_]) {
            values_.clear();
            // The idx order within each attribute becomes the order of the values in its list,
            // because rows are appended as they arrive.
            Query read(db_, "SELECT attr, value FROM vals WHERE object = ?1 ORDER BY attr, idx");
            read.Bind(1, rows_[at_]);
            while (read.Step()) {
                values_[static_cast<int32_t>(read.Int64(0))].push_back(read.Text(1));
            }
            // The cache holds one row and is keyed by object id, so moving to another row makes
            // the next read load again, and so does moving back.
            valuesOf_ = rows_[at_];
            valuesRead_ = true;
        }
        const auto found = values_.find(attribute);
        // Without a value, count and values are left untouched, so the caller must look at the
        // result before reading them.
        return found == values_.end() ? NLCDB_E_NO_VALUE : ReturnList(found->second, count, values);
    }

    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Unused16() override { return E_NOTIMPL; }
    HRESULT Unused19() override { return E_NOTIMPL; }
    HRESULT Unused21() override { return E_NOTIMPL; }
    HRESULT Unused22() override { return E_NOTIMPL; }
    HRESULT Unused25() override { return E_NOTIMPL; }
    HRESULT Unused26() override { return E_NOTIMPL; }

private:
    // Builds one statement from the scope and the query's terms, binds it, collects all matching
    // ids and keeps the asked page. The terms are joined by AND. Each failure returns before rows_
    // is touched, so the previous page survives it.
    HRESULT Search(const char16_t* id, const char16_t* query, bool descendants, uint32_t firstRow,
                   uint32_t rowCount, uint32_t* total, uint32_t* returned) {
        std::lock_guard lock(mutex_);
        if (!open_ || id == nullptr) {
            return E_FAIL;
        }
        std::vector<NlCdb::ConditionTerm> terms;
        // A null or empty query leaves terms empty and matches every object in scope. A query that
        // does not parse is refused before any SQL is built.
        if (query != nullptr && *query != u'\0' && !NlCdb::ParseCondition(query, terms)) {
            return E_INVALIDARG;
        }
        // UNION, not UNION ALL, drops ids already found, so the recursion ends even if the parents
        // in the table form a loop.
        std::string sql = descendants
                              ? "WITH RECURSIVE below(id) AS (SELECT id FROM object WHERE parent = ?1 "
                                "UNION SELECT o.id FROM object o JOIN below b ON o.parent = b.id) "
                                "SELECT o.id FROM object o WHERE o.id IN (SELECT id FROM below)"
                              : "SELECT o.id FROM object o WHERE o.parent = ?1";
        // Parameter 1 is the id, and each term takes the next two: the first term uses ?2 and ?3,
        // the second ?4 and ?5. The binding loop further down must walk the terms in the same
        // order with the same step.
        int parameter = 2;
        for (const NlCdb::ConditionTerm& term : terms) {
            const std::string attribute = "?" + std::to_string(parameter);
            const std::string value = "?" + std::to_string(parameter + 1);
            parameter += 2;
            // EXISTS makes a term true when at least one of the attribute's values fits, and an
            // object with several fitting values is still returned once. Going through vals lets
            // terms on -1 and -2 work without rows in attr.
            sql +=
                " AND EXISTS (SELECT 1 FROM vals v WHERE v.object = o.id AND v.attr = " + attribute + " AND ";
            switch (term.op) {
            case NlCdb::ConditionTerm::Op::Equals:
                sql += "v.value = " + value + ")";
                break;
            // Two values of digits only compare as integers, so "10" is greater than "9", which a
            // text comparison would deny. One other character on either side, a minus sign
            // included, switches the pair to text order.
            case NlCdb::ConditionTerm::Op::Greater:
                // Numbers as numbers, anything else (dates "YYYY-MM-DDThh:mm:ss") as text.
                sql += "((v.value NOT GLOB '*[^0-9]*' AND " + value +
                       " NOT GLOB '*[^0-9]*' AND CAST(v.value AS INTEGER) > CAST(" + value +
                       " AS INTEGER)) OR ((v.value GLOB '*[^0-9]*' OR " + value +
                       " GLOB '*[^0-9]*') AND v.value > " + value + ")))";
                break;
            case NlCdb::ConditionTerm::Op::Contains:
                // instr is case-sensitive and takes % and _ literally, as LIKE would not.
                sql += "instr(v.value, " + value + ") > 0)";
                break;
            }
        }
        // A fixed order is what lets a client fetch successive pages with separate calls: each
        // call runs the search anew and cuts its page from the same sequence.
        sql += " ORDER BY o.rowid";
        Query search(db_, sql);
        // Checked here because a failed prepare would otherwise pass for a search that found
        // nothing.
        if (!search.Ok()) {
            return E_FAIL;
        }
        search.Bind(1, Text(id));
        parameter = 2;
        for (const NlCdb::ConditionTerm& term : terms) {
            search.Bind(parameter, static_cast<int64_t>(term.attribute)).Bind(parameter + 1, term.value);
            parameter += 2;
        }
        std::vector<std::u16string> found;
        // Every match is read, not just the page, because total reports them all.
        while (search.Step()) {
            found.push_back(search.Text(0));
        }
        rows_.clear();
        valuesRead_ = false;
        // With 5 matches, firstRow 3 and rowCount 10 keep the last two: total is 5 and returned is
        // 2. A firstRow of 5 or more gives an empty page and still S_OK.
        for (size_t i = firstRow; i < found.size() && rows_.size() < rowCount; ++i) {
            rows_.push_back(found[i]);
        }
        at_ = 0;
        if (total != nullptr) {
            *total = static_cast<uint32_t>(found.size());
        }
        if (returned != nullptr) {
            *returned = static_cast<uint32_t>(rows_.size());
        }
        return S_OK;
    }

    // Guards all the fields below.
    std::mutex mutex_;
    // Set by the first Open that can open the file, then kept until the destructor.
    sqlite3* db_ = nullptr;
    bool open_ = false;
    // Holds one reference of its own, released by the next Advise or by the destructor.
    IUnknown* events_ = nullptr;
    std::vector<std::u16string> rows_; // the last search's page
    // Index into rows_; a value of rows_.size() or more means there is no current row.
    size_t at_ = 0;
    // The values of one row of the page, by attribute, until the next search.
    bool valuesRead_ = false;
    // The id whose values values_ holds; meaningful only while valuesRead_ is true.
    std::u16string valuesOf_;
    std::map<int32_t, std::vector<std::u16string>> values_;
};

HRESULT MakeDatabase(REFIID iid, void** object) {
    auto* made = new IntegratedDB();
    // This reference keeps the object alive during the query. Releasing it afterwards leaves the
    // caller's reference as the only one, or destroys the object when the interface was refused.
    made->NonDelegatingAddRef();
    const HRESULT hr = made->NonDelegatingQueryInterface(iid, object);
    made->NonDelegatingRelease();
    return hr;
}

StaticClassFactory g_factory(MakeDatabase);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // iid is the interface wanted on the factory, not on the database; the database's own
    // interface is asked for when the factory calls MakeDatabase.
    return clsid == CLSID_NlCdbIntegratedDB ? g_factory.QueryInterface(iid, object)
                                            : CLASS_E_CLASSNOTAVAILABLE;
}

// Installs the open gate (tests; none on a machine).
extern "C" __attribute__((visibility("default"))) void VelmoraSetNlCdbOpenGate(NlCdbOpenGate* gate) {
    // Applies to every database object in the process from its next Open. Only the pointer is
    // kept, so the gate must stay alive until another one or null is installed and no Open is
    // still using it.
    g_openGate.store(gate);
}

// Always refuses, so a host that asks before unloading keeps the module, and with it the static
// factory, loaded.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return S_FALSE;
}
