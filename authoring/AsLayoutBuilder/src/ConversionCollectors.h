// The conversion planning walks: which sounds, stills and quick-preview movies of the DVD structure
// need a conversion, collected into conversion plans.
#pragma once

#include "ConvertMediaFormatChoosers.h"

#include "DiscLayout/StructVisitorBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class AssetItemConversionList;
class ILDvdStructManager;
class ILStructCutList;
class VideoTimelineAssetItemInfoList;
class VideoTimelineConvertInfoList;

// The format of the item's source record; null without item, record or format.
const LMediaFormat* SourceFormatOf(const std::shared_ptr<ILAssetItem>& item);
// Whether the item's format is sound of more than two channels.
bool IsMultichannelAudio(const std::shared_ptr<ILAssetItem>& item);

// ORs the multichannel test of the background music of every menu and of every audio node into its
// flag. NoSuchElementException "ConversionAudioCollector::processStructAudio" for an audio node
// without item.
class AudioStreamChannelVisitor : public StructVisitorBase {
public:
    void VisitStructMenu(ILStructMenu* node) override;
    void VisitStructAudio(ILStructAudio* node) override;
    bool IsMultichannel() const { return m_multichannel; }

private:
    bool m_multichannel = false;
};

// Adds a sound request (kind 1) for every menu's background music, every audio node and the sound of
// every media unit (unless its movie is a transport stream) that the chooser of the target converts.
class ConversionAudioCollectorVisitor : public StructVisitorBase {
public:
    // OutOfMemoryException "ConversionAudioCollectorVisitor::ConversionAudioCollectorVisitor" when no
    // chooser can be made.
    ConversionAudioCollectorVisitor(AssetItemConversionList& plan, int targetCode, bool multichannel);
    void VisitStructMenu(ILStructMenu* node) override;
    void VisitStructAudio(ILStructAudio* node) override;
    void VisitStructCut(ILStructCut* node) override;

private:
    void request(const std::shared_ptr<ILAssetItem>& item);

    AssetItemConversionList& m_plan;
    std::unique_ptr<CreateAudioConvertMediaFormatBase> m_chooser;
};

// The background-music plan of a target (0 quick preview, 2 burning, 3 snug-fit burning).
class ConversionAudioCollector {
public:
    // Empties `plan`, then collects it.
    void Collect(ILDvdStructManager& structure, AssetItemConversionList& plan, int targetCode);
};

// One request per still of every still list, into the own plan and the contents plan (a still
// without target is added too). IllegalStateException "ConversionStillCollectorVisitor::ProcessStructStill"
// for a still without item.
class ConversionStillCollectorVisitor {
public:
    ConversionStillCollectorVisitor(ILDvdStructManager& structure, AssetItemConversionList& plan,
                                    AssetItemConversionList& contents, int targetCode, uint32_t targetBitRate);
    void Collect();

private:
    ILDvdStructManager& m_structure;
    AssetItemConversionList& m_plan;
    AssetItemConversionList& m_contents;
    int m_targetCode;
};

// The quick-preview movie requests of one movie folder: consecutive units of one file whose spans
// follow each other are converted as one joined item, of which each unit gets its part.
// IllegalStateException "ConversionVideoCollector::processStructCutList" for a unit without items.
class ConversionVideoCollector {
public:
    static void processStructCutList(ILStructCutList& folder, AssetItemConversionList& plan,
                                     AssetItemConversionList& contents, int targetCode, uint32_t targetBitRate,
                                     bool ntsc);
};

// The burning timelines: the cuts of every movie folder laid one after the other into timelines of
// one output format (a folder always starts a new one).
class VideoTimelineVideoCollector {
public:
    // Empties nothing; adds the timelines of every folder and returns 10 s plus their estimates.
    static int Collect(ILDvdStructManager& structure, VideoTimelineConvertInfoList& timelines,
                       VideoTimelineAssetItemInfoList& items, uint32_t targetBitRate,
                       const CreateConvertMediaFormatBase& chooser);
    // One folder; returns its estimate. IllegalStateException
    // "VideoTimelineVideoCollector::processStructCutList" for a cut without format.
    static int processStructCutList(ILStructCutList& folder, VideoTimelineConvertInfoList& timelines,
                                    VideoTimelineAssetItemInfoList& items, uint32_t targetBitRate, bool ntsc,
                                    const CreateConvertMediaFormatBase& chooser);
};

} // namespace Velmora
