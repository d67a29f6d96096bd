// The recorder tree: the property mappings of the database records, the local and remote recorder
// servers, tape libraries, tapes, and the root that finds them by URL.
#pragma once

#include "recorder/HBADBBinder.h"
#include "recorder/PKRDBObject.h"

#include <string>

namespace Velmora {

// ---- Property mappings ----
// The date text of a system time: short date, a blank, the time without seconds (empty when the date
// is not a real one).
std::u16string HBIFDateText(const Os::SystemTime& time);
bool HBIFIsDatePresent(const RKDBDateTime& date);
Os::SystemTime HBIFToSystemTime(const RKDBDateTime& date);
// "%02d:%02d:%02d" of a duration in milliseconds.
std::u16string HBIFDurationText(uint32_t milliseconds);
// 0 "Disconnected", 1 "Connected", 2 "Connecting", else "--------".
std::u16string HBIFConnectionStateText(int state);
// A decimal number of 32 bits, digits only.
bool HBIFParseNumber(const std::u16string& text, uint32_t& out);
bool HBIFMapTapelib(PKRPropertyHolder& holder, const RKDBTapelibInfo& info);
// The access password is never stored: property 205 is the local file of an item.
bool HBIFMapTape(PKRPropertyHolder& holder, const RKDBTapeInfo& info);
// A reservation with its tape's record: named by its own number ("503", library "0").
bool HBIFMapReservation(PKRPropertyHolder& holder, const RKDBReserveInfo& reserve, const RKDBTapeInfo& tape);
bool HBIFMapReservationList(PKRPropertyHolder& holder, uint32_t id, const std::u16string& title);
// The 328-byte header of a tape's index stream (its movie's side files too).
bool HBIFMapIndexHeader(PKRPropertyHolder& holder, const uint8_t* header);
// 500 the movie (a Windows-form path), 515 and 516 its .SSX and .SPB companions when present.
bool HBIFMapSideFiles(PKRPropertyHolder& holder, const std::u16string& path);

class HBIFRootObject;

class HBIFLocalServer : public PKRDBContainer {
public:
    HBIFLocalServer(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::LocalServer);
    ~HBIFLocalServer() override;
    bool Open() override { return true; }
    bool LoadProperties() override;
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }
    bool LoadChildren(const PKRListener* listener) override;
    virtual bool LoadTapeLibraries(const PKRListener* listener);
    // One extended tape library per tape library; the single reservation list.
    virtual bool LoadExtendedTapeLibraries(const PKRListener* listener);
    virtual bool LoadReservationList(const PKRListener* listener);
};

class HBIFRemoteServer : public PKRDBContainer {
public:
    HBIFRemoteServer(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::RemoteServer);
    ~HBIFRemoteServer() override;
    bool Open() override { return true; }
    bool LoadProperties() override { return true; }
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }
    bool LoadChildren(const PKRListener*) override { return true; }
};

class HBIFTapeLibrary : public PKRDBContainer {
public:
    HBIFTapeLibrary(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::TapeLibrary);
    ~HBIFTapeLibrary() override;
    bool Open() override { return true; }
    bool LoadProperties() override;
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }
    bool LoadChildren(const PKRListener* listener) override;

protected:
    // The children load of a container of recordings: `next` answers the database call's status for
    // the id after `previous` (0: the first), `make` one child.
    bool LoadRecordings(const PKRListener* listener,
                        const std::function<uint32_t(HWND, uint32_t, uint32_t&)>& next,
                        const std::function<PKRDBObject*(uint32_t)>& make);
};

class HBIFTape : public PKRDBObject {
public:
    HBIFTape(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::Tape);
    ~HBIFTape() override;
    bool Open() override { return true; }
    bool LoadProperties() override;
    bool MakeThumbnailPath() override;
    bool LoadThumbnail() override;
    bool SetAccess(const char16_t* note, const char16_t* password) override;
    bool CheckAccess() override;

protected:
    // Which recording states are listed (the timed-task policy's bit 0x2 admits 3 and 4).
    virtual bool AdmitsState(int32_t state, uint32_t timedPolicy) const;
    virtual bool MapRecord(const RKDBTapeInfo& info);
    // The tape every database call reads: the object's own id, a reservation's recorded tape.
    uint32_t tapeId_;

private:
    // Opens the tape with the object's password; `skipped` when the password is wrong and the
    // library cannot check it.
    bool OpenTape(const RKDBTapeInfo& info, RKDBOpenedTape*& handle, bool& skipped);
};

// One extended tape of an extended tape library: a tape in all but its kind.
class HBIFExtTape : public HBIFTape {
public:
    HBIFExtTape(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::ExtTape);
};

// A reservation that produced a tape: read through the tape of its reservation record, listed only
// while it records (states 3 and 4) and the timed-task policy's bit 0x2 is set.
class HBIFReservation : public HBIFTape {
public:
    HBIFReservation(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::Reservation);
    bool LoadProperties() override;
    bool LoadThumbnail() override;

protected:
    bool AdmitsState(int32_t state, uint32_t timedPolicy) const override;
    bool MapRecord(const RKDBTapeInfo& info) override;

private:
    // Reads the reservation record and points the tape calls at its tape; false when it cannot.
    bool ReadReservation(HWND& window);
    void FreeReservation(HWND window);
    RKDBReserveInfo* reserve_ = nullptr;
};

// The extended tapes of one tape library.
class HBIFExtTapeLibrary : public HBIFTapeLibrary {
public:
    HBIFExtTapeLibrary(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::ExtTapeLibrary);
    bool LoadChildren(const PKRListener* listener) override;
};

// The one list of the reservations that produced a tape (id 0).
class HBIFReservationList : public HBIFTapeLibrary {
public:
    HBIFReservationList(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind = PKRKind::ReservationList);
    bool LoadProperties() override;
    bool LoadChildren(const PKRListener* listener) override;
};

class HBIFRootObject : public PKRDBRoot {
public:
    HBIFRootObject(int32_t sourceNumber, PKRObjectKind kind = PKRKind::RecorderRoot);
    ~HBIFRootObject() override;

    // The database window and binding every call uses.
    void SetDatabase(HWND window, const HBADBBinder* binder);
    HWND Window() const { return window_; }
    bool IsAvailable(uint32_t group) const { return binder_ != nullptr && binder_->IsAvailable(group); }
    void SetListener(PKRListener listener) { listener_ = std::move(listener); }
    void RequestStop() { stop_ = true; }
    bool IsStopped() const override { return stop_; }

    // Adds the local recorder (number 0); Close empties the registries.
    bool OpenTree();
    bool Close();
    bool Open() override { return true; }
    bool RegisterObject(uint32_t id, PKRDBObject* object) override;
    bool UnregisterObject(uint32_t id, PKRDBObject* object) override;
    PKRDBObject* FindTapeLibrary(uint32_t number) const;
    PKRDBObject* FindTape(uint32_t number) const;
    // "hb://" the root; "hb:///" (or "hb:///0") the local recorder; "hb:///L/" (or "hb:///0/L/") tape
    // library L; "hb:///L/T" (or "hb:///0/L/T") tape T. Null for anything else.
    PKRDBObject* ResolveUrl(const char16_t* url);

    bool LoadInfo();
    bool LoadProperties() override { return LoadInfo(); }
    bool LoadChildren(const PKRListener* listener) override;
    bool EnumerateLocalRecorder(const PKRListener* listener);
    bool EnumerateServers(const PKRListener* listener);

    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }

protected:
    void OnFinalRelease() override {}

private:
    int32_t sourceNumber_;
    PKRListener listener_;
    std::atomic<bool> stop_{false};
    HWND window_;
    const HBADBBinder* binder_ = nullptr;
    // The registries' own lock, taken last (after any object's): objects register from their
    // constructors while their parents hold their own locks.
    mutable std::mutex registriesLock_;
    std::unique_ptr<PKRDBObjectRegistry> libraries_;
    std::unique_ptr<PKRDBObjectRegistry> tapes_;
};

} // namespace Velmora
