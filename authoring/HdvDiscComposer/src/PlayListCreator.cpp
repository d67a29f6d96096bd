// The playlists and the autorun file of an HD data disc.
#include "PlayListCreator.h"

#include "BurnDiscClipInfo.h"
#include "BurnDiscClipInfoManipulator.h"
#include "BurnText.h"
#include "DiscFile.h"

#include "CoreKit/Log.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string_view>

namespace Velmora {

namespace {

constexpr const char16_t* kIndent = u"\t\t\t";
constexpr const char16_t* kChildIndent = u"\t\t\t\t";

std::u16string number(long long value) {
    return AsciiText(std::to_string(value));
}

std::u16string QuotedValue(std::u16string_view value) {
    return u"\"" + EscapeMarkup(value) + u"\"";
}

std::u16string formatText(int32_t type) {
    switch (type) {
    case 0:
    case 11:
        return u"nlFormat_Undefined";
    case 1:
    case 2:
    case 12:
        return u"nlFormat_Video_AVI";
    case 3:
    case 4:
        return u"nlFormat_Video_MPEG1";
    case 5:
        return u"nlFormat_Video_MPEG2PS";
    case 6:
        return u"nlFormat_Video_MPEG2TS";
    case 7:
        return u"nlFormat_Video_MPEG2";
    case 8:
        return u"nlFormat_Video_MPEG4";
    case 9:
        return u"nlFormat_Video_DVRMS";
    case 10:
        return u"nlFormat_Video_WMV";
    default:
        return u"";
    }
}

std::u16string videoCodecText(int32_t codec) {
    switch (codec) {
    case 0:
    case 1:
        return u"nlCodec_Video_DV";
    case 2:
        return u"nlCodec_Video_MSVC";
    case 3:
    case 4:
        return u"nlCodec_Video_MPEG1V";
    case 5:
    case 6:
    case 7:
    case 9:
        return u"nlCodec_Video_MPEG2V";
    case 8:
        return u"nlCodec_Video_MPEG4V";
    case 10:
        return u"nlCodec_Video_WMV";
    case 11:
        return u"nlCodec_Video_Undefined";
    case 12:
        return u"nlCodec_Video_DIVX";
    default:
        return u"";
    }
}

std::u16string audioCodecText(int32_t codec) {
    switch (codec) {
    case 1:
    case 12:
    case 13:
        return u"nlCodec_Audio_PCM";
    case 3:
        return u"nlCodec_Audio_MPEG1L12";
    case 4:
    case 5:
        return u"nlCodec_Audio_MPEG2L12HR";
    case 6:
        return u"nlCodec_Audio_MPEG1L3";
    case 7:
        return u"nlCodec_Audio_AAC";
    case 8:
        return u"nlCodec_Audio_AACMP4";
    case 9:
        return u"nlCodec_Audio_Undefined";
    case 10:
        return u"nlCodec_Audio_Unknown";
    case 11:
        return u"nlCodec_Audio_Audio_AC3";
    case 14:
        return u"nlCodec_Audio_WMF";
    case 15:
        return u"nlCodec_Audio_ATRAC3";
    case 16:
        return u"nlCodec_Audio_ATRAC3plus";
    default:
        return u"";
    }
}

std::u16string aspectText(const std::u16string& aspect) {
    static const std::pair<std::u16string_view, std::u16string_view> names[] = {
        {u"16:9", u"nlAspect_16_9"},   {u"4:3", u"nlAspect_4_3"},     {u"9:8", u"nlAspect_9_8"},
        {u"15:16", u"nlAspect_15_16"}, {u"221:1", u"nlAspect_221_1"}, {u"1:1", u"nlAspect_1_1"},
    };
    for (const auto& [text, name] : names) {
        if (aspect == text) {
            return std::u16string(name);
        }
    }
    return u"nlAspect_Unknown";
}

void appendChild(std::u16string& children, std::u16string_view name, std::u16string_view value) {
    children.append(kChildIndent).append(u"<nl:").append(name).append(u">").append(value).append(u"</nl:");
    children.append(name).append(u">\r\n");
}

std::u16string videoFileName(const BurnDiscClipInfo& clip) {
    return clip.GetOutputFile().GetFileName().Text();
}

} // namespace

bool BasePlayListCreator::Serialize(const LString& path, uint32_t discIndex) {
    if (path.Text().empty()) {
        return false;
    }
    const BurnDiscClipInfoList* list = m_data.FindClipList(discIndex);
    if (list == nullptr) {
        return false;
    }
    std::u16string text;
    bool built = false;
    try {
        built = buildText(text, *list);
    } catch (const std::exception&) {
        // A clip the byte-position service cannot measure: no playlist rather than a wrong one.
        built = false;
    }
    if (built) {
        const auto body = m_convertor.Encode(text);
        if (body.has_value() && WriteDiscFile(path.Text(), m_convertor.GetSignature(), *body, false)) {
            return true;
        }
    }
    LFILE_LOG(u"BasePlayListCreator::Serialize() cannot write %s\n", path);
    return false;
}

bool BasePlayListCreator::buildText(std::u16string&, const BurnDiscClipInfoList&) const {
    return false;
}

bool NlPLCreator::buildText(std::u16string& text, const BurnDiscClipInfoList& list) const {
    text += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    text += u"<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 2.0//EN\" "
            u"\"http://www.w3.org/2001/SMIL20/SMIL20.dtd\">\r\n";
    text += u"\r\n";
    text += u"<smil xmlns=\"http://www.w3.org/2001/SMIL20/Language\" xmlns:nl=\"";
    text += kNlNamespace;
    text += u"\" >\r\n";
    text += u"\t<head>\r\n";
    text += u"\t\t<meta name=\"Generator\" content=" +
            QuotedValue(list.GetAppName().Text() + u" " + list.GetAppVersion().Text()) + u" />\r\n";
    text += u"\t\t<meta name=\"Title\" content=" + QuotedValue(list.GetProjectTitle().Text()) + u" />\r\n";
    text += u"\t</head>\r\n";
    text += u"\t<body>\r\n\t\t<seq>\r\n";
    // The list is not changed: each clip is measured through a copy.
    BurnDiscClipInfoList clips(list);
    for (BurnDiscClipInfo& clip : clips) {
        appendVideo(text, clip);
    }
    text += u"\t\t</seq>\r\n\t</body>\r\n</smil>\r\n";
    return true;
}

void NlPLCreator::appendVideo(std::u16string& text, BurnDiscClipInfo& clip) {
    const BurnDiscClipInfoManipulator m(&clip);
    const LVideoTimeSpan& span = clip.GetSpan();
    const int64_t inMs = span.GetInMilliSec();
    const int64_t outMs = span.GetOutMilliSec();
    text.append(kIndent).append(u"<video src=").append(QuotedValue(u"./" + videoFileName(clip))).append(u" ");
    if (!m.IsWholeFile()) {
        text.append(u"clipBegin=\"").append(FormatPlayTime(static_cast<uint64_t>(inMs)).Text());
        text.append(u"\" clipEnd=\"")
            .append(FormatPlayTime(static_cast<uint64_t>(outMs)).Text())
            .append(u"\" ");
    }
    text.append(u"dur=\"").append(FormatPlayTime(static_cast<uint64_t>(outMs - inMs)).Text()).append(u"\" ");
    text.append(u"width=\"").append(number(m.GetVideoWidth())).append(u"\" height=\"");
    text.append(number(m.GetVideoHeight())).append(u"\" ");

    // The media record has one codec number; it stands for the format type too.
    const int32_t videoKind = m.GetVideoFormatKind();
    const std::u16string aspect = m.GetAspectRatioText().Text();
    const bool hasAspect = !aspect.empty() && aspect != u"0:0";
    const std::u16string thumbnail = FileNameOf(clip.GetThumbnail().GetPath().Text());
    std::u16string children;
    if (videoKind != -1) {
        appendChild(children, u"Format", formatText(videoKind));
    }
    if (hasAspect) {
        appendChild(children, u"AspectRatio", aspectText(aspect));
    }
    if (!thumbnail.empty()) {
        appendChild(children, u"CoverArt", EscapeMarkup(u"../htmldata/" + thumbnail));
    }
    if (m.GetFrameRate() != 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%2.2f", m.GetFrameRate() / 100.0);
        appendChild(children, u"FrameRate", AsciiText(rate));
    }
    const std::pair<const char16_t*, uint32_t> counts[] = {
        {u"SamplingFrequency", m.GetSamplingFrequency()},
        {u"BitsPerSample", m.GetBitsPerSample()},
        {u"NrAudioChannels", m.GetAudioChannels()},
    };
    for (const auto& [name, value] : counts) {
        if (value != 0) {
            appendChild(children, name, number(value));
        }
    }
    const int32_t videoMode = m.GetVideoBitRateMode();
    if (videoMode == 1 || videoMode == 2) {
        appendChild(children, u"VideoBitRateMode",
                    videoMode == 1 ? u"nlVideoBitRateMode_CBR" : u"nlVideoBitRateMode_VBR");
    }
    if (m.GetVideoBitRate() != 0) {
        appendChild(children, u"VideoBitRate", number(m.GetVideoBitRate()));
    }
    if (videoKind != -1) {
        appendChild(children, u"VideoCodec", videoCodecText(videoKind));
    }
    const uint32_t audioRate = m.GetAudioBitRate();
    const int32_t audioMode = m.GetAudioBitRateMode();
    if (audioRate != 0 && (audioMode == 1 || audioMode == 2)) {
        appendChild(children, u"AudioBitRateMode",
                    audioMode == 1 ? u"nlAudioBitRateMode_CBR" : u"nlAudioBitRateMode_VBR");
    }
    if (audioRate != 0) {
        appendChild(children, u"AudioBitRate", number(audioRate));
    }
    const int32_t audioKind = m.GetAudioFormatKind();
    if (audioKind != 0 && audioKind != -1) {
        appendChild(children, u"AudioCodec", audioCodecText(audioKind));
    }
    // A sampling frequency alone does not open the long form.
    const bool longForm = videoKind != -1 || hasAspect || !thumbnail.empty() || m.GetFrameRate() != 0 ||
                          m.GetBitsPerSample() != 0 || m.GetAudioChannels() != 0 ||
                          m.GetVideoBitRate() != 0 || videoMode != 0 || audioRate != 0 ||
                          (audioKind != 0 && audioKind != -1);
    if (!longForm) {
        text += u"/>\r\n";
        return;
    }
    text.append(u">\r\n").append(children).append(kIndent).append(u"</video>\r\n");
}

bool WPLCreator::buildText(std::u16string& text, const BurnDiscClipInfoList& list) const {
    text += u"<?wpl version=\"1.0\"?>\r\n\r\n<smil>\r\n\t<head>\r\n";
    text += u"\t\t<title>" + EscapeMarkup(list.GetProjectTitle().Text()) + u"</title>\r\n";
    text += u"\t</head>\r\n\t<body>\r\n\t\t<seq>\r\n";
    std::set<std::u16string> written;
    for (const BurnDiscClipInfo& clip : list) {
        if (written.insert(clip.GetOutputFile().GetPathName().Text()).second) {
            text += u"\t\t\t<media src=" + QuotedValue(u"./" + videoFileName(clip)) + u" />\r\n";
        }
    }
    text += u"\t\t</seq>\r\n\t</body>\r\n</smil>\r\n";
    return true;
}

bool AutoRunInfCreator::Serialize(const LString& path) {
    static constexpr std::string_view kText =
        "[autorun]\r\nShellExecute=HdvDiscStarter.exe\r\nicon=HdvDiscStarter.exe";
    if (WriteDiscFile(path.Text(), {}, std::vector<uint8_t>(kText.begin(), kText.end()), true)) {
        return true;
    }
    LFILE_LOG(u"AutoRunInfCreator::Serialize() cannot write %s\n", path);
    return false;
}

} // namespace Velmora
