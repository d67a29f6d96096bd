// The HDV and MICROMV receive of the simulated camcorder.
#include "TsReceive.h"

#include "os/Path.h"

#include <vector>

namespace Velmora::SimCam {

// Captures the recordings a tape plays into numbered files. Start checks the name pattern and
// launches a thread on which FeedTape calls Frame for each position passed; Frame then opens,
// extends or closes the file, depending on the batch item and the stretch at that position. The
// open file, its path and its number belong to that thread while it runs, so Stop joins it before
// closing what is left. Each opening and closing is queued as events on DeviceEvents.
std::optional<std::u16string> FileNameOf(const std::u16string& pattern, int number) {
    std::u16string name;
    bool converted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%') {
            name += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
            name += u'%';
            ++i;
            continue;
        }
        size_t at = i + 1;
        // Only looks at the zero; the loop below reads it again as part of the width. With number
        // 7, "%04d" gives "0007" and "%4d" gives three spaces and a 7.
        const bool zeros = at < pattern.size() && pattern[at] == u'0';
        int width = 0;
        // The bound on width ends the loop after a few digits, before the int could overflow; the
        // check below refuses widths above 32.
        while (at < pattern.size() && pattern[at] >= u'0' && pattern[at] <= u'9' && width < 100) {
            width = width * 10 + (pattern[at++] - u'0');
        }
        if (converted || at >= pattern.size() || pattern[at] != u'd' || width > 32) {
            return std::nullopt;
        }
        std::u16string digits;
        for (char c : std::to_string(number)) {
            digits += static_cast<char16_t>(c);
        }
        while (static_cast<int>(digits.size()) < width) {
            digits.insert(digits.begin(), zeros ? u'0' : u' ');
        }
        name += digits;
        converted = true;
        i = at;
    }
    // A pattern without a number would give every recording the same name.
    if (!converted) {
        return std::nullopt;
    }
    return name;
}

TsReceive::TsReceive(TapeUnit& tape, DeviceEvents& events, bool hdv)
    : m_tape(tape), m_events(events), m_hdv(hdv) {}

TsReceive::~TsReceive() {
    Stop();
}

HRESULT TsReceive::Start(const ReceiveSettings& settings) {
    if (Running()) {
        return S_FALSE;
    }
    if (!FileNameOf(settings.pattern, settings.firstNumber)) {
        return E_INVALIDARG;
    }
    if (!m_maker) {
        m_maker.emplace(m_hdv, m_tape.Scenario().pal);
    }
    if (!m_maker->ok()) {
        return E_FAIL;
    }
    m_settings = settings;
    m_number = settings.firstNumber;
    // A new window has its own state, so progress through an earlier batch does not carry over.
    m_batch = BatchWindow(settings.batch);
    m_batchStarted = !settings.batch.empty();
    // Must be cleared before the thread starts, as an earlier Stop leaves it set and the loop
    // would end at once.
    m_stopping = false;
    m_thread = std::thread([this] {
        FeedTape(
            m_tape, m_lock, m_wake, m_stopping, [this](int64_t position) { Frame(position); },
            [this](bool playing) {
                if (!playing) {
                    // Play after a stop or pause therefore begins a new file, even within the same
                    // recording.
                    CloseFile();
                }
                m_events.StreamRunning(playing);
            });
    });
    return S_OK;
}

HRESULT TsReceive::Stop() {
    if (!Running()) {
        return S_FALSE;
    }
    StopFeeding(m_lock, m_wake, m_stopping, m_thread);
    // The loop's last turn may have reported a running stream, so the end is told here.
    m_events.StreamRunning(false);
    CloseFile();
    return S_OK;
}

void TsReceive::CloseFile() {
    if (m_file == nullptr) {
        return;
    }
    std::fclose(m_file);
    m_file = nullptr;
    m_fileOf = nullptr;
    DeviceEvent event;
    event.file = true;
    event.path = m_path;
    // Frame raised the number when it opened the file, so this file's own number is one less.
    event.value = static_cast<uint32_t>(m_number - 1);
    event.date = m_fileDate;
    event.code = CAPTURE_EVENT_FILE_CAPTURED;
    m_events.Queue(event);
    event.code = CAPTURE_EVENT_FILE_CLOSED;
    m_events.Queue(event);
}

void TsReceive::Frame(int64_t position) {
    if (m_batchStarted) {
        const BatchWindow::Step step = m_batch.At(m_tape, position);
        if (step != BatchWindow::Step::Take) {
            // Closing on Skip and on ItemDone gives two items within one recording a file each.
            CloseFile();
            if (step == BatchWindow::Step::ItemDone) {
                m_events.Queue(CAPTURE_EVENT_BATCH_ITEM_DONE, 0);
            }
            return;
        }
    }
    const TapeSpot spot = m_tape.SpotAt(position);
    if (spot.stretch == nullptr || spot.stretch->blank) {
        CloseFile();
        return;
    }
    std::vector<uint8_t> bytes;
    // Recordings are told apart by the address of their stretch, so two that follow each other
    // without a blank still get separate files.
    if (spot.stretch != m_fileOf) {
        CloseFile();
        const auto name = FileNameOf(m_settings.pattern, m_number);
        m_path = m_settings.folder + u"/" + name.value_or(u"") + (m_hdv ? u".m2t" : u".mmv");
        m_file = std::fopen(Os::ToNativePath(m_path).c_str(), "wbx");
        if (m_file == nullptr) {
            return; // a file that is there already, or a folder that cannot be written: nothing captured
        }
        ++m_number;
        m_fileOf = spot.stretch;
        m_fileDate.reset();
        if (spot.stretch->hasDate) {
            m_fileDate = spot.stretch->date;
        }
        DeviceEvent event;
        event.file = true;
        event.path = m_path;
        event.value = static_cast<uint32_t>(m_number - 1);
        event.date = m_fileDate;
        event.code = CAPTURE_EVENT_FILE_OPENED;
        m_events.Queue(event);
        m_maker->Begin(bytes);
    }
    m_maker->Frame(bytes, PacksOf(*spot.stretch, spot.frameInStretch, m_tape.Scenario().pal, position));
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        // Closing also forgets the stretch, so the next frame of the same recording opens a file
        // with the next number.
        CloseFile();
    }
}

} // namespace Velmora::SimCam
