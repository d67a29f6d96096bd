// The extended stream converter: a capsule's side files (.nlfr, .nlbm, .nlix) as index lists, one
// per index type, that grow while the recording does (index mode), or one side file walked entry by
// entry with positioning by number or time (stream mode, option bit 4).
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "objectfile/SideFileReader.h"

#include "COM/Unknown.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::NolmVideoCapsule {

// {F6BBB82E-BEDC-468F-BCCE-CF0EC4DE51E3}
constexpr CLSID CLSID_NolmExtendedStreamConverter{
    0xF6BBB82E, 0xBEDC, 0x468F, {0xBC, 0xCE, 0xCF, 0x0E, 0xC4, 0xDE, 0x51, 0xE3}};

// Entry properties.
constexpr LONG kEntryPosition = 11178;
constexpr LONG kEntryIndexType = 18000;
constexpr LONG kEntryTime = 18001;
constexpr LONG kEntryValueTime = 18002;
constexpr LONG kDataPayload = 18003;
constexpr LONG kDataPictureFormat = 18004;
constexpr LONG kEntryBulk = 18005;

class SideStream;

class CNolmExtendedStreamConverter final : public CUnknown,
                                           public INolmExtendedStream,
                                           public INolmConverter,
                                           public INolmExtendedStream2 {
public:
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // INolmExtendedStream (the index types and the index list of one of them).
    HRESULT GetIndexList(REFIID iid, void** list) override;
    HRESULT GetItemIndexList(REFIID typeIid, INolmMedia* type, REFIID listIid, void** list) override;
    HRESULT GetData(REFIID iid, IUnknown* type, LONG property, LONG* size, BYTE** data) override;
    HRESULT PutData(REFIID, IUnknown*, LONG, LONG, BYTE*) override { return E_NOTIMPL; }
    HRESULT WriteToFile(BSTR) override { return E_NOTIMPL; }
    HRESULT ReadFromFile(BSTR) override { return E_NOTIMPL; }
    HRESULT RefreshIndexAndData() override;

    // INolmConverter. The platform manager makes the bags and lists; it is kept without a reference
    // (it outlives the converter) and stays through CloseConverter. E_POINTER for null.
    HRESULT SetConverterCsManager(REFIID iid, IUnknown* manager) override;
    // The capsule's media bag: the side files of 515, 516 and 518, in this order. A converter with a
    // source is closed first (its failure is answered).
    HRESULT SetConverterSource(REFIID iid, INolmMedia* source) override;
    HRESULT SetConverterDestination(REFIID, INolmMedia*) override { return E_NOTIMPL; }
    HRESULT SetConverterCallback(INolmConverterCallback*) override { return E_NOTIMPL; }
    // E_UNEXPECTED without a manager.
    HRESULT OpenConverter(LONG option) override;
    HRESULT CloseConverter() override;

    // INolmExtendedStream2.
    HRESULT GetIndexType(REFIID iid, void** list) override { return GetIndexList(iid, list); }
    HRESULT NextEntry(LONG, LONG, INolmMedia** entry) override;
    HRESULT PreviousEntry(LONG, LONG, INolmMedia** entry) override;
    HRESULT SeekTime(LONG, int64_t time) override;
    HRESULT SeekEntry(LONG, LONG number, LONG) override;
    HRESULT GetIndexTypeAgain(REFIID iid, void** list) override { return GetIndexList(iid, list); }
    HRESULT GetDataAgain(REFIID iid, IUnknown* type, LONG property, LONG* size, BYTE** data) override {
        return GetData(iid, type, property, size, data);
    }

private:
    explicit CNolmExtendedStreamConverter(IUnknown* outer);
    ~CNolmExtendedStreamConverter() override;

    struct Slot {
        bool present = false;
        std::u16string path;
        std::unique_ptr<side_file_reader> reader;
        std::map<int32_t, NolmRef<INolmMediaList>> lists;
        // Where the load pass goes on (GetData's reads move the reader elsewhere).
        uint64_t resume = ~uint64_t{0};
    };

    HRESULT LoadPass();
    Slot* SlotOf(int32_t mask);

    INolmCsManager* m_manager = nullptr;
    NolmRef<INolmMedia> m_source;
    NolmRef<INolmMediaList> m_typeList;
    std::vector<Slot> m_slots;
    std::unique_ptr<SideStream> m_stream;
};

} // namespace Velmora::NolmVideoCapsule
