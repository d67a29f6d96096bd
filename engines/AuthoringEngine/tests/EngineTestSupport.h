// Helpers of the engine's tests: strings, a started engine with a project, style files.
#pragma once

#include "AuthoringEngine/AsEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EngineTest {

// An input string record over its own copy of the text.
class In {
public:
    explicit In(std::u16string text) : text_(std::move(text)) {
        record_.kind = AS_STRING_UTF16;
        record_.length = static_cast<uint32_t>(text_.size() + 1);
        record_.text = text_.data();
    }
    explicit In(const std::string& utf8) : In(std::u16string(utf8.begin(), utf8.end())) {}
    const AS_String* operator&() const { return &record_; }

private:
    std::u16string text_;
    AS_String record_{};
};

// An output string record with a zeroed buffer of `capacity` units and guard units behind it.
class Out {
public:
    explicit Out(uint32_t capacity = 514) : buffer_(capacity + 8, u'\x7777') {
        std::fill(buffer_.begin(), buffer_.begin() + capacity, u'\0');
        record_.kind = AS_STRING_UTF16;
        record_.length = capacity;
        record_.text = buffer_.data();
        capacity_ = capacity;
    }
    AS_String* operator&() { return &record_; }
    std::u16string Text() const { return std::u16string(buffer_.data()); }
    // True when nothing was written past the capacity.
    bool GuardIntact() const {
        for (size_t i = capacity_; i < buffer_.size(); ++i) {
            if (buffer_[i] != u'\x7777') {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<char16_t> buffer_;
    AS_String record_{};
    uint32_t capacity_ = 0;
};

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& text);

// A style file with one style "GT_Test" of `capacity` buttons in a row, in the RULES format.
std::string StyleSetXml(const std::string& setName, int capacity);

// Loads a scratch style folder holding StyleSetXml(setName, capacity) into `project` and answers
// its style (the project's first style set must be this one).
AS_Style LoadTestStyle(const AS_Project& project, const std::string& setName, int capacity);

// The engine started, one NTSC project in a scratch work folder, torn down after the test.
class EngineFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string workFolder;
    AS_Project project{};
};

AS_Time Seconds(double value);

// Runs a program to its end and answers what it wrote to standard output.
std::string CaptureOutput(const std::u16string& program, const std::vector<std::u16string>& arguments);
// Makes a clip with ffmpeg: a test picture at `rate` and a tone of `seconds`, in the given codecs and
// container (`coding` starts with the picture size).
std::string MakeClip(const std::string& name, double seconds, const std::vector<std::u16string>& coding,
                     const std::u16string& rate = u"30000/1001");
// A legal DVD clip (MPEG-2 NTSC, AC-3) of picture shape `aspect`.
std::string DvdClip(const std::string& name, double seconds, const std::u16string& aspect = u"4:3");
// A style set folder with one style "GT_Column" of `capacity` buttons in a column, with previous, top
// and next buttons below them; `lastBottom` moves the last button's bottom edge.
std::string ColumnStyleFolder(int capacity, int lastBottom = 0);

} // namespace EngineTest
