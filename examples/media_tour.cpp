// A tour of the media side: a movie registered in the media catalogue, analysed, given an 80 by 60
// thumbnail and converted into a DVD MPEG-2 program stream through the conversion queue.
#include "AssetItem/ILAssetItem.h"
#include "AssetItem/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"
#include "os/Text.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Velmora;

void Print(const LString& text) { std::printf("%s\n", Os::Utf16ToUtf8(text.Text()).c_str()); }

// Where the tour puts what it makes: the folder given, else the process's work-and-capture folder.
std::u16string OutputFolder(int argc, char** argv) {
    std::u16string folder =
        argc > 2 ? Os::FromNativePath(argv[2]) : LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text();
    if (!folder.empty() && folder.back() != u'/') {
        folder.push_back(u'/');
    }
    return folder;
}

void DescribeSource(ILAssetItem& item) {
    std::shared_ptr<ILAssetItemInfo> source = item.GetSourceInfo();
    const auto* video = source ? dynamic_cast<const LVideoFormat*>(source->GetFormat()) : nullptr;
    LString line;
    if (!video) {
        Print(LString(u"The movie could not be analysed."));
        return;
    }
    line.Format(u"Source: codec %d, %ux%u, aspect %u:%u, %s, %u bit/s, %I64d ms", video->codec, video->width,
                video->height, video->aspectX, video->aspectY,
                video->videoSystem == VS_PAL ? u"PAL" : video->videoSystem == VS_NTSC ? u"NTSC" : u"unknown",
                video->bitRate, video->duration.GetMilliSec());
    Print(line);
}

void SaveThumbnail(ILAssetItem& item, const std::u16string& folder) {
    LPictureFormat thumbnail;
    thumbnail.codec = LPictureFormat::PC_PNG;
    thumbnail.width = 80;
    thumbnail.height = 60;
    std::unique_ptr<TImage> picture(item.ExtractImage(thumbnail, LVideoTime(1000)));
    LString line;
    if (!picture) {
        Print(LString(u"No thumbnail could be extracted."));
        return;
    }
    std::u16string path = folder + u"thumbnail.png";
    TImagePNG writer;
    bool saved = picture->SetImage(writer, path.c_str(), 1) >= 0;
    line.Format(u"Thumbnail at 1 s: %dx%d%s%s", picture->GetWidth(), picture->GetHeight(),
                saved ? u", saved as " : u", not saved", saved ? path.c_str() : u"");
    Print(line);
}

void ConvertForDvd(ILAssetItem& item, const std::u16string& folder) {
    const bool pal = LVideoTime::GetVideoSystem() == VS_PAL;
    LVideoFormat target(LVideoFormat::VC_MPEG2_PS, pal ? VS_PAL : VS_NTSC);
    target.width = 720;
    target.height = pal ? 576 : 480;
    target.aspectX = 4;
    target.aspectY = 3;
    target.bitRateMode = 2;
    target.bitRate = 6000000;
    target.maxBitRate = 8000000;
    std::shared_ptr<ILAssetItemInfo> converted = item.ConvertTo(target);
    if (!converted) {
        Print(LString(u"The conversion for the DVD failed."));
        return;
    }
    LString line;
    line.Format(u"Converted for the DVD: %s, %I64d bytes", converted->GetFile().GetPathName(),
                converted->GetFile().GetFileSize());
    Print(line);
    // The converted version is a temporary file that goes with its last holder; keep a copy.
    std::unique_ptr<LFile> kept(converted->GetFile().CopyTo(LString(folder + u"dvd-movie.mpg"), true));
    line.Format(u"Kept a copy as %s", kept->GetPathName());
    Print(line);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: media_tour MOVIE [OUTPUT-FOLDER]\n");
        return 2;
    }
    try {
        LUnique* unique = LUnique::GetInstance(); // chooses the process video system
        LString line;
        line.Format(u"Video system: %s; work folder %s", LVideoTime::GetVideoSystem() == VS_PAL ? u"PAL" : u"NTSC",
                    unique->GetWorkAndCaptureFolder().GetPath());
        Print(line);

        // LFile makes a missing file; a tour must not leave an empty one behind for a mistyped name.
        if (!std::filesystem::is_regular_file(argv[1])) {
            std::fprintf(stderr, "%s is not a file\n", argv[1]);
            return 1;
        }
        LFile movie(LString(Os::FromNativePath(argv[1])), 0);
        std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterVideo(movie);
        if (!item) {
            std::fprintf(stderr, "%s is not a movie the media engine knows\n", argv[1]);
            return 1;
        }
        const std::u16string folder = OutputFolder(argc, argv);
        DescribeSource(*item);
        SaveThumbnail(*item, folder);
        ConvertForDvd(*item, folder);
        item.reset();
        GetAssetItemManager()->Release();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "media_tour: %s\n", error.what());
        return 1;
    }
}
