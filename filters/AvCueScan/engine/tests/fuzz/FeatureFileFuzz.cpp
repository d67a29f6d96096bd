// The feature store's readers over files made of the fuzz input: its first byte chooses whether the
// rest is the result file or the dump of one section; then the file is read and the dumps merged.
// Every answer is a section mask or one of the store's codes.
#include "AvCueScanEngine/AvCueScanEngine.h"

#include "FuzzSupport/FuzzInput.h"

#include <cstdlib>
#include <string>

namespace {

std::string gBase;

bool Known(int32_t r) {
    return r >= 0 ? r <= 0x7F
                  : r == AVCUE_MISSING || r == AVCUE_FILE || r == AVCUE_NO_MEMORY || r == AVCUE_NO_BUFFER ||
                        r == AVCUE_WRONG_MAGIC || r == AVCUE_WRONG_FORMAT || r == AVCUE_WRONG_KIND;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gBase = Velmora::Fuzz::InputPath("fuzz_cue_featurefile", "rec", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char* const kExtensions[8] = {"zqf", "zqa", "zqp", "zqv", "zqq", "zqc", "zqt", "zqe"};
    const int which = data[0] % 8;
    const std::string path = gBase + "." + kExtensions[which];
    if (!Velmora::Fuzz::WriteInput(path, data + 1, size - 1)) {
        return 0;
    }
    FeatureStore* store = nullptr;
    if (FeatureStoreCreate(&store) != 0) {
        std::abort();
    }
    if (!Known(FeatureStoreReadResultFile(gBase.c_str(), store, 0xFF))) {
        std::abort();
    }
    FeatureStoreDestroy(&store);
    const std::string result = gBase + "-out";
    if (!Known(FeatureStoreFinalize(result.c_str(), gBase.c_str()))) {
        std::abort();
    }
    std::remove(path.c_str());
    std::remove((result + ".zqf").c_str());
    return 0;
}
