// The integrated media database over a database file made of the fuzz input (a damaged or hostile
// file where the machine hive points): it opens or refuses it, and every read walks what it finds,
// the root and its children, their names, informations, protocol texts and the values of the rows of
// each search, without going past what it was given.
#include "NlCdb/NlCdbIntegratedDB.h"

#include "FuzzSupport/FuzzInput.h"
#include "FuzzSupport/MachineSetting.h"
#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"

#include <filesystem>
#include <string>
#include <vector>

extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

using namespace Velmora;

namespace {

std::string gFile;

void FreeTexts(uint32_t count, BSTR* texts) {
    for (uint32_t i = 0; texts != nullptr && i < count; ++i) {
        SysFreeString(texts[i]);
    }
    CoTaskMemFree(texts);
}

// The rows of the last search and each row's values of a few attributes (the id, the class, one
// named in the input and the two that the picker reads most).
void ReadRows(INlCdbIntegratedDB* db, int32_t attribute) {
    int rows = 0;
    for (HRESULT hr = db->MoveFirst(); hr == S_OK && rows < 64; hr = db->MoveNext(), ++rows) {
        for (int32_t each : {-1, -2, attribute, 1, 9}) {
            uint32_t count = 0;
            BSTR* values = nullptr;
            if (db->ReadAttribute(each, &count, &values) == S_OK) {
                FreeTexts(count, values);
            }
        }
    }
}

void Walk(INlCdbIntegratedDB* db, const std::u16string& id, int32_t attribute) {
    BSTR text = nullptr;
    if (db->GetObjectName(id.c_str(), &text) == S_OK) {
        SysFreeString(text);
    }
    for (int32_t k = 0; k <= 6; ++k) {
        text = nullptr;
        if (db->GetObjectInfo(id.c_str(), k, &text) == S_OK) {
            SysFreeString(text);
        }
    }
    uint32_t count = 0;
    BSTR* infos = nullptr;
    if (db->GetSourceProtocolInfos(id.c_str(), &count, &infos) == S_OK) {
        FreeTexts(count, infos);
    }
    db->CheckObject(id.c_str(), u"password");
    uint32_t total = 0;
    uint32_t returned = 0;
    const int32_t attributes[] = {1, 9, attribute};
    if (db->SearchChildren(id.c_str(), 0, 0, nullptr, 0, 0, 32, 3, attributes, 0, 0, 0, &total, &returned) ==
        S_OK) {
        ReadRows(db, attribute);
    }
    if (db->SearchDescendants(id.c_str(), u"( 9 contains \"a\" )", 0, 1, 16, 3, attributes, 0, 0, 0, 0,
                              &total, &returned) == S_OK) {
        ReadRows(db, attribute);
    }
    if (db->SearchByContentID(id.c_str(), 0, 3, attributes, &count) == S_OK) {
        ReadRows(db, attribute);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = Fuzz::InputPath("fuzz_nlcdb_file", "media.db", true);
    Fuzz::SetMachineText("fuzz_nlcdb_file", u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0",
                         u"DatabaseFile", gFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::remove(gFile + "-journal", ignored);
    std::filesystem::remove(gFile + "-wal", ignored);
    if (!Fuzz::WriteInput(gFile, data, size)) {
        return 0;
    }
    IClassFactory* factory = nullptr;
    if (FAILED(DllGetClassObject(CLSID_NlCdbIntegratedDB, IID_IClassFactory,
                                 reinterpret_cast<void**>(&factory)))) {
        return 0;
    }
    INlCdbIntegratedDB* db = nullptr;
    factory->CreateInstance(nullptr, IID_INlCdbIntegratedDB, reinterpret_cast<void**>(&db));
    factory->Release();
    if (db == nullptr) {
        return 0;
    }
    // The attribute the rows are read for: the file's last byte, so it follows what the file holds.
    const int32_t attribute = size > 0 ? static_cast<int32_t>(data[size - 1] % 40) - 2 : 1;
    if (db->Open(0, 0, 0) == S_OK) {
        BSTR root = nullptr;
        if (db->GetRootId(&root) == S_OK && root != nullptr) {
            Walk(db, root, attribute);
            SysFreeString(root);
        }
        uint32_t count = 0;
        BSTR* ids = nullptr;
        if (db->GetRootList(&count, &ids) == S_OK) {
            for (uint32_t i = 0; ids != nullptr && i < count && i < 8; ++i) {
                if (ids[i] != nullptr) {
                    Walk(db, ids[i], attribute);
                }
            }
            FreeTexts(count, ids);
        }
        db->Close();
    }
    db->Release();
    return 0;
}
