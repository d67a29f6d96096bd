// The scene-change plug-in the slide-show dialogs' tests load: three effects ("No scene change" of
// 0 ms, "Wipe" of 2000 ms and "Fade" of 1000 ms), each a wipe from the outgoing still to the incoming
// one, drawn from the stills' own pictures. Every SetClips appends "<effect> <outgoing> <incoming>"
// (the files' names, "-" for none) as a line to the file VELMORA_SCENE_PROBE_LOG names, so a test can
// follow which stills a preview joined.
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LString.h"
#include "TBaseU/TImage.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "TransitionInterface/TransitionKind.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace Velmora;

struct ProbeEffectRow {
    uint32_t id;
    const char16_t* name;
    int durationMs;
};

// A row's position is the effect's index, which CreateWipe's template argument and g_rows use too.
// Adding or moving a row means changing g_rows with it.
constexpr ProbeEffectRow kEffects[] = {
    {0x4E4F4E45, u"No scene change", 0}, // "NONE"
    {0x57495045, u"Wipe", 2000},         // "WIPE"
    {0x46414445, u"Fade", 1000},         // "FADE"
};
constexpr int kEffectCount = static_cast<int>(sizeof kEffects / sizeof kEffects[0]);

// The effect `idOrIndex` names: an offered id, else an index; -1 for none.
int FindEffect(int idOrIndex) {
    // Ids are tried before indexes; they are far larger than any index, so the two can't collide.
    // 0x57495045 and 1 both give 1, while 3 gives -1.
    for (int i = 0; i < kEffectCount; ++i) {
        if (static_cast<int>(kEffects[i].id) == idOrIndex) {
            return i;
        }
    }
    return idOrIndex >= 0 && idOrIndex < kEffectCount ? idOrIndex : -1;
}

std::string FileNameOf(const std::shared_ptr<ILAssetItem>& item) {
    if (!item) {
        return "-";
    }
    const std::u16string path = item->GetPathName().GetString();
    // Either kind of slash ends the folder part, and a path with neither is taken whole.
    const size_t slash = path.find_last_of(u"/\\");
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    return std::string(name.begin(), name.end()); // the tests' names are ASCII
}

void Fill(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    const RECT rect{x, y, x + width, y + height};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// What the catalogue object and the effects share: the list of effects.
class ProbeSceneChangeBase : public virtual ITransitionSceneChange {
public:
    // An unknown id or index leaves the current selection as it was, so m_effect stays a valid
    // index into kEffects.
    void SelectEffect(int idOrIndex) override {
        const int found = FindEffect(idOrIndex);
        if (found >= 0) {
            m_effect = found;
        }
    }
    int GetEffectCount() override { return kEffectCount; }
    // An unknown effect gives an all-zero GUID, and GetEffectName likewise gives an empty name.
    GUID GetEffectGuid(int idOrIndex) override {
        const int found = FindEffect(idOrIndex);
        return found >= 0 ? TransitionKind::SceneChangeEffectGuid(kEffects[found].id) : GUID{};
    }
    LString GetEffectName(int idOrIndex) override {
        const int found = FindEffect(idOrIndex);
        return found >= 0 ? LString(kEffects[found].name) : LString();
    }
    LString GetEffectNameByGuid(const GUID* guid) override {
        // The null test sits in the loop's condition, so a null GUID skips the search and falls
        // through to the empty name.
        for (int i = 0; guid != nullptr && i < kEffectCount; ++i) {
            const GUID kind = TransitionKind::SceneChangeEffectGuid(kEffects[i].id);
            if (std::memcmp(&kind, guid, sizeof kind) == 0) {
                return LString(kEffects[i].name);
            }
        }
        return LString();
    }
    // A result of 0 is ambiguous: it stands for an unknown effect and also for the first one,
    // which lasts 0 ms.
    int GetEffectDuration(int idOrIndex) override {
        const int found = FindEffect(idOrIndex);
        return found >= 0 ? kEffects[found].durationMs : 0;
    }
    // This takes an index only, unlike the lookups above, which also accept an id.
    int GetEffectId(int index) override {
        return index >= 0 && index < kEffectCount ? static_cast<int>(kEffects[index].id) : 0;
    }

protected:
    // The index is not checked here, and the derived classes use it directly on kEffects, so it
    // must be from 0 to kEffectCount - 1.
    explicit ProbeSceneChangeBase(int effect) : m_effect(effect) {}
    int m_effect;
};

// One effect: a wipe from left to right over its length.
class ProbeWipe final : public ProbeSceneChangeBase {
public:
    // Kind and length are taken from the effect given here. A later SelectEffect changes m_effect
    // alone: the length follows at the next SetClips, and the kind stays.
    explicit ProbeWipe(int effect)
        : ProbeSceneChangeBase(effect), m_kind(TransitionKind::SceneChangeEffectGuid(kEffects[effect].id)),
          m_lengthMs(kEffects[effect].durationMs) {}

    void Release() override { delete this; }
    ITransition* Clone() override { return new ProbeWipe(*this); }
    const GUID* GetKind() override { return &m_kind; }
    void SetFrameRate(int numerator, int denominator) override {
        m_numerator = numerator;
        // GetLength divides by the denominator, so zero or less is replaced by 1.
        m_denominator = denominator > 0 ? denominator : 1;
    }
    TImage* RenderFrameMode0(int frame, int width, int height) override {
        return Render(frame, width, height);
    }
    TImage* RenderFrameMode1(int frame, int width, int height) override {
        return Render(frame, width, height);
    }
    TImage* RenderFrameMode2(int frame, int width, int height) override {
        return Render(frame, width, height);
    }
    int GetLength() override {
        // At the default rate 2000 ms give 2000 * 30000 / 1001000 = 59 frames, rounded down, and
        // 1000 ms give 29. The product is formed in 64 bits because 100000 ms at this rate would
        // already overflow an int. The effect of 0 ms still gets one frame.
        const int64_t frames =
            static_cast<int64_t>(m_lengthMs) * m_numerator / (int64_t(m_denominator) * 1000);
        return static_cast<int>(std::max<int64_t>(frames, 1));
    }
    void SetClips(std::shared_ptr<ILAssetItem> outgoing, int outgoingRotation,
                  std::shared_ptr<ILAssetItem> incoming, int incomingRotation) override {
        m_outgoing = std::move(outgoing);
        m_incoming = std::move(incoming);
        m_outgoingRotation = outgoingRotation;
        m_incomingRotation = incomingRotation;
        // This returns the length to the selected effect's own, so a SetLength made before
        // SetClips is lost and has to be made after it.
        m_lengthMs = kEffects[m_effect].durationMs;
        // Render's width is never 0, so this makes its next call extract both stills again instead
        // of showing those of the earlier clips.
        m_pictureWidth = 0;
        if (const char* log = std::getenv("VELMORA_SCENE_PROBE_LOG"); log != nullptr && *log != 0) {
            std::ofstream(log, std::ios::app)
                << std::string(kEffects[m_effect].name,
                               kEffects[m_effect].name +
                                   std::char_traits<char16_t>::length(kEffects[m_effect].name))
                << " " << FileNameOf(m_outgoing) << " " << FileNameOf(m_incoming) << "\n";
        }
    }
    void SetLength(const LVideoTime& time) override { m_lengthMs = static_cast<int>(time.GetMilliSec()); }

private:
    // The extracted stills are held by unique_ptr and can't be copied, so a clone gets the
    // settings and shared items but starts with picture size 0 and extracts its own stills at its
    // first render. The interfaces are named in the list because virtual bases are initialised by
    // the most derived class.
    ProbeWipe(const ProbeWipe& other)
        : ITransition(), ITransitionSceneChange(), ProbeSceneChangeBase(other.m_effect), m_kind(other.m_kind),
          m_lengthMs(other.m_lengthMs), m_numerator(other.m_numerator), m_denominator(other.m_denominator),
          m_outgoing(other.m_outgoing), m_incoming(other.m_incoming),
          m_outgoingRotation(other.m_outgoingRotation), m_incomingRotation(other.m_incomingRotation) {}

    static std::unique_ptr<TImage> Picture(const std::shared_ptr<ILAssetItem>& item, int width, int height,
                                           int rotation) {
        if (!item) {
            return nullptr;
        }
        LPictureFormat format;
        format.width = width;
        format.height = height;
        format.rotation = rotation;
        // The unique_ptr takes over the extracted image, so one that turns out invalid is freed on
        // return.
        std::unique_ptr<TImage> picture(item->ExtractImage(format, LVideoTime()));
        // Null stands for no item as well as a failed extraction, and Draw paints both as grey.
        return picture && picture->IsValid() ? std::move(picture) : nullptr;
    }

    void Draw(HDC dc, const std::unique_ptr<TImage>& picture, int left, int right, int height) {
        if (picture == nullptr) {
            Fill(dc, left, 0, right - left, height, RGB(96, 96, 96));
            return;
        }
        const HDC source = picture->GetDC();
        // Source and target use the same columns, so the stills stand still while the edge passes
        // over them. The height is limited to the picture's own, so no rows beyond its end are
        // asked for.
        BitBlt(dc, left, 0, right - left, std::min(height, picture->GetHeight()), source, left, 0, SRCCOPY);
    }

    TImage* Render(int frame, int width, int height) {
        width = width > 0 ? width : 720;
        height = height > 0 ? height : 480;
        // Extraction is done only when the size changes or SetClips has cleared the width, so the
        // frames of a preview reuse the same two stills.
        if (m_pictureWidth != width || m_pictureHeight != height) {
            m_from = Picture(m_outgoing, width, height, m_outgoingRotation);
            m_to = Picture(m_incoming, width, height, m_incomingRotation);
            m_pictureWidth = width;
            m_pictureHeight = height;
        }
        if (!m_frame.Create(width, height, 24) || m_frame.GetDC() == HDC{}) {
            return nullptr;
        }
        const int length = GetLength();
        // With width 720 and 59 frames, frame 30 puts the edge at 21600 / 59 = 366. Frame 0 shows
        // only the outgoing still. The clamp keeps frames outside the range from moving the edge
        // out of the picture, so frame 59 and later show only the incoming one.
        const int edge = std::clamp(width * frame / std::max(length, 1), 0, width);
        Draw(m_frame.GetDC(), m_to, 0, edge, height);
        Draw(m_frame.GetDC(), m_from, edge, width, height);
        // The frame belongs to this object and is drawn over by its next render.
        return &m_frame;
    }

    GUID m_kind;
    int m_lengthMs;
    // Until SetFrameRate is called the rate is 30000 / 1001, about 29.97 frames a second.
    int m_numerator = 30000;
    int m_denominator = 1001;
    std::shared_ptr<ILAssetItem> m_outgoing;
    std::shared_ptr<ILAssetItem> m_incoming;
    int m_outgoingRotation = 0;
    int m_incomingRotation = 0;
    std::unique_ptr<TImage> m_from;
    std::unique_ptr<TImage> m_to;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    TImage m_frame;
};

// The plug-in's shared object: the catalogue of the effects, rendering nothing itself.
class ProbeCatalogue final : public ProbeSceneChangeBase {
public:
    ProbeCatalogue() : ProbeSceneChangeBase(0) {}
    void Release() override { delete this; }
    ITransition* Clone() override { return new ProbeCatalogue(); }
    const GUID* GetKind() override { return &TransitionKind::SceneChange; }
    void SetFrameRate(int, int) override {}
    TImage* RenderFrameMode0(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode1(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode2(int, int, int) override { return nullptr; }
    int GetLength() override { return 0; }
    void SetClips(std::shared_ptr<ILAssetItem>, int, std::shared_ptr<ILAssetItem>, int) override {}
    void SetLength(const LVideoTime&) override {}
};

ITransition* CreateCatalogue() {
    return new ProbeCatalogue();
}
// The rows hold factories that take no argument, so the effect's index is built into the function
// as a template argument.
template <int Effect> ITransition* CreateWipe() {
    return new ProbeWipe(Effect);
}

// The index in each id and the one in CreateWipe must be the same, or a row would create an effect
// that reports another kind.
const TransitionClassEntry g_rows[] = {
    {TransitionKind::SceneChange, &CreateCatalogue, 1, 1},
    {TransitionKind::SceneChangeEffectGuid(kEffects[0].id), &CreateWipe<0>, 1, 1},
    {TransitionKind::SceneChangeEffectGuid(kEffects[1].id), &CreateWipe<1>, 1, 1},
    {TransitionKind::SceneChangeEffectGuid(kEffects[2].id), &CreateWipe<2>, 1, 1},
};

const TransitionPluginDefinition g_definition = {
    TransitionCategory::SceneChange,
    "ScenePagesProbe",
    {0x00005003, 0x5CE4, 0x4E1D, {0x92, 0x14, 0x36, 0x58, 0x7A, 0x9C, 0xBE, 0xE0}},
    u"Scene changes",
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

// This comes last because it passes on g_definition and, through it, g_rows, which are initialised
// in the order they are written.
const TransitionPluginRegistration g_registration(g_definition);

} // namespace
