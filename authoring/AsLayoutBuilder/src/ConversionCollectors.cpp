// The conversion planning walks over the structure model.
#include "ConversionCollectors.h"

#include "AssetItemConversionList.h"
#include "VideoTimelineLists.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

namespace {

// A sound node must have its item, so a missing one is an error here, whereas a menu without music
// is simply passed over by the visitors.
std::shared_ptr<ILAssetItem> AudioOf(ILStructAudio& node) {
    std::shared_ptr<ILAssetItemAudio> audio;
    node.GetAudio(audio);
    if (!audio) {
        throw NoSuchElementException("ConversionAudioCollector::processStructAudio");
    }
    return audio;
}

std::shared_ptr<ILAssetItem> MenuMusic(ILStructMenu& menu) {
    std::shared_ptr<ILAssetItem> music;
    menu.GetBackgroundMusic(music);
    return music;
}

} // namespace

// Null when the item, its source info or the format is missing. The pointer is borrowed: callers
// must not delete it, and clone the format if they need to keep it.
const LMediaFormat* SourceFormatOf(const std::shared_ptr<ILAssetItem>& item) {
    if (!item) {
        return nullptr;
    }
    std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    return info ? info->GetFormat() : nullptr;
}

// Two channels give false, six give true; an item without a sound format counts as not
// multichannel.
bool IsMultichannelAudio(const std::shared_ptr<ILAssetItem>& item) {
    const auto* audio = dynamic_cast<const LAudioFormat*>(SourceFormatOf(item));
    return audio != nullptr && audio->channels > 2;
}

void AudioStreamChannelVisitor::VisitStructMenu(ILStructMenu* node) {
    if (node != nullptr) {
        if (std::shared_ptr<ILAssetItem> music = MenuMusic(*node)) {
            // The flag only ever goes from false to true, so one multichannel track decides for
            // everything the visitor is sent through.
            m_multichannel = IsMultichannelAudio(music) || m_multichannel;
        }
    }
}

void AudioStreamChannelVisitor::VisitStructAudio(ILStructAudio* node) {
    if (node != nullptr) {
        m_multichannel = IsMultichannelAudio(AudioOf(*node)) || m_multichannel;
    }
}

// The multichannel choice is fixed here for all items of the walk, which is why Collect has to
// find it out in an earlier walk.
ConversionAudioCollectorVisitor::ConversionAudioCollectorVisitor(AssetItemConversionList& plan, int targetCode,
                                                                 bool multichannel)
    : m_plan(plan), m_chooser(CreateAudioConvertMediaFormatChooser(targetCode, multichannel)) {
    if (!m_chooser) {
        throw OutOfMemoryException("ConversionAudioCollectorVisitor::ConversionAudioCollectorVisitor");
    }
}

// An item for which the chooser returns no target stays out of the plan. The target may die with
// this call because the plan keeps a clone, and music used in several places is planned once, as
// the first entry for an id wins.
void ConversionAudioCollectorVisitor::request(const std::shared_ptr<ILAssetItem>& item) {
    std::unique_ptr<LAudioFormat> target = m_chooser->Create(item);
    if (target) {
        AssetItemConversionRequest request;
        request.id = item->GetID();
        request.item = item;
        request.kind = AssetItemConversionInfo::KIND_AUDIO;
        request.target = target.get();
        m_plan.Add(request);
    }
}

void ConversionAudioCollectorVisitor::VisitStructMenu(ILStructMenu* node) {
    if (node != nullptr) {
        if (std::shared_ptr<ILAssetItem> music = MenuMusic(*node)) {
            request(music);
        }
    }
}

void ConversionAudioCollectorVisitor::VisitStructAudio(ILStructAudio* node) {
    if (node != nullptr) {
        request(AudioOf(*node));
    }
}

// Plans the sound of each unit in the cut. A missing unit, sound or picture item is an error, even
// where the sound would not have been requested.
void ConversionAudioCollectorVisitor::VisitStructCut(ILStructCut* node) {
    if (node == nullptr) {
        return;
    }
    const unsigned count = node->GetMediaUnitCount();
    for (unsigned i = 0; i < count; ++i) {
        ILStructMediaUnit* unit = node->GetMediaUnit(i);
        std::shared_ptr<ILAssetItem> audio = unit != nullptr ? unit->GetAudioItem() : nullptr;
        std::shared_ptr<ILAssetItem> video = unit != nullptr ? unit->GetMediaItem() : nullptr;
        if (!audio || !video) {
            throw NoSuchElementException("ConversionAudioCollector::processStructAudio");
        }
        const auto* movie = dynamic_cast<const LVideoFormat*>(SourceFormatOf(video));
        // The sound is left out only when the picture's source is known to be VC_MPEG2_TS; a
        // picture without a video format still has its sound requested.
        if (movie == nullptr || movie->codec != LVideoFormat::VC_MPEG2_TS) {
            request(audio);
        }
    }
}

// Rebuilds the plan from nothing. For code 0, each still list and cut list is judged for
// multichannel sound by itself, then the whole disc is walked; for other codes there is only the
// disc walk.
void ConversionAudioCollector::Collect(ILDvdStructManager& structure, AssetItemConversionList& plan, int targetCode) {
    plan.Clear();
    if (targetCode == 0) {
        const unsigned lists = structure.GetStillListCount();
        for (unsigned i = 0; i < lists; ++i) {
            ILStructStillList& list = *structure.GetStillList(i);
            // Two walks over the same list: the first learns whether any sound is multichannel,
            // the second plans with that answer.
            AudioStreamChannelVisitor channels;
            list.Accept(channels);
            ConversionAudioCollectorVisitor visitor(plan, 0, channels.IsMultichannel());
            list.Accept(visitor);
        }
        const unsigned folders = structure.GetCutListCount();
        for (unsigned i = 0; i < folders; ++i) {
            ILStructCutList& folder = *structure.GetCutList(i);
            bool multichannel = false;
            bool bilingual = false;
            folder.GetAudioTraits(multichannel, bilingual);
            // A bilingual folder without multichannel sound adds nothing in this loop; every other
            // combination is collected.
            if (!bilingual || multichannel) {
                ConversionAudioCollectorVisitor visitor(plan, 0, multichannel);
                folder.Accept(visitor);
            }
        }
    }
    // Also runs for code 0. It has to come after the loops above, because an item already planned
    // there keeps its own list's target and is not replaced by the disc-wide one.
    if (ILStructDvd* root = structure.GetStructDvd()) {
        AudioStreamChannelVisitor channels;
        root->Accept(channels);
        ConversionAudioCollectorVisitor visitor(plan, targetCode, channels.IsMultichannel());
        root->Accept(visitor);
    }
}

ConversionStillCollectorVisitor::ConversionStillCollectorVisitor(ILDvdStructManager& structure,
                                                                 AssetItemConversionList& plan,
                                                                 AssetItemConversionList& contents, int targetCode,
                                                                 uint32_t /*targetBitRate*/)
    : m_structure(structure), m_plan(plan), m_contents(contents), m_targetCode(targetCode) {}

// Visits every still of every list and enters the same request, under the picture's own id, in
// both the plan and the contents. A picture shown twice gets the target of its first still.
void ConversionStillCollectorVisitor::Collect() {
    const unsigned lists = m_structure.GetStillListCount();
    for (unsigned i = 0; i < lists; ++i) {
        ILStructStillList& list = *m_structure.GetStillList(i);
        const unsigned count = list.GetStillCount();
        for (unsigned j = 0; j < count; ++j) {
            ILStructStill& still = *list.GetStructStill(j);
            std::shared_ptr<ILAssetItem> item = still.GetPicture();
            if (!item) {
                throw IllegalStateException("ConversionStillCollectorVisitor::ProcessStructStill");
            }
            std::unique_ptr<LPictureFormat> target = CreateStillConvertMediaFormat(m_targetCode, still);
            AssetItemConversionRequest request;
            request.id = item->GetID();
            request.item = item;
            request.kind = AssetItemConversionInfo::KIND_STILL;
            request.target = target.get();
            m_plan.Add(request);
            m_contents.Add(request);
        }
    }
}

// Turns neighbouring pieces of one file into a single conversion. The plan gets one entry per
// joined clone, under the clone's id; the contents get one entry per original item, under its own
// id, pointing to the clone and the part of it that the item uses.
void ConversionVideoCollector::processStructCutList(ILStructCutList& folder, AssetItemConversionList& plan,
                                                    AssetItemConversionList& contents, int targetCode,
                                                    uint32_t targetBitRate, bool ntsc) {
    std::unique_ptr<CreateConvertMediaFormatBase> chooser = CreateConvertMediaFormatChooser(targetCode);
    std::shared_ptr<ILAssetItem> joined;
    LVideoTime joinedStart;
    const unsigned cuts = folder.GetCutCount();
    for (unsigned c = 0; c < cuts; ++c) {
        ILStructCut& cut = *folder.GetStructCut(c);
        const unsigned units = cut.GetMediaUnitCount();
        for (unsigned u = 0; u < units; ++u) {
            ILStructMediaUnit& unit = *cut.GetMediaUnit(u);
            std::shared_ptr<ILAssetItem> video = unit.GetMediaItem();
            std::shared_ptr<ILAssetItem> audio = unit.GetAudioItem();
            if (!video || !audio) {
                throw IllegalStateException("ConversionVideoCollector::processStructCutList");
            }
            int estimate = 0;
            const LMpegConversionState state = unit.GetMpegConversionState();
            std::unique_ptr<LVideoFormat> target = chooser->Create(ntsc, targetBitRate, video, audio, &state, estimate);
            // The unit needs no conversion and enters neither list. `joined` is left alone, so a
            // later unit can still continue it.
            if (!target) {
                continue;
            }
            const LVideoTimeSpan& span = video->GetSpan();
            // A unit continues the clone only if it has the same file path and starts on the very
            // frame where the clone ends. The clone's end moves with every join, so chains of any
            // length work.
            if (joined && joined->GetPathName().Text() == video->GetPathName().Text() &&
                joined->GetSpan().GetOutFrame() == span.GetInFrame()) {
                // A copy, since SetSpan below changes the clone while its old end is still needed
                // for the part's start.
                const LVideoTimeSpan before = joined->GetSpan();
                LVideoTime out;
                // Example: a clone of frames 100 to 250 meets a unit starting at 250 with 150
                // frames. The clone grows to 100 to 400.
                out.SetFrameIndex(before.GetOutFrame() + span.GetTotalFrameCount());
                joined->SetSpan(LVideoTimeSpan(before.GetInPoint(), out));
                LVideoTime partIn;
                // Parts are counted from the clone's first frame, not the file's. In the example
                // above the part runs from 250 - 100 = 150 to 400 - 100 = 300.
                partIn.SetFrameIndex(before.GetOutFrame() - joinedStart.GetFrameIndex());
                LVideoTime partOut;
                partOut.SetFrameIndex(out.GetFrameIndex() - joinedStart.GetFrameIndex());
                AssetItemConversionRequest part;
                // Filed under the original item's id but with the clone as source, so
                // AssetItemConversionList::AdoptResults can go from this entry to the clone's
                // entry in the plan.
                part.id = video->GetID();
                part.item = joined;
                part.kind = AssetItemConversionInfo::KIND_MOVIE;
                part.target = target.get();
                part.span = LVideoTimeSpan(partIn, partOut);
                contents.Add(part);
                continue;
            }
            // A clone is extended instead of the structure's own item, whose span must stay as the
            // user's cut defines it.
            std::shared_ptr<ILAssetItem> fresh = video->Clone();
            if (!fresh) {
                continue;
            }
            joined = fresh;
            // Kept apart from the growing span as the fixed zero point for all parts joined later.
            joinedStart = joined->GetSpan().GetInPoint();
            AssetItemConversionRequest whole;
            whole.id = video->GetID();
            whole.item = joined;
            whole.kind = AssetItemConversionInfo::KIND_MOVIE;
            whole.target = target.get();
            contents.Add(whole);
            // The request is reused for the plan under the clone's id, which is the id the
            // contents entries are resolved by. Only the plan receives the chooser's estimate; the
            // contents entry keeps -1.
            whole.id = joined->GetID();
            whole.estimatedSeconds = estimate;
            plan.Add(whole);
        }
    }
}

namespace {

// Program and elementary streams count as one family, so SamePicture accepts one next to the
// other.
bool IsMpeg1(int codec) {
    return codec == LVideoFormat::VC_MPEG1_PS || codec == LVideoFormat::VC_MPEG1_ES;
}

// The same picture: video system, frame rate, captions, size, aspect and MPEG family.
bool SamePicture(const LVideoFormat& f, const LVideoFormat& g) {
    // Bit rate and bit rate mode are left out here; the caller compares them itself.
    return f.videoSystem == g.videoSystem && f.frameRate == g.frameRate && f.closedCaptions == g.closedCaptions &&
           f.width == g.width && f.height == g.height && f.aspectX == g.aspectX && f.aspectY == g.aspectY &&
           IsMpeg1(f.codec) == IsMpeg1(g.codec);
}

} // namespace

int VideoTimelineVideoCollector::Collect(ILDvdStructManager& structure, VideoTimelineConvertInfoList& timelines,
                                         VideoTimelineAssetItemInfoList& items, uint32_t targetBitRate,
                                         const CreateConvertMediaFormatBase& chooser) {
    // A base of 10 seconds is always included, so a structure without cut lists returns 10.
    int seconds = 10;
    LFILE_LOG(u"VideoTimeline - collect video start.\n");
    // Without a disc the chooser is told that the target is not NTSC.
    const bool ntsc = structure.GetStructDvd() != nullptr && structure.GetStructDvd()->IsNtsc();
    const unsigned folders = structure.GetCutListCount();
    for (unsigned i = 0; i < folders; ++i) {
        seconds += processStructCutList(*structure.GetCutList(i), timelines, items, targetBitRate, ntsc, chooser);
    }
    LFILE_LOG(u"VideoTimeline - collect video end.\n");
    return seconds;
}

// Handles each cut in two passes: the first over its units settles format, state and seconds, the
// second appends the units to the running timeline or to a new one. A cut is never split, and
// since `current` starts empty, a timeline never reaches across folders.
int VideoTimelineVideoCollector::processStructCutList(ILStructCutList& folder, VideoTimelineConvertInfoList& timelines,
                                                      VideoTimelineAssetItemInfoList& items, uint32_t targetBitRate,
                                                      bool ntsc, const CreateConvertMediaFormatBase& chooser) {
    const char* const name = "VideoTimelineVideoCollector::processStructCutList";
    int folderSeconds = 0;
    TimelineOutputInfo* current = nullptr;
    unsigned counter = 0;
    ILStructCut* previous = nullptr;
    const unsigned cuts = folder.GetCutCount();
    for (unsigned c = 0; c < cuts; ++c) {
        ILStructCut& cut = *folder.GetStructCut(c);
        LMpegConversionState cutState = LMpegConversionState::GetDefaultMpegState();
        std::unique_ptr<LVideoFormat> format;
        int cutSeconds = 0;
        const unsigned units = cut.GetMediaUnitCount();
        for (unsigned u = 0; u < units; ++u) {
            ILStructMediaUnit& unit = *cut.GetMediaUnit(u);
            const LMpegConversionState unitState = unit.GetMpegConversionState();
            // Gathers the units' states into one for the whole cut, which later selects the rule
            // for joining.
            cutState.ChangeStateIfPossible(unitState);
            int estimate = 0;
            std::unique_ptr<LVideoFormat> target =
                chooser.Create(ntsc, targetBitRate, unit.GetMediaItem(), unit.GetAudioItem(), &unitState, estimate);
            // No target means the unit is used as it is, so its own format describes it. The
            // length stands in for a missing estimate: 90500 ms gives 90 seconds.
            if (!target) {
                if (const auto* own = dynamic_cast<const LVideoFormat*>(SourceFormatOf(unit.GetMediaItem()))) {
                    target.reset(static_cast<LVideoFormat*>(own->Clone()));
                    if (estimate == 0) {
                        estimate = static_cast<int>(own->duration.GetMilliSec() / 1000);
                    }
                }
            }
            // Each unit with a format replaces the one before, so the last such unit speaks for
            // the cut.
            if (target) {
                format = std::move(target);
            }
            // Transition units take part in the state and format above, but their seconds are not
            // added.
            if (dynamic_cast<ILStructTransitionUnit*>(&unit) == nullptr) {
                cutSeconds += estimate;
            }
        }
        // Reached by a cut without units or with no video format at all. It throws before this cut
        // touches a timeline, though earlier cuts have already been added.
        if (!format) {
            throw IllegalStateException(name);
        }
        folderSeconds += cutSeconds;
        bool joins = false;
        if (current != nullptr) {
            const LVideoFormat& g = current->GetOutputFormat();
            // In this state the cut's picture is not compared: it is enough that the timeline runs
            // at the target bit rate and that the two are not both VC_MPEG1_PS.
            if (cutState == LMpegConversionState::CONVERSION_STRONG_NEEDED) {
                joins = g.bitRate == targetBitRate &&
                        !(format->codec == LVideoFormat::VC_MPEG1_PS && g.codec == LVideoFormat::VC_MPEG1_PS);
            } else {
                // In all other states everything must match. At equal picture, a cut of 6000000
                // b/s after a timeline of 8000000 b/s starts a new one.
                joins = SamePicture(*format, g) && (previous == nullptr || previous->CanCombine(&cut)) &&
                        format->bitRate == g.bitRate && format->bitRateMode == g.bitRateMode;
            }
        }
        if (!joins) {
            LFILE_LOG(u"  add new timeline.\n");
            ILStructMediaUnitList* list = ILStructMediaUnitList::Create();
            if (list == nullptr) {
                throw OutOfMemoryException(name);
            }
            // From here on `current` refers to the newest timeline only; earlier ones are not
            // touched again.
            current = &timelines.AddInfo(list, *format);
            counter = 0;
        }
        ILStructMediaUnitList& list = current->GetMediaUnitList();
        for (unsigned u = 0; u < units; ++u) {
            ILStructMediaUnit& unit = *cut.GetMediaUnit(u);
            // Read before the unit is added, because adding it lengthens the total. With 300
            // frames in the list, a unit of 150 frames gets in 300 and out 450.
            const long long start = list.GetTotalDuration().GetFrameIndex();
            list.AddMediaUnit(unit);
            LVideoTime in;
            in.SetFrameIndex(start);
            LVideoTime out;
            out.SetFrameIndex(start + unit.GetDuration().GetFrameIndex());
            std::shared_ptr<ILAssetItem> own = unit.GetMediaItem();
            LFILE_LOG(u"  unit(%d) %s\n", static_cast<int>(counter), own ? own->GetPathName() : LString());
            LFILE_LOG(u"    in %d out %d\n", static_cast<int>(in.GetFrameIndex()), static_cast<int>(out.GetFrameIndex()));
            const unsigned count = list.GetMediaUnitCount();
            // The item is read back from the list's last unit, the one just added. Its id is the
            // key in `items`, and the structure item's id is passed along to link the two. A unit
            // lacking either item stays in the timeline but gets no entry.
            std::shared_ptr<ILAssetItem> copy = count > 0 ? list.GetMediaUnit(count - 1)->GetMediaItem() : nullptr;
            if (copy && own) {
                items.Add(copy->GetID(), current->GetOutputFormat(), LVideoTimeSpan(in, out), own->GetID());
            }
            ++counter;
        }
        // CanCombine is asked on the directly preceding cut, so this has to move on after every
        // cut, joined or not.
        previous = &cut;
    }
    return folderSeconds;
}

} // namespace Velmora
