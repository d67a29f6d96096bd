// A picked item: its contents URL, and the questions a client asks of it, answered by the contents
// manager that exists at that moment (properties, children, its source, a copy to a local file).
#pragma once

#include "os/SystemTime.h"
#include "pkr/PkrExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// The item's basic properties; a missing one leaves its field and its text empty.
struct PKR_API PKRBasicProperties {
    std::u16string path;
    std::u16string sizeText; // "1.50 KB"; empty for size 0
    uint64_t size = 0;
    std::u16string createdText; // short date and time without seconds
    Os::FileTime created{};
    std::u16string modifiedText;
    Os::FileTime modified{};
    std::u16string accessedText;
    Os::FileTime accessed{};
};

class PKR_API PKRContents {
public:
    // A copy's reports: (context, code 100 started, 101 progress, 102 failed, 103 finished, value).
    using CopyCallback = void (*)(void* context, unsigned long code, unsigned long value);

    explicit PKRContents(const std::u16string& url);
    // Copies the URL only.
    PKRContents(const PKRContents& other);
    PKRContents& operator=(const PKRContents& other);
    virtual ~PKRContents();

    int32_t GetUITreePath(std::u16string* out) const;
    int32_t GetPropertyValue(std::u16string* out, int32_t id) const;
    // Appends the property's texts.
    int32_t GetPropertyValue(std::vector<std::u16string>* out, int32_t id) const;
    int32_t GetBasicProperties(PKRBasicProperties* out) const;
    // The database id of the item's source (0 for a URL of no known source).
    unsigned long GetSourceDatabase() const;
    int bNeedDownLoad() const;
    int IsContainer() const;
    // Appends the children of a folder the manager has read completely.
    int32_t GetChildContents(std::vector<PKRContents>* out, bool refresh) const;
    // With a callback: starts the copy and returns at once (a null context is refused); the reports
    // come on the source's thread. Without: waits for the copy's end, 0 when it finished.
    int32_t CopyContents(const std::u16string& destination, int sourceId, CopyCallback callback,
                         void* context);
    int32_t CopyCancel();

private:
    struct Waiter;
    static void OnCallBackCopyContensCM(PKRContents* item, unsigned long code, unsigned long value);
    static void OnCopyReport(void* item, unsigned long code, unsigned long value);

    std::u16string url_;
    std::unique_ptr<Waiter> copyWaiter_;
    CopyCallback copyCallback_ = nullptr;
    bool copyDone_ = false;
    int32_t copyResult_;
    void* copyContext_ = nullptr;
};

} // namespace Velmora
