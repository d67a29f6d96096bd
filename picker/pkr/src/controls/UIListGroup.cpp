/*
 * Splits a list of cells into titled groups by one property. UIListGroupBuilder::Create picks a
 * builder for the property, and its Build walks the cells once, comparing each with the key of an
 * earlier one and then calling StartGroup or JoinGroup. Only neighbours are compared, so the cells
 * should come sorted by that property, or one title can appear several times. Each cell lands in
 * exactly one group, so the groups cover the list in order without gaps and their counts add up to
 * the number of cells.
 */
#include "controls/UIListGroup.h"

#include "browser/PKRViewItem.h"
#include "controls/UIListCell.h"
#include "sources/PKRPropertySet.h"

#include "Shell/Shell.h"
#include "os/DateFormat.h"
#include "os/SystemTime.h"

#include <cwctype>

namespace Velmora {

namespace {

// Held unsigned as Create receives them, and cast to int32_t wherever a property set is asked for
// a value.
constexpr uint32_t kNameProperty = static_cast<uint32_t>(-3);
constexpr uint32_t kDateProperty = 0x8F0003E8;
constexpr uint32_t kSizeProperty = 0x8F0003ED;
constexpr uint32_t kTypeProperty = 0x8F0003EE;
constexpr uint32_t kLocationProperty = 0x8F000002;

// Null stands for a missing cell, a cell without content or an item without properties, so the
// builders need a single check.
const PKRPropertySet* GroupPropertiesOf(const UIListCell* cell) {
    return cell && cell->m_content ? cell->m_content->GetProperties() : nullptr;
}

char16_t GroupUpperCase(char16_t c) {
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
}

// Groups by the first character of the name, ignoring case. The names "apple", "Avocado" and
// "berry" give group "A" with first 0 and count 2, then group "B" with first 2 and count 1.
class UIListLetterBuilder : public UIListGroupBuilder {
public:
    uint32_t GetProperty() const override { return kNameProperty; }
    bool Build(const std::vector<UIListCell*>& cells, std::vector<UIListGroup>& groups) override {
        Begin(groups);
        bool lettered = false;
        char16_t previous = 0;
        for (UIListCell* cell : cells) {
            // A cell without content has no key, so it joins the current group and leaves the
            // remembered letter alone.
            if (!cell || !cell->m_content) {
                JoinGroup(groups);
                continue;
            }
            const PKRPropertySet* properties = GroupPropertiesOf(cell);
            const char16_t* name =
                properties ? properties->GetValueAsText(static_cast<int32_t>(kNameProperty)) : nullptr;
            if (!name || !*name) {
                StartGroup(groups, u"");
                continue;
            }
            const char16_t letter = GroupUpperCase(name[0]);
            if (lettered && letter == previous) {
                JoinGroup(groups);
            } else {
                StartGroup(groups, std::u16string(1, letter));
            }
            lettered = true;
            previous = letter;
        }
        return !groups.empty();
    }
};

// Groups by calendar day: two times on the same date share a group whatever their hours, since
// only year, month and day are compared.
class UIListDayBuilder : public UIListGroupBuilder {
public:
    uint32_t GetProperty() const override { return kDateProperty; }
    bool Build(const std::vector<UIListCell*>& cells, std::vector<UIListGroup>& groups) override {
        Begin(groups);
        bool dated = false;
        Os::SystemTime previous{};
        for (UIListCell* cell : cells) {
            const PKRPropertySet* properties = GroupPropertiesOf(cell);
            if (!properties) {
                StartGroup(groups, u"");
                continue;
            }
            const Os::FileTime* time = properties->GetFileTime(static_cast<int32_t>(kDateProperty));
            if (!time) {
                // Until a dated cell has been met, a cell without a time joins the group at hand;
                // after that it opens an untitled one.
                if (dated) {
                    StartGroup(groups, u"");
                } else {
                    JoinGroup(groups);
                }
                continue;
            }
            Os::SystemTime day{};
            if (!Os::FileTimeToSystemTime(*time, day)) {
                StartGroup(groups, u"");
                continue;
            }
            if (dated && day.wYear == previous.wYear && day.wMonth == previous.wMonth &&
                day.wDay == previous.wDay) {
                JoinGroup(groups);
                continue;
            }
            char16_t text[128] = {};
            std::u16string title;
            // If formatting fails the title stays empty, but the group is still started, so no
            // cell is lost.
            if (Os::GetDateFormat(day, text, 128) > 0) {
                title = text;
            }
            StartGroup(groups, title);
            dated = true;
            previous = day;
        }
        return !groups.empty();
    }
};

// Groups by size ranges whose upper bound starts at 1024 bytes and grows eightfold. The upper
// bound alone identifies a range, so it is the only key remembered.
class UIListSizeBuilder : public UIListGroupBuilder {
public:
    uint32_t GetProperty() const override { return kSizeProperty; }
    bool Build(const std::vector<UIListCell*>& cells, std::vector<UIListGroup>& groups) override {
        Begin(groups);
        bool any = false;
        int64_t previousUpper = 0;
        for (UIListCell* cell : cells) {
            const PKRPropertySet* properties = GroupPropertiesOf(cell);
            // A cell without properties keeps both bounds at 0. Real ranges end at 1024 or more,
            // so such cells never mix with sized ones.
            int64_t lower = 0;
            int64_t upper = 0;
            if (properties) {
                const int64_t size = properties->GetInt64(static_cast<int32_t>(kSizeProperty));
                upper = 1024;
                if (size >= 1024) {
                    upper = 1024 * 8;
                    // A size of 10000 passes 8192 and stops at 65536, giving the range 8192 to
                    // 65536. A size equal to a bound belongs to the range above it: 8192 also ends
                    // at 65536. The second condition stops the growth before the multiplication
                    // could overflow, so the largest sizes share the last range.
                    while (upper <= size && upper <= INT64_MAX / 8) {
                        upper *= 8;
                    }
                    lower = upper / 8;
                }
            }
            if (any && upper == previousUpper) {
                JoinGroup(groups);
                continue;
            }
            StartGroup(groups, RangeTitle(lower, upper));
            any = true;
            previousUpper = upper;
        }
        return !groups.empty();
    }

private:
    static std::u16string RangeTitle(int64_t lower, int64_t upper) {
        char16_t low[64] = {};
        char16_t high[64] = {};
        // A failed conversion of either bound gives an empty title rather than half a range.
        if (!StrFormatByteSizeW(lower, low, 64) || !StrFormatByteSizeW(upper, high, 64)) {
            return {};
        }
        return std::u16string(low) + u" - " + high;
    }
};

// Groups by the property's whole text, compared exactly, so texts that differ only in case form
// separate groups. The text also serves as the title.
class UIListTextBuilder : public UIListGroupBuilder {
public:
    explicit UIListTextBuilder(uint32_t property) : m_property(property) {}
    uint32_t GetProperty() const override { return m_property; }
    bool Build(const std::vector<UIListCell*>& cells, std::vector<UIListGroup>& groups) override {
        Begin(groups);
        bool any = false;
        std::u16string previous;
        for (UIListCell* cell : cells) {
            const PKRPropertySet* properties = GroupPropertiesOf(cell);
            const char16_t* text =
                properties ? properties->GetValueAsText(static_cast<int32_t>(m_property)) : nullptr;
            if (!text) {
                StartGroup(groups, u"");
                continue;
            }
            if (any && previous == text) {
                JoinGroup(groups);
                continue;
            }
            StartGroup(groups, text);
            any = true;
            // Keeps a copy, so the next comparison does not depend on how long the property set's
            // own text stays valid.
            previous = text;
        }
        return !groups.empty();
    }

private:
    uint32_t m_property;
};

} // namespace

// Returns null for a property that has no grouping, so the caller must check the result before
// using it.
std::unique_ptr<UIListGroupBuilder> UIListGroupBuilder::Create(uint32_t property) {
    switch (property) {
    case kNameProperty:
        return std::make_unique<UIListLetterBuilder>();
    case kDateProperty:
        return std::make_unique<UIListDayBuilder>();
    case kSizeProperty:
        return std::make_unique<UIListSizeBuilder>();
    case kTypeProperty:
    case kLocationProperty:
        return std::make_unique<UIListTextBuilder>(property);
    default:
        return nullptr;
    }
}

// Must run before the first StartGroup or JoinGroup of a build. It saves the last group of the
// earlier list, which JoinGroup may need, and then empties the list; without that, new groups
// would be numbered after the old ones.
void UIListGroupBuilder::Begin(std::vector<UIListGroup>& groups) {
    m_kept = groups.empty() ? UIListGroup{} : groups.back();
    groups.clear();
}

void UIListGroupBuilder::StartGroup(std::vector<UIListGroup>& groups, const std::u16string& title) {
    UIListGroup group;
    // A group begins where the one before it ends: after a group with first 2 and count 3, the
    // next has first 5. This holds only while cells are handed over in list order, one call for
    // each.
    group.first = groups.empty() ? 0 : groups.back().first + groups.back().count;
    group.count = 1;
    group.title = title;
    groups.push_back(group);
}

void UIListGroupBuilder::JoinGroup(std::vector<UIListGroup>& groups) {
    if (groups.empty()) {
        // The first cell joins the earlier list's last group: its title, holding this cell alone (its
        // old count belongs to the earlier list, and would make the groups claim more cells than
        // there are).
        UIListGroup kept = m_kept;
        kept.first = 0;
        kept.count = 1;
        kept.rect = RECT{};
        groups.push_back(kept);
        return;
    }
    groups.back().count += 1;
}

} // namespace Velmora
