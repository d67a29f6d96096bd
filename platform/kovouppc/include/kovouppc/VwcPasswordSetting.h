// VwcPasswordSetting: the passwords of restricted items, handed to a playback with SetPasswordInfo.
#pragma once

#include "kovouppc/KovouppcExport.h"

#include <cstdint>
#include <string>
#include <vector>

// One password per object id. Each goes with a playback's start request as the header
// "X-Velmora-Password: ID PASSWORD". The passwords are secrets: nothing here logs them, and their
// bytes are overwritten with zeros before they are freed. One thread at a time.
class KOVOUPPC_API VwcPasswordSetting {
public:
    VwcPasswordSetting() = default;
    VwcPasswordSetting(const VwcPasswordSetting& other) = default;
    VwcPasswordSetting& operator=(const VwcPasswordSetting& other);
    ~VwcPasswordSetting();

    // `type` 0 (read and write) is the only type; `objectId` and `password` are system-code-page
    // texts. VWC_E_ARGUMENT for another type, a null or empty text, an id with a space, or a text
    // with control characters (a header cannot carry them).
    int32_t AddPassword(int32_t type, const char* objectId, const char* password);

    // The header lines "X-Velmora-Password: ID PASSWORD", one per password.
    const std::vector<std::string>& HeaderLines() const { return lines_; }

private:
    void Clear();

    std::vector<std::string> lines_;
};
