// The effect plug-ins the title and shake dialogs' tests load: a titler of PROBE_LENGTH frames that
// draws its title and sub-title in its font and colours over a band that moves with the frame, and a
// movie shake that draws one bar per clip of its media list. PROBE_CATEGORY chooses which.
#include "AssetItem/ILAssetItemList.h"
#include "CoreKit/LString.h"
#include "TBaseU/TImage.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "TransitionInterface/TransitionKind.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace Velmora;

// These replace a width or height of zero or less in Render. The height is also the scale against
// which the titler sizes its font.
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 480;

// FillRect leaves out the right and bottom edges, so exactly width by height pixels are painted.
// The brush is made for each call and must be deleted here, or every frame would leak GDI objects.
void Fill(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    const RECT rect{x, y, x + width, y + height};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// What both probes share: the frame rate they were given, their picture and their kind.
class ProbeEffect : public virtual ITransition {
public:
    explicit ProbeEffect(const GUID& kind) : m_kind(kind) {}
    // The object deletes itself, so it must come from new, as in the factories and Clone. The
    // picture returned by a render call is a member and goes with it.
    void Release() override { delete this; }
    const GUID* GetKind() override { return &m_kind; }
    void SetFrameRate(int, int) override {}
    TImage* RenderFrameMode0(int frame, int width, int height) override { return Render(frame, width, height); }
    TImage* RenderFrameMode1(int frame, int width, int height) override { return Render(frame, width, height); }
    TImage* RenderFrameMode2(int frame, int width, int height) override { return Render(frame, width, height); }

protected:
    // Render calls this with a positive size and a valid DC. It doesn't clear the picture first,
    // so an implementation has to paint the whole ground itself, as both do with their first Fill.
    virtual void Draw(HDC dc, int frame, int width, int height) = 0;

private:
    // All three render modes end here. The result points to m_picture and is no copy, so the next
    // render on the same object draws over it.
    TImage* Render(int frame, int width, int height) {
        width = width > 0 ? width : kDefaultWidth;
        height = height > 0 ? height : kDefaultHeight;
        if (!m_picture.Create(width, height, 24) || m_picture.GetDC() == HDC{}) {
            return nullptr;
        }
        Draw(m_picture.GetDC(), frame, width, height);
        return &m_picture;
    }

    GUID m_kind;
    TImage m_picture;
};

class ProbeTitler final : public ProbeEffect, public ITransitionTitler {
public:
    ProbeTitler() : ProbeEffect(TransitionKind::Titler) {}
    // The copy carries the text, font and colours set so far, and shares the background item with
    // the original.
    ITransition* Clone() override { return new ProbeTitler(*this); }
    int GetLength() override { return PROBE_LENGTH; }
    // A null text becomes an empty one, because a std::u16string can't be assigned from a null
    // pointer.
    void SetText(const char16_t* title, const char16_t* subTitle) override {
        m_title = title ? title : u"";
        m_subTitle = subTitle ? subTitle : u"";
    }
    // The specification is a face name that may be followed by ":bold" and ":italic". It is stored
    // whole and taken apart in Draw.
    void SetFont(const char16_t* faceSpec, int size) override {
        m_face = faceSpec ? faceSpec : u"";
        m_size = size;
    }
    void SetWideFont(const char16_t*, int) override {}
    void SetColor(uint32_t colour) override { m_colour = colour; }
    void SetShadow(bool on, uint32_t colour, int, int, int) override {
        m_shadow = on;
        m_shadowColour = colour;
    }
    void SetEdge1(int width, uint32_t colour) override {
        m_edge = width;
        m_edgeColour = colour;
    }
    void SetEdge2(int, uint32_t) override {}
    void SetGradation(int, uint32_t, uint32_t) override {}
    void SetLineBlend(bool) override {}
    void SetTime(const LVideoTime&) override {}
    // Draw tests only whether an item is set, to choose the ground colour. The item's own picture
    // is not drawn.
    void SetBackground(std::shared_ptr<ILAssetItem> item) override { m_background = std::move(item); }
    void SetBackgroundColor(uint32_t) override {}

protected:
    void Draw(HDC dc, int frame, int width, int height) override {
        // A chapter's picture behind the title is a grey-blue ground; a title of its own a dark one.
        Fill(dc, 0, 0, width, height, m_background ? RGB(70, 96, 120) : RGB(18, 28, 44));
        const int band = std::max(1, height / 12);
        // The band moves down 7 pixels a frame and wraps before it leaves the picture. At height
        // 480 it is 40 high and wraps at 440, so frame 10 puts it at 70 and frame 63 at 441 % 440
        // = 1. For a height of 1 the difference is 0, and max keeps the remainder from dividing by
        // zero.
        Fill(dc, 0, (frame * 7) % std::max(1, height - band), width, band, RGB(40, 60, 84));
        LOGFONTW font{};
        // The size is scaled to the picture: size 40 gives 40 * 480 / 960 = 20 at height 480 and
        // 45 at height 1080, never below 8. A negative lfHeight asks GDI for the character height
        // instead of the cell height.
        font.lfHeight = -std::max(8, m_size * height / (2 * kDefaultHeight));
        font.lfWeight = m_face.find(u":bold") != std::u16string::npos ? 700 : 400;
        font.lfItalic = m_face.find(u":italic") != std::u16string::npos ? 1 : 0;
        // Without a colon, find gives npos and substr keeps the whole string.
        const std::u16string face = m_face.substr(0, m_face.find(u':'));
        // The count includes the terminator for short names. A longer name is cut to LF_FACESIZE -
        // 1 characters, and the zeroed LOGFONTW supplies the terminator in the last element.
        std::copy_n(face.c_str(), std::min<size_t>(face.size() + 1, LF_FACESIZE - 1), font.lfFaceName);
        const HFONT made = CreateFontIndirectW(&font);
        const HGDIOBJ old = SelectObject(dc, HGDIOBJ(made));
        // Without this each DrawTextW would fill the background behind its letters and cover the
        // band and the layers drawn before it.
        SetBkMode(dc, TRANSPARENT);
        RECT titleRect{0, height / 4, width, height / 2};
        RECT subRect{0, height / 2, width, height * 3 / 4};
        // Shadow, edge and face are drawn in this order because each covers the one before; the
        // face has to come last to stay readable.
        if (m_shadow) {
            // The mask drops the top byte and leaves the 24 colour bits of a COLORREF, so
            // 0xFFFFFFFF becomes 0xFFFFFF.
            SetTextColor(dc, m_shadowColour & 0xFFFFFF);
            RECT shade = titleRect;
            OffsetRect(&shade, 2, 2);
            DrawTextW(dc, m_title.c_str(), -1, &shade, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // The width only switches the edge on. Whatever its value, the outline is four copies of
        // the title, each one pixel off.
        if (m_edge > 0) {
            SetTextColor(dc, m_edgeColour & 0xFFFFFF);
            for (const POINT at : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}}) {
                RECT edge = titleRect;
                OffsetRect(&edge, at.x, at.y);
                DrawTextW(dc, m_title.c_str(), -1, &edge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        SetTextColor(dc, m_colour & 0xFFFFFF);
        DrawTextW(dc, m_title.c_str(), -1, &titleRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawTextW(dc, m_subTitle.c_str(), -1, &subRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The old font goes back first, since a GDI object must not be deleted while a DC has it
        // selected.
        SelectObject(dc, old);
        DeleteObject(HGDIOBJ(made));
    }

private:
    ProbeTitler(const ProbeTitler& other) = default;

    std::u16string m_title;
    std::u16string m_subTitle;
    std::u16string m_face;
    int m_size = 40;
    uint32_t m_colour = 0xFFFFFFFF;
    bool m_shadow = false;
    uint32_t m_shadowColour = 0;
    int m_edge = 0;
    uint32_t m_edgeColour = 0;
    std::shared_ptr<ILAssetItem> m_background;
};

class ProbeShake final : public ProbeEffect, public ITransitionShake {
public:
    ProbeShake() : ProbeEffect(TransitionKind::Shake) {}
    ITransition* Clone() override { return new ProbeShake(*this); }
    int GetLength() override { return 60; }
    void SetStructManager(ILDvdStructManager*) override {}
    // Only the number of items is kept, so the list need not outlive the call. A null list counts
    // as no clips, and Draw then paints just the ground.
    void SetMediaList(const ILAssetItemList* list) override { m_clips = list ? list->items.size() : 0; }
    LString GetSoundFile() override { return LString(); }

protected:
    void Draw(HDC dc, int frame, int width, int height) override {
        Fill(dc, 0, 0, width, height, RGB(24, 20, 34));
        const int count = static_cast<int>(m_clips);
        for (int i = 0; i < count; ++i) {
            // Each left edge is computed from the full width, so rounding doesn't add up from bar
            // to bar. At width 720 with 3 clips the slots start at 0, 240 and 480, and each bar is
            // 240 - 8 = 232 wide with a 4 pixel margin on both sides.
            const int left = width * i / std::max(1, count);
            // Adding the index makes neighbouring bars move in opposite directions, and each bar
            // changes direction on every frame.
            const int shake = (frame + i) % 2 == 0 ? 3 : -3;
            Fill(dc, left + 4, height / 4 + shake, width / std::max(1, count) - 8, height / 2,
                 RGB(60 + 30 * (i % 6), 120, 200 - 20 * (i % 6)));
        }
    }

private:
    ProbeShake(const ProbeShake& other) = default;
    size_t m_clips = 0;
};

// PROBE_CATEGORY puts only one of the two factories into g_rows, so the other is unused in that
// build and would cause a warning.
[[maybe_unused]] ITransition* CreateTitler() {
    return new ProbeTitler();
}
[[maybe_unused]] ITransition* CreateShake() {
    return new ProbeShake();
}

#if PROBE_CATEGORY == 1
const TransitionClassEntry g_rows[] = {{TransitionKind::Titler, &CreateTitler, 1, 1}};
#else
const TransitionClassEntry g_rows[] = {{TransitionKind::Shake, &CreateShake, 1, 1}};
#endif

// The category, first GUID field and display name come from macros, so one source can be built
// into plug-ins with distinct identities. The category has to agree with the row chosen by the #if
// above.
const TransitionPluginDefinition g_definition = {
    static_cast<TransitionCategory>(PROBE_CATEGORY),
    "PagesProbe",
    {PROBE_ID, 0x7A6E, 0x4C1D, {0x91, 0x13, 0x35, 0x57, 0x79, 0x9B, 0xBD, 0xDF}},
    PROBE_DISPLAY_NAME,
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

const TransitionPluginRegistration g_registration(g_definition);

} // namespace
