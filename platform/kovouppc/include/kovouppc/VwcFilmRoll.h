// VwcFilmRoll: a media server's film roll of one recording (the times at which its audio mode
// changes), delivered entry by entry to a callback.
#pragma once

#include "kovouppc/KovouppcExport.h"
#include "kovouppc/VwcLocalPlayback.h"
#include "kovouppc/VwcPasswordSetting.h"

#include <cstdint>
#include <memory>
#include <string>

// A text of the roll, as the server sent it.
class VwcString {
public:
    VwcString() = default;
    explicit VwcString(std::string text) : text_(std::move(text)) {}
    const char* c_str() const { return text_.c_str(); }

private:
    std::string text_;
};

// One entry: the time text ("HH:MM:SS.mmm") and the audio mode from then on.
struct vwcFilmRollInfo {
    VwcString time;
    int32_t audioMode = 0;
};

// The statuses the callback is given.
enum VwcFilmRollStatus : int32_t {
    VWC_FILMROLL_ENTRY = 0,     // `info` is an entry
    VWC_FILMROLL_ENDED = 1,     // the roll ended without being complete (broken off, not marked)
    VWC_FILMROLL_COMPLETE = 77, // the roll ended complete; no entry
};

// Called on the roll's own thread, once per entry and once at the end.
using VwcFilmRollCallback = void (*)(void* context, const vwcFilmRollInfo* info, int32_t status);

// Set the roll's address (http or https only), the passwords of a restricted item, and Subscribe.
// The roll is a text of lines "HH:MM:SS.mmm MODE" ending in a line "complete"; lines of another form
// are passed over. Passwords go with the request as "X-Velmora-Password" headers, never logged.
class KOVOUPPC_API VwcFilmRoll {
public:
    VwcFilmRoll();
    VwcFilmRoll(const VwcFilmRoll&) = delete;
    VwcFilmRoll& operator=(const VwcFilmRoll&) = delete;
    // Unsubscribes.
    virtual ~VwcFilmRoll();

    // VWC_E_STATE while subscribed.
    int32_t SetPasswordInfo(const VwcPasswordSetting& passwords);
    // VWC_E_SCHEME for an address of another scheme than http and https, or with control characters
    // (kept: none); VWC_E_ARGUMENT for null; VWC_E_STATE while subscribed.
    int32_t SetIndexFileURL(const char16_t* url);
    // Asks for the roll and waits up to 10 seconds for the answer: VWC_OK when the roll comes (the
    // callback then gets its entries and the end), VWC_E_ROLL_BUSY for 503, VWC_E_HTTP for another
    // status, VWC_E_TRANSFER when no answer came, VWC_E_STATE without an address, VWC_E_ARGUMENT
    // without a callback. An earlier subscription is ended first.
    int32_t Subscribe(VwcFilmRollCallback callback, void* context);
    // Ends the subscription (the transfer is cut) and waits for its thread: no callback follows.
    void Unsubscribe();

private:
    struct Roll;
    std::unique_ptr<Roll> roll_;
};
