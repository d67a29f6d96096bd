// BurnDiscThumbnailFilter: thumbnail naming, rendering and saving.
#include "BurnDiscThumbnailFilter.h"

#include "BurnDiscClipInfoManipulator.h"
#include "BurnText.h"

#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TRect.h"
#include "os/File.h"

#include <memory>

namespace Velmora {

namespace {

constexpr uint32_t kMovieFlags = 0x0F000000;

// Frame 0 stands for the in point, so a clip that starts later in its file cannot ask for the
// file's very first frame by number.
LVideoTime positionFor(const BurnDiscClipInfoManipulator& m, const BurnDiscClipInfo& clip, int64_t frame) {
    switch (frame) {
    case 0:
        return m.GetInPosition();
    case -1:
        return m.GetOutPosition();
    case -2:
        return m.GetInPosition() + clip.GetThumbnailPosition();
    default: {
        LVideoTime at;
        at.SetFrameIndex(frame);
        return at;
    }
    }
}

// Renders the picture at `ms` fitted to width x height; false when no frame can be had.
bool render(TImage& image, int sourceWidth, int sourceHeight, int width, int height, uint32_t ms) {
    // The preview is tried only for the picture at time 0 and a target under half the source both
    // ways, such as 480x270 from 1920x1080. If it fails, the picture at `ms` is tried, then the
    // one at 0.
    bool rendered = false;
    if (width < sourceWidth / 2 && height < sourceHeight / 2 && ms == 0) {
        rendered = image.GetPreview(width, height) >= 0;
    }
    if (!rendered) {
        rendered = image.GetImage(ms) >= 0 || image.GetImage(0) >= 0;
    }
    if (!rendered) {
        return false;
    }
    return (image.GetWidth() == width && image.GetHeight() == height) ||
           TEffectImage::Resize(&image, width, height);
}

} // namespace

// Serial 62 is "10" in base 62 and gives "HDT00010.jpg". Five digits reach 916,132,831; a larger
// serial takes a sixth, so names stay distinct.
LString ThumbnailFileName(uint32_t serial) {
    std::u16string digits = ToBase62(serial).Text();
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), u'0');
    }
    return LString(u"HDT" + digits + u".jpg");
}

BurnDiscThumbnailFilter::~BurnDiscThumbnailFilter() = default;

// The name depends only on the disc index and the unit, so a repeated call for the same clip and
// disc gives the same path.
void BurnDiscThumbnailFilter::MakeThumbnailPath(LString& path, uint32_t discIndex,
                                                const BurnDiscUnitInfo& unit) const {
    Os::CreateFolders(m_folder.Text());
    path = LString(m_folder.Text() + u"/" + ThumbnailFileName(unit.GetSerialNumber(discIndex)).Text());
}

bool BurnDiscThumbnailFilter::MakeThumbnail(LString& path, int32_t& width, int32_t& height,
                                            uint32_t discIndex, BurnDiscClipInfo& clip, int64_t frame) {
    const BurnDiscClipInfoManipulator m(&clip);
    path = LString();
    width = 0;
    height = 0;
    const LString source = m.GetSourcePath();
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(source.GetString()));
    if (!image) {
        return false;
    }
    LString target;
    MakeThumbnailPath(target, discIndex, clip.GetUnit());
    int sourceWidth = 0;
    int sourceHeight = 0;
    // True with an empty path still makes MakeThumbnails add a record for the clip.
    // BurnDiscConvertedFilter::MapToOutputFiles looks thumbnails up by unit range, so without that
    // record the clip would fall into the range of the one before.
    if (image->Open(source.GetString(), 1, -1, 0) < 0) {
        return true;
    }
    if (image->GetDimension(&sourceWidth, &sourceHeight) >= 0) {
        const auto ms = static_cast<uint32_t>(positionFor(m, clip, frame).GetMilliSec());
        if ((image->GetTypeFlags() & kMovieFlags) != 0) {
            image->SetSetting(0);
        }
        int fitWidth = 0;
        int fitHeight = 0;
        TRect::GetFitRect(sourceWidth, sourceHeight, m_maxWidth, m_maxHeight, &fitWidth, &fitHeight);
        const TImageJPEG writer;
        if (render(*image, sourceWidth, sourceHeight, fitWidth, fitHeight, ms) &&
            image->SetImage(writer, target.GetString(), 1) >= 0) {
            // The outputs are filled only once the file is saved, so a path that is not empty
            // always comes with its fitted size.
            path = target;
            width = fitWidth;
            height = fitHeight;
        }
    }
    image->Close();
    return true;
}

// On an abort the records made so far stay in `output`, so the caller must go by the result and
// not by the list.
bool BurnDiscThumbnailFilter::MakeThumbnails(BurnThumbnailJob& job, BurnDiscThumbnailInfoList& output,
                                             const BurnDiscClipInfoList& clips) {
    output.Clear();
    if (clips.IsEmpty()) {
        return false;
    }
    // MakeThumbnail takes a clip that is not const, so the work runs on a copy of the caller's
    // list.
    BurnDiscClipInfoList working(clips);
    const uint64_t total = working.GetSize();
    uint64_t count = 0;
    int64_t reported = -1;
    for (BurnDiscClipInfo& clip : working) {
        if (job.IsAbortRequested()) {
            return false;
        }
        LString path;
        int32_t width = 0;
        int32_t height = 0;
        if (!MakeThumbnail(path, width, height, working.GetDiscIndex(), clip,
                           clip.GetThumbnailPosition().GetFrameIndex())) {
            continue;
        }
        output.Append(BurnDiscThumbnailInfo(clip.GetUnit(), path, width, height));
        ++count;
        // Three records out of eight clips give 37500. Clips without an image object do not count,
        // so the last value can stay below 100000. Starting `reported` at -1 lets even a first
        // value of 0 through, while repeated values are not sent again.
        const auto value = static_cast<int64_t>(count * 100000 / total);
        if (value != reported) {
            job.UpdateProgress(kStageThumbnail, static_cast<uint32_t>(value), true);
            reported = value;
        }
    }
    return !output.IsEmpty();
}

} // namespace Velmora
