// StructStill: dating and captioning a still, its marks and its rotation.
#include "StructStill.h"

#include "DiscLayout/ILStructVisitor.h"
#include "DiscLayout/LGlyphCoordinate.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "Utility/LMediaFormat.h"
#include "os/DateFormat.h"

#include <vector>

namespace Velmora {

namespace {

// Builds a still from a picture: finds its date, turns that date into a caption in the user's
// display forms, and then keeps the marks and rotation that the album and slide show read. The
// caption is computed once at construction, so a later change of date leaves it alone. Setters
// mark the still only when the stored value really changes. Index questions are passed up to the
// parent list, which knows the still's position.
LDateTime pictureDate(ILAssetItemPicture* picture) {
    if (picture == nullptr) {
        return LDateTime();
    }
    // The date in the source record is preferred; the file's last write time serves only when the
    // record or its format is absent.
    std::shared_ptr<ILAssetItemInfo> source = picture->GetSourceInfo();
    if (source && source->GetFormat() != nullptr) {
        return source->GetFormat()->date;
    }
    return picture->GetFile().GetLastUpdateTime();
}

// One of the two display forms into a string; empty when it cannot be made.
std::u16string displayForm(int (*form)(const Os::SystemTime&, char16_t*, int), const Os::SystemTime& time) {
    // The first call passes no buffer and only asks for the length; the second fills a buffer of
    // that size. Zero or less from either call gives an empty string.
    const int units = form(time, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::vector<char16_t> buffer(static_cast<size_t>(units));
    if (form(time, buffer.data(), units) <= 0) {
        return {};
    }
    // Reading up to the first zero unit keeps a terminator counted in the length out of the
    // string.
    return std::u16string(buffer.data());
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// The time of day without its seconds and the separator before them, as the locale writes it: the
// seconds field is where two forms of the same minute with different seconds differ.
std::u16string timeWithoutSeconds(Os::SystemTime time) {
    // The values 11 and 22 have two digits each and differ in both, so the whole seconds field
    // shows up as the difference. The time is a by-value copy, so the caller's seconds stay
    // untouched.
    time.wSecond = 11;
    const std::u16string first = displayForm(Os::GetTimeFormat, time);
    time.wSecond = 22;
    const std::u16string second = displayForm(Os::GetTimeFormat, time);
    if (first.empty() || first.size() != second.size()) {
        return first;
    }
    size_t begin = 0;
    while (begin < first.size() && first[begin] == second[begin]) {
        ++begin;
    }
    // Two equal forms mean that the locale writes no seconds, so there is nothing to cut.
    if (begin == first.size()) {
        return first;
    }
    size_t end = first.size();
    while (end > begin && first[end - 1] == second[end - 1]) {
        --end;
    }
    // Widen to the whole number, then take the separator in front of it.
    while (begin > 0 && isDigit(first[begin - 1])) {
        --begin;
    }
    while (end < first.size() && isDigit(first[end])) {
        ++end;
    }
    // Everything back to the previous digit counts as separator. For "10:45:11 PM" against
    // "10:45:22 PM", begin is 6 and end is 8; this loop moves begin to 5, and the result is
    // "10:45" + " PM".
    while (begin > 0 && !isDigit(first[begin - 1])) {
        --begin;
    }
    return first.substr(0, begin) + first.substr(end);
}

} // namespace

LString MakeStillCaption(const LDateTime& date) {
    Os::SystemTime time{};
    if (!date.GetSystemTime(time)) {
        return LString();
    }
    const std::u16string day = displayForm(Os::GetDateFormat, time);
    const std::u16string clock = timeWithoutSeconds(time);
    // A caption with only one of its two parts is not made; either one missing leaves it empty.
    if (day.empty() || clock.empty()) {
        return LString();
    }
    return LString(day + u" " + clock);
}

// m_dateTime is declared before m_picture, so the date is read before the picture is moved away.
// Swapping the two declarations would date the still from a null pointer.
StructStill::StructStill(StructBase* list, std::shared_ptr<ILAssetItemPicture> picture)
    : StructBase(list), m_dateTime(pictureDate(picture.get())), m_picture(std::move(picture)) {
    m_caption = MakeStillCaption(m_dateTime);
}

StructStill::~StructStill() = default;

void StructStill::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructStill(this);
    visitor.LeaveStructStill(this);
}

unsigned StructStill::getListIndex(StructBase* node) {
    StructBase* list = RequireParent("StructStill::getListIndex");
    // A still asked about itself is replaced by its list, so the answer is the album's index, not
    // the still's position; getContentIndex passes the node unchanged to get that position.
    return list->getListIndex(IsSameNode(node) ? list : node);
}

unsigned StructStill::getContentIndex(StructBase* node) {
    StructBase* list = RequireParent("StructStill::getContentIndex");
    return list->getContentIndex(node);
}

void StructStill::SetDisplayOnMenu(bool display) {
    if (display != m_displayOnMenu) {
        m_displayOnMenu = display;
        SetModified();
    }
}

void StructStill::SetCaption(const LString& caption) {
    if (caption != m_caption) {
        m_caption = caption;
        SetModified();
    }
}

void StructStill::SetDateTime(const LDateTime& date) {
    if (!(date == m_dateTime)) {
        m_dateTime = date;
        SetModified();
    }
}

// Cells already built are not touched; the flag takes effect at the next
// StructSlideShow::BuildCells.
void StructStill::SetInSlideShow(bool inSlideShow) {
    if (inSlideShow != m_inSlideShow) {
        m_inSlideShow = inSlideShow;
        SetModified();
    }
}

const LString& StructStill::GetPathName() {
    // Static, because the method returns a reference that must stay valid when there is no
    // picture.
    static const LString none;
    return m_picture ? m_picture->GetPathName() : none;
}

void StructStill::SetRotation(int32_t rotation) {
    // Stills turn in the same tenths of a degree as glyphs.
    const int32_t normalised = LGlyphCoordinate::NormalizeAngle(rotation);
    // Comparing the normalised angle means another way of writing the current rotation changes and
    // marks nothing.
    if (normalised == m_rotation) {
        return;
    }
    m_rotation = normalised;
    if (m_picture) {
        // The picture is shared, so its other holders see the new tag as well.
        m_picture->SetPictureTag(normalised);
    }
    SetModified();
}

// Changes this still alone; StructStillList::SetThumbnailStillindex is what clears the mark on the
// others.
void StructStill::SetThumbnail(bool thumbnail) {
    if (thumbnail != m_thumbnail) {
        m_thumbnail = thumbnail;
        SetModified();
    }
}

} // namespace Velmora
