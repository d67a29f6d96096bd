// The burn and estimate records of the HD data-disc composer, and the burn record's trace.
#include "HdvDiscComposer/LHdvDiscComposerBurnCommandResult.h"

#include "CoreKit/Log.h"

namespace Velmora {

namespace {

const char16_t* resultText(LCommandResultId result) {
    switch (result) {
    case COMMAND_RESULT_STARTED:
        return u"COMMAND_RESULT_STARTED";
    case COMMAND_RESULT_PROGRESS:
        return u"COMMAND_RESULT_PROGRESS";
    case COMMAND_RESULT_COMPLETED:
        return u"COMMAND_RESULT_COMPLETED";
    case COMMAND_RESULT_ABORTED:
        return u"COMMAND_RESULT_ABORTED";
    case COMMAND_RESULT_FAILED:
        return u"COMMAND_RESULT_FAILED";
    }
    return u"COMMAND_RESULT_ Unknown";
}

const char16_t* statusText(HdvDiscComposerStatus status) {
    switch (status) {
    case HDV_DISC_COMPOSER_STATUS_CONVERTING:
        return u"Converting";
    case HDV_DISC_COMPOSER_STATUS_CREATING_HTML:
        return u"Creating html ";
    case HDV_DISC_COMPOSER_STATUS_CREATING_PLAYLISTS:
        return u"Creating Playlists ";
    case HDV_DISC_COMPOSER_STATUS_CREATING_VIDEO_TS:
        return u"Creating vob(VIDEO_TS) ";
    case HDV_DISC_COMPOSER_STATUS_CREATING_ETC:
        return u"Creating etc ( autorun.inf etc... )";
    case HDV_DISC_COMPOSER_STATUS_CREATING_PROJECT_FILE:
        return u"Creating Pj File ";
    case HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC:
        return u"Waiting for disc ";
    case HDV_DISC_COMPOSER_STATUS_IDLE:
        return u"Idling ";
    case HDV_DISC_COMPOSER_STATUS_FORMATTING:
    case HDV_DISC_COMPOSER_STATUS_WRITING:
        break;
    }
    return u"Status Unkown";
}

constexpr const char16_t* kDashes = u"------------------------------------\n";

} // namespace

LHdvDiscComposerBurnCommandResult::LHdvDiscComposerBurnCommandResult()
    : LHdvDiscComposerBurnCommandResult(kHdvDiscComposerBurnCommand) {}

LHdvDiscComposerBurnCommandResult::LHdvDiscComposerBurnCommandResult(const LCommandId& id) : LCommandResult(id) {}

LHdvDiscComposerBurnCommandResult::LHdvDiscComposerBurnCommandResult(const LHdvDiscComposerBurnCommandResult& other)
    : LCommandResult(kHdvDiscComposerBurnCommand), m_status(other.m_status), m_mediaIndex(other.m_mediaIndex),
      m_clipSize(other.m_clipSize), m_insertedMediaCapacity(other.m_insertedMediaCapacity),
      m_mediaMax(other.m_mediaMax), m_totalSize(other.m_totalSize), m_totalDoneSize(other.m_totalDoneSize),
      m_totalProgress(other.m_totalProgress), m_totalRemainTime(other.m_totalRemainTime),
      m_remainingBurnTime(other.m_remainingBurnTime) {}

LHdvDiscComposerBurnCommandResult&
LHdvDiscComposerBurnCommandResult::operator=(const LHdvDiscComposerBurnCommandResult& other) = default;

LHdvDiscComposerBurnCommandResult::~LHdvDiscComposerBurnCommandResult() = default;

void LHdvDiscComposerBurnCommandResult::Trace() const {
    LFILE_LOG(kDashes);
    LFILE_LOG(u"LHdvDiscComposerBurnCommandResult::Trace()\n");
    LFILE_LOG(u"CommandId        : %d\n", static_cast<int32_t>(GetCommandId()));
    LFILE_LOG(u"Result           : %s\n", resultText(GetResult()));
    LFILE_LOG(u"Status           : %s\n", statusText(m_status));
    LFILE_LOG(u"Progress         : %10d\n", GetProgress());
    LFILE_LOG(u"Error            : %10d\n", static_cast<int32_t>(GetError()));
    LFILE_LOG(u"MediaIndex       : %10d\n", m_mediaIndex);
    LFILE_LOG(u"MediaMax         : %10d\n", m_mediaMax);
    LFILE_LOG(u"RemainTime       : %10d\n", m_remainingBurnTime);
    LFILE_LOG(u"TotalProgress    : %10d\n", m_totalProgress);
    LFILE_LOG(u"TotalSize        : %20I64d\n", m_totalSize);
    LFILE_LOG(u"TotalSize(Done)  : %20I64d\n", m_totalDoneSize);
    LFILE_LOG(u"Current ClipSize : %20I64d\n", m_clipSize);
    LFILE_LOG(u"InsertedMediaCapa: %20I64d\n", m_insertedMediaCapacity);
    LFILE_LOG(u"RemainTime(total): %10d\n", m_totalRemainTime);
    LFILE_LOG(kDashes);
}

LHdvDiscComposerEstCommandResult::LHdvDiscComposerEstCommandResult()
    : LHdvDiscComposerBurnCommandResult(kHdvDiscComposerEstimateCommand) {}

LHdvDiscComposerEstCommandResult::LHdvDiscComposerEstCommandResult(const LCommandId& id)
    : LHdvDiscComposerBurnCommandResult(id) {}

LHdvDiscComposerEstCommandResult::LHdvDiscComposerEstCommandResult(const LHdvDiscComposerEstCommandResult& other) =
    default;

LHdvDiscComposerEstCommandResult&
LHdvDiscComposerEstCommandResult::operator=(const LHdvDiscComposerEstCommandResult& other) = default;

LHdvDiscComposerEstCommandResult::~LHdvDiscComposerEstCommandResult() = default;

} // namespace Velmora
