// LAsStep and LAsStepList: the steps of a build and the engine's state texts they stand for.
#include "AsBridge/LAsStep.h"

#include "CoreKit/Exceptions.h"
#include "os/Text.h"

#include <iterator>
#include <new>

namespace {

// Turns the engine's state texts into step ids and keeps an ordered list of steps with a cursor on
// the current one. Several texts share an id, so the step cannot be turned back into its text, and
// a text without a row gives LAS_STEP_NONE. The list owns its steps, and Clear, which the
// destructor also runs, deletes them. current_ may be dereferenced only while hasCurrent_ is true,
// so code that moves or drops the cursor must update both. Total progress weights each step by its
// estimated time.
struct StepText {
    const char16_t* text;
    LAsStepID step;
};

constexpr StepText kStepTexts[] = {
    {u"Building Menus...", LAS_STEP_BUILD_MENUS},
    {u"Reading Authoring Script...", LAS_STEP_READ_SCRIPT},
    {u"Initializing Format Server...", LAS_STEP_READ_SCRIPT},
    {u"Verifying Authoring Script...", LAS_STEP_READ_SCRIPT},
    {u"Analysing Authoring Script...", LAS_STEP_READ_SCRIPT},
    {u"Planning project...", LAS_STEP_PLAN_PROJECT},
    {u"Planning project: BLOCKS", LAS_STEP_PLAN_PROJECT},
    {u"Planning project: VOB", LAS_STEP_PLAN_PROJECT},
    {u"Planning project: VIDEO", LAS_STEP_PLAN_PROJECT},
    {u"Planning project: VOBU", LAS_STEP_PLAN_PROJECT},
    {u"Planning project: AUDIO/SPU", LAS_STEP_PLAN_PROJECT},
    {u"Planning project: MULTIPLEXING", LAS_STEP_PLAN_PROJECT},
    {u"Building navigation information... ", LAS_STEP_BUILD_IMAGE},
    {u"Building the disc image map", LAS_STEP_BUILD_IMAGE},
    {u"Generating Legal File Names", LAS_STEP_BUILD_IMAGE},
    {u"Sorting Directories", LAS_STEP_BUILD_IMAGE},
    {u"Adding Security Information", LAS_STEP_BUILD_IMAGE},
    {u"Building ISO9660 Metadata", LAS_STEP_BUILD_IMAGE},
    {u"Building UDF Metadata", LAS_STEP_BUILD_IMAGE},
    {u"Sorting Entries", LAS_STEP_BUILD_IMAGE},
    {u"Preparing Data", LAS_STEP_BUILD_IMAGE},
    {u"Validating media", LAS_STEP_VALIDATE_MEDIA},
    {u"Loading the disc", LAS_STEP_LOAD_DISC},
    {u"Reading disc information", LAS_STEP_READ_DISC_INFO},
    {u"Erasing the disc", LAS_STEP_ERASE_DISC},
    {u"Writing files", LAS_STEP_WRITE_FILES},
    {u"Flushing internal buffers", LAS_STEP_FLUSH_BUFFERS},
    {u"Building Slideshows...", LAS_STEP_BUILD_SLIDESHOWS},
};

// Compares the whole text with each row, ignoring case, and takes the first match. Nothing is
// trimmed here: the row "Building navigation information... " keeps its trailing space.
LAsStepID StepOf(std::u16string_view text) {
    if (text.empty()) {
        return LAS_STEP_NONE;
    }
    for (const StepText& entry : kStepTexts) {
        if (Velmora::Os::CompareNoCase(text, entry.text) == 0) {
            return entry.step;
        }
    }
    return LAS_STEP_NONE;
}

} // namespace

LAsStep::~LAsStep() = default;

LAsStepID LAsStep::ConvertMessage(const char16_t* text) {
    // The null test must come first, because building a string view from a null pointer would read
    // through it.
    return text == nullptr ? LAS_STEP_NONE : StepOf(std::u16string_view(text));
}

LAsStepID LAsStep::ConvertMessage(const Velmora::LString& text) { return StepOf(text.Text()); }

LAsStepList::LAsStepList() {
    try {
        current_ = steps_.end();
    } catch (const std::bad_alloc&) {
        throw Velmora::OutOfMemoryException("LAsStepList::LAsStepList");
    }
}

LAsStepList::~LAsStepList() { Clear(); }

// Stores a heap copy that the list owns; the caller's step stays the caller's.
void LAsStepList::AppendStep(const LAsStep& step) { steps_.push_back(new LAsStep(step)); }

void LAsStepList::InsertStep(int index, const LAsStep& step) {
    // An index equal to the count is allowed and appends: with 3 steps, 3 is accepted, while -1
    // and 4 are ignored without any report.
    if (index < 0 || index > GetCount()) {
        return;
    }
    steps_.insert(std::next(steps_.begin(), index), new LAsStep(step));
}

// Unlike InsertStep, this keeps the very pointer it is given. The step must come from new, and the
// list deletes it later, so the caller must not.
void LAsStepList::InsertStepNext(LAsStep* step) {
    if (step == nullptr) {
        return;
    }
    steps_.insert(hasCurrent_ ? current_ : steps_.end(), step);
}

// The pointer returned still belongs to the list and dangles after Clear.
LAsStep* LAsStepList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return *std::next(steps_.begin(), index);
}

void LAsStepList::Clear() {
    for (LAsStep* step : steps_) {
        delete step;
    }
    steps_.clear();
    // Clearing the list invalidates the old iterator, so the cursor is reset along with it.
    current_ = steps_.end();
    hasCurrent_ = false;
}

void LAsStepList::ResetCurrentPosition() {
    current_ = steps_.begin();
    // On an empty list begin() equals end(), so there is no current step and GetActiveStep returns
    // null.
    hasCurrent_ = current_ != steps_.end();
}

// Finds the step by address, not by id, so only a pointer held in this list, such as one from
// GetAt, can match. Any other pointer leaves the cursor where it was.
void LAsStepList::SetActiveStep(const LAsStep* step) {
    for (auto at = steps_.begin(); at != steps_.end(); ++at) {
        if (*at == step) {
            current_ = at;
            hasCurrent_ = true;
            return;
        }
    }
}

LAsStep* LAsStepList::GetActiveStep() const { return hasCurrent_ ? *current_ : nullptr; }

// Looks at no more than count steps after the current one, which is itself not examined. With the
// cursor on the first step and a count of 2, the second and third are checked; a count of 0 finds
// nothing.
LAsStep* LAsStepList::SearchNext(LAsStepID id, int count) const {
    if (!hasCurrent_) {
        return nullptr;
    }
    auto at = current_;
    for (int looked = 0; looked < count; ++looked) {
        if (++at == steps_.end()) {
            break;
        }
        if ((*at)->GetStepId() == id) {
            return *at;
        }
    }
    return nullptr;
}

unsigned long LAsStepList::GetTotalTime() const {
    unsigned long total = 0;
    for (const LAsStep* step : steps_) {
        total += step->GetEstimatedTime();
    }
    return total;
}

unsigned long LAsStepList::GetTotalProgress() const {
    const unsigned long total = GetTotalTime();
    // An empty list, or steps without estimates, would otherwise divide by zero below.
    if (total == 0) {
        return 0;
    }
    unsigned long done = 0;
    for (const LAsStep* step : steps_) {
        // Progress counts as a percentage of the step's estimate, cut to a whole number. Estimates
        // of 30 and 10 at 50 and 100 percent give 15 + 10 = 25, and 25 * 100 / 40 returns 62.
        done += static_cast<unsigned long>(static_cast<double>(step->GetProgress()) * 0.01 *
                                           static_cast<double>(step->GetEstimatedTime()));
    }
    return done * 100 / total;
}
