// The integrated media database of a test: the SQLite file the stand-in (platform/NlCdb) reads, with
// its tables made empty (with the indexes its lookups use), and the machine-hive value that names it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace Velmora::Testing {

class MediaDb {
public:
    // Makes `file` afresh with the tables and points the machine hive (in `folder`/registry, through
    // VELMORA_REGISTRY_DIR) at it.
    MediaDb(const std::string& folder, const std::string& file);
    MediaDb(const MediaDb&) = delete;
    MediaDb& operator=(const MediaDb&) = delete;
    ~MediaDb();

    const std::string& File() const { return file_; }
    // The root's parent is empty.
    void AddObject(const std::string& id, const std::string& parent, int32_t classCode);
    void AddAttr(const std::string& object, int32_t attr, int32_t index, const std::string& value);
    void SetInfo(const std::string& id, const std::optional<std::string>& name,
                 const std::optional<std::string>& text1, const std::optional<std::string>& text2,
                 const std::optional<std::string>& number3, const std::optional<std::string>& text4,
                 const std::optional<std::string>& number5);
    void AddProtocolInfo(const std::string& object, const std::string& value);
    void AddSecret(const std::string& object, const std::string& password);
    // The next `count` opens answer "busy" (the database module's open gate, libNlCdb.so found beside
    // the test's libraries).
    void SetBusy(int count);
    // The network device client's tables (platform/DevLinkCtl).
    void SetManager(const std::string& name);
    void AddDevice(const std::string& identity, int32_t number, const std::string& text1,
                   const std::string& text2, const std::string& text3, int32_t flags,
                   const std::string& text4, int32_t last);
    void AddDeviceProperty(const std::string& identity, int32_t property, const std::string& value);
    void AddDeviceEvent(int64_t sequence, const std::string& identity, int32_t code, int32_t type);
    void RemoveDevice(const std::string& identity);
    // Runs statements the test writes itself (constant text only).
    void Exec(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
    std::string file_;
};

} // namespace Velmora::Testing
