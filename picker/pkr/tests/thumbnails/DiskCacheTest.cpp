// The disk thumbnail cache over real files: the folder map's records, the cache files and their
// validity, the most-recently-used table and the keys that get no record.
#include "ThumbnailFixture.h"

#include "TBaseU/TImageJPEG.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

namespace Velmora {
namespace {

// Whole seconds only, with the fraction dropped; -1 when the file can't be read.
int64_t ModifiedSeconds(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtim.tv_sec) : -1;
}

void SetModifiedSeconds(const std::string& path, int64_t seconds) {
    // Throws when the file does not exist, whereas the result of utimensat is not looked at. The
    // time that stays is the given one, with no fraction, for access and modification alike.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A record takes 324 bytes: 160 UTF-16 units, then a number of 4 bytes. Unit 2 of record 1 is thus
// at 324 + 4 = 328. The key ends at the first zero unit. The map must hold the whole record, as
// there is no bounds check here.
std::u16string KeyOfRecord(const std::vector<uint8_t>& map, size_t record) {
    std::u16string key;
    for (size_t unit = 0; unit < 160; ++unit) {
        const size_t at = record * 324 + 2 * unit;
        const char16_t c = static_cast<char16_t>(map[at] | (map[at + 1] << 8));
        if (c == 0) {
            break;
        }
        key += c;
    }
    return key;
}

TEST_F(ThumbnailTest, AStillWritesOneRecordAndItsCacheFile) {
    WriteThumbnailTestJpeg(dRoot + "/pics/a.jpg", 160, 120);
    const Run run = MakeThumbnailOnce(u"D:\\pics\\a.jpg");
    EXPECT_TRUE(run.ready);
    EXPECT_FALSE(run.cacheRead);
    // 160 x 120 is scaled by 72 / 160 = 0.45, which gives 72 x 54.
    EXPECT_EQ(run.width, 72);
    EXPECT_EQ(run.height, 54);

    // One record: the medium's key and the folder without its letter, zero-filled, number 1.
    const std::vector<uint8_t> map = TestSupport::ReadFileData(MapPath());
    ASSERT_EQ(map.size(), 324u);
    EXPECT_EQ(KeyOfRecord(map, 0), u"  AB-1234\\pics\\");
    // The key is 15 units long, so bytes 30 to 319 have to be zero, right up to the number.
    for (size_t at = 2 * std::u16string(u"  AB-1234\\pics\\").size(); at < 320; ++at) {
        ASSERT_EQ(map[at], 0) << "byte " << at;
    }
    uint32_t number = 0;
    std::memcpy(&number, map.data() + 320, 4);
    EXPECT_EQ(number, 1u);

    // The cache file: the magic, the offset 8 and a JPEG fitted in 72 x 72, with the source's time.
    const std::string cacheFile = cacheRoot + "/00000001/a.jpg.pkr";
    // The record's number written with eight digits names the cache folder, and the file is the
    // source's name with .pkr added.
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(cacheFile);
    // ASSERT, because the header bytes are indexed below and the JPEG length is taken as the size
    // minus 8.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Qave");
    // The offset is stored low byte first, and 8 means the JPEG follows the header directly.
    EXPECT_EQ(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24), 8);
    TImageJPEG jpeg;
    ASSERT_GE(jpeg.Load(bytes.data() + 8, 4, bytes.size() - 8), 0);
    ASSERT_GE(jpeg.GetImage(0), 0);
    EXPECT_EQ(jpeg.GetWidth(), 72);
    EXPECT_EQ(jpeg.GetHeight(), 54);
    // The cache file carries its source's time. The next test moves the source on by 10 seconds,
    // and the picture is made again.
    EXPECT_EQ(ModifiedSeconds(cacheFile), ModifiedSeconds(dRoot + "/pics/a.jpg"));

    // The same medium in E: and the folder written in capitals find the same record: nothing is added.
    PKRCacheDirectory directory;
    // A second directory object over the same root, so what it finds comes from the map on disk
    // and not from the run above.
    ASSERT_NE(directory.SetRoot(CacheRoot().c_str()), nullptr);
    std::u16string name;
    // The last argument allows a record to be added. None is, as the key has no drive letter and
    // is compared without regard to case.
    ASSERT_EQ(directory.GetCacheFileName(name, u"E:\\PICS\\a.jpg", true), 1);
    EXPECT_NE(name.find(u"\\00000001\\a.jpg.pkr"), std::u16string::npos) << Os::Utf16ToUtf8(name);
    EXPECT_EQ(directory.HasCacheFile(u"E:\\pics\\a.jpg"), 1);
    EXPECT_EQ(MapSize(), 324u);
}

TEST_F(ThumbnailTest, ATouchedOrForeignCacheFileIsMadeAgainAndAnIntactOneIsRead) {
    const std::string source = dRoot + "/pics/a.jpg";
    const std::string cacheFile = cacheRoot + "/00000001/a.jpg.pkr";
    // Replaces just the 8 header bytes and leaves the JPEG behind them alone, so a rejection can
    // only be due to the magic or the offset.
    auto rewriteHeader = [&](const char* magic, uint32_t offset) {
        std::vector<uint8_t> bytes = TestSupport::ReadFileData(cacheFile);
        std::memcpy(bytes.data(), magic, 4);
        std::memcpy(bytes.data() + 4, &offset, 4);
        const int64_t time = ModifiedSeconds(cacheFile);
        TestSupport::WriteFileBytes(cacheFile, std::string(bytes.begin(), bytes.end()));
        SetModifiedSeconds(cacheFile, time); // still as new as the source: only the bytes are wrong
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // Each damage is done to the file the previous case had made again, so every case starts from
    // a valid one. 4 points inside the header, the file's size leaves no byte to read, and
    // 0xFFFFFFF0 is so large that adding 16 to it in 32 bits wraps to 0.
    const Case cases[] = {
        {"a touched source", [&] { SetModifiedSeconds(source, ModifiedSeconds(source) + 10); }},
        {"a foreign magic", [&] { rewriteHeader("Qavf", 8); }},
        {"an offset into the header", [&] { rewriteHeader("Qave", 4); }},
        {"an offset at the end",
         [&] { rewriteHeader("Qave", static_cast<uint32_t>(std::filesystem::file_size(cacheFile))); }},
        {"an offset far past the end", [&] { rewriteHeader("Qave", 0xFFFFFFF0u); }},
        {"an empty file",
         [&] {
             // Read before the file is emptied, as writing sets a new time.
             const int64_t time = ModifiedSeconds(cacheFile);
             TestSupport::WriteFileBytes(cacheFile, "");
             SetModifiedSeconds(cacheFile, time);
         }},
    };
    // The lambdas above only capture, so the source and its first cache file are made here, before
    // any of them runs.
    WriteThumbnailTestJpeg(source, 160, 120);
    ASSERT_TRUE(MakeThumbnailOnce(u"D:\\pics\\a.jpg").ready);
    for (const Case& c : cases) {
        c.damage();
        const Run run = MakeThumbnailOnce(u"D:\\pics\\a.jpg");
        EXPECT_TRUE(run.ready) << c.name;
        EXPECT_FALSE(run.cacheRead) << c.name << ": made from the source again";
        const std::vector<uint8_t> bytes = TestSupport::ReadFileData(cacheFile);
        ASSERT_GT(bytes.size(), 8u) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Qave") << c.name << ": written afresh";
        // 8 is the whole low byte of the offset, so the bad offsets of the cases do not survive.
        EXPECT_EQ(bytes[4], 8) << c.name;
        EXPECT_EQ(ModifiedSeconds(cacheFile), ModifiedSeconds(source)) << c.name;
        EXPECT_EQ(MapSize(), 324u) << c.name << ": the folder keeps its record";
    }
    // An intact cache file is read, and nothing is appended or written.
    const std::vector<uint8_t> before = TestSupport::ReadFileData(cacheFile);
    // The last case ended with the file being made again, so nothing is wrong with it now.
    const Run run = MakeThumbnailOnce(u"D:\\pics\\a.jpg");
    EXPECT_TRUE(run.ready);
    EXPECT_TRUE(run.cacheRead);
    EXPECT_EQ(run.width, 72);
    EXPECT_EQ(run.height, 54);
    EXPECT_EQ(TestSupport::ReadFileData(cacheFile), before);
    EXPECT_EQ(MapSize(), 324u);
}

TEST_F(ThumbnailTest, KeysOf160UnitsOrMoreGetNoRecordAndVirtualPathsAreTheirOwnKeys) {
    PKRCacheDirectory directory;
    ASSERT_NE(directory.SetRoot(CacheRoot().c_str()), nullptr);
    // "  AB-1234" is 9 units; "\" + name + "\" adds the rest.
    const std::u16string fits = u"D:\\" + std::u16string(148, u'x') + u"\\";    // key of 159 units
    // 9 + 1 + 149 + 1 = 160 units would fill the record's key field with no zero left to end it;
    // 148 letters give 159 and leave one.
    const std::u16string tooLong = u"D:\\" + std::u16string(149, u'y') + u"\\"; // key of 160 units
    std::u16string key;
    ASSERT_TRUE(directory.MakeFolderKey(key, fits.c_str()));
    EXPECT_EQ(key.size(), 159u);
    EXPECT_FALSE(directory.MakeFolderKey(key, tooLong.c_str()));
    std::u16string name;
    // Adding is allowed here, yet an overlong key gives 0 and the map stays empty.
    EXPECT_EQ(directory.GetCacheFileName(name, (tooLong + u"a.jpg").c_str(), true), 0);
    EXPECT_EQ(MapSize(), 0u);
    ASSERT_EQ(directory.GetCacheFileName(name, (fits + u"a.jpg").c_str(), true), 1);
    EXPECT_EQ(MapSize(), 324u);
    // Empties the table of recent folders, so the lookup after it has to read the map.
    directory.ResetMru();
    EXPECT_EQ(directory.FindFolder(fits.c_str(), false), 1) << "read back from the map";

    // A virtual path has no medium to look up, and is taken over unchanged, its case and slashes
    // included.
    ASSERT_TRUE(directory.MakeFolderKey(key, u"vF://Server/Share/"));
    EXPECT_EQ(key, u"vF://Server/Share/");
    EXPECT_FALSE(directory.MakeFolderKey(key, u"Q:\\no drive\\")) << "no medium, no key";
    // -1 even though adding is allowed: without a key there is nothing to record.
    EXPECT_EQ(directory.FindFolder(u"Q:\\no drive\\", true), -1);
}

TEST_F(ThumbnailTest, ARecordCutShortByDamageIsOverwrittenByTheNextOne) {
    // One whole record and 100 bytes of a cut one.
    std::vector<uint8_t> map(324 + 100, 0);
    const std::u16string key = u"  AB-1234\\old\\";
    for (size_t unit = 0; unit < key.size(); ++unit) {
        // Only the low byte is set. The key is plain ASCII, and the high bytes are already zero
        // from the fill.
        map[2 * unit] = static_cast<uint8_t>(key[unit]);
    }
    // Byte 320 is the low byte of the record's number, so this folder has number 7.
    map[320] = 7;
    TestSupport::WriteFileBytes(MapPath(), std::string(map.begin(), map.end()));
    {
        // The block ends this object before the map is measured and read by another one.
        PKRCacheDirectory directory;
        ASSERT_NE(directory.SetRoot(CacheRoot().c_str()), nullptr);
        EXPECT_EQ(directory.FindFolder(u"D:\\old\\", false), 7);
        // The new folder gets 1, the lowest free number, and not the one after 7.
        EXPECT_EQ(directory.FindFolder(u"D:\\new\\", true), 1);
    }
    // The new record starts at 324, over the 100 stray bytes. Appending at the end would have
    // given 748 bytes and put every later record out of step.
    EXPECT_EQ(MapSize(), 2 * 324u);
    PKRCacheDirectory reader;
    ASSERT_NE(reader.SetRoot(CacheRoot().c_str()), nullptr);
    EXPECT_EQ(reader.FindFolder(u"D:\\new\\", false), 1) << "found again by the next run";
    EXPECT_EQ(reader.FindFolder(u"D:\\old\\", false), 7);
}

TEST_F(ThumbnailTest, ANinthFolderHitReplacesTheOldestOfTheEightRecentEntries) {
    PKRCacheDirectory directory;
    ASSERT_NE(directory.SetRoot(CacheRoot().c_str()), nullptr);
    std::vector<std::u16string> folders;
    for (int i = 1; i <= 9; ++i) {
        folders.push_back(u"D:\\f" + Os::Utf8ToUtf16(std::to_string(i)) + u"\\");
        // Each call adds a record and gives out the next number, since the ones before it are
        // already taken.
        ASSERT_EQ(directory.FindFolder(folders.back().c_str(), true), i) << "the lowest free number";
    }
    EXPECT_EQ(MapSize(), 9 * 324u);
    EXPECT_TRUE(directory.MruKey(0).empty()) << "an added record does not enter the table";
    directory.ResetMru();
    for (int i = 1; i <= 9; ++i) {
        // Only lookups that find a record in the map fill the table, so adding is switched off
        // here. The list counts from 0 while the numbers start at 1.
        ASSERT_EQ(directory.FindFolder(folders[static_cast<size_t>(i - 1)].c_str(), false), i);
    }
    // Nine hits go round eight slots: folders 1 to 8 fill slots 0 to 7, then 9 overwrites slot 0.
    // Slots 1 to 7 still hold 2 to 8, and the next slot to go is 1.
    EXPECT_EQ(directory.MruKey(0), u"  AB-1234\\f9\\");
    EXPECT_EQ(directory.MruNumber(0), 9u);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(directory.MruNumber(i), static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(directory.MruNext(), 1);
    EXPECT_EQ(directory.FindFolder(u"d:\\F5\\", false), 5) << "folders differing in case share one";
    EXPECT_EQ(MapSize(), 9 * 324u);
    // A deleted cache folder's number is handed out again.
    std::filesystem::remove_all(cacheRoot + "/00000003");
    // The record of folder 3 is still in the map, so it is the folder on disk that decides whether
    // a number is free.
    EXPECT_EQ(directory.NextFreeFolderNumber(), 3u);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The source file does not exist. The class code picks the stock picture, and for 400 the locked
// flag picks between two of them.
TEST_F(ThumbnailTest, StockPicturesStandInForMissingFilesAndAreNeverCached) {
    struct Case {
        const char16_t* classCode;
        bool locked;
        int stock;
    };
    const Case cases[] = {
        {u"400", false, 176}, {u"400", true, 177}, {u"100", false, 172}, {u"503", false, 178}};
    for (const Case& c : cases) {
        // Declared before the cache, so it is still there while the cache shuts down at the end of
        // each round.
        PKRThumbnailSink sink;
        PKRDiskCache cache(CacheRoot().c_str());
        PKRFileViewItem* item = MakeFileItem(u"D:\\pics\\gone.jpg", sink.Window(), &cache);
        item->GetProperties()->SetString(PKRPropertyId::ClassCode, c.classCode);
        item->GetProperties()->SetBool(PKRPropertyId::Locked, c.locked);
        item->AddRef();
        const int index = cache.RegisterItem(item);
        // There is no device context to draw on; the call serves to make the item ask for its
        // picture.
        item->Draw(HDC(), RECT{0, 0, 72, 72}, nullptr);
        ASSERT_TRUE(sink.WaitForOutcomes({index}));
        // A ready picture does not mean an idle worker, so this waits for any cache write to be
        // over before the map is measured.
        ASSERT_TRUE(sink.PumpUntil([&] { return !cache.IsBusy(); }));
        EXPECT_EQ(sink.Outcomes()[index], kPKRThumbnailReady) << c.stock;
        const std::unique_ptr<TImage> stock = PKRLoadBitmap(static_cast<UINT>(c.stock), PKRGetResourceModule());
        ASSERT_NE(stock, nullptr) << c.stock;
        ASSERT_NE(item->GetImage(), nullptr) << c.stock;
        EXPECT_EQ(item->GetImage()->GetWidth(), 72);
        EXPECT_EQ(item->GetImage()->GetBitCount(), 24);
        // Compares every byte of the bitmap, so one stock picture can't pass for another of the
        // same size.
        EXPECT_EQ(std::vector<uint8_t>(item->GetImage()->GetBits(),
                                       item->GetImage()->GetBits() + item->GetImage()->GetSize()),
                  std::vector<uint8_t>(stock->GetBits(), stock->GetBits() + stock->GetSize()))
            << c.stock;
        EXPECT_FALSE(item->UsesDiskCache()) << c.stock;
        item->Release();
    }
    EXPECT_EQ(MapSize(), 0u) << "a stock picture is not written to the cache";
    // An id without a bitmap gives null, not an empty image.
    EXPECT_EQ(PKRLoadBitmap(169, PKRGetResourceModule()), nullptr);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

TEST_F(ThumbnailTest, ALargerPictureIsMadeOnRequestAndDrawnIntoLargeCells) {
    WriteThumbnailTestJpeg(dRoot + "/pics/big.jpg", 640, 480);
    PKRThumbnailSink sink;
    PKRDiskCache cache(CacheRoot().c_str());
    PKRFileViewItem* item = MakeFileItem(u"D:\\pics\\big.jpg", sink.Window(), &cache);
    item->AddRef();
    const int index = cache.RegisterItem(item);
    TImage target;
    ASSERT_TRUE(target.Create(300, 300, 24));
    RECT drawn{};
    // Nothing is there to draw yet, so the result is 0, but the call has queued the request.
    EXPECT_EQ(cache.DrawItem(index, &target, RECT{0, 0, 72, 72}, &drawn, 0, 0), 0);
    ASSERT_TRUE(sink.WaitForOutcomes({index}));
    EXPECT_EQ(item->RequestLargeImage(240, 240), 0);
    // Forgets the small picture's outcome. It has the same index, and would otherwise end the next
    // wait at once.
    sink.Clear();
    ASSERT_TRUE(sink.WaitForOutcomes({index}));
    EXPECT_EQ(sink.Outcomes()[index], kPKRThumbnailReady);
    ASSERT_NE(item->GetLargeImage(), nullptr);
    EXPECT_EQ(item->GetLargeImage()->GetWidth(), 240);
    // 640 x 480 scaled by 240 / 640 = 0.375 gives 240 x 180.
    EXPECT_EQ(item->GetLargeImage()->GetHeight(), 180);
    // A cell of at least 3/2 of the small picture draws the large one, letterboxed.
    EXPECT_EQ(item->DrawToImage(&target, RECT{10, 10, 250, 250}, &drawn, 0, 0), 1);
    EXPECT_EQ(drawn.left, 10);
    // The cell is 240 high and the picture 180, so 30 pixels stay free above and below: 10 + 30 =
    // 40 and 250 - 30 = 220.
    EXPECT_EQ(drawn.top, 40);
    EXPECT_EQ(drawn.right, 250);
    EXPECT_EQ(drawn.bottom, 220);
    // Onto a device context the large picture is drawn whenever there is one.
    EXPECT_EQ(item->Draw(target.GetDC(), RECT{0, 0, 72, 72}, &drawn), 1);
    // In a 72 x 72 cell the 4:3 picture is 54 high, which leaves 9 on each side: 9 to 63.
    EXPECT_EQ(drawn.top, 9);
    EXPECT_EQ(drawn.bottom, 63);
    // A picture is present, but with no device context the result is still 0.
    EXPECT_EQ(item->Draw(HDC(), RECT{0, 0, 72, 72}, &drawn), 0);
    EXPECT_EQ(item->DrawToImage(&target, RECT{0, 0, 100, 100}, &drawn, 0, 1), 1);
    EXPECT_EQ(drawn.right, 100) << "the fill flag covers the cell";
    EXPECT_EQ(drawn.bottom, 100);
    // Released, the item draws nothing and asks again: from the cache file once it is written, else
    // from the file itself.
    ASSERT_TRUE(sink.PumpUntil([&] { return !cache.IsBusy(); }));
    // The wait just above matters: before the cache file is finished, the item would be loaded
    // from its source again. Only the picture is dropped here; the item stays registered.
    item->ReleaseThumbnail();
    EXPECT_EQ(item->GetImage(), nullptr);
    // Returns 0, as there is no picture, and leaves a request pending that brings it back.
    EXPECT_EQ(item->DrawToImage(&target, RECT{0, 0, 72, 72}, &drawn, 0, 0), 0);
    EXPECT_TRUE(item->IsRequestPending());
    ASSERT_TRUE(sink.PumpUntil([&] { return item->GetImage() != nullptr && !cache.IsBusy(); }));
    EXPECT_TRUE(item->WasCacheRead()) << "the second picture comes from the cache file";
    // Without its cache file the item has to go back to the source, which WasCacheRead then shows.
    std::filesystem::remove(cacheRoot + "/00000001/big.jpg.pkr");
    item->ReleaseThumbnail();
    item->DrawToImage(&target, RECT{0, 0, 72, 72}, &drawn, 0, 0);
    ASSERT_TRUE(sink.PumpUntil([&] { return item->GetImage() != nullptr && !cache.IsBusy(); }));
    EXPECT_FALSE(item->WasCacheRead());
    item->Release();
}

} // namespace
} // namespace Velmora
