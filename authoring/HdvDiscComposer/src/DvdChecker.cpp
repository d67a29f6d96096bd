// DvdChecker: drive polls, medium readings and the writability classes of a medium.
#include "DvdChecker.h"

#include "BurnJob.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/Log.h"

#include <chrono>
#include <thread>

namespace Velmora {

namespace {

// Finds out in two rounds of polling whether a drive and its medium are ready, then sorts the
// medium into result codes for the burn. CheckDeviceMediaState relies on GetDriveState for the
// waiting and classifies only when that returns 0. The pauses come from one shared set of waits,
// which the disc image writer reads as well. Each medium reading is logged.
constexpr int kPolls = 16;

void pause(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

const char16_t* typeLine(int32_t type) {
    static const char16_t* const lines[] = {
        u"  type    : MEDIA_TYPE_CDMINUSR\n",      u"  type    : MEDIA_TYPE_CDMINUSRW\n",
        u"  type    : MEDIA_TYPE_CDRAM\n",         u"  type    : MEDIA_TYPE_CDROM\n",
        u"  type    : MEDIA_TYPE_DLT\n",           u"  type    : MEDIA_TYPE_DVDMINUSR\n",
        u"  type    : MEDIA_TYPE_DVDMINUSRFORAUTHORING\n", u"  type    : MEDIA_TYPE_DVDMINUSRW\n",
        u"  type    : MEDIA_TYPE_DVDPLUSR\n",      u"  type    : MEDIA_TYPE_DVDPLUSRW\n",
        u"  type    : MEDIA_TYPE_DVDRAM\n",        u"  type    : MEDIA_TYPE_DVDROM\n",
        u"  type    : MEDIA_TYPE_NOTPRESENT\n",    u"  type    : MEDIA_TYPE_UNKNOWN\n",
    };
    // The type value is the index into the table, so the order of the lines must match the type
    // values and the bound must match their number.
    return type >= 0 && type < 14 ? lines[type] : u"  type    : Unknown\n";
}

const char16_t* yes(bool value) {
    return value ? u"true" : u"false";
}

} // namespace

BurnWaits& GetBurnWaits() {
    static BurnWaits waits;
    return waits;
}

void LogMediaInfo(const LMediaInfo& medium) {
    LFILE_LOG(u"--[ Media info ]--\n");
    LFILE_LOG(typeLine(medium.type));
    LFILE_LOG(u"  isBlank       :  %s\n", yes(medium.isBlank));
    LFILE_LOG(u"  isErasable    :  %s\n", yes(medium.isErasable));
    LFILE_LOG(u"  isWritable    :  %s\n", yes(medium.isWritable));
    LFILE_LOG(u"  isFormattable :  %s\n", yes(medium.isFormattable));
    LFILE_LOG(u"  isDoubleLayer :  %s\n", yes(medium.isDoubleLayer));
    LFILE_LOG(u"  capacity           :  %I64d\n", medium.capacity);
    LFILE_LOG(u"  avaliablefreeSpace :  %I64d\n", medium.availableFreeSpace);
    static const char16_t* const states[] = {u"  state : MEDIA_NOTPRESENT\n", u"  state : MEDIA_READY\n",
                                             u"  state : MEDIA_UNKNOWN\n", u"  state : MEDIA_UPSIDEDOWN\n",
                                             u"  state : MEDIA_WRITEPROTECTED\n"};
    if (medium.state >= 0 && medium.state < 5) {
        LFILE_LOG(states[medium.state]);
    }
}

DvdChecker::~DvdChecker() = default;

int32_t DvdChecker::GetDriveState(LMediaInfo& medium) {
    const int letter = static_cast<int>(m_drive);
    int state = 0;
    for (int attempt = 0; attempt < kPolls; ++attempt) {
        state = m_burnerKeeper.GetDriveState(letter);
        LFILE_LOG(u"BurnerKeeper::GetDriveState() %d\n", attempt);
        // States 2 and 3 settle the matter at once. Anything else, 4 included, is polled again, so
        // the codes for 4 and for other states are returned only if the last of the 16 polls still
        // shows them.
        if (state == 2 || state == 3) {
            break;
        }
        pause(GetBurnWaits().drivePoll.load());
    }
    if (state == 4) {
        return 330016;
    }
    if (state == 2) {
        return 330003;
    }
    if (state != 3) {
        return 330017;
    }
    for (int reading = 0; reading < kPolls; ++reading) {
        medium = m_burnerKeeper.GetMediaInformation(letter);
        LogMediaInfo(medium);
        // Only an unknown state is worth another reading; if all 16 stay unknown, the result is
        // 330014.
        if (medium.state != LMediaInfo::MEDIA_UNKNOWN) {
            break;
        }
        pause(GetBurnWaits().mediaPoll.load());
    }
    if (medium.state == LMediaInfo::MEDIA_NOTPRESENT) {
        return 330003;
    }
    return medium.state == LMediaInfo::MEDIA_READY ? 0 : 330014;
}

int32_t DvdChecker::CheckDeviceMediaState(uint64_t& capacity, int32_t& mediaType, bool& dvdVideoAllowed) {
    LMediaInfo medium;
    const int32_t code = GetDriveState(medium);
    if (code != 0) {
        LFILE_LOG(u"failed while CheckDeviceMediaState Velmora::Error = %d \n", code);
        return code;
    }
    // A negative capacity becomes 0; a bare cast would turn -1 into 18446744073709551615.
    capacity = medium.capacity > 0 ? static_cast<uint64_t>(medium.capacity) : 0;
    mediaType = medium.type;
    // The outputs are filled before the checks below, so a caller also gets them along with 330015
    // or the codes for a used disc.
    dvdVideoAllowed = medium.type != LMediaInfo::MEDIA_TYPE_DVDRAM && !medium.isDoubleLayer;
    if (medium.type < LMediaInfo::MEDIA_TYPE_DVDMINUSR || medium.type > LMediaInfo::MEDIA_TYPE_DVDRAM) {
        return 330015;
    }
    // Blank is tested before erasable, so that an unused write-once disc is accepted.
    if (medium.isBlank) {
        return 0;
    }
    if (!medium.isErasable) {
        return 330009;
    }
    // Reached only by used, erasable discs: a formattable one gives 120006, any other 330010.
    return medium.isFormattable ? 120006 : 330010;
}

} // namespace Velmora
