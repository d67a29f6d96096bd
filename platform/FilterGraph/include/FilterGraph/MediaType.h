// Media types: CMediaType, an AM_MEDIA_TYPE that owns its format block, and the functions that copy,
// free and allocate media types in task memory.
#pragma once

#include "FilterGraph/DShowTypes.h"
#include "FilterGraph/FilterGraphExport.h"

namespace Velmora {

// Frees what the type owns (its format block, its IUnknown) and leaves the block empty.
FILTERGRAPH_API void FreeMediaType(AM_MEDIA_TYPE& mediaType);
// Frees what the type owns and the task-memory record itself; null does nothing.
FILTERGRAPH_API void DeleteMediaType(AM_MEDIA_TYPE* mediaType);
// A task-memory copy of `source` with its own format block (DeleteMediaType frees it); null when memory
// runs out.
FILTERGRAPH_API AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// `target` (not yet holding anything) becomes a copy of `source`; E_OUTOFMEMORY when the format block
// cannot be copied (`target` then has none).
FILTERGRAPH_API HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);

class FILTERGRAPH_API CMediaType : public AM_MEDIA_TYPE {
public:
    // A fixed-size type of no major type, sample size 1.
    CMediaType();
    explicit CMediaType(const GUID* majorType);
    CMediaType(const AM_MEDIA_TYPE& source, HRESULT* hr = nullptr);
    CMediaType(const CMediaType& source);
    ~CMediaType();

    CMediaType& operator=(const CMediaType& source);
    CMediaType& operator=(const AM_MEDIA_TYPE& source);
    // Equal types: major type, sub-type, format type and format bytes.
    bool operator==(const CMediaType& other) const;
    bool operator!=(const CMediaType& other) const { return !(*this == other); }

    HRESULT Set(const CMediaType& source);
    HRESULT Set(const AM_MEDIA_TYPE& source);
    bool IsValid() const { return majortype != GUID_NULL; }

    const GUID* Type() const { return &majortype; }
    void SetType(const GUID* type) { majortype = *type; }
    const GUID* Subtype() const { return &subtype; }
    void SetSubtype(const GUID* type) { subtype = *type; }
    const GUID* FormatType() const { return &formattype; }
    void SetFormatType(const GUID* type) { formattype = *type; }
    BOOL IsFixedSize() const { return bFixedSizeSamples; }
    BOOL IsTemporalCompressed() const { return bTemporalCompression; }
    ULONG GetSampleSize() const { return IsFixedSize() ? lSampleSize : 0; }
    void SetSampleSize(ULONG size);
    void SetVariableSize() { bFixedSizeSamples = FALSE; }
    void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }

    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
    // Replaces the format block with a copy of `length` bytes; false when memory runs out.
    BOOL SetFormat(const BYTE* format, ULONG length);
    // A format block of `length` bytes (the old one kept when it is as long), null when memory runs out.
    BYTE* AllocFormatBuffer(ULONG length);
    void ResetFormatBuffer();
    void InitMediaType();

    // Whether this type matches `partial`, whose GUID_NULL fields match anything.
    bool MatchesPartial(const CMediaType* partial) const;
    // Whether the major type or the format type is GUID_NULL: a connection then looks for a full type
    // that matches.
    bool IsPartiallySpecified() const;
};

} // namespace Velmora
