// The database object base: the shared, lockable object with its property set, its cached thumbnail
// file, kind, id, parent and root; the container with its children; the id registry of a root; and
// the timer-period guard of a children load.
#pragma once

#include "sources/PKRNotification.h"
#include "sources/PKRPropertySet.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class PKRContentsSource;

// Kind codes: bit 31 a container, bits 16..30 the class, the low 16 bits the variant.
using PKRObjectKind = uint32_t;
namespace PKRKind {
constexpr PKRObjectKind RecorderRoot = 0xFFFF00FFu;
constexpr PKRObjectKind LocalServer = 0x80010401u;
constexpr PKRObjectKind RemoteServer = 0x80010502u;
constexpr PKRObjectKind TapeLibrary = 0x80050101u;
constexpr PKRObjectKind ExtTapeLibrary = 0x80050202u;
constexpr PKRObjectKind ReservationList = 0x80050303u;
constexpr PKRObjectKind Tape = 0x00060101u;
constexpr PKRObjectKind ExtTape = 0x00060202u;
constexpr PKRObjectKind Reservation = 0x00060303u;
constexpr uint32_t ClassOf(PKRObjectKind kind) {
    return (kind >> 16) & 0x7FFFu;
}
} // namespace PKRKind

class PKRSharedObject {
public:
    PKRSharedObject() = default;
    PKRSharedObject(const PKRSharedObject&) = delete;
    PKRSharedObject& operator=(const PKRSharedObject&) = delete;
    virtual ~PKRSharedObject();

    // The new count.
    int32_t AddRef();
    // A reference for one who found the object without holding one (a registry of objects): false,
    // nothing taken, once the last holder let it go (its final release may be running).
    bool AddRefIfHeld();
    // The count left; at 0 the final release runs and the object is destroyed, with none of its locks
    // held (objects lock their parent before themselves, never while holding their own). A release of
    // an object nobody holds is refused (it answers 0 and destroys nothing).
    int32_t Release();
    int32_t RefCount() const { return count_.load(); }

protected:
    virtual void OnFinalRelease() = 0;
    mutable std::recursive_mutex lock_;

private:
    std::atomic<int32_t> count_{0};
};

// The object's property set, made on first need.
class PKRPropertyHolder {
public:
    virtual ~PKRPropertyHolder();
    bool HasProperties() const { return set_ != nullptr; }
    PKRPropertySet* Properties() const { return set_.get(); }
    bool TakeFrom(PKRPropertyHolder* other);
    bool MergeFrom(const PKRPropertyHolder* other);
    bool SetInt64(int32_t id, int64_t value);
    bool SetInt(int32_t id, int32_t value);
    bool SetBool(int32_t id, bool value);
    bool SetFileTime(int32_t id, const Os::FileTime& time);
    bool SetStringList(int32_t id, const std::vector<std::u16string>& list);
    bool SetString(int32_t id, const std::u16string& text);
    bool GetBool(int32_t id, bool& out) const;
    bool GetText(int32_t id, std::u16string& out) const;
    // The value as a list of texts (a single value gives one); false when it is not there.
    bool GetStringList(int32_t id, std::vector<std::u16string>& out) const;
    bool CopyTo(PKRPropertySet* set);
    bool Remove(int32_t id);

protected:
    PKRPropertySet& Ensure();

private:
    std::unique_ptr<PKRPropertySet> set_;
};

// A cached picture file that belongs to its object: destroying it deletes the file.
class PKRThumbnailFile {
public:
    PKRThumbnailFile() = default;
    virtual ~PKRThumbnailFile();
    bool SetPath(const std::u16string& path);
    std::u16string GetPath() const;
    bool HasPath() const;
    bool DeleteFile();
    // Writes a BMP of the pixels: rows of the picture's row size; a negative height is top-down.
    bool WriteImage(int width, int height, int bitsPerPixel, const uint8_t* pixels, size_t byteCount);
    // The 80 x 60 picture of an index record (7200 bytes of 4-bit samples), as a 24-bit BMP.
    bool WriteRgb444Picture(const uint8_t* data);

private:
    mutable std::mutex lock_;
    std::u16string path_;
};

class PKRThumbnailHolder {
public:
    virtual ~PKRThumbnailHolder();
    PKRThumbnailFile* GetFile();
    const PKRThumbnailFile* File() const { return file_.get(); }
    bool Discard();
    virtual bool TakeFrom(PKRThumbnailHolder* other);

private:
    std::unique_ptr<PKRThumbnailFile> file_;
};

class PKRDBContainer;
class PKRDBRoot;

class PKRDBObject : public PKRSharedObject, public PKRPropertyHolder, public PKRThumbnailHolder {
public:
    PKRDBObject(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind);
    ~PKRDBObject() override;

    PKRObjectKind Kind() const { return kind_; }
    uint32_t Id() const { return id_; }
    PKRDBContainer* Parent() const { return parent_; }
    PKRDBRoot* Root() const { return root_; }
    bool IsContainer() const { return (kind_ & 0x80000000u) != 0; }

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    bool Register();
    bool Unregister();
    virtual bool CopyFrom(PKRDBObject* other);
    bool TakePropertiesFrom(PKRDBObject* other);
    bool TakeThumbnailFrom(PKRDBObject* other);
    virtual bool Open() = 0;
    virtual bool LoadProperties() = 0;
    virtual bool DiscardThumbnail();
    virtual bool MakeThumbnailPath() = 0;
    virtual bool LoadThumbnail() = 0;
    virtual bool SetAccess(const char16_t* note, const char16_t* password) = 0;
    virtual bool CheckAccess() = 0;

    void SetAccessStrings(const char16_t* note, const char16_t* password);
    void GetAccessStrings(std::u16string& note, std::u16string& password) const;
    void DetachFromParent();
    // Marks the properties for reading again.
    void MarkStale();
    // Marks properties, thumbnail path and picture alike for reading again.
    void MarkForReload() {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        propertiesChanged_ = propertiesStale_ = thumbnailPathStale_ = thumbnailStale_ = true;
    }

    // The object's URL by the class of its kind (empty when it cannot be made).
    std::u16string MakeUrl() const;
    // Sets the URL property and the copy that Url answers from.
    bool SetContentsUrl(const std::u16string& url);
    // The URL set last, without this object's lock: children make theirs from their parent's while
    // they hold their own, and a parent holds its own while it works on its children.
    std::u16string Url() const;

protected:
    void OnFinalRelease() override { DetachFromParent(); }
    friend class PKRDBContainer;

    PKRObjectKind kind_;
    uint32_t id_;
    bool propertiesChanged_ = true;
    bool propertiesStale_ = true;
    bool thumbnailPathStale_ = true;
    bool thumbnailStale_ = true;
    std::u16string accessNote_;
    std::u16string accessPassword_;
    PKRDBContainer* parent_;
    PKRDBRoot* root_;

private:
    mutable std::mutex urlLock_; // taken with no other lock after it
    std::u16string url_;
};

// Who hears a children load: a content source, or a test's recorder.
using PKRListener = std::function<void(const PKRNotification&)>;

class PKRDBContainer : public PKRDBObject {
public:
    PKRDBContainer(PKRDBContainer* parent, uint32_t id, PKRObjectKind kind);
    ~PKRDBContainer() override;

    // False (the present child takes the new one's values) for an id already present.
    bool AddChild(PKRDBObject* object);
    void ClearChildren();
    void RemoveChildAt(size_t position);
    // Takes the child out and releases the reference the container held; false when it is not one.
    bool RemoveChild(PKRDBObject* object);
    std::vector<PKRDBObject*> Children() const;
    PKRDBObject* FindChildOfKind(PKRObjectKind kind) const;
    bool ChildrenPending() const { return childrenPending_; }
    // The next LoadChildren enumerates again.
    void MarkChildrenPending() {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        childrenPending_ = true;
    }
    virtual bool LoadChildren(const PKRListener* listener) = 0;

protected:
    friend class PKRDBObject;
    // The children load of every container: `next` gives the ids (first call with 0 for the first),
    // `make` one child. Answers as the containers' LoadChildren; `markLoaded` clears the pending flag
    // of a complete enumeration before its end is reported.
    bool LoadChildrenWith(const PKRListener* listener, bool testWindow,
                          const std::function<bool(uint32_t previous, uint32_t& id)>& next,
                          const std::function<PKRDBObject*(uint32_t id)>& make, bool markLoaded = false);
    // Read by the picker's threads while the recorder's worker loads the children.
    std::atomic<bool> childrenPending_{true};
    std::vector<PKRDBObject*> children_;
};

class PKRDBObjectRegistry {
public:
    virtual ~PKRDBObjectRegistry() = default;
    bool Insert(uint32_t id, PKRDBObject* object);
    bool Remove(uint32_t id, PKRDBObject* object);
    PKRDBObject* Find(uint32_t id) const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::multimap<uint32_t, PKRDBObject*> map_;
};

// A root: registries by kind, the stop flag and the database window.
class PKRDBRoot : public PKRDBContainer {
public:
    using PKRDBContainer::PKRDBContainer;
    virtual bool RegisterObject(uint32_t id, PKRDBObject* object) = 0;
    virtual bool UnregisterObject(uint32_t id, PKRDBObject* object) = 0;
    virtual bool IsStopped() const = 0;
};

// Asks for a timer resolution of `period` ms, doubling while refused; gives up once a refused period
// is over 5000 ms. The obtained period is given back when the guard ends.
class PKRTimerPeriodGuard {
public:
    using PeriodCall = std::function<uint32_t(uint32_t)>;
    explicit PKRTimerPeriodGuard(uint32_t period);
    PKRTimerPeriodGuard(uint32_t period, PeriodCall begin, PeriodCall end);
    virtual ~PKRTimerPeriodGuard();
    uint32_t Period() const { return period_; }

private:
    uint32_t period_ = 0;
    PeriodCall end_;
};

} // namespace Velmora
