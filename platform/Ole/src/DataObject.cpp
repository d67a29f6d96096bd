// Data objects over global memory blocks: media, the format enumerator, the cache a data object keeps
// its formats in, the layer's own data objects, and the running-object table that keeps nothing.
#include "Ole/Ole.h"

#include "OleObject.h"

#include "Shell/Shell.h"
#include "UiRuntime/Clipboard.h"

#include <algorithm>
#include <cstring>

namespace Velmora {

// Moves data around as global memory blocks, with ownership decided at each hand-over.
// OleDataCache is the centre: Set adopts or copies a block, Find matches a request to an entry,
// and Get and GetHere give out copies, so a caller never holds the cache's own block.
// CachedDataObject puts the IDataObject interface over one such cache, and
// CreateFileDropDataObject fills one with a file list. ReleaseStgMedium is the common way to let a
// medium go; it also empties the structure, so a second call on it does nothing.
void ReleaseStgMedium(STGMEDIUM* medium) {
    if (medium == nullptr) {
        return;
    }
    // With an owner set, the block belongs to that owner and must not be freed here as well.
    if (medium->pUnkForRelease != nullptr) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal != nullptr) {
        GlobalFree(medium->hGlobal);
    }
    *medium = STGMEDIUM{};
}

HGLOBAL OleDuplicateGlobal(HGLOBAL block) {
    // A null block and one that cannot be locked both end in null, which the cache reports as
    // E_OUTOFMEMORY.
    const void* from = block != nullptr ? GlobalLock(block) : nullptr;
    if (from == nullptr) {
        return nullptr;
    }
    size_t bytes = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    void* to = copy != nullptr ? GlobalLock(copy) : nullptr;
    if (to != nullptr) {
        std::memcpy(to, from, bytes);
        GlobalUnlock(copy);
    }
    GlobalUnlock(block);
    return copy;
}

namespace {

// Walks a private copy of the formats, so later changes to the data object do not disturb a walk
// under way.
class FormatEnumerator final : public OleInternal::CountedObject<IEnumFORMATETC> {
public:
    FormatEnumerator(std::vector<FORMATETC> formats, size_t at) : m_formats(std::move(formats)), m_at(at) {}

    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        // Without `fetched` the caller could not learn how many came, so it may be left out only
        // when asking for one, where the result code tells.
        if (formats == nullptr || (fetched == nullptr && count != 1)) {
            return E_INVALIDARG;
        }
        // With three formats and m_at at 2, Next(2) copies one, sets `fetched` to 1 and answers
        // S_FALSE; the next call gives 0.
        ULONG given = 0;
        for (; given < count && m_at < m_formats.size(); ++given, ++m_at) {
            formats[given] = m_formats[m_at];
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // The step is cut to what is left, so m_at never passes the end: with five formats and
        // m_at at 3, Skip(4) moves to 5 and answers S_FALSE.
        size_t left = m_formats.size() - m_at;
        m_at += std::min<size_t>(left, count);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_at = 0;
        return S_OK;
    }
    // The clone starts at the current position, not at the beginning, and moves on independently
    // from there.
    HRESULT Clone(IEnumFORMATETC** clone) override {
        if (clone == nullptr) {
            return E_POINTER;
        }
        *clone = new FormatEnumerator(m_formats, m_at);
        return S_OK;
    }

private:
    std::vector<FORMATETC> m_formats;
    size_t m_at;
};

} // namespace

HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator) {
    if (enumerator == nullptr) {
        return E_POINTER;
    }
    *enumerator = nullptr;
    // A null array is accepted when the count is 0 and gives an empty enumerator; Enumerate relies
    // on this for an empty cache.
    if (count > 0 && formats == nullptr) {
        return E_INVALIDARG;
    }
    *enumerator = new FormatEnumerator(std::vector<FORMATETC>(formats, formats + count), 0);
    return S_OK;
}

// ---- The cache ----
OleDataCache::~OleDataCache() {
    Clear();
}

void OleDataCache::Clear() {
    for (Entry& entry : m_entries) {
        ReleaseStgMedium(&entry.medium);
    }
    m_entries.clear();
}

// When this fails the medium is untouched and still the caller's, even with `release`; the caller
// must then free it, as CreateFileDropDataObject does.
HRESULT OleDataCache::Set(const FORMATETC& format, STGMEDIUM* medium, bool release) {
    if (medium == nullptr) {
        return E_INVALIDARG;
    }
    if (medium->tymed != TYMED_HGLOBAL || medium->hGlobal == nullptr) {
        return DV_E_TYMED;
    }
    if (format.cfFormat == 0) {
        return DV_E_FORMATETC;
    }
    STGMEDIUM kept{TYMED_HGLOBAL, nullptr, nullptr};
    // A block can be adopted only if no other object owns it. One with pUnkForRelease is copied,
    // and then the medium is released through its owner.
    if (release && medium->pUnkForRelease == nullptr) {
        kept.hGlobal = medium->hGlobal; // ours now
    } else {
        kept.hGlobal = OleDuplicateGlobal(medium->hGlobal);
        if (kept.hGlobal == nullptr) {
            return E_OUTOFMEMORY;
        }
        if (release) {
            ReleaseStgMedium(medium);
        }
    }
    // Entries are stored in one normal form, without target device and with TYMED_HGLOBAL only,
    // whatever else the caller's format asked for.
    FORMATETC key = format;
    key.ptd = nullptr;
    key.tymed = TYMED_HGLOBAL;
    auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.format.cfFormat == key.cfFormat && entry.format.dwAspect == key.dwAspect &&
               entry.format.lindex == key.lindex;
    });
    if (same != m_entries.end()) {
        // The old block is freed before the new one takes its place; the entry keeps its position,
        // which is why enumeration order is that of first setting.
        ReleaseStgMedium(&same->medium);
        same->medium = kept;
    } else {
        m_entries.push_back(Entry{key, kept});
    }
    return S_OK;
}

// Looks for a match and, failing that, leaves in `why` the reason met last. With parts 0 and 1 of
// a format held, a request for part 2 passes both and ends with DV_E_LINDEX. The pointer leads
// into m_entries, so it is good only until the next Set or Clear.
const OleDataCache::Entry* OleDataCache::Find(const FORMATETC& format, HRESULT* why) const {
    *why = DV_E_FORMATETC;
    for (const Entry& entry : m_entries) {
        if (entry.format.cfFormat != format.cfFormat) {
            continue;
        }
        if (entry.format.dwAspect != format.dwAspect) {
            *why = DV_E_DVASPECT;
            continue;
        }
        // This depends on the request alone, so no later entry could satisfy it and the search
        // stops.
        if ((format.tymed & TYMED_HGLOBAL) == 0) {
            *why = DV_E_TYMED;
            return nullptr;
        }
        // One entry per part ("FileContents" of each described file): the index must match.
        if (entry.format.lindex != format.lindex) {
            *why = DV_E_LINDEX;
            continue;
        }
        *why = S_OK;
        return &entry;
    }
    return nullptr;
}

HRESULT OleDataCache::Query(const FORMATETC& format) const {
    HRESULT why;
    Find(format, &why);
    return why;
}

HRESULT OleDataCache::Get(const FORMATETC& format, STGMEDIUM* medium) const {
    if (medium == nullptr) {
        return E_INVALIDARG;
    }
    *medium = STGMEDIUM{};
    HRESULT why;
    const Entry* entry = Find(format, &why);
    if (entry == nullptr) {
        return why;
    }
    HGLOBAL copy = OleDuplicateGlobal(entry->medium.hGlobal);
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    *medium = STGMEDIUM{TYMED_HGLOBAL, copy, nullptr};
    return S_OK;
}

// Fills the caller's block in place and never resizes it. A larger block is fine: 100 bytes into a
// block of 128 leaves the last 28 as they were.
HRESULT OleDataCache::GetHere(const FORMATETC& format, STGMEDIUM* medium) const {
    if (medium == nullptr) {
        return E_INVALIDARG;
    }
    if (medium->tymed != TYMED_HGLOBAL || medium->hGlobal == nullptr) {
        return DV_E_TYMED;
    }
    HRESULT why;
    const Entry* entry = Find(format, &why);
    if (entry == nullptr) {
        return why;
    }
    size_t bytes = GlobalSize(entry->medium.hGlobal);
    if (GlobalSize(medium->hGlobal) < bytes) {
        return STG_E_MEDIUMFULL;
    }
    const void* from = GlobalLock(entry->medium.hGlobal);
    void* to = GlobalLock(medium->hGlobal);
    if (from != nullptr && to != nullptr) {
        std::memcpy(to, from, bytes);
    }
    GlobalUnlock(medium->hGlobal);
    GlobalUnlock(entry->medium.hGlobal);
    return from != nullptr && to != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::vector<FORMATETC> OleDataCache::Formats() const {
    std::vector<FORMATETC> formats;
    for (const Entry& entry : m_entries) {
        formats.push_back(entry.format);
    }
    return formats;
}

HRESULT OleDataCache::Enumerate(DWORD direction, IEnumFORMATETC** formats) const {
    if (formats == nullptr) {
        return E_POINTER;
    }
    *formats = nullptr;
    // Only the formats that can be read are listed; the cache keeps no list of formats it would
    // accept.
    if (direction != DATADIR_GET) {
        return E_NOTIMPL;
    }
    std::vector<FORMATETC> list = Formats();
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), formats);
}

// ---- The layer's data object ----
namespace {

// The cache takes formats by reference, so the null checks on format pointers have to be made
// here, before the pointer is followed.
class CachedDataObject final : public OleInternal::CountedObject<IDataObject> {
public:
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        return format == nullptr ? E_INVALIDARG : m_cache.Get(*format, medium);
    }
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
        return format == nullptr ? E_INVALIDARG : m_cache.GetHere(*format, medium);
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        return format == nullptr ? E_INVALIDARG : m_cache.Query(*format);
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override {
        if (format == nullptr || canonical == nullptr) {
            return E_INVALIDARG;
        }
        *canonical = *format;
        // Data is the same for every target device, so the canonical form is the request without
        // one.
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        return format == nullptr ? E_INVALIDARG : m_cache.Set(*format, medium, release != FALSE);
    }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        return m_cache.Enumerate(direction, formats);
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    OleDataCache m_cache;
};

} // namespace

HRESULT CreateOleDataObject(IDataObject** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = new CachedDataObject;
    return S_OK;
}

HRESULT CreateFileDropDataObject(const std::vector<std::u16string>& paths, POINT point,
                                 IDataObject** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // CreateDropFiles gives null for paths it cannot take, which becomes E_INVALIDARG.
    HDROP drop = CreateDropFiles(paths, point);
    if (drop == nullptr) {
        return E_INVALIDARG;
    }
    IDataObject* data = nullptr;
    CreateOleDataObject(&data);
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{TYMED_HGLOBAL, drop, nullptr};
    // TRUE with no owner in the medium makes the cache adopt the block itself, so after success it
    // must not be freed here.
    HRESULT result = data->SetData(&format, &medium, TRUE);
    if (FAILED(result)) {
        // Set did not take the block, so it is still ours to free, apart from the data object.
        GlobalFree(drop);
        data->Release();
        return result;
    }
    *object = data;
    return S_OK;
}

// ---- The running-object table ----
namespace {

class EmptyRunningObjectTable final : public OleInternal::CountedObject<IRunningObjectTable> {
public:
    // The arguments are checked, but neither the object nor the name is kept or referenced.
    HRESULT Register(DWORD, IUnknown* object, IMoniker* name, DWORD* cookie) override {
        if (object == nullptr || name == nullptr || cookie == nullptr) {
            return E_INVALIDARG;
        }
        *cookie = ++s_cookies;
        return S_OK;
    }
    HRESULT Revoke(DWORD) override { return S_OK; }
    HRESULT IsRunning(IMoniker*) override { return S_FALSE; }
    HRESULT GetObject(IMoniker*, IUnknown** object) override {
        if (object != nullptr) {
            *object = nullptr;
        }
        return MK_E_UNAVAILABLE;
    }
    HRESULT NoteChangeTime(DWORD, const void*) override { return E_NOTIMPL; }
    HRESULT GetTimeOfLastChange(IMoniker*, void*) override { return MK_E_UNAVAILABLE; }
    HRESULT EnumRunning(IEnumMoniker** names) override {
        if (names != nullptr) {
            *names = nullptr;
        }
        return E_NOTIMPL;
    }

private:
    // Shared by all the table objects, since GetRunningObjectTable makes a new one per call; the
    // first cookie is 1.
    static inline std::atomic<DWORD> s_cookies{0};
};

} // namespace

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table) {
    if (table == nullptr) {
        return E_POINTER;
    }
    *table = nullptr;
    if (reserved != 0) {
        return E_INVALIDARG;
    }
    *table = new EmptyRunningObjectTable;
    return S_OK;
}

} // namespace Velmora
