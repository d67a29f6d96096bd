// The scene-change object: its registry and selection, and the frame rendering of the chosen effect.
#include "SceneChange.h"

#include "TransitionNormal.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LString.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TRect.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdTween.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <cstring>
#include <new>
#include <utility>

namespace Velmora {

namespace {

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;
// Length in frames for an outgoing clip whose in and out frames are equal, as such a span gives no
// length of its own.
constexpr int kStillLength = 90;
// The clock runs over the same 0 to 1000 scale that UpdateFrame computes its positions in; change
// both together.
constexpr int kClockDuration = 1000;
constexpr int kClockRate100 = 2997;
constexpr uint32_t kSrcCopy = 0x00CC0020;
// BuildScene adds the cast under this name, and the sprite and UpdateFrame find it by the same
// name.
constexpr const char* kFrameCast = "frame";

// The file name is appended to the folder as it stands, so the folder has to end with a separator.
PtEffectRegistry::Settings RegistrySettings(const std::u16string& folder) {
    PtEffectRegistry::Settings settings;
    settings.folder = folder;
    settings.builtIn = []() -> TransitionBase* { return new (std::nothrow) TransitionNormal(); };
    settings.builtInNamesFile = folder + u"ptBlank.txt";
    settings.nameBytes = 256;
    return settings;
}

// Null means that no image generator was made for the path. The caller owns the result.
std::unique_ptr<TImage> OpenSource(ILAssetItem& item) {
    const LString& path = item.GetPathName();
    std::unique_ptr<TImage> source(LImageGeneratorWrapper::CreateInstance(path.GetString()));
    if (source != nullptr) {
        source->Open(path.GetString(), 1, -1, 0);
    }
    return source;
}

} // namespace

// XOR undoes itself: a first field of kind.Data1 ^ 5 gives back 5. The plain kind GUID gives 0, as
// does any GUID that differs in the other fields, so 0 means "no effect" to the callers.
uint32_t DecodeEffectId(const GUID& guid) {
    const GUID& kind = TransitionKind::SceneChange;
    if (guid.Data2 != kind.Data2 || guid.Data3 != kind.Data3 ||
        std::memcmp(guid.Data4, kind.Data4, sizeof kind.Data4) != 0) {
        return 0;
    }
    return guid.Data1 ^ kind.Data1;
}

// The registry is set up from m_folder because `folder` has been moved from by then. This needs
// m_folder to be declared before m_registry, since members are initialised in order of
// declaration.
TransitionSceneChange::TransitionSceneChange(std::u16string folder)
    : m_folder(std::move(folder)), m_registry(RegistrySettings(m_folder)) {}

TransitionSceneChange::~TransitionSceneChange() = default;

void TransitionSceneChange::SetClips(std::shared_ptr<ILAssetItem> outgoing, int outgoingRotation,
                                     std::shared_ptr<ILAssetItem> incoming, int incomingRotation) {
    m_outgoing = std::move(outgoing);
    m_incoming = std::move(incoming);
    m_outgoingRotation = outgoingRotation;
    m_incomingRotation = incomingRotation;
    if (m_outgoing == nullptr) {
        m_length = 0;
        return;
    }
    const LVideoTimeSpan& span = m_outgoing->GetSpan();
    const auto in = static_cast<int32_t>(span.GetInFrame());
    const auto out = static_cast<int32_t>(span.GetOutFrame());
    // Frames 10 to 40 give 30. The subtraction is unsigned so that extreme values wrap instead of
    // overflowing a signed int.
    m_length = in == out ? kStillLength : static_cast<int>(static_cast<uint32_t>(out) - static_cast<uint32_t>(in));
}

// Replaces the length that SetClips worked out. A later SetClips works it out anew, so call this
// one after it.
void TransitionSceneChange::SetLength(const LVideoTime& time) {
    m_length = static_cast<int32_t>(time.GetFrameIndex());
}

// An unknown value leaves the earlier choice whole: effect, id and GUID change together or not at
// all.
void TransitionSceneChange::SelectEffect(int value) {
    TransitionBase* effect = m_registry.Find(value);
    if (effect == nullptr) {
        return;
    }
    m_current = effect;
    m_selectedId = value;
    m_selection = TransitionKind::SceneChangeEffectGuid(static_cast<uint32_t>(value));
}

int TransitionSceneChange::GetEffectCount() {
    return m_registry.GetCount();
}

GUID TransitionSceneChange::GetEffectGuid(int idOrIndex) {
    TransitionBase* effect = m_registry.Find(idOrIndex);
    // The GUID is built from the effect's own id, so an index as argument gives the same GUID as
    // the id. An unknown one gives an all-zero GUID.
    return effect != nullptr ? TransitionKind::SceneChangeEffectGuid(effect->GetId()) : GUID{};
}

LString TransitionSceneChange::GetEffectName(int idOrIndex) {
    const std::u16string* name = m_registry.GetName(idOrIndex);
    return name != nullptr ? LString(name->c_str()) : LString();
}

// Goes from GUID to id to index to name. A null GUID, a foreign one and the plain kind GUID all
// give an empty name.
LString TransitionSceneChange::GetEffectNameByGuid(const GUID* guid) {
    const uint32_t id = guid != nullptr ? DecodeEffectId(*guid) : 0;
    if (id == 0) {
        return LString();
    }
    ITransitionSceneChange& face = *this;
    return face.GetEffectName(m_registry.IndexOfId(static_cast<int>(id)));
}

int TransitionSceneChange::GetEffectDuration(int idOrIndex) {
    TransitionBase* effect = m_registry.Find(idOrIndex);
    return effect != nullptr ? effect->GetDuration() : 0;
}

int TransitionSceneChange::GetEffectId(int index) {
    return m_registry.GetIdAt(index);
}

ITransition* TransitionSceneChange::Clone() {
    // Create is overridden by the derived class, so the copy has the same concrete type. It
    // returns null when memory runs out.
    ITransition* copy = Create();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->SetFrameRate(GetStage().GetFrameRateNumerator(), GetStage().GetFrameRateDenominator());
    if (auto* sceneChange = dynamic_cast<TransitionSceneChange*>(copy)) {
        sceneChange->m_outgoing = m_outgoing;
        sceneChange->m_incoming = m_incoming;
        sceneChange->m_outgoingRotation = m_outgoingRotation;
        sceneChange->m_incomingRotation = m_incomingRotation;
        // Copied directly, because going through SetClips would lose a length given by SetLength.
        // The clips are shared with the copy; opened sources and pictures are not passed on, and
        // BuildScene makes them.
        sceneChange->m_length = m_length;
        // The copy looks the id up in its own registry. Copying m_current would leave it pointing
        // at an effect of this object's registry.
        sceneChange->SelectEffect(m_selectedId);
    }
    return copy;
}

SceneChange::SceneChange(std::u16string folder) : TransitionSceneChange(std::move(folder)) {}

// The resets fix the order by hand; otherwise the members would go in reverse order of
// declaration.
SceneChange::~SceneChange() {
    // The sources and pictures go first, then (with the base) the registry, the items and the stage.
    m_outgoingSource.reset();
    m_incomingSource.reset();
    m_work.reset();
    m_output.reset();
}

ITransition* SceneChange::Create() {
    return new (std::nothrow) SceneChange(GetFolder());
}

void SceneChange::BuildScene() {
    // A scene without an effect or clips still renders the stage's black picture at its own size.
    GetStage().SetSize(kStageWidth, kStageHeight);
    if (m_current == nullptr || m_outgoing == nullptr || m_incoming == nullptr) {
        return;
    }
    DummyParameter param;
    m_current->Prepare(kStageWidth, kStageHeight, &param);
    // From here the effect's clock is moved by the Seek in UpdateFrame.
    m_current->UseNoTimeKeeper(kClockDuration, kClockRate100);
    m_outgoingSource = OpenSource(*m_outgoing);
    m_incomingSource = OpenSource(*m_incoming);
    // Both sources or neither: a transition cannot be drawn from one side alone.
    if (m_outgoingSource == nullptr || m_incomingSource == nullptr) {
        m_outgoingSource.reset();
        m_incomingSource.reset();
        return;
    }
    m_work = std::make_unique<TImage>();
    m_output = std::make_unique<TImage>();
    if (!m_work->Create(kStageWidth, kStageHeight, 32) || !m_output->Create(kStageWidth, kStageHeight, 32)) {
        m_work.reset();
        m_output.reset();
        return;
    }
    // The cast holds the picture and the sprite shows it over the whole stage, from frame 1 to
    // m_length. UpdateFrame only has to swap the cast's image.
    GetStage().AddCast(std::make_unique<MdCastBitmap>(kFrameCast));
    auto sprite = std::make_unique<MdSprite>(&GetStage(), kFrameCast);
    sprite->SetPosition(0, 0);
    sprite->SetSize(kStageWidth, kStageHeight);
    sprite->AddTween(std::make_unique<MdTween>(1, m_length));
    GetStage().AddSprite(std::move(sprite));
}

// Gives the source's next picture, turned and centred on a stage-sized bitmap, or null when there
// is no new one. Each call moves the source on by one picture whatever the frame number, so frames
// have to be asked for in order.
std::unique_ptr<TImage> SceneChange::FetchPicture(TImage* source, ILAssetItem& item, int rotation) {
    if (source == nullptr) {
        return nullptr;
    }
    bool changed = false;
    // A source without a picture yet starts at the clip's in point; after that it is read on from
    // where it stands.
    if (!source->IsValid()) {
        source->GetImage(static_cast<uint32_t>(item.GetSpan().GetInMilliSec()));
        changed = true;
    } else {
        changed = source->GetNextImage() >= 0;
    }
    if (!source->IsValid() || !changed) {
        return nullptr;
    }
    const TImage* picture = source;
    std::unique_ptr<TImage> turned;
    // Turns a copy, so the source's own picture stays as decoded. This comes before the fitting
    // because a quarter turn swaps width and height. Values other than 1 to 3 mean no turn.
    if (rotation >= 1 && rotation <= 3) {
        turned = std::make_unique<TImage>(*source);
        if (rotation == 1) {
            TEffectImage::RotateLeft90(turned.get());
        } else if (rotation == 2) {
            TEffectImage::RotateRight180(turned.get());
        } else {
            TEffectImage::RotateRight90(turned.get());
        }
        picture = turned.get();
    }
    int fitWidth = 0;
    int fitHeight = 0;
    TRect::GetFitRect(picture->GetWidth(), picture->GetHeight(), kStageWidth, kStageHeight, &fitWidth, &fitHeight);
    auto fitted = std::make_unique<TImage>();
    if (!fitted->Create(kStageWidth, kStageHeight, 32) || fitted->GetDC() == HDC{}) {
        return nullptr;
    }
    // Half of the spare room goes on each side: a fitted size of 640 x 360 is drawn at (0, 60).
    picture->Stretch(fitted->GetDC(), (kStageWidth - fitWidth) / 2, (kStageHeight - fitHeight) / 2, fitWidth,
                     fitHeight, kSrcCopy);
    return fitted;
}

void SceneChange::UpdateFrame(int frame, int, int, bool) {
    if (m_current == nullptr || m_work == nullptr || m_output == nullptr) {
        return;
    }
    MdCast* found = GetStage().FindCast(kFrameCast);
    // The cast was found by name only, so its type is checked before the static_cast below.
    if (found == nullptr || found->GetType() != MdCastBitmap::kType) {
        return;
    }
    auto* cast = static_cast<MdCastBitmap*>(found);
    std::unique_ptr<TImage> outgoing = FetchPicture(m_outgoingSource.get(), *m_outgoing, m_outgoingRotation);
    std::unique_ptr<TImage> incoming = FetchPicture(m_incomingSource.get(), *m_incoming, m_incomingRotation);
    DummyParameter param;
    const RECT clip{0, 0, kStageWidth, kStageHeight};
    UpdateRectList updates;
    // Null means no new picture, for instance after a clip's last one, and the effect is then left
    // with what it was given before.
    if (outgoing != nullptr) {
        // Lent only: `outgoing` still owns this picture and deletes it when the function returns.
        // The incoming picture below is released, so this function no longer frees it.
        m_current->SetFrom(outgoing.get(), &param);
    }
    if (incoming != nullptr) {
        m_current->SetTo(incoming.release(), &param);
    }
    // A length of 0 has no positions: the clock stays where it is (the stage shows no frame anyway).
    if (m_length > 0) {
        // Maps the frame to thousandths of the length, rounded down: frame 45 of 90 gives 500,
        // frame 1 gives 11.
        const uint32_t position = static_cast<uint32_t>(frame) * 1000u / static_cast<uint32_t>(m_length);
        m_current->GetTimeKeeper()->Seek(position);
    }
    m_current->Render(m_work.get(), &param, &clip, &updates);
    // The effect draws into m_work, and the stage gets a copy with every pixel's fourth byte set
    // to 255, fully opaque. m_work itself stays as the effect left it for the next frame.
    for (int y = 0; y < kStageHeight; ++y) {
        const uint8_t* from = m_work->GetLine(y);
        uint8_t* to = m_output->GetLine(y);
        for (int x = 0; x < kStageWidth; ++x, from += 4, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    }
    cast->SetImage(*m_output);
}

} // namespace Velmora
