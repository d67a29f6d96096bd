// A stand-in of the PC model's AV-control library: its three exports (one left out when the build
// says so), answering what the test set, and the line it was last given.
#include <cstdint>

namespace {
int16_t g_isWorking = 0;
int16_t g_setAnswer = 0;
int32_t g_lastSelector = -1;
int32_t g_lastLine = -1;
} // namespace

#define AVCONTROL_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef AVCONTROL_WITHOUT_GET
AVCONTROL_EXPORT int16_t TAVQ_GetEncoderLineIn(int32_t* line) {
    if (line != nullptr) {
        *line = g_lastLine;
    }
    return 0;
}
#endif

#ifndef AVCONTROL_WITHOUT_SET
AVCONTROL_EXPORT int16_t TAVQ_SetEncoderLineIn(int32_t selector, int32_t line) {
    g_lastSelector = selector;
    g_lastLine = line;
    return g_setAnswer;
}
#endif

#ifndef AVCONTROL_WITHOUT_WORKING
AVCONTROL_EXPORT int16_t TAVQ_IsWorking() {
    return g_isWorking;
}
#endif

// The test's side: what the library answers, and what it was given.
AVCONTROL_EXPORT void AvControlAnswer(int16_t isWorking, int16_t setAnswer) {
    g_isWorking = isWorking;
    g_setAnswer = setAnswer;
}

AVCONTROL_EXPORT void AvControlLastLine(int32_t* selector, int32_t* line) {
    *selector = g_lastSelector;
    *line = g_lastLine;
}
