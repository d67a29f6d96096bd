// ExifFileGenerator: the export thread, the DCF names and the adapters over the Exif writer and the
// picture decoder.
#include "ExifFileGenerator.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "COM/ComBase.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "QelThread/QelThread.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TExifFile.h"
#include "TBaseU/TExifWriter.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LUnique.h"
#include "os/SystemTime.h"
#include "os/Text.h"

#include <cstring>
#include <filesystem>
#include <ctime>
#include <new>
#include <string>
#include <vector>

namespace Velmora {

namespace {

// `folder` and `name` with one '/' between them.
LString PathIn(const LString& folder, const std::u16string& name) {
    // The slash is added when the folder text is non-empty and lacks one: "/a/DCIM" and "/a/DCIM/"
    // with "100RLCFT" both give "/a/DCIM/100RLCFT". An empty folder text yields the bare name.
    std::u16string path = folder.Text();
    if (!path.empty() && path.back() != u'/') {
        path.push_back(u'/');
    }
    return LString(path + name);
}

const char* const kMake = "KOVO";
const char* const kModel = "Reelcraft";
const char* const kSoftware = "Reelcraft Version 1.2";

// Folder names 100RLCFT, 101RLCFT, ...
class DCFFolderNameCreater {
public:
    // Each call uses up a number, whether or not the caller ever creates the folder: the first
    // call gives 100RLCFT, the second 101RLCFT.
    LString Next() {
        m_last = LString(std::u16string(LInteger(m_number).ToFixedBeamString(3).Text()) + u"RLCFT");
        ++m_number;
        return m_last;
    }

private:
    int m_number = 100;
    LString m_last;
};

// File names DCF00001.JPG, DCF00002.JPG, ...
class DCFNameCreater {
public:
    // The fixed "DCF0" and four digits make the eight-character base name: number 1 becomes 0001
    // and so DCF00001.JPG. Numbering belongs to the object, so a new object starts at 1 again.
    LString Next() {
        m_last = LString(u"DCF0" + std::u16string(LInteger(m_number).ToFixedBeamString(4).Text()) + u".JPG");
        ++m_number;
        return m_last;
    }

private:
    int m_number = 1;
    LString m_last;
};

// The Exif time text of the calendar time `seconds`, as local time.
std::string ExifTimeText(int64_t seconds) {
    // Falls through to the zero date when the conversion to local time fails or yields no text, so
    // callers get a well-formed Exif time in either case.
    Os::SystemTime time{};
    if (Os::LocalTimeFromCTime(seconds, time)) {
        const TString text = TExifFile::ConvertLocalTimeToExifTime(&time);
        if (!text.str().empty()) {
            return Os::Utf16ToUtf8(text.str());
        }
    }
    return "0000:00:00 00:00:00";
}

// The calendar time of a date read as local time (the system decides daylight saving); -1 when the
// date is not valid.
int64_t CalendarTimeOf(const LDateTime& date) {
    // The -1 for an invalid date is also what mktime returns for a time it cannot represent, so
    // callers see one failure value.
    if (!date.IsValid()) {
        return -1;
    }
    std::tm local{};
    // The tm fields count years from 1900 and months from 0: June 2005 is stored as year 105 and
    // month 5.
    local.tm_year = date.GetYear() - 1900;
    local.tm_mon = date.GetMonth() - 1;
    local.tm_mday = date.GetDay();
    local.tm_hour = date.GetHour();
    local.tm_min = date.GetMinute();
    local.tm_sec = date.GetSecond();
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

// The Exif orientation of a rotation in tenths of a degree: quarter turns only, others stay upright.
int OrientationOf(int rotation) {
    // The remainder keeps the sign of the rotation, which is why negative angles have their own
    // cases: 4500 gives 900 and so orientation 8, while -900 stays -900 and gives 6, the same as
    // 2700. An angle such as 450 matches no case and gives 1.
    switch (rotation % 3600) {
    case 900:
    case -2700:
        return 8;
    case 1800:
    case -1800:
        return 3;
    case 2700:
    case -900:
        return 6;
    default:
        return 1;
    }
}

// A packed 24-bit bitmap (header and bottom-up rows) of a picture file; empty when no image object
// knows the file.
class ExifToolDIBAdapter {
public:
    // Decodes image 0 of the file, brings it to 24 bits per pixel and copies it behind a bitmap
    // header, so the decoder object can be closed and freed before the block is used. A file no
    // decoder is made for leaves the block empty without throwing; a file that fails later throws.
    explicit ExifToolDIBAdapter(const LString& path) {
        std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(path.Text().c_str()));
        if (!image) {
            return;
        }
        if (image->Open(path.Text().c_str(), 1, -1) != 0) {
            throw FileErrorException("ExifToolDIBAdapter::TImage-Open");
        }
        if (image->GetImage(0) != 0) {
            image->Close();
            throw FileErrorException("ExifToolDIBAdapter::TImage-GetImage");
        }
        // From a successful Open onward, a failing step closes the image itself before it throws,
        // because the unique_ptr alone does not call Close.
        if (!TEffectImage::ConvertDepth(image.get(), 24)) {
            image->Close();
            throw FileErrorException("ExifToolDIBAdapter::TEffectImage::ConvertDepth");
        }
        const int width = image->GetWidth();
        const int height = image->GetHeight();
        const size_t rowBytes = static_cast<size_t>(image->GetWidthBytes());
        // One allocation holds header and pixels, since the writer takes a single pointer to both.
        // The row length comes from the image, so padding at the end of a row is carried along.
        m_block.assign(sizeof(TBitmapInfoHeader) + rowBytes * static_cast<size_t>(height), 0);
        TBitmapInfoHeader header{};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biSizeImage = static_cast<uint32_t>(rowBytes * static_cast<size_t>(height));
        std::memcpy(m_block.data(), &header, sizeof header);
        for (int row = 0; row < height; ++row) {
            std::memcpy(m_block.data() + sizeof header + rowBytes * static_cast<size_t>(height - 1 - row),
                        image->GetLine(row), rowBytes);
        }
        image->Close();
    }
    // The pointer belongs to this object and is valid only while it lives; it is null when the
    // block is empty.
    const void* GetBitmap() const { return m_block.empty() ? nullptr : m_block.data(); }

private:
    std::vector<uint8_t> m_block;
};

// One file being written through the Exif writer.
class ExifToolAdapter {
public:
    explicit ExifToolAdapter(const LString& path) : m_path(Os::Utf16ToUtf8(path.Text())) {}
    ~ExifToolAdapter() {
        // Covers the paths on which a step threw between opening and Close. After Close the handle
        // is null and nothing happens here.
        if (m_handle != nullptr) {
            ExifFileClose(m_handle);
        }
    }
    ExifToolAdapter(const ExifToolAdapter&) = delete;
    ExifToolAdapter& operator=(const ExifToolAdapter&) = delete;

    void CreateNew() {
        m_result = ExifFileNew(m_path.c_str(), &m_handle);
        if (m_result != 0) {
            throw FileErrorException("ExifToolAdapter::CreateNew");
        }
    }
    void Open() {
        m_result = ExifFileOpen(m_path.c_str(), &m_handle);
        if (m_result != 0) {
            throw FileErrorException("ExifToolAdapter::CreateNew");
        }
    }
    void SetPixelSize(int width, int height) {
        m_result = ExifSetImageSizeType(m_handle, width, height, 1);
        if (m_result != 0) {
            throw IllegalArgumentException("ExifToolAdapter::SetPixelSize");
        }
    }
    // Only remembered here; Close turns it into text. The value outlives a Close, so a later Open
    // and Close of the same adapter writes the same original time again.
    void SetOriginalTime(int64_t seconds) { m_originalTime = seconds; }
    void WtiteImageData(const void* bitmap) {
        m_result = ExifWriteImage(m_handle, bitmap);
        if (m_result != 0) {
            throw FileErrorException("ExifToolAdapter::WtiteImageData");
        }
    }
    void SetOrientation(int rotation) {
        m_orientation = OrientationOf(rotation);
        m_result = ExifSetOrientation(m_handle, m_orientation);
        if (m_result != 0) {
            throw IllegalArgumentException("ExifToolAdapter::SetOrientation");
        }
    }
    // Sets the names and dates (each only while the one before succeeded), then writes the file.
    void Close() {
        // Taken once, so that the digitized time and the file time written below are identical.
        const std::string now = ExifTimeText(static_cast<int64_t>(std::time(nullptr)));
        m_result = ExifSetMake(m_handle, kMake);
        if (m_result == 0) {
            m_result = ExifSetModel(m_handle, kModel);
        }
        if (m_result == 0) {
            m_result = ExifSetSoftware(m_handle, kSoftware);
        }
        if (m_result == 0) {
            m_result = ExifSetDateTimeOriginal(m_handle, ExifTimeText(m_originalTime).c_str());
        }
        if (m_result == 0) {
            m_result = ExifSetDateTimeDigitized(m_handle, now.c_str());
        }
        if (m_result == 0) {
            m_result = ExifSetDateTime(m_handle, now.c_str());
        }
        m_result = ExifFileClose(m_handle);
        // Cleared before the result is checked: if the throw below happens, the destructor must
        // not close the same handle a second time.
        m_handle = nullptr;
        if (m_result != 0) {
            throw FileErrorException("ExifToolAdapter::Close");
        }
    }

private:
    std::string m_path;
    uint16_t m_result = 0;
    TExifHandle m_handle = nullptr;
    int64_t m_originalTime = -1;
    int m_orientation = 1;
};

// The worker of one Generate call. It keeps references to the manager and the observable, so both
// must outlive it; Generate ensures that by joining before it returns.
class ExifFileGenerateThread : public QelThread {
public:
    ExifFileGenerateThread(ILDvdStructManager& manager, ExifFileGeneratorObservable& observable,
                           const LString& basePath, unsigned total)
        : m_manager(manager), m_observable(observable), m_basePath(basePath), m_result(total) {}

    void run() override {
        // COM is initialised for this thread, and the CoUninitialize at the end pairs with a
        // success here. The export is wrapped in a try block so that a standard exception still
        // reaches that call.
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
            return;
        }
        // The first report goes out before any picture is touched, with the record as it was
        // constructed.
        report();
        try {
            exportAll();
        } catch (const std::exception& error) {
            LFILE_LOG(u"ExifFileGenerateThread::run - export failed: %s\n", LString(Os::Utf8ToUtf16(error.what())));
            // The export did not finish: the last record tells the stills stage so.
            m_result.SetResult(COMMAND_RESULT_FAILED);
            m_result.SetError(static_cast<ERROR_CODE>(1));
        }
        report();
        CoUninitialize();
    }

private:
    void report() {
        // Observers get the address of the one record that is changed and sent again for each
        // report. They must read it during the call; a kept pointer would show later values and
        // dangles once Generate has returned.
        m_observable.Send(&m_result);
    }

    void exportAll() {
        DCFFolderNameCreater folders;
        const unsigned listCount = m_manager.GetStillListCount();
        for (unsigned i = 0; i < listCount; ++i) {
            // A folder name is drawn for each list, even one without stills. Lists of 2, 0 and 1
            // stills therefore fill 100RLCFT and 102RLCFT, and 101RLCFT is not created.
            const LString folder = PathIn(m_basePath, folders.Next().Text());
            exportList(*m_manager.GetStillList(i), folder);
        }
        m_result.SetResult(COMMAND_RESULT_COMPLETED);
        m_result.SetProgress(100);
    }

    void exportList(ILStructStillList& list, const LString& folder) {
        // Made anew for each list, so file numbers start at 1 in each folder.
        DCFNameCreater names;
        const unsigned count = list.GetStillCount();
        for (unsigned j = 0; j < count; ++j) {
            ILStructStill& still = *list.GetStructStill(j);
            const LString target = PathIn(folder, names.Next().Text());
            // Done inside the loop so that a list without stills leaves no empty folder behind.
            LFileUtility::CreateDirectories(folder);
            const LString& source = still.GetPathName();
            if (TExifFile::isExifFile(source.Text().c_str())) {
                // The unique_ptr frees the file object that CopyTo returns as soon as the
                // statement ends; the copy itself is not needed further here.
                std::unique_ptr<LFile> copy(LFile(source, 0).CopyTo(target, true));
            } else {
                writeConverted(still, source, target);
            }
            ++m_done;
            m_result.SetResult(COMMAND_RESULT_PROGRESS);
            // Whole-number division rounds down: with 3 stills the records say 33, 66 and 100. The
            // test for a total of 0 keeps the division defined.
            m_result.SetProgress(m_result.GetTotal() == 0 ? 100 : m_done * 100 / m_result.GetTotal());
            report();
        }
    }

    static void writeConverted(ILStructStill& still, const LString& source, const LString& target) {
        // Stays at its default values when the still has no picture, the picture has no source
        // info, or the format is of another type; size and date are then taken from those
        // defaults.
        LPictureFormat format;
        if (std::shared_ptr<ILAssetItemPicture> picture = still.GetPicture()) {
            if (std::shared_ptr<ILAssetItemInfo> info = picture->GetSourceInfo()) {
                if (const auto* pictureFormat = dynamic_cast<const LPictureFormat*>(info->GetFormat())) {
                    format = *pictureFormat;
                }
            }
        }
        // If a later step throws, the adapter's destructor closes the open handle while the
        // exception travels up to run, which ends the whole export.
        ExifToolAdapter adapter(target);
        adapter.CreateNew();
        adapter.SetPixelSize(format.width, format.height);
        adapter.SetOriginalTime(CalendarTimeOf(format.date));
        {
            // The inner block frees the decoded bitmap, which can be large, before the file is
            // closed and reopened.
            ExifToolDIBAdapter bitmap(source);
            adapter.WtiteImageData(bitmap.GetBitmap());
        }
        adapter.Close();
        // The orientation is set in a second pass on the finished file. The second Close writes
        // names and dates again, with the original time kept in the adapter.
        adapter.Open();
        adapter.SetOrientation(still.GetRotation());
        adapter.Close();
    }

    ILDvdStructManager& m_manager;
    ExifFileGeneratorObservable& m_observable;
    LString m_basePath;
    LExifFileGenerateResult m_result;
    unsigned m_done = 0;
};

} // namespace

// The total is fixed for the life of the record, since it is the divisor for the progress of the
// whole run.
LExifFileGenerateResult::LExifFileGenerateResult(unsigned total)
    : LCommandResult(ASLAYOUTBUILDER_EXPORT_STILLS), m_total(total) {}

LExifFileGenerateResult::~LExifFileGenerateResult() = default;

ExifFileGeneratorObservable::~ExifFileGeneratorObservable() = default;

// The non-throwing new returns null when memory runs out, which the body turns into the project's
// own exception type.
ExifFileGenerator::ExifFileGenerator(ILDvdStructManager& manager)
    : m_manager(manager), m_observable(new (std::nothrow) ExifFileGeneratorObservable()) {
    if (!m_observable) {
        throw OutOfMemoryException("ExifFileGenerator::ExifFileGenerator");
    }
}

ExifFileGenerator::~ExifFileGenerator() = default;

// Add observers before calling Generate: it blocks until the export ends, and the first record is
// sent as soon as the thread has started working.
void ExifFileGenerator::AddObserver(QelObserver* observer) {
    m_observable->addObserver(observer);
}

void ExifFileGenerator::RemoveObserver(QelObserver* observer) {
    m_observable->removeObserver(observer);
}

int ExifFileGenerator::Generate() {
    const LString imageFolder = LUnique::GetInstance()->GetDvdImageFolder().GetPath();
    const LString dcimPath = PathIn(imageFolder, u"DCIM");
    const LString basePath = PathIn(dcimPath, u"");
    std::error_code error;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing, so a first export skips the removal.
    if (std::filesystem::is_directory(Os::Utf16ToUtf8(dcimPath.Text()), error)) {
        LFolder dcim(dcimPath);
        dcim.SetReadOnly(false);
        dcim.DestroyFolder();
    }
    unsigned total = 0;
    const unsigned listCount = m_manager.GetStillListCount();
    for (unsigned i = 0; i < listCount; ++i) {
        total += m_manager.GetStillList(i)->GetStillCount();
    }
    // The thread object lives on this stack frame, as does the path it copies from; returning
    // before the join would destroy it while run still uses it.
    ExifFileGenerateThread thread(m_manager, *m_observable, basePath, total);
    // Must come before start, because the join below depends on it.
    thread.setJoinable(true);
    if (!thread.start()) {
        return -1;
    }
    // An exception inside the export is caught by run and told to observers through the failed
    // record; it does not come out of this call.
    return thread.join();
}

} // namespace Velmora
