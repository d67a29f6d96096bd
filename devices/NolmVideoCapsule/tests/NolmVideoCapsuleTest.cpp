// The capsule plug-in's class and its extended stream converter over side files written in the test.
#include "NolmExtendedStreamConverter.h"
#include "NolmVideoCapsuleClass.h"
#include "NolmVideoCapsuleModule.h"
#include "NolmVideoCapsuleObject.h"
#include "CoreManager.h"

#include "NolmShared/ModuleServices.h"

#include "objectfile/SideFileReader.h"

#include "COM/ClassFactory.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Declared with C linkage so that the plain name links; the module test further down looks up the
// same plain name with dlsym in the loaded library.
extern "C" Velmora::HRESULT NolmGetClassInfo(void*, Velmora::CLSID*, Velmora::LONG*, Velmora::LONG*);

namespace Velmora::NolmVideoCapsule {
namespace {

// Record times count 100 ns units, ten million to the second. The half-second spacing in the
// walking test is therefore 5,000,000 and a 60 s stop is 600,000,000.
constexpr uint64_t kSecond = 10000000;

std::vector<uint8_t> Picture(uint8_t seed);

// The core the tests hand over as manager.
INolmCsManager* Manager() { return CoreManager(); }

// A manager that makes bags and lists through the core and counts them: [0] bags, [1] lists.
class CountingManager final : public ForwardingManager {
public:
    // Counts the request before passing it on, so a call that fails is counted too. It goes to the
    // shared core directly, which means the objects handed back are the core's own.
    HRESULT CreateObject(LONG kind, REFIID iid, void** object) override {
        // Kind 1 is a property bag; any other kind lands in the list slot.
        ++made[kind == 1 ? 0 : 1];
        return Manager()->CreateObject(kind, iid, object);
    }

    std::array<int, 2> made{};
};

// Builds a source description: each pair becomes a string property. With kind 0 the media kind
// (11112) is left off altogether, which is how the routing test gets a source that names none.
NolmRef<INolmMedia> Bag(std::initializer_list<std::pair<LONG, std::u16string>> texts, LONG kind = 0) {
    NolmRef<INolmMedia> bag;
    // EXPECT rather than ASSERT, here and in the other helpers that return a value: a fatal
    // assertion contains a bare return and compiles only in a void function.
    EXPECT_EQ(MakeBag(Manager(), bag), S_OK);
    for (const auto& [id, text] : texts) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text.c_str());
        EXPECT_EQ(bag->PutProperty(id, v), S_OK);
        // Frees the string allocated in this round, whatever PutProperty answered.
        VariantClear(&v);
    }
    if (kind != 0) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = kind;
        EXPECT_EQ(bag->PutProperty(11112, v), S_OK);
    }
    return bag;
}

// Reads a numeric property as 64 bits. A failed read gives -999, a value no test expects, so a
// missing property shows up as a plain mismatch.
int64_t Number(INolmMedia* bag, LONG id) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(bag->GetProperty(id, &v))) {
        return -999;
    }
    // Anything that is not VT_I8 is read as a 32-bit integer, so ask only for integer properties.
    return v.vt == VT_I8 ? v.llVal : v.lVal;
}

// Pixels of one 80 x 60 picture at 3 bytes each: 80 * 3 * 60 = 14400. A row is 240 bytes, already
// a multiple of 4, so it has no padding. The seed shifts every byte, so pictures of different
// seeds differ throughout; seed 1 starts 1, 4, 7.
std::vector<uint8_t> Picture(uint8_t seed) {
    std::vector<uint8_t> bytes(14400);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps the low 8 bits: with seed 1, index 85 gives 256, which is stored as 0.
        bytes[i] = static_cast<uint8_t>(i * 3 + seed);
    }
    return bytes;
}

// Writes one record at the file's current position and reports nothing; the callers ask
// WriteFailed once, after their last record.
void Record(io_file& file, uint16_t type, int64_t time, const std::vector<uint8_t>& payload) {
    CMarkerRecord record;
    record.m_kind = type;
    record.m_time = time;
    record.m_payload = payload;
    record.Write(file);
}

// Lays out a record payload field by field, lowest byte first. {{0x1234, 8}, {99, 4}} gives 34 12
// and six zeros, then 63 and three zeros: 12 bytes. A width must not exceed 8, since a shift by 64
// bits is undefined.
std::vector<uint8_t> Bytes(std::initializer_list<std::pair<uint64_t, int>> fields) {
    std::vector<uint8_t> out;
    for (const auto& [value, width] : fields) {
        for (int i = 0; i < width; ++i) {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
    return out;
}

// A side file with the streams of `slots` and its records; `Append` adds more later.
std::u16string SideFile(const std::string& folder, const std::string& name, std::initializer_list<uint16_t> slots) {
    // Header, stream directory and record head go out in this order, and the file ends right
    // behind the head, so the first record that Append adds directly follows it.
    const std::u16string path = Os::FromNativePath(folder + "/" + name);
    io_file file;
    EXPECT_EQ(file.Open(path.c_str(), io_file::MODE_WRITE), S_OK);
    CFileHeaderObject().Write(file);
    CTypeDirectory definitions;
    for (uint16_t slot : slots) {
        // The pictures of slot 5 are 80 x 60, as the marker filter writes them.
        EXPECT_EQ(definitions.AddEntry(slot, slot == 5 ? 80 : 0, slot == 5 ? 60 : 0, 0), S_OK);
    }
    definitions.Write(file);
    CRecordDataObject(1).WriteHead(file);
    return path;
}

// Adds records to an existing file, also while a converter has it open. A failed ASSERT leaves
// this function only; the calling test goes on and fails at its own later checks.
template <class Body> void Append(const std::u16string& path, Body body) {
    io_file file;
    ASSERT_EQ(file.Open(path.c_str(), io_file::MODE_UPDATE), S_OK);
    // New records have to land behind the old ones; written at the start they would overwrite the
    // header.
    ASSERT_EQ(file.Seek(0, FILE_END), S_OK);
    body(file);
    ASSERT_FALSE(file.WriteFailed());
}

// A converter over `source` with the core as its manager, opened with `option`.
NolmRef<INolmExtendedStream> Open(INolmMedia* source, LONG option, HRESULT expected = S_OK) {
    // Goes through the plug-in's class, as a caller would. `expected` covers the OpenConverter
    // result alone; making the converter must succeed in any case, so the stream comes back even
    // when opening it was meant to fail.
    CNolmVideoCapsuleClass* made = static_cast<CNolmVideoCapsuleClass*>(CNolmVideoCapsuleClass::CreateInstance(nullptr, nullptr));
    NolmRef<INolmClass> klass;
    EXPECT_EQ(made->NonDelegatingQueryInterface(IID_INolmClass, klass.Out()), S_OK);
    NolmRef<INolmExtendedStream> stream;
    EXPECT_EQ(klass->GetConverter(IID_INolmMedia, source, IID_INolmMedia, nullptr, IID_INolmExtendedStream,
                                  stream.Out()),
              S_OK);
    NolmRef<INolmConverter> converter;
    EXPECT_EQ(stream->QueryInterface(IID_INolmConverter, converter.Out()), S_OK);
    // The manager has to be set before the open, which answers E_UNEXPECTED without one.
    EXPECT_EQ(converter->SetConverterCsManager(IID_INolmCsManager, Manager()), S_OK);
    EXPECT_EQ(converter->OpenConverter(option), expected);
    return stream;
}

// Returns the type masks in the order in which the converter lists them, so the comparisons in the
// tests check the order as well as the content.
std::vector<int64_t> Types(INolmExtendedStream* stream) {
    NolmRef<INolmMediaList> types;
    std::vector<int64_t> masks;
    // A failure reads as an empty vector, which matches none of the expected lists.
    if (stream->GetIndexList(IID_INolmMediaList, types.Out()) != S_OK) {
        return masks;
    }
    LONG count = 0;
    types->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        VARIANT v;
        VariantInit(&v);
        types->GetItemProperty(i, kEntryIndexType, &v);
        masks.push_back(v.lVal);
    }
    return masks;
}

// Asks for the entries of one type. The request is a bag that holds nothing but the mask, the same
// property that Types reads from the type list.
NolmRef<INolmMediaList> Index(INolmExtendedStream* stream, LONG mask, HRESULT expected = S_OK) {
    NolmRef<INolmMedia> type = Bag({});
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = mask;
    type->PutProperty(kEntryIndexType, v);
    NolmRef<INolmMediaList> list;
    EXPECT_EQ(stream->GetItemIndexList(IID_INolmMedia, type.Get(), IID_INolmMediaList, list.Out()), expected);
    return list;
}

LONG Count(INolmMediaList* list) {
    // Starts at -1 so that a call that fails without writing a count is not taken for an empty
    // list.
    LONG count = -1;
    list->GetCount(&count);
    return count;
}

TEST(NolmVideoCapsuleClass, ClassInfoPropertiesAndRoutes) {
    CLSID clsid{};
    LONG classKind = 0;
    LONG mediaKind = 0;
    ASSERT_EQ(NolmGetClassInfo(nullptr, &clsid, &classKind, &mediaKind), S_OK);
    EXPECT_EQ(clsid, CLSID_NolmVideoCapsuleClass);
    // The same pair, 3 and 2, has to come back as properties 11110 and 11112 of the class below.
    EXPECT_EQ(classKind, 3);
    EXPECT_EQ(mediaKind, 2);

    auto* made = static_cast<CNolmVideoCapsuleClass*>(CNolmVideoCapsuleClass::CreateInstance(nullptr, nullptr));
    NolmRef<INolmClass> klass;
    ASSERT_EQ(made->NonDelegatingQueryInterface(IID_INolmClass, klass.Out()), S_OK);
    EXPECT_EQ(klass->OpenClass(0), S_OK); // no picture-quality library beside the tests
    VARIANT value;
    // Filled with junk first, so the VT_EMPTY checked after the failed read can only have been
    // written by the call.
    std::memset(&value, 0xAB, sizeof value);
    EXPECT_EQ(klass->GetProperty(11111, &value), E_FAIL);
    EXPECT_EQ(value.vt, VT_EMPTY);
    EXPECT_EQ(klass->GetProperty(11110, &value), S_OK);
    EXPECT_EQ(value.lVal, 3);
    EXPECT_EQ(klass->GetProperty(11112, &value), S_OK);
    EXPECT_EQ(value.lVal, 2);
    void* none = nullptr;
    // The class offers neither readers nor writers: both calls answer with a plain E_FAIL even
    // though the source is null.
    EXPECT_EQ(klass->GetReader(IID_INolmMedia, nullptr, IID_IUnknown, &none), E_FAIL);
    EXPECT_EQ(klass->GetWriter(IID_INolmMedia, nullptr, IID_IUnknown, &none), E_FAIL);

    // One source with the results expected from GetObject and GetConverter, which judge it by
    // different rules.
    struct Route {
        const char* name;
        NolmRef<INolmMedia> source;
        HRESULT object;
        HRESULT converter;
    };
    // The rows show that a capsule object needs an .mpg or .nlev main file together with an .nlbm
    // file, and accepts a source without a media kind. A converter needs kind 2 and at least one
    // side file whose extension fits its property id; the main file does not matter to it, as the
    // AVI row shows. Letter case is ignored: .MPG and .NLIX both pass.
    const Route routes[] = {
        {"MPG and a bookmark file, no media kind", Bag({{500, u"/r/a.MPG"}, {516, u"/r/a.nlbm"}}), S_OK, E_FAIL},
        {"nlev capsule", Bag({{500, u"/r/a.nlev"}, {516, u"/r/a.nlbm"}}, 2), S_OK, S_OK},
        {"AVI main file", Bag({{500, u"/r/a.avi"}, {516, u"/r/a.nlbm"}}, 2), E_FAIL, S_OK},
        {"another media kind", Bag({{500, u"/r/a.mpg"}, {516, u"/r/a.nlbm"}}, 5), E_FAIL, E_FAIL},
        {"no bookmark file", Bag({{500, u"/r/a.mpg"}}, 2), E_FAIL, E_FAIL},
        {"only the seek index, upper case", Bag({{518, u"/r/a.NLIX"}}, 2), E_FAIL, S_OK},
        {"a scene file under the bookmark id", Bag({{516, u"/r/a.nlfr"}}, 2), E_FAIL, E_FAIL},
        {"only the audio file", Bag({{517, u"/r/a.amf"}}, 2), E_FAIL, S_OK},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        NolmRef<INolmItem> object;
        EXPECT_EQ(klass->GetObject(IID_INolmMedia, route.source.Get(), IID_INolmItem, object.Out()), route.object);
        NolmRef<INolmExtendedStream> converter;
        EXPECT_EQ(klass->GetConverter(IID_INolmMedia, route.source.Get(), IID_INolmMedia, nullptr,
                                      IID_INolmExtendedStream, converter.Out()),
                  route.converter);
        // A refusal must also leave the out pointer empty, not just return a failure code.
        EXPECT_EQ(static_cast<bool>(converter), route.converter == S_OK);
    }
}

// Registration writes the AppID, each class under its cut ProgIDs and the type library on the user
// hive; removal takes them away again and leaves the "AppID", "CLSID" and "TypeLib" keys.
TEST(NolmVideoCapsuleClass, RegistrationWritesTheScriptsAndRemovalTakesThemAway) {
    ASSERT_EQ(RegisterModule(), S_OK);
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string classes = u"Software\\Classes\\";
    const std::u16string appId = u"{0F2D2B57-6638-48D6-AB68-F3FA2BA67ABA}";
    const std::u16string typeLib = u"{FCEFD562-3B23-44D3-A1B3-4C99EAE5A3A1}";
    const std::u16string classKey = classes + u"CLSID\\{39CCE896-BC5F-47CC-803D-45DCBFAE5A53}";
    const std::u16string objectKey = classes + u"CLSID\\{4970A888-3EEB-48A0-A3B7-BAD6A784C906}";
    const std::u16string streamKey = classes + u"CLSID\\{F6BBB82E-BEDC-468F-BCCE-CF0EC4DE51E3}";
    // The expected server path is that of whichever binary holds RegisterModule, so the check
    // works wherever the tests were built.
    const std::u16string module = Os::Utf8ToUtf16(ModulePathOf(reinterpret_cast<const void*>(&RegisterModule)));
    // An empty name stands for the key's default value. COM limits a ProgID to 39 characters,
    // which explains the cut names: "NolmVideoCapsule." is 17, "NolmVideoCapsuleClas" 20 and ".1"
    // 2, together 39. The version-independent name of the class has 38 and stays whole, while that
    // of the stream converter is cut to 39.
    const struct {
        std::u16string key;
        std::u16string name;
        std::u16string value;
    } strings[] = {
        {classes + u"AppID\\" + appId, u"", u"NolmVideoCapsule"},
        {classes + u"AppID\\NolmVideoCapsule.NOLM", u"AppID", appId},
        {classes + u"NolmVideoCapsule.NolmVideoCapsuleClas.1", u"", u"NolmVideoCapsuleClass Class"},
        {classes + u"NolmVideoCapsule.NolmVideoCapsuleClas.1\\CLSID", u"", u"{39CCE896-BC5F-47CC-803D-45DCBFAE5A53}"},
        {classes + u"NolmVideoCapsule.NolmVideoCapsuleClass\\CurVer", u"", u"NolmVideoCapsule.NolmVideoCapsuleClas.1"},
        {classKey, u"", u"NolmVideoCapsuleClass Class"},
        {classKey, u"AppID", appId},
        {classKey + u"\\ProgID", u"", u"NolmVideoCapsule.NolmVideoCapsuleClas.1"},
        {classKey + u"\\VersionIndependentProgID", u"", u"NolmVideoCapsule.NolmVideoCapsuleClass"},
        {classKey + u"\\InprocServer32", u"", module},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Both"},
        {classKey + u"\\TypeLib", u"", typeLib},
        {objectKey + u"\\ProgID", u"", u"NolmVideoCapsule.NolmVideoCapsuleObje.1"},
        {streamKey + u"\\VersionIndependentProgID", u"", u"NolmVideoCapsule.NolmExtendedStreamConv"},
        {classes + u"NolmVideoCapsule.NolmExtendedStreamCo.1", u"", u"NolmExtendedStreamConverter Class"},
        {classes + u"NolmVideoCapsule.NolmVideoCapsuleConver\\CurVer", u"", u"NolmVideoCapsule.NolmVideoCapsuleConv.1"},
        {classes + u"CLSID\\{79BF53F4-AF3C-4D3C-ADAC-9BEAA7CEABEB}\\ProgID", u"", u"NolmVideoCapsule.NolmVideoCapsuleConv.1"},
        {classes + u"TypeLib\\" + typeLib + u"\\1.0", u"", u"Kovo NolmVideoCapsule 1.0 Type Library"},
        {classes + u"TypeLib\\" + typeLib + u"\\1.0\\409\\win32", u"", module},
    };
    for (const auto& expected : strings) {
        SCOPED_TRACE(Os::Utf16ToUtf8(expected.key + u" " + expected.name));
        Os::RegistryKey key;
        std::u16string value;
        // Fatal, because the query below would otherwise run on a key that was not opened.
        ASSERT_EQ(Os::RegistryKey::Open(user, expected.key, key), Os::RegistryStatus::Success);
        EXPECT_EQ(key.QueryString(expected.name, value), Os::RegistryStatus::Success);
        EXPECT_EQ(value, expected.value);
    }

    ASSERT_EQ(UnregisterModule(), S_OK);
    // One key of each sort: class ids, the AppID, a version-independent and a versioned ProgID,
    // and the type library.
    for (const std::u16string& gone : {classKey, objectKey, streamKey, classes + u"AppID\\" + appId,
                                       classes + u"NolmVideoCapsule.NolmVideoCapsuleClass",
                                       classes + u"NolmVideoCapsule.NolmExtendedStreamCo.1",
                                       classes + u"TypeLib\\" + typeLib}) {
        EXPECT_FALSE(user.KeyExists(gone)) << Os::Utf16ToUtf8(gone);
    }
    // These parents are shared by all components registered on the hive; removing one would take
    // the entries of others with it.
    for (const char16_t* kept : {u"AppID", u"CLSID", u"TypeLib"}) {
        EXPECT_TRUE(user.KeyExists(classes + kept)) << "never removed";
    }
}

// The module as the core loads it from its plug-in folder: its exports, its class objects and a
// converter that makes its lists with the manager it is handed, and opens without one.
TEST(NolmVideoCapsuleClass, TheModuleServesItsClassesFromThePluginFolder) {
    // RTLD_NOW resolves every function at load time, so an unresolved one fails here and not in
    // the middle of the test. RTLD_LOCAL keeps the module's symbols apart from the copies of the
    // same classes linked into the test program.
    void* module = dlopen(NOLM_VIDEO_CAPSULE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    using CanUnloadNow = HRESULT (*)();
    auto getClassInfo = reinterpret_cast<NolmGetClassInfoFunction>(dlsym(module, "NolmGetClassInfo"));
    auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(module, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<CanUnloadNow>(dlsym(module, "DllCanUnloadNow"));
    // dlsym gives null for an export that does not exist; calling through it would crash the whole
    // run instead of failing one test.
    ASSERT_TRUE(getClassInfo && getClassObject && canUnload);
    CLSID clsid{};
    LONG classKind = 0;
    LONG mediaKind = 0;
    ASSERT_EQ(getClassInfo(nullptr, &clsid, &classKind, &mediaKind), S_OK);
    EXPECT_EQ(clsid, CLSID_NolmVideoCapsuleClass);
    NolmRef<IClassFactory> factory;
    EXPECT_EQ(getClassObject(CLSID_NolmVideoCapsuleObject, IID_IClassFactory, factory.Out()), S_OK);
    // The picture decoder's class lives in a library of its own, so this module has to refuse it
    // although the class id is a real one.
    EXPECT_EQ(getClassObject(CLSID_NolmQivEdit, IID_IClassFactory, factory.Out()), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(getClassObject(clsid, IID_IClassFactory, factory.Out()), S_OK);
    {
        // The inner block ends the life of every object made from the module except the factory,
        // which is released by hand after it. Only then can the unload question be answered with
        // S_OK.
        NolmRef<INolmClass> klass;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmClass, klass.Out()), S_OK);
        // S_FALSE means the module is still in use: the factory and the class object are alive at
        // this point.
        EXPECT_EQ(canUnload(), S_FALSE);
        const std::string folder = TestSupport::MakeScratchFolder("capsule-module");
        // The maker's libraries beside the module: the picture settings when the class opens, the
        // event utility on a capsule's commit.
        const std::string log = folder + "/libraries.log";
        // Names the file in which the libraries beside the module note their calls. It has to be
        // set before OpenClass, whose PicTuneSet line is the first one expected.
        setenv("VELMORA_CAPSULE_LIBRARY_LOG", log.c_str(), 1);
        EXPECT_EQ(klass->OpenClass(0), S_OK);
        NolmRef<INolmItemEdit> edit;
        // The source carries no media kind and the object is never opened; a commit needs neither.
        // The log shows that the libraries are given the main file (500), not the bookmark file.
        ASSERT_EQ(klass->GetObject(IID_INolmMedia, Bag({{500, u"/r/e.nlev"}, {516, u"/r/e.nlbm"}}).Get(),
                                   IID_INolmItemEdit, edit.Out()),
                  S_OK);
        EXPECT_EQ(edit->CommitEdit(), S_OK);
        // The second commit must do the full work again: the log expects a SetCapsule and a Commit
        // line for each call.
        EXPECT_EQ(edit->CommitEdit(), S_OK);
        edit.Reset();
        // Cleared so that tests running later in this process do not write to the log.
        unsetenv("VELMORA_CAPSULE_LIBRARY_LOG");
        // An exact match, read after the object was let go, so it also shows that releasing the
        // object adds no line of its own.
        EXPECT_EQ(TestSupport::ReadFileBytes(log),
                  "PicTuneSet\nSetCapsule /r/e.nlev\nCommit /r/e.nlev\nSetCapsule /r/e.nlev\nCommit /r/e.nlev\n");
        // The extension is upper case on purpose; the converter has to recognise it here too.
        const std::u16string index = SideFile(folder, "m.NLIX", {10});
        Append(index, [](io_file& file) { Record(file, 4, 3, Bytes({{5, 8}, {6, 4}})); });
        NolmRef<INolmExtendedStream> stream;
        ASSERT_EQ(klass->GetConverter(IID_INolmMedia, Bag({{518, index}}, 2).Get(), IID_INolmMedia, nullptr,
                                      IID_INolmExtendedStream, stream.Out()),
                  S_OK);
        NolmRef<INolmConverter> converter;
        ASSERT_EQ(stream->QueryInterface(IID_INolmConverter, converter.Out()), S_OK);
        // The refusal leaves the converter usable: the same one opens two calls later, once it has
        // a manager.
        EXPECT_EQ(converter->OpenConverter(0), E_UNEXPECTED) << "no manager yet";
        ASSERT_EQ(converter->SetConverterCsManager(IID_INolmCsManager, Manager()), S_OK);
        ASSERT_EQ(converter->OpenConverter(0), S_OK);
        EXPECT_EQ(Types(stream.Get()), (std::vector<int64_t>{1024}));
        EXPECT_EQ(Count(Index(stream.Get(), 1024).Get()), 1);
    }
    factory.Reset();
    // With the factory gone nothing of the module is left alive. dlclose has to come after this,
    // because it may unmap the code that a remaining reference would call.
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(module);
}

// Declared ahead because the core's routing test needs it before its definition next to the
// capsule object's tests.
std::u16string Capsule(const std::string& folder, const char* name, LONG format, CPropertyList& properties);

// The core routes recording files (11112 = 2) to the plug-in in its plug-in folder and hands itself
// as manager to what the plug-in makes: its converter opens and lists, its capsule object makes its
// thumbnail (neither can without a manager). A source the plug-in does not take gets its refusal: the
// core has no converter of its own.
TEST(NolmVideoCapsuleClass, TheCoreRoutesRecordingFilesToThePlugin) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-core");
    // The scratch folder copies the installed layout: the core at the top and its plug-ins in
    // NolmDevices below it. With only one plug-in there, whatever answers must be that one.
    std::filesystem::create_directories(folder + "/NolmDevices");
    std::filesystem::copy_file(NOLM_CORE_MODULE, folder + "/libNolm.so");
    std::filesystem::copy_file(NOLM_VIDEO_CAPSULE_MODULE, folder + "/NolmDevices/libNolmVideoCapsule.so");
    NolmRef<INolmCsManager> core;
    // Loads the copied core from its path instead of using the one the other tests share, so that
    // it looks for plug-ins beside the copy.
    ASSERT_EQ(CreateInstanceFromPath(folder + "/libNolm.so", CLSID_NolmManager, nullptr, 1, IID_INolmCsManager,
                                     core.Out()),
              S_OK);
    ASSERT_EQ(core->Initialize(0, 4, 0, 0), S_OK);
    // Streams 8 and 6 take the records of types 8 and 3 and are listed under the masks 16 and 128.
    const std::u16string bookmarks = SideFile(folder, "r.nlbm", {8, 6});
    Append(bookmarks, [](io_file& file) {
        Record(file, 8, 0, Bytes({{600000000, 8}}));
        Record(file, 3, 0, Bytes({{8, 4}}));
    });
    // Like Bag, but the bags come from the loaded core and every one carries media kind 2, by
    // which the core picks the plug-in.
    const auto make = [&](std::initializer_list<std::pair<LONG, std::u16string>> texts) {
        NolmRef<INolmMedia> bag;
        EXPECT_EQ(core->CreateObject(1, IID_INolmMedia, bag.Out()), S_OK);
        for (const auto& [id, text] : texts) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocString(text.c_str());
            bag->PutProperty(id, v);
            VariantClear(&v);
        }
        VARIANT kind;
        VariantInit(&kind);
        kind.vt = VT_I4;
        kind.lVal = 2;
        bag->PutProperty(11112, kind);
        return bag;
    };
    NolmRef<INolmMedia> target = make({});
    NolmRef<INolmExtendedStream2> stream;
    ASSERT_EQ(core->GetConverter(IID_INolmMedia, make({{500, u"/r/r.mpg"}, {516, bookmarks}}).Get(), IID_INolmMedia,
                                 target.Get(), IID_INolmExtendedStream2, stream.Out()),
              S_OK);
    NolmRef<INolmConverter> converter;
    ASSERT_EQ(stream->QueryInterface(IID_INolmConverter, converter.Out()), S_OK);
    // Nothing here called SetConverterCsManager, and without a manager this answers E_UNEXPECTED,
    // so S_OK shows that the core passed itself on.
    ASSERT_EQ(converter->OpenConverter(0), S_OK);
    NolmRef<INolmExtendedStream> index;
    ASSERT_EQ(stream->QueryInterface(IID_INolmExtendedStream, index.Out()), S_OK);
    EXPECT_EQ(Types(index.Get()), (std::vector<int64_t>{16, 128}));
    NolmRef<INolmMediaList> sections = Index(index.Get(), 16);
    ASSERT_EQ(Count(sections.Get()), 1);
    VARIANT stop;
    VariantInit(&stop);
    ASSERT_EQ(sections->GetItemProperty(0, 18002, &stop), S_OK);
    // The section record has time 0 and the payload 600000000, so its stop lies at 60 s.
    EXPECT_EQ(stop.llVal, 600000000);

    CPropertyList properties;
    // A capsule with one stored picture, from which the thumbnail below is made.
    const std::u16string recording = Capsule(folder, "c.nlbm", 4, properties);
    NolmRef<INolmObject> capsule;
    ASSERT_EQ(core->GetObject(IID_INolmMedia, make({{500, u"/r/r.MPG"}, {516, recording}}).Get(),
                              IID_INolmObject, capsule.Out()),
              S_OK);
    ASSERT_EQ(capsule->OpenObject(0), S_OK);
    NolmRef<INolmItem> item;
    ASSERT_EQ(capsule->QueryInterface(IID_INolmItem, item.Out()), S_OK);
    VARIANT thumbnail;
    VariantInit(&thumbnail);
    ASSERT_EQ(item->GetProperty(11182, &thumbnail), S_OK);
    EXPECT_EQ(thumbnail.vt, VT_UNKNOWN);
    // Drops the reference to the thumbnail held by the variant before the capsule is closed.
    VariantClear(&thumbnail);
    EXPECT_EQ(capsule->CloseObject(), S_OK);
    NolmRef<INolmConverter> none;
    EXPECT_EQ(core->GetConverter(IID_INolmMedia, make({{500, u"/r/r.side"}}).Get(), IID_INolmMedia, target.Get(),
                                 IID_INolmConverter, none.Out()),
              E_FAIL)
        << "a file without side files: the plug-in's refusal, the core makes no converter of its own";
    EXPECT_EQ(none.Get(), nullptr);
}

// The picture decoder beside the module: one picture at a time position, at the movie's size or the
// output size asked for.
TEST(NolmVideoCapsuleClass, TheDecoderBesideThePluginGivesOnePictureAtATime) {
    const std::string module = NOLM_VIDEO_CAPSULE_MODULE;
    NolmRef<INolmQivEdit> decoder;
    // The decoder lies in the module's own folder, found by cutting the module path at its last
    // slash. The path must contain one: otherwise the cut would keep the whole file name.
    ASSERT_EQ(CreateInstanceFromPath(module.substr(0, module.find_last_of('/')) + "/libNolmQivEdit.so",
                                     CLSID_NolmQivEdit, nullptr, 1, IID_INolmQivEdit, decoder.Out()),
              S_OK);
    LONG size = 0;
    BYTE* picture = nullptr;
    // No movie is open yet, so there is nothing to decode.
    EXPECT_EQ(decoder->DecodeFrame(0, 0, &size, &picture), E_UNEXPECTED);
    // A failed open must not spoil the object: the same decoder opens a real movie on the next
    // line.
    EXPECT_EQ(decoder->OpenMovie(u"/nowhere/missing.mpg"), E_FAIL);
    ASSERT_EQ(decoder->OpenMovie(Os::FromNativePath(MediaFixtures::FixturePath("mpeg1.mpg")).c_str()), S_OK);
    // Width and height 0 mean that no output size is set for this case.
    struct Case {
        LONG width;
        LONG height;
        ULONG timeMs;
    };
    // The case at the movie's own size has to come first: a size once set stays for the later
    // calls, and the decoder refuses zeros, so this test could not get back to it. The 81-pixel
    // width is there for its row length, which is not a multiple of 4.
    for (const Case& c : {Case{0, 0, 0}, Case{80, 60, 1000}, Case{81, 2, 1200}}) {
        SCOPED_TRACE(c.timeMs);
        if (c.width > 0) {
            ASSERT_EQ(decoder->SetOutputSize(c.width, c.height), S_OK);
        }
        ASSERT_EQ(decoder->DecodeFrame(c.timeMs, 0, &size, &picture), S_OK);
        int32_t head[3];
        std::memcpy(head, picture, sizeof head);
        EXPECT_EQ(head[0], 40);
        // Without a requested size the movie's own width is taken from the header, and the size
        // check below works with that.
        const int32_t width = c.width > 0 ? c.width : head[1];
        EXPECT_EQ(head[1], width);
        EXPECT_LT(head[2], 0) << "rows top-down";
        // Rows are padded to 4 bytes: 81 pixels take 243 bytes, rounded up to 244, so two rows and
        // the 40-byte header make 528. The height is negated because top-down rows are marked by a
        // negative one.
        EXPECT_EQ(size, 40 + (width * 3 + 3) / 4 * 4 * -head[2]);
        EXPECT_TRUE(std::any_of(picture + 40, picture + size, [](BYTE b) { return b != 0; })) << "a picture";
        // Each decoded picture is a block of its own that the caller has to free.
        CoTaskMemFree(picture);
    }
    EXPECT_EQ(decoder->DecodeFrame(10000000, 0, &size, &picture), E_FAIL) << "past the end";
    // The pointer still held the address freed in the last round, so null shows that a failed
    // decode clears it.
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(decoder->SetOutputSize(0, 60), E_INVALIDARG);
    EXPECT_EQ(decoder->CloseMovie(), S_OK);
}

TEST(NolmExtendedStreamConverter, IndexModeListsDataAndGrowth) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-index");
    const std::u16string bookmarks = SideFile(folder, "a.nlbm", {6, 5});
    const std::u16string index = SideFile(folder, "a.nlix", {10});
    // The audio mode record lies between the two pictures, so the converter has to sort the
    // records by type and cannot rely on neighbours.
    Append(bookmarks, [](io_file& file) {
        Record(file, 11, 0, Picture(1));
        Record(file, 3, 5, Bytes({{2, 4}}));
        Record(file, 11, 10, Picture(2));
    });
    Append(index, [](io_file& file) { Record(file, 4, 7, Bytes({{0x1234, 8}, {99, 4}})); });
    NolmRef<INolmMedia> source = Bag({{516, bookmarks}, {518, index}}, 2);
    NolmRef<INolmExtendedStream> stream = Open(source.Get(), 0);
    ASSERT_TRUE(stream);
    // The types of the bookmark file come first, then that of the seek index. Masks belong to
    // streams: 6 gives 128, 5 gives 2048 and 10 gives 1024.
    EXPECT_EQ(Types(stream.Get()), (std::vector<int64_t>{128, 2048, 1024}));

    NolmRef<INolmMediaList> seek = Index(stream.Get(), 1024);
    ASSERT_EQ(Count(seek.Get()), 1);
    NolmRef<INolmMedia> entry;
    ASSERT_EQ(seek->GetItem(0, IID_INolmMedia, entry.Out()), S_OK);
    // 11178 is the record's place in the file, 112 for the first record behind a directory with
    // one stream. A seek record is a single moment, so 18001 and 18002 both hold its time 7. 18006
    // and 18007 are the 8-byte and 4-byte fields of its payload.
    const std::pair<LONG, int64_t> expected[] = {{11178, 28 + 48 + 36}, {18001, 7},     {18002, 7},
                                                 {18005, 0},  {18006, 0x1234}, {18007, 99}};
    for (const auto& [id, value] : expected) {
        EXPECT_EQ(Number(entry.Get(), id), value) << id;
    }
    // No file of this source has the stream for mask 16, so the request fails instead of returning
    // an empty list.
    Index(stream.Get(), 16, E_FAIL);

    LONG size = 0;
    BYTE* data = nullptr;
    // The entry is a seek record, yet the answer describes the 80 x 60 pictures of the source: a
    // bitmap header of 40 bytes without pixels.
    ASSERT_EQ(stream->GetData(IID_INolmMedia, entry.Get(), kDataPictureFormat, &size, &data), S_OK);
    ASSERT_EQ(size, 40);
    int32_t header[6];
    std::memcpy(header, data, sizeof header);
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[1], 80);
    EXPECT_EQ(header[2], -60);
    // Two 16-bit fields read as one integer: 1 plane in the low half and 24 bits per pixel in the
    // high half, 24 * 65536 + 1 = 1572865.
    EXPECT_EQ(header[3], 1 | (24 << 16));
    EXPECT_EQ(header[4], 0);
    EXPECT_EQ(header[5], 14400);
    CoTaskMemFree(data);
    // An id that names no kind of data is an argument error; a missing size pointer, on the next
    // line, is a pointer error.
    EXPECT_EQ(stream->GetData(IID_INolmMedia, entry.Get(), 18010, &size, &data), E_INVALIDARG);
    EXPECT_EQ(stream->GetData(IID_INolmMedia, entry.Get(), kDataPayload, nullptr, &data), E_POINTER);

    // The first picture's payload; the pass after it resumes where it stopped.
    NolmRef<INolmMediaList> pictures = Index(stream.Get(), 2048);
    // Three records are in the file, but the mode record belongs to another list.
    ASSERT_EQ(Count(pictures.Get()), 2);
    NolmRef<INolmMedia> first;
    ASSERT_EQ(pictures->GetItem(0, IID_INolmMedia, first.Out()), S_OK);
    EXPECT_EQ(Number(first.Get(), 18005), 1);
    ASSERT_EQ(stream->GetData(IID_INolmMedia, first.Get(), kDataPayload, &size, &data), S_OK);
    ASSERT_EQ(size, 14400);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), Picture(1));
    CoTaskMemFree(data);
    // Nothing was added since the open, so a refresh succeeds and must not list the same records
    // twice.
    EXPECT_EQ(stream->RefreshIndexAndData(), S_OK);
    EXPECT_EQ(Count(pictures.Get()), 2);

    Append(bookmarks, [](io_file& file) {
        Record(file, 11, 20, Picture(3));
        Record(file, 3, 25, Bytes({{8, 4}}));
    });
    ASSERT_EQ(stream->RefreshIndexAndData(), S_OK);
    // The list fetched before the refresh has grown itself, from 2 to 3; a caller need not ask for
    // it again.
    EXPECT_EQ(Count(pictures.Get()), 3);
    NolmRef<INolmMediaList> modes = Index(stream.Get(), 128);
    ASSERT_EQ(Count(modes.Get()), 2);
    NolmRef<INolmMedia> mode;
    ASSERT_EQ(modes->GetItem(1, IID_INolmMedia, mode.Out()), S_OK);
    // The second mode is the record added at time 25, whose payload is 8; the one at time 5 came
    // with the open.
    EXPECT_EQ(Number(mode.Get(), 144), 8);
    EXPECT_EQ(stream->RefreshIndexAndData(), S_OK);
    EXPECT_EQ(Count(pictures.Get()), 3);
    EXPECT_EQ(Count(modes.Get()), 2);
}

// The converter makes its type list, lists and entry bags with the manager it was given, kept through
// CloseConverter; without one it does not open.
TEST(NolmExtendedStreamConverter, ListsAndEntriesComeFromTheManagerItWasGiven) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-manager");
    const std::u16string index = SideFile(folder, "m.nlix", {10});
    Append(index, [](io_file& file) { Record(file, 4, 3, Bytes({{5, 8}, {6, 4}})); });
    // Made directly rather than through the class, so that each setup call and its refusals can be
    // checked one by one.
    auto* made = static_cast<CNolmExtendedStreamConverter*>(
        CNolmExtendedStreamConverter::CreateInstance(nullptr, nullptr));
    NolmRef<INolmConverter> converter;
    ASSERT_EQ(made->NonDelegatingQueryInterface(IID_INolmConverter, converter.Out()), S_OK);
    ASSERT_EQ(converter->SetConverterSource(IID_INolmMedia, Bag({{518, index}}, 2).Get()), S_OK);
    EXPECT_EQ(converter->SetConverterDestination(IID_INolmMedia, nullptr), E_NOTIMPL);
    // A null manager is refused at once, and the open below still finds none set.
    EXPECT_EQ(converter->SetConverterCsManager(IID_INolmCsManager, nullptr), E_POINTER);
    EXPECT_EQ(converter->OpenConverter(0), E_UNEXPECTED);

    // Takes the place of the core as manager, so that each bag and list the converter asks for is
    // counted.
    NolmRef<CountingManager> counting(new CountingManager());
    ASSERT_EQ(
        converter->SetConverterCsManager(IID_INolmCsManager, static_cast<INolmCsManager*>(counting.Get())),
        S_OK);
    ASSERT_EQ(converter->OpenConverter(0), S_OK);
    EXPECT_EQ(counting->made, (std::array<int, 2>{2, 2}))
        << "type bag and scratch bag; type list and one list";
    NolmRef<INolmExtendedStream> stream;
    ASSERT_EQ(converter->QueryInterface(IID_INolmExtendedStream, stream.Out()), S_OK);
    EXPECT_EQ(Count(Index(stream.Get(), 1024).Get()), 1);
    ASSERT_EQ(converter->CloseConverter(), S_OK);

    // Only the source is set again after the close; the open below works with the manager set
    // earlier.
    ASSERT_EQ(converter->SetConverterSource(IID_INolmMedia, Bag({{518, index}}, 2).Get()), S_OK);
    // Option 4 opens for walking record by record, where 0 lists the whole index.
    ASSERT_EQ(converter->OpenConverter(4), S_OK);
    NolmRef<INolmExtendedStream2> walk;
    ASSERT_EQ(converter->QueryInterface(IID_INolmExtendedStream2, walk.Out()), S_OK);
    NolmRef<INolmMedia> entry;
    ASSERT_EQ(walk->NextEntry(0, 0, reinterpret_cast<INolmMedia**>(entry.Out())), S_OK);
    EXPECT_EQ(Number(entry.Get(), 18006), 5);
    // Two more of each since the first open. The entry's bag is among them because walking makes a
    // bag for the record it returns.
    EXPECT_EQ(counting->made, (std::array<int, 2>{4, 4}))
        << "the manager kept: a type bag, its lists, the entry";
}

TEST(NolmExtendedStreamConverter, StreamModeWalksAndSeeks) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-stream");
    const std::u16string index = SideFile(folder, "b.nlix", {10});
    // Ten records from 0.5 s to 5 s. The payload repeats the record number: record 3 has time 2 s,
    // 18006 = 3000 and 18007 = 3, so a walk can tell where it stands.
    Append(index, [](io_file& file) {
        for (uint64_t i = 0; i < 10; ++i) {
            Record(file, 4, static_cast<int64_t>((i + 1) * kSecond / 2), Bytes({{i * 1000, 8}, {i, 4}}));
        }
    });
    NolmRef<INolmExtendedStream> stream = Open(Bag({{518, index}}, 2).Get(), 4);
    ASSERT_TRUE(stream);
    NolmRef<INolmExtendedStream2> walk;
    ASSERT_EQ(stream->QueryInterface(IID_INolmExtendedStream2, walk.Out()), S_OK);
    NolmRef<INolmMedia> entry;
    // Nothing lies before the first record, and the failed step must not move the position: the
    // next entry read is still record 0.
    EXPECT_EQ(walk->PreviousEntry(0, 0, reinterpret_cast<INolmMedia**>(entry.Out())), E_FAIL);
    // Steps forward and returns the record's number from 18007, or -1 when no entry came back.
    const auto next = [&]() {
        NolmRef<INolmMedia> got;
        EXPECT_EQ(walk->NextEntry(0, 0, reinterpret_cast<INolmMedia**>(got.Out())), S_OK);
        return got ? Number(got.Get(), 18007) : -1;
    };
    EXPECT_EQ(next(), 0);
    NolmRef<INolmMedia> second;
    ASSERT_EQ(walk->NextEntry(0, 0, reinterpret_cast<INolmMedia**>(second.Out())), S_OK);
    EXPECT_EQ(Number(second.Get(), 18000), 1024);
    EXPECT_EQ(Number(second.Get(), 18006), 1000);
    ASSERT_EQ(walk->PreviousEntry(0, 0, reinterpret_cast<INolmMedia**>(entry.Out())), S_OK);
    // After records 0 and 1 were read, a step back gives 0: the one before the last returned, not
    // the last returned again.
    EXPECT_EQ(Number(entry.Get(), 18007), 0);

    // Times: record i at (i + 1) / 2 s.
    const std::pair<int64_t, int64_t> seeks[] = {{0, 0},           {1, 0},          {kSecond, 1},
                                                 {kSecond + 1, 1}, {3 * kSecond, 5}, {60 * kSecond, 9}};
    // A seek goes to the last record at or before the time, and the next step returns that record.
    // 1 s finds record 1 exactly and one unit later still does. Times before the first record, at
    // 0.5 s, go to record 0 and times past the end to record 9.
    for (const auto& [time, record] : seeks) {
        ASSERT_EQ(walk->SeekTime(0, time), S_OK) << time;
        EXPECT_EQ(next(), record) << time;
    }
    EXPECT_EQ(walk->SeekTime(0, -1), E_INVALIDARG);
    // Seeking to the last record is allowed and the following step returns it; only the step after
    // that fails. An index past the end gives E_FAIL, a negative one E_INVALIDARG.
    ASSERT_EQ(walk->SeekEntry(0, 9, 0), S_OK);
    EXPECT_EQ(next(), 9);
    EXPECT_EQ(walk->NextEntry(0, 0, reinterpret_cast<INolmMedia**>(entry.Out())), E_FAIL);
    EXPECT_EQ(walk->SeekEntry(0, 10, 0), E_FAIL);
    EXPECT_EQ(walk->SeekEntry(0, -1, 0), E_INVALIDARG);

    // Two side files: no stream mode; a file of two streams: no walking.
    const std::u16string two = SideFile(folder, "c.nlbm", {5, 6});
    Open(Bag({{518, index}, {516, two}}, 2).Get(), 4, E_FAIL);
    NolmRef<INolmExtendedStream> mixed = Open(Bag({{516, two}}, 2).Get(), 4);
    NolmRef<INolmExtendedStream2> mixedWalk;
    ASSERT_EQ(mixed->QueryInterface(IID_INolmExtendedStream2, mixedWalk.Out()), S_OK);
    // The open itself succeeds for a single file with two streams; only walking is refused, and
    // the type list below still works.
    EXPECT_EQ(mixedWalk->SeekEntry(0, 0, 0), E_NOTIMPL);
    // The file names stream 5 before 6, yet 128 comes before 2048, so the list does not follow the
    // order of the directory.
    EXPECT_EQ(Types(mixed.Get()), (std::vector<int64_t>{128, 2048}));
}

// A capsule being recorded: the status values written as zeros (to be rewritten in place), its
// format and size, a stream of pictures and one of audio modes.
std::u16string Capsule(const std::string& folder, const char* name, LONG format, CPropertyList& properties) {
    const std::u16string path = Os::FromNativePath(folder + "/" + name);
    io_file file;
    EXPECT_EQ(file.Open(path.c_str(), io_file::MODE_WRITE), S_OK);
    CFileHeaderObject().Write(file);
    // Only the format (107) and the picture size (123, 124) are added here. The status values 401
    // and 11181 that Rewrite changes later must already be in the list, or its Update would find
    // no entry.
    for (const auto& [id, value] : {std::pair<LONG, LONG>{107, format}, {123, 720}, {124, 480}}) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        EXPECT_EQ(properties.Add(static_cast<uint32_t>(id), v), S_OK);
    }
    // Written after the last Add. The caller keeps this list, because Rewrite looks up in it where
    // each value lies in the file.
    properties.Write(file);
    CTypeDirectory definitions;
    EXPECT_EQ(definitions.AddEntry(6, 0, 0, 0), S_OK);
    EXPECT_EQ(definitions.AddEntry(5, 80, 60, 0), S_OK);
    definitions.Write(file);
    CRecordDataObject(1).WriteHead(file);
    // The mode record comes first, so the first picture, used for the thumbnail, is not the first
    // record.
    Record(file, 3, 1, Bytes({{2, 4}}));
    Record(file, 11, 4 * int64_t{kSecond}, Picture(9));
    EXPECT_FALSE(file.WriteFailed());
    return path;
}

// Rewrites a status value of the capsule in place, as its recorder does.
void Rewrite(const std::u16string& path, CPropertyList& properties, uint32_t id, int64_t value) {
    VARIANT v;
    VariantInit(&v);
    // 11181 is a 32-bit value and the others are 64-bit. The type has to match what is in the
    // file, since the value is overwritten in place.
    v.vt = id == 11181 ? VT_I4 : VT_I8;
    // One assignment serves both types: the members of the variant share their storage, so on a
    // little-endian machine a small value such as 2 also reads back as 2 through lVal.
    v.llVal = value;
    // Null means that the list has no such property, and so there is no place in the file to write
    // to.
    CPropertyList::Entry* entry = properties.Update(id, v);
    ASSERT_NE(entry, nullptr);
    io_file file;
    ASSERT_EQ(file.Open(path.c_str(), io_file::MODE_UPDATE), S_OK);
    ASSERT_EQ(file.Seek(static_cast<int64_t>(entry->position)), S_OK);
    CPropertyList::WriteValue(file, *entry);
    ASSERT_FALSE(file.WriteFailed());
}

TEST(NolmVideoCapsuleObject, PropertiesThumbnailAndDecodeStates) {
    const std::string folder = TestSupport::MakeScratchFolder("capsule-object");
    CPropertyList properties;
    // Format 779 cannot be decoded, which the decode checks further down rely on; the capsule near
    // the end uses format 4 instead.
    const std::u16string bookmarks = Capsule(folder, "c.nlbm", 779, properties);
    NolmRef<INolmMedia> source = Bag({{500, u"/r/c.mpg"}, {516, bookmarks}}, 2);

    auto* made = static_cast<CNolmVideoCapsuleObject*>(CNolmVideoCapsuleObject::CreateInstance(nullptr, nullptr));
    NolmRef<INolmObject> capsule;
    ASSERT_EQ(made->NonDelegatingQueryInterface(IID_INolmObject, capsule.Out()), S_OK);
    EXPECT_EQ(capsule->OpenObject(0), E_UNEXPECTED); // no source yet
    EXPECT_EQ(capsule->SetObjectCsManager(IID_INolmCsManager, nullptr), E_POINTER);
    ASSERT_EQ(capsule->SetObjectCsManager(IID_INolmCsManager, Manager()), S_OK);
    ASSERT_EQ(capsule->SetObjectSource(IID_INolmMedia, source.Get()), S_OK);
    NolmRef<INolmItem> item;
    NolmRef<INolmVideoDecode> decode;
    ASSERT_EQ(capsule->QueryInterface(IID_INolmItem, item.Out()), S_OK);
    ASSERT_EQ(capsule->QueryInterface(IID_INolmVideoDecode, decode.Out()), S_OK);
    VARIANT value;
    VariantInit(&value);
    // Source and manager are set, but properties and pictures are available only once the object
    // is open.
    EXPECT_EQ(item->GetProperty(401, &value), E_UNEXPECTED);
    LONG size = 0;
    BYTE* picture = nullptr;
    EXPECT_EQ(decode->DecodeFrame(0, &size, &picture), E_UNEXPECTED);

    // The second round shows that closing keeps the source and the manager: neither is set again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first open" : "reopened");
        ASSERT_EQ(capsule->OpenObject(0), S_OK);
        // An open object refuses another open and stays open, as the reads below show.
        EXPECT_EQ(capsule->OpenObject(0), E_UNEXPECTED);
        ASSERT_EQ(item->GetProperty(11182, &value), S_OK);
        ASSERT_EQ(value.vt, VT_UNKNOWN);
        NolmRef<INolmPicture> thumbnail;
        ASSERT_EQ(value.punkVal->QueryInterface(IID_INolmPicture, thumbnail.Out()), S_OK);
        // Releases the variant's reference; the picture lives on through the one QueryInterface
        // gave to `thumbnail`.
        VariantClear(&value);
        LONG bytes = 0;
        BYTE* block = nullptr;
        ASSERT_EQ(thumbnail->GetImage(&bytes, &block), S_OK);
        ASSERT_EQ(bytes, 40 + 14400);
        int32_t head[3];
        std::memcpy(head, block, sizeof head);
        EXPECT_EQ(head[0], 40);
        EXPECT_EQ(head[1], 80);
        EXPECT_EQ(head[2], -60);
        // Planes and bits per pixel are 16-bit fields, put together here from their bytes, low
        // byte first.
        EXPECT_EQ(block[12] | block[13] << 8, 1);
        EXPECT_EQ(block[14] | block[15] << 8, 24);
        // The pixels must be those of the stored picture, byte for byte and in the same row order.
        EXPECT_EQ(std::vector<uint8_t>(block + 40, block + bytes), Picture(9));
        CoTaskMemFree(block);
        ASSERT_EQ(capsule->CloseObject(), S_OK);
    }
    ASSERT_EQ(capsule->OpenObject(0), S_OK);

    LONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(item->GetAllProperties(&count, &ids, &values), S_OK);
    // Four properties of the object itself come first, then those of the bookmark file's list.
    ASSERT_EQ(count, static_cast<LONG>(4 + properties.Entries().size()));
    EXPECT_EQ((std::vector<LONG>(ids, ids + 4)), (std::vector<LONG>{11110, 11112, 500, 11182}));
    EXPECT_EQ(values[2].vt, VT_BSTR);
    EXPECT_EQ(values[3].vt, VT_UNKNOWN);
    // Each variant owns its string or interface, so they are cleared before the arrays that hold
    // them are freed.
    for (LONG i = 0; i < count; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);

    // Live values follow the recorder; a value held already is refused.
    for (int64_t duration : {1500, 3000}) {
        // The file is changed under the open object, and the next read has to return the new
        // duration without a reopen.
        Rewrite(bookmarks, properties, 401, duration);
        ASSERT_EQ(item->GetProperty(401, &value), S_OK);
        EXPECT_EQ(value.llVal, duration);
        // The variant still holds the duration just read. VariantClear then empties it for the
        // next round.
        EXPECT_EQ(item->GetProperty(124, &value), E_INVALIDARG);
        VariantClear(&value);
    }
    EXPECT_EQ(item->GetProperty(163, &value), E_FAIL);
    // 11181 is still 0 in the file, which counts as still recording. After the rewrite to 2 the
    // same call gets as far as the format and refuses 779, again without a reopen.
    EXPECT_EQ(decode->DecodeFrame(0, &size, &picture), kStillRecording);
    Rewrite(bookmarks, properties, 11181, 2);
    EXPECT_EQ(decode->DecodeFrame(0, &size, &picture), kCannotDecode);
    NolmRef<INolmMedia> format;
    ASSERT_EQ(decode->GetOutputFormat(IID_INolmMedia, format.Out()), S_OK);
    EXPECT_EQ(Number(format.Get(), 123), 720);
    EXPECT_EQ(Number(format.Get(), 124), 480);

    // A capsule whose first picture is still being written (the file has passed 14,400 bytes, the
    // record is not whole yet): the object waits for the rest.
    const std::u16string third = SideFile(folder, "g.nlbm", {5});
    const std::vector<uint8_t> pixels = Picture(4);
    Append(third, [&](io_file& file) {
        // The length field counts the head and the payload: 4 + 4 + 2 + 2 + 8 = 20 bytes, plus
        // 14400, makes 14420.
        file.Put32(CMarkerRecord::kMarker).Put32(14420).Put16(11).Put16(0).Put64(5);
        // Ten bytes short of the whole payload.
        file.Write(pixels.data(), 14390);
    });
    // The new source is set while the old capsule is still open; it is used by the open that
    // follows the close.
    ASSERT_EQ(capsule->SetObjectSource(IID_INolmMedia, Bag({{500, u"/r/g.mpg"}, {516, third}}, 2).Get()),
              S_OK);
    ASSERT_EQ(capsule->CloseObject(), S_OK);
    HRESULT opened = E_FAIL;
    // Opened on a second thread because the call may wait for bytes that this thread has yet to
    // write. If the append wins the race, the open finds a whole record and the result is the
    // same.
    std::thread opener([&] { opened = capsule->OpenObject(0); });
    Append(third, [&](io_file& file) { file.Write(pixels.data() + 14390, 10); });
    // `opened` may be read only after the join, which orders the other thread's write before it.
    // It starts as E_FAIL, so it cannot pass by default.
    opener.join();
    EXPECT_EQ(opened, S_OK);
    ASSERT_EQ(capsule->CloseObject(), S_OK);

    // A decodable capsule without the edit library beside the plug-in: its creation failure.
    CPropertyList other;
    // A list of its own, since the positions kept in it belong to one file.
    const std::u16string second = Capsule(folder, "d.nlbm", 4, other);
    Rewrite(second, other, 11181, 2);
    ASSERT_EQ(capsule->SetObjectSource(IID_INolmMedia, Bag({{500, u"/r/d.mpg"}, {516, second}}, 2).Get()),
              S_OK);
    ASSERT_EQ(capsule->CloseObject(), S_OK);
    ASSERT_EQ(capsule->OpenObject(0), S_OK);
    const HRESULT decoded = decode->DecodeThumbnailFrame(&size, &picture);
    // The recording is finished and its format can be decoded, so neither of the two refusal codes
    // may appear. The exact code is left open and printed in hex on a mismatch.
    EXPECT_TRUE(FAILED(decoded) && decoded != kStillRecording && decoded != kCannotDecode) << std::hex << decoded;
    NolmRef<INolmItemEdit> edit;
    ASSERT_EQ(capsule->QueryInterface(IID_INolmItemEdit, edit.Out()), S_OK);
    EXPECT_TRUE(FAILED(edit->CommitEdit()));
}

} // namespace
} // namespace Velmora::NolmVideoCapsule
