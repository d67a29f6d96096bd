// LOrbelClientResult: the record every observer of the home-network client receives, with the event
// codes and error codes it carries.
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

class ILOrbelObject;

// The command id of the client's records.
inline constexpr LCommandId ORBEL_CLIENT_COMMAND_ID = LCommandId{1300};

// Event codes: a transaction's event base plus the kind (0 started, 1 progress, 2 completed,
// 3 aborted, 4 failed, 5 file created).
enum OrbelClientEvent : int32_t {
    ORBEL_SEARCH_STARTED = 200,   // the search for the local live server has started
    ORBEL_SEARCH_COMPLETED = 202, // the live server was found and its tuners are built
    ORBEL_SEARCH_ABORTED = 203,   // the device library aborted the content request
    ORBEL_SEARCH_FAILED = 204,    // nothing within the time-out, or the live server could not be read
    // A download with a duration; the probe (no duration) sends the same kinds from 210.
    ORBEL_DOWNLOAD_STARTED = 50,
    ORBEL_DOWNLOAD_PROGRESS = 51,  // value: percent
    ORBEL_DOWNLOAD_COMPLETED = 52, // the file is complete
    ORBEL_DOWNLOAD_ABORTED = 53,   // cancelled before the stream was opened
    ORBEL_DOWNLOAD_FAILED = 54,    // error: the code
    ORBEL_DOWNLOAD_FILE = 55,      // text: the output file's path
    ORBEL_PROBE_STARTED = 210,
    ORBEL_PROBE_PROGRESS = 211,
    ORBEL_PROBE_COMPLETED = 212,
    ORBEL_PROBE_ABORTED = 213,
    ORBEL_PROBE_FAILED = 214,
    ORBEL_PROBE_FILE = 215,
};

// Error codes carried in `error`.
enum OrbelClientError : int32_t {
    ORBEL_ERROR_FILE = 2,             // the output file cannot be created, opened or written
    ORBEL_ERROR_FILE_SIZE = 6,        // the output file cannot be set to its expected size
    ORBEL_ERROR_GENERAL = 412000,     // the device library refused a step, or a read failed
    ORBEL_ERROR_PLAYBACK = 412003,    // the playback library refused the stream's start
    ORBEL_ERROR_SERVER_BUSY = 412005, // the live server ended the stream with a status 500 to 502
};

// A value record that belongs to the sender and is lent to the observers for one notification; an
// observer copies what it keeps. Command id 1300; the base's result, progress and error stay 0.
// Default visibility, so that the run-time type test works across libraries.
class HOMENETSOURCE_API LOrbelClientResult : public LCommandResult {
public:
    LOrbelClientResult();
    LOrbelClientResult(const LOrbelClientResult& other);
    LOrbelClientResult& operator=(const LOrbelClientResult& other);
    ~LOrbelClientResult() override;

    int32_t event = 0;
    // The object the transaction works for (the live server); null for the search's own events.
    ILOrbelObject* subject = nullptr;
    // The second object (the live server again for the search's results).
    ILOrbelObject* object = nullptr;
    // Progress in percent; 100 for completion, abort and failure; 0 otherwise.
    int32_t value = 0;
    int32_t value2 = 0;
    int32_t value3 = 1;
    int32_t error = 0;
    // The output file's path for a file-created event.
    LString text;
};

} // namespace Velmora
