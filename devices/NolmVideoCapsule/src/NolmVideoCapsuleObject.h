// The capsule object: a capsule's properties from its bookmark side file (.nlbm), live while it
// grows, its thumbnail picture, the event utility run on it and its pictures through the edit
// library beside the plug-in.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "objectfile/SideFileReader.h"

#include "COM/Unknown.h"

#include <string>

namespace Velmora::NolmVideoCapsule {

constexpr HRESULT kStillRecording = static_cast<HRESULT>(0x80043416u);
constexpr HRESULT kCannotDecode = static_cast<HRESULT>(0x80043417u);

// The event utility of "NlEvKit.dll": {7DEA1318-0B8E-4778-849C-1F443269E889}.
constexpr CLSID CLSID_NlEvKit{0x7DEA1318, 0x0B8E, 0x4778, {0x84, 0x9C, 0x1F, 0x44, 0x32, 0x69, 0xE8, 0x89}};
constexpr IID IID_INlEvKit{0xDCC1B435, 0x2AE4, 0x4BF6, {0xA0, 0x28, 0xDF, 0xC6, 0xE5, 0x97, 0xA8, 0xAE}};
class INlEvKit : public IUnknown {
public:
    virtual HRESULT SetCapsule(const char16_t* path) = 0;
    virtual HRESULT Commit() = 0;

protected:
    ~INlEvKit() = default;
};

// The picture decoder of "NolmQivEdit.dll": {94625A28-D704-4944-ABC6-AC26AFFC5474}.
constexpr CLSID CLSID_NolmQivEdit{0x94625A28, 0xD704, 0x4944, {0xAB, 0xC6, 0xAC, 0x26, 0xAF, 0xFC, 0x54, 0x74}};
constexpr IID IID_INolmQivEdit{0x13DE1811, 0x3956, 0x4B7D, {0x97, 0x74, 0xF1, 0xD4, 0xA7, 0xBF, 0x03, 0x49}};
class INolmQivEdit : public IUnknown {
public:
    virtual HRESULT OpenMovie(const char16_t* path) = 0;
    virtual HRESULT CloseMovie() = 0;
    virtual HRESULT Reserved() = 0;
    // The picture at `timeLow`/`timeHigh` ms as a DIB block in task memory.
    virtual HRESULT DecodeFrame(ULONG timeLow, LONG timeHigh, LONG* size, BYTE** picture) = 0;
    virtual HRESULT SetOutputSize(LONG width, LONG height) = 0;

protected:
    ~INolmQivEdit() = default;
};

class CNolmVideoCapsuleObject final : public CUnknown,
                                      public INolmObject,
                                      public INolmItem,
                                      public INolmItemEdit,
                                      public INolmVideoDecode {
public:
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // The platform manager (pictures and bags come from it); E_POINTER for null.
    HRESULT SetObjectCsManager(IUnknown* manager);
    // A clone of the capsule's bag; its 500 and 516 name the capsule and its bookmark file.
    HRESULT SetObjectSource(INolmMedia* source);

    // INolmObject: waits up to 10 s for the bookmark file to pass 14,400 bytes, reads its head and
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
