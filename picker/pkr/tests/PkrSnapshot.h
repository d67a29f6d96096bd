// The picker's pictures compared exactly with the committed ones in tests/snapshots
// (VELMORA_UPDATE_SNAPSHOTS=1 writes them afresh; look at them before committing).
#pragma once

#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Velmora {

// Writes `picture` as `folder`/`name` and expects it byte for byte equal to the committed picture.
inline void ExpectPictureAsCommitted(const TImage& picture, const std::string& folder, const std::string& name) {
    const std::string taken = folder + "/" + name;
    ASSERT_EQ(picture.SetImage(TImagePNG(), Os::Utf8ToUtf16(taken).c_str(), 1), 0);
    const std::string reference = std::string(VELMORA_PKR_SNAPSHOTS) + "/" + name;
    const std::vector<uint8_t> now = TestSupport::ReadFileData(taken);
    ASSERT_FALSE(now.empty());
    if (std::getenv("VELMORA_UPDATE_SNAPSHOTS")) {
        TestSupport::WriteFileBytes(reference, std::string(now.begin(), now.end()));
    } else {
        const std::vector<uint8_t> kept = TestSupport::ReadFileData(reference);
        ASSERT_FALSE(kept.empty()) << "no committed picture " << reference;
        EXPECT_TRUE(now == kept) << "the picture differs from " << reference << "; it is kept as " << taken;
    }
}

} // namespace Velmora
