// The capsule object: a capsule's properties from its bookmark side file (.nlbm), live while it
// grows, its thumbnail picture, the event utility run on it and its pictures through the edit
// library beside the plug-in.
#pragma once

#include "Nolm/NolmCapsuleLibraries.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "objectfile/SideFileReader.h"

#include "COM/Unknown.h"

#include <string>

namespace Velmora::NolmVideoCapsule {

constexpr HRESULT kStillRecording = static_cast<HRESULT>(0x80043416u);
constexpr HRESULT kCannotDecode = static_cast<HRESULT>(0x80043417u);

class CNolmVideoCapsuleObject final : public CUnknown,
                                      public INolmObject,
                                      public INolmItem,
                                      public INolmItemEdit,
                                      public INolmVideoDecode {
public:
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // INolmObject. The platform manager (pictures and bags come from it), held; E_POINTER for null.
    HRESULT SetObjectCsManager(REFIID iid, IUnknown* manager) override;
    // A clone of the capsule's bag; its 500 and 516 name the capsule and its bookmark file.
    HRESULT SetObjectSource(REFIID iid, INolmMedia* source) override;
    // Waits up to 10 s for the bookmark file to pass 14,400 bytes, reads its head and
    // makes the thumbnail from its first picture record.
    HRESULT OpenObject(LONG mode) override;
    HRESULT CloseObject() override;

    // INolmItem: 11110, 11112, 500 and 11182 (the thumbnail), then the bookmark file's properties
    // (400, 401 and 11181 read again each time).
    HRESULT GetProperty(LONG id, VARIANT* value) override;
    HRESULT GetAllProperties(LONG* count, LONG** ids, VARIANT** values) override;
    HRESULT PutProperty(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT GetParentItem(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT CreateItemDescriptor(REFIID iid, void** media) override;

    // INolmItemEdit: the event utility on the capsule.
    HRESULT CommitEdit() override;

    // INolmVideoDecode.
    HRESULT SetOutputFormat(REFIID iid, INolmMedia* format) override;
    HRESULT GetOutputFormat(REFIID iid, void** format) override;
    HRESULT DecodeFrame(int64_t timeMs, LONG* size, BYTE** picture) override;
    HRESULT DecodeThumbnailFrame(LONG* size, BYTE** picture) override;

private:
    explicit CNolmVideoCapsuleObject(IUnknown* outer);
    ~CNolmVideoCapsuleObject() override;

    bool IsOpen() { return m_reader.File().IsOpen(); }
    void ReReadLiveValues();
    HRESULT MakeThumbnail();
    HRESULT FixedProperty(size_t index, LONG& id, VARIANT& value);
    HRESULT Number(LONG id, int64_t& value);
    HRESULT ApplyOutputSize();

    NolmRef<INolmCsManager> m_manager;
    NolmRef<INolmMedia> m_source;
    side_file_reader m_reader;
    std::u16string m_path;
    std::u16string m_bookmarks;
    NolmRef<INolmPicture> m_thumbnail;
    int64_t m_thumbnailTime = 0;
    NolmRef<INlEvKit> m_events;
    NolmRef<INolmMedia> m_format;
    NolmRef<INolmQivEdit> m_decoder;
};

} // namespace Velmora::NolmVideoCapsule
