// A metered section: a counting lock shared by the user's processes under a name, in a small named
// mapping ("QRT_MSECT_MMF_" + name: initialised flag, spin lock, waiting threads, available count,
// maximum count) with an automatic wake-up event (the event prefix + name; "QRT_MSECT_EVT_" unless
// the caller names another, as the cross-process channel's "MTSEC_CLASS_EVT_").
#pragma once

#include "os/Event.h"
#include "os/OsExport.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Velmora::Os {

class NamedEvent;
class NamedMapping;

class OS_API MeteredSection {
public:
    MeteredSection();
    MeteredSection(const MeteredSection&) = delete;
    MeteredSection& operator=(const MeteredSection&) = delete;
    ~MeteredSection();

    // CreateMeteredSection: opens the section, making it with `initial` of `maximum` counts free when
    // it is new. False (ERROR_INVALID_PARAMETER) unless 0 <= initial <= maximum, maximum > 0 and the
    // name has at most 128 characters, or when the named objects cannot be had.
    // `eventPrefix` begins the wake-up event's name; sections that share a name share it only when
    // every opener gives the same prefix.
    bool Create(int32_t initial, int32_t maximum, std::u16string_view name,
                std::u16string_view eventPrefix = kDefaultEventPrefix);
    static constexpr std::u16string_view kDefaultEventPrefix = u"QRT_MSECT_EVT_";
    // CloseMeteredSection.
    void Close();
    bool IsOpen() const;

    // EnterMeteredSection: takes one count, waiting up to `timeoutMs` for one. A wait that times out
    // is no longer counted as waiting.
    WaitStatus Enter(uint32_t timeoutMs);
    // LeaveMeteredSection: gives back `count` counts and wakes as many waiters; `previous` gets the
    // count free before. False (ERROR_INVALID_PARAMETER) when that would pass the maximum.
    bool Leave(int32_t count, int32_t* previous = nullptr);

    // What the shared block holds now: the threads waiting and the counts free.
    struct Counts {
        uint32_t waiting = 0;
        uint32_t available = 0;
        uint32_t maximum = 0;
    };
    Counts Peek() const;

private:
    std::unique_ptr<NamedMapping> mapping_;
    std::unique_ptr<NamedEvent> wakeUp_;
};

} // namespace Velmora::Os
