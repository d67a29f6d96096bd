// LContentsDownloadContext: a download item, and the clearing of its password.
#include "Utility/LContentsDownloadContext.h"

#include <string.h>

#include <string>

namespace Velmora {

LContentsDownloadContext::LContentsDownloadContext(const char16_t* url, const char16_t* title)
    : m_url(url), m_title(title) {}

LContentsDownloadContext& LContentsDownloadContext::operator=(const LContentsDownloadContext& other) {
    if (this != &other) {
        clearPassword();
        m_url = other.m_url;
        m_title = other.m_title;
        m_objectId = other.m_objectId;
        m_password = other.m_password;
        m_filmRoll = other.m_filmRoll;
        m_recordingDate = other.m_recordingDate;
        m_analysisNeeded = other.m_analysisNeeded;
        m_duration = other.m_duration;
        m_approximateSize = other.m_approximateSize;
    }
    return *this;
}

LContentsDownloadContext::~LContentsDownloadContext() {
    clearPassword();
}

void LContentsDownloadContext::SetPassword(const char16_t* password) {
    clearPassword();
    m_password = password;
}

void LContentsDownloadContext::clearPassword() {
    // The text belongs to this record's own (non-constant) string, so writing through it is sound;
    // explicit_bzero is never optimised away, unlike a plain fill before the memory is freed.
    auto& text = const_cast<std::u16string&>(m_password.Text());
    explicit_bzero(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}

} // namespace Velmora
