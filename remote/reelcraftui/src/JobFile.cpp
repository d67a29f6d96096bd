/*
 * Turns the settings and the selected programmes into an XML job document and saves it in one
 * step. WriteJobFile counts the selection, builds the document through LXmlFileWriter, takes its
 * bytes into memory, adjusts the declaration and only then replaces the file at the given path.
 * JobFilePath supplies the usual path for it.
 */
#include "JobFile.h"

#include "ProgramList.h"

#include "CoreKit/LXmlFileWriter.h"
#include "os/File.h"
#include "os/TempFolder.h"
#include "os/Text.h"

#include <ctime>
#include <exception>
#include <string_view>

namespace Velmora {
namespace {

// The start time in local time as "%Y/%m/%d %H:%M".
std::u16string LocalStartText(int64_t start) {
    const time_t seconds = static_cast<time_t>(start);
    struct tm fields {};
    // Starts empty, so a time that cannot be converted becomes an empty attribute.
    char text[32] = "";
    if (localtime_r(&seconds, &fields) != nullptr) {
        strftime(text, sizeof text, "%Y/%m/%d %H:%M", &fields);
    }
    return Os::Utf8ToUtf16(text);
}

std::u16string ThemeText(const GUID& theme) {
    // A GUID in braces needs 39 characters with its terminator, so 64 are enough. GUID_NULL still
    // gives a text of zeros, not an empty one.
    char16_t text[64] = {};
    return StringFromGUID2(theme, text, 64) > 0 ? std::u16string(text) : std::u16string();
}

} // namespace

bool JobFilePath(std::u16string& path) {
    if (!Os::GetPrivateFolder(path)) {
        return false;
    }
    path += u"rlqdata.xml";
    return true;
}

int WriteJobFile(const std::u16string& path, const JobSettings& settings, CProgramList& list) {
    uint64_t totalSize = 0;
    int64_t totalDuration = 0;
    // Counted before any writing, so the result is the same whether or not the save succeeds. The
    // two totals are required by the call but not used here.
    const int count = list.CountSelection(totalSize, totalDuration);
    std::string bytes;
    LXmlFileWriter xml;
    try {
        xml.Open(path);
        xml.WriteStartElement(u"AuthoringDefinition").WriteAttributeString(u"Version", u"1.0");
        xml.WriteStartElement(u"DiscInformation")
            .WriteAttributeString(u"MediaFormat", settings.mediaFormat)
            .WriteAttributeString(u"AdjustBitrate", settings.adjustBitrate)
            .WriteAttributeString(u"SystemInformation", u"NTSC")
            .WriteAttributeString(u"FirstPlay", settings.playAll ? u"PlayAll" : u"RootMenu")
            .WriteEndElement();
        xml.WriteStartElement(u"MenuInformation")
            .WriteAttributeString(u"ThemeID", ThemeText(settings.themeId))
            .WriteAttributeString(u"BGM", u"On")
            .WriteEndElement();
        xml.WriteStartElement(u"ContentList");
        ProgramItem item;
        // The loop also ends at the first index the list cannot supply, so a stale item is never
        // written twice.
        for (int index = 0; index < count && list.GetSelected(index, item); ++index) {
            xml.WriteStartElement(u"VideoContent")
                .WriteAttributeString(u"Title", item.title)
                .WriteAttributeString(u"RecordingDateTime", LocalStartText(item.start))
                .WriteAttributeString(u"ChannelName", item.channelText);
            xml.WriteStartElement(u"Source").WriteAttributeString(u"FilePath", item.path).WriteEndElement();
            xml.WriteEndElement();
        }
        bytes = xml.Document();
    } catch (const std::exception&) {
        // A folder that takes no file leaves the old job as it was; the server's answer to the
        // request that uses the file reports it.
        bytes.clear();
    }
    // Reached after success and failure alike; `bytes` holds its own copy by now.
    xml.Discard();
    if (bytes.empty()) {
        return count;
    }
    // The writer's own declaration names no encoding; the server's reader is told it is UTF-8.
    constexpr std::string_view plain = "<?xml version=\"1.0\"?>";
    // Only an exact match at the very start is replaced; a document with another declaration is
    // saved unchanged.
    if (bytes.compare(0, plain.size(), plain) == 0) {
        bytes.replace(0, plain.size(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }
    Os::SaveFileAtomically(path, bytes.data(), bytes.size());
    return count;
}

} // namespace Velmora
