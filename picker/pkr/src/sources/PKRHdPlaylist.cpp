/*
 * Parses a SMIL playlist held in memory into clips, each with a position and a property set.
 * PKRReadHdPlaylist walks the tree from smil through body to seq, ReadSequence numbers the
 * entries, and ReadVideo turns one video element's attributes and metadata children into
 * properties. Clock values and cover art paths have their own functions, which these steps call.
 * The text is copied into the result, so the libxml2 document can be freed before returning.
 * Element names of the SMIL structure match in any case, while metadata names must match exactly.
 */
#include "sources/PKRHdPlaylist.h"

#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include "os/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <string_view>

namespace Velmora {

namespace {

// No network, no DTD, no outside entity (the suite's playlists name an outside DTD), no messages.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// A null pointer gives an empty string, so callers can pass on what libxml2 returned without
// testing it.
std::u16string Utf16(const xmlChar* text) {
    return text ? Os::Utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
}

bool NameIs(const xmlNode* node, const char* name) {
    return node->name != nullptr && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Indentation between elements arrives as text nodes; ReadSequence has to skip them or the clip
// numbers would depend on the layout.
bool IsBlankText(const xmlNode* node) {
    return (node->type == XML_TEXT_NODE) && xmlIsBlankNode(const_cast<xmlNode*>(node)) != 0;
}

// An absent attribute and an empty one both give empty text; only `present` tells them apart.
// libxml2 hands over an allocated copy, which is freed after conversion.
std::u16string Attribute(const xmlNode* node, const char* name, bool& present) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    present = value != nullptr;
    std::u16string text = Utf16(value);
    xmlFree(value);
    return text;
}

std::u16string Content(const xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    std::u16string text = Utf16(value);
    xmlFree(value);
    return text;
}

// The value's code among `names`, or null.
const char16_t* CodeOf(const std::u16string& value, std::initializer_list<std::pair<const char16_t*, const char16_t*>> names) {
    for (const auto& [name, code] : names) {
        if (value == name) {
            // The code points to a string literal, so it stays valid after the table of names is
            // gone.
            return code;
        }
    }
    return nullptr;
}

// Takes one child of a video element. Text nodes, elements outside the metadata namespace and
// empty values are passed over, so a property is set only from a value that is there.
void ReadMetadata(const xmlNode* element, const std::u16string& playlistPath, PKRPropertySet& set) {
    if (element->type != XML_ELEMENT_NODE || element->ns == nullptr || element->ns->href == nullptr ||
        !PKREqualNoCase(Utf16(element->ns->href), kPKRHdMetadataNamespace)) {
        return;
    }
    const std::u16string name = Utf16(element->name);
    const std::u16string value = Content(element);
    if (name.empty() || value.empty()) {
        return;
    }
    const char16_t* code = nullptr;
    // Each name has its own table, and equal codes in two tables are unrelated: 769 is MPEG2PS
    // here but MPEG2V under VideoCodec. A format not in the table leaves the property unset.
    if (name == u"Format") {
        code = CodeOf(value, {{u"nlFormat_Video_MPEG2TS", u"770"},
                              {u"nlFormat_Video_MPEG2PS", u"769"},
                              {u"nlFormat_Video_MPEG1", u"768"}});
        if (code) {
            set.SetString(PKRPropertyId::ProtocolInfo, code);
        }
    } else if (name == u"AspectRatio") {
        code = CodeOf(value, {{u"nlAspect_16_9", u"4"}, {u"nlAspect_4_3", u"3"}});
        if (code) {
            set.SetString(125, code);
        }
    } else if (name == u"CoverArt") {
        const std::u16string cover = PKRResolveCoverArt(value, playlistPath);
        // A cover that cannot be resolved to a file on the disc sets neither property.
        if (!cover.empty()) {
            set.SetString(PKRPropertyId::CoverPicture, cover);
            set.SetString(PKRPropertyId::ThumbnailFile, cover);
        }
    } else if (name == u"FrameRate") {
        set.SetString(PKRPropertyId::FrameRate, value);
    } else if (name == u"SamplingFrequency") {
        set.SetString(114, value);
    } else if (name == u"BitsPerSample") {
        set.SetString(113, value);
    } else if (name == u"NrAudioChannels") {
        set.SetString(130, value);
    } else if (name == u"VideoBitRateMode") {
        code = CodeOf(value, {{u"nlVideoBitRateMode_CBR", u"1"}, {u"nlVideoBitRateMode_VBR", u"2"}});
        // Unlike the codecs, an unknown bit rate mode is stored, as "0"; AudioBitRateMode does the
        // same.
        set.SetString(118, code ? code : u"0");
    } else if (name == u"VideoBitRate") {
        set.SetString(116, value);
    } else if (name == u"VideoCodec") {
        code = CodeOf(value, {{u"nlCodec_Video_MPEG2V", u"769"},
                              {u"nlCodec_Video_MPEG1V", u"768"},
                              {u"nlCodec_Video_MPEG4V", u"770"},
                              {u"nlCodec_Video_DIVX", u"771"},
                              {u"nlCodec_Video_WMV", u"772"},
                              {u"nlCodec_Video_DV", u"773"},
                              {u"nlCodec_Video_Cinepack", u"774"},
                              {u"nlCodec_Video_MSVC", u"778"}});
        if (code) {
            set.SetString(109, code);
        }
    } else if (name == u"AudioBitRateMode") {
        code = CodeOf(value, {{u"nlAudioBitRateMode_CBR", u"1"}, {u"nlAudioBitRateMode_VBR", u"2"}});
        set.SetString(112, code ? code : u"0");
    } else if (name == u"AudioBitRate") {
        set.SetString(110, value);
    } else if (name == u"AudioCodec") {
        code = CodeOf(value, {{u"nlCodec_Audio_MPEG1L12", u"262"},
                              {u"nlCodec_Audio_MPEG1L3", u"263"},
                              {u"nlCodec_Audio_MPEG2L12HR", u"264"},
                              {u"nlCodec_Audio_MPEG2L3HR", u"265"},
                              {u"nlCodec_Audio_PCM", u"256"},
                              {u"nlCodec_Audio_AACLC", u"257"},
                              {u"nlCodec_Audio_AAC", u"258"},
                              {u"nlCodec_Audio_AACSSR", u"259"},
                              {u"nlCodec_Audio_AACMP4", u"260"},
                              {u"nlCodec_Audio_AC3", u"261"},
                              {u"nlCodec_Audio_WMF", u"269"},
                              {u"nlCodec_Audio_DTS", u"275"}});
        if (code) {
            set.SetString(108, code);
        }
    }
}

std::unique_ptr<PKRPropertySet> ReadVideo(const xmlNode* video, const std::u16string& playlistPath) {
    auto set = std::make_unique<PKRPropertySet>();
    bool present = false;
    const std::u16string src = Attribute(video, "src", present);
    std::u16string name;
    PKRGetFileName(name, src.c_str());
    if (!name.empty()) {
        // Only the file name of src is used. The location is built from the playlist's own drive
        // and folder, so the clip is expected beside the playlist.
        set->SetString(PKRPropertyId::Title, name);
        std::u16string drive, folder;
        PKRSplitPath(playlistPath.c_str(), &drive, &folder, nullptr, nullptr);
        if (!drive.empty() && !folder.empty()) {
            set->SetString(PKRPropertyId::Location, drive + folder + name);
        }
    }
    const std::u16string begin = Attribute(video, "clipBegin", present);
    set->SetString(11131, begin.empty() ? u"0" : begin);
    bool endPresent = false;
    const std::u16string end = Attribute(video, "clipEnd", endPresent);
    bool durationPresent = false;
    const std::u16string duration = Attribute(video, "dur", durationPresent);
    // An explicit clipEnd wins, and an empty one becomes "0". Without it the text of dur serves as
    // the end, and with neither the property stays unset.
    if (endPresent) {
        set->SetString(11132, end.empty() ? u"0" : end);
    } else if (!duration.empty()) {
        set->SetString(11132, duration);
    }
    // A dur that is present but empty still sets the duration, as "0", since an empty clock value
    // reads as 0 ms.
    if (durationPresent) {
        set->SetString(PKRPropertyId::Duration,
                       PKRFormat(u"%d", static_cast<int32_t>(PKRClockValueMilliseconds(duration))));
    }
    const std::u16string width = Attribute(video, "width", present);
    if (!width.empty()) {
        set->SetString(123, width);
    }
    const std::u16string height = Attribute(video, "height", present);
    if (!height.empty()) {
        set->SetString(124, height);
    }
    for (const xmlNode* child = video->children; child != nullptr; child = child->next) {
        ReadMetadata(child, playlistPath, *set);
    }
    return set;
}

void ReadSequence(const xmlNode* seq, const std::u16string& playlistPath, PKRHdPlaylist& out) {
    int count = 0;
    for (const xmlNode* child = seq->children; child != nullptr; child = child->next) {
        if (IsBlankText(child)) {
            continue;
        }
        // Every node but blank text is counted, comments and other elements included. A video, a
        // comment and a second video give the clips positions 1 and 3. Counting starts again at 1
        // in each seq.
        ++count;
        if (child->type == XML_ELEMENT_NODE && NameIs(child, "video")) {
            out.clips.push_back(PKRHdClip{count, ReadVideo(child, playlistPath)});
        }
    }
}

} // namespace

// Reads "h:m:s", "m:s" or a single number with a unit. "0:01:30.5" goes through totals 0 and 60,
// then adds 30 and 500 thousandths, giving 90500. Text that holds no number gives 0.
int64_t PKRClockValueMilliseconds(const std::u16string& text) {
    // Each ':'-separated part is a whole number but the last, which may carry a fraction and a unit.
    int64_t total = 0;
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    int parts = 0;
    for (;;) {
        int64_t whole = 0;
        size_t digits = 0;
        // The bound stops the digits at twelve at most, which keeps the multiplications below
        // within 64 bits.
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && whole < 100000000000LL) {
            whole = whole * 10 + (text[at++] - u'0');
            ++digits;
        }
        if (at < text.size() && text[at] == u':' && digits > 0 && parts < 2) {
            // Each colon turns what was read so far into the next smaller unit. At most two are
            // accepted; a third ends the number.
            total = (total + whole) * 60;
            ++parts;
            ++at;
            continue;
        }
        int64_t fraction = 0; // thousandths
        if (at < text.size() && text[at] == u'.') {
            ++at;
            int64_t scale = 100;
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
                // The scale runs 100, 10, 1 and then 0, so digits after the third add nothing.
                fraction += scale * (text[at++] - u'0');
                scale /= 10;
            }
        }
        int64_t milliseconds = (total + whole) * 1000 + fraction;
        // Units apply only to a value without colons. "250ms" gives 250, "1.5min" gives 90000 and
        // "1.5h" gives 5400000; any other ending, or none, means seconds. For "ms" a fraction is
        // dropped.
        if (parts == 0) {
            const std::u16string_view unit = std::u16string_view(text).substr(at);
            if (unit.substr(0, 2) == u"ms") {
                milliseconds = whole;
            } else if (unit.substr(0, 3) == u"min") {
                milliseconds *= 60;
            } else if (unit.substr(0, 1) == u"h") {
                milliseconds *= 3600;
            }
        }
        return milliseconds;
    }
}

// Resolves the value against the folder above the playlist's. With a playlist in D:\Lists,
// "../Art/a.jpg" becomes "\Art\a.jpg" and then "D:\Art\a.jpg". The result is empty unless that
// file passes the checks below.
std::u16string PKRResolveCoverArt(const std::u16string& value, const std::u16string& playlistPath) {
    std::u16string relative = value;
    for (char16_t& c : relative) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    // The search goes on from the same place, since the backslash just put in is followed by text
    // not looked at yet.
    for (size_t at = relative.find(u"..\\"); at != std::u16string::npos; at = relative.find(u"..\\", at)) {
        relative.replace(at, 3, u"\\");
    }
    std::u16string drive, folder;
    PKRSplitPath(playlistPath.c_str(), &drive, &folder, nullptr, nullptr);
    if (drive.empty() || folder.empty()) {
        return {};
    }
    if (folder.back() == u'\\') {
        folder.pop_back();
    }
    const size_t last = folder.rfind(u'\\');
    // A playlist in the disc's root has no folder above it, so it gets no cover.
    if (last == std::u16string::npos) {
        return {};
    }
    const std::u16string parent = folder.substr(0, last + 1);
    std::u16string path = parent == u"\\" ? drive + relative : drive + parent + relative;
    // Only a file that is there and, links followed, below the disc's root.
    std::string native, root;
    if (!PKRToNativePath(path, native) || !PKRToNativePath(drive + u"\\", root)) {
        return {};
    }
    std::error_code error;
    // canonical resolves links and dots and fails when the file does not exist. Both paths go
    // through it, so the comparison below is between real locations.
    const std::filesystem::path file = std::filesystem::canonical(native, error);
    if (error || !std::filesystem::is_regular_file(file, error)) {
        return {};
    }
    const std::filesystem::path base = std::filesystem::canonical(root, error);
    if (error) {
        return {};
    }
    const std::string baseText = base.string();
    const std::string fileText = file.string();
    // A matching prefix alone is not enough: with a root of /media/disc, the file
    // /media/disc2/a.jpg begins the same way, but the next character is not a slash. A root of "/"
    // already ends in one, so that test is skipped.
    const bool inside = fileText.size() > baseText.size() && fileText.compare(0, baseText.size(), baseText) == 0 &&
                        (baseText.back() == '/' || fileText[baseText.size()] == '/');
    // The caller gets the path in the picker's form, not the resolved native one.
    return inside ? path : std::u16string();
}

bool PKRReadHdPlaylist(const uint8_t* bytes, size_t size, const std::u16string& playlistPath, PKRHdPlaylist& out) {
    out = PKRHdPlaylist{};
    // xmlReadMemory takes its size as an int, so anything above 0x7FFFFFFF is refused before the
    // cast.
    if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF) {
        return false;
    }
    xmlDocPtr document = xmlReadMemory(reinterpret_cast<const char*>(bytes), static_cast<int>(size), nullptr,
                                       nullptr, kParseOptions);
    if (document == nullptr) {
        return false;
    }
    for (const xmlNode* node = document->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || !NameIs(node, "smil")) {
            continue;
        }
        // The return value says only that the XML was parsed; this flag says that it was a
        // playlist. A document with another root returns true with the flag unset and no clips.
        out.processed = true;
        bool body = false;
        for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || !NameIs(child, "body")) {
                continue;
            }
            body = true;
            for (const xmlNode* seq = child->children; seq != nullptr; seq = seq->next) {
                if (seq->type == XML_ELEMENT_NODE && NameIs(seq, "seq")) {
                    ReadSequence(seq, playlistPath, out);
                }
            }
        }
        // A smil element without a body yields no clips but still counts as processed; this flag
        // lets the caller report it.
        out.missingBody = out.missingBody || !body;
    }
    xmlFreeDoc(document);
    return true;
}

} // namespace Velmora
