// The schedule snapshot behind ILMceTimerProbe.
#pragma once

#include "MceTimerProbe/ILMceTimerProbe.h"

#include "CoreKit/LString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

// One scheduled recording. The constructor throws InstantiationException when a value is missing or
// does not parse.
class MceRecScheduleItem {
public:
    MceRecScheduleItem(const char* title, const char* startTime, const char* endTime, const char* state);

    int32_t State() const { return state_; }
    const LString& Title() const { return title_; }
    int64_t Start() const { return start_; }
    int64_t End() const { return end_; }
    // State 0..16; other states (a negative one included) are not scheduled recordings.
    bool IsActive() const { return static_cast<uint32_t>(state_) <= 16; }

private:
    int32_t state_ = 0;
    LString title_;
    int64_t start_ = 0; // seconds since 1970-01-01 UTC
    int64_t end_ = 0;
};

// Parses "YYYY-MM-DDTHH:MM:SS" (UTC; the separators are not checked) into seconds since 1970, the
// calendar normalising out-of-range fields (month 13 is January of the next year). False when the
// text is short or a field is not all digits.
bool ParseScheduleTime(std::string_view text, int64_t& seconds);

class MceTimerProbe final : public ILMceTimerProbe {
public:
    // Reads the schedule file at `path` (UTF-8, native); an empty path leaves the probe unloaded.
    explicit MceTimerProbe(const std::string& path);

    int32_t CheckRecSchedule(int32_t minutes) override;
    void Release() override { delete this; }

    bool IsLoaded() const { return loaded_; }
    const std::vector<MceRecScheduleItem>& Items() const { return items_; }

    // CheckRecSchedule against a given time, seconds since 1970 UTC.
    int32_t CheckAt(int64_t now, int32_t minutes) const;

private:
    bool Load(const std::string& path);

    std::vector<MceRecScheduleItem> items_;
    bool loaded_ = false;
};

// The schedule file's path: the all-users application data folder and
// "/Microsoft/eHome/Recording/Recordings.xml"; empty when the folder is not available.
std::string ScheduleFilePath();

} // namespace Velmora
