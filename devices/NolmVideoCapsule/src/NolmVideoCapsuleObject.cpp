// The capsule object.
#include "NolmVideoCapsuleObject.h"

#include "NolmVideoCapsuleClass.h"
#include "NolmVideoCapsuleModule.h"

#include "Nolm/NolmCapsuleLibraries.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace Velmora::NolmVideoCapsule {
namespace {

constexpr LONG kThumbnailId = 11182;
// Id of the state value that DecodeFrame tests. It is also in kLiveIds, so the test sees the
// file's current value and not the one read at opening.
constexpr LONG kStateId = 11181;
constexpr LONG kFormatId = 107;
constexpr LONG kWidthId = 123;
constexpr LONG kHeightId = 124;
constexpr LONG kUndecodableFormat = 779;
constexpr LONG kThumbnailFormat = 519;
constexpr LONG kLiveIds[] = {401, 11181, 400};
// The number of values FixedProperty serves. It must agree with that method's switch and with the
// id array in GetProperty, which are both in the same order.
constexpr size_t kFixedCount = 4;
// A bookmark file holds its first picture once it passes this size.
constexpr uint64_t kFirstPictureBytes = 14400;
// The first try comes without a wait, so 20 tries make 19 waits of 500 ms, 9.5 s in all, plus the
// time the reads take.
constexpr int kWaitTries = 20;
constexpr auto kWaitStep = std::chrono::milliseconds(500);

// A VT_I4 owns no memory, so a caller may pass the result on as a temporary without VariantClear.
VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

} // namespace

CNolmVideoCapsuleObject::CNolmVideoCapsuleObject(IUnknown* outer) : CUnknown(u"NolmVideoCapsuleObject", outer) {
    // Each object holds one count on the module from here until its destructor gives it back.
    LockModule(true);
}

CNolmVideoCapsuleObject::~CNolmVideoCapsuleObject() {
    CloseObject();
    LockModule(false);
}

// Writes hr just on failure, so the caller must set it to a success code beforehand.
CUnknown* CNolmVideoCapsuleObject::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* made = new (std::nothrow) CNolmVideoCapsuleObject(outer);
    if (made == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return made;
}

// The object has several interface bases, each at its own address. The cast picks the one that
// belongs to the id, and an id not listed here goes to CUnknown.
HRESULT CNolmVideoCapsuleObject::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_INolmObject) {
        return GetInterface(static_cast<INolmObject*>(this), object);
    }
    if (iid == IID_INolmItem) {
        return GetInterface(static_cast<INolmItem*>(this), object);
    }
    if (iid == IID_INolmItemEdit) {
        return GetInterface(static_cast<INolmItemEdit*>(this), object);
    }
    if (iid == IID_INolmVideoDecode) {
        return GetInterface(static_cast<INolmVideoDecode*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CNolmVideoCapsuleObject::SetObjectCsManager(REFIID, IUnknown* manager) {
    if (manager == nullptr) {
        return E_POINTER;
    }
    // The earlier manager goes first. When the new one does not offer INolmCsManager, none is
    // held, and OpenObject then ends with E_UNEXPECTED at its first picture record.
    m_manager.Reset();
    return manager->QueryInterface(IID_INolmCsManager, m_manager.Out());
}

HRESULT CNolmVideoCapsuleObject::SetObjectSource(REFIID, INolmMedia* source) {
    if (source == nullptr) {
        return E_POINTER;
    }
    m_source.Reset();
    if (const HRESULT hr = source->Clone(IID_INolmMedia, m_source.Out()); FAILED(hr)) {
        return hr;
    }
    HRESULT result = S_OK;
    const std::pair<LONG, std::u16string*> texts[] = {{500, &m_path}, {516, &m_bookmarks}};
    // Both texts are read even when the first fails, and the first failure is the one returned. A
    // text that cannot be read, or is no string, keeps its earlier value.
    for (const auto& [id, text] : texts) {
        VARIANT v;
        VariantInit(&v);
        const HRESULT hr = m_source->GetProperty(id, &v);
        if (SUCCEEDED(hr) && v.vt == VT_BSTR) {
            *text = v.bstrVal != nullptr ? v.bstrVal : u"";
        } else if (SUCCEEDED(result)) {
            result = FAILED(hr) ? hr : E_INVALIDARG;
        }
        VariantClear(&v);
    }
    return result;
}

// Blocks the calling thread while it waits. It needs a source and refuses an object that is
// already open. On success the reader stays open and a thumbnail is held.
HRESULT CNolmVideoCapsuleObject::OpenObject(LONG) {
    if (!m_source || IsOpen()) {
        return E_UNEXPECTED;
    }
    // The recorder may still be writing the first picture: the file is tried again every 500 ms (10 s
    // at most) while it has not passed 14,400 bytes or holds no whole picture record yet.
    io_file probe;
    // The answer when the file never opens or never grows past the limit.
    HRESULT result = E_FAIL;
    for (int i = 0; i < kWaitTries; ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(kWaitStep);
        }
        // Once open, the probe stays open over the tries, and its size is asked again each time.
        if (!probe.IsOpen() && probe.Open(m_bookmarks.c_str(), io_file::MODE_READ) != S_OK) {
            continue;
        }
        const uint64_t size = probe.Size();
        if (size <= kFirstPictureBytes) {
            continue;
        }
        // Opened anew in each try, because MakeThumbnail reads on from the reader's place and must
        // start from the head again after a picture record that was not yet whole.
        result = m_reader.Open(m_bookmarks.c_str());
        if (result == S_OK) {
            result = MakeThumbnail();
            if (SUCCEEDED(result)) {
                return S_OK;
            }
        } else if (SUCCEEDED(result)) {
            result = E_FAIL;
        }
        // IsOpen asks the reader's file, so a failed try must close it. Otherwise the other
        // methods would take the object for open, and a later OpenObject would be refused.
        m_reader.Close();
        if (result == E_UNEXPECTED) {
            break; // a damaged head, or no manager: waiting does not help
        }
    }
    return result;
}

// The source, both paths and the output format are kept, so OpenObject can follow again without
// setting them anew. The movie is closed before the decoder's reference is given up.
HRESULT CNolmVideoCapsuleObject::CloseObject() {
    if (m_decoder) {
        m_decoder->CloseMovie();
        m_decoder.Reset();
    }
    m_thumbnail.Reset();
    m_reader.Close();
    return S_OK;
}

// Reads on from the reader's present place to the next record of type 11 and makes a picture of
// its payload. m_thumbnail is set last, so a failure on the way leaves it as it was.
HRESULT CNolmVideoCapsuleObject::MakeThumbnail() {
    SideRecord record;
    do {
        // Running out of records ends the loop with the reader's failure. While the file still
        // grows, OpenObject takes that as a reason to try again.
        if (const HRESULT hr = m_reader.ReadRecord(record); FAILED(hr)) {
            return hr;
        }
    } while (record.type != 11);
    m_thumbnailTime = record.time;
    if (!m_manager) {
        return E_UNEXPECTED;
    }
    NolmRef<INolmPicture> picture;
    if (const HRESULT hr = m_manager->CreatePictureObject(IID_INolmPicture, picture.Out()); FAILED(hr)) {
        return hr;
    }
    int32_t width = -1;
    int32_t height = -1;
    // The picture size comes from the first definition of kind 1, else 3, else 2, else 5. The
    // order of this list decides, not the order in the file. With none of them, both sizes stay -1
    // and are turned down below.
    for (uint16_t slot : {1, 3, 2, 5}) {
        bool found = false;
        for (const CTypeDirectoryEntry& definition : m_reader.Definitions()) {
            if (definition.m_kind == slot) {
                width = static_cast<int32_t>(definition.m_width);
                height = static_cast<int32_t>(definition.m_height);
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    // A picture the record does not hold whole is not made up.
    const int64_t rowBytes = (int64_t{width} * 3 + 3) / 4 * 4;
    // Rows are 24-bit and padded to four bytes: a width of 161 gives 483 bytes, padded to 484, and
    // 120 such rows make 58,080. The 64-bit product keeps large sizes from the file from
    // overflowing before the comparison with the payload.
    const int64_t imageBytes = rowBytes * height;
    if (width <= 0 || height <= 0 || imageBytes > static_cast<int64_t>(record.payload.size())) {
        return E_FAIL;
    }
    // The block is a 40-byte header with the rows straight after it, so 58,080 bytes of picture
    // need 58,120.
    const size_t total = 40 + static_cast<size_t>(imageBytes);
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(total));
    if (block == nullptr) {
        return E_OUTOFMEMORY;
    }
    WriteDibHeader(block, width, height, static_cast<uint32_t>(imageBytes));
    std::memcpy(block + 40, record.payload.data(), static_cast<size_t>(imageBytes));
    HRESULT hr = picture->SetImage(static_cast<LONG>(total), block);
    CoTaskMemFree(block);
    if (SUCCEEDED(hr)) {
        hr = picture->PutProperty(kFormatId, Long(kThumbnailFormat));
    }
    if (FAILED(hr)) {
        return hr;
    }
    m_thumbnail = picture;
    return S_OK;
}

// Called before the bookmark file's values are handed out or tested, since these ids can change
// while the capsule grows. Failures are ignored on purpose.
void CNolmVideoCapsuleObject::ReReadLiveValues() {
    for (LONG id : kLiveIds) {
        m_reader.ReReadProperty(static_cast<uint32_t>(id)); // a missing one stays missing
    }
}

// Serves GetProperty by id and GetAllProperties by index. The value is initialised first, so the
// caller can clear it after a failure too. On success the caller owns what it holds.
HRESULT CNolmVideoCapsuleObject::FixedProperty(size_t index, LONG& id, VARIANT& value) {
    VariantInit(&value);
    switch (index) {
    case 0:
        id = 11110;
        value = Long(kCapsuleClassKind);
        return S_OK;
    case 1:
        id = 11112;
        value = Long(kCapsuleMediaKind);
        return S_OK;
    case 2:
        id = 500;
        value.vt = VT_BSTR;
        value.bstrVal = m_path.empty() ? nullptr : SysAllocString(m_path.c_str());
        // A null string is a valid result for an empty path. For any other path it means the
        // allocation failed.
        return m_path.empty() || value.bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
    default:
        id = kThumbnailId;
        if (!m_thumbnail) {
            if (const HRESULT hr = MakeThumbnail(); FAILED(hr)) {
                return hr;
            }
        }
        value.vt = VT_UNKNOWN;
        value.punkVal = m_thumbnail.Get();
        // This reference belongs to the caller, whose VariantClear releases it. The object keeps
        // its own in m_thumbnail.
        value.punkVal->AddRef();
        return S_OK;
    }
}

HRESULT CNolmVideoCapsuleObject::GetProperty(LONG id, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    // The caller must pass an empty variant. One that still holds something is refused, so its
    // content is not overwritten and leaked.
    if (value->vt != VT_EMPTY) {
        return E_INVALIDARG;
    }
    if (!IsOpen()) {
        return E_UNEXPECTED;
    }
    // The index found here selects the case in FixedProperty, so the orders must match. These ids
    // are answered before the bookmark file is asked.
    const LONG fixed[] = {11110, 11112, 500, kThumbnailId};
    for (size_t i = 0; i < kFixedCount; ++i) {
        if (fixed[i] == id) {
            LONG ignored = 0;
            return FixedProperty(i, ignored, *value);
        }
    }
    ReReadLiveValues();
    return m_reader.GetProperty(static_cast<uint32_t>(id), value);
}

HRESULT CNolmVideoCapsuleObject::GetAllProperties(LONG* count, LONG** ids, VARIANT** values) {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    if (!IsOpen()) {
        return E_UNEXPECTED;
    }
    ReReadLiveValues();
    const auto& entries = m_reader.Properties().Entries();
    // Fixed values come first: with 3 file properties the total is 7, and index 4 is the file's
    // entry 0. On success the caller clears each variant and frees both arrays with CoTaskMemFree.
    const size_t total = kFixedCount + entries.size();
    *count = 0;
    *ids = static_cast<LONG*>(CoTaskMemAlloc(total * sizeof(LONG)));
    *values = static_cast<VARIANT*>(CoTaskMemAlloc(total * sizeof(VARIANT)));
    HRESULT hr = *ids != nullptr && *values != nullptr ? S_OK : E_OUTOFMEMORY;
    for (size_t i = 0; SUCCEEDED(hr) && i < total; ++i) {
        // All variants are initialised before the first is filled, so the cleanup below can clear
        // the whole array after a failure at any index.
        VariantInit(&(*values)[i]);
    }
    for (size_t i = 0; SUCCEEDED(hr) && i < total; ++i) {
        if (i < kFixedCount) {
            hr = FixedProperty(i, (*ids)[i], (*values)[i]);
        } else {
            (*ids)[i] = static_cast<LONG>(entries[i - kFixedCount].id);
            hr = VariantCopy(&(*values)[i], &entries[i - kFixedCount].value);
        }
    }
    if (FAILED(hr)) {
        // Without both arrays the variants were never initialised and must not be cleared. Freeing
        // a null array is harmless.
        if (*values != nullptr && *ids != nullptr) {
            for (size_t i = 0; i < total; ++i) {
                VariantClear(&(*values)[i]);
            }
        }
        CoTaskMemFree(*ids);
        CoTaskMemFree(*values);
        *ids = nullptr;
        *values = nullptr;
        return hr;
    }
    *count = static_cast<LONG>(total);
    return S_OK;
}

HRESULT CNolmVideoCapsuleObject::CreateItemDescriptor(REFIID iid, void** media) {
    if (media == nullptr) {
        return E_POINTER;
    }
    *media = nullptr;
    return m_source ? m_source->Clone(iid, media) : E_UNEXPECTED;
}

// Works from the path alone and does not need the object open. The utility is loaded at the first
// call and kept, but the path is set each time because SetObjectSource may have changed it.
HRESULT CNolmVideoCapsuleObject::CommitEdit() {
    if (!m_events) {
        if (const HRESULT hr = NolmDevices::CreateObjectFromLibrary(reinterpret_cast<const void*>(&MainFileKind),
                                                                    u"NlEvKit.dll", CLSID_NlEvKit, nullptr, 0,
                                                                    IID_INlEvKit, m_events.Out());
            FAILED(hr)) {
            m_events.Reset();
            return hr;
        }
    }
    const HRESULT hr = m_events->SetCapsule(m_path.c_str());
    return FAILED(hr) ? hr : m_events->Commit();
}

HRESULT CNolmVideoCapsuleObject::Number(LONG id, int64_t& value) {
    VARIANT v;
    VariantInit(&v);
    if (const HRESULT hr = m_reader.GetProperty(static_cast<uint32_t>(id), &v); FAILED(hr)) {
        return hr;
    }
    // Eight-byte integers are taken whole, other types through their 32-bit member, so the id
    // asked for must hold a number.
    value = v.vt == VT_I8 || v.vt == VT_UI8 ? v.llVal : v.lVal;
    VariantClear(&v);
    return S_OK;
}

// Needs the decoder in place. DecodeFrame calls it for a new decoder, SetOutputFormat for one that
// already exists.
HRESULT CNolmVideoCapsuleObject::ApplyOutputSize() {
    if (!m_decoder) {
        return E_UNEXPECTED;
    }
    int64_t width = 0;
    int64_t height = 0;
    if (m_format) {
        // The output format is a bag: its two values.
        VARIANT w;
        VARIANT h;
        VariantInit(&w);
        VariantInit(&h);
        HRESULT hr = m_format->GetProperty(kWidthId, &w);
        if (SUCCEEDED(hr)) {
            hr = m_format->GetProperty(kHeightId, &h);
        }
        if (FAILED(hr)) {
            return hr;
        }
        width = w.lVal;
        height = h.lVal;
    } else if (HRESULT hr = Number(kWidthId, width); FAILED(hr) || FAILED(hr = Number(kHeightId, height))) {
        // Without an output format the capsule's own picture size.
        return hr;
    }
    return m_decoder->SetOutputSize(static_cast<LONG>(width), static_cast<LONG>(height));
}

HRESULT CNolmVideoCapsuleObject::SetOutputFormat(REFIID iid, INolmMedia* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    // The old format is dropped before the clone, so a failed clone leaves none set.
    m_format.Reset();
    if (const HRESULT hr = format->Clone(iid, m_format.Out()); FAILED(hr)) {
        return hr;
    }
    // Without a decoder the size is not lost: DecodeFrame applies it when it makes one.
    return m_decoder ? ApplyOutputSize() : S_OK;
}

HRESULT CNolmVideoCapsuleObject::GetOutputFormat(REFIID iid, void** format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    *format = nullptr;
    if (m_format) {
        return m_format->Clone(iid, format);
    }
    // With no format set, the answer is a new bag with the width and height from the bookmark
    // file, which needs both an open reader and a manager.
    if (!IsOpen() || !m_manager) {
        return E_UNEXPECTED;
    }
    NolmRef<INolmMedia> bag;
    if (const HRESULT hr = m_manager->CreateObject(1, IID_INolmMedia, bag.Out()); FAILED(hr)) {
        return hr;
    }
    for (LONG id : {kWidthId, kHeightId}) {
        int64_t value = 0;
        HRESULT hr = Number(id, value);
        if (SUCCEEDED(hr)) {
            hr = bag->PutProperty(id, Long(static_cast<LONG>(value)));
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    return bag->Clone(IID_INolmMedia, format);
}

HRESULT CNolmVideoCapsuleObject::DecodeFrame(int64_t timeMs, LONG* size, BYTE** picture) {
    if (!IsOpen()) {
        return E_UNEXPECTED;
    }
    // Reading the state again lets a capsule that was still recording at an earlier call be
    // decoded later without being reopened.
    ReReadLiveValues();
    int64_t state = 0;
    int64_t format = 0;
    if (const HRESULT hr = Number(kStateId, state); FAILED(hr)) {
        return hr;
    }
    if (state == 7 || state == 0) {
        return kStillRecording;
    }
    if (const HRESULT hr = Number(kFormatId, format); FAILED(hr)) {
        return hr;
    }
    if (format == kUndecodableFormat) {
        return kCannotDecode;
    }
    if (!m_decoder) {
        NolmRef<INolmQivEdit> decoder;
        HRESULT hr = NolmDevices::CreateObjectFromLibrary(reinterpret_cast<const void*>(&MainFileKind),
                                                          u"NolmQivEdit.dll", CLSID_NolmQivEdit, nullptr, 0,
                                                          IID_INolmQivEdit, decoder.Out());
        if (SUCCEEDED(hr)) {
            // The decoder stays in the local until its movie is open. After a failure it is
            // released, and the next call starts over.
            hr = decoder->OpenMovie(m_path.c_str());
        }
        if (FAILED(hr)) {
            return hr;
        }
        // Must come before ApplyOutputSize, which works on m_decoder and fails without it.
        m_decoder = decoder;
        if (hr = ApplyOutputSize(); FAILED(hr)) {
            return hr;
        }
    }
    const auto bits = static_cast<uint64_t>(timeMs);
    // The time goes over as a low and a high half: 5,000,000,000 ms becomes 705,032,704 and 1.
    return m_decoder->DecodeFrame(static_cast<ULONG>(bits), static_cast<LONG>(bits >> 32), size, picture);
}

HRESULT CNolmVideoCapsuleObject::DecodeThumbnailFrame(LONG* size, BYTE** picture) {
    // Record times count 10,000 to the millisecond, so 25,000,000 becomes 2,500 ms. DecodeFrame
    // makes the checks for an open and finished capsule.
    return DecodeFrame(m_thumbnailTime / 10000, size, picture);
}

} // namespace Velmora::NolmVideoCapsule
