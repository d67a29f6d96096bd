// The job file's loaders: the root, the disc information of each form, the menu, the content list
// and its video contents with their sources and chapters.
#include "JobFileReader.h"

#include "JobFileRules.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"
#include "StyleKeeper/ILStyleKeeper.h"

#include "Utility/BilingualShare.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LAudioModeSetting.h"
#include "Utility/LBuildHostErrorLog.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LGuid.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"

#include "os/DateFormat.h"
#include "os/SystemTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Reads a job file in one forward pass and hands its values to the workflow or to the DVD-VR
// writer. ReadJob picks the form by the root element; the loader for that form then reads the disc
// information, the menu if the form has one, and the content list. The loaders share one XML
// reader, so each must leave every element it entered before the next one looks for its own.
// Sources and missing files gather in a ContentReading: a missing file is logged and skipped,
// while an exception fails the whole job with code 768.
constexpr int32_t kJobFileUnreadable = 768;
constexpr int kMissingSourceCode = 1;

// An absent attribute and an empty one both come back as empty text. A caller that must tell them
// apart passes `present`, as the SystemInformation and FirstPlay readers do.
std::u16string Text(LXmlFileReader& reader, const char16_t* name, bool* present = nullptr) {
    LString value;
    const bool found = reader.ReadAttributeString(LString(name), value);
    if (present != nullptr) {
        *present = found;
    }
    return found ? std::u16string(value.GetString()) : std::u16string();
}

// A decimal number with an optional sign; text that is none reads as 0, the attribute's default.
long long Number(const std::u16string& text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative || (!text.empty() && text[0] == u'+')) {
        at = 1;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // Tested before the multiplication, so value * 10 + 9 cannot pass INT64_MAX; a longer
        // number reads as 0 instead of wrapping.
        if (value > (INT64_MAX - 9) / 10) {
            return 0;
        }
        value = value * 10 + (text[at] - u'0');
    }
    // The digits must reach the end of the text: "-5" gives -5, but "12x" and a lone sign give 0.
    return at == text.size() && !text.empty() ? (negative ? -value : value) : 0;
}

// A path as the job names it: with a drive or from the root as it is, else beside the job file.
std::u16string SourcePath(const std::u16string& jobFolder, const std::u16string& path) {
    const bool rooted = !path.empty() && (path[0] == u'/' || path[0] == u'\\');
    const bool withDrive = path.size() >= 2 && path[1] == u':';
    return rooted || withDrive ? path : jobFolder + path;
}

// What reading the contents collects.
struct ContentReading {
    // Held by reference: both must outlive the reading, which they do as locals or arguments of
    // ReadJob.
    const std::u16string& jobFolder;
    JobTargets& targets;
    LVideoSourceList sources;
    LErrorFileList missing;
};

// The file of the current "VideoContent"'s "Source"; false, the file logged, when it does not exist.
bool SourceFile(LXmlFileReader& reader, ContentReading& reading, std::u16string& path) {
    // Stays empty when there is no "Source" element; the path tested below is then the job folder
    // itself.
    std::u16string named;
    if (reader.ReadStartElement(LString(u"Source"))) {
        named = Text(reader, u"FilePath");
        reader.ReadEndElement();
    }
    path = SourcePath(reading.jobFolder, named);
    if (!LFileUtility::IsFileExist(LString(path))) {
        reading.missing.AddErrorFile(LString(path), kMissingSourceCode);
        return false;
    }
    return true;
}

// ChapterLoader: the chapters of the current "VideoContent" appended to `source`; DVD-Video chapters
// take their title and menu link, DVD-VR ones their alternative title and no link.
std::vector<ChapterStart> ReadChapters(LXmlFileReader& reader, LVideoSource& source, bool dvdVrForm) {
    std::vector<ChapterStart> starts;
    // Without a list the result is empty, and FinishSource then skips the bilingual test.
    if (!reader.ReadStartElement(LString(u"ChapterList"))) {
        return starts;
    }
    if (reader.ReadStartElement(LString(u"Chapter"))) {
        // Entering "Chapter" puts the reader on the first one, so the body runs before the first
        // move to a sibling. The two ReadEndElement calls below leave "Chapter" and then
        // "ChapterList".
        do {
            ChapterStart start;
            start.frame = Number(Text(reader, u"StartFrame"));
            // Any text but "Bilingual", and also a missing attribute, counts as stereo.
            start.audioMode = Text(reader, u"AudioMode") == u"Bilingual" ? LAudioFormat::AM_DUAL : LAudioFormat::AM_STEREO;
            LVideoTime time;
            time.SetFrameIndex(start.frame);
            // The link is shown unless the attribute says exactly "No", so leaving it out shows
            // the link.
            const bool shown = !dvdVrForm && Text(reader, u"ShowLinkInMenu") != u"No";
            const std::u16string name = Text(reader, dvdVrForm ? u"AlternativeTitle" : u"Title");
            source.SetInPointInfo(LVideoIndexInfo(time, LString(name), shown,
                                                  static_cast<LAudioFormat::AUDIO_MODE>(start.audioMode)));
            // Kept in file order; the bilingual and thumbnail rules walk the chapters in that
            // order and expect rising frames.
            starts.push_back(start);
        } while (reader.MoveToNextElement());
        reader.ReadEndElement();
    }
    reader.ReadEndElement();
    return starts;
}

// The bilingual test over the source's span in the catalogue (or its duration), and the thumbnail.
void FinishSource(LVideoSource& source, const std::vector<ChapterStart>& chapters, int64_t thumbnailFrame,
                  JobTargets& targets) {
    // With no chapters there is nothing to measure, so the catalogue is not touched and the source
    // keeps the bilingual state it has.
    if (!chapters.empty()) {
        ILAssetItemManager& catalogue = targets.catalogue();
        // The file is registered only to learn its span and is removed again at once, so the job
        // leaves no item of its own in the catalogue.
        const std::shared_ptr<ILAssetItem> item = catalogue.RegisterVideo(source.GetSourceFile());
        LVideoTimeSpan span = item->GetSpan();
        catalogue.RemoveItem(item->GetID());
        // When the catalogue finds no frames, the span runs from 0 over the source's duration. The
        // duration must therefore be set on the source before this function is called.
        if (span.GetTotalFrameCount() <= 0 && source.GetDurationMilliSec() > 0) {
            span = LVideoTimeSpan(LVideoTime(0), source.GetDurationMilliSec());
        }
        // An empty span gives false without running the test.
        source.SetBilingual(span.GetTotalFrameCount() > 0 &&
                            IsBilingual(chapters, span.GetInFrame(), span.GetOutFrame(), BilingualThreshold()));
    }
    LVideoTime thumbnail;
    // The thumbnail moves back to the start of the chapter that holds the wanted frame, or to
    // frame 0 when no chapter starts at or before it.
    thumbnail.SetFrameIndex(ThumbnailChapterStart(chapters, thumbnailFrame));
    source.SetVideoTime(thumbnail);
}

// The date text of a DVD-Video source's name: the user's short date, a blank, the time without
// seconds; empty for an absent date.
std::u16string DateText(const std::u16string& recorded) {
    LDateTime when;
    Os::SystemTime time{};
    if (!ParseRecordingDateTime(LString(recorded), when) || !when.GetSystemTime(time)) {
        return std::u16string();
    }
    char16_t date[128] = {};
    char16_t clock[128] = {};
    // Both calls give 0 on failure. One failing drops the whole text, so a name never carries a
    // date without its time.
    if (Os::GetDateFormat(time, date, 128) == 0 || Os::GetTimeFormat(time, Os::TIME_NOSECONDS, clock, 128) == 0) {
        return std::u16string();
    }
    return std::u16string(date) + u" " + clock;
}

// VideoContentLoader: the DVD-Video form of every "VideoContent" of the content list.
void ReadDvdVideoContents(LXmlFileReader& reader, ContentReading& reading) {
    if (!reader.ReadStartElement(LString(u"VideoContent"))) {
        return;
    }
    do {
        // The attributes are read while the reader stands on "VideoContent", before SourceFile
        // enters its child element.
        const std::u16string title = Text(reader, u"Title");
        const std::u16string dateText = DateText(Text(reader, u"RecordingDateTime"));
        const std::u16string channel = Text(reader, u"ChannelName");
        const std::u16string programme = Text(reader, u"ProgramInformation");
        const bool reencode = Text(reader, u"ForceReEncodeIfMPEG") == u"Yes";
        const long long duration = Number(Text(reader, u"DurationMilliSec"));
        std::u16string path;
        if (!SourceFile(reader, reading, path)) {
            // In a do-while loop this jumps to the condition, so the reader still moves on to the
            // next content.
            continue;
        }
        // The source gets the null date because this form carries the recording time only as text
        // in its name.
        LVideoSource source(LFile(LString(path), 0), LDateTime::m_nullDateTime, false);
        source.SetMovieMenuTitle(LString(title));
        source.SetName(DvdVideoSourceName(LString(title), LString(dateText), LString(channel), LString(programme)));
        const std::vector<ChapterStart> chapters = ReadChapters(reader, source, false);
        // Must come before FinishSource, which falls back on this duration when the catalogue
        // measures nothing.
        source.SetDurationMilliSec(duration);
        if (reencode) {
            source.SetConversionState(LMpegConversionState(LMpegConversionState::CONVERSION_STRONG_NEEDED));
        }
        FinishSource(source, chapters, 0, reading.targets);
        reading.sources.AddVideoSource(source);
    } while (reader.MoveToNextElement());
    reader.ReadEndElement();
}

// DashVRVideoContentLoader and DirectRecordingVideoContentLoader: the DVD-VR form; the direct
// recording reads no thumbnail frame. Answers the bit rate of the element the reader ends on.
std::u16string ReadDvdVrContents(LXmlFileReader& reader, ContentReading& reading, bool direct, bool& any) {
    // Tells the caller that the list has a content element, even if every file it names turns out
    // to be missing.
    any = reader.ReadStartElement(LString(u"VideoContent"));
    if (!any) {
        return std::u16string();
    }
    do {
        const std::u16string title = Text(reader, u"Title");
        const std::u16string alternative = Text(reader, u"AlternativeTitle");
        LDateTime recorded;
        // An unreadable date does not reject the content; it goes in with the null date.
        if (!ParseRecordingDateTime(LString(Text(reader, u"RecordingDateTime")), recorded)) {
            recorded = LDateTime::m_nullDateTime;
        }
        const std::u16string channel = Text(reader, u"ChannelName");
        const int64_t thumbnailFrame = direct ? 0 : Number(Text(reader, u"ThumbnailFrame"));
        std::u16string path;
        if (!SourceFile(reader, reading, path)) {
            continue;
        }
        LVideoSource source(LFile(LString(path), 0), recorded, false);
        source.SetName(LString(title));
        source.SetAlternativeName(LString(alternative));
        const std::vector<ChapterStart> chapters = ReadChapters(reader, source, true);
        FinishSource(source, chapters, thumbnailFrame, reading.targets);
        // A missing channel makes no call, so the source keeps whatever station name it started
        // with.
        if (!channel.empty()) {
            source.SetStationName(LString(channel));
        }
        reading.sources.AddVideoSource(source);
    } while (reader.MoveToNextElement());
    const std::u16string bitRate = Text(reader, u"Bitrate");
    reader.ReadEndElement();
    return bitRate;
}

// The match is exact and case-sensitive; a missing or unknown text gives the fallback, which
// differs between the job forms.
int MediaFormatOf(const std::u16string& text, int fallback) {
    if (text == u"Format") {
        return kMediaFormat;
    }
    if (text == u"Add") {
        return kMediaAdd;
    }
    return text == u"BlankOnly" ? kMediaBlankOnly : fallback;
}

// Nothing is written when no file was missing or when the host gave no log path.
void WriteMissing(const ContentReading& reading) {
    if (reading.missing.GetCount() > 0 && !reading.targets.errorLog.IsNullFile() &&
        reading.targets.errorLog.GetPathName().GetLength() > 0) {
        LBuildHostErrorLog().WriteLog(reading.targets.errorLog, reading.missing);
    }
}

// The DVD-Video job: DiscInformationLoader, the menu, the content list.
void ReadDvdVideoJob(LXmlFileReader& reader, ContentReading& reading, JobReadResult& result) {
    ILEasyrun& easyrun = *reading.targets.facade.GetEasyrun();
    ILEasyrunSettings& settings = *easyrun.GetSettings();
    // A class-wide setting rather than one of this job's objects, so it is put to a known value
    // before anything is read.
    LAudioModeSetting::SetForceBilingualTemporary(false);
    // These two defaults also hold when the job has no "DiscInformation" element.
    result.mediaFormat = kMediaBlankOnly;
    bool quickly = true;
    if (reader.ReadStartElement(LString(u"DiscInformation"))) {
        result.mediaFormat = MediaFormatOf(Text(reader, u"MediaFormat"), kMediaBlankOnly);
        const std::u16string adjust = Text(reader, u"AdjustBitrate");
        // Only these two texts turn on fitting to the disc. With any other text the encoder
        // settings stay as they are and adjustBitrate stays false.
        if (adjust == u"CBR" || adjust == u"TWOPASSVBR") {
            if (adjust == u"CBR") {
                settings.DisableTmpgEnc();
            } else {
                settings.EnableTmpgEnc();
            }
            settings.SetFitToDisc(true);
            result.adjustBitrate = true;
        }
        bool present = false;
        const std::u16string system = Text(reader, u"SystemInformation", &present);
        // An absent attribute leaves the video system alone, while any present text other than
        // "PAL", even an empty one, selects NTSC.
        if (present) {
            if (system == u"PAL") {
                settings.SetPalTemporarily();
            } else {
                settings.SetNtscTemporarily();
            }
        }
        const std::u16string firstPlay = Text(reader, u"FirstPlay", &present);
        // Only "PlayAll" turns the menu option off; an absent attribute changes nothing.
        if (present) {
            settings.SetMenuOption(firstPlay != u"PlayAll");
        }
        quickly = Text(reader, u"BurningOneMoreDiscQuickly") != u"No";
        reader.ReadEndElement();
    }
    // Outside the block above so that it is set for every DVD-Video job; only an explicit "No"
    // makes it false.
    LDvdBuringSetting::SetBurningOneMoreDiskQuicklyForBuildHost(quickly);
    if (reader.ReadStartElement(LString(u"MenuInformation"))) {
        const std::u16string theme = Text(reader, u"ThemeID");
        if (!theme.empty()) {
            const LGuid guid{LString(theme)};
            // Text that gives a null GUID leaves the current theme selected.
            if (!guid.IsNullGuid()) {
                reading.targets.facade.GetStyleKeeper().SelectThemeByGuid(guid);
            }
        }
        const std::u16string music = Text(reader, u"BGM");
        // The setting is the reverse of the attribute: "Off" mutes, "On" unmutes, and anything
        // else leaves it unchanged.
        if (music == u"On" || music == u"Off") {
            settings.SetMuteMenuMusic(music == u"Off");
        }
        reader.ReadEndElement();
    }
    if (reader.ReadStartElement(LString(u"ContentList"))) {
        const std::u16string title = Text(reader, u"Title");
        if (!title.empty()) {
            settings.MenuOperation50(LString(title));
        }
        ReadDvdVideoContents(reader, reading);
        // Called once after the whole list is read, with the sources whose files exist. ReadJob
        // has cleared the earlier sources, so these are not mixed with those of a previous job.
        easyrun.AddSources(reading.sources);
        reader.ReadEndElement();
    }
    WriteMissing(reading);
}

// The DVD-VR jobs: DashVRDiscInformationLoader or DirectRecordingDiscInformationLoader, then the
// content list into the writer manager.
void ReadDvdVrJob(LXmlFileReader& reader, ContentReading& reading, JobReadResult& result, bool direct) {
    ILRecDiscScribeManager& writer = reading.targets.writer();
    // The form's own default, which is also the fallback for an unknown MediaFormat: adding for a
    // direct recording, blank discs only for the other form.
    result.mediaFormat = direct ? kMediaAdd : kMediaBlankOnly;
    if (reader.ReadStartElement(LString(u"DiscInformation"))) {
        result.mediaFormat = MediaFormatOf(Text(reader, u"MediaFormat"), result.mediaFormat);
        bool present = false;
        const std::u16string system = Text(reader, u"SystemInformation", &present);
        if (present) {
            // Class-wide for LVideoTime, so it is set before the content list creates its first
            // time value.
            LVideoTime::SetVideoSystem(system == u"PAL" ? VS_PAL : VS_NTSC);
        }
        const std::u16string charset = Text(reader, u"AlternativeTitleCharset");
        // The text is the code in hexadecimal digits: "11" gives 17 and "14" gives 20. Other texts
        // give 0, and the writer's character set is then left alone.
        const int code = charset == u"11" ? 17 : charset == u"12" ? 18 : charset == u"13" ? 19 : charset == u"14" ? 20 : 0;
        if (code != 0) {
            writer.SetCharacterSet(code);
        }
        reader.ReadEndElement();
    }
    // Adding gives mode 2, blank only 1 and formatting 0. This runs even without
    // "DiscInformation", so a direct recording then gets 2.
    writer.SetWritingMode(result.mediaFormat == kMediaAdd ? 2 : result.mediaFormat == kMediaBlankOnly ? 1 : 0);
    if (reader.ReadStartElement(LString(u"ContentList"))) {
        writer.SetDiscName(LString(Text(reader, u"Title")), LString(Text(reader, u"AlternativeTitle")));
        bool any = false;
        const std::u16string bitRate = ReadDvdVrContents(reader, reading, direct, any);
        // A list with no content element neither resets the writer again nor gives it any source.
        if (any) {
            writer.Reset();
            // A direct recording hands over one source, the first listed whose file exists.
            if (direct) {
                // Throws when none of the listed files exists: the job cannot be read.
                writer.AddRecordingVideoSource(reading.sources.GetVideoSource(0));
                // An absent bit rate leaves the writer's value; text that is not a number is
                // passed on as 0.
                if (!bitRate.empty()) {
                    writer.SetBitRate(static_cast<int>(Number(bitRate)));
                }
            } else {
                writer.AddVideoSources(reading.sources);
                // Comes after all sources have been added, since it ends the input.
                writer.FinishInput();
            }
        }
        reader.ReadEndElement();
    }
    WriteMissing(reading);
}

} // namespace

JobReadResult ReadJob(const LString& path, JobTargets& targets) {
    JobReadResult result;
    try {
        const std::u16string text = path.GetString();
        const size_t slash = text.find_last_of(u"/\\");
        // The separator stays on the folder: D:\jobs\a.xml gives D:\jobs\. A path without one
        // gives an empty folder, and relative sources are then used as written.
        const std::u16string jobFolder = slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1);
        // Done before the form is known, so a DVD-VR job also empties the workflow's earlier
        // sources.
        targets.facade.GetEasyrun()->ClearSources();
        LXmlFileReader reader;
        reader.Open(path);
        ContentReading reading{jobFolder, targets, LVideoSourceList(), LErrorFileList()};
        // The roots are tried in turn, which relies on a failed ReadStartElement leaving the
        // reader where it was.
        bool dashVr = reader.ReadStartElement(LString(u"DashVRAuthoringDefinition"));
        bool direct = !dashVr && reader.ReadStartElement(LString(u"DashVRDirectRecordingDefinition"));
        if (!dashVr && !direct && reader.ReadStartElement(LString(u"AuthoringDefinition"))) {
            ReadDvdVideoJob(reader, reading, result);
            result.jobKind = kDvdVideoJob;
        } else {
            // Another root is read as a direct recording.
            direct = !dashVr;
            // Runs before the writer is asked for, because that first request may create it.
            targets.prepareEngine();
            ILRecDiscScribeManager& writer = targets.writer();
            writer.AddObserver(&targets.writerObserver);
            writer.Reset();
            ReadDvdVrJob(reader, reading, result, direct);
            result.jobKind = kDvdVrJob;
        }
        reader.Close();
    } catch (...) {
        // Drops a half-read media format or bit rate flag, so a failed job answers with the
        // defaults, kNoJob and code 768. Values already handed to the targets stay there.
        result = JobReadResult();
        result.code = kJobFileUnreadable;
    }
    return result;
}

} // namespace Velmora
