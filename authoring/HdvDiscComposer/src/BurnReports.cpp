// The estimation reports: each estimate beside its measured value, as boxes of log lines.
#include "BurnReports.h"

#include "BurnDiscClipInfo.h"
#include "BurnDiscClipInfoManipulator.h"
#include "BurnEstimateLogicalInfo.h"
#include "BurnEstimateRecords.h"
#include "BurnStructManager.h"
#include "BurnThread.h"
#include "FileCopier.h"

#include "CoreKit/Log.h"

namespace Velmora {

namespace {

// Formats one disc's size and time figures as fixed-width text boxes and sends them to the log
// line by line. The figures come from the shared burn data and from the statistics, times and
// progress block passed in; beyond sums, differences, percentages and one rounding, nothing is
// calculated here. The completion box is written twice, with raw and then with sector-rounded
// sizes, and it measures output files, so it belongs after they are written. The DVD-Video flag
// and the disc number decide which rows appear, and the capacity and completion boxes apply the
// same two conditions.
struct LimitRow {
    const char16_t* name;
    // Selects the format that puts a slash after the name; the columns stay aligned because the
    // slash takes the place of a space.
    bool folder;
    // Printed in parentheses, ahead of the rounded figure. The limit getters return this value
    // when called with true.
    uint64_t raw;
    // The limit as it counts on the disc, from the same getter called with false.
    uint64_t rounded;
};

void capacityLimit(const LimitRow& row) {
    LFILE_LOG(row.folder ? u"\t@@@@       %16s/ limit file size  (%10I64u) %10I64u byte  @@@@\n"
                         : u"\t@@@@       %16s  limit file size  (%10I64u) %10I64u byte  @@@@\n",
              row.name, row.raw, row.rounded);
}

} // namespace

// A positive result means the measured value exceeded the estimate. For example, 90 measured
// against 120 estimated gives 75 - 100 = -25 per cent, and 150 against 120 gives +25.
double Tolerance(uint64_t measured, uint64_t estimate) {
    // Avoids a division by zero. A row without an estimate therefore prints +0.00 %, which looks
    // the same as an exact hit; the estimate column tells the two apart.
    if (estimate == 0) {
        return 0.0;
    }
    // The conversion to double comes before the multiplication, so large byte counts cannot
    // overflow 64 bits and the fraction is kept.
    return static_cast<double>(measured) * 100.0 / static_cast<double>(estimate) - 100.0;
}

// Reads estimates and limits only and measures no file, so it can run before anything is written.
// The progress figures are printed as they stand at the time of the call, so the written, capacity
// and remaining sizes must be up to date by then.
void BurnDiscReports::WriteCapacityReport(const BurnDiscClipInfoListStatistics& s) {
    const BurnEstimateLogicalInfo& l = m_data.GetLogicalInfo();
    BurnEstimateProgressInfo& p = m_data.GetProgressInfo();
    const char16_t* const frame =
        u"\t@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@\n";
    const char16_t* const empty = u"\t@@@@                                                                        @@@@\n";
    // The rounded total of the files other than MPEG. It is fetched once because both the summary
    // and the total line below the limit rows print it.
    const uint64_t others = l.GetTotalLimitSize(m_disc, false);
    LFILE_LOG(frame);
    LFILE_LOG(u"\t@@@@  estimation report: capacity                                           @@@@\n");
    LFILE_LOG(empty);
    LFILE_LOG(u"\t@@@@                                sector size  %20I64u byte  @@@@\n", l.GetSectorSize());
    LFILE_LOG(u"\t@@@@              DVD disc 0 to %3u writed size  %20I64u byte  @@@@\n", m_disc, p.GetWrittenSize());
    LFILE_LOG(u"\t@@@@                 %3u plactical writing size  %20I64u byte  @@@@\n", m_disc, p.GetCapacity());
    LFILE_LOG(u"\t@@@@            estimate DVD media writing size  %20I64u byte  @@@@\n", s.GetEstimateSize());
    LFILE_LOG(u"\t@@@@                    (copying MPEG file size) %20I64u byte  @@@@\n", s.GetCopyingSize());
    LFILE_LOG(u"\t@@@@                 (converting MPEG file size) %20I64u byte  @@@@\n", s.GetConvertingEstimateSize());
    LFILE_LOG(u"\t@@@@                            (etc. file size) %20I64u byte  @@@@\n", others);
    LFILE_LOG(u"\t@@@@    estimate DVD media writing surplus size  %20I64u byte  @@@@\n", p.GetRemainingSize());
    LFILE_LOG(empty);
    LFILE_LOG(u"\t@@@@    DVD disc writing breakdown                                          @@@@\n");
    LFILE_LOG(u"\t@@@@      MPEG file                                                         @@@@\n");
    LFILE_LOG(u"\t@@@@                     copying MPEG file size  %20I64u byte  @@@@\n", s.GetCopyingSectorSize());
    LFILE_LOG(u"\t@@@@                  converting MPEG file size  %20I64u byte  @@@@\n", s.GetConvertingSectorSize());
    LFILE_LOG(u"\t@@@@                     convert tolerance rate                 %+2.2f %%     @@@@\n", l.GetMargin());
    // The margin is the part of the conversion estimate that lies above the plain sector size:
    // 1050 against 1000 gives 50. Both values are unsigned, so the line relies on the estimate
    // being no smaller than the sector size.
    LFILE_LOG(u"\t@@@@                converting MPEG margin size  %20I64u byte  @@@@\n",
              s.GetConvertingEstimateSize() - s.GetConvertingSectorSize());
    LFILE_LOG(u"\t@@@@                       total MPEG file size  %20I64u byte  @@@@\n", s.GetEstimateSize());
    LFILE_LOG(u"\t@@@@                           total MPEG files            %10u file  @@@@\n", s.GetFileCount());
    LFILE_LOG(u"\t@@@@                    total MPEG playing time  %20I64u ms    @@@@\n", s.GetPlayingTime());
    LFILE_LOG(u"\t@@@@                                      files            %10u file  @@@@\n",
              l.GetPlayListEntryCount());
    LFILE_LOG(empty);
    LFILE_LOG(u"\t@@@@      etc. file                                                         @@@@\n");
    // Each row calls the same getter twice, with true for the raw limit and false for the rounded
    // one. Swapping the two would put the figures in the wrong columns without any error.
    capacityLimit({u"AutoRun.inf", false, l.GetAutoRunInfLimitSize(true), l.GetAutoRunInfLimitSize(false)});
    capacityLimit({u"HdvDiscStarter.exe", false, l.GetLauncherLimitSize(true), l.GetLauncherLimitSize(false)});
    capacityLimit({u"DiscInfo.ini", false, l.GetDiscInfoIniLimitSize(true), l.GetDiscInfoIniLimitSize(false)});
    capacityLimit({u"RlqHDPj.xml", false, l.GetProjectFileLimitSize(true), l.GetProjectFileLimitSize(false)});
    capacityLimit({u"index.htm", false, l.GetIndexHtmLimitSize(true), l.GetIndexHtmLimitSize(false)});
    capacityLimit({u"htmldata", true, l.GetThumbnailsLimitSize(true), l.GetThumbnailsLimitSize(false)});
    capacityLimit({u"PlayList.nlpl", false, l.GetPlayListNlplLimitSize(true), l.GetPlayListNlplLimitSize(false)});
    capacityLimit({u"PlayList.wpl", false, l.GetPlayListWplLimitSize(true), l.GetPlayListWplLimitSize(false)});
    // The DVD-Video folders are listed only when the disc may carry them. writeCompletion tests
    // the same flag, so both boxes list the same folders.
    if (m_dvdVideo) {
        capacityLimit({u"VIDEO_TS", true, l.GetVideoTsLimitSize(true), l.GetVideoTsLimitSize(false)});
        capacityLimit({u"AUDIO_TS", true, l.GetAudioTsLimitSize(true), l.GetAudioTsLimitSize(false)});
    }
    // These two entries are listed for the first disc only; disc indexes start at 0.
    if (m_disc == 0) {
        capacityLimit({u"ReadMe.htm", false, l.GetReadMeHtmLimitSize(true), l.GetReadMeHtmLimitSize(false)});
        capacityLimit({u"TsSplit", true, l.GetTsSplitLimitSize(true), l.GetTsSplitLimitSize(false)});
    }
    // This total is asked for by disc number and is not added up from the rows above. A new row
    // here leaves it unchanged unless GetTotalLimitSize also counts the new file.
    LFILE_LOG(u"\t@@@@                   total limit file size  (%10I64u) %10I64u byte  @@@@\n",
              l.GetTotalLimitSize(m_disc, true), others);
    LFILE_LOG(empty);
    LFILE_LOG(u"\t@@@@            thumbnail breakdown                                         @@@@\n");
    // Note the two similar getter names: this line uses GetThumbnailLimitSize, while the total two
    // lines further down uses GetThumbnailsLimitSize and so repeats the figures of the htmldata
    // row.
    LFILE_LOG(u"\t@@@@                         limit file size  (%10I64u) %10I64u byte  @@@@\n",
              l.GetThumbnailLimitSize(true), l.GetThumbnailLimitSize(false));
    LFILE_LOG(u"\t@@@@                                      files            %10u file  @@@@\n", l.GetThumbnailCount());
    LFILE_LOG(u"\t@@@@                   total limit file size  (%10I64u) %10I64u byte  @@@@\n",
              l.GetThumbnailsLimitSize(true), l.GetThumbnailsLimitSize(false));
    LFILE_LOG(empty);
    LFILE_LOG(frame);
}

// Prints estimates only. The total comes ready-made from the time info and is not summed from the
// four lines above it.
void BurnDiscReports::WriteTimeReport(const BurnDiscClipInfoListStatistics& s, const BurnEstimateTimeInfo& t) {
    const char16_t* const frame = u"\t\t************************************************************************\n";
    const char16_t* const empty = u"\t\t****                                                                ****\n";
    LFILE_LOG(frame);
    LFILE_LOG(empty);
    LFILE_LOG(u"\t\t****  estimation report: time                                       ****\n");
    // The rounded limits of the other files plus the MPEG estimate, the same two figures that the
    // capacity report shows separately.
    LFILE_LOG(u"\t\t****                     DVD writing size %20I64u byte ****\n",
              m_data.GetLogicalInfo().GetTotalLimitSize(m_disc, false) + s.GetEstimateSize());
    LFILE_LOG(empty);
    LFILE_LOG(u"\t\t****       thumbnail making estimate time %20I64u ms   ****\n", t.GetThumbnailTime());
    LFILE_LOG(u"\t\t****           MPEG convert estimate time %20I64u ms   ****\n", t.GetConversionTime());
    LFILE_LOG(u"\t\t****     other files making estimate time %20I64u ms   ****\n", t.GetOtherFilesTime());
    LFILE_LOG(u"\t\t****            DVD writing estimate time %20I64u ms   ****\n", t.GetWritingTime());
    LFILE_LOG(u"\t\t****  ------------------------------------------------------------  ****\n");
    LFILE_LOG(u"\t\t****                           total time %20I64u ms   ****\n", t.GetTotalTime());
    LFILE_LOG(empty);
    LFILE_LOG(frame);
}

// One pass of the completion box. With `sectors` set, measured sizes and limits are both taken
// rounded, otherwise both raw, so a row never compares a raw size with a rounded one.
void BurnDiscReports::writeCompletion(const BurnDiscClipInfoList* converted, bool sectors) {
    BurnEstimateRealInfo& r = m_data.GetRealInfo();
    const BurnEstimateLogicalInfo& l = m_data.GetLogicalInfo();
    // The getters take the opposite sense of this method's parameter: true asks them for raw
    // sizes.
    const bool raw = !sectors;
    const char16_t* const frame = u"\t++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++"
                                  u"++++++++++++++++++++++++\n";
    const char16_t* const empty = u"\t++++                                                                            "
                                  u"                    ++++\n";
    const char16_t* const rule = u"\t++++ -------------------------------------------------------------------------"
                                 u"--------------------- ++++\n";
    LFILE_LOG(frame);
    LFILE_LOG(empty);
    LFILE_LOG(sectors ? u"\t++++  estimation report: complete (cast sector size)                                   "
                        u"             ++++\n"
                      : u"\t++++  estimation report: complete (real size)                                          "
                        u"             ++++\n");
    LFILE_LOG(u"\t++++                    convert real          converted estimate    difference            "
              u"tolerance ++++\n");
    LFILE_LOG(rule);
    uint64_t totalReal = 0;
    uint64_t totalLimit = 0;
    // Logs one row and adds it to the totals, which are captured by reference. The total line is
    // therefore right only after the last call.
    const auto row = [&](const char16_t* name, bool folder, uint64_t real, uint64_t limit) {
        totalReal += real;
        totalLimit += limit;
        // The difference is limit minus real. The unsigned subtraction wraps when the file is
        // larger than its limit, and the cast turns it back into a negative number: limit 2048 and
        // real 4096 give -2048, with a tolerance of +100.00 %.
        LFILE_LOG(folder ? u"\t++++  %16s/ %20I64u  %20I64u  %20I64d  %+3.2lf %%  ++++\n"
                         : u"\t++++  %16s  %20I64u  %20I64u  %20I64d  %+3.2lf %%  ++++\n",
                  name, real, limit, static_cast<int64_t>(limit - real), Tolerance(real, limit));
    };
    // Without a converted list the MPEG row is left out. The row is logged directly and not
    // through `row`, so the MPEG sizes never enter the totals, which cover the other files only.
    if (converted != nullptr) {
        const uint64_t real = FileCopier::GetDistinctFileSize(*converted, l, raw);
        const BurnDiscClipInfoList* estimated = m_data.FindEstimatedDiscClipInfo(m_disc);
        // If the disc has no estimated list the estimate is 0; the row then shows the whole real
        // size as a negative difference and a tolerance of 0.
        const uint64_t estimate =
            estimated != nullptr ? BurnDiscClipInfoListStatistics(&l, *estimated).GetEstimateSize() : 0;
        // The rounding is applied once to the summed estimate, not clip by clip.
        const uint64_t limit = sectors ? l.RoundUp(estimate) : estimate;
        LFILE_LOG(u"\t++++    MPEG file size  %20I64u  %20I64u  %20I64d  %+3.2lf %%  ++++\n", real, limit,
                  static_cast<int64_t>(limit - real), Tolerance(real, limit));
    }
    row(u"DiscInfo.ini", false, r.GetMeasuredFileSize(r.GetDiscInfoIniPath(), raw), l.GetDiscInfoIniLimitSize(raw));
    row(u"index.htm", false, r.GetMeasuredFileSize(r.GetIndexHtmPath(), raw), l.GetIndexHtmLimitSize(raw));
    row(u"htmldata", true, r.GetMeasuredFolderSize(r.GetHtmlDataPath(), 1, raw), l.GetThumbnailsLimitSize(raw));
    row(u"PlayList.nlpl", false, r.GetMeasuredFileSize(r.GetPlayListNlplPath(), raw), l.GetPlayListNlplLimitSize(raw));
    row(u"PlayList.wpl", false, r.GetMeasuredFileSize(r.GetPlayListWplPath(), raw), l.GetPlayListWplLimitSize(raw));
    row(u"HdvDiscStarter.exe", false, r.GetMeasuredFileSize(r.GetLauncherPath(), raw), l.GetLauncherLimitSize(raw));
    if (m_dvdVideo) {
        row(u"VIDEO_TS", true, r.GetMeasuredFolderSize(r.GetVideoTsPath(), -1, raw), l.GetVideoTsLimitSize(raw));
        row(u"AUDIO_TS", true, r.GetMeasuredFolderSize(r.GetAudioTsPath(), -1, raw), l.GetAudioTsLimitSize(raw));
    }
    row(u"RlqHDPj.xml", false, r.GetMeasuredFileSize(r.GetProjectFilePath(), raw), l.GetProjectFileLimitSize(raw));
    if (m_disc == 0) {
        row(u"TsSplit", true, r.GetMeasuredFolderSize(r.GetTsSplitPath(), -1, raw), l.GetTsSplitLimitSize(raw));
        row(u"ReadMe.htm", false, r.GetMeasuredFileSize(r.GetReadMeHtmPath(), raw), l.GetReadMeHtmLimitSize(raw));
    }
    row(u"AutoRun.inf", false, r.GetMeasuredFileSize(r.GetAutoRunInfPath(), raw), l.GetAutoRunInfLimitSize(raw));
    LFILE_LOG(rule);
    // Unlike the capacity box, this total is the sum of the rows printed, so a row skipped by a
    // condition is missing from both of its columns.
    LFILE_LOG(u"\t++++             total  %20I64u  %20I64u  %20I64d  %+3.2lf %%  ++++\n", totalReal, totalLimit,
              static_cast<int64_t>(totalLimit - totalReal), Tolerance(totalReal, totalLimit));
    LFILE_LOG(empty);
    LFILE_LOG(frame);
}

// Writes the raw box first, then the sector box. `converted` may be null; both boxes then lack the
// MPEG row.
void BurnDiscReports::WriteCompletionReports(const BurnDiscClipInfoList* converted) {
    writeCompletion(converted, false);
    writeCompletion(converted, true);
}

// The four measured times come from the caller in milliseconds, and each is set against its
// estimate in the progress block.
void BurnDiscReports::WriteToleranceReport(uint64_t thumbnailMs, uint64_t convertMs, uint64_t otherMs,
                                           uint64_t writeMs, const BurnProgressBlock& e) {
    const char16_t* const frame = u"\t++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++"
                                  u"++++++++++++++++++++++++++++++++\n";
    const char16_t* const empty = u"\t++++                                                                            "
                                  u"                            ++++\n";
    const char16_t* const rule = u"\t++++ -------------------------------------------------------------------------"
                                 u"----------------------------- ++++\n";
    LFILE_LOG(frame);
    LFILE_LOG(empty);
    LFILE_LOG(u"\t++++  estimation report: tolerance                                                          "
              u"                ++++\n");
    LFILE_LOG(u"\t++++                           convert real          converted estimate    difference            "
              u"tolerance  ++++\n");
    LFILE_LOG(rule);
    // The format arrives as a parameter, so each string must hold two unsigned 64-bit fields, one
    // signed 64-bit field and one floating-point field, in that order. A time of 1200 against an
    // estimate of 1000 prints -200 and +20.00 %.
    const auto row = [](const char16_t* format, uint64_t real, uint64_t estimate) {
        LFILE_LOG(format, real, estimate, static_cast<int64_t>(estimate - real), Tolerance(real, estimate));
    };
    row(u"\t++++           thumbnail time  %20I64u  %20I64u  %20I64d  %+3.2lf %%   ++++\n", thumbnailMs,
        e.thumbnailEstimate);
    row(u"\t++++        MPEG convert time  %20I64u  %20I64u  %20I64d  %+3.2lf %%   ++++\n", convertMs,
        e.conversionEstimate);
    row(u"\t++++  other files making time  %20I64u  %20I64u  %20I64d  %+3.2lf %%   ++++\n", otherMs,
        e.otherFilesEstimate);
    row(u"\t++++         DVD writing time  %20I64u  %20I64u  %20I64d  %+3.2lf %%   ++++\n", writeMs, e.writingEstimate);
    LFILE_LOG(rule);
    // The measured total is added up here, while the estimated total is the stored `estimateSum`,
    // so it need not equal the sum of the four estimates printed above.
    row(u"\t++++               total time  %20I64u  %20I64u  %20I64d  %+3.2lf %%   ++++\n",
        thumbnailMs + convertMs + otherMs + writeMs, e.estimateSum);
    LFILE_LOG(empty);
    LFILE_LOG(frame);
}

} // namespace Velmora
