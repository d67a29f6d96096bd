// The command ids and the error code that the still manager's results carry.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

inline constexpr LCommandId PHOTOKEEPER_DEFAULT = static_cast<LCommandId>(3000);
inline constexpr LCommandId PHOTOKEEPER_ADD_DCIM_STILLS_ASYNC = static_cast<LCommandId>(3001);
inline constexpr LCommandId PHOTOKEEPER_ADD_STILL = static_cast<LCommandId>(3002);
inline constexpr LCommandId PHOTOKEEPER_ADD_STILL_FILE_LIST_ASYNC = static_cast<LCommandId>(3003);
inline constexpr LCommandId PHOTOKEEPER_ADD_BGMS_ASYNC = static_cast<LCommandId>(3004);
inline constexpr LCommandId PHOTOKEEPER_CHANGE_SHOOT_DATE = static_cast<LCommandId>(3005);
inline constexpr LCommandId PHOTOKEEPER_CHANGE_STILL_LIST_FOR_STILL = static_cast<LCommandId>(3006);
inline constexpr LCommandId PHOTOKEEPER_CHANGE_STILL_LIST_NAME = static_cast<LCommandId>(3007);
inline constexpr LCommandId PHOTOKEEPER_CHANGE_STILL_LIST_ORDER = static_cast<LCommandId>(3008);
// Reported by both the move of one still and the block move of the selected stills.
inline constexpr LCommandId PHOTOKEEPER_CHANGE_STILL_ORDER = static_cast<LCommandId>(3009);
inline constexpr LCommandId PHOTOKEEPER_DELETE_STILLS = static_cast<LCommandId>(3012);
inline constexpr LCommandId PHOTOKEEPER_DELETE_STILL_LIST = static_cast<LCommandId>(3013);
inline constexpr LCommandId PHOTOKEEPER_EMPTY_STILL_TRASH = static_cast<LCommandId>(3014);
inline constexpr LCommandId PHOTOKEEPER_REMOVE_STILL = static_cast<LCommandId>(3015);
inline constexpr LCommandId PHOTOKEEPER_REMOVE_STILLS = static_cast<LCommandId>(3016);
inline constexpr LCommandId PHOTOKEEPER_RESTORE_STILLS = static_cast<LCommandId>(3017);
inline constexpr LCommandId PHOTOKEEPER_ROTATE_STILLS = static_cast<LCommandId>(3019);
inline constexpr LCommandId PHOTOKEEPER_SORT_STILLS_BY_DATE = static_cast<LCommandId>(3020);
inline constexpr LCommandId PHOTOKEEPER_SORT_STILLS_BY_NAME = static_cast<LCommandId>(3021);

// A delete of trash stills that failed.
inline constexpr ERROR_CODE PHOTOKEEPER_DELETE_STILLS_FAILED = static_cast<ERROR_CODE>(430001);

// Codes of the failed files of an import's result.
enum PhotoKeeperFailedFileCode : int {
    PHOTOKEEPER_FILE_MISSING = 1,  // the file does not exist
    PHOTOKEEPER_FILE_UNUSABLE = 6, // not a picture (or music) the catalogue can use, or unreadable
};

} // namespace Velmora
