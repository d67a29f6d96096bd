// The command ids and error codes that the project manager's results carry.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

// Every command's result before its body sets its own id.
inline constexpr LCommandId PLANKEEPER_DEFAULT = static_cast<LCommandId>(9000);
inline constexpr LCommandId PLANKEEPER_NEW_PROJECT = static_cast<LCommandId>(9001);
inline constexpr LCommandId PLANKEEPER_LOAD_PROJECT = static_cast<LCommandId>(9002);
inline constexpr LCommandId PLANKEEPER_SAVE_PROJECT = static_cast<LCommandId>(9003);
inline constexpr LCommandId PLANKEEPER_DELETE_PROJECT = static_cast<LCommandId>(9004);
inline constexpr LCommandId PLANKEEPER_IMPORT_PROJECT = static_cast<LCommandId>(9005);

// Load or save: an error not listed below.
inline constexpr ERROR_CODE PLANKEEPER_ERROR = static_cast<ERROR_CODE>(460001);
// Load or save: the file cannot be opened; delete: no memory for the file object.
inline constexpr ERROR_CODE PLANKEEPER_FILE_OPEN_ERROR = static_cast<ERROR_CODE>(460002);
inline constexpr ERROR_CODE PLANKEEPER_FILE_READ_ERROR = static_cast<ERROR_CODE>(460003);
inline constexpr ERROR_CODE PLANKEEPER_FILE_ERROR = static_cast<ERROR_CODE>(460004);
inline constexpr ERROR_CODE PLANKEEPER_ILLEGAL_STATE = static_cast<ERROR_CODE>(460005);
// Save: no writer for the path, or the document could not be saved.
inline constexpr ERROR_CODE PLANKEEPER_SAVE_FAILED = static_cast<ERROR_CODE>(460008);
// Load: a referenced media file failed.
inline constexpr ERROR_CODE PLANKEEPER_MEDIA_FAILED = static_cast<ERROR_CODE>(460009);
// Delete: the file is the open project.
inline constexpr ERROR_CODE PLANKEEPER_DELETE_OPEN_PROJECT = static_cast<ERROR_CODE>(460010);
// Delete: the file or folder is still there afterwards.
inline constexpr ERROR_CODE PLANKEEPER_DELETE_FAILED = static_cast<ERROR_CODE>(460011);
inline constexpr ERROR_CODE PLANKEEPER_IMPORT_FAILED = static_cast<ERROR_CODE>(460012);
inline constexpr ERROR_CODE PLANKEEPER_IMPORT_MEDIA_FAILED = static_cast<ERROR_CODE>(460013);

// The failed-file code of the project file a refused delete concerns.
inline constexpr int PLANKEEPER_REFUSED_DELETE_FILE = 2;

// Project kinds of a load result.
inline constexpr int32_t PLANKEEPER_DVD_PROJECT = 1;
inline constexpr int32_t PLANKEEPER_HDV_PROJECT = 3;

} // namespace Velmora
