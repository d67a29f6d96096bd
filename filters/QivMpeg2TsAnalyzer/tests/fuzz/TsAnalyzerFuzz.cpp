// The analyzer over a transport stream made of the fuzz input: handed over in chunks whose size the
// first byte chooses, its files written in the target's own folder, waited for to its end; every
// report names a file it asked for.
#include "QivMpeg2TsAnalyzer/QivMpeg2TsAnalyzer.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string gFolder;

class Provider final : public IQivStreamProvider {
public:
    Provider(const uint8_t* data, size_t size, size_t chunk) : m_data(data), m_size(size), m_chunk(chunk) {}

    uint32_t ReadData(uint8_t** data) override {
        const size_t size = std::min(m_chunk, m_size - m_offset);
        m_copy.assign(m_data + m_offset, m_data + m_offset + size);
        m_offset += size;
        *data = m_copy.data();
        return static_cast<uint32_t>(size);
    }
    const char16_t* GetOutputFileName() override {
        if (m_names >= 4) {
            return nullptr; // the analysis ends with its error
        }
        m_name = Velmora::Os::Utf8ToUtf16(gFolder + "/out-" + std::to_string(m_names++) + ".ts");
        return m_name.c_str();
    }
    void OnFileCompleted(const QIV_TSANALYZER_REPORT* report) override {
        if (report == nullptr || Velmora::Os::Utf16ToUtf8(report->path).rfind(gFolder, 0) != 0) {
            std::abort();
        }
    }
    void OnError(uint32_t) override {}
    void OnFinished() override {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    bool WaitFinished() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_finished; });
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_chunk;
    size_t m_offset = 0;
    std::vector<uint8_t> m_copy;
    int m_names = 0;
    std::u16string m_name;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = std::filesystem::path(Velmora::Fuzz::InputPath("fuzz_tsanalyzer", "x", true)).parent_path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Chunks of whole packets or of odd sizes, as a download hands them over.
    const size_t chunk = data[0] < 128 ? (data[0] % 8 + 1) * 188 : data[0] * 7 + 1;
    Provider provider(data + 1, size - 1, chunk);
    IQivMpeg2TsAnalyzer* analyzer = QivCreateMpeg2TSAnalyzer();
    if (analyzer == nullptr) {
        return 0;
    }
    if (analyzer->StartAnalysis(&provider) && !provider.WaitFinished()) {
        std::abort(); // the analysis did not end
    }
    analyzer->Destroy();
    return 0;
}
