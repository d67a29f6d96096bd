// Notification records: what a source reports about folders and copies, handed to its observers by value.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace Velmora {

// Notification codes: 1 to 7 about folders, 100 to 103 about copies.
enum PKRNotificationCode : int32_t {
    PKRNotifyItemsChanged = 1,   // url the folder, urls the items
    PKRNotifyItemsRemoved = 2,   // url the folder, urls the items
    PKRNotifyReadAgain = 3,      // param 100 added, 401 removed, 402 renamed, 400 or 0 other changes
    PKRNotifyListingStarted = 4, // url the folder
    PKRNotifyChildrenFound = 5,  // urls a batch; param 601 sub-folders of the shell, 602 files
    PKRNotifyRequestEnded = 6,   // a request ended without its normal result, or a status step
    PKRNotifyListingEnded = 7,   // url the folder
    PKRNotifyCopyStarted = 100,
    PKRNotifyCopyProgress = 101, // param -1 unknown, else the progress
    PKRNotifyCopyFailed = 102,   // param the failure kind (1, 2, 5, 6, 8)
    PKRNotifyCopyFinished = 103,
};

class PKRNotification {
public:
    explicit PKRNotification(int32_t notificationCode);
    PKRNotification(int32_t notificationCode, std::u16string aboutUrl, int32_t detail);
    PKRNotification(int32_t notificationCode, std::u16string aboutUrl, std::list<std::u16string> itemUrls,
                    int32_t detail);
    PKRNotification(const PKRNotification&) = default;
    PKRNotification& operator=(const PKRNotification&) = default;
    PKRNotification(PKRNotification&&) = default;
    PKRNotification& operator=(PKRNotification&&) = default;
    virtual ~PKRNotification();

    void SetUrl(std::u16string aboutUrl) { url = std::move(aboutUrl); }

    int32_t code = 0;
    std::u16string url;             // the folder of a folder event, the item of a copy
    std::list<std::u16string> urls; // the items concerned; may be empty
    int32_t param = 0;
};

} // namespace Velmora
