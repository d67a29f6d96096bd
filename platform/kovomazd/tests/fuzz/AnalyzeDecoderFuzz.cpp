// Fuzzes our analysing decoder: the input, in chunks of the sizes the decoder asks for, is a
// transport stream; every record is fetched and every word the analyzer reads is read.
#include "kovomazd/AnalyzeDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// One decoder handle serves the whole input, and each loop step asks it for a status: the end
// status reads the closing record and leaves, the need-input status feeds the next chunk, and
// another status fetches one record. However the loop ends, the handle is released after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t handle = 0;
    if (ulInitAnalyzeDecoder(&handle) != 0) {
        return 0;
    }
    const uint32_t zero[2] = {0, 0};
    ulSetAnalyzeDecodeParams(0x110106, 0x114001, zero, handle);
    size_t offset = 0;
    uint32_t sum = 0;
    // The bound ends the run even if the decoder keeps answering without reaching its end.
    for (int steps = 0; steps < 100000; ++steps) {
        const uint32_t* result = nullptr;
        const uint32_t status = ulAnalyzeDecode(&result, 0, handle);
        if (status == kAnalyzeStatusEnd) {
            const uint32_t* info = result + result[3];
            sum += info[7] + (info + info[8])[4];
            break;
        }
        if (status == kAnalyzeStatusNeedInput) {
            uint32_t wanted = 0;
            ulInputAnalyzeDecodeDataWithErr(nullptr, 0, &wanted, 0, 0, handle);
            // The call above, without data, asks for the wanted size. offset never passes size, so
            // with 50 bytes left and 64 wanted, length is 50.
            const uint32_t length = static_cast<uint32_t>(std::min<size_t>(wanted, size - offset));
            uint32_t taken = 0;
            ulInputAnalyzeDecodeDataWithErr(length == 0 ? nullptr : data + offset, length, &taken,
                                            length == 0, 0, handle);
            offset += length;
            continue;
        }
        uint32_t type = 0;
        const uint8_t* header = nullptr;
        const uint32_t* record = nullptr;
        uint32_t skip = 0;
        if (ulOutputAnalyzeDecodeDataWithErr(&type, &header, &record, &skip, handle) != 0) {
            break;
        }
        const uint32_t* part1 = record + record[2];
        const uint32_t* part3 = record + record[4];
        sum += part3[2] + (type == kAnalyzeRecordDivision ? part3[12] + part1[2] : part3[16]);
        // A count of 4 reads header[3], the last byte; a count of 0 would wrap the index.
        if (header != nullptr && part1[2] > 0) {
            sum += header[part1[2] - 1];
        }
    }
    vExitAnalyzeDecoder(handle);
    return static_cast<int>(sum & 0);
}
