// The platform-free rules of a media-platform recording.
#include "NolmRecordingRules.h"

#include "Utility/LAdequateMovieFormatCalculator.h"
#include "Utility/LMovieBitRates.h"
#include "os/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace Velmora {
namespace {

// Works out the numbers of a recording and clears up beside its file, without touching the
// platform. The bit-rate choice and the parameter index search the same list in the same way, so
// the chosen rate leads back to its own parameter set. Length and progress are plain arithmetic on
// minutes and milliseconds.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

uint32_t ChooseBitRateForDuration(const std::vector<uint32_t>& bitRates, int32_t minutes,
                                  LMovieBitRates& rates) {
    // Ten seconds of margin.
    LAdequateMovieFormatCalculator::GetAdequateMovieFormat(
        static_cast<unsigned long>(minutes) * 60000ul + 10000ul, rates);
    const uint32_t needed = rates.GetSystemBitRate();
    // The list's order decides: for a need of 5000000, {8000000, 4000000, 2000000} gives 4000000,
    // but the reverse order gives 2000000.
    const auto fits =
        std::find_if(bitRates.begin(), bitRates.end(), [&](uint32_t rate) { return rate <= needed; });
    const uint32_t chosen = fits == bitRates.end() ? 0 : *fits;
    rates.SetVideoBitRate(chosen);
    return chosen;
}

size_t RecordingParameterIndex(const std::vector<uint32_t>& bitRates, uint32_t chosen) {
    const auto fits =
        std::find_if(bitRates.begin(), bitRates.end(), [&](uint32_t rate) { return rate <= chosen; });
    return static_cast<size_t>(fits - bitRates.begin());
}

bool IsRecordingLengthAllowed(int32_t minutes) {
    return minutes >= 1 && minutes <= 360;
}

uint32_t RecordingProgress(uint64_t elapsedMs, int32_t minutes) {
    // At least one minute, so the division is never by zero. 90000 ms of 2 minutes gives 75; the
    // result is not capped at 100.
    const uint64_t total = static_cast<uint64_t>(std::max(minutes, 1)) * 60000u;
    return static_cast<uint32_t>(elapsedMs * 100u / total);
}

void DeleteSideFiles(const std::u16string& capturePath) {
    namespace fs = std::filesystem;
    const fs::path capture(Os::Utf16ToUtf8(capturePath));
    const std::string stem = capture.stem().string();
    const std::string extension = Lower(capture.extension().string());
    // The error codes replace exceptions: an unreadable folder ends the loop, and a file that
    // cannot be removed is passed over.
    std::error_code error;
    for (fs::directory_iterator entry(capture.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& path = entry->path();
        std::error_code kind;
        if (entry->is_regular_file(kind) && path.stem().string() == stem &&
            Lower(path.extension().string()) != extension) {
            std::error_code removed;
            fs::remove(path, removed);
        }
    }
}

} // namespace Velmora
