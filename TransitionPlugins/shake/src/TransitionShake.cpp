// The shake base: the host's settings, still turns, the music file, cloning and the scripts' common
// beginning.
#include "Shake/TransitionShake.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TPathTool.h"
#include "TBaseU/TResource.h"
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LDvdThemeSetting.h"
#include "os/Text.h"

#include <exception>
#include <string>

namespace Velmora {

namespace {

// Holds the state and lookups that the shake effects share. The host's media list and structure
// manager are only stored by the setters; BuildCommonScene reads both later, so they must be set
// before the scene is built. It registers one cast per item under the names that PictureCastName
// later hands to the sprites. GetSoundFile stands apart from this state and joins a folder from
// the settings with a name from the library's resources.
constexpr unsigned kSoundFileString = 102;

// "MenuBgmFolder": the user's value, else the machine's, else the installation's theme pack's; none
// when the settings cannot be opened (no exception leaves the plug-in).
LString MenuBgmFolder() {
    LString folder;
    try {
        if (LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme")).Load(LString(u"MenuBgmFolder"),
                                                                                   folder)) {
            return folder;
        }
        if (LDvdThemeSetting().LoadThemeDefaultMenuBgmFolderPath(folder)) {
            return folder;
        }
    } catch (const std::exception&) {
    }
    return LString();
}

// String `id` of the library's resources.
std::u16string LibraryString(unsigned id) {
    // The library's own resources are made current just for this load; the pop must follow, or
    // later lookups would go on using them.
    TResource::PushResource(GetResourceSource());
    // The zeroed buffer turns a missing string into an empty one, which GetSoundFile takes as
    // having no music file.
    char16_t buffer[520] = {};
    LoadStringW(TResource::GetResourceModule(), id, buffer, static_cast<int>(std::size(buffer)));
    TResource::PopResource();
    return buffer;
}

// "movie%02d" of `index`.
std::string MovieCastName(int index) {
    std::string digits = std::to_string(index);
    // Pads to at least two digits: 7 gives movie07, 12 gives movie12 and 123 gives movie123.
    return "movie" + std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits;
}

} // namespace

const GUID* ShakeKind() {
    return &TransitionKind::Shake;
}

TransitionShake::TransitionShake(bool pal) : m_pal(pal) {}

TransitionShake::~TransitionShake() = default;

ITransition* TransitionShake::Clone() {
    ITransition* copy = Transition::Clone();
    // The cast also covers a failed clone, since a null pointer casts to null and is returned as
    // it is.
    if (auto* shake = dynamic_cast<TransitionShake*>(copy)) {
        shake->m_media = m_media;
        shake->m_pal = m_pal;
        shake->m_manager = m_manager;
    }
    return copy;
}

int TransitionShake::GetLength() {
    const unsigned length = static_cast<unsigned>(Transition::GetLength());
    // Multiplying before dividing keeps the precision: 450 x 5 / 6 is 375, whereas 5 / 6 first
    // would be 0.
    return static_cast<int>(m_pal ? length * 5 / 6 : length);
}

void TransitionShake::SetMediaList(const ILAssetItemList* list) {
    // Copying the vector of shared pointers keeps the items alive even after the caller drops its
    // list.
    m_media.items = list != nullptr ? list->items : std::vector<std::shared_ptr<ILAssetItem>>();
}

LString TransitionShake::GetSoundFile() {
    const LString folder = MenuBgmFolder();
    if (folder.IsEmpty()) {
        return LString();
    }
    const std::u16string name = LibraryString(kSoundFileString);
    if (name.empty()) {
        return LString();
    }
    return LString(TPathTool::AddBackslash(folder.Text().c_str()).str() + name);
}

int TransitionShake::GetStillTurns(const std::shared_ptr<ILAssetItem>& item) const {
    if (m_manager == nullptr || item == nullptr) {
        return 0;
    }
    const std::u16string path = item->GetPathName().Text();
    int result = 0;
    for (unsigned b = 0; b < m_manager->GetStillListCount(); ++b) {
        ILStructStillList* list = m_manager->GetStillList(b);
        // A null album is passed over by the loop condition, so the search goes on with the next
        // one.
        for (unsigned j = 0; list != nullptr && j < list->GetStillCount(); ++j) {
            ILStructStill* still = list->GetStructStill(j);
            if (still == nullptr) {
                continue;
            }
            const std::shared_ptr<ILAssetItem> shown = still->GetPicture();
            if (shown != nullptr && Os::CompareNoCase(shown->GetPathName().Text(), path) == 0) {
                result = still->GetQuarterTurns();
                // Leaves only the inner loop; later albums are still searched and may replace the
                // result, but one without a match leaves it alone.
                break;
            }
        }
    }
    return result;
}

std::string TransitionShake::PictureCastName(int k) const {
    const int count = static_cast<int>(m_media.items.size());
    // The count test avoids a modulo by zero for an empty list. With three items, sprite 7 uses
    // movie01.
    return MovieCastName(count > 0 ? k % count : 0);
}

bool TransitionShake::BuildCommonScene() {
    MdStage& stage = GetStage();
    // The size is set before the empty check, so even a scene without sprites has its stage.
    stage.SetSize(640, 480);
    if (m_media.items.empty()) {
        return false;
    }
    for (size_t i = 0; i < m_media.items.size(); ++i) {
        auto cast = std::make_unique<MdCastMovie>(MovieCastName(static_cast<int>(i)));
        const std::shared_ptr<ILAssetItem>& item = m_media.items[i];
        // The turn code is looked up once here; a still turned after this does not change the
        // cast.
        cast->SetMediaItem(AssetItemPtrEx{item, GetStillTurns(item)});
        stage.AddCast(std::move(cast));
    }
    stage.AddCast(std::make_unique<MdCastShape>("white", 0xFFFFFF));
    stage.AddCast(std::make_unique<MdCastShape>("black", 0x000000));
    return true;
}

} // namespace Velmora
