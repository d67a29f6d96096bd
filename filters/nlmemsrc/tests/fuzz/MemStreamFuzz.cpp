// The memory stream over a run of calls made of the fuzz input: samples of the input's bytes, a
// memory limit, the reader's takes, status bits, starts and ends, with or without a file. Every block
// the reader takes is one that was delivered, in their order (the dropped ones left out), and the file
// gets every byte that was delivered while it was open.
#include "NolmMemStream.h"

#include "COM/TaskMemory.h"
#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t* Take(size_t& count) {
        count = std::min(count, m_size - m_at);
        const uint8_t* at = m_data + m_at;
        m_at += count;
        return at;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Fuzz::InputPath("fuzz_nlmemsrc", "stream.bin");
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    Input input(data, size);
    const bool withFile = (input.Byte() & 1) != 0;
    HRESULT hr = S_OK;
    auto* stream = new CNolmMemStream(nullptr, &hr);
    stream->NonDelegatingAddRef();
    if (withFile) {
        stream->SetFileName(Os::FromNativePath(path).c_str(), nullptr);
    }
    std::deque<std::vector<uint8_t>> expected;
    bool started = false;
    uint64_t toFile = 0;
    while (input.More()) {
        switch (input.Byte() % 6) {
        case 0: {
            size_t count = size_t{input.Byte()} * 5 + 1;
            const uint8_t* bytes = input.Take(count);
            if (stream->Deliver(bytes, static_cast<LONG>(count)) == S_OK && started) {
                toFile += withFile ? count : 0;
            }
            expected.emplace_back(bytes, bytes + count);
            break;
        }
        case 1: {
            ULONG flags = 0;
            LONG length = 0;
            void* block = nullptr;
            stream->GetData(&flags, &length, &block);
            if (block != nullptr) {
                // The block is the first delivered one still waiting, once those dropped are skipped.
                while (!expected.empty() &&
                       (expected.front().size() != static_cast<size_t>(length) ||
                        std::memcmp(expected.front().data(), block, expected.front().size()) != 0)) {
                    expected.pop_front();
                }
                if (expected.empty()) {
                    std::abort();
                }
                expected.pop_front();
                CoTaskMemFree(block);
            }
            break;
        }
        case 2:
            stream->SetMemoryLimit(static_cast<int>(input.Byte()) * 64 - 512);
            break;
        case 3:
            stream->AddStatusFlags(input.Byte() << 4);
            break;
        case 4:
            started = stream->StartStream() == S_OK;
            expected.clear();
            toFile = 0;
            break;
        default:
            stream->EndStream();
            if (withFile && started) {
                std::error_code error;
                const auto length = std::filesystem::file_size(path, error);
                // The file is written from its start, so it is at least as long as what this start wrote.
                if (!error && length < toFile) {
                    std::abort();
                }
            }
            started = false;
            break;
        }
    }
    stream->EndStream();
    stream->NonDelegatingRelease();
    return 0;
}
