// ConvertMediaFormatChoosers: what a movie, a sound or a still must become before authoring, for
// the three targets of the generator (quick preview, burning, snug-fit burning).
#pragma once

#include "Utility/LAudioFormat.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoFormat.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILStructStill;
class LMpegConversionState;

// The targets of a conversion run.
enum ConversionTargetCode : int {
    CONVERSION_TARGET_QUICK_PREVIEW = 0,
    CONVERSION_TARGET_BURNING = 2,
    CONVERSION_TARGET_SNUGFIT_BURNING = 3,
};

// Sound. Create answers the AC-3 target of an audio item, or null when the item's own format is
// usable as it is. The multichannel flag says whether the walk found sound of more than two channels.
class CreateAudioConvertMediaFormatBase {
public:
    explicit CreateAudioConvertMediaFormatBase(bool multichannel) : m_multichannel(multichannel) {}
    virtual ~CreateAudioConvertMediaFormatBase() = default;

    // NoSuchElementException "CreateAudioConvertMediaFormatBase" without item, format description or
    // when the format is no audio format; OutOfMemoryException (same text) when it cannot be copied.
    std::unique_ptr<LAudioFormat> Create(const std::shared_ptr<ILAssetItem>& item) const;
    bool IsMultichannel() const { return m_multichannel; }

protected:
    // Whether `format` is used without conversion.
    virtual bool IsAcceptable(const LAudioFormat& format) const = 0;

private:
    bool m_multichannel;
};

// AC-3 at 48 kHz, at most 448000 b/s, six channels with the flag, else two.
class CreateAudioConvertMediaFormatForBurning : public CreateAudioConvertMediaFormatBase {
public:
    using CreateAudioConvertMediaFormatBase::CreateAudioConvertMediaFormatBase;

protected:
    bool IsAcceptable(const LAudioFormat& format) const override;
};

// Codecs 0 to 14 but 5, 7, 10 and 13 play in the preview as they are.
class CreateAudioConvertMediaFormatForQuickPreview : public CreateAudioConvertMediaFormatBase {
public:
    using CreateAudioConvertMediaFormatBase::CreateAudioConvertMediaFormatBase;

protected:
    bool IsAcceptable(const LAudioFormat& format) const override;
};

// The audio chooser of a target code: quick preview for 0, burning for every other code.
std::unique_ptr<CreateAudioConvertMediaFormatBase> CreateAudioConvertMediaFormatChooser(int targetCode,
                                                                                       bool multichannel);

// Movies. Create answers the target of a media unit's movie (its video and audio items and its
// MPEG conversion state, which may be null), or null when it is used as it is; `estimatedSeconds`
// receives the time the conversion is expected to take (0 without target).
class CreateConvertMediaFormatBase {
public:
    virtual ~CreateConvertMediaFormatBase() = default;

    virtual std::unique_ptr<LVideoFormat> Create(bool ntsc, uint32_t targetBitRate,
                                                 const std::shared_ptr<ILAssetItem>& videoItem,
                                                 const std::shared_ptr<ILAssetItem>& audioItem,
                                                 const LMpegConversionState* state, int& estimatedSeconds) const = 0;

    // A transport stream's preview form: an MPEG-2 program stream; high-definition kinds (sub types
    // other than 1 and 2) at the full standard picture of their video system, at most 9000000 b/s.
    // ConversionFailedException "CreateConvertMediaFormatBase::getMpeg2VideoFormatOfMpeg2TsForPreview"
    // for an unknown video system.
    static std::unique_ptr<LVideoFormat> getMpeg2VideoFormatOfMpeg2TsForPreview(const LVideoFormat& source);
    // Whether the picture is one a DVD carries as it is, at the frame rate of `ntsc`.
    static bool IsDvdLegal(const LVideoFormat& format, bool ntsc);
    // The video bit rate the file's size leaves after 256 kb/s of sound:
    // size x 16144000 / (ms x 2048) - 256000. Without a duration, or when the sound would take more
    // than the whole file, there is no such rate: the answer is then `fallback`.
    static uint64_t SizeDerivedBitRate(const LMediaFormat& format, uint64_t fallback);

protected:
    // Seconds the conversion of `source` (of `durationMs` media) into a target of `modifyMode` takes,
    // by the source's codec; `outsideEncoder` when the outside MPEG encoder does it.
    int EstimateUnit(const LVideoFormat& source, long long durationMs, uint32_t targetBitRate, int modifyMode,
                     bool outsideEncoder) const;
    // The rule for MPEG-2 program streams (and standard transport streams of sub type 2).
    virtual int EstimateProgramStream(const LVideoFormat& source, long long durationMs, uint32_t targetBitRate,
                                      int modifyMode, bool outsideEncoder) const;
};

// Quick preview: a movie the previewer plays stays as it is unless its state asks for regulation (or
// it lasts less than a second); others are re-multiplexed or re-encoded to an MPEG-2 program stream.
class CreateConvertMediaFormatForQuickPreview : public CreateConvertMediaFormatBase {
public:
    std::unique_ptr<LVideoFormat> Create(bool ntsc, uint32_t targetBitRate, const std::shared_ptr<ILAssetItem>& videoItem,
                                         const std::shared_ptr<ILAssetItem>& audioItem, const LMpegConversionState* state,
                                         int& estimatedSeconds) const override;
};

// Burning: every movie becomes an MPEG-1 or MPEG-2 elementary stream of a DVD picture.
class CreateConvertMediaFormatForBurning : public CreateConvertMediaFormatBase {
public:
    std::unique_ptr<LVideoFormat> Create(bool ntsc, uint32_t targetBitRate, const std::shared_ptr<ILAssetItem>& videoItem,
                                         const std::shared_ptr<ILAssetItem>& audioItem, const LMpegConversionState* state,
                                         int& estimatedSeconds) const override;
};

// Snug-fit burning: the burning target with its bit rate lowered to the one that makes the project
// fit, through the outside encoder where it is chosen.
class CreateConvertMediaFormatForSnugfitBurning : public CreateConvertMediaFormatForBurning {
public:
    std::unique_ptr<LVideoFormat> Create(bool ntsc, uint32_t targetBitRate, const std::shared_ptr<ILAssetItem>& videoItem,
                                         const std::shared_ptr<ILAssetItem>& audioItem, const LMpegConversionState* state,
                                         int& estimatedSeconds) const override;

protected:
    int EstimateProgramStream(const LVideoFormat& source, long long durationMs, uint32_t targetBitRate, int modifyMode,
                              bool outsideEncoder) const override;
};

// The movie chooser of a target code: 0 quick preview, 3 snug-fit burning, any other burning.
std::unique_ptr<CreateConvertMediaFormatBase> CreateConvertMediaFormatChooser(int targetCode);

// Stills: the 720-pixel picture of the current video system a still becomes, or null when it is
// used as it is (quick preview: unless it is rotated or its file says it is turned; burning: always
// converted; any other target: never).
std::unique_ptr<LPictureFormat> CreateStillConvertMediaFormat(int targetCode, ILStructStill& still);

} // namespace Velmora
