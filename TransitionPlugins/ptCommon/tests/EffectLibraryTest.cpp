// The exports' work of a pt library (Create by index, GetName from the names file) and the built-in
// entry's name rule.
#include "ptCommon/PtEffectLibrary.h"
#include "ptCommon/PtEffectRegistry.h"

#include "TestEffect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace Velmora {
namespace {

TransitionBase* MakePlain() {
    return new TestEffect();
}

const PtEffectRow kRows[] = {{7001, &MakePlain}, {7002, &MakePlain}, {7003, &MakePlain}, {7004, &MakePlain}};
constexpr size_t kCount = 4;

class EffectNames : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ptCommonNamesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_library = m_folder + "/ptNames.so";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    void WriteNames(const std::string& text) { std::ofstream(m_folder + "/ptNames.txt") << text; }
    int Read(int index, char* buffer, int length) {
        return ReadPtEffectName(m_library.c_str(), kRows, kCount, index, buffer, length);
    }

    std::string m_folder;
    std::string m_library;
};

TEST_F(EffectNames, CreateMakesEveryIndexOfTheTableAndNothingElse) {
    for (int index : {-1, 4, 100}) {
        EXPECT_EQ(CreatePtEffect(kRows, kCount, index), nullptr) << index;
    }
    TransitionBase* last = CreatePtEffect(kRows, kCount, 3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetId(), 0x4E49414Cu);
    delete last;
}

TEST_F(EffectNames, NamesComeFromTheLineOfTheirIdInAnyOrder) {
    WriteNames("7003 Third one\n7001 First  spaced\n7002\n7004 \n");
    struct Case {
        int index;
        int length;
        const char* before;
        int result;
        const char* after;
    };
    const Case cases[] = {
        {0, 32, "xx", 13, "First  spaced"}, // blanks after the first belong to the name
        {2, 32, "xx", 9, "Third one"},
        {1, 32, "keep", 0, "keep"}, // only the id: the buffer stays
        {3, 32, "xx", 0, ""},       // the id and one blank: empty
        {0, 6, "xx", 5, "First"},   // cut to length - 1 and a terminator
        {-1, 32, "xx", 0, ""},      // outside the table
        {4, 32, "xx", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        char buffer[40];
        std::memset(buffer, 'Z', sizeof buffer);
        std::strcpy(buffer, c.before);
        EXPECT_EQ(Read(c.index, buffer, c.length), c.result);
        EXPECT_STREQ(buffer, c.after);
        EXPECT_EQ(buffer[c.length], 'Z') << "nothing written beyond the length";
    }
    char buffer[8] = "xx";
    EXPECT_EQ(Read(0, nullptr, 8), 0);
    EXPECT_EQ(Read(0, buffer, 0), 0);
    EXPECT_STREQ(buffer, "xx");
}

TEST_F(EffectNames, AMissingNamesFileOrIdGivesAnEmptyName) {
    char buffer[16] = "xx";
    EXPECT_EQ(Read(0, buffer, 16), 0);
    EXPECT_STREQ(buffer, "");
    WriteNames("9999 Other\r\n");
    std::strcpy(buffer, "xx");
    EXPECT_EQ(Read(0, buffer, 16), 0);
    EXPECT_STREQ(buffer, "");
    WriteNames("7001 Windows line\r\n");
    EXPECT_EQ(Read(0, buffer, 16), 12);
    EXPECT_STREQ(buffer, "Windows line");
}

TEST_F(EffectNames, TheBuiltInEntryIsNamedByItsLine15001) {
    const std::string path = m_folder + "/ptBlank.txt";
    const std::u16string wide(path.begin(), path.end());
    struct Case {
        const char* text;
        const char16_t* name;
    };
    const Case cases[] = {
        {"15001 Cut\n", u"Cut"},
        {"15001  Cut\n", u" Cut"},
        {"15001\tCut\n", u"Cut"},
        {" 15001 Cut\n", u"15001 Cut"},
        {"14000 Other\n15001 Cut\n", u"Cut"},
        {"15001\n", u"<none>"},
        {"15002 Cut\n", u"<none>"},
        {"15001 Caf\xE9\n", u"Caf\u00E9"}, // 8-bit text of the ANSI code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(path, std::ios::trunc) << c.text;
        EXPECT_EQ(ReadBuiltInName(wide), c.name);
    }
    EXPECT_EQ(ReadBuiltInName(wide + u".missing"), u"<none>");
}

} // namespace
} // namespace Velmora
