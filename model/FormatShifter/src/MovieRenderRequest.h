// MovieRenderRequest: the media engine's render request for a movie conversion into a target format.
#pragma once

#include "MediaEngine/QivRenderRequest.h"

#include <string>

namespace Velmora {

class IQivMediaObject;
struct LVideoFormat;

// Where a converted movie goes: its extension and folder.
struct MovieRenderTarget {
    QivRenderRequest request;
    std::u16string extension;
    std::u16string prefix = u"MOV"; // the output name's start
    bool inTemporaryFolder = false; // else the work-and-capture folder
};

// The non-intra quantiser matrix of every MPEG render, rows first.
const QivQuantiserMatrix& MovieNonIntraMatrix();

// Whether the outside encoder renders a target of `targetCodec` from a source of `sourceCodec`
// (LVideoFormat codes), by the preferences of LMpegTranscodeSetting.
bool ShouldRenderWithOutsideEncoder(int targetCodec, int sourceCodec);

// Fills `target` for converting `media` (whose own format is `source`, null when unknown) into
// `format`; `outsideEncoder` picks the outside encoder's block for MPEG-2 targets. False when the
// target's codec (or transport kind) is not produced. The output path is left empty.
bool BuildMovieRenderRequest(const LVideoFormat& format, const LVideoFormat* source,
                                               const IQivMediaObject& media, bool outsideEncoder,
                                               MovieRenderTarget& target);

// Fills `target` for re-multiplexing the MPEG-2 program stream `media` into a new one by the
// engine's own encoder: the source's own settings, its packets copied without an encode; or, for a
// target whose conversion state is 2 (quick regulation done), an encode at the target's rates.
// `palSystem` is the process's video system.
void BuildRegulatorRenderRequest(const LVideoFormat& format, const IQivMediaObject& media,
                                                   bool palSystem, MovieRenderTarget& target);

// 48000 Hz 16-bit stereo (channel mask 3) MPEG-1 Layer II sound at `bitRate`.
void SetStereoMpegSound(QivAudioSettings& audio, uint32_t bitRate);

// Writes `path` into the block of the request's mode.
void SetRenderOutputPath(QivRenderRequest& request, const std::u16string& path);

} // namespace Velmora
