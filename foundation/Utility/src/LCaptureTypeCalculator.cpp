// LCaptureTypeCalculator and LMmvCaptureTypeCalculator: capture types from the work folders' free space.
#include "Utility/LCaptureTypeCalculator.h"

#include "CalculatorRules.h"
#include "Utility/LAdequateMovieFormatCalculator.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LMmvCaptureTypeCalculator.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"

#include "CoreKit/LFolder.h"
#include "os/DriveMap.h"

namespace Velmora {
namespace {

// Gathers what the capture rules need and picks the rule that fits. Both entry points take the
// work and temporary folders from the shared LUnique object, wrap them so that free space is
// queried on demand, and compare their drives. The rules then return the capture type and add any
// shortage to the caller's list.
struct FreeSpaceOf {
    LFolder folder;
    uint64_t operator()() const { return folder.GetFreeDiskSpace(); }
};

using Folder = Detail::RuleFolder<FreeSpaceOf>;

// Free space is not asked here; the query runs when a rule calls it, so the figure is as fresh as
// the decision.
Folder MakeFolder(const LFolder& folder) {
    return Folder{folder.GetPath(), FreeSpaceOf{folder}};
}

// One drive when the drive map gives both folders the same letter.
bool IsSameDrive(const LFolder& temp, const LFolder& capture) {
    return Os::GetDriveLetterOf(temp.GetPath().Text()) == Os::GetDriveLetterOf(capture.GetPath().Text());
}

uint32_t AdequateVideoBitrate(unsigned long ms) {
    LMovieBitRates rates;
    LAdequateMovieFormatCalculator::GetAdequateMovieFormat(ms, rates);
    // Only the video rate goes on to the MPEG rules; the audio rate set alongside it is dropped.
    return rates.GetVideoBitRate();
}

} // namespace

CAPTURE_TYPE LCaptureTypeCalculator::GetCaptureType(unsigned long ms, LHardDiskCapacityList& list) {
    LUnique* unique = LUnique::GetInstance();
    LFolder captureFolder(unique->GetWorkAndCaptureFolder());
    LFolder tempFolder(unique->GetTempFolder());
    Folder capture = MakeFolder(captureFolder);
    Folder temp = MakeFolder(tempFolder);
    bool sameDrive = IsSameDrive(tempFolder, captureFolder);
    // This setting chooses between the rule sets: the DV rules take milliseconds, the MPEG rules a
    // bit rate and whole seconds.
    if (!LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode()) {
        return sameDrive ? Detail::DvCaptureTypeSameDrive(ms, temp, list)
                         : Detail::DvCaptureTypeDifferentDrive(ms, temp, capture, list);
    }
    // Takes the unrounded length, so the rate rests on seconds rounded down while the size below
    // uses seconds rounded up.
    uint64_t mpegRate = AdequateVideoBitrate(ms);
    // Rounds up so that a part second is paid for: 1001 ms counts as 2 s.
    uint64_t seconds = (uint64_t{ms} + 999) / 1000;
    // On one drive only the temporary folder is asked. One hour at 8074000 bit/s needs 9089 MB
    // there.
    return sameDrive ? Detail::MpegCaptureTypeSameDrive(mpegRate, seconds, temp, list)
                     : Detail::MpegCaptureTypeDifferentDrive(mpegRate, seconds, temp, capture, list);
}

CAPTURE_TYPE LMmvCaptureTypeCalculator::GetCaptureType(unsigned long ms, LHardDiskCapacityList& list) {
    uint32_t seconds = (static_cast<uint32_t>(ms) + 999) / 1000;
    LUnique* unique = LUnique::GetInstance();
    LFolder captureFolder(unique->GetWorkAndCaptureFolder());
    LFolder tempFolder(unique->GetTempFolder());
    Folder capture = MakeFolder(captureFolder);
    Folder temp = MakeFolder(tempFolder);
    // One hour on a single drive needs 9729 MB, and the free space must be greater than that.
    return IsSameDrive(tempFolder, captureFolder)
               ? Detail::MmvCaptureTypeSameDrive(seconds, temp, list)
               : Detail::MmvCaptureTypeDifferentDrive(seconds, temp, capture, list);
}

} // namespace Velmora
