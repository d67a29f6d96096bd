// What the list views draw of thumbnails: stills of three shapes (one with alpha, laid on white)
// letterboxed into their cells and one filling its cell, and the stock pictures, compared exactly with
// tests/snapshots/pkr_thumbnails.png (VELMORA_UPDATE_SNAPSHOTS=1 writes it afresh; look at it before
// committing).
#include "ThumbnailFixture.h"

#include "PkrSnapshot.h"
#include "UiRuntime/Gdi.h"

namespace Velmora {
namespace {

TEST_F(ThumbnailTest, ThumbnailsAndStockPicturesInTheirCellsLookAsCommitted) {
    WriteThumbnailTestJpeg(dRoot + "/pics/wide.jpg", 160, 120);
    WriteThumbnailTestJpeg(dRoot + "/pics/tall.jpg", 90, 160);
    // A PNG whose right half is transparent.
    TImage alpha;
    ASSERT_TRUE(alpha.Create(120, 90, 32));
    for (int y = 0; y < 90; ++y) {
        uint8_t* row = alpha.GetLine(y);
        for (int x = 0; x < 120; ++x) {
            row[4 * x] = 200;
            row[4 * x + 1] = static_cast<uint8_t>(2 * y);
            row[4 * x + 2] = 40;
            row[4 * x + 3] = x < 60 ? 255 : 0;
        }
    }
    ASSERT_EQ(alpha.SetImage(TImagePNG(), Os::Utf8ToUtf16(dRoot + "/pics/half.png").c_str(), 1), 0);

    TImage canvas;
    ASSERT_TRUE(canvas.Create(500, 200, 24));
    std::fill(canvas.GetBits(), canvas.GetBits() + canvas.GetSize(), uint8_t{0x60});
    PKRThumbnailSink sink;
    PKRDiskCache cache(CacheRoot().c_str());
    struct Cell {
        const char16_t* path;
        int fill;
    };
    const Cell cells[] = {{u"D:\\pics\\wide.jpg", 0},
                          {u"D:\\pics\\tall.jpg", 0},
                          {u"D:\\pics\\half.png", 0},
                          {u"D:\\pics\\wide.jpg", 1},
                          {u"D:\\pics\\gone.jpg", 0}};
    std::vector<PKRFileViewItem*> items;
    std::vector<int> indexes;
    for (const Cell& cell : cells) {
        items.push_back(MakeFileItem(cell.path, sink.Window(), &cache));
        items.back()->AddRef();
        indexes.push_back(cache.RegisterItem(items.back()));
        RECT drawn{};
        items.back()->DrawToImage(&canvas, RECT{0, 0, 90, 90}, &drawn, 0, 0);
    }
    ASSERT_TRUE(sink.WaitForOutcomes(indexes));
    for (size_t i = 0; i < items.size(); ++i) {
        const int left = 5 + 100 * static_cast<int>(i);
        RECT drawn{};
        EXPECT_EQ(cache.DrawItem(indexes[i], &canvas, RECT{left, 5, left + 90, 95}, &drawn, 0, cells[i].fill),
                  0);
        EXPECT_NE(drawn.right, 0) << i;
        items[i]->Release();
    }
    // The stock pictures of a movie, music, another item, a locked one and a recorder's video item.
    const int stock[] = {174, 172, 176, 177, 178};
    for (int i = 0; i < 5; ++i) {
        const std::unique_ptr<TImage> picture = PKRLoadBitmap(static_cast<UINT>(stock[i]), PKRGetResourceModule());
        ASSERT_NE(picture, nullptr) << stock[i];
        ASSERT_TRUE(picture->Blt(canvas.GetDC(), 14 + 100 * i, 114, SRCCOPY)) << stock[i];
    }

    ExpectPictureAsCommitted(canvas, cacheRoot, "pkr_thumbnails.png");
}

} // namespace
} // namespace Velmora
