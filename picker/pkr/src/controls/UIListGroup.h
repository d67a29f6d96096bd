// The groups of the list view's grouped mode: runs of cells in display order under one title, cut by
// a builder chosen by the sort property (first letter of the name, day, size range, a text). In the
// other modes one untitled group holds every cell.
#pragma once

#include "os/Win32Records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class UIListCell;

struct UIListGroup {
    int first = 0;
    int count = 0;
    std::u16string title;
    // Content coordinates, set by the layout.
    RECT rect{};
};

class UIListGroupBuilder {
public:
    // The builder of `property`: the name (-3), the date (0x8F0003E8), the size (0x8F0003ED), the type
    // (0x8F0003EE) or the location (0x8F000002); null for any other.
    static std::unique_ptr<UIListGroupBuilder> Create(uint32_t property);

    virtual ~UIListGroupBuilder() = default;
    virtual uint32_t GetProperty() const = 0;
    // Cuts `cells` (display order) into `groups`; true when there is at least one group.
    virtual bool Build(const std::vector<UIListCell*>& cells, std::vector<UIListGroup>& groups) = 0;

protected:
    // Keeps a copy of the list's last record and empties the list.
    void Begin(std::vector<UIListGroup>& groups);
    void StartGroup(std::vector<UIListGroup>& groups, const std::u16string& title);
    void JoinGroup(std::vector<UIListGroup>& groups);

private:
    UIListGroup m_kept;
};

} // namespace Velmora
