// The core stand-in: its side-file format, and the objects the workflow core walks - core, bags,
// converter, extended stream and index lists - over a side file on disk.
#include "SideData.h"

#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>

extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora {
namespace {

using NolmStandIn::ParseSideData;
using NolmStandIn::Value;

TEST(NolmSideDataTest, TheFormatsRecordsAndItsRefusals) {
    const auto data = ParseSideData("# made by a test\r\nNolmSideData 1\r\n\r\nsection 0 27000000000\r\n"
                                    "section 30000000000 36000000000\r\naudio 0 0x02\r\naudio 9000000 8\r\n"
                                    "audio -5 16\r\nsection 7 broken\r\naudio 1 99999999999\r\n");
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->sections.size(), 3u);
    EXPECT_EQ(data->sections[1].at(NOLM_PROPERTY_START_TIME), Value(int64_t{30000000000}));
    EXPECT_EQ(data->sections[1].at(NOLM_PROPERTY_STOP_TIME), Value(int64_t{36000000000}));
    EXPECT_EQ(data->sections[2].at(NOLM_PROPERTY_STOP_TIME), Value(std::u16string(u"broken")))
        << "kept as text";
    ASSERT_EQ(data->audioModes.size(), 4u);
    EXPECT_EQ(data->audioModes[0].at(NOLM_PROPERTY_AUDIO_CHANNEL_MODE), Value(int32_t{2}));
    EXPECT_EQ(data->audioModes[1].at(NOLM_PROPERTY_START_TIME), Value(int64_t{9000000}));
    EXPECT_EQ(data->audioModes[2].at(NOLM_PROPERTY_START_TIME), Value(int64_t{-5}));
    EXPECT_EQ(data->audioModes[3].at(NOLM_PROPERTY_AUDIO_CHANNEL_MODE), Value(std::u16string(u"99999999999")))
        << "a mode too wide for its 32 bits";

    const char* refused[] = {"",
                             "section 0 1\n",
                             "NolmSideData 2\n",
                             "NolmSideData 1\nchapter 0 1\n",
                             "NolmSideData 1\nsection 0\n",
                             "NolmSideData 1\naudio 0 2 3\n"};
    for (const char* text : refused) {
        EXPECT_FALSE(ParseSideData(text).has_value()) << text;
    }
    EXPECT_TRUE(ParseSideData("NolmSideData 1\n").has_value()) << "no records";
    EXPECT_FALSE(NolmStandIn::ReadSideData(TestSupport::ScratchRoot() + "/missing.side").has_value());
}

template <class T> struct Held {
    T* p = nullptr;
    ~Held() {
        if (p != nullptr) {
            p->Release();
        }
    }
    void** Out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

HRESULT Put(INolmMedia& bag, LONG id, int32_t number) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    return bag.PutProperty(id, value);
}

HRESULT PutText(INolmMedia& bag, LONG id, const std::u16string& text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = const_cast<char16_t*>(text.c_str());
    return bag.PutProperty(id, value);
}

TEST(NolmCoreTest, AConverterOpensASideFileAndListsItsSectionsAndAudioModes) {
    const std::string side = TestSupport::MakeScratchFolder("capsule") + "/trip.side";
    TestSupport::WriteFileBytes(side, "NolmSideData 1\nsection 0 27000000000\naudio 0 2\naudio 100 8\n");

    Held<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_NolmManager, IID_IClassFactory, factory.Out()), S_OK);
    Held<INolmManager> core;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmManager, core.Out()), S_OK);
    Held<INolmMedia> early;
    EXPECT_EQ(core->CreateMedia(1, IID_INolmMedia, early.Out()), E_FAIL) << "not initialised yet";
    ASSERT_EQ(core->Initialize(0, 4, 0, 0), S_OK);
    Held<INolmMedia> source;
    Held<INolmMedia> target;
    ASSERT_EQ(core->CreateMedia(1, IID_INolmMedia, source.Out()), S_OK);
    ASSERT_EQ(core->CreateMedia(1, IID_INolmMedia, target.Out()), S_OK);
    Held<INolmConverter> converter;
    ASSERT_EQ(core->GetConverter(IID_INolmMedia, source.p, IID_INolmMedia, target.p, IID_INolmConverter,
                                 converter.Out()),
              S_OK);
    EXPECT_EQ(converter->OpenConverter(0), E_INVALIDARG) << "the source names no file";
    ASSERT_EQ(Put(*source.p, NOLM_PROPERTY_OPEN_MODE, NOLM_OPEN_SIDE_DATA), S_OK);
    ASSERT_EQ(PutText(*source.p, NOLM_PROPERTY_FILE_PATH, Os::Utf8ToUtf16(side + ".none")), S_OK);
    EXPECT_EQ(converter->OpenConverter(0), E_FAIL);
    Held<INolmExtendedStream> closed;
    EXPECT_EQ(converter->QueryInterface(IID_INolmExtendedStream, closed.Out()), E_NOINTERFACE);
    ASSERT_EQ(PutText(*source.p, NOLM_PROPERTY_FILE_PATH, Os::Utf8ToUtf16(side)), S_OK);
    ASSERT_EQ(converter->OpenConverter(0), S_OK);

    Held<INolmExtendedStream> stream;
    ASSERT_EQ(converter->QueryInterface(IID_INolmExtendedStream, stream.Out()), S_OK);
    Held<INolmMediaList> items;
    ASSERT_EQ(stream->GetIndexList(IID_INolmMediaList, items.Out()), S_OK);
    LONG count = 0;
    ASSERT_EQ(items->GetCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    const int32_t kinds[] = {NOLM_EXTENDED_SECTIONS, NOLM_EXTENDED_AUDIO_MODES};
    const LONG entries[] = {1, 2};
    for (LONG i = 0; i < count; ++i) {
        VARIANT kind;
        VariantInit(&kind);
        ASSERT_EQ(items->GetItemProperty(i, NOLM_PROPERTY_EXTENDED_KIND, &kind), S_OK);
        EXPECT_EQ(kind.vt, VT_I4);
        EXPECT_EQ(kind.lVal, kinds[i]);
        Held<INolmMedia> item;
        ASSERT_EQ(items->GetItem(i, IID_INolmMedia, item.Out()), S_OK);
        Held<INolmMediaList> list;
        ASSERT_EQ(stream->GetItemIndexList(IID_INolmMedia, item.p, IID_INolmMediaList, list.Out()), S_OK);
        LONG listed = 0;
        ASSERT_EQ(list->GetCount(&listed), S_OK);
        EXPECT_EQ(listed, entries[i]);
    }
    Held<INolmMediaList> audio;
    Held<INolmMedia> audioItem;
    ASSERT_EQ(items->GetItem(1, IID_INolmMedia, audioItem.Out()), S_OK);
    ASSERT_EQ(stream->GetItemIndexList(IID_INolmMedia, audioItem.p, IID_INolmMediaList, audio.Out()), S_OK);
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(audio->GetItemProperty(1, NOLM_PROPERTY_START_TIME, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I8);
    EXPECT_EQ(value.llVal, 100);
    ASSERT_EQ(audio->GetItemProperty(1, NOLM_PROPERTY_AUDIO_CHANNEL_MODE, &value), S_OK);
    EXPECT_EQ(value.lVal, NOLM_AUDIO_DUAL_MONO_MAIN);
    EXPECT_EQ(audio->GetItemProperty(2, NOLM_PROPERTY_START_TIME, &value), E_INVALIDARG);
    Held<INolmMediaList> none;
    EXPECT_EQ(stream->GetItemIndexList(IID_INolmMedia, source.p, IID_INolmMediaList, none.Out()),
              E_INVALIDARG)
        << "a bag that is no item of the stream";
    EXPECT_EQ(converter->CloseConverter(), S_OK);
}

TEST(NolmCoreTest, TheLibraryOffersTheCoreTheBagAndTheListClasses) {
    void* object = &object;
    EXPECT_EQ(DllGetClassObject(IID_INolmMedia, IID_IClassFactory, &object),
              static_cast<HRESULT>(0x80040111u));
    EXPECT_EQ(object, nullptr);
    Held<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_NolmManager, IID_IClassFactory, factory.Out()), S_OK);
    Held<INolmManager> core;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmManager, core.Out()), S_OK);
    EXPECT_EQ(factory->CreateInstance(core.p, IID_INolmManager, &object), static_cast<HRESULT>(0x80040110u));
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmConverter, &object), E_NOINTERFACE);
}

} // namespace
} // namespace Velmora
