// The capsule reader: the video-capsule store's and catalogue's objects, and the one capsule open.
#pragma once

#include "CapsuleStore/CapsuleStore.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A failed COM call throws `_com_error`. One thread (the import thread's apartment) uses it.
class CapsuleReader {
public:
    // Makes the store and the catalogue; either is missing when it cannot be made.
    CapsuleReader();
    CapsuleReader(const CapsuleReader&) = delete;
    CapsuleReader& operator=(const CapsuleReader&) = delete;
    virtual ~CapsuleReader();

    // 0, or 480001 (no store, id 0, or the store refused it), 480002 or 480003 (the catalogue's
    // checks). Closes the capsule open before.
    int Open(uint32_t id);
    void Close();

    // At most 64 KiB of it.
    LString GetTitle();
    uint64_t GetDataSize();
    // False for a capacity 0 or when the store answers not ok.
    bool ReadData(uint8_t* buffer, uint32_t capacity, uint32_t& count);
    uint32_t GetDuration();
    bool ReadIndex(uint8_t* buffer, uint32_t size, uint32_t& count);
    void RewindIndex();
    // True only when the catalogue says the capsule is a file of its own and gives its path.
    bool GetFilePath(LFile& file);

    // The capsule open now (0 for none).
    uint32_t GetCapsuleId() const { return m_capsuleId; }

    bool Flag35();
    bool Flag26();
    bool Flag21();
    bool Flag16();
    bool Flag19();

private:
    IVideoCapsuleStore* m_store = nullptr;
    IVideoCapsuleCatalogue* m_catalogue = nullptr;
    uint32_t m_handle = 0;
    uint32_t m_capsuleId = 0;
    uint64_t m_dataPosition = 0;
    uint64_t m_indexPosition = 0;
};

} // namespace Velmora
