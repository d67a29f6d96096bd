// What an HDV or MICROMV unit tells the plug-in, made of the fuzz input: the answers to its AV/C
// frames (the signal probe's response code, then the 16-byte vendor status), then the recordings it
// reports, the first byte after the answers saying how many are the scan's entries (56 bytes each,
// as the stream's scan gives them) and the rest the cassette memory's records (20 bytes each with a
// title up to the next 0x00). Every recording becomes its information object and is read back.
#include "DeviceObject.h"
#include "MediaRecInfo.h"

#include "COM/TaskMemory.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Velmora;
using namespace Velmora::HdvCamPlug;

namespace {

void ReadBack(RecordingInfo info) {
    IMediaRecInfo* object = nullptr;
    if (FAILED(CreateMediaRecInfo(std::move(info), &object)) || object == nullptr) {
        return;
    }
    DWORD id = 0;
    DWORD start = 0;
    DWORD end = 0;
    DWORD duration = 0;
    WORD parts[7] = {};
    object->GetRecID(&id);
    object->GetRecPoint(&start, &end);
    object->GetRecTime(&parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5], &parts[6]);
    object->GetRecDuration(&duration);
    LPOLESTR title = nullptr;
    if (object->GetRecTitle(&title) == S_OK) {
        CoTaskMemFree(title);
    }
    object->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 18) {
        return 0;
    }
    Fields50OfProbeAnswer(data[0]);
    const std::optional<int> state = HdvVendorStateOfAnswer(data + 1, 16);
    if (state && (*state < 1 || *state > 6)) {
        std::abort(); // the unit's state is one of the six
    }
    const size_t entries = data[17] % 8;
    size_t at = 18;
    for (size_t i = 0; i < entries && at + sizeof(HdvScanEntry) <= size; ++i, at += sizeof(HdvScanEntry)) {
        HdvScanEntry entry;
        std::memcpy(&entry, data + at, sizeof entry);
        ReadBack(RecordingOfScanEntry(entry, static_cast<uint32_t>(i)));
    }
    constexpr size_t kRecordBytes = 20;
    while (at + kRecordBytes <= size) {
        CassetteRecord record{};
        std::memcpy(&record.number, data + at, 2);
        std::memcpy(&record.start, data + at + 4, 4);
        std::memcpy(&record.end, data + at + 8, 4);
        std::memcpy(&record.year, data + at + 12, 6);
        const bool titled = (data[at + 18] & 1) != 0;
        at += kRecordBytes;
        std::string title;
        while (at < size && data[at] != 0) {
            title.push_back(static_cast<char>(data[at++]));
        }
        ++at;
        record.title = titled ? title.data() : nullptr;
        ReadBack(RecordingOfCassetteRecord(record));
    }
    return 0;
}
