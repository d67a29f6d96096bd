// The process's one connection to the integrated media database (platform/NlCdb's COM server, made
// beside the picker's library): every call as a plain operation with texts, lists and a truth value.
// Every operation takes the connection's lock for its whole run.
#pragma once

#include "nlcdb/NlCdbNames.h"
#include "recorder/PKRDBObject.h"

#include "COM/ComBase.h"

#include <cstdint>
#include <list>
#include <string>

namespace Velmora {

class INlCdbIntegratedDB;
class PKRPropertySet;

// An object's information: a value is valid when its bit of `mask` is set.
struct NlObjectInfo {
    static constexpr uint32_t Name = 0x1;
    static constexpr uint32_t Text1 = 0x2;
    static constexpr uint32_t Text2 = 0x4;
    static constexpr uint32_t Number3 = 0x8;
    static constexpr uint32_t Text4 = 0x10;
    static constexpr uint32_t Number5 = 0x20;
    uint32_t mask = 0;
    std::u16string name;
    std::u16string text1;
    std::u16string text2;
    int32_t number3 = 0;
    std::u16string text4;
    int32_t number5 = 0;
};

// The 169 attributes every search asks each row for.
const std::vector<int32_t>& NlRequestedAttributes();

class NlCdbConnection : public PKRSharedObject {
public:
    // The connection with a reference for the caller; made (with the database's COM server) on first
    // use; null when the server cannot be made.
    static NlCdbConnection* GetInstance();
    // Releases one reference of the connection, when there is one.
    static void ReleaseInstance();
    // The wait between two opens the database answers busy, 1000 ms on the process clock (os's clock
    // source, so that a test's clock passes it quickly).
    static constexpr uint32_t kBusyPauseMs = 1000;
    static constexpr int kOpenAttempts = 30;

    bool Open(IUnknown* eventObject, uint32_t flags);
    bool Close();
    bool IsConnected() const;
    bool GetRootId(std::u16string& id);
    bool GetRootList(std::list<std::u16string>& ids);
    bool GetObjectInfo(const char16_t* id, NlObjectInfo& info);
    // Gives `secondId` (the password) to the database for the object; when it accepts, a content reader
    // checks that it opens `text` (the object's location).
    bool CheckObject(const char16_t* id, const char16_t* text, const char16_t* secondId);
    bool SearchByContentID(const char16_t* id, uint32_t& count);
    bool SearchChildren(const char16_t* id, uint32_t firstRow, uint32_t rowCount, uint32_t* total,
                        uint32_t* returned);
    bool SearchChildren(const char16_t* id, const char16_t* query, uint32_t firstRow, uint32_t rowCount,
                        uint32_t* total, uint32_t* returned);
    bool SearchDescendants(const char16_t* id, const char16_t* query, uint32_t firstRow, uint32_t rowCount,
                           uint32_t* total, uint32_t* returned);
    bool MoveFirst();
    bool MoveNext();
    // The current row's requested attributes into `target`: one value as a text, several as a list
    // (left out when the first is empty).
    bool ReadRow(PKRPropertySet* target);
    bool GetSourceProtocolInfos(const char16_t* id, std::list<std::u16string>& infos);

private:
    NlCdbConnection();
    ~NlCdbConnection() override;
    void OnFinalRelease() override;

    INlCdbIntegratedDB* database_ = nullptr;
    IUnknown* events_ = nullptr;
    NlAttributeIdMap attributes_;
    uint32_t creatorThread_ = 0;
    bool connected_ = false;
};

} // namespace Velmora
