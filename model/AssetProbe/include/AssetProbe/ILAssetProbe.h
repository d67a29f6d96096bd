// ILAssetProbe: tells the format and the title of a movie file; made by Velmora::CreateAssetProbe.
#pragma once

#include "AssetProbe/AssetProbeExport.h"

namespace Velmora {

class LString;
struct LMediaFormat;

// A probe tries the media engine's media objects first, then the Windows Media reader, and keeps
// the result of the first that recognises the file. No lock: one thread at a time.
struct ASSETPROBE_API ILAssetProbe {
    ILAssetProbe() = default;
    ILAssetProbe(const ILAssetProbe&) {}
    ILAssetProbe& operator=(const ILAssetProbe&) { return *this; }

    // Drops the kept result, then analyses the file at `path`: true and a new kept result when an
    // analyser recognises it, false (and no result) otherwise. Needs a chosen process video system
    // (LVideoTime::SetVideoSystem) for the duration; throws IllegalStateException without one.
    virtual bool Analyze(const char16_t* path) = 0;
    // The kept result's format, an LVideoFormat. Throws NullPointerException
    // ("AssetProbe::GetFormat") when there is none. Valid until the next Analyze or Release.
    virtual const LMediaFormat& GetFormat() const = 0;
    // The kept result's title (empty when the file has none). Throws NullPointerException
    // ("AssetProbe::GetTitle") when there is no result.
    virtual const LString& GetTitle() const = 0;
    // Destroys the probe with its result and analysers.
    virtual void Release() = 0;

protected:
    virtual ~ILAssetProbe();
};

// A new probe, released by the caller with Release; null when memory runs out.
ASSETPROBE_API ILAssetProbe* CreateAssetProbe();

} // namespace Velmora
