// LContentsDownloadContext: one item to download from a home-network media server.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A value record. Its access password is a secret: nothing here writes it to the log or a file, and
// its characters are overwritten with zeros before the record releases them (destruction,
// assignment, a new password). Copies the caller makes of GetPassword() are the caller's to clear.
// One thread at a time, or a copy.
class UTILITY_API LContentsDownloadContext {
public:
    // URL and title from NUL-terminated wide texts (null is empty); every other field at its default.
    LContentsDownloadContext(const char16_t* url, const char16_t* title);
    LContentsDownloadContext(const LContentsDownloadContext& other) = default;
    LContentsDownloadContext& operator=(const LContentsDownloadContext& other);
    ~LContentsDownloadContext();

    const LString& GetURL() const { return m_url; }
    const LString& GetTitle() const { return m_title; }
    // The media server's identifier of the item.
    void SetObjectID(const char16_t* id) { m_objectId = id; }
    const LString& GetObjectID() const { return m_objectId; }
    // A non-empty password marks the item as restricted.
    void SetPassword(const char16_t* password);
    const LString& GetPassword() const { return m_password; }
    bool IsRestricted() const { return !m_password.IsEmpty(); }
    void SetFilmRoll(const char16_t* filmRoll) { m_filmRoll = filmRoll; }
    const LString& GetFilmRoll() const { return m_filmRoll; }
    bool HasFilmRoll() const { return !m_filmRoll.IsEmpty(); }
    void SetRecordingDate(const LDateTime& recorded) { m_recordingDate = recorded; }
    const LDateTime& GetRecordingDate() const { return m_recordingDate; }
    // Whether the item is to be analysed after download.
    void SetAnalysisNeeded(bool needed) { m_analysisNeeded = needed; }
    bool IsAnalysisNeeded() const { return m_analysisNeeded; }
    // The duration as the server gives it.
    void SetDuration(uint32_t duration) { m_duration = duration; }
    uint32_t GetDuration() const { return m_duration; }
    // The expected size in bytes.
    void SetApproximateSize(uint64_t sizeBytes) { m_approximateSize = sizeBytes; }
    uint64_t GetApproximateSize() const { return m_approximateSize; }

private:
    // Overwrites the password's characters with zeros and empties it.
    void clearPassword();

    LString m_url;
    LString m_title;
    LString m_objectId;
    LString m_password;
    LString m_filmRoll;
    LDateTime m_recordingDate;
    bool m_analysisNeeded = false;
    uint32_t m_duration = 0;
    uint64_t m_approximateSize = 0;
};

} // namespace Velmora
