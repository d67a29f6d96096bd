// ITransitionTitler: the titler face of an effect object of a titler plug-in.
#pragma once

#include "TransitionInterface/ITransition.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class LVideoTime;

// Reached from an ITransition by dynamic_cast. Colours are COLORREF words (0x00BBGGRR; the font colour
// carries an alpha in its top byte). No operation fails or answers anything. Settings made after the
// first rendered frame do not show. Threads as ITransition.
class TRANSITIONINTERFACE_API ITransitionTitler : public virtual ITransition {
public:
    // Copies both texts (NUL-terminated UTF-16).
    virtual void SetText(const char16_t* title, const char16_t* subTitle) = 0;
    // A face name with optional ":bold" and ":italic" suffixes, and a size.
    virtual void SetFont(const char16_t* faceSpec, int size) = 0;
    // The same for the face of the other (wide) characters.
    virtual void SetWideFont(const char16_t* faceSpec, int size) = 0;
    virtual void SetColor(uint32_t colour) = 0;
    virtual void SetShadow(bool on, uint32_t colour, int x, int y, int blur) = 0;
    virtual void SetEdge1(int width, uint32_t colour) = 0;
    virtual void SetEdge2(int width, uint32_t colour) = 0;
    virtual void SetGradation(int type, uint32_t colour1, uint32_t colour2) = 0;
    virtual void SetLineBlend(bool on) = 0;
    virtual void SetTime(const LVideoTime& time) = 0;
    // Replaces the background item; an empty pointer clears it.
    virtual void SetBackground(std::shared_ptr<ILAssetItem> item) = 0;
    virtual void SetBackgroundColor(uint32_t colour) = 0;

protected:
    ~ITransitionTitler() override;
};

} // namespace Velmora
