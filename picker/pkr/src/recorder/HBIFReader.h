// The readers of the database trees: the request handlers that find the object a URL names, check
// that it may be shown and answer property requests, child reloads, copies and access passwords with
// HRESULTs. `HBIFReader` serves the recorder tree; `HBIFCopyNotifier` copies a recording's movie.
#pragma once

#include "databases/PKRMimeTables.h"
#include "recorder/PKRDBObject.h"

#include "COM/ComBase.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora {

// The readers' own results.
constexpr HRESULT PKR_E_NOTLOADABLE = static_cast<HRESULT>(0x80045005u);
constexpr HRESULT PKR_E_NOOBJECT = static_cast<HRESULT>(0x80045006u);
constexpr HRESULT PKR_E_NOREADER = static_cast<HRESULT>(0x80045007u);

// The base of every tree's reader: each operation runs under the reader's lock.
class PKRReader {
public:
    PKRReader(PKRListener listener, int32_t sourceNumber);
    PKRReader(const PKRReader&) = delete;
    PKRReader& operator=(const PKRReader&) = delete;
    virtual ~PKRReader();

    virtual HRESULT LoadChildren(const char16_t* url) = 0;
    virtual HRESULT ReportLoadStopped(const char16_t* url) = 0;
    virtual HRESULT GetPropertiesOfList(std::list<PKRPropertySet>* sets,
                                        const std::list<std::u16string>* urls) = 0;
    virtual HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) = 0;
    virtual HRESULT GetPropertyValues(std::list<std::u16string>* values, int32_t id, const char16_t* url) = 0;
    virtual HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) = 0;
    // 1 when the copy succeeded, else 0.
    virtual int CopyContents(const char16_t* destination, const char16_t* url, int32_t index) = 0;
    virtual HRESULT Reserved(int32_t first, int32_t second) = 0;
    // Cancels the running copy; 1, or 0 without a copier. Never waits for the copy.
    virtual int CopyCancel() = 0;
    // 1 when the URL names an accepted object.
    virtual int CheckItem(const char16_t* url) = 0;
    virtual HRESULT SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note) = 0;

    int32_t SourceNumber() const { return sourceNumber_; }

protected:
    std::recursive_mutex lock_;
    PKRListener listener_;
    int32_t sourceNumber_;
};

// Copies a recording's movie file to its destination: 100, 101 with the percentage copied, then 103,
// or 102 (2 cancelled, 8 the destination exists or cannot be written, 1 the movie cannot be read).
// An existing destination is never replaced, and a failed copy removes only what it wrote.
class HBIFCopyNotifier {
public:
    virtual ~HBIFCopyNotifier();
    void SetCancel(bool cancel) { cancel_ = cancel; }
    // Whether a copy of these could start: a source, a destination and a name, none empty.
    static bool CanCopy(const std::u16string& source, const std::u16string& destination,
                        const std::u16string& name);
    bool Copy(const PKRListener* listener, const std::u16string& url, const std::u16string& source,
              const std::u16string& destination, const std::u16string& name, uint64_t size);

private:
    std::atomic<bool> cancel_{false};
};

class HBIFRootObject;

class HBIFReader : public PKRReader {
public:
    HBIFReader(PKRListener listener, int32_t sourceNumber, HBIFRootObject* root);
    ~HBIFReader() override;

    HRESULT LoadChildren(const char16_t* url) override;
    HRESULT ReportLoadStopped(const char16_t* url) override;
    HRESULT GetPropertiesOfList(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyValues(std::list<std::u16string>* values, int32_t id, const char16_t* url) override;
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    int CopyContents(const char16_t* destination, const char16_t* url, int32_t index) override;
    HRESULT Reserved(int32_t first, int32_t second) override;
    int CopyCancel() override;
    int CheckItem(const char16_t* url) override;
    HRESULT SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note) override;

    virtual bool IsUsable(PKRDBObject* object) const;
    // Every object with a MIME table passes: the table is kept for a content-format check.
    virtual bool PassesFilter(PKRDBObject* object) const;

private:
    // The object the URL names when it is usable and passes the filter.
    PKRDBObject* FindAccepted(const char16_t* url) const;

    HBIFRootObject* root_;
    std::unique_ptr<HBIFCopyNotifier> notifier_;
    std::unique_ptr<PKRMimeFilterTable> mimeTable_;
};

} // namespace Velmora
