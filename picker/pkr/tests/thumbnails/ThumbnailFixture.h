// What the thumbnail tests share: test drives (D: and E: the same removable medium, serial 0x00AB1234,
// C: a fixed one), a cache root of the test's own, JPEG stills written by TBaseU's encoder and one run
// of an item's thumbnail through a disk cache.
#pragma once

#include "ThumbnailSink.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRViewItemKinds.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRResourceScope.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "OsDoubles/TestDriveTable.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageJPEG.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora {

// A 24-bit picture of `width` x `height` with a colour ramp, as JPEG bytes.
inline std::vector<uint8_t> ThumbnailTestJpeg(int width, int height) {
    TImage picture;
    picture.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 255 / width);
            row[3 * x + 1] = static_cast<uint8_t>(y * 255 / height);
            row[3 * x + 2] = 128;
        }
    }
    std::vector<uint8_t> bytes;
    TImageJPEG().Encode(picture, bytes);
    return bytes;
}

inline void WriteThumbnailTestJpeg(const std::string& path, int width, int height) {
    const std::vector<uint8_t> bytes = ThumbnailTestJpeg(width, height);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TestSupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

class ThumbnailTest : public testing::Test {
protected:
    void SetUp() override {
        cRoot = TestSupport::MakeScratchFolder("thumb-c");
        dRoot = TestSupport::MakeScratchFolder("thumb-d");
        cacheRoot = TestSupport::MakeScratchFolder("thumb-cache");
        drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(cRoot), Os::DriveEntry::Kind::Fixed, u"/dev/sda1",
                                 0x00CD5678, u"SYSTEM"),
                  Os::DriveEntry(u'D', Os::Utf8ToUtf16(dRoot), Os::DriveEntry::Kind::Removable, u"/dev/sdb1",
                                 0x00AB1234, u"CARD"),
                  Os::DriveEntry(u'E', Os::Utf8ToUtf16(dRoot), Os::DriveEntry::Kind::Removable, u"/dev/sdb1",
                                 0x00AB1234, u"CARD")};
        Os::SetTestDriveTable(&drives);
    }
    void TearDown() override { Os::SetTestDriveTable(nullptr); }

    // The cache root in the picker's form.
    std::u16string CacheRoot() const { return PKRFromNativePath(Os::Utf8ToUtf16(cacheRoot)); }
    std::string MapPath() const { return cacheRoot + "/PKRDIR.MAP"; }
    size_t MapSize() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(MapPath(), error);
        return error ? 0 : static_cast<size_t>(size);
    }

    // The properties of a listed item of `path` ("D:\pics\a.jpg"): its class code, place, URL and name.
    static PKRPropertySet* ItemProperties(const char16_t* path, const char16_t* code, const char16_t* name) {
        auto* set = new PKRPropertySet();
        set->SetString(PKRPropertyId::ClassCode, code);
        set->SetString(PKRPropertyId::Location, path);
        std::u16string url;
        PKRPathToUrl(url, path);
        set->SetString(PKRPropertyId::ContentsUrl, url);
        set->SetString(PKRPropertyId::Title, name);
        return set;
    }

    // A file item of `path` ("D:\pics\a.jpg") with the properties an explorer child has.
    static PKRFileViewItem* MakeFileItem(const char16_t* path, HWND window, PKRDiskCache* cache) {
        auto* properties = new PKRPropertySet();
        properties->SetString(PKRPropertyId::ClassCode, u"400");
        properties->SetString(PKRPropertyId::Location, path);
        std::u16string url;
        PKRPathToUrl(url, path);
        properties->SetString(PKRPropertyId::ContentsUrl, url);
        return new PKRFileViewItem(path, properties, window, cache, true);
    }

    struct Run {
        bool ready = false;
        bool cacheRead = false;
        int width = 0;
        int height = 0;
    };
    // One picker run: a cache over the test's root, the item drawn once, its thumbnail made and every
    // job done.
    Run MakeThumbnailOnce(const char16_t* path) {
        Run run;
        PKRThumbnailSink sink;
        PKRDiskCache cache(CacheRoot().c_str());
        PKRFileViewItem* item = MakeFileItem(path, sink.Window(), &cache);
        item->AddRef();
        const int index = cache.RegisterItem(item);
        RECT drawn{};
        EXPECT_EQ(item->DrawToImage(nullptr, RECT{0, 0, 100, 100}, &drawn, 0, 0), 0) << "nothing to draw yet";
        EXPECT_TRUE(sink.WaitForOutcomes({index}));
        EXPECT_TRUE(sink.PumpUntil([&] { return !cache.IsBusy(); }));
        run.ready = sink.Outcomes()[index] == kPKRThumbnailReady;
        run.cacheRead = item->WasCacheRead();
        if (TImage* image = item->GetImage()) {
            run.width = image->GetWidth();
            run.height = image->GetHeight();
        }
        item->Release();
        return run;
    }

    std::string cRoot;
    std::string dRoot;
    std::string cacheRoot;
    std::vector<Os::DriveEntry> drives;
};

} // namespace Velmora
