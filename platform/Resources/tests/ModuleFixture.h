// Module folders written by a test, the reports the resource layer writes meanwhile, and a reader of
// little-endian template fields.
#pragma once

#include "os/DebugOutput.h"
#include "os/Path.h"
#include "os/Text.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace ResourcesTest {

// A fresh folder below the scratch root to write a module's files into.
class ModuleFolder {
public:
    explicit ModuleFolder(const std::string& hint = "module")
        : m_path(TestSupport::MakeScratchFolder(hint)) {}

    // Writes `bytes` to `relative` (folders made as needed).
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        TestSupport::WriteFileBytes(file.string(), bytes);
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    const std::string& Path() const { return m_path; }
    std::u16string Path16() const { return Velmora::Os::FromNativePath(m_path); }

private:
    std::string m_path;
};

// Every debugger line written while it lives.
class Reports : public Velmora::Os::DebugOutputSink {
public:
    Reports() { Velmora::Os::SetDebugOutputSink(this); }
    ~Reports() override { Velmora::Os::SetDebugOutputSink(nullptr); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    void Write(std::u16string_view line) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(Velmora::Os::Utf16ToUtf8(line));
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    // Whether a line holds both texts.
    bool Has(const std::string& first, const std::string& second = {}) {
        for (const std::string& line : Lines()) {
            if (line.find(first) != std::string::npos && line.find(second) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Reads the fields of a template in order.
class Fields {
public:
    Fields(const void* bytes, size_t size) : m_bytes(static_cast<const uint8_t*>(bytes)), m_size(size) {}

    uint16_t Word() {
        EXPECT_LE(m_at + 2, m_size);
        if (m_at + 2 > m_size) {
            return 0;
        }
        uint16_t value = static_cast<uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    uint32_t Dword() {
        const uint32_t low = Word();
        return low | (static_cast<uint32_t>(Word()) << 16);
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    uint8_t Byte() {
        EXPECT_LT(m_at, m_size);
        return m_at < m_size ? m_bytes[m_at++] : 0;
    }
    // Units up to the terminator.
    std::u16string Text() {
        std::u16string text;
        for (uint16_t unit = Word(); unit != 0 && m_at <= m_size; unit = Word()) {
            text += static_cast<char16_t>(unit);
        }
        return text;
    }
    void Align() { m_at = (m_at + 3) & ~size_t{3}; }
    size_t At() const { return m_at; }
    bool AtEnd() const { return m_at >= m_size; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace ResourcesTest
