// TransitionTitler: the common base of the five titler effects. It keeps the host's title settings,
// turns the two texts into the casts "title" and "sub_title" and lays the scene's common beginning
// (the background colour and the background item) on the 640 x 480 stage.
#pragma once

#include "TransitionFramework/MdGeometry.h"
#include "TransitionFramework/Transition.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace Velmora {

class MdSprite;
class MdTween;

// A parsed face spec: the face (the first token that is not a style word; empty when none) and the
// styles. Tokens are split at every ':'; "bold" and "italic" are compared without regard to case.
struct TitlerFace {
    std::u16string face;
    bool bold = false;
    bool italic = false;
};
TitlerFace ParseTitlerFace(const char16_t* spec);

// The text renderer's alignment code for cast alignment bits (1 left, 2 right, 4 top, 8 bottom).
int TitlerAlignCode(int align);

class TransitionTitler : public Transition, public virtual ITransitionTitler {
public:
    // How the effect draws its texts: as pictures made by the outline renderer, or as text casts.
    enum class TextKind { Bitmap, TextCast };

    explicit TransitionTitler(TextKind kind);
    ~TransitionTitler() override;

    // A new object of the class carrying this object's frame rate and every title setting (the
    // background item shared); its scene is built at its own first render.
    ITransition* Clone() override;

    void SetText(const char16_t* title, const char16_t* subTitle) override;
    void SetFont(const char16_t* faceSpec, int size) override;
    void SetWideFont(const char16_t* faceSpec, int size) override;
    void SetColor(uint32_t colour) override { m_colour = colour; }
    void SetShadow(bool on, uint32_t colour, int x, int y, int blur) override;
    void SetEdge1(int width, uint32_t colour) override;
    void SetEdge2(int width, uint32_t colour) override;
    void SetGradation(int type, uint32_t colour1, uint32_t colour2) override;
    void SetLineBlend(bool on) override { m_lineBlend = on; }
    void SetTime(const LVideoTime& time) override { m_time = time; }
    void SetBackground(std::shared_ptr<ILAssetItem> item) override { m_background = std::move(item); }
    void SetBackgroundColor(uint32_t colour) override { m_backgroundColour = colour; }

    // Builds the cast "title" (or "sub_title") from its text at `size` with the alignment bits and
    // registers it. The bitmap kind makes no cast for a text with an empty extent.
    void MakeTitleCast(int size, int align);
    void MakeSubTitleCast(int size, int align);

    int GetSize() const { return m_size; }
    // The sub-title size the scripts use: size x 8 / 10, at least 1.
    int GetSubTitleSize() const;
    // The scale factor of the bitmap scripts: size x 100 / 74.
    int GetScale() const { return m_size * 100 / 74; }
    const std::u16string& GetFace() const { return m_face; }
    const std::u16string& GetWideFace() const { return m_wideFace; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    const std::shared_ptr<ILAssetItem>& GetBackground() const { return m_background; }
    uint32_t GetBackgroundColor() const { return m_backgroundColour; }

protected:
    // Every script's beginning: the stage set to 640 x 480, both text casts, the "movie" cast when a
    // background item is set, the "back" shape in the background colour and the sprites "back" and
    // "movie" over frames 1 to the length.
    void BuildCommonScene();
    // A sprite of the cast "title" anchored at the middle of its bottom edge, or of "sub_title" at the
    // middle of its top edge, so the title stands on its position and the sub-title hangs from it.
    std::unique_ptr<MdSprite> MakeAnchoredTextSprite(const char* castName);
    // Box B1 x B2 fitted to the sprite's natural size w x h, then scaled by the scale factor.
    MdPoint Fit(int w, int h, int boxWidth, int boxHeight) const;

private:
    void MakeCast(const std::string& name, const std::u16string& text, int size, int align);
    void MakePictureCast(const std::string& name, const std::u16string& text, int size, int align);
    void MakeTextCast(const std::string& name, const std::u16string& text, int size, int align);
    void CopySettingsTo(TransitionTitler& other) const;

    TextKind m_kind;
    std::u16string m_title;
    std::u16string m_subTitle;
    std::u16string m_face = u"Arial";
    std::u16string m_wideFace = u"Tahoma";
    bool m_bold = false;
    bool m_italic = false;
    int m_size = 60;
    uint32_t m_colour = 0xFFFFFF;
    bool m_shadowOn = false;
    uint32_t m_shadowColour = 0;
    int m_shadowX = 0;
    int m_shadowY = 0;
    int m_shadowBlur = 0;
    int m_edge1Width = 0;
    uint32_t m_edge1Colour = 0;
    int m_edge2Width = 0;
    uint32_t m_edge2Colour = 0;
    int m_gradationType = 0;
    uint32_t m_gradation1 = 0xFFFFFF;
    uint32_t m_gradation2 = 0xFFFFFF;
    bool m_lineBlend = true;
    // Stored and cloned, read by no script; empty until set (a time cannot be made while the process
    // has no video system).
    std::optional<LVideoTime> m_time;
    std::shared_ptr<ILAssetItem> m_background;
    uint32_t m_backgroundColour = 0;
};

// A new tween of `length` frames appended to the sprite (after its last tween), with "alpha" from -> to;
// the caller adds the other keys.
MdTween& AppendTween(MdSprite& sprite, int length, int alphaFrom, int alphaTo);

// The factory of an effect class: a new object, null when memory runs out.
template <class Effect> ITransition* CreateNew() {
    return new (std::nothrow) Effect();
}

} // namespace Velmora
