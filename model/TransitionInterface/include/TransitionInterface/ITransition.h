// ITransition: the effect object of a plug-in, through which a host renders an effect frame by frame.
#pragma once

#include "TransitionInterface/TransitionInterfaceExport.h"
#include "Utility/LGuid.h"

class TImage;

namespace Velmora {

// An effect object lives from CreateInstance (or Clone) to Release and is made and destroyed inside
// its own plug-in library. It has no lock: one thread uses it at a time; a host that renders on several
// threads gives each one its own Clone. Frames are numbered from 1 to GetLength().
//
// The operations keep their slot order, which the plug-ins and their hosts share.
class TRANSITIONINTERFACE_API ITransition {
public:
    // Destroys the object through its deleting destructor; it must not be used again.
    virtual void Release() = 0;
    // A new object of the same class with the same frame rate (and, for a menu effect that has its
    // menus, the same option and menus), owned by the caller; null when it cannot be made.
    virtual ITransition* Clone() = 0;
    // The kind of the object's class (a PAL twin answers its NTSC class's kind); lives with the object.
    virtual const GUID* GetKind() = 0;
    // The frame rate of the video system: 30000/1001 NTSC, 25000/1000 PAL.
    virtual void SetFrameRate(int numerator, int denominator) = 0;
    // Renders `frame` at width x height (0 means the stage's own size) in render mode 0, 1 or 2. The
    // 24-bit picture belongs to the object and stays valid until the next render call or Release;
    // null when nothing could be rendered.
    virtual TImage* RenderFrameMode0(int frame, int width, int height) = 0;
    virtual TImage* RenderFrameMode1(int frame, int width, int height) = 0;
    virtual TImage* RenderFrameMode2(int frame, int width, int height) = 0;
    // The number of frames of the effect.
    virtual int GetLength() = 0;
    // True when the host must render the frames in ascending order on one thread. False here.
    virtual bool NeedsOrderedRendering();
    // Takes `picture`'s pixels in exchange for those of the last rendered picture, when the object
    // renders every frame anew whatever its picture held and `picture` is of the last render's size
    // and format: the host keeps the frame without copying it. True when exchanged; false (the
    // default) leaves both as they are.
    virtual bool ExchangePicture(TImage& picture);

protected:
    // Defined out of line, so the type information lives in this library and dynamic_cast works
    // across plug-in libraries.
    virtual ~ITransition();
};

} // namespace Velmora
