// Objects by class identifier: GUID texts, CUnknown aggregation, factory templates, the process's class
// objects, the class table in the registry store and filter registrations.
#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FactoryTemplate.h"
#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"
#include "COM/Unknown.h"
#include "comserver/ProbeServer.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// {0B8F3F7A-61C2-4E0D-A7D9-3C5E2B1F9A01}
constexpr CLSID kPartClass{0x0B8F3F7A, 0x61C2, 0x4E0D, {0xA7, 0xD9, 0x3C, 0x5E, 0x2B, 0x1F, 0x9A, 0x01}};
// {0B8F3F7A-61C2-4E0D-A7D9-3C5E2B1F9A02}
constexpr IID IID_IPart{0x0B8F3F7A, 0x61C2, 0x4E0D, {0xA7, 0xD9, 0x3C, 0x5E, 0x2B, 0x1F, 0x9A, 0x02}};

// Class objects are reached here in three ways: from a factory template table, from a registration
// made in the process, and from the class table that names a server library. CPart is the object
// behind the first two, and Outer aggregates it to show that the pair shares one identity and one
// reference count. The constructor and destructor of CPart keep g_partsAlive, which shows when a
// part really ends. The unload check looks at live objects of the process, so references taken on
// the way to it must be given back first.
class IPart : public IUnknown {
public:
    virtual int Value() = 0;

protected:
    ~IPart() = default;
};

int g_partsAlive = 0;

// Has two sides: the non-delegating methods of CUnknown answer and count for the part itself,
// while calls made through IPart go to the outer object when there is one.
class CPart final : public CUnknown, public IPart {
public:
    CPart(IUnknown* outer, HRESULT* hr) : CUnknown(u"Part", outer, hr) { ++g_partsAlive; }
    ~CPart() override { --g_partsAlive; }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IPart) {
            // The reference is added through the IPart pointer, so in an aggregate it lands on the
            // outer object's count.
            return GetInterface(static_cast<IPart*>(this), object);
        }
        // The base answers IID_IUnknown with the inner unknown and sets the result to null for an
        // unknown interface.
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }
    int Value() override { return 7; }

    static CUnknown* Make(IUnknown* outer, HRESULT* hr) { return new CPart(outer, hr); }
};

const CFactoryTemplate kTemplates[] = {{u"Part", &kPartClass, CPart::Make, nullptr}};

// An outer object that aggregates a part and answers IPart through it.
class Outer final : public IUnknown {
public:
    // The member initialisers have run by now, so `this` can be handed out as the outer object
    // with its count already at 1.
    Outer() {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(ServerGetClassObject(kTemplates, 1, kPartClass, IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory)),
                  S_OK);
        // Asking for IID_IUnknown yields the part's inner unknown, whose count is the part's own.
        // Holding it therefore adds nothing to m_count, and no cycle keeps the two alive.
        EXPECT_EQ(factory->CreateInstance(this, IID_IUnknown, reinterpret_cast<void**>(&m_inner)), S_OK);
        factory->Release();
    }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // Answered here and not by the part, so that both give the same identity pointer.
        if (iid == IID_IUnknown) {
            return GetInterface(this, object);
        }
        return m_inner->QueryInterface(iid, object);
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        const uint32_t left = --m_count;
        if (left == 0) {
            // Gives up the reference taken at construction, the last on the part's own count, so
            // the part ends just before its outer object.
            m_inner->Release();
            delete this;
        }
        return left;
    }
    uint32_t Count() const { return m_count; }

private:
    // Private, so the object can only live on the heap and end through Release.
    ~Outer() = default;
    IUnknown* m_inner = nullptr;
    uint32_t m_count = 1;
};

TEST(GuidText, RoundTripsAndRefusesMalformedTexts) {
    char16_t text[39];
    // The text has 2 braces, 32 hexadecimal digits and 4 hyphens, 38 characters; the size and the
    // answer also count the NUL, which makes 39.
    ASSERT_EQ(StringFromGUID2(kPartClass, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{0B8F3F7A-61C2-4E0D-A7D9-3C5E2B1F9A01}");
    // Room for the characters but not for the NUL is refused.
    EXPECT_EQ(StringFromGUID2(kPartClass, text, 38), 0);
    CLSID back{};
    // Lower-case digits are read as well.
    EXPECT_EQ(CLSIDFromString(u"{0b8f3f7a-61c2-4e0d-a7d9-3c5e2b1f9a01}", &back), S_OK);
    EXPECT_EQ(back, kPartClass);
    // Among these are texts without braces, one digit short, with a character after the closing
    // brace, with an underscore for a hyphen and with G as a digit.
    for (const char16_t* bad :
         {u"", u"0B8F3F7A-61C2-4E0D-A7D9-3C5E2B1F9A01", u"{0B8F3F7A-61C2-4E0D-A7D9-3C5E2B1F9A0}",
          u"{0B8F3F7A-61C2-4E0D-A7D9-3C5E2B1F9A01}x", u"{0B8F3F7A_61C2-4E0D-A7D9-3C5E2B1F9A01}",
          u"{0B8F3F7G-61C2-4E0D-A7D9-3C5E2B1F9A01}"}) {
        EXPECT_EQ(CLSIDFromString(bad, &back), CO_E_CLASSSTRING);
        // A refusal clears the result: before the first bad text it still holds kPartClass.
        EXPECT_EQ(back, GUID_NULL);
    }
}

TEST(CUnknownAggregation, APartAnswersThroughItsOuterObject) {
    auto* outer = new Outer;
    IPart* part = nullptr;
    ASSERT_EQ(outer->QueryInterface(IID_IPart, reinterpret_cast<void**>(&part)), S_OK);
    EXPECT_EQ(part->Value(), 7);
    // One reference from construction and one for the IPart pointer.
    EXPECT_EQ(outer->Count(), 2u) << "the part's reference is the outer object's";
    IUnknown* identity = nullptr;
    ASSERT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
    identity->Release();
    part->Release();
    // Releasing the IPart pointer only took the outer count from 2 to 1; the part lives on through
    // the inner unknown.
    EXPECT_EQ(g_partsAlive, 1);
    outer->Release();
    EXPECT_EQ(g_partsAlive, 0);
}

TEST(FactoryTemplates, MakeObjectsAndRefuseWhatTheyCannotMake) {
    void* object = nullptr;
    // An interface identifier serves as a class that the table does not list.
    EXPECT_EQ(ServerGetClassObject(kTemplates, 1, IID_IPart, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(ServerGetClassObject(kTemplates, 1, kPartClass, IID_IPart, &object), E_NOINTERFACE);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(ServerGetClassObject(kTemplates, 1, kPartClass, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
              S_OK);
    auto* outer = new Outer;
    // Under an outer object only IID_IUnknown may be asked for: another interface would count on
    // the outer object and leave it no hold on the part itself.
    EXPECT_EQ(factory->CreateInstance(outer, IID_IPart, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    outer->Release();
    IPart* part = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPart, reinterpret_cast<void**>(&part)), S_OK);
    // The part and its factory are both alive here; S_OK is expected only after both are released.
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
    part->Release();
    factory->Release();
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST(ClassObjects, ProcessRegistrationsComeFirstAndEndWhenRevoked) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(ServerGetClassObject(kTemplates, 1, kPartClass, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
              S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kPartClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    // The registration keeps its own reference, so the factory stays usable by CoCreateInstance
    // below.
    factory->Release();
    IPart* part = nullptr;
    ASSERT_EQ(CoCreateInstance(kPartClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPart,
                               reinterpret_cast<void**>(&part)),
              S_OK);
    EXPECT_EQ(part->Value(), 7);
    part->Release();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revoke.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    void* object = nullptr;
    // With the registration gone, the class has no source left, as kPartClass is not in the class
    // table.
    EXPECT_EQ(CoCreateInstance(kPartClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPart, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

// Never called: its address tells the module functions which module this code belongs to.
void RegistryAddressInThisProgram() {}

TEST(ClassTable, NamesTheServerLibraryThatCoCreateInstanceLoads) {
    const std::string server =
        ModuleFolderOf(reinterpret_cast<const void*>(&RegistryAddressInThisProgram)) + "libComProbeServer.so";
    ASSERT_EQ(RegisterServerClass(ProbeServer::kProbeClass, u"Probe", server, u"Both"), S_OK);
    std::string found;
    ASSERT_TRUE(FindServerModule(ProbeServer::kProbeClass, found));
    EXPECT_EQ(found, server);
    ProbeServer::IProbe* probe = nullptr;
    ASSERT_EQ(CoCreateInstance(ProbeServer::kProbeClass, nullptr, CLSCTX_ALL, ProbeServer::kProbeInterface,
                               reinterpret_cast<void**>(&probe)),
              S_OK);
    EXPECT_EQ(probe->Answer(), 42);
    probe->Release();

    // Removing the entry is enough to make the class unavailable, although its library was loaded
    // just before.
    ASSERT_EQ(UnregisterServerClass(ProbeServer::kProbeClass), S_OK);
    EXPECT_FALSE(FindServerModule(ProbeServer::kProbeClass, found));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(ProbeServer::kProbeClass, nullptr, CLSCTX_ALL, ProbeServer::kProbeInterface,
                               &object),
              REGDB_E_CLASSNOTREG);

    // An entry whose library does not exist gives the same answer as no entry at all.
    ASSERT_EQ(RegisterServerClass(ProbeServer::kProbeClass, u"Probe", server + ".missing", u"Both"), S_OK);
    EXPECT_EQ(CoCreateInstance(ProbeServer::kProbeClass, nullptr, CLSCTX_ALL, ProbeServer::kProbeInterface,
                               &object),
              REGDB_E_CLASSNOTREG);
}

TEST(FilterRegistrations, ReadBackAsWrittenAndGoWithTheirLibrary) {
    static const AMOVIESETUP_MEDIATYPE types[] = {{&GUID_NULL, &GUID_NULL}, {&kPartClass, &IID_IPart}};
    static const AMOVIESETUP_PIN pins[] = {
        {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, u"Output", 2, types}};
    static const AMOVIESETUP_FILTER filter = {&kPartClass, u"Kovo Part", MERIT_DO_NOT_USE, 1, pins};
    static const CFactoryTemplate templates[] = {{u"Kovo Part", &kPartClass, CPart::Make, &filter}};
    // The last argument chooses between registering (true) and removing (false). The filter record
    // and the class table entry, which names the module holding the given address, come and go
    // together.
    ASSERT_EQ(
        ServerRegister(templates, 1, reinterpret_cast<const void*>(&RegistryAddressInThisProgram), true),
        S_OK);

    RegisteredFilter read;
    ASSERT_TRUE(ReadRegisteredFilter(kPartClass, read));
    EXPECT_EQ(read.clsid, kPartClass);
    EXPECT_EQ(read.name, u"Kovo Part");
    // The value of MERIT_DO_NOT_USE.
    EXPECT_EQ(read.merit, 0x200000u);
    ASSERT_EQ(read.pins.size(), 1u);
    EXPECT_EQ(read.pins[0].name, u"Input");
    EXPECT_FALSE(read.pins[0].output || read.pins[0].rendered || read.pins[0].zero || read.pins[0].many);
    EXPECT_EQ(read.pins[0].connectsToPin, u"Output");
    ASSERT_EQ(read.pins[0].mediaTypes.size(), 2u);
    std::string module;
    EXPECT_TRUE(FindServerModule(kPartClass, module));

    ASSERT_EQ(
        ServerRegister(templates, 1, reinterpret_cast<const void*>(&RegistryAddressInThisProgram), false),
        S_OK);
    EXPECT_FALSE(ReadRegisteredFilter(kPartClass, read));
    EXPECT_FALSE(FindServerModule(kPartClass, module));
}

} // namespace
} // namespace Velmora
