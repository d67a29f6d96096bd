// TransitionShake: the common base of the three movie-shake effects. It keeps what the host hands over
// (the project's DVD structure and the media list), the video system it was made for, finds how the
// user turned a still of the project, names the effect's music file and lays the scripts' common
// beginning (one movie cast per media item and the "white" and "black" shapes on the 640 x 480 stage).
#pragma once

#include "AssetItem/ILAssetItemList.h"
#include "TransitionFramework/MdGeometry.h"
#include "TransitionFramework/Transition.h"
#include "TransitionInterface/ITransitionShake.h"

#include <memory>
#include <new>
#include <string>

namespace Velmora {

class ILAssetItem;
class ILDvdStructManager;
class LString;

class TransitionShake : public Transition, public virtual ITransitionShake {
public:
    explicit TransitionShake(bool pal);
    ~TransitionShake() override;

    // A new object of the class with this object's frame rate, media list (items shared), video system
    // and structure; its scene is built at its own first render.
    ITransition* Clone() override;
    // Transition's length (0), five sixths of it for PAL; each effect answers its own.
    int GetLength() override;

    void SetStructManager(ILDvdStructManager* manager) override { m_manager = manager; }
    // Shared copies of the list's elements; a null list empties the media list.
    void SetMediaList(const ILAssetItemList* list) override;
    // The effect's music file, string 102 of the library's resources, in the folder "MenuBgmFolder"
    // of the theme settings (user first, then the installation's); "" without a folder or a name.
    LString GetSoundFile() override;

    // The turn code (0 unturned, 1 left, 2 by 180 degrees, 3 right) of the project's still showing the
    // item's file (paths compared without regard to case): the first such still of an album counts and
    // the last album with one decides. 0 without a structure, for an empty item or when none matches.
    int GetStillTurns(const std::shared_ptr<ILAssetItem>& item) const;

    bool IsPal() const { return m_pal; }
    ILDvdStructManager* GetStructManager() const { return m_manager; }
    const ILAssetItemList& GetMediaList() const { return m_media; }

    // A frame of an NTSC frame number in the running video system: itself, or floor((f - 1) x 5 / 6) + 1
    // for PAL.
    int FrameOf(int ntscFrame) const { return m_pal ? (ntscFrame - 1) * 5 / 6 + 1 : ntscFrame; }
    // 450 frames, 375 for PAL: the length of every shake effect.
    int GetShakeLength() const { return m_pal ? kLength * 5 / 6 : kLength; }
    static constexpr int kLength = 450;

    // The cast name of the picture sprite k: "movie%02d" of k modulo the item count.
    std::string PictureCastName(int k) const;

protected:
    // Every script's beginning: the stage set to 640 x 480; with media items, the casts "movie00"... of
    // the items with their turn codes and the shapes "white" (0xFFFFFF) and "black" (0x000000). Answers
    // false, with nothing registered, for an empty media list: the script then adds no sprite.
    bool BuildCommonScene();

private:
    ILDvdStructManager* m_manager = nullptr;
    ILAssetItemList m_media;
    bool m_pal;
};

// The effect class Effect over the shake base: its kind, its length and the factories of its class
// table.
template <class Effect> class ShakeEffect : public TransitionShake {
public:
    explicit ShakeEffect(bool pal) : TransitionShake(pal) {}
    ITransition* Create() override { return New(IsPal()); }
    int GetLength() override { return GetShakeLength(); }
    const GUID* GetKind() override;

    static ITransition* New(bool pal) { return new (std::nothrow) Effect(pal); }
    static ITransition* CreateNtsc() { return New(false); }
    static ITransition* CreatePal() { return New(true); }
};

// The shake kind every shake effect answers.
const GUID* ShakeKind();

template <class Effect> const GUID* ShakeEffect<Effect>::GetKind() {
    return ShakeKind();
}

} // namespace Velmora
