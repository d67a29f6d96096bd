// The command ids, error codes and failed-file codes that the movie manager's results carry.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

// One id per command class.
inline constexpr LCommandId CLIPKEEPER_MAKE_CUTS = static_cast<LCommandId>(2001);
inline constexpr LCommandId CLIPKEEPER_MAKE_CUTS_AND_DIVIDE = static_cast<LCommandId>(2002);
inline constexpr LCommandId CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER = static_cast<LCommandId>(2004);
inline constexpr LCommandId CLIPKEEPER_MAKE_MOVIE_FOLDER = static_cast<LCommandId>(2005);
inline constexpr LCommandId CLIPKEEPER_SELECT_MOVIE_FOLDER = static_cast<LCommandId>(2006);
inline constexpr LCommandId CLIPKEEPER_DELETE_MOVIE_FOLDER = static_cast<LCommandId>(2007);
inline constexpr LCommandId CLIPKEEPER_MOVE_MOVIE_FOLDER_TO = static_cast<LCommandId>(2008);
inline constexpr LCommandId CLIPKEEPER_SET_MOVIE_FOLDER_NAME = static_cast<LCommandId>(2009);
inline constexpr LCommandId CLIPKEEPER_SET_CHAPTER_NAME = static_cast<LCommandId>(2010);
inline constexpr LCommandId CLIPKEEPER_COMBINE_CUTS = static_cast<LCommandId>(2011);
inline constexpr LCommandId CLIPKEEPER_DIVIDE_CUT = static_cast<LCommandId>(2012);
inline constexpr LCommandId CLIPKEEPER_REMOVE_CUTS = static_cast<LCommandId>(2013);
inline constexpr LCommandId CLIPKEEPER_RESTORE_CUTS = static_cast<LCommandId>(2014);
inline constexpr LCommandId CLIPKEEPER_DELETE_CUTS = static_cast<LCommandId>(2015);
inline constexpr LCommandId CLIPKEEPER_EMPTY_MOVIE_TRASH = static_cast<LCommandId>(2016);
inline constexpr LCommandId CLIPKEEPER_MOVE_CUTS_TO = static_cast<LCommandId>(2017);
inline constexpr LCommandId CLIPKEEPER_MOVE_CUTS_TO_ANOTHER_FOLDER = static_cast<LCommandId>(2018);
inline constexpr LCommandId CLIPKEEPER_SET_PLAY_LIST = static_cast<LCommandId>(2019);
inline constexpr LCommandId CLIPKEEPER_SET_PLAY_ALL_LIST = static_cast<LCommandId>(2020);
// Reported by both the set-titler and the remove-titler command.
inline constexpr LCommandId CLIPKEEPER_TITLER_CUT = static_cast<LCommandId>(2021);
inline constexpr LCommandId CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE = static_cast<LCommandId>(2024);

// Error codes of a failed result (kind 4).
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_OUT_OF_MEMORY = static_cast<ERROR_CODE>(7);
// The request does not fit the structure: no selected folder, a bad index, an empty movie list.
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_BAD_REQUEST = static_cast<ERROR_CODE>(420000);
// Cuts were made, but at least one movie failed (see the failed files).
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_SOME_MOVIES_FAILED = static_cast<ERROR_CODE>(420001);
// A full folder needed a further folder when all folders exist.
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_FOLDER_FULL = static_cast<ERROR_CODE>(420002);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_TITLER_IN_CUT = static_cast<ERROR_CODE>(420004);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_BAD_POSITION = static_cast<ERROR_CODE>(420005);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_UNUSABLE_DIVISION_POINT = static_cast<ERROR_CODE>(420006);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_MOVIE_TOO_SHORT = static_cast<ERROR_CODE>(420008);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_FOLDER_LOCKED = static_cast<ERROR_CODE>(420009);
// A new folder was needed and all folders exist.
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_NO_MORE_FOLDERS = static_cast<ERROR_CODE>(420010);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_TARGET_FOLDER_FULL = static_cast<ERROR_CODE>(420011);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_FOLDER_NOT_EMPTY = static_cast<ERROR_CODE>(420012);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_ASPECT_RATIO_MISMATCH = static_cast<ERROR_CODE>(420013);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_RESOLUTION_MISMATCH = static_cast<ERROR_CODE>(420014);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_VIDEO_FORMAT_MISMATCH = static_cast<ERROR_CODE>(420015);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_VIDEO_SYSTEM_MISMATCH = static_cast<ERROR_CODE>(420016);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_TITLER_FOLDER_FULL = static_cast<ERROR_CODE>(420017);
inline constexpr ERROR_CODE CLIPKEEPER_ERROR_PART_TOO_SHORT = static_cast<ERROR_CODE>(420018);

// The per-movie codes of a result's failed files.
enum ClipKeeperFailedFileCode : int {
    FAILED_FILE_REFUSED_BY_STRUCTURE = 0, // the structure refused a cut of the movie
    FAILED_FILE_MISSING = 1,              // the file no longer exists
    FAILED_FILE_NO_USABLE_FORMAT = 6,     // no item, no usable format, or the audio is too short
    FAILED_FILE_TOO_SHORT = 7,            // the video is not longer than one second
    FAILED_FILE_VIDEO_SYSTEM = 9,         // another video system while the disc's is fixed
    FAILED_FILE_TRANSCODE_REFUSED = 14,   // as 6, for a movie marked transcodable
};

} // namespace Velmora
