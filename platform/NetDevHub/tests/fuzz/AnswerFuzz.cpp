// Fuzzes the reader of server answers and of server descriptions: any bytes must be read or refused.
#include "Answer.h"
#include "ServerDescription.h"

#include <cstddef>
#include <climits>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NetDevHub::AnswerElement answer;
    if (NetDevHub::ParseAnswer(std::string_view(reinterpret_cast<const char*>(data), size), answer)) {
        VC_SERVER_INFO info;
        NetDevHub::ReadServerDescription(answer, info);
        int64_t number = 0;
        answer.AttributeNumber("status", INT32_MIN, INT32_MAX, number);
    }
    return 0;
}
