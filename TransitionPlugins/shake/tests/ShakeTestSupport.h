// Helpers of the shake tests: solid-colour stills written once per process, the media lists made of
// them, the three plug-ins loaded from the build's plug-in folder and pixel reading of 24-bit frames.
#pragma once

#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TPixelFormat.h"
#include "PluginLoading/PluginLibrary.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Velmora::ShakeTesting {

// The media items' times need a video system, as in the programs that host the shakes.
[[maybe_unused]] inline const bool g_videoSystem = [] {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    return true;
}();

// COLORREF values.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A still picture item of the project: a media item of ten frames that is a picture.
class StillItem : public Testing::FakeAssetItem, public ILAssetItemPicture {
public:
    explicit StillItem(const std::u16string& path) : FakeAssetItem(path.c_str(), 0, 0) {
        LVideoTime out;
        out.SetFrameIndex(10);
        SetSpan(LVideoTimeSpan(LVideoTime(), out));
    }
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

private:
    long m_tag = 0;
};

// The PNG `name` in the process's scratch folder: `width` x `height`, its left part `left` and its
// right part `right` (the split at `split` of the width); written at the first call.
inline std::u16string StillFile(const std::string& name, int width, int height, uint32_t left, uint32_t right,
                                int split) {
    const std::filesystem::path file = std::filesystem::path(std::getenv("TMPDIR")) / "shake-stills" / name;
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(file.parent_path());
        TImage picture;
        picture.Create(width, height, TPixelFormatARGB32);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = picture.GetLine(y);
            for (int x = 0; x < width; ++x) {
                const uint32_t c = x < split ? left : right;
                row[4 * x] = static_cast<uint8_t>(c >> 16);
                row[4 * x + 1] = static_cast<uint8_t>(c >> 8);
                row[4 * x + 2] = static_cast<uint8_t>(c);
                row[4 * x + 3] = 255;
            }
        }
        const std::u16string path = Os::FromNativePath(file.string());
        EXPECT_EQ(picture.SetImage(TImagePNG(), path.c_str(), 1), 0) << name;
    }
    return Os::FromNativePath(file.string());
}

// A 4:3 still of one colour.
inline std::shared_ptr<StillItem> Solid(const std::string& name, uint32_t colour) {
    return std::make_shared<StillItem>(StillFile(name + ".png", 64, 48, colour, colour, 64));
}

// The stills red, green and blue, in that order.
inline ILAssetItemList RedGreenBlue() {
    ILAssetItemList list;
    list.items = {Solid("red", kRed), Solid("green", kGreen), Solid("blue", kBlue)};
    return list;
}

// The shake plug-ins of the build's plug-in folder.
struct ShakeCase {
    const char* library;
    const char* name;
    const char16_t* displayName;
    const char16_t* music;
    GUID id;
};
inline const ShakeCase kShakes[] = {
    {"shGentle", "ShakeSoft", u"Soft shake", u"ShakeSoft.wav",
     {0xC6C2EBF2, 0x5E9D, 0x4D3B, {0x83, 0x91, 0x5F, 0xDF, 0x09, 0xF5, 0x0D, 0xCD}}},
    {"shRegular", "ShakeNormal", u"Normal shake", u"ShakeNormal.wav",
     {0x0E55036D, 0x9B1D, 0x4ED4, {0x85, 0xD8, 0x3B, 0x19, 0xFE, 0x1C, 0xB1, 0xD5}}},
    {"shStrong", "ShakeHard", u"Hard shake", u"ShakeHard.wav",
     {0x2D6B30DD, 0x0F57, 0x4F2A, {0xA7, 0xB0, 0xF9, 0x16, 0x68, 0x35, 0x97, 0xB5}}},
};

inline std::string PluginPath(const char* library) {
    return std::string(SHAKE_PLUGIN_DIR) + library + ".so";
}

// A shake effect of one library for one video system, released at the end.
class Shake {
public:
    Shake(const Testing::PluginLibrary& library, bool pal)
        : m_effect(library.Create(TransitionKind::Shake, pal)) {
        if (m_effect != nullptr) {
            m_effect->SetFrameRate(pal ? 25000 : 30000, pal ? 1000 : 1001);
        }
    }
    Shake(const Shake&) = delete;
    Shake& operator=(const Shake&) = delete;
    ~Shake() {
        if (m_effect != nullptr) {
            m_effect->Release();
        }
    }
    ITransition* operator->() const { return m_effect; }
    ITransition* get() const { return m_effect; }
    ITransitionShake* shake() const { return dynamic_cast<ITransitionShake*>(m_effect); }

private:
    ITransition* m_effect;
};

// The pixel at (x, y) of a 24-bit frame as a COLORREF; 0xFFFFFFFF without a picture.
inline uint32_t PixelAt(const TImage* picture, int x, int y) {
    if (picture == nullptr || !picture->IsValid()) {
        return 0xFFFFFFFFu;
    }
    const uint8_t* pixel = picture->GetLine(y) + x * (picture->GetBitCount() / 8);
    return static_cast<uint32_t>(pixel[2]) | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[0]) << 16;
}

// True when every pixel of the 24-bit frame is `colour`.
inline bool AllOf(const TImage* picture, uint32_t colour) {
    if (picture == nullptr || !picture->IsValid()) {
        return false;
    }
    for (int y = 0; y < picture->GetHeight(); ++y) {
        for (int x = 0; x < picture->GetWidth(); ++x) {
            if (PixelAt(picture, x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Velmora::ShakeTesting
