// Notification records.
#include "sources/PKRNotification.h"

namespace Velmora {

// Fills a notification record from a bare code, a code with URL and detail, or those plus item
// URLs; text and list arguments are taken by value and moved in.
PKRNotification::PKRNotification(int32_t notificationCode) : code(notificationCode) {}

PKRNotification::PKRNotification(int32_t notificationCode, std::u16string aboutUrl, int32_t detail)
    : code(notificationCode), url(std::move(aboutUrl)), param(detail) {}

PKRNotification::PKRNotification(int32_t notificationCode, std::u16string aboutUrl,
                                 std::list<std::u16string> itemUrls, int32_t detail)
    : code(notificationCode), url(std::move(aboutUrl)), urls(std::move(itemUrls)), param(detail) {}

PKRNotification::~PKRNotification() = default;

} // namespace Velmora
