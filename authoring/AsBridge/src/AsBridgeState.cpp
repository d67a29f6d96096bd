// AsBridgeState: the flag, the current-project record and its lock, and the alert procedure.
#include "AsBridgeState.h"

#include "AsBridge/LAsStringRecord.h"
#include "AuthoringEngine/AsEngine.h"

namespace AsBridgeDetail {

QelRWLock& CurrentProjectLock() {
    static QelRWLock* lock = new QelRWLock(); // outlives every project, also those deleted at exit
    return *lock;
}

LAsProject*& CurrentProject() {
    static LAsProject* project = nullptr;
    return project;
}

bool& EngineStarted() {
    static bool started = false;
    return started;
}

// Every alert is answered with 16; a message it carries is read and dropped, nothing is shown.
int32_t AlertProcedure(const AS_Alert* alert, void*) {
    if (alert != nullptr && alert->messageRef != nullptr && alert->getter != nullptr) {
        LAsStringOut message(kAsLogMessageLength);
        int32_t errorNumber = 0;
        alert->getter(alert->messageRef, message.Get(), &errorNumber);
    }
    return 16;
}

} // namespace AsBridgeDetail
