// The capsule reader over the store's COM classes.
#include "CapsuleReader.h"

#include "COM/ClassRegistry.h"
#include "COM/ComError.h"

#include <cstring>
#include <vector>

namespace Velmora {

namespace {

// Opens one capsule at a time in a COM store and reads its title, sizes, data, side index and
// flags through the handle the store gave. The catalogue is optional: when present it can veto an
// opening and can name a file of the capsule's own. The reads pass m_handle on without checking
// it, so Open must have returned 0 before them. A failed HRESULT leaves through ComCheck as an
// exception, while an ok of 0 from an opening or a read becomes the return value.
constexpr int kReaderUnavailable = 480001;
constexpr int kReaderFirstCheck = 480002;
constexpr int kReaderSecondCheck = 480003;
// A title longer than this is cut.
constexpr uint32_t kReaderLongestTitle = 64 * 1024;
constexpr size_t kReaderPathBytes = 260;

// Creates the object as IUnknown so that OleRun comes before the wanted interface is asked for.
// Null on any failure; otherwise the caller owns the one reference returned.
template <class Interface> Interface* MakeCapsuleObject(REFCLSID clsid, REFIID iid) {
    IUnknown* unknown = nullptr;
    if (FAILED(
            CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown))) ||
        unknown == nullptr) {
        return nullptr;
    }
    Interface* object = nullptr;
    if (FAILED(OleRun(unknown)) || FAILED(unknown->QueryInterface(iid, reinterpret_cast<void**>(&object)))) {
        object = nullptr;
    }
    // QueryInterface took a reference of its own, so the object survives this; after a failure it
    // drops the reference held here.
    unknown->Release();
    return object;
}

} // namespace

CapsuleReader::CapsuleReader()
    : m_store(MakeCapsuleObject<IVideoCapsuleStore>(CLSID_VideoCapsuleStore, IID_IVideoCapsuleStore)),
      m_catalogue(MakeCapsuleObject<IVideoCapsuleCatalogue>(CLSID_VideoCapsuleCatalogue,
                                                            IID_IVideoCapsuleCatalogue)) {}

CapsuleReader::~CapsuleReader() {
    // A destructor is noexcept by default, so an exception leaving it would end the process. Close
    // also has to come before the releases, as it calls through m_store.
    try {
        Close();
    } catch (const _com_error&) {
        // The store goes anyway.
    }
    if (m_catalogue != nullptr) {
        m_catalogue->Release();
    }
    if (m_store != nullptr) {
        m_store->Release();
    }
}

int CapsuleReader::Open(uint32_t id) {
    if (m_store == nullptr) {
        return kReaderUnavailable;
    }
    // Comes before the id check, so Open(0) also closes the capsule open before.
    Close();
    if (id == 0) {
        return kReaderUnavailable;
    }
    if (m_catalogue != nullptr) {
        int32_t value = 0;
        // Both checks run before the store opens anything, so a refusal leaves no handle to close.
        ComCheck(m_catalogue->FirstCheck(id, &value));
        if (value != 0) {
            return kReaderFirstCheck;
        }
        ComCheck(m_catalogue->SecondCheck(id, &value));
        if (value != 0) {
            return kReaderSecondCheck;
        }
    }
    uint32_t handle = 0;
    int32_t ok = 0;
    ComCheck(m_store->Open(id, &handle, &ok));
    if (ok == 0) {
        return kReaderUnavailable;
    }
    // Set only after the store accepted. On an earlier return or throw past Close the id is still
    // 0, and the reader counts as closed.
    m_capsuleId = id;
    m_handle = handle;
    m_dataPosition = 0;
    m_indexPosition = 0;
    return 0;
}

void CapsuleReader::Close() {
    if (m_capsuleId == 0) {
        return;
    }
    // The members are cleared before the call, so if it throws, the destructor does not close the
    // same handle again.
    const uint32_t handle = m_handle;
    m_handle = 0;
    m_capsuleId = 0;
    int32_t ok = 0;
    ComCheck(m_store->Close(handle, &ok));
}

LString CapsuleReader::GetTitle() {
    uint32_t size = 0;
    // The null buffer asks for the size alone; the second call fetches the text.
    ComCheck(m_store->GetTitle(m_handle, nullptr, &size, 0));
    size = std::min(size, kReaderLongestTitle);
    if (size == 0) {
        return LString();
    }
    std::vector<char> text(size + 1, '\0');
    ComCheck(m_store->GetTitle(m_handle, text.data(), &size, 0));
    text.back() = '\0'; // whatever the store wrote, the text ends in the buffer
    LString title;
    title.SetMBCSString(text.data());
    return title;
}

uint64_t CapsuleReader::GetDataSize() {
    uint32_t low = 0;
    uint32_t high = 0;
    int32_t flag = 0;
    ComCheck(m_store->GetDataSize(m_handle, &low, &high, &flag));
    // Widened before the shift, since shifting 32 bits by 32 is undefined. High 1 and low 5 give
    // 4294967301.
    return (uint64_t{high} << 32) | low;
}

bool CapsuleReader::ReadData(uint8_t* buffer, uint32_t capacity, uint32_t& count) {
    count = 0;
    if (capacity == 0) {
        return false;
    }
    uint32_t read = capacity;
    int32_t ok = 0;
    ComCheck(m_store->ReadData(m_handle, buffer, &read, &ok));
    if (ok == 0) {
        return false;
    }
    // Keeps count within the buffer whatever the store reports. An ok read of 0 bytes still
    // returns true, so a caller's loop must look at count too.
    count = std::min(read, capacity);
    m_dataPosition += count;
    return true;
}

uint32_t CapsuleReader::GetDuration() {
    uint32_t value = 0;
    int32_t valid = 0;
    ComCheck(m_store->GetDuration(m_handle, &value, &valid));
    return valid != 0 ? value : 0;
}

bool CapsuleReader::ReadIndex(uint8_t* buffer, uint32_t size, uint32_t& count) {
    uint32_t read = size;
    int32_t ok = 0;
    ComCheck(m_store->ReadIndex(m_handle, buffer, &read, &ok));
    count = ok != 0 ? std::min(read, size) : 0;
    m_indexPosition += count;
    return ok != 0;
}

void CapsuleReader::RewindIndex() {
    // Nothing was read since the opening or the last rewind, so the index already stands at its
    // start.
    if (m_indexPosition == 0) {
        return;
    }
    int32_t ok = 0;
    ComCheck(m_store->SeekIndex(m_handle, 0, 0, &ok));
    m_indexPosition = 0;
}

bool CapsuleReader::GetFilePath(LFile& file) {
    if (m_catalogue == nullptr) {
        return false;
    }
    int32_t isFile = 0;
    ComCheck(m_catalogue->IsFile(m_capsuleId, &isFile));
    if (isFile == 0) {
        return false;
    }
    // The spare byte stays outside the search below, so the longest path accepted has 259
    // characters and its terminator.
    char path[kReaderPathBytes + 1] = {};
    int32_t ok = 0;
    ComCheck(m_catalogue->GetFilePath(m_capsuleId, path, &ok));
    // A path that filled the buffer without its end is not one (and is not read past).
    if (ok == 0 || path[0] == '\0' || std::memchr(path, '\0', kReaderPathBytes) == nullptr) {
        return false;
    }
    LString text;
    text.SetMBCSString(path);
    file = LFile(text, 0);
    return true;
}

namespace {
bool ReaderFlag(IVideoCapsuleStore* store, HRESULT (IVideoCapsuleStore::*slot)(uint32_t, int32_t*),
                uint32_t handle) {
    int32_t flag = 0;
    ComCheck((store->*slot)(handle, &flag));
    return flag != 0;
}
} // namespace

bool CapsuleReader::Flag35() {
    return ReaderFlag(m_store, &IVideoCapsuleStore::GetFlag35, m_handle);
}
bool CapsuleReader::Flag26() {
    return ReaderFlag(m_store, &IVideoCapsuleStore::GetFlag26, m_handle);
}
bool CapsuleReader::Flag21() {
    return ReaderFlag(m_store, &IVideoCapsuleStore::GetFlag21, m_handle);
}
bool CapsuleReader::Flag16() {
    return ReaderFlag(m_store, &IVideoCapsuleStore::GetFlag16, m_handle);
}
bool CapsuleReader::Flag19() {
    return ReaderFlag(m_store, &IVideoCapsuleStore::GetFlag19, m_handle);
}

} // namespace Velmora
