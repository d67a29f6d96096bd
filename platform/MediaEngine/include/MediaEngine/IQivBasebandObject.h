// IQivBasebandObject: a media object without a file, whose pictures and sound a pull source
// (IQivDecodeRequest) hands over while a render runs.
#pragma once

#include "MediaEngine/IQivMediaObject.h"

namespace Velmora {

class IQivDecodeRequest;

// Picture layouts of SetPictureLayout.
enum QivBasebandPictureLayout : int {
    QIV_BASEBAND_PICTURE_BGR24 = 2, // the 24-bit TImage layout of IQivDecodeRequest::GetPicture
};

// Kind QIV_MEDIA_BASEBAND. Set up before it is put on a clip; a render reads the settings when it
// starts. On a clip of a group of pictures the clip's frames are pictures at the object's frame
// rate; on a clip of a sound group (QIV_GROUP_AUDIO) they are sample frames. Without a pull source
// a render of the object fails.
class MEDIAENGINE_API IQivBasebandObject : public IQivMediaObject {
public:
    virtual void SetPictureSize(uint32_t width, uint32_t height) = 0;
    // QIV_BASEBAND_PICTURE_BGR24, the only layout there is; any value is accepted.
    virtual void SetPictureLayout(int layout) = 0;
    virtual void SetFrameRate(uint32_t rate, uint32_t scale) = 0;
    virtual void SetAspect(uint32_t aspectX, uint32_t aspectY) = 0;
    // 0 by the callers; any value is accepted and changes nothing.
    virtual void SetPictureSetting(int setting) = 0;
    // 16 bits per sample is the only sample size there is.
    virtual void SetSound(uint32_t samplingRate, uint32_t bitsPerSample, uint32_t channels,
                          uint32_t channelMask) = 0;
    virtual void SetDecodeRequest(IQivDecodeRequest* source) = 0;
    virtual IQivDecodeRequest* GetDecodeRequest() const = 0;
    // The bytes of one picture: rows of width * 3 bytes padded to 4, times the height.
    virtual uint32_t GetPictureBytes() const = 0;

protected:
    ~IQivBasebandObject() override;
};

// A new baseband object with a reference count of 1 (Release it); null when memory runs out.
MEDIAENGINE_API IQivBasebandObject* QivCreateBasebandObject();

} // namespace Velmora
