// Where a test finds the generated media fixtures (see tools/MediaFixtures).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef VELMORA_MEDIA_FIXTURES_DIR
#error "link the test through velmora_require_media_fixtures()"
#endif

namespace MediaFixtures {

// The UTF-8 path of the fixture `name`; fails the calling test when the fixture step has not made it.
inline std::string FixturePath(const std::string& name) {
    const std::string path = std::string(VELMORA_MEDIA_FIXTURES_DIR) + "/" + name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing: run the media_fixtures test first";
    return path;
}

// The same as a UTF-16 path (fixture names are ASCII).
inline std::u16string FixturePath16(const std::string& name) {
    const std::string path = FixturePath(name);
    return std::u16string(path.begin(), path.end());
}

// Names parameterised tests after the fixture of their case (a `file` member): "dv_ntsc.dv" gives
// "dv_ntsc_dv".
struct FixtureCaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name = info.param.file;
        for (char& c : name) {
            const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            c = word ? c : '_';
        }
        return name;
    }
};

} // namespace MediaFixtures
