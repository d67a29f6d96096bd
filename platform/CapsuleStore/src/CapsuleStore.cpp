// The video-capsule store over a folder: VELMORA_CAPSULE_STORE names it, and each capsule is a
// folder named by its id with a "capsule.txt" of sections "[store]" and "[catalogue]" (lines
// "key = value"; '#' starts a comment).
#include "CapsuleStore/CapsuleStore.h"
#include "CapsuleStore/CapsuleStoreMedium.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/Unknown.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

using namespace Velmora;

namespace {

// The medium installed for the process, none on a machine.
std::atomic<CapsuleStoreMedium*> g_medium{nullptr};

// The pointer is loaded once into a local, so a medium taken away by another thread between the
// test and the call cannot turn the call into one through null.
bool Answers(uint32_t id, int slot) {
    CapsuleStoreMedium* medium = g_medium.load();
    return medium == nullptr || medium->Answers(id, slot);
}

// A capsule's "capsule.txt": section.key → value.
using CapsuleSettings = std::map<std::string, std::string>;

// Read anew at each use, so nothing here caches the folder. An unset variable and an empty one
// both give an empty string, which callers take as "no store"; the null test is needed because
// std::string cannot be built from a null pointer. DllRegisterServer also uses this function's
// address to find the library's path.
std::string StoreFolder() {
    const char* folder = std::getenv("VELMORA_CAPSULE_STORE");
    return folder == nullptr ? std::string() : std::string(folder);
}

std::string TrimmedText(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        // A text of blanks only must end here: substr with a start of npos would throw.
        return {};
    }
    // Both ends are indexes, hence the + 1: in two blanks, "ab", a blank and '\r', first is 2 and
    // the last kept character 3, so the length is 2. Dropping '\r' lets files with CR LF line ends
    // read the same as others.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// False when the capsule has no folder or no settings.
bool ReadCapsule(uint32_t id, CapsuleSettings& settings, std::string& folder) {
    const std::string store = StoreFolder();
    if (store.empty()) {
        return false;
    }
    // The id is written in decimal without padding: store "/caps" and id 42 give
    // "/caps/42/capsule.txt". The folder is handed back because names in the settings are resolved
    // against it.
    folder = store + "/" + std::to_string(id);
    std::ifstream file(folder + "/capsule.txt");
    if (!file) {
        return false;
    }
    std::string line;
    std::string section;
    while (std::getline(file, line)) {
        line = TrimmedText(line);
        // The empty test must come first, since line[0], front() and back() below need a
        // character. Only a '#' that leads the line makes a comment; "title = Take #3" keeps its
        // whole value.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            // Drops the two brackets: "[store]" has 7 characters, and the 5 from index 1 are
            // "store". The section holds for all lines up to the next header; a key before the
            // first header is kept under an empty section, as ".key".
            section = line.substr(1, line.size() - 2);
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            // Splits at the first '=', so a value may itself contain one. A key given twice in a
            // section keeps its last value, and a line with no '=' is passed over.
            settings[section + "." + TrimmedText(line.substr(0, equals))] =
                TrimmedText(line.substr(equals + 1));
        }
    }
    return true;
}

// A missing key and a key with an empty value look the same to callers: both answer an empty
// string.
std::string Setting(const CapsuleSettings& settings, const std::string& key) {
    const auto found = settings.find(key);
    return found == settings.end() ? std::string() : found->second;
}

// The fallback serves only a missing or empty setting. A text that does not start with a number
// reads as 0, not as the fallback.
uint64_t NumberSetting(const CapsuleSettings& settings, const std::string& key, uint64_t otherwise) {
    const std::string text = Setting(settings, key);
    return text.empty() ? otherwise : std::strtoull(text.c_str(), nullptr, 10);
}

// A file named by a setting: relative to the capsule's folder unless absolute.
std::string CapsulePath(const std::string& folder, const std::string& name) {
    // An empty name stays empty instead of becoming the folder itself; GetFilePath relies on this
    // to tell that no file is named. In "/caps/42", "clip.dv" becomes "/caps/42/clip.dv", while
    // "/media/clip.dv" is left alone.
    return name.empty() || name[0] == '/' ? name : folder + "/" + name;
}

uint64_t FileSize(const std::string& path) {
    // Opening at the end makes the first tellg the file's size. A file that cannot be opened
    // counts as 0 bytes.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? static_cast<uint64_t>(file.tellg()) : 0;
}

// Reads up to `count` bytes of `path` at `position`.
uint32_t ReadAt(const std::string& path, uint64_t position, uint8_t* buffer, uint32_t count) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return 0;
    }
    file.seekg(static_cast<std::streamoff>(position));
    file.read(reinterpret_cast<char*>(buffer), count);
    // gcount is what was really read: less than asked near the end of the file, 0 at or past it. A
    // file that cannot be opened answers 0 too, so callers see it as an end.
    return static_cast<uint32_t>(file.gcount());
}

struct OpenCapsule {
    uint32_t id = 0;
    CapsuleSettings settings;
    std::string folder;
    uint64_t dataPosition = 0;
    uint64_t indexPosition = 0;
    std::set<int> flags;
};

// Every operation on a handle goes through Find first, except Close, and holds no file open
// between calls: each read opens the file again at the position kept in the OpenCapsule.
class CapsuleStoreObject final : public CUnknown, public IVideoCapsuleStore {
public:
    CapsuleStoreObject() : CUnknown(u"Video capsule store", nullptr) {}
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        return iid == IID_IVideoCapsuleStore ? GetInterface(static_cast<IVideoCapsuleStore*>(this), object)
                                             : CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // A capsule that is absent or may not be opened is a normal answer, S_OK with ok 0 and handle
    // 0; E_FAIL is left for the medium. Both outputs are cleared first so that every early return
    // leaves them defined.
    HRESULT Open(uint32_t id, uint32_t* handle, int32_t* ok) override {
        OpenCapsule capsule;
        *ok = 0;
        *handle = 0;
        if (!ReadCapsule(id, capsule.settings, capsule.folder)) {
            return S_OK;
        }
        capsule.id = id;
        // Asked only after the capsule was found, so an id without a capsule answers "not ok" even
        // when the medium would fail slot 7.
        if (!Answers(id, 7)) {
            return E_FAIL;
        }
        // Only the exact text "0" refuses; a missing key or any other value lets the capsule open.
        if (Setting(capsule.settings, "store.open") == "0") {
            return S_OK;
        }
        // The setting lists the slot numbers whose flag is 1: "16,21" gives the set {16, 21}. atoi
        // skips leading blanks, so "16, 21" works as well; a piece that is no number becomes 0,
        // which no flag operation asks for.
        std::istringstream flags(Setting(capsule.settings, "store.flags"));
        for (std::string flag; std::getline(flags, flag, ',');) {
            capsule.flags.insert(std::atoi(flag.c_str()));
        }
        // Taken only now, so that the reading of the settings file does not hold up calls on other
        // handles. Counting up before use makes the first handle 1 and leaves 0 for a failed Open.
        std::lock_guard lock(m_mutex);
        *handle = ++m_lastHandle;
        m_open[*handle] = capsule;
        *ok = 1;
        return S_OK;
    }
    // An unknown handle, or one closed before, gives ok 0 with S_OK. The medium is not asked, so a
    // handle can be given up even while other operations on it fail.
    HRESULT Close(uint32_t handle, int32_t* ok) override {
        std::lock_guard lock(m_mutex);
        *ok = m_open.erase(handle) == 1 ? 1 : 0;
        return S_OK;
    }
    // Reads on from where the last call stopped. With 10 bytes of data and a buffer of 4, the
    // calls give 4, 4, 2 and then 0; ok stays 1 at the end, so the caller must look at the count
    // to stop.
    HRESULT ReadData(uint32_t handle, uint8_t* buffer, uint32_t* count, int32_t* ok) override {
        OpenCapsule* capsule = Find(handle, 9);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        // One load serves both uses below, so the medium that allowed the read is also the one
        // told about it.
        CapsuleStoreMedium* medium = g_medium.load();
        // A refused read leaves dataPosition alone, so the next call tries the same bytes again.
        if (medium != nullptr && !medium->Reads(capsule->id, capsule->dataPosition)) {
            *count = 0;
            *ok = 0;
            return S_OK;
        }
        const std::string path = CapsulePath(capsule->folder, Setting(capsule->settings, "store.data"));
        *count = ReadAt(path, capsule->dataPosition, buffer, *count);
        capsule->dataPosition += *count;
        *ok = 1;
        // Told after the position has moved on and only for bytes really read; a read at the end
        // is not reported.
        if (medium != nullptr && *count != 0) {
            medium->Read(capsule->id, *count);
        }
        return S_OK;
    }
    HRESULT GetTitle(uint32_t handle, char* buffer, uint32_t* size, uint32_t) override {
        OpenCapsule* capsule = Find(handle, 12);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        std::string title = Setting(capsule->settings, "store.title");
        // Builds long titles from a short setting: "ab" repeated 3 times is "ababab". It has to
        // happen before the buffer is looked at, so that the size asked for and the text copied
        // agree. Values 0 and 1 leave the title as it is.
        if (const uint64_t repeat = NumberSetting(capsule->settings, "store.titlerepeat", 1); repeat > 1) {
            std::string whole;
            for (uint64_t i = 0; i < repeat; ++i) {
                whole += title;
            }
            title = whole;
        }
        if (buffer == nullptr) {
            *size = static_cast<uint32_t>(title.size() + 1);
        } else if (*size != 0) {
            // One byte is kept for the terminator: for "ababab" the size query says 7, and a
            // buffer of 4 receives "aba" and the zero. The test for size 0 above matters, since 0
            // - 1 would wrap to 4294967295. The size is not changed when text is copied.
            const size_t copied = std::min<size_t>(title.size(), *size - 1);
            std::memcpy(buffer, title.data(), copied);
            buffer[copied] = '\0';
        }
        return S_OK;
    }
    HRESULT GetDataSize(uint32_t handle, uint32_t* low, uint32_t* high, int32_t* flag) override {
        OpenCapsule* capsule = Find(handle, 13);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        // The size of the whole file, whatever has been read so far, split into two halves:
        // 5368709120 bytes (0x140000000) give high 1 and low 0x40000000. A data file that cannot
        // be opened answers 0 with flag 1.
        const uint64_t size =
            FileSize(CapsulePath(capsule->folder, Setting(capsule->settings, "store.data")));
        *low = static_cast<uint32_t>(size);
        *high = static_cast<uint32_t>(size >> 32);
        *flag = 1;
        return S_OK;
    }
    HRESULT GetFlag16(uint32_t handle, int32_t* flag) override { return Flag(handle, 16, flag); }
    HRESULT GetDuration(uint32_t handle, uint32_t* value, int32_t* valid) override {
        OpenCapsule* capsule = Find(handle, 17);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        // valid tells only whether the setting is there. Without it the value is 0, since strtoul
        // reads an empty text as 0.
        const std::string duration = Setting(capsule->settings, "store.duration");
        *valid = duration.empty() ? 0 : 1;
        *value = static_cast<uint32_t>(std::strtoul(duration.c_str(), nullptr, 10));
        return S_OK;
    }
    HRESULT GetFlag19(uint32_t handle, int32_t* flag) override { return Flag(handle, 19, flag); }
    HRESULT GetFlag21(uint32_t handle, int32_t* flag) override { return Flag(handle, 21, flag); }
    HRESULT ReadIndex(uint32_t handle, uint8_t* buffer, uint32_t* count, int32_t* ok) override {
        OpenCapsule* capsule = Find(handle, 22);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        // Here ok says that the capsule names an index at all. Without one the count is set to 0,
        // which also keeps the position from moving below; at the end of an index ok is 1 and the
        // count 0.
        const std::string index = Setting(capsule->settings, "store.index");
        *ok = index.empty() ? 0 : 1;
        *count = index.empty()
                     ? 0
                     : ReadAt(CapsulePath(capsule->folder, index), capsule->indexPosition, buffer, *count);
        capsule->indexPosition += *count;
        return S_OK;
    }
    HRESULT SeekIndex(uint32_t handle, uint32_t low, uint32_t high, int32_t* ok) override {
        OpenCapsule* capsule = Find(handle, 23);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        // high is widened before the shift, because shifting a 32-bit value by 32 is undefined:
        // high 1 and low 0 give 4294967296. The position is not held against the file's size; past
        // the end the next ReadIndex reads 0 bytes.
        capsule->indexPosition = (uint64_t{high} << 32) | low;
        *ok = 1;
        return S_OK;
    }
    HRESULT GetFlag26(uint32_t handle, int32_t* flag) override { return Flag(handle, 26, flag); }
    HRESULT GetFlag35(uint32_t handle, int32_t* flag) override { return Flag(handle, 35, flag); }

    // The order of these overrides is free: a slot comes from the place in the interface, where
    // moving or dropping a declaration would shift all the later ones.
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT Unused14() override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Unused18() override { return E_NOTIMPL; }
    HRESULT Unused20() override { return E_NOTIMPL; }
    HRESULT Unused24() override { return E_NOTIMPL; }
    HRESULT Unused25() override { return E_NOTIMPL; }
    HRESULT Unused27() override { return E_NOTIMPL; }
    HRESULT Unused28() override { return E_NOTIMPL; }
    HRESULT Unused29() override { return E_NOTIMPL; }
    HRESULT Unused30() override { return E_NOTIMPL; }
    HRESULT Unused31() override { return E_NOTIMPL; }
    HRESULT Unused32() override { return E_NOTIMPL; }
    HRESULT Unused33() override { return E_NOTIMPL; }
    HRESULT Unused34() override { return E_NOTIMPL; }

private:
    // The open capsule of `handle`, null when there is none or when the medium fails `slot` on it.
    OpenCapsule* Find(uint32_t handle, int slot) {
        std::lock_guard lock(m_mutex);
        const auto found = m_open.find(handle);
        // The medium is asked with the mutex held, so its Answers must not call back into this
        // store object. Callers turn null into E_FAIL, which makes an unknown handle and a failing
        // medium look alike.
        if (found == m_open.end() || !Answers(found->second.id, slot)) {
            return nullptr;
        }
        return &found->second;
    }
    // The slot number does two jobs: the medium is asked about it, and it is the value looked up
    // in the capsule's flags. With "16,21", GetFlag16 answers 1 and GetFlag19 answers 0.
    HRESULT Flag(uint32_t handle, int slot, int32_t* flag) {
        OpenCapsule* capsule = Find(handle, slot);
        if (capsule == nullptr) {
            return E_FAIL;
        }
        *flag = capsule->flags.count(slot) != 0 ? 1 : 0;
        return S_OK;
    }

    std::mutex m_mutex;
    uint32_t m_lastHandle = 0;
    // A map leaves its elements where they are when others are added or erased; the pointers Find
    // gives out depend on that, so a container that moves its elements would not do.
    std::map<uint32_t, OpenCapsule> m_open;
};

// Keeps no state: each call reads capsule.txt again by id, needs no handle from the store and does
// not ask the medium.
class CapsuleCatalogueObject final : public CUnknown, public IVideoCapsuleCatalogue {
    static constexpr size_t kPathBytes = 260;

public:
    CapsuleCatalogueObject() : CUnknown(u"Video capsule catalogue", nullptr) {}
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        return iid == IID_IVideoCapsuleCatalogue
                   ? GetInterface(static_cast<IVideoCapsuleCatalogue*>(this), object)
                   : CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT GetFilePath(uint32_t id, char* buffer, int32_t* ok) override {
        CapsuleSettings settings;
        std::string folder;
        *ok = 0;
        if (!ReadCapsule(id, settings, folder)) {
            return S_OK;
        }
        const std::string path = CapsulePath(folder, Setting(settings, "catalogue.file"));
        if (path.empty()) {
            return S_OK;
        }
        // The caller's buffer holds 260 bytes: a longer path (with its end) is refused, not cut.
        if (path.size() + 1 > kPathBytes) {
            buffer[0] = '\0';
            return S_OK;
        }
        // The + 1 copies the terminator. A path of 259 characters just fits the 260 bytes; one of
        // 260 is refused above. The path is not looked up on disk, so ok 1 does not mean that the
        // file exists.
        std::memcpy(buffer, path.data(), path.size() + 1);
        *ok = 1;
        return S_OK;
    }
    HRESULT FirstCheck(uint32_t id, int32_t* value) override { return Check(id, "catalogue.check1", value); }
    // Answers from the setting alone: 1 when the capsule names a file, whether or not that file is
    // there.
    HRESULT IsFile(uint32_t id, int32_t* flag) override {
        CapsuleSettings settings;
        std::string folder;
        *flag = ReadCapsule(id, settings, folder) && !Setting(settings, "catalogue.file").empty() ? 1 : 0;
        return S_OK;
    }
    HRESULT SecondCheck(uint32_t id, int32_t* value) override { return Check(id, "catalogue.check2", value); }

    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT Unused14() override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Unused16() override { return E_NOTIMPL; }
    HRESULT Unused17() override { return E_NOTIMPL; }
    HRESULT Unused18() override { return E_NOTIMPL; }
    HRESULT Unused19() override { return E_NOTIMPL; }
    HRESULT Unused20() override { return E_NOTIMPL; }
    HRESULT Unused21() override { return E_NOTIMPL; }
    HRESULT Unused22() override { return E_NOTIMPL; }
    HRESULT Unused23() override { return E_NOTIMPL; }
    HRESULT Unused24() override { return E_NOTIMPL; }
    HRESULT Unused25() override { return E_NOTIMPL; }
    HRESULT Unused26() override { return E_NOTIMPL; }
    HRESULT Unused27() override { return E_NOTIMPL; }
    HRESULT Unused28() override { return E_NOTIMPL; }
    HRESULT Unused29() override { return E_NOTIMPL; }
    HRESULT Unused30() override { return E_NOTIMPL; }
    HRESULT Unused31() override { return E_NOTIMPL; }
    HRESULT Unused32() override { return E_NOTIMPL; }
    HRESULT Unused33() override { return E_NOTIMPL; }
    HRESULT Unused34() override { return E_NOTIMPL; }
    HRESULT Unused35() override { return E_NOTIMPL; }
    HRESULT Unused36() override { return E_NOTIMPL; }
    HRESULT Unused37() override { return E_NOTIMPL; }
    HRESULT Unused38() override { return E_NOTIMPL; }
    HRESULT Unused39() override { return E_NOTIMPL; }
    HRESULT Unused40() override { return E_NOTIMPL; }
    HRESULT Unused41() override { return E_NOTIMPL; }
    HRESULT Unused42() override { return E_NOTIMPL; }
    HRESULT Unused43() override { return E_NOTIMPL; }
    HRESULT Unused44() override { return E_NOTIMPL; }
    HRESULT Unused45() override { return E_NOTIMPL; }
    HRESULT Unused46() override { return E_NOTIMPL; }
    HRESULT Unused47() override { return E_NOTIMPL; }
    HRESULT Unused48() override { return E_NOTIMPL; }
    HRESULT Unused49() override { return E_NOTIMPL; }
    HRESULT Unused50() override { return E_NOTIMPL; }
    HRESULT Unused51() override { return E_NOTIMPL; }
    HRESULT Unused52() override { return E_NOTIMPL; }

private:
    // A missing capsule or key gives value 0 with S_OK. Negative settings survive: strtoull turns
    // "-1" into the largest 64-bit number, whose low 32 bits are -1 again as int32_t.
    static HRESULT Check(uint32_t id, const std::string& key, int32_t* value) {
        CapsuleSettings settings;
        std::string folder;
        *value =
            ReadCapsule(id, settings, folder) ? static_cast<int32_t>(NumberSetting(settings, key, 0)) : 0;
        return S_OK;
    }
};

template <class Object> HRESULT MakeCapsuleObject(REFIID iid, void** object) {
    // Without its folder there is no store.
    if (StoreFolder().empty()) {
        return E_FAIL;
    }
    auto* made = new Object();
    // The reference taken here keeps the object alive during the query. On success the caller's
    // own reference outlives the release below; on failure that release drops the last one and
    // deletes the object.
    made->NonDelegatingAddRef();
    const HRESULT hr = made->NonDelegatingQueryInterface(iid, object);
    made->NonDelegatingRelease();
    return hr;
}

// One static factory per class, living as long as the library; DllGetClassObject hands out
// interfaces on these two instead of creating new ones.
StaticClassFactory g_storeFactory(MakeCapsuleObject<CapsuleStoreObject>);
StaticClassFactory g_catalogueFactory(MakeCapsuleObject<CapsuleCatalogueObject>);

} // namespace

// The output is cleared before the class is looked at, so an unknown class leaves null behind
// together with CLASS_E_CLASSNOTAVAILABLE.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid == CLSID_VideoCapsuleStore) {
        return g_storeFactory.QueryInterface(iid, object);
    }
    if (clsid == CLSID_VideoCapsuleCatalogue) {
        return g_catalogueFactory.QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Enters both classes into the class table with this library's path: the one that holds a function
// of its own (an exported name may stand for another library's, loaded before this one).
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    const std::string path = ModulePathOf(reinterpret_cast<const void*>(&StoreFolder));
    if (path.empty()) {
        return E_FAIL;
    }
    const HRESULT hr =
        RegisterServerClass(CLSID_VideoCapsuleStore, u"Video capsule store", path, u"Apartment");
    return FAILED(hr) ? hr
                      : RegisterServerClass(CLSID_VideoCapsuleCatalogue, u"Video capsule catalogue", path,
                                            u"Apartment");
}

// Installs the medium (tests; none on a machine).
extern "C" __attribute__((visibility("default"))) void VelmoraSetCapsuleStoreMedium(CapsuleStoreMedium* medium) {
    // Calls already running go on with the pointer they loaded, so the old medium must stay alive
    // until they have returned.
    g_medium.store(medium);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    // The catalogue is taken out only when the store's removal succeeded; otherwise the first
    // failure is the answer.
    const HRESULT hr = UnregisterServerClass(CLSID_VideoCapsuleStore);
    return FAILED(hr) ? hr : UnregisterServerClass(CLSID_VideoCapsuleCatalogue);
}
