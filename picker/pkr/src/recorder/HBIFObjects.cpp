// The recorder tree over the bound database calls.
#include "recorder/HBIFObjects.h"

#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRUrl.h"

#include "UiRuntime/Window.h"
#include "os/ComputerName.h"
#include "os/DateFormat.h"
#include "os/Text.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string.h>

namespace Velmora {
namespace {

// The picker's texts of a recording's state.
constexpr char16_t kStateRecorded[] = u"Recorded";
constexpr char16_t kStateRecording[] = u"Recording";
constexpr char16_t kReservationListTitle[] = u"Reservations";

// A null text gives an empty string, so the mappings below can pass optional fields of a database
// record without testing them.
std::u16string Ansi(const char* text) {
    std::u16string out;
    if (text != nullptr) {
        Os::AnsiToUtf16(text, out);
    }
    return out;
}

std::u16string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Meant for short texts: vsnprintf cuts the output at 63 characters and ends it with a zero. The
// longest number formatted here, a signed 64-bit value, needs 20. The separate declaration carries
// the attribute that lets the compiler check arguments against the format.
std::u16string Format(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return Os::Utf8ToUtf16(buffer);
}

// A chain of stores: the first failure skips the rest.
class Chain {
public:
    explicit Chain(PKRPropertyHolder& holder) : holder_(holder) {}
    Chain& Text(int32_t id, const std::u16string& text) {
        // Once ok_ is false the && keeps the holder from being called again. Values stored before
        // the failure stay in the holder; nothing is rolled back.
        ok_ = ok_ && holder_.SetString(id, text);
        return *this;
    }
    Chain& Time(int32_t id, const Os::FileTime& time) {
        ok_ = ok_ && holder_.SetFileTime(id, time);
        return *this;
    }
    Chain& Int64(int32_t id, int64_t value) {
        ok_ = ok_ && holder_.SetInt64(id, value);
        return *this;
    }
    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }

private:
    // Held by reference, so a Chain must not outlive the object it fills.
    PKRPropertyHolder& holder_;
    bool ok_ = true;
};

// Answers false for an absent date, for one that cannot be converted and for a result of zero.
// `out` is written on success alone, so callers can use the answer to decide whether to store a
// time.
bool ToFileTime(const RKDBDateTime& date, Os::FileTime& out) {
    if (!HBIFIsDatePresent(date)) {
        return false;
    }
    const Os::SystemTime time = HBIFToSystemTime(date);
    Os::FileTime file{};
    if (!Os::SystemTimeToFileTime(time, file) || (file.dwLowDateTime == 0 && file.dwHighDateTime == 0)) {
        return false;
    }
    out = file;
    return true;
}

// The cast is unchecked: the objects of this tree rely on their root being an HBIFRootObject.
HBIFRootObject* RecorderRoot(PKRDBRoot* root) {
    return static_cast<HBIFRootObject*>(root);
}

// With a null root `window` is left untouched. Otherwise it receives the root's handle even when
// the answer is false because that window no longer exists.
bool WindowOf(PKRDBRoot* root, HWND& window) {
    if (root == nullptr) {
        return false;
    }
    window = RecorderRoot(root)->Window();
    return IsWindow(window) != FALSE;
}

// A heap copy of a password in the ANSI code page that is wiped before it is freed.
class AnsiSecret {
public:
    explicit AnsiSecret(const std::u16string& text) { Os::Utf16ToAnsi(text, bytes_); }
    // explicit_bzero is used because a plain memset just before the memory is freed may be removed
    // by the optimiser.
    ~AnsiSecret() { explicit_bzero(bytes_.data(), bytes_.size()); }
    const char* c_str() const { return bytes_.c_str(); }

private:
    std::string bytes_;
};

} // namespace

// ---- Property mappings ----

bool HBIFIsDatePresent(const RKDBDateTime& date) {
    // The hundredths do not count: a record with nothing else set is still an absent date.
    return date.year != 0 || date.month != 0 || date.day != 0 || date.hour != 0 || date.minute != 0 ||
           date.second != 0;
}

Os::SystemTime HBIFToSystemTime(const RKDBDateTime& date) {
    // The third value, 0, is the weekday, which the database record does not supply. HBIFDateText
    // gets complete fields by converting the time to a variant time and back.
    return Os::SystemTime{date.year, date.month,  0,           date.day,
                          date.hour, date.minute, date.second, date.hundredths};
}

// Going through the variant time and back normalises the fields before they are formatted. A time
// that fails one of the conversions gives an empty text, not an error.
std::u16string HBIFDateText(const Os::SystemTime& time) {
    double ole = 0;
    Os::SystemTime normal{};
    if (!Os::SystemTimeToVariantTime(time, ole) || !Os::VariantTimeToSystemTime(ole, normal)) {
        return {};
    }
    char16_t date[1024] = {};
    char16_t clock[1024] = {};
    // The limit of 1023 leaves the last element of the zeroed 1024-element arrays alone, so both
    // texts stay terminated.
    if (Os::GetDateFormat(normal, date, 1023) == 0 ||
        Os::GetTimeFormat(normal, Os::TIME_NOSECONDS, clock, 1023) == 0) {
        return {};
    }
    return std::u16string(date) + u" " + clock;
}

// Cuts off fractions of a second: 5025999 ms gives 5025 seconds and so "01:23:45". Hours are not
// wrapped into days; 360000000 ms gives "100:00:00".
std::u16string HBIFDurationText(uint32_t ms) {
    return Format("%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>((ms / 60000) % 60),
                  static_cast<int>((ms / 1000) % 60));
}

std::u16string HBIFConnectionStateText(int state) {
    switch (state) {
    case 0:
        return u"Disconnected";
    case 1:
        return u"Connected";
    case 2:
        return u"Connecting";
    default:
        return u"--------";
    }
}

// The id is stored twice, under -1 and under 200. Property 103 is a flag made from the library's
// number: "1" when the number is 0, "0" for other numbers. The texts are copies, so the caller may
// free `info` afterwards.
bool HBIFMapTapelib(PKRPropertyHolder& holder, const RKDBTapelibInfo& info) {
    const std::u16string id = Format("%lu", static_cast<unsigned long>(info.id));
    return Chain(holder)
        .Text(-1, id)
        .Text(-2, u"303")
        .Text(-3, Ansi(info.name))
        .Text(200, id)
        .Text(301, HBIFDateText(HBIFToSystemTime(info.created)))
        .Text(302, HBIFDateText(HBIFToSystemTime(info.modified)))
        .Text(103, info.number == 0 ? u"1" : u"0")
        .Ok();
}

namespace {

// A tape's record, or a reservation's with its tape's: the reservation is named by its own number,
// belongs to no library and is a timed recording from the start.
bool HBIFMapTapeRecord(PKRPropertyHolder& holder, const RKDBTapeInfo& info, const RKDBReserveInfo* reserve) {
    const std::u16string id =
        Format("%lu", static_cast<unsigned long>(reserve != nullptr ? reserve->id : info.id));
    Chain chain(holder);
    // The type under -2 starts as "503" for a reservation and "300" for a tape; the state branch
    // further down can still change a tape's to "503". A kind of 'W' gives "2" under 104, other
    // kinds give "1".
    chain.Text(-1, id)
        .Text(-2, reserve != nullptr ? u"503" : u"300")
        .Text(-3, Ansi(info.title))
        .Text(200, id)
        .Text(201, reserve != nullptr ? std::u16string(u"0")
                                      : Format("%lu", static_cast<unsigned long>(info.tapelib)))
        .Text(103, Format("%d", static_cast<int>(info.number116)))
        .Text(104, info.kind == 'W' ? u"2" : u"1")
        .Text(135, u"");
    const std::pair<int32_t, const RKDBDateTime*> dates[] = {
        {302, &info.date44}, {303, &info.date162}, {305, &info.date36}, {306, &info.date28}};
    // An absent date writes nothing, so its property is not filled with the text of a zero date.
    for (const auto& [property, date] : dates) {
        if (HBIFIsDatePresent(*date)) {
            chain.Text(property, HBIFDateText(HBIFToSystemTime(*date)));
        }
    }
    chain.Text(207, Ansi(info.subtitle))
        .Text(400, Format("%" PRId64, static_cast<int64_t>(info.size)))
        .Text(501, Format("%d", static_cast<int>(info.state)))
        .Text(503, Ansi(info.text172));
    chain.Text(157, Format("%lu", static_cast<unsigned long>(info.number20)))
        .Text(158, Format("%hu", info.number88))
        .Text(234, Ansi(info.text92))
        .Text(401, Format("%lu", static_cast<unsigned long>(info.durationMs)));
    Os::FileTime recorded{};
    // Remembered because date28 is needed again in the state branch, where it becomes property
    // 307.
    const bool hasRecorded = ToFileTime(info.date28, recorded);
    if (hasRecorded) {
        chain.Time(PKRPropertyId::CreationTime, recorded)
            .Text(PKRPropertyId::CreationText, HBIFDateText(HBIFToSystemTime(info.date28)));
    }
    Os::FileTime time{};
    if (ToFileTime(info.date44, time)) {
        chain.Time(PKRPropertyId::ModificationTime, time);
    }
    if (ToFileTime(info.date162, time)) {
        chain.Time(PKRPropertyId::AccessTime, time);
    }
    // The size is kept in two forms: as text under 400 and here as a number.
    chain.Int64(PKRPropertyId::SizeBytes, static_cast<int64_t>(info.size));
    std::u16string state;
    // The text depends on both the state and the kind of record. A tape in state 0 is "Recorded";
    // states 2 to 4 are "Recording" for tapes and reservations alike. A reservation in state 0,
    // and a state outside these, gets an empty text.
    if (info.state == 0 && reserve == nullptr) {
        state = kStateRecorded;
    } else if (info.state == 2 && reserve != nullptr) {
        state = kStateRecording;
    } else if (info.state >= 2 && info.state <= 4) {
        state = kStateRecording;
        // The values are read back from the property set, so this runs only if the stores so far
        // succeeded. The modification date takes the place of the creation date: with date28 at
        // 20:00 and date44 at 20:30, the creation time becomes 20:30 while property 307 keeps the
        // 20:00 text.
        if (chain.Ok()) {
            PKRPropertySet* set = holder.Properties();
            const char16_t* modified = set->GetValueAsText(302);
            chain.Text(301, modified != nullptr ? modified : u"");
            const Os::FileTime* modifiedTime = set->GetFileTime(PKRPropertyId::ModificationTime);
            if (modifiedTime != nullptr) {
                chain.Time(PKRPropertyId::CreationTime, *modifiedTime);
            }
            // A tape still in one of these states takes the type that a reservation has from the
            // start.
            if (reserve == nullptr) {
                chain.Text(-2, u"503");
            }
        }
        if (hasRecorded) {
            chain.Text(307, HBIFDateText(HBIFToSystemTime(info.date28)));
        }
    }
    // Stored even when empty, so a state text from an earlier load does not survive a change of
    // state.
    chain.Text(PKRPropertyId::TypeText, state);
    if (info.durationMs != 0) {
        chain.Text(PKRPropertyId::DetailText, HBIFDurationText(info.durationMs));
    }
    return chain.Ok();
}

} // namespace

bool HBIFMapTape(PKRPropertyHolder& holder, const RKDBTapeInfo& info) {
    return HBIFMapTapeRecord(holder, info, nullptr);
}

// The reservation supplies the number and the type and influences the state text; title, dates,
// size and duration come from the tape's record.
bool HBIFMapReservation(PKRPropertyHolder& holder, const RKDBReserveInfo& reserve, const RKDBTapeInfo& tape) {
    return HBIFMapTapeRecord(holder, tape, &reserve);
}

bool HBIFMapReservationList(PKRPropertyHolder& holder, uint32_t id, const std::u16string& title) {
    const std::u16string number = Format("%lu", static_cast<unsigned long>(id));
    return Chain(holder)
        .Text(-1, number)
        .Text(-2, u"303")
        .Text(-3, title)
        .Text(200, number)
        .Text(103, u"0")
        .Ok();
}

// An empty path is a success with nothing to store, while a path that does not exist is a failure.
// Companions are optional: for movie.mpg the files movie.SSX and movie.SPB in the same folder are
// looked for, and one that is missing is just not stored.
bool HBIFMapSideFiles(PKRPropertyHolder& holder, const std::u16string& path) {
    if (path.empty()) {
        return true;
    }
    if (!PKRPathExists(path.c_str())) {
        return false;
    }
    bool answer = holder.SetString(500, path);
    std::u16string drive, folder, name, extension;
    PKRSplitPath(path.c_str(), &drive, &folder, &name, &extension);
    const std::u16string stem = drive + folder + name;
    for (const auto& [property, suffix] :
         {std::pair<int32_t, const char16_t*>{515, u".SSX"}, {516, u".SPB"}}) {
        const std::u16string companion = stem + suffix;
        if (PKRIsFile(companion.c_str())) {
            answer = answer && holder.SetString(property, companion);
        }
    }
    return answer;
}

// `header` must hold at least 328 bytes, because the movie name is copied from offset 68 with a
// length of 260. The signature is not tested here; both callers compare it with "SSix" first.
bool HBIFMapIndexHeader(PKRPropertyHolder& holder, const uint8_t* header) {
    // memcpy reads numbers at offsets that need not be aligned for their type; a cast pointer
    // would not be valid for that. The bytes are taken in the byte order of the machine.
    const auto u32 = [header](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, header + at, 4);
        return value;
    };
    const auto u16 = [header](size_t at) {
        uint16_t value = 0;
        std::memcpy(&value, header + at, 2);
        return value;
    };
    // The time of day is stored as seconds since midnight: 73845 splits into 73845 / 3600 = 20
    // hours, 1230 % 60 = 30 minutes and 73845 % 60 = 45 seconds.
    const uint32_t seconds = u32(36);
    const Os::SystemTime start{u16(32),
                               header[34],
                               0,
                               header[35],
                               static_cast<uint16_t>(seconds / 3600),
                               static_cast<uint16_t>((seconds / 60) % 60),
                               static_cast<uint16_t>(seconds % 60),
                               0};
    // The header holds indexes into these two tables, for example 1 for 48000. An index past the
    // end gives 0 instead of a read outside the table.
    const long rates[] = {44100, 48000, 32000};
    const long rate = header[64] < 3 ? rates[header[64]] : 0;
    const int streams[] = {2, 4, 3, 1};
    const int stream = header[65] < 4 ? streams[header[65]] : 0;
    // Property 142 receives the sum of the three, calculated in 32 bits: 256000 + 6000000 + 0 is
    // stored as "6256000".
    const uint32_t a = u32(52), v = u32(56), s = u32(60);
    Chain chain(holder);
    chain.Text(154, Format("%lu", static_cast<unsigned long>(u32(16))))
        .Text(307, HBIFDateText(start))
        .Text(157, Format("%lu", static_cast<unsigned long>(u32(44))))
        .Text(155, Format("%hu", u16(48)))
        .Text(156, Format("%hu", u16(50)))
        .Text(142, Format("%lu", static_cast<unsigned long>(static_cast<uint32_t>(a + v + s))));
    // A zero is not stored, so the bit rate stays unset instead of reading 0.
    if (a != 0) {
        chain.Int64(PKRPropertyId::BitRate, a);
    }
    chain.Text(116, Format("%lu", static_cast<unsigned long>(v)))
        .Text(117, Format("%lu", static_cast<unsigned long>(v)))
        .Text(118, u"0")
        .Text(110, Format("%lu", static_cast<unsigned long>(s)))
        .Text(111, Format("%lu", static_cast<unsigned long>(s)))
        .Text(112, u"0")
        .Text(113, Format("%ld", rate))
        .Text(115, Format("%d", stream));
    // The side files are looked up only when the header's own values were stored.
    if (!chain.Ok()) {
        return false;
    }
    char movie[261] = {};
    std::memcpy(movie, header + 68, 260); // the name ends within the header whatever it holds
    return HBIFMapSideFiles(holder, Ansi(movie));
}

// Takes decimal digits alone: no sign, no space, no empty text. Leading zeros pass, so "007" is 7.
// With at most 10 digits the 64-bit sum cannot overflow, and the last line then refuses what does
// not fit 32 bits: "4294967295" passes, "4294967296" does not.
bool HBIFParseNumber(const std::u16string& text, uint32_t& out) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - u'0');
    }
    // Written before the range test, so callers must look at the answer before they use `out`.
    out = static_cast<uint32_t>(value);
    return value <= 0xFFFFFFFFu;
}

// ---- Local recorder ----

HBIFLocalServer::HBIFLocalServer(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : PKRDBContainer(parent, id, kind) {
    Register();
}

HBIFLocalServer::~HBIFLocalServer() {
    Unregister();
}

bool HBIFLocalServer::LoadProperties() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!propertiesStale_ && HasProperties()) {
        return true;
    }
    // Room for the 15 characters of a computer name and its terminator. `size` goes in as the
    // capacity of the buffer.
    char16_t name[16] = {};
    uint32_t size = 16;
    if (!Os::GetComputerNameW(name, &size)) {
        return false;
    }
    SetString(200, name); // the URL below needs it
    Chain chain(*this);
    // Property 200 is stored once more inside the chain, so that a failure to store it counts.
    // State 1 further down gives "Connected": the local recorder needs no connection of its own.
    chain.Text(-1, name).Text(200, name).Text(-2, u"303");
    chain.Text(-3, u"").Text(501, HBIFConnectionStateText(1));
    SetContentsUrl(MakeUrl());
    if (!chain.Ok()) {
        return false;
    }
    // The flags are cleared after the stores succeeded; an early return leaves them set and the
    // next call reads again.
    propertiesChanged_ = false;
    propertiesStale_ = false;
    return true;
}

bool HBIFLocalServer::LoadChildren(const PKRListener* listener) {
    if (!LoadTapeLibraries(listener)) {
        return false;
    }
    childrenPending_ = false;
    return true;
}

bool HBIFLocalServer::LoadTapeLibraries(const PKRListener* listener) {
    HWND window;
    WindowOf(root_, window);
    // The enumeration is driven by the last id: `previous` 0 asks for the first library, another
    // value for the one after it. A status other than 0 ends it, whether the list is finished or
    // the call failed.
    return LoadChildrenWith(
        listener, false,
        [window](uint32_t previous, uint32_t& id) {
            return previous == 0 ? Hbadb::RKDBFirstTapelib(window, &id) == 0
                                 : Hbadb::RKDBNextTapelib(window, &id, previous) == 0;
        },
        [this](uint32_t id) -> PKRDBObject* { return new HBIFTapeLibrary(this, id); }, true);
}

// ---- Remote recorder ----

HBIFRemoteServer::HBIFRemoteServer(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : PKRDBContainer(parent, id, kind) {
    Register();
}

HBIFRemoteServer::~HBIFRemoteServer() {
    Unregister();
}

// ---- Tape library ----

HBIFTapeLibrary::HBIFTapeLibrary(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : PKRDBContainer(parent, id, kind) {
    Register();
}

HBIFTapeLibrary::~HBIFTapeLibrary() {
    Unregister();
}

bool HBIFTapeLibrary::LoadProperties() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!propertiesStale_ && HasProperties()) {
        return true;
    }
    HWND window;
    RKDBTapelibInfo* info = nullptr;
    // The library allocates the record. Once this call has succeeded, each path below has to reach
    // RKDBFreeTapelib.
    if (!WindowOf(root_, window) || Hbadb::RKDBGetTapelibInfo(window, id_, &info) != 0 || info == nullptr) {
        return false;
    }
    bool result = HBIFMapTapelib(*this, *info) && SetContentsUrl(MakeUrl());
    if (result) {
        propertiesChanged_ = false;
        propertiesStale_ = false;
    }
    // Freed after the mapping, which copies the texts it needs. A failed free makes this call
    // answer false.
    if (Hbadb::RKDBFreeTapelib(window, info) != 0) {
        result = false;
    }
    return result;
}

// The shared listing of tapes, extended tapes and reservations. `next` gives the database status
// for the id after `previous`, with 0 meaning that an id was delivered, and `make` builds the
// child for that id.
bool HBIFTapeLibrary::LoadRecordings(const PKRListener* listener,
                                     const std::function<uint32_t(HWND, uint32_t, uint32_t&)>& next,
                                     const std::function<PKRDBObject*(uint32_t)>& make) {
    HWND window;
    // The window matters only while children still have to be read; a list that was loaded before
    // can be given again without it.
    if (!WindowOf(root_, window) && childrenPending_) {
        return false; // no database window: no notification either
    }
    const bool loaded = LoadChildrenWith(
        listener, true, [&](uint32_t previous, uint32_t& id) { return next(window, previous, id) == 0; },
        make, true);
    if (loaded) {
        childrenPending_ = false;
    }
    return loaded;
}

bool HBIFTapeLibrary::LoadChildren(const PKRListener* listener) {
    // A copy, so that the lambda needs just the number and not this object. RKDBNextTape takes the
    // library's number along with the previous tape's.
    const uint32_t library = id_;
    return LoadRecordings(
        listener,
        [library](HWND window, uint32_t previous, uint32_t& id) {
            return previous == 0 ? Hbadb::RKDBFirstTape(window, &id, library)
                                 : Hbadb::RKDBNextTape(window, &id, previous, library);
        },
        [this](uint32_t id) -> PKRDBObject* { return new HBIFTape(this, id); });
}

// ---- Tape ----

HBIFTape::HBIFTape(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : PKRDBObject(parent, id, kind), tapeId_(id) {
    Register();
}

HBIFTape::~HBIFTape() {
    Unregister();
    // The wipe counts bytes while size() counts 16-bit characters, hence the multiplication.
    explicit_bzero(accessPassword_.data(), accessPassword_.size() * sizeof(char16_t));
}

// Opens the tape in one of three ways, depending on whether a password was given and whether the
// library has the calls for restricted tapes. After true the caller must close `handle` with
// RKDBCloseTape. `skipped` separates a password that does not match from a failed open.
bool HBIFTape::OpenTape(const RKDBTapeInfo& info, RKDBOpenedTape*& handle, bool& skipped) {
    HWND window = RecorderRoot(root_)->Window();
    skipped = false;
    handle = nullptr;
    if (accessPassword_.empty()) {
        return Hbadb::RKDBOpenTape(window, &handle, tapeId_, 0) == 0;
    }
    if (RecorderRoot(root_)->IsAvailable(HbadbGroup::Restricted)) {
        // Lives until the return statement has finished, so the pointer stays valid during the
        // call and the copy is wiped right after it.
        const AnsiSecret secret(accessPassword_);
        return Hbadb::RKDBOpenAccessRestrictedTape(window, &handle, tapeId_, 0, secret.c_str()) == 0;
    }
    // Without the restricted calls the comparison is made here, against the password in the tape's
    // record. A record without one gives an empty text, which cannot equal the non-empty password
    // on this path.
    std::u16string stored = Ansi(info.password);
    const bool same = accessPassword_ == stored;
    explicit_bzero(stored.data(), stored.size() * sizeof(char16_t));
    if (!same) {
        skipped = true;
        return false;
    }
    return Hbadb::RKDBOpenTape(window, &handle, tapeId_, 0) == 0;
}

// State 0 is accepted whatever the policy says; states 3 and 4 need bit 0x2 of it. A policy of 3
// has that bit and admits state 3, a policy of 1 does not. State 2 is refused.
bool HBIFTape::AdmitsState(int32_t state, uint32_t timedPolicy) const {
    return state == 0 || ((state == 3 || state == 4) && (timedPolicy & 0x2) != 0);
}

// HBIFReservation has its own version, which adds the reservation's record to the mapping.
bool HBIFTape::MapRecord(const RKDBTapeInfo& info) {
    return HBIFMapTape(*this, info);
}

// Reads the tape's record, checks whether the tape may be listed, stores its properties, and then
// tries to open the tape to read its index header. Opening decides whether the tape counts as
// locked. The mutex is recursive because LoadThumbnail and MakeThumbnailPath take it again. The
// record from RKDBGetTapeInfo has to be freed on each way out.
bool HBIFTape::LoadProperties() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Current properties are not read again, but the thumbnail has its own stale flag and gets
    // another chance here.
    if (!propertiesStale_ && HasProperties()) {
        if (LoadThumbnail() && File() != nullptr) {
            SetString(PKRPropertyId::ThumbnailFile, GetFile()->GetPath());
        }
        return true;
    }
    HWND window;
    RKDBTapeInfo* info = nullptr;
    if (!WindowOf(root_, window) || Hbadb::RKDBGetTapeInfo(window, tapeId_, &info) != 0 || info == nullptr) {
        return false;
    }
    const bool hasPassword = info->password != nullptr && info->password[0] != '\0';
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    // Without a contents manager both policies are 0: tapes with a password stay listed, and
    // states 3 and 4 are refused.
    const int passwordPolicy = manager != nullptr ? manager->GetPasswordPolicy() : 0;
    const uint32_t timedPolicy = manager != nullptr ? manager->GetTimedTaskPolicy() : 0;
    // A tape that is not to be listed answers false before a property is stored.
    if ((hasPassword && passwordPolicy == 1) || info->notOffered != 0 ||
        !AdmitsState(info->state, timedPolicy)) {
        Hbadb::RKDBFreeTape(window, info);
        return false;
    }
    // Locked starts from the presence of a password. It is cleared later, when the tape's index
    // could really be read.
    bool chain = MapRecord(*info) && SetContentsUrl(MakeUrl()) && SetBool(PKRPropertyId::Locked, hasPassword);
    // Must follow MapRecord, because the thumbnail's path is made from the title and creation time
    // stored there. LoadThumbnail stands first in the condition so that it runs even when a store
    // has failed.
    if (LoadThumbnail() && chain) {
        chain = SetString(PKRPropertyId::ThumbnailFile, GetFile()->GetPath());
    }
    char* movie = nullptr;
    if (Hbadb::RKDBGetMovieFilePath(window, tapeId_, &movie) == 0) {
        if (chain) {
            // A movie file that no longer exists makes `chain` false, which suppresses the genre
            // texts below; the tape itself is still listed.
            chain = HBIFMapSideFiles(*this, PKRFromNativePath(Ansi(movie)));
        }
        // The path was allocated by the library and is released whether or not it was used.
        if (Hbadb::RKDBFreeMovieFilePath(window, movie) != 0) {
            Hbadb::RKDBFreeTape(window, info);
            return false;
        }
    }
    // A tape with a password is refused when the library lacks the calls to open it with one.
    if (hasPassword && !RecorderRoot(root_)->IsAvailable(HbadbGroup::Restricted)) {
        Hbadb::RKDBFreeTape(window, info);
        return false;
    }
    // Genre texts are an extra: a missing group or a failed lookup leaves 212 and 213 alone and
    // does not fail the load.
    if (RecorderRoot(root_)->IsAvailable(HbadbGroup::Genres)) {
        uint32_t first = 0, second = 0;
        RKDBGenreStrings* genre = nullptr;
        if (Hbadb::RKDBGetTapeGenreCode(window, tapeId_, &first, &second) == 0 &&
            Hbadb::RKDBGenreCodeToString2(window, first, second, &genre) == 0 && genre != nullptr) {
            chain = chain && SetString(212, Ansi(genre->major)) && SetString(213, Ansi(genre->minor));
            Hbadb::RKDBFreeGenreString2(window, genre);
        }
    }
    RKDBOpenedTape* handle = nullptr;
    bool skipped = false;
    // Needs `info` still allocated, since OpenTape may compare its password.
    const bool opened = OpenTape(*info, handle, skipped);
    if (skipped) {
        Hbadb::RKDBFreeTape(window, info);
        return true; // listed, still locked, read again next time
    }
    if (opened) {
        uint8_t header[328] = {};
        uint64_t read = 0;
        // Three conditions must hold: the header was read, it begins with "SSix", and its values
        // could be stored. Only then is the tape unlocked and its properties marked current.
        // Otherwise they stay stale and the next call reads the tape again, although this one
        // still answers true.
        if (Hbadb::RKDBReadIndexInfoData(window, header, 328, 0, &read, handle) == 0 &&
            std::memcmp(header, "SSix", 4) == 0 && HBIFMapIndexHeader(*this, header)) {
            SetBool(PKRPropertyId::Locked, false);
            propertiesChanged_ = false;
            propertiesStale_ = false;
        }
        // The handle has to be closed whatever the header contained, and before the tape's record
        // is freed.
        Hbadb::RKDBCloseTape(window, handle);
    }
    Hbadb::RKDBFreeTape(window, info);
    return true;
}

// Derives the file name from the title and, if known, the creation time, so both should be stored
// before this is called. It does not clear thumbnailPathStale_; LoadThumbnail does that after it
// has reached the picture, and until then the path is made anew on each call.
bool HBIFTape::MakeThumbnailPath() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!thumbnailPathStale_) {
        return true;
    }
    std::u16string title;
    std::optional<uint64_t> recorded;
    if (GetText(-3, title)) {
        const Os::FileTime* time = Properties()->GetFileTime(PKRPropertyId::CreationTime);
        if (time != nullptr) {
            // The high half is widened before the shift, because shifting a 32-bit value by 32 is
            // undefined. High 0x1D9 and low 0x10 give 0x1D900000010.
            recorded = (static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
        }
    }
    std::u16string path;
    if (!PKRMakeThumbnailCachePath(path, title.c_str(), u".bmp", recorded, u"HbIFTNCache") || path.empty()) {
        return false;
    }
    PKRThumbnailFile* file = GetFile();
    if (file == nullptr) {
        return false;
    }
    file->SetPath(path);
    return true;
}

// Fetches the picture from the tape's index into the thumbnail file. True does not promise a
// picture: when the tape cannot be opened the answer is still true, but thumbnailStale_ stays set
// and a later call tries again.
bool HBIFTape::LoadThumbnail() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    MakeThumbnailPath();
    if (!thumbnailStale_ && File() != nullptr) {
        return true;
    }
    PKRThumbnailFile* file = GetFile();
    HWND window;
    RKDBTapeInfo* info = nullptr;
    if (file == nullptr || !WindowOf(root_, window) || Hbadb::RKDBGetTapeInfo(window, tapeId_, &info) != 0 ||
        info == nullptr) {
        return false;
    }
    RKDBOpenedTape* handle = nullptr;
    bool skipped = false;
    if (OpenTape(*info, handle, skipped)) {
        std::vector<uint8_t> header(328, 0);
        uint64_t read = 0;
        if (Hbadb::RKDBReadIndexInfoData(window, header.data(), 328, 0, &read, handle) == 0 &&
            std::memcmp(header.data(), "SSix", 4) == 0) {
            // The header's values are stored here as well, so a thumbnail load also refreshes the
            // properties taken from the index.
            HBIFMapIndexHeader(*this, header.data());
            // Index records are 7220 bytes long. The product is made in 64 bits and passed as two
            // halves, low one first: record 600000 lies at 4332000000, which splits into low
            // 37032704 and high 1.
            const uint64_t offset = static_cast<uint64_t>(handle->indexRecord) * 7220;
            if (Hbadb::RKDBSeekTapeIndexInfo(window, static_cast<uint32_t>(offset),
                                             static_cast<uint32_t>(offset >> 32), 1, handle) == 0) {
                std::vector<uint8_t> record(7220, 0);
                if (Hbadb::RKDBReadIndexInfoData(window, record.data(), 7220, 0, &read, handle) == 0) {
                    // The picture starts after the first 20 bytes of the record, which leaves 7200
                    // bytes for it.
                    file->WriteRgb444Picture(record.data() + 20);
                }
                // Reaching the index record shows that the tape could be opened, so it no longer
                // counts as locked. Clearing both flags stops the path and the picture from being
                // made again on the next call.
                SetBool(PKRPropertyId::Locked, false);
                thumbnailPathStale_ = false;
                thumbnailStale_ = false;
            }
        }
        Hbadb::RKDBCloseTape(window, handle);
    }
    Hbadb::RKDBFreeTape(window, info);
    return true;
}

// A null password is refused before anything is stored. An empty one is accepted, but CheckAccess
// then answers false for a locked tape.
bool HBIFTape::SetAccess(const char16_t* note, const char16_t* password) {
    if (password == nullptr) {
        return false;
    }
    SetAccessStrings(note, password);
    return CheckAccess();
}

// Answers whether the tape can be used. An unlocked tape needs no password; a locked one is opened
// again with the password that was given. False also when the Locked property has not been stored
// yet, so the properties must have been loaded once.
bool HBIFTape::CheckAccess() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    bool locked = false;
    if (!GetBool(PKRPropertyId::Locked, locked)) {
        return false;
    }
    if (!locked) {
        return true;
    }
    if (accessPassword_.empty()) {
        return false;
    }
    // Both flags are set to force a real read; otherwise LoadProperties and LoadThumbnail would
    // answer from what they already hold and never try the password.
    propertiesStale_ = true;
    thumbnailStale_ = true;
    // Locked is read again because LoadProperties can answer true for a tape that stayed locked,
    // for instance after a password that did not match.
    if (!LoadProperties() || !LoadThumbnail() || !GetBool(PKRPropertyId::Locked, locked)) {
        return false;
    }
    return !locked; // the password stays with the object, never in its properties
}

// ---- Extended tapes and reservations ----

HBIFExtTape::HBIFExtTape(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : HBIFTape(parent, id, kind) {}

HBIFReservation::HBIFReservation(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : HBIFTape(parent, id, kind) {}

// Unlike HBIFTape this refuses state 0. Just states 3 and 4 are listed as reservations, and only
// with bit 0x2 of the policy.
bool HBIFReservation::AdmitsState(int32_t state, uint32_t timedPolicy) const {
    return (state == 3 || state == 4) && (timedPolicy & 0x2) != 0;
}

// Needs the record that ReadReservation fetched, so it fails outside the span between
// ReadReservation and FreeReservation.
bool HBIFReservation::MapRecord(const RKDBTapeInfo& info) {
    return reserve_ != nullptr && HBIFMapReservation(*this, *reserve_, info);
}

// Fetches the reservation's record and keeps it in reserve_. After true the caller must call
// FreeReservation; after false there is nothing to free.
bool HBIFReservation::ReadReservation(HWND& window) {
    RKDBReserveInfo* reserve = nullptr;
    if (!WindowOf(root_, window) || Hbadb::RKDBGetReserveInfo(window, id_, &reserve) != 0 ||
        reserve == nullptr) {
        return false;
    }
    reserve_ = reserve;
    // From here on the inherited methods read the tape that belongs to the reservation, while id_
    // remains the reservation's own number.
    tapeId_ = reserve->tape;
    return true;
}

void HBIFReservation::FreeReservation(HWND window) {
    Hbadb::RKDBFreeReserve(window, reserve_);
    // The null marks that no record is held, which LoadProperties and LoadThumbnail test to see
    // whether they run inside one another.
    reserve_ = nullptr;
}

bool HBIFReservation::LoadProperties() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // A record that is already held belongs to an outer call, which will free it. Reading another
    // one here would overwrite reserve_ and leave the outer call without its record.
    if ((!propertiesStale_ && HasProperties()) || reserve_ != nullptr) {
        return HBIFTape::LoadProperties();
    }
    HWND window;
    if (!ReadReservation(window)) {
        return false;
    }
    const bool loaded = HBIFTape::LoadProperties(); // frees the tape's record before we free ours
    FreeReservation(window);
    return loaded;
}

bool HBIFReservation::LoadThumbnail() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // HBIFTape::LoadProperties asks for the thumbnail while LoadProperties above holds the
    // reservation; the test on reserve_ lets that call use the held record.
    if ((!thumbnailStale_ && File() != nullptr) || reserve_ != nullptr) {
        return HBIFTape::LoadThumbnail();
    }
    HWND window;
    if (GetFile() == nullptr || !ReadReservation(window)) {
        return false;
    }
    const bool loaded = HBIFTape::LoadThumbnail();
    // Released after the base method has returned, whether it succeeded or not.
    FreeReservation(window);
    return loaded;
}

HBIFExtTapeLibrary::HBIFExtTapeLibrary(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : HBIFTapeLibrary(parent, id, kind) {}

bool HBIFExtTapeLibrary::LoadChildren(const PKRListener* listener) {
    // The same walk as in HBIFTapeLibrary, but over the library's extended tapes, with HBIFExtTape
    // as the child.
    const uint32_t library = id_;
    return LoadRecordings(
        listener,
        [library](HWND window, uint32_t previous, uint32_t& id) {
            return previous == 0 ? Hbadb::RKDBFirstExtTape(window, &id, library)
                                 : Hbadb::RKDBNextExtTape(window, &id, previous, library);
        },
        [this](uint32_t id) -> PKRDBObject* { return new HBIFExtTape(this, id); });
}

HBIFReservationList::HBIFReservationList(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind)
    : HBIFTapeLibrary(parent, id, kind) {}

bool HBIFReservationList::LoadProperties() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!propertiesStale_ && HasProperties()) {
        return true;
    }
    HWND window;
    // The list has no record of its own in the database, so the handle is not used further; the
    // test makes the list fail while there is no database window.
    if (!WindowOf(root_, window)) {
        return false;
    }
    if (!HBIFMapReservationList(*this, id_, kReservationListTitle) || !SetContentsUrl(MakeUrl())) {
        return false;
    }
    propertiesChanged_ = false;
    propertiesStale_ = false;
    return true;
}

bool HBIFReservationList::LoadChildren(const PKRListener* listener) {
    // Reservations are enumerated without a library number, so `previous` is the sole key for the
    // next one.
    return LoadRecordings(
        listener,
        [](HWND window, uint32_t previous, uint32_t& id) {
            uint32_t count = 0; // not read
            return previous == 0 ? Hbadb::RKDBFirstReserve(window, &id, &count)
                                 : Hbadb::RKDBNextReserve(window, &id, previous);
        },
        [this](uint32_t id) -> PKRDBObject* { return new HBIFReservation(this, id); });
}

bool HBIFLocalServer::LoadExtendedTapeLibraries(const PKRListener* listener) {
    HWND window;
    WindowOf(root_, window);
    // The ids come from the same list as in LoadTapeLibraries. The type of the child makes the
    // difference: HBIFExtTapeLibrary lists its tapes through the extended calls.
    return LoadChildrenWith(
        listener, false,
        [window](uint32_t previous, uint32_t& id) {
            return previous == 0 ? Hbadb::RKDBFirstTapelib(window, &id) == 0
                                 : Hbadb::RKDBNextTapelib(window, &id, previous) == 0;
        },
        [this](uint32_t id) -> PKRDBObject* { return new HBIFExtTapeLibrary(this, id); });
}

bool HBIFLocalServer::LoadReservationList(const PKRListener* listener) {
    // One child, id 0: the enumeration hands out that single id and then ends.
    return LoadChildrenWith(
        listener, false,
        [](uint32_t previous, uint32_t& id) {
            // The first call, with `previous` 0, delivers 1 and answers true; the second, with
            // `previous` 1, sets 0 and answers false. The id handed out cannot be 0, since 0 as
            // `previous` means the start. The factory ignores it and creates the list with id 0.
            id = previous == 0 ? 1u : 0u;
            return previous == 0;
        },
        [this](uint32_t) -> PKRDBObject* { return new HBIFReservationList(this, 0); });
}

// ---- Root ----

HBIFRootObject::HBIFRootObject(int32_t sourceNumber, PKRObjectKind kind)
    : PKRDBRoot(nullptr, static_cast<uint32_t>(sourceNumber), kind), sourceNumber_(sourceNumber) {
    // The root has no parent to take a root from, so it names itself. Methods that go through
    // root_ then work on it too.
    root_ = this;
}

HBIFRootObject::~HBIFRootObject() {
    // Done in the body, while the lock and the registries still exist; members are destroyed after
    // it.
    ClearChildren();
}

void HBIFRootObject::SetDatabase(HWND window, const HBADBBinder* binder) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    window_ = window;
    // A plain pointer that is not owned here: the binder must stay alive until another call
    // replaces it.
    binder_ = binder;
}

bool HBIFRootObject::OpenTree() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    {
        // The inner scope releases registriesLock_ before the recorder is created. RegisterObject
        // takes the same mutex, which is not recursive, so a registration under it would block for
        // good.
        std::lock_guard<std::mutex> registries(registriesLock_);
        if (libraries_ == nullptr) {
            libraries_ = std::make_unique<PKRDBObjectRegistry>();
        }
        if (tapes_ == nullptr) {
            tapes_ = std::make_unique<PKRDBObjectRegistry>();
        }
    }
    LoadInfo();
    auto* local = new HBIFLocalServer(this, 0);
    // A reference of our own keeps the object alive during the checks, and Release drops it
    // whether or not the child was added. The properties are loaded before AddChild, so the child
    // enters the tree with its texts and URL.
    local->AddRef();
    const bool added = local->CheckAccess() && local->LoadProperties() && AddChild(local);
    local->Release();
    return added;
}

bool HBIFRootObject::Close() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Children go before registriesLock_ is taken, because UnregisterObject needs that mutex when
    // an object leaves the tree. After the reset the lookups answer null until OpenTree makes new
    // registries.
    ClearChildren();
    std::lock_guard<std::mutex> registries(registriesLock_);
    if (tapes_ != nullptr) {
        tapes_->Clear();
    }
    if (libraries_ != nullptr) {
        libraries_->Clear();
    }
    tapes_.reset();
    libraries_.reset();
    return true;
}

// Keeps two number spaces apart: objects of class 5 go to the libraries, those of class 6 to the
// tapes, so a library and a tape may share a number. Other classes are not registered and answer
// false, as do calls made while the registries do not exist.
bool HBIFRootObject::RegisterObject(uint32_t id, PKRDBObject* object) {
    if (object == nullptr) {
        return false;
    }
    const uint32_t kindClass = PKRKind::ClassOf(object->Kind());
    std::lock_guard<std::mutex> hold(registriesLock_);
    PKRDBObjectRegistry* registry = kindClass == 5   ? libraries_.get()
                                    : kindClass == 6 ? tapes_.get()
                                                     : nullptr;
    return registry != nullptr && registry->Insert(id, object);
}

// Chooses the registry in the same way as RegisterObject. An object that leaves after Close finds
// no registry and gets false.
bool HBIFRootObject::UnregisterObject(uint32_t id, PKRDBObject* object) {
    if (object == nullptr) {
        return false;
    }
    const uint32_t kindClass = PKRKind::ClassOf(object->Kind());
    std::lock_guard<std::mutex> hold(registriesLock_);
    PKRDBObjectRegistry* registry = kindClass == 5   ? libraries_.get()
                                    : kindClass == 6 ? tapes_.get()
                                                     : nullptr;
    return registry != nullptr && registry->Remove(id, object);
}

// Null before OpenTree and after Close, when there is no registry to search.
PKRDBObject* HBIFRootObject::FindTapeLibrary(uint32_t number) const {
    std::lock_guard<std::mutex> hold(registriesLock_);
    return libraries_ != nullptr ? libraries_->Find(number) : nullptr;
}

PKRDBObject* HBIFRootObject::FindTape(uint32_t number) const {
    std::lock_guard<std::mutex> hold(registriesLock_);
    return tapes_ != nullptr ? tapes_->Find(number) : nullptr;
}

// Finds the object a URL names without reading the database, so it can return only what the tree
// already holds. Nothing after "://" means the root itself, a host means a remote recorder, and a
// path starting with '/' leads to the local recorder, a library or a tape.
PKRDBObject* HBIFRootObject::ResolveUrl(const char16_t* url) {
    if (url == nullptr || PKRGetSourceKind(url) != 4) {
        return nullptr;
    }
    std::u16string rest(url);
    const size_t scheme = rest.find(u"://");
    if (scheme == std::u16string::npos) {
        return nullptr;
    }
    rest = rest.substr(scheme + 3);
    if (rest.empty()) {
        return this;
    }
    if (rest.front() != u'/') {
        // A remote recorder: hb://<server number>/.
        const size_t slash = rest.find(u'/');
        const std::u16string host = rest.substr(0, slash);
        // The slash must be there and must be the last character, so "12/" passes while "12" and
        // "12/3" do not. At most 5 digits keep std::stoul from throwing on an overflow.
        if (slash == std::u16string::npos || slash + 1 != rest.size() || host.empty() || host.size() > 5 ||
            host.find_first_not_of(u"0123456789") != std::u16string::npos) {
            return nullptr;
        }
        const uint32_t server = static_cast<uint32_t>(std::stoul(Os::Utf16ToUtf8(host)));
        std::lock_guard<std::recursive_mutex> hold(lock_);
        for (PKRDBObject* child : children_) {
            if (child->Kind() == PKRKind::RemoteServer && child->Id() == server) {
                return child;
            }
        }
        return nullptr;
    }
    std::vector<std::u16string> segments;
    // A trailing slash adds no empty segment: for "/7/" the loop stores "7" and then stops at the
    // end. An empty segment in the middle is kept, and HBIFParseNumber refuses it if it is used as
    // a number.
    for (size_t at = 1; at < rest.size();) {
        size_t end = rest.find(u'/', at);
        if (end == std::u16string::npos) {
            end = rest.size();
        }
        segments.push_back(rest.substr(at, end - at));
        at = end + 1;
    }
    // A container's URL ends in '/'. The older forms carry the local recorder's segment first:
    // "0", "0/L/" and "0/L/T" (whatever the first two segments say).
    const bool container = rest.back() == u'/';
    // After this step "/0/7/" and "/7/" both leave "7", a library, and "/0/7/42" and "/7/42" both
    // leave "7" and "42", a tape. "/0" leaves nothing, which means the local recorder.
    if ((segments.size() == 1 && segments.front() == u"0") || segments.size() == 3 ||
        (segments.size() == 2 && container)) {
        segments.erase(segments.begin());
    }
    const auto number = &HBIFParseNumber;
    uint32_t id = 0;
    switch (segments.size()) {
    case 0: {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // Relies on the local recorder being the first child, as OpenTree adds it to a newly
        // opened tree.
        return children_.empty() ? nullptr : children_.front();
    }
    case 1:
        return number(segments[0], id) ? FindTapeLibrary(id) : nullptr;
    case 2:
        // The tape's number alone decides; the library's segment is not compared with the tape's
        // parent.
        return number(segments[1], id) ? FindTape(id) : nullptr;
    default:
        return nullptr;
    }
}

bool HBIFRootObject::LoadInfo() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!propertiesStale_ && HasProperties()) {
        return true;
    }
    Chain chain(*this);
    chain.Text(-1, u"").Text(200, u"").Text(-2, u"303");
    SetContentsUrl(MakeUrl());
    // Stale stays set after a failed store, so the next call tries again.
    if (chain.Ok()) {
        propertiesChanged_ = false;
        propertiesStale_ = false;
    }
    return chain.Ok();
}

bool HBIFRootObject::LoadChildren(const PKRListener* listener) {
    if (stop_) {
        return false;
    }
    // Children that were listed before are not listed again; the answer is true at once. The flag
    // is cleared only after the recorder was found.
    if (childrenPending_) {
        if (!EnumerateLocalRecorder(listener)) {
            return false;
        }
        childrenPending_ = false;
    }
    return true;
}

bool HBIFRootObject::EnumerateLocalRecorder(const PKRListener* listener) {
    PKRDBObject* local = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // An existing recorder is refreshed through a second object: it reads the current values
        // and AddChild passes them on, so pointers to the present child remain valid.
        if (FindChildOfKind(PKRKind::LocalServer) != nullptr) {
            auto* fresh = new HBIFLocalServer(this, 0);
            fresh->AddRef();
            if (fresh->CheckAccess() && fresh->LoadProperties()) {
                AddChild(fresh); // the present child takes the fresh values
            }
            fresh->Release();
        }
        local = FindChildOfKind(PKRKind::LocalServer);
        if (local == nullptr) {
            return false;
        }
        // Taken while lock_ is held, so the child cannot disappear between the end of this block
        // and the calls below. Those run without the root's lock, which keeps a long listing from
        // blocking other users of the tree.
        local->AddRef();
    }
    local->CheckAccess();
    local->LoadProperties();
    static_cast<HBIFLocalServer*>(local)->LoadChildren(listener);
    local->Release();
    // True says that the local recorder exists; its libraries report their own success through its
    // LoadChildren.
    return true;
}

// Lists the remote recorders and reports each step to the listener: a start, one message per
// recorder found, then an end or an error. lock_ is held throughout, also while the listener runs.
// The listener may call back into the tree on this thread but must not wait for another thread
// that needs the lock.
bool HBIFRootObject::EnumerateServers(const PKRListener* listener) {
    const auto notify = [listener](const PKRNotification& note) {
        if (listener != nullptr && *listener) {
            (*listener)(note);
        }
    };
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::u16string own = Url();
    // Children that are already loaded are reported from memory, with their URLs together in the
    // closing message.
    if (!childrenPending_) {
        std::list<std::u16string> urls;
        for (PKRDBObject* child : children_) {
            urls.push_back(child->Url());
        }
        notify(PKRNotification(PKRNotifyListingStarted, own, 0));
        notify(PKRNotification(PKRNotifyListingEnded, own, urls, 0));
        return true;
    }
    notify(PKRNotification(PKRNotifyListingStarted, own, 0));
    uint32_t entry = 0;
    if (Hbadb::RKDBFirstServer(window_, &entry) != 0) {
        notify(PKRNotification(PKRNotifyRequestEnded, own, 1));
        return false;
    }
    // The server's number is in the low 16 bits, and a zero there ends the list. An entry of
    // 0x00030005 names server 5, but the full value goes back to RKDBNextServer.
    while ((entry & 0xFFFFu) != 0) {
        if (stop_) {
            notify(PKRNotification(PKRNotifyRequestEnded, own, 102));
            return false;
        }
        auto* server = new HBIFRemoteServer(this, entry & 0xFFFFu);
        server->AddRef();
        // Must be stored before MakeUrl is called, because the URL is built from it.
        server->SetString(200, Format("%u", static_cast<unsigned>(entry & 0xFFFFu)));
        server->SetContentsUrl(server->MakeUrl());
        // A recorder that fails one of these steps is left out, and the enumeration goes on with
        // the next.
        if (server->CheckAccess() && server->LoadProperties() && AddChild(server)) {
            notify(PKRNotification(PKRNotifyChildrenFound, own, {server->Url()}, 0));
        }
        server->Release();
        const uint32_t current = entry;
        // A failure here counts as the end of the list, not as an error; the closing message still
        // follows.
        if (Hbadb::RKDBNextServer(window_, &entry, current) != 0) {
            break;
        }
    }
    // The list is empty because each recorder was already announced when it was found.
    notify(PKRNotification(PKRNotifyListingEnded, own, std::list<std::u16string>{}, 0));
    return true;
}

} // namespace Velmora
