// CMediaType and the task-memory media type functions.
#include "FilterGraph/MediaType.h"

#include "COM/TaskMemory.h"

#include <cstring>

namespace Velmora {

// Keeps media types whose format block lives in COM task memory and whose pUnk is a counted
// reference, so that each copy owns both by itself. CopyMediaType makes such copies and
// FreeMediaType undoes them; the class builds its copying, assignment and destructor on this pair.
// Freeing also clears the released fields, so a second call on the same type does nothing.
void FreeMediaType(AM_MEDIA_TYPE& mediaType) {
    if (mediaType.cbFormat != 0 || mediaType.pbFormat != nullptr) {
        CoTaskMemFree(mediaType.pbFormat);
        mediaType.cbFormat = 0;
        mediaType.pbFormat = nullptr;
    }
    if (mediaType.pUnk != nullptr) {
        mediaType.pUnk->Release();
        mediaType.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* mediaType) {
    if (mediaType != nullptr) {
        FreeMediaType(*mediaType);
        CoTaskMemFree(mediaType);
    }
}

// The old contents of target are overwritten without being freed, so the caller must empty it
// first. After a failure target owns nothing and may still be passed to FreeMediaType.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
    *target = *source;
    if (source->cbFormat != 0) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (target->pbFormat == nullptr) {
            target->cbFormat = 0;
            // The assignment copied this pointer without counting it; left in place, a later free
            // would release the source's reference.
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
        target->pbFormat = nullptr;
    }
    if (target->pUnk != nullptr) {
        target->pUnk->AddRef();
    }
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
    auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (copy == nullptr) {
        return nullptr;
    }
    // Only the outer block is left to free, as a failed copy holds neither format nor reference.
    if (FAILED(CopyMediaType(copy, source))) {
        CoTaskMemFree(copy);
        return nullptr;
    }
    return copy;
}

// The base is zeroed before InitMediaType runs, because that call frees whatever the fields point
// to.
CMediaType::CMediaType() : AM_MEDIA_TYPE{} {
    InitMediaType();
}

CMediaType::CMediaType(const GUID* majorType) : AM_MEDIA_TYPE{} {
    InitMediaType();
    majortype = *majorType;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& source, HRESULT* hr) : AM_MEDIA_TYPE{} {
    const HRESULT copied = CopyMediaType(this, &source);
    if (hr != nullptr) {
        *hr = copied;
    }
}

CMediaType::CMediaType(const CMediaType& source) : AM_MEDIA_TYPE{} {
    CopyMediaType(this, &source);
}

CMediaType::~CMediaType() {
    FreeMediaType(*this);
}

CMediaType& CMediaType::operator=(const CMediaType& source) {
    Set(source);
    return *this;
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& source) {
    Set(source);
    return *this;
}

// Sample size, flags and pUnk do not count. Lengths are compared before memcmp reads the blocks.
bool CMediaType::operator==(const CMediaType& other) const {
    return majortype == other.majortype && subtype == other.subtype && formattype == other.formattype &&
           cbFormat == other.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

HRESULT CMediaType::Set(const CMediaType& source) {
    return Set(static_cast<const AM_MEDIA_TYPE&>(source));
}

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& source) {
    // Without this, assigning a type to itself would free the format block before copying from it.
    if (&source == this) {
        return S_OK;
    }
    FreeMediaType(*this);
    return CopyMediaType(this, &source);
}

void CMediaType::SetSampleSize(ULONG size) {
    if (size == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = size;
    }
}

BOOL CMediaType::SetFormat(const BYTE* format, ULONG length) {
    if (length == 0) {
        ResetFormatBuffer();
        return TRUE;
    }
    BYTE* block = AllocFormatBuffer(length);
    if (block == nullptr) {
        return FALSE;
    }
    std::memcpy(block, format, length);
    return TRUE;
}

// Returns a block for the caller to fill; one of the same length is reused with its old bytes. A
// new block is allocated before the old one goes, so a failure leaves the type unchanged.
BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
    if (cbFormat == length && pbFormat != nullptr) {
        return pbFormat;
    }
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (block == nullptr) {
        return nullptr;
    }
    CoTaskMemFree(pbFormat);
    pbFormat = block;
    cbFormat = length;
    return block;
}

void CMediaType::ResetFormatBuffer() {
    CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

void CMediaType::InitMediaType() {
    FreeMediaType(*this);
    *static_cast<AM_MEDIA_TYPE*>(this) = AM_MEDIA_TYPE{};
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

// GUID_NULL in partial matches anything: with only MEDIATYPE_Video set it accepts every video
// type. Without a format type the format block is not compared.
bool CMediaType::MatchesPartial(const CMediaType* partial) const {
    if (partial->majortype != GUID_NULL && majortype != partial->majortype) {
        return false;
    }
    if (partial->subtype != GUID_NULL && subtype != partial->subtype) {
        return false;
    }
    if (partial->formattype == GUID_NULL) {
        return true;
    }
    return formattype == partial->formattype && cbFormat == partial->cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, partial->pbFormat, cbFormat) == 0);
}

bool CMediaType::IsPartiallySpecified() const {
    return majortype == GUID_NULL || formattype == GUID_NULL;
}

} // namespace Velmora
