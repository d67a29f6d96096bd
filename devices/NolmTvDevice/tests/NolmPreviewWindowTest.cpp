// The preview window adapters over a stand-in device video interface and renderer: which adapter a
// mode picks, the renderer flags, what each adapter forwards or refuses before and after Attach, and
// the custom renderers' name and component id from the preview parameters.
#include "NolmPreviewWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace Velmora::NolmDevices {
namespace {

// The answer of the custom and Palvo adapters, and of the null adapter's RePaint, while nothing is
// attached; the plain adapter answers E_FAIL instead. The cast is needed because the literal does
// not fit a signed HRESULT.
constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x80043406u);
// What the stand-in renderer answers to the drawing operations, so that a forwarded call shows.
constexpr HRESULT kForwarded = 7;

// Every kind of renderer at once; it notes its initialise and close.
class Renderer final : public NolmMulti<INolmTunerRenderer, INolmTunerCustomRenderer, INolmTunerPalvoRenderer,
                                        INolmTunerCustomPalvoRenderer> {
public:
    Renderer()
        : NolmMulti(IID_INolmTunerRenderer, IID_INolmTunerCustomRenderer, IID_INolmTunerPalvoRenderer,
                    IID_INolmTunerCustomPalvoRenderer) {}
    HRESULT Initialize(LONG value) override {
        flags = value;
        ++initialised;
        return initialiseResult;
    }
    // Notes the id and text, then goes through the short form, so flags and count are kept the
    // same way for custom and ordinary renderers.
    HRESULT Initialize(LONG value, GUID id, BSTR text) override {
        component = id;
        // A null text gets a visible mark, so it cannot pass for an empty name.
        name = text != nullptr ? text : u"(none)";
        return Initialize(value);
    }
    HRESULT GetCustomInterface(REFIID, void**) override { return kForwarded; }
    HRESULT PutOwner(NolmWindow) override { return kForwarded; }
    HRESULT PutVideoPosition(const NolmRect*, const NolmRect*) override { return kForwarded; }
    HRESULT GetColorKey(LONG*, LONG*, LONG*, LONG*) override { return kForwarded; }
    HRESULT RePaint(NolmWindow, NolmDc) override { return kForwarded; }
    HRESULT DisplayModeChanged(NolmWindow) override { return kForwarded; }
    HRESULT GetCurrentImage(LONG*, BYTE**) override { return kForwarded; }
    HRESULT PutZoomMode(LONG) override { return kForwarded; }
    HRESULT GetZoomMode(LONG*) override { return kForwarded; }
    HRESULT Close(LONG) override {
        ++closed;
        return E_FAIL; // not used by the adapters
    }
    // Release returns the count that remains, so the pair reads the current count without changing
    // it.
    uint32_t References() {
        AddRef();
        return Release();
    }

    // -1 differs from all the flags the tests expect, so a renderer that was not initialised does
    // not look like one started with 0.
    LONG flags = -1;
    int initialised = 0;
    int closed = 0;
    // Set by a test before Attach to make the renderer fail to start.
    HRESULT initialiseResult = S_OK;
    GUID component{};
    std::u16string name;
};

// The device video interface: hands out the renderer for any renderer id.
class Video final : public NolmUnknown<INolmTunerVideo> {
public:
    explicit Video(Renderer* renderer) : NolmMulti(IID_INolmTunerVideo), m_renderer(renderer) {}
    // Passes the requested id on to the renderer, which supports all four kinds, so the id an
    // adapter asks for decides which interface it works with. The caller owns the reference it
    // gets.
    HRESULT GetStreamInterface(REFIID iid, void** object) override { return m_renderer->QueryInterface(iid, object); }
    HRESULT Open(LONG) override { return E_NOTIMPL; }
    HRESULT GetEventHandle(LONG, HANDLE*) override { return E_NOTIMPL; }
    HRESULT GetLastError(HRESULT*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetInputAudioInfo(LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetOutputAudioInfo(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT GetFormat(INolmTunerVideoFormat**) override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT GetAudioInterface(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT Run(LONG) override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Stop(LONG) override { return E_NOTIMPL; }
    HRESULT GetState(LONG*) override { return E_NOTIMPL; }
    HRESULT Close(LONG) override { return E_NOTIMPL; }

private:
    // Not counted, so that the renderer's count shows what the adapters hold. The renderer
    // therefore has to outlive this object.
    Renderer* m_renderer;
};

// Preview parameters holding texts.
class Parameters final : public NolmUnknown<INolmMedia> {
public:
    explicit Parameters(std::map<LONG, std::u16string> texts) : NolmMulti(IID_INolmMedia), m_texts(std::move(texts)) {}
    HRESULT GetProperty(LONG id, VARIANT* value) override {
        // Clears what the caller passed in, so the VARIANT must be initialised before the call.
        VariantClear(value);
        const auto found = m_texts.find(id);
        if (found == m_texts.end()) {
            // An absent property is an error, not an empty value; the custom adapters' Open gives
            // this same code when the name is missing.
            return E_INVALIDARG;
        }
        value->vt = VT_BSTR;
        // A fresh copy that belongs to the caller, who frees it by clearing the VARIANT.
        value->bstrVal = SysAllocString(found->second.c_str());
        return S_OK;
    }
    HRESULT GetAllProperties(ULONG*, LONG**, VARIANT**) override { return E_NOTIMPL; }
    HRESULT PutProperty(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT Clone(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT ClearProperties() override { return E_NOTIMPL; }
    HRESULT CopyFrom(REFIID, INolmMedia*) override { return E_NOTIMPL; }

private:
    std::map<LONG, std::u16string> m_texts;
};

// The renderer is declared first and so destroyed last, as Video keeps a bare pointer to it.
struct Stand {
    NolmRef<Renderer> renderer{new Renderer};
    NolmRef<Video> video{new Video(renderer.Get())};
    // Handed out as plain IUnknown, so an adapter has to query for the video interface itself.
    IUnknown* Device() const { return static_cast<INolmTunerVideo*>(video.Get()); }
};

// Property 11177 holds the renderer's name and 11145 its component id in the braced text form.
NolmRef<Parameters> CustomParameters() {
    return NolmRef<Parameters>(new Parameters({{11177, u"Picture in picture"},
                                               {11145, u"{A1B2C3D4-0001-0002-0304-05060708090A}"}}));
}

TEST(NolmPreviewWindowTest, TheModePicksTheAdapterAndTheRendererFlags) {
    // Bits 0x2000 and 0x8000 lead to a Palvo adapter whether or not 0x1 is set, and 0x4000 makes
    // it the custom one: 0x6000 = 0x2000 + 0x4000. Without a Palvo bit, 0x1 is required: 0x4120
    // has 0x4000 but still gives the null adapter, while 0x4001 gives the custom one.
    const struct {
        LONG mode;
        std::function<bool(NolmBasePreviewWindow*)> is;
    } choices[] = {
        {0x6000, [](auto* w) { return dynamic_cast<NolmCustomPalvoPreviewWindow*>(w) != nullptr; }},
        {0xC001, [](auto* w) { return dynamic_cast<NolmCustomPalvoPreviewWindow*>(w) != nullptr; }},
        {0x2000, [](auto* w) { return dynamic_cast<NolmPalvoPreviewWindow*>(w) != nullptr; }},
        {0x8001, [](auto* w) { return dynamic_cast<NolmPalvoPreviewWindow*>(w) != nullptr; }},
        {0x4120, [](auto* w) { return dynamic_cast<NolmNullPreviewWindow*>(w) != nullptr; }},
        {0x1000, [](auto* w) { return dynamic_cast<NolmNullPreviewWindow*>(w) != nullptr; }},
        {0x4001, [](auto* w) { return dynamic_cast<NolmCustomPreviewWindow*>(w) != nullptr; }},
        {0x10121, [](auto* w) { return dynamic_cast<NolmPreviewWindow*>(w) != nullptr; }},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(::testing::Message() << std::hex << choice.mode);
        // The temporary adapter lives to the end of the full expression, so the bare pointer is
        // valid throughout the check.
        EXPECT_TRUE(choice.is(MakePreviewWindow(choice.mode).get()));
    }

    // Two bits count here: a clear 0x20 gives flag 2, and a set 0x10000 gives 0x1000. So 0x10001
    // gives 0x1002, and 0x10021 just 0x1000.
    const LONG flags[][2] = {{0x121, 0}, {0x1, 2}, {0x10001, 0x1002}, {0x10021, 0x1000}};
    for (const auto& [mode, expected] : flags) {
        SCOPED_TRACE(::testing::Message() << std::hex << mode);
        Stand stand;
        NolmPreviewWindow window;
        // Open takes the mode and Attach turns it into the renderer's flags, hence this order. The
        // plain adapter needs no parameters.
        ASSERT_EQ(window.Open(mode, IID_INolmMedia, nullptr), S_OK);
        ASSERT_EQ(window.Attach(stand.Device()), S_OK);
        EXPECT_EQ(stand.renderer->flags, expected);
    }
}

TEST(NolmPreviewWindowTest, EachAdapterForwardsOrRefusesBeforeAndAfterAttach) {
    constexpr HRESULT N = NOLM_E_NOT_OFFERED;
    // One row holds an adapter's expected answers through its whole life: fresh, attached,
    // attached again and closed.
    const struct Row {
        const char* name;
        std::function<std::unique_ptr<NolmBasePreviewWindow>()> make;
        HRESULT detached;       // PutOwner before Attach
        // Attach while a device is attached already. The null adapter takes it again with S_OK;
        // the others refuse.
        HRESULT attachTwice;
        // Close with nothing attached, checked on the fresh adapter and again after the first
        // Close, so a closed adapter has to answer like a new one.
        HRESULT closeDetached;
        HRESULT custom[2];      // GetCustomInterface before and after Attach
        HRESULT zoom[3];        // GetZoomMode before Attach; GetZoomMode and PutZoomMode after
        HRESULT position;       // PutVideoPosition after Attach
        HRESULT repaint[2];     // RePaint before and after Attach
    } rows[] = {
        {"plain", [] { return std::make_unique<NolmPreviewWindow>(); }, E_FAIL, E_FAIL, E_FAIL, {N, N}, {N, N, N},
         kForwarded, {E_FAIL, kForwarded}},
        {"custom", [] { return std::make_unique<NolmCustomPreviewWindow>(); }, kNotAttached, kNotAttached, S_FALSE,
         {kNotAttached, kForwarded}, {N, N, N}, kForwarded, {kNotAttached, kForwarded}},
        {"Palvo", [] { return std::make_unique<NolmPalvoPreviewWindow>(); }, kNotAttached, kNotAttached, S_FALSE,
         {kNotAttached, N}, {kNotAttached, kForwarded, kForwarded}, kForwarded, {kNotAttached, kForwarded}},
        {"custom Palvo", [] { return std::make_unique<NolmCustomPalvoPreviewWindow>(); }, kNotAttached, kNotAttached,
         S_FALSE, {kNotAttached, kForwarded}, {kNotAttached, kForwarded, kForwarded}, kForwarded, {kNotAttached, kForwarded}},
        {"null", [] { return std::make_unique<NolmNullPreviewWindow>(); }, S_OK, S_OK, S_FALSE, {N, N}, {N, N, N}, N,
         {kNotAttached, S_OK}},
    };
    const NolmRect area{0, 0, 320, 240};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stand stand;
        // The count before the adapter exists, with the references Stand holds, is the level it
        // must return to after Close.
        const uint32_t unheld = stand.renderer->References();
        std::unique_ptr<NolmBasePreviewWindow> window = row.make();
        LONG a = 0, b = 0, c = 0, key = 0;
        BYTE* image = nullptr;
        void* custom = nullptr;
        EXPECT_EQ(window->PutOwner(1), row.detached);
        EXPECT_EQ(window->GetZoomMode(&a), row.zoom[0]);
        EXPECT_EQ(window->GetCustomInterface(IID_IUnknown, &custom), row.custom[0]);
        EXPECT_EQ(window->RePaint(1, 2), row.repaint[0]);
        EXPECT_EQ(window->Close(0), row.closeDetached);

        // All rows share mode 0x4001 and full parameters: the custom adapters require the name and
        // id, and the others open with them too.
        ASSERT_EQ(window->Open(0x4001, IID_INolmMedia, CustomParameters().Get()), S_OK);
        ASSERT_EQ(window->Attach(stand.Device()), S_OK);
        EXPECT_EQ(window->Attach(stand.Device()), row.attachTwice);
        EXPECT_EQ(window->GetCustomInterface(IID_IUnknown, &custom), row.custom[1]);
        EXPECT_EQ(window->GetZoomMode(&a), row.zoom[1]);
        EXPECT_EQ(window->PutZoomMode(2), row.zoom[2]);
        EXPECT_EQ(window->PutVideoPosition(nullptr, &area), row.position);
        EXPECT_EQ(window->RePaint(1, 2), row.repaint[1]);
        // A refused PutVideoPosition marks the null adapter's row. That adapter refuses the
        // drawing queries as well, but accepts owner and display mode changes with S_OK, since it
        // has nothing to pass them to.
        const HRESULT drawn = row.position == N ? N : kForwarded;
        EXPECT_EQ(window->GetColorKey(&a, &b, &c, &key), drawn);
        EXPECT_EQ(window->GetCurrentImage(&a, &image), drawn);
        EXPECT_EQ(window->PutOwner(1), row.position == N ? S_OK : kForwarded);
        EXPECT_EQ(window->DisplayModeChanged(1), row.position == N ? S_OK : kForwarded);

        EXPECT_EQ(window->Close(0), S_OK);
        EXPECT_EQ(window->Close(0), row.closeDetached);
        // The null adapter does not close a renderer. For the others the count is 1 after two
        // Close calls: the second found nothing attached.
        EXPECT_EQ(stand.renderer->closed, row.position == N ? 0 : 1);
        EXPECT_EQ(stand.renderer->References(), unheld); // the renderer was let go
    }
}

TEST(NolmPreviewWindowTest, CustomRenderersGetTheNameAndIdOfTheParameters) {
    // The first three groups of the id's text are read as numbers, the rest byte by byte:
    // "0304-0506..." becomes 0x03, 0x04, 0x05, 0x06 and so on.
    const GUID expected{0xA1B2C3D4, 0x0001, 0x0002, {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}};
    const struct {
        const char* name;
        std::function<std::unique_ptr<NolmBasePreviewWindow>()> make;
        // 0x4001 lacks 0x20, which gives the custom renderer flag 2; the custom Palvo renderer
        // gets 0 for the same mode.
        LONG flags; // for mode 0x4001
    } rows[] = {
        {"custom", [] { return std::make_unique<NolmCustomPreviewWindow>(); }, 2},
        {"custom Palvo", [] { return std::make_unique<NolmCustomPalvoPreviewWindow>(); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Stand stand;
        std::unique_ptr<NolmBasePreviewWindow> window = row.make();
        // The three refused calls go to the same adapter that is opened properly afterwards, so a
        // failed Open must leave it usable.
        EXPECT_EQ(window->Open(0x4001, IID_INolmMedia, nullptr), E_POINTER);
        // The id is valid here, so the missing name alone can cause the refusal; in the next case
        // the name is present and the id is unreadable.
        NolmRef<Parameters> nameless(new Parameters({{11145, u"{A1B2C3D4-0001-0002-0304-05060708090A}"}}));
        EXPECT_EQ(window->Open(0x4001, IID_INolmMedia, nameless.Get()), E_INVALIDARG);
        // For an unreadable id any failure code will do; which one is not part of the rule.
        NolmRef<Parameters> badId(new Parameters({{11177, u"x"}, {11145, u"not an id"}}));
        EXPECT_TRUE(FAILED(window->Open(0x4001, IID_INolmMedia, badId.Get())));

        ASSERT_EQ(window->Open(0x4001, IID_INolmMedia, CustomParameters().Get()), S_OK);
        ASSERT_EQ(window->Attach(stand.Device()), S_OK);
        EXPECT_EQ(stand.renderer->flags, row.flags);
        // Name and id reach the renderer during Attach, through the long form of Initialize.
        EXPECT_EQ(stand.renderer->name, u"Picture in picture");
        EXPECT_TRUE(stand.renderer->component == expected);
    }
}

TEST(NolmPreviewWindowTest, AttachNeedsTheVideoInterfaceAndKeepsARendererThatFailedToStart) {
    Stand stand;
    // Makes both forms of Initialize fail, while the rest of the renderer keeps working.
    stand.renderer->initialiseResult = E_ACCESSDENIED;
    NolmPalvoPreviewWindow window;
    EXPECT_EQ(window.Attach(nullptr), E_POINTER);
    // A live object without the video interface. The cast picks one of the renderer's several
    // interfaces, as the way to IUnknown would otherwise be ambiguous.
    EXPECT_EQ(window.Attach(static_cast<INolmTunerRenderer*>(stand.renderer.Get())), E_NOINTERFACE);
    // The start failure is returned, but the adapter keeps the renderer, so a caller still has to
    // call Close after a failed Attach; the single close counted below comes from that.
    EXPECT_EQ(window.Attach(stand.Device()), E_ACCESSDENIED);
    EXPECT_EQ(window.PutOwner(1), kForwarded); // attached all the same
    EXPECT_EQ(window.Close(0), S_OK);
    EXPECT_EQ(stand.renderer->closed, 1);
}

} // namespace
} // namespace Velmora::NolmDevices
