// HTMLCreator and its page templates.
#include "HTMLCreator.h"

#include "BurnDiscClipInfo.h"
#include "BurnDiscClipInfoManipulator.h"
#include "BurnText.h"
#include "DiscFile.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/Log.h"

#include <exception>
#include <set>

namespace Velmora {

namespace {

// Builds the index page of a disc as one string in memory and writes the file only when the whole
// page is ready. OutputHTML picks the template by name, looks up the disc's clip list and turns a
// status or an exception into a bool. TemplateNormal::Output appends the head, the page title and
// one block per clip through appendClip. Between these steps check asks the callback stored for
// the call, and a refusal before the write means that no page is written.
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

std::u16string number(uint64_t value) {
    return AsciiText(std::to_string(value));
}

const std::u16string kRule = u"\t<HR WIDTH=\"780\" SIZE=\"3\" COLOR=\"#000000\" ALIGN=\"left\" NOSHADE>\r\n";

// `linked` holds the video names already linked on this page and must be the same set for all its
// clips.
void appendClip(std::u16string& text, BurnDiscClipInfo& clip, std::set<std::u16string>& linked) {
    const BurnDiscClipInfoManipulator m(&clip);
    // Escaped once, because the name goes both into the ALT attribute and into the visible text.
    const std::u16string cutName = EscapeMarkup(clip.GetCutName().Text());
    const BurnDiscThumbnailInfo& thumbnail = clip.GetThumbnail();
    const std::u16string thumbnailName = FileNameOf(thumbnail.GetPath().Text());
    const std::u16string videoName = clip.GetOutputFile().GetFileName().Text();
    std::u16string picture;
    if (!thumbnailName.empty()) {
        picture = u"<IMG SRC=\"./htmldata/" + PercentEscape(thumbnailName) + u"\" WIDTH=\"" +
                  number(static_cast<uint32_t>(thumbnail.GetWidth())) + u"\" HEIGHT=\"" +
                  number(static_cast<uint32_t>(thumbnail.GetHeight())) + u"\" ALIGN=\"center\" ALT=\"" +
                  cutName + u"\">";
    }
    text += u"\t<BLOCKQUOTE>\r\n";
    // Clips can share a video file. The first one gets the link, later ones show only their
    // picture.
    if (linked.insert(videoName).second) {
        text +=
            u"\t\t<A HREF=\"./VideoFiles/" + PercentEscape(videoName) + u"\">" + picture + u"</A><BR>\r\n";
    } else if (!picture.empty()) {
        text += u"\t\t" + picture + u"<BR>\r\n";
    }
    LString date;
    const LDateTime recorded = m.GetRecordingDate();
    if (recorded.IsValid()) {
        recorded.ToString(date);
    }
    // The date and the cut name are optional, so the block is filled up to two lines to keep the
    // layout even: a clip with only a name gets the name and one blank line.
    int lines = 0;
    if (!date.Text().empty()) {
        text += u"\t\t<STRONG>" + EscapeMarkup(date.Text()) + u"</STRONG><BR>\r\n";
        ++lines;
    }
    if (!cutName.empty()) {
        text += u"\t\t" + cutName + u"<BR>\r\n";
        ++lines;
    }
    for (; lines < 2; ++lines) {
        text += u"\t\t<BR>\r\n";
    }
    text += u"\t\t<BR CLEAR=ALL>\r\n\t</BLOCKQUOTE>\r\n\t<BR>\r\n\r\n";
}

} // namespace

bool TemplateBase::check(int kind, int value) const {
    return m_callback == nullptr || m_callback(m_user, kind, value) > 0;
}

void TemplateNormal::appendHead(std::u16string& text, const BurnDiscClipInfoList& list) {
    text += u"<HEAD>\r\n";
    text += u"\t<META http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\r\n";
    text += u"\t<META NAME=\"generator\" CONTENT=\"" + EscapeMarkup(list.GetAppName().Text()) + u" " +
            EscapeMarkup(list.GetAppVersion().Text()) + u"\">\r\n";
    text += u"\t<META NAME=\"author\" CONTENT=\"Kovo Corporation\">\r\n";
    text += u"\t<TITLE>" + EscapeMarkup(list.GetProjectTitle().Text()) + u"</TITLE>\r\n";
    text += u"</HEAD>\r\n\r\n";
}

void TemplateNormal::appendBodyStart(std::u16string& text, const BurnDiscClipInfoList& list) const {
    text +=
        u"<BODY BGCOLOR=\"#ffffff\" TEXT=\"#000000\" LINK=\"#330099\" ALINK=\"#330099\" VLINK=\"#666666\" "
        u"LEFTMARGIN=\"0\" TOPMARGIN=\"24\" MARGINWIDTH=\"0\" MARGINHEIGNT=\"0\" >\r\n";
    text += u"\t<BLOCKQUOTE>\r\n";
    text += u"\t\t<FONT SIZE=\"4\"><STRONG>" + EscapeMarkup(list.GetProjectTitle().Text()) +
            u"</STRONG></FONT><BR>\r\n";
    // The list counts discs from 0, the page from 1. The ULL makes this a 64-bit addition,
    // matching the parameter of number.
    text += u"\t\t<FONT SIZE=\"3\">" + EscapeMarkup(m_discWord) + u" " + number(list.GetDiscIndex() + 1ULL) +
            u"</FONT><BR>\r\n";
    text += u"\t</BLOCKQUOTE>\r\n\r\n";
    text += kRule + u"\r\n";
}

int32_t TemplateNormal::Output(const LString& path, const BurnDiscClipInfoList& list,
                               TemplateCallback callback, void* user) {
    if (path.Text().empty()) {
        return kFail;
    }
    m_callback = callback;
    m_user = user;
    std::u16string text = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n";
    bool goOn = check(0, 0);
    if (goOn) {
        appendHead(text, list);
        goOn = check(1, 5);
    }
    if (goOn) {
        appendBodyStart(text, list);
        // A copy, because appendClip needs clips it may change and the list is const.
        BurnDiscClipInfoList clips(list);
        // The clips share the range from 5 to 90 per cent. The extra 1 avoids a division by zero
        // for an empty list and keeps the last clip below 90: four clips give a step of 170000 and
        // reports of 22, 39, 56 and 73.
        const uint32_t step = 850000 / static_cast<uint32_t>(clips.GetSize() + 1);
        uint32_t progress = 50000;
        std::set<std::u16string> linked;
        bool first = true;
        uint32_t title = 0;
        for (BurnDiscClipInfo& clip : clips) {
            // Clips are grouped only by their order: a heading appears whenever the title number
            // differs from the previous clip's, so a title that comes back later gets a second
            // one. `first` is needed because a first title numbered 0 would equal the starting
            // value.
            if (first || clip.GetUnit().GetTitleNumber() != title) {
                text += u"\t<FONT SIZE=4><B>" + EscapeMarkup(clip.GetTitleName().Text()) + u"</B></FONT>\r\n";
            }
            first = false;
            title = clip.GetUnit().GetTitleNumber();
            appendClip(text, clip, linked);
            progress += step;
            // The refusal stays in goOn. The closing tags are still appended after the break, but
            // the write below is skipped.
            if (!(goOn = check(1, static_cast<int>(progress / 10000)))) {
                break;
            }
        }
        text += kRule + u"</BODY>\r\n";
    }
    text += u"</HTML>\r\n";
    int32_t status = kFail;
    const auto body = m_convertor.Encode(text);
    // The order matters: the last chance to stop, at 90, comes before the file is touched. The
    // answer at 100 is ignored because the page is already written.
    if (goOn && body.has_value() && check(1, 90) &&
        WriteDiscFile(path.Text(), m_convertor.GetSignature(), *body, false)) {
        check(1, 100);
        status = 0;
    }
    m_callback = nullptr;
    m_user = nullptr;
    return status;
}

int32_t TemplateSimple::Output(const LString& path, const BurnDiscClipInfoList&, TemplateCallback callback,
                               void* user) {
    if (path.Text().empty()) {
        return kFail;
    }
    m_callback = callback;
    m_user = user;
    // The answers of the callback are not used, since the result is a failure either way.
    check(0, 0);
    // No stylesheet source exists for this template: report the error and write nothing.
    check(3, 0);
    m_callback = nullptr;
    m_user = nullptr;
    return kFail;
}

bool HTMLCreator::OutputHTML(const LString& path, uint32_t discIndex, const LString& templateName) {
    if (path.Text().empty()) {
        return false;
    }
    // Every page gets a new template, so no disc word or callback is carried over from the page
    // before.
    m_template.reset();
    if (m_catalogue.empty()) {
        m_catalogue = {u"Normal", u"Simple"};
    }
    const std::u16string name = templateName.Text().empty() ? std::u16string(u"Normal") : templateName.Text();
    if (name == m_catalogue[0]) {
        auto normal = std::make_unique<TemplateNormal>();
        // If the resource is missing or empty, the template keeps its built-in word.
        const std::optional<LString> word =
            LoadResourceString(m_programFolder, u"ReelcraftRes", kDiscWordStringId);
        if (word.has_value() && !word->Text().empty()) {
            normal->SetDiscWord(word->Text());
        }
        m_template = std::move(normal);
    } else if (name == m_catalogue[1]) {
        m_template = std::make_unique<TemplateSimple>();
    } else {
        // An unknown name ends here, before the disc is looked up, and leaves no template behind.
        return false;
    }
    const BurnDiscClipInfoList* list = m_data.FindClipList(discIndex);
    if (list == nullptr) {
        return false;
    }
    int32_t status = -1;
    try {
        // Without a callback every check goes on, so a page fails here only through its path, its
        // encoding, its writing or an exception.
        status = m_template->Output(path, *list, nullptr, nullptr);
    } catch (const std::exception&) {
        // A clip the byte-position service cannot measure: no page rather than a wrong one.
        status = -1;
    }
    // kFail has its top bit set and is negative as an int32_t, so this one test catches it as well
    // as the -1 set after an exception.
    if (status < 0) {
        LFILE_LOG(u"HTMLCreator::OutputHTML() cannot write %s\n", path);
        return false;
    }
    return true;
}

} // namespace Velmora
