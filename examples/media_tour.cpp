// A tour of the media side: a movie registered in the media catalogue and analysed, the disc's video
// system and aspect taken from it as the suite does for a first movie, an 80 by 60 thumbnail, and a
// DVD MPEG-2 program stream converted through the conversion queue.
//
// Usage: media_tour MOVIE [OUTPUT-FOLDER]. Exit code 0 only when the thumbnail and the DVD stream
// were both made; a failed step leaves no half-written file, and its message names the file and why.
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"
#include "os/Text.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

using namespace Velmora;
namespace fs = std::filesystem;

void Print(const LString& text) { std::printf("%s\n", Os::Utf16ToUtf8(text.Text()).c_str()); }

// A failure message: the file concerned, then the reason.
bool Fail(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "media_tour: %s: %s\n", file.c_str(), reason.c_str());
    return false;
}

std::string Utf8(const std::u16string& text) {
    return Os::Utf16ToUtf8(text);
}

// Why `path` cannot be read as a movie file, or empty when it is a regular file.
std::string MovieFileProblem(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        return "no such file";
    }
    if (fs::is_directory(status)) {
        return "is a folder, not a movie file";
    }
    if (!fs::is_regular_file(status)) {
        return "is not a regular file";
    }
    return "";
}

// Makes the output folder; why it cannot take files, or empty. Read-only is the owner's write bit
// clear, as everywhere in the suite.
std::string OutputFolderProblem(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return "cannot be made (" + error.message() + ")";
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "is not a folder";
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        return "is read-only";
    }
    return "";
}

const LVideoFormat* SourceFormat(ILAssetItem& item) {
    std::shared_ptr<ILAssetItemInfo> source = item.GetSourceInfo();
    return source ? dynamic_cast<const LVideoFormat*>(source->GetFormat()) : nullptr;
}

// The video system a disc gets from its first movie: the movie's own, else the one its frame rate
// is nearer to (25 and 50 frames per second are PAL's, the rest NTSC's; film is pulled down).
VIDEO_SYSTEM DiscSystemOf(const LVideoFormat& video) {
    if (video.videoSystem == VS_NTSC || video.videoSystem == VS_PAL) {
        return static_cast<VIDEO_SYSTEM>(video.videoSystem);
    }
    const uint32_t rate = video.frameRate; // hundredths of a frame per second
    const bool pal = (rate >= 2475 && rate <= 2525) || (rate >= 4950 && rate <= 5050);
    return pal ? VS_PAL : VS_NTSC;
}

// Wide pictures (16:9, 2.21:1 and whatever is wider than 3:2) stay wide on the disc.
bool IsWide(const LVideoFormat& video) {
    return video.aspectY != 0 && video.aspectX * 2 > video.aspectY * 3;
}

std::shared_ptr<ILAssetItem> RegisterMovie(const std::string& path) {
    LFile movie(LString(Os::FromNativePath(path)), 0);
    std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterVideo(movie);
    return item && SourceFormat(*item) ? item : nullptr;
}

void DescribeSource(const LVideoFormat& video) {
    LString line;
    line.Format(u"Source: codec %d, %ux%u, aspect %u:%u, %s, %u bit/s, %I64d ms", video.codec, video.width,
                video.height, video.aspectX, video.aspectY,
                video.videoSystem == VS_PAL    ? u"PAL"
                : video.videoSystem == VS_NTSC ? u"NTSC"
                                               : u"other rate",
                video.bitRate, video.duration.GetMilliSec());
    Print(line);
}

bool SaveThumbnail(ILAssetItem& item, const std::string& movie, const std::u16string& folder) {
    LPictureFormat thumbnail;
    thumbnail.codec = LPictureFormat::PC_PNG;
    thumbnail.width = 80;
    thumbnail.height = 60;
    std::unique_ptr<TImage> picture(item.ExtractImage(thumbnail, LVideoTime(1000)));
    if (!picture) {
        return Fail(movie, "no picture could be taken at 1 s for the thumbnail");
    }
    const std::u16string path = folder + u"thumbnail.png";
    TImagePNG writer;
    if (picture->SetImage(writer, path.c_str(), 1) < 0) {
        std::error_code ignored;
        fs::remove(Os::ToNativePath(path), ignored);
        return Fail(Utf8(path), "the thumbnail could not be written");
    }
    LString line;
    line.Format(u"Thumbnail at 1 s: %dx%d, saved as %s", picture->GetWidth(), picture->GetHeight(),
                path.c_str());
    Print(line);
    return true;
}

// Copies the converted stream next to the other results through a name of its own, so that a
// failed copy never leaves a partial stream under the final name.
bool KeepCopy(const std::u16string& from, const std::u16string& to) {
    const std::string target = Os::ToNativePath(to);
    const std::string partial = target + ".partial";
    std::error_code error;
    fs::copy_file(Os::ToNativePath(from), partial, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::rename(partial, target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return Fail(target, "the copy could not be written (" + error.message() + ")");
    }
    return true;
}

bool ConvertForDvd(ILAssetItem& item, const LVideoFormat& source, const std::string& movie,
                   const std::u16string& folder) {
    const bool pal = LVideoTime::GetVideoSystem() == VS_PAL;
    const bool wide = IsWide(source);
    LVideoFormat target(LVideoFormat::VC_MPEG2_PS, pal ? VS_PAL : VS_NTSC);
    target.width = 720;
    target.height = pal ? 576 : 480;
    target.aspectX = wide ? 16 : 4;
    target.aspectY = wide ? 9 : 3;
    target.bitRateMode = 2;
    target.bitRate = 6000000;
    target.maxBitRate = 8000000;
    std::shared_ptr<ILAssetItemInfo> converted = item.ConvertTo(target);
    if (!converted || converted->GetFile().GetFileSize() <= 0) {
        return Fail(movie,
                    "the conversion into a DVD stream failed (the suite's log RLQLOG.txt has the details)");
    }
    LString line;
    line.Format(u"Converted for a %s %s disc: %s, %I64d bytes", pal ? u"PAL" : u"NTSC",
                wide ? u"16:9" : u"4:3", converted->GetFile().GetPathName(),
                converted->GetFile().GetFileSize());
    Print(line);
    // The converted version is a temporary file that goes with its last holder; keep a copy.
    const std::u16string kept = folder + u"dvd-movie.mpg";
    if (!KeepCopy(converted->GetFile().GetPathName().Text(), kept)) {
        return false;
    }
    line.Format(u"Kept a copy as %s", kept.c_str());
    Print(line);
    return true;
}

// The folder given, else the process's work-and-capture folder; ends with "/".
std::u16string OutputFolder(int argc, char** argv) {
    std::u16string folder = argc > 2 ? Os::FromNativePath(argv[2])
                                     : LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text();
    if (!folder.empty() && folder.back() != u'/') {
        folder.push_back(u'/');
    }
    return folder;
}

bool Tour(int argc, char** argv) {
    const std::string movie = argv[1];
    // LFile makes a missing file; a tour must not leave an empty one behind for a mistyped name.
    const std::string problem = MovieFileProblem(movie);
    if (!problem.empty()) {
        return Fail(movie, problem);
    }
    const std::u16string folder = OutputFolder(argc, argv);
    const std::string folderProblem = OutputFolderProblem(Os::ToNativePath(folder));
    if (!folderProblem.empty()) {
        return Fail(Os::ToNativePath(folder), folderProblem);
    }
    std::shared_ptr<ILAssetItem> item = RegisterMovie(movie);
    if (!item) {
        return Fail(movie, "not a movie the media engine knows");
    }
    // The disc follows its first movie: a movie of the other system switches it, and the movie is
    // registered again so that its times are counted in the new system's frames.
    const VIDEO_SYSTEM system = DiscSystemOf(*SourceFormat(*item));
    if (system != LVideoTime::GetVideoSystem()) {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(system == VS_NTSC);
        GetAssetItemManager()->RemoveItem(item->GetID());
        item = RegisterMovie(movie);
        if (!item) {
            return Fail(movie, "not a movie the media engine knows");
        }
    }
    LString line;
    line.Format(u"Video system: %s (from the movie); work folder %s", system == VS_PAL ? u"PAL" : u"NTSC",
                LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath());
    Print(line);
    const LVideoFormat& source = *SourceFormat(*item);
    DescribeSource(source);
    const bool thumbnail = SaveThumbnail(*item, movie, folder);
    const bool converted = ConvertForDvd(*item, source, movie, folder);
    return thumbnail && converted;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: media_tour MOVIE [OUTPUT-FOLDER]\n");
        return 2;
    }
    bool made = false;
    try {
        LUnique::GetInstance(); // chooses the process video system and makes the run folder
        made = Tour(argc, argv);
    } catch (const std::exception& error) {
        // The exception names the function that failed, which means nothing to the user: the log
        // keeps it, the message says what the tour was doing.
        LFILE_LOG(u"media_tour - stopped by an exception(%s)\n", Os::Utf8ToUtf16(error.what()));
        made = Fail(argv[1],
                    "the tour stopped on an unexpected failure (the suite's log RLQLOG.txt has the details)");
    }
    try {
        GetAssetItemManager()->Release();
    } catch (const std::exception&) {
        made = false;
    }
    return made ? 0 : 1;
}
