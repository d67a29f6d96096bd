// The scene-change host's test fixture.
#include "ScWipeHostFixture.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Velmora {

// Gives each test a scratch folder, sends the probe's call log into it through an environment
// variable and sets the video system to NTSC; TearDown takes all of this back. In between, tests
// copy libraries, names files and stills into the folder and read the log. LoadPlugin is needed
// only by tests that go through the exported functions. The two free functions at the end read
// rendered pixels back.
void ScWipeHostTest::SetUp() {
    m_folder = TestSupport::MakeScratchFolder("scWipeHost");
    m_log = m_folder + "/calls.log";
    setenv("VELMORA_PT_PROBE_LOG", m_log.c_str(), 1);
    LVideoTime::SetVideoSystem(VS_NTSC);
}

void ScWipeHostTest::TearDown() {
    if (m_plugin != nullptr) {
        // Objects made by the plug-in have to be gone by now, because closing it can unmap their
        // code.
        dlclose(m_plugin);
    }
    // The variable and the video system belong to the whole process, so leaving them set would
    // reach into later tests.
    unsetenv("VELMORA_PT_PROBE_LOG");
    LVideoTime::SetVideoSystem(VS_UNKNOWN);
    std::filesystem::remove_all(m_folder);
}

std::u16string ScWipeHostTest::WideFolder() const {
    // Ends in a slash, unlike Folder(), so that a file name can be appended directly.
    return Os::Utf8ToUtf16(m_folder + "/");
}

namespace {

// Copies a built library into the folder as a loader takes it: writable by its owner only.
void CopyLibrary(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to);
    // The mode is set outright to 0755, because copy_file takes over whatever mode the built file
    // has, and a library its group may write to isn't loaded.
    std::filesystem::permissions(to, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
}

} // namespace

void ScWipeHostTest::InstallProbe(const std::string& name) {
    CopyLibrary(std::string(PT_PROBE_FOLDER) + "/ptProbe.so", m_folder + "/" + name);
}

void ScWipeHostTest::InstallNoCreate(const std::string& name) {
    CopyLibrary(std::string(PT_PROBE_FOLDER) + "/ptProbeNoCreate.so", m_folder + "/" + name);
}

void ScWipeHostTest::WriteText(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file when the
    // call returns; an earlier file of that name is replaced.
    std::ofstream(m_folder + "/" + name, std::ios::trunc) << text;
}

void ScWipeHostTest::LoadPlugin() {
    const std::string plugin = m_folder + "/scWipeHost.so";
    CopyLibrary(SCWIPEHOST_PLUGIN, plugin);
    // A names file the test wrote beforehand is kept.
    if (!std::filesystem::exists(m_folder + "/ptBlank.txt")) {
        std::filesystem::copy_file(SCWIPEHOST_NAMES, m_folder + "/ptBlank.txt");
    }
    m_plugin = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_NE(m_plugin, nullptr) << dlerror();
    m_getInfo = reinterpret_cast<GetTransitionInfoFunction>(dlsym(m_plugin, GET_TRANSITION_INFO_EXPORT));
    m_create = reinterpret_cast<CreateInstanceFunction>(dlsym(m_plugin, CREATE_INSTANCE_EXPORT));
    ASSERT_NE(m_getInfo, nullptr);
    ASSERT_NE(m_create, nullptr);
}

std::vector<std::string> ScWipeHostTest::LogLines() const {
    std::vector<std::string> lines;
    // A log that was never written reads as no lines, which means no calls.
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::shared_ptr<ILAssetItem> ScWipeHostTest::Still(const std::string& name, int width, int height, uint32_t rgb,
                                                   bool truncated) {
    return WriteStill(name, width, height, rgb, rgb, true, truncated);
}

std::shared_ptr<ILAssetItem> ScWipeHostTest::MarkedStill(const std::string& name, int width, int height,
                                                         uint32_t rgb, uint32_t blockRgb, bool topLeft) {
    return WriteStill(name, width, height, rgb, blockRgb, topLeft, false);
}

std::shared_ptr<ILAssetItem> ScWipeHostTest::WriteStill(const std::string& name, int width, int height, uint32_t rgb,
                                                        uint32_t blockRgb, bool topLeft, bool truncated) {
    TImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            // For 64 x 48 the block is 16 x 12 pixels: x below 16 and y below 12 at the top left,
            // or x from 48 and y from 36 at the bottom right.
            const bool block = topLeft ? x < width / 4 && y < height / 4
                                       : x >= width - width / 4 && y >= height - height / 4;
            const uint32_t colour = block ? blockRgb : rgb;
            // Pixels are stored blue, green, red: 0xE61E1E becomes the bytes 1E, 1E, E6.
            row[x * 3] = static_cast<uint8_t>(colour & 0xFF);
            row[x * 3 + 1] = static_cast<uint8_t>(colour >> 8 & 0xFF);
            row[x * 3 + 2] = static_cast<uint8_t>(colour >> 16 & 0xFF);
        }
    }
    const std::string path = m_folder + "/" + name;
    const std::u16string wide = Os::Utf8ToUtf16(path);
    EXPECT_EQ(picture.SetImage(TImagePNG(), wide.c_str(), 1), 0);
    if (truncated) {
        // A PNG's signature and header chunk take 33 bytes, so 60 leaves the size readable but the
        // picture data incomplete.
        std::filesystem::resize_file(path, 60);
    }
    return std::make_shared<Testing::FakeAssetItem>(wide.c_str(), 0, 0);
}

uint32_t ColourAt(const TImage& picture, int x, int y) {
    // The position isn't checked against the picture, and the fourth byte of a 32-bit pixel is
    // ignored.
    const int bytes = picture.GetBitCount() / 8;
    const uint8_t* pixel = picture.GetLine(y) + x * bytes;
    return static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
}

bool IsBlack(const TImage& picture) {
    const uint8_t* bits = picture.GetBits();
    for (size_t i = 0; i < picture.GetSize(); ++i) {
        // The fourth byte of a 32-bit pixel counts too, so opaque black isn't black here.
        if (bits[i] != 0) {
            return false;
        }
    }
    // A picture without any bytes would pass the loop, so it has to be valid as well.
    return picture.IsValid();
}

} // namespace Velmora
