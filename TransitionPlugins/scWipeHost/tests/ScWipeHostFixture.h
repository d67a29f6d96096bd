// What the scene-change host's tests share: a plug-in folder of the test's own (the plug-in or the
// probe libraries copied in under the names a test needs), the probe effects' call log, and stills.
#pragma once

#include "TransitionInterface/TransitionInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class ILAssetItem;

// The probe library's effects: "PRBW", a wipe of 1200 ms, and "PRBF", a fade of 800 ms.
constexpr int kProbeWipe = 0x57425250;
constexpr int kProbeFade = 0x46425250;

class ScWipeHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& Folder() const { return m_folder; }
    std::u16string WideFolder() const;
    // Copies the built probe library (or the one without Create) into the folder as `name`.
    void InstallProbe(const std::string& name);
    void InstallNoCreate(const std::string& name);
    void WriteText(const std::string& name, const std::string& text);
    // Copies the plug-in and its ptBlank.txt into the folder and loads it; the exports are then set.
    void LoadPlugin();
    // The probe effects' calls so far, one line each.
    std::vector<std::string> LogLines() const;
    // A still of `width` x `height` in one colour (0xRRGGBB) as a media item of span 0/0; `truncated`
    // keeps only the file's first bytes.
    std::shared_ptr<ILAssetItem> Still(const std::string& name, int width, int height, uint32_t rgb,
                                       bool truncated = false);
    // The same with a block of `blockRgb` over a quarter of each side, at the top left or the bottom
    // right, so that a picture shown upside down or mirrored is told apart.
    std::shared_ptr<ILAssetItem> MarkedStill(const std::string& name, int width, int height, uint32_t rgb,
                                             uint32_t blockRgb, bool topLeft);

    GetTransitionInfoFunction m_getInfo = nullptr;
    CreateInstanceFunction m_create = nullptr;

private:
    std::shared_ptr<ILAssetItem> WriteStill(const std::string& name, int width, int height, uint32_t rgb,
                                            uint32_t blockRgb, bool topLeft, bool truncated);

    std::string m_folder;
    std::string m_log;
    void* m_plugin = nullptr;
};

// The colour of a pixel of a 24- or 32-bit picture as 0xRRGGBB.
uint32_t ColourAt(const ::TImage& picture, int x, int y);
// True when every byte of the picture is 0.
bool IsBlack(const ::TImage& picture);

} // namespace Velmora
