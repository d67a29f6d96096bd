// The copy dialogs of picked items: targets and safe names, wave formats, the contexts' registry, the
// copy steps, the picker's reports turned into the dialogs' own messages, and the import of a copied
// movie.
#include "ReelcraftPages/DlgProgressForQave.h"

#include "ReelcraftPages/DlgProgress.h"

#include "ProgressDialogParts.h"

#include "ReelcraftShell/ErrorMessageHandler.h"
#include "ReelcraftShell/WavSetHeader.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CommonControls/CommonControlsEx.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "os/File.h"
#include "os/Text.h"
#include "pkr/PKRContents.h"

#include <charconv>
#include <exception>
#include <mutex>

namespace Velmora {
namespace {

constexpr UINT_PTR kCopyWatchdogTimer = 101;
constexpr UINT kCopyWatchdogMs = 10000;
constexpr UINT IDS_SERVER_REFUSED_COPY = 57345;
// Window changes the picker's thread asks of the dialog's own: the watchdog started again, the
// Cancel button disabled.
constexpr UINT kRestartCopyWatchdog = WM_APP + 0x61;
constexpr UINT kDisableCopyCancel = WM_APP + 0x62;

// The registry of every open copy context of the process. A report is looked up under its lock and
// delivered under it, so a dialog that closes its contexts waits for a delivery under way.
// The picker is handed a context's number, never its address: a report with a number the registry
// no longer holds (a copy reporting after its end) finds nothing.
std::mutex& CopyRegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<uintptr_t, CopyContext*>& LiveCopyContexts() {
    static std::map<uintptr_t, CopyContext*> live;
    return live;
}

uintptr_t g_lastCopyContextNumber = 0;

bool MimeContains(const std::u16string& text, const char16_t* part) {
    return text.find(part) != std::u16string::npos;
}

// A property read as a whole decimal number; 0 when it is none.
long long WholeNumberOf(const std::u16string& text) {
    const std::string digits = Os::Utf16ToUtf8(text);
    long long value = 0;
    const char* begin = digits.data();
    while (begin != digits.data() + digits.size() && *begin == ' ') {
        ++begin;
    }
    const auto [end, error] = std::from_chars(begin, digits.data() + digits.size(), value);
    return error == std::errc() ? value : 0;
}

size_t Utf8ByteLength(const std::u16string& text) {
    return Os::Utf16ToUtf8(text).size();
}

// The longest head of `text` of at most `bytes` UTF-8 bytes that does not split a character.
std::u16string CutToUtf8Bytes(const std::u16string& text, size_t bytes) {
    std::u16string head;
    size_t used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool pair = (text[i] >= 0xD800 && text[i] <= 0xDBFF) && i + 1 < text.size();
        const std::u16string unit = pair ? text.substr(i, 2) : text.substr(i, 1);
        const size_t size = Utf8ByteLength(unit);
        if (used + size > bytes) {
            break;
        }
        head += unit;
        used += size;
        i += pair ? 1 : 0;
    }
    return head;
}

} // namespace

// ---- wave formats

WaveFormatInfo WaveFormatInfo::ForItem(const std::u16string& mimeType, const std::u16string& rate,
                                       const std::u16string& channels) {
    WaveFormatInfo format;
    const long long hertz = WholeNumberOf(rate);
    if (hertz >= 8000 && hertz <= 192000) {
        format.sampleRate = static_cast<uint32_t>(hertz);
    }
    const long long count = WholeNumberOf(channels);
    if (count >= 1 && count <= 8) {
        format.channels = static_cast<uint16_t>(count);
    }
    if (MimeContains(mimeType, u"audio/L8")) {
        format.bitsPerSample = 8;
    } else if (MimeContains(mimeType, u"audio/L16")) {
        format.bitsPerSample = 16;
    } else if (MimeContains(mimeType, u"audio/L24")) {
        format.bitsPerSample = 24;
    }
    return format;
}

// ---- the picker's items

size_t PickedContentsItems::Count() const {
    return m_contents ? m_contents->size() : 0;
}

bool PickedContentsItems::TreePath(size_t index, std::u16string& out) const {
    return index < Count() && (*m_contents)[index].GetUITreePath(&out) == 0;
}

bool PickedContentsItems::NeedsDownload(size_t index) const {
    return index < Count() && (*m_contents)[index].bNeedDownLoad() != 0;
}

bool PickedContentsItems::Size(size_t index, uint64_t& bytes) const {
    PKRBasicProperties basic;
    if (index >= Count() || (*m_contents)[index].GetBasicProperties(&basic) != 0) {
        return false;
    }
    bytes = basic.size;
    return true;
}

bool PickedContentsItems::Property(size_t index, int32_t id, std::u16string& out) const {
    return index < Count() && (*m_contents)[index].GetPropertyValue(&out, id) == 0;
}

bool PickedContentsItems::Properties(size_t index, int32_t id, std::vector<std::u16string>& out) const {
    return index < Count() && (*m_contents)[index].GetPropertyValue(&out, id) == 0;
}

bool PickedContentsItems::Copy(size_t index, const std::u16string& target, int flags, CopyCallback callback,
                               void* context) {
    return index < Count() && (*m_contents)[index].CopyContents(target, flags, callback, context) == 0;
}

void PickedContentsItems::Cancel(size_t index) {
    if (index < Count()) {
        (*m_contents)[index].CopyCancel();
    }
}

ChosenPickerContents::ChosenPickerContents(std::vector<PKRContents> chosen, std::shared_ptr<void> picker)
    : PickedContentsItems(&m_chosen), m_picker(std::move(picker)), m_chosen(std::move(chosen)) {}

ChosenPickerContents::~ChosenPickerContents() = default;

// ---- the run shared by both dialogs

QaveCopyRun::QaveCopyRun(QaveCopyItems* items, bool stillFolder)
    : m_items(items), m_stillFolder(stillFolder) {}

QaveCopyRun::~QaveCopyRun() {
    CloseCopies();
}

CString QaveCopyRun::MakeSafeFileName(const CString& title) {
    static constexpr struct {
        char16_t from;
        char16_t to;
    } kSubstitutes[] = {{u'_', u'_'}, {u'"', u'`'}, {u'*', u'+'}, {u',', u'\''}, {u'/', u'%'}, {u':', u'i'},
                        {u';', u'j'}, {u'<', u'{'}, {u'>', u'}'}, {u'\\', u'&'}, {u'|', u'I'}, {u'?', u'!'}};
    std::u16string safe;
    for (const char16_t c : std::u16string_view(title.GetString())) {
        if (c < 0x20 || c == 0x7F) {
            continue;
        }
        bool replaced = false;
        for (const auto& each : kSubstitutes) {
            if (c == each.from) {
                safe += u'_';
                safe += each.to;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            safe += c;
        }
    }
    if (safe.find_first_not_of(u'.') == std::u16string::npos) {
        return CString(u"_");
    }
    if (Utf8ByteLength(safe) > kLongestName) {
        const size_t dot = safe.rfind(u'.');
        std::u16string extension =
            dot != std::u16string::npos && dot > 0 ? safe.substr(dot) : std::u16string();
        if (Utf8ByteLength(extension) > kLongestName / 2) {
            extension.clear();
        }
        const std::u16string stem =
            dot != std::u16string::npos && !extension.empty() ? safe.substr(0, dot) : safe;
        safe = CutToUtf8Bytes(stem, kLongestName - Utf8ByteLength(extension)) + extension;
    }
    return CString(safe.c_str());
}

CString QaveCopyRun::ExtensionForMimeType(const std::u16string& mime) {
    if (MimeContains(mime, u"audio/mpeg")) {
        return u".mp3";
    }
    if (MimeContains(mime, u"audio/x-wav") || MimeContains(mime, u"audio/L16") ||
        MimeContains(mime, u"audio/L24")) {
        return u".wav";
    }
    if (MimeContains(mime, u"video/mpeg") || MimeContains(mime, u"video/x-mp2t")) {
        return u".mpg";
    }
    if (MimeContains(mime, u"image/gif")) {
        return u".gif";
    }
    if (MimeContains(mime, u"image/png")) {
        return u".png";
    }
    if (MimeContains(mime, u"image/x-bmp") || MimeContains(mime, u"image/bmp")) {
        return u".bmp";
    }
    if (MimeContains(mime, u"image/tiff")) {
        return u".tif";
    }
    return u".jpg";
}

CString QaveCopyRun::MakeTarget(size_t index, const CString* title) {
    LString folder;
    try {
        const LFolder& base = m_stillFolder ? LUnique::GetInstance()->GetStillFolder()
                                            : LUnique::GetInstance()->GetWorkAndCaptureFolder();
        if (!LTemporaryNameCreator::CreateTempFolderName(base.GetPath(), u"NW", folder) ||
            Os::CreateFolder(folder.Text()) != 0) {
            return CString();
        }
    } catch (const std::exception&) {
        return CString();
    }
    std::u16string own;
    if (title == nullptr) {
        m_items->Property(index, PROP_TITLE, own);
    }
    const CString safe = MakeSafeFileName(title ? *title : CString(own.c_str()));
    const int dot = safe.ReverseFind(u'.');
    std::u16string mime;
    m_items->Property(index, PROP_MIME_TYPE, mime);
    CString extension = dot > 0 ? safe.Mid(dot) : CString();
    CString target;
    if (extension.IsEmpty()) {
        extension = ExtensionForMimeType(mime);
        target.Format(u"%s/%s%s", folder.GetString(), safe.GetString(), extension.GetString());
    } else {
        target.Format(u"%s/%s", folder.GetString(), safe.GetString());
    }
    if (extension.CompareNoCase(u".wav") == 0) {
        std::u16string rate;
        std::u16string channels;
        m_items->Property(index, PROP_SAMPLE_RATE, rate);
        m_items->Property(index, PROP_CHANNELS, channels);
        m_waveFormats[target] = WaveFormatInfo::ForItem(mime, rate, channels);
    }
    return target;
}

bool QaveCopyRun::StartCopy(size_t index, const CString& target, int flags) {
    auto* context = new CopyContext(this, index, target);
    {
        std::lock_guard<std::mutex> hold(CopyRegistryLock());
        context->m_number = ++g_lastCopyContextNumber;
        LiveCopyContexts()[context->m_number] = context;
        m_contexts.push_back(context);
        m_running = context;
    }
    if (m_items->Copy(index, target.Str(), flags, &QaveCopyRun::OnCopyReport,
                      reinterpret_cast<void*>(context->m_number))) {
        return true;
    }
    // The copy never started: it holds nothing and reports nothing.
    std::lock_guard<std::mutex> hold(CopyRegistryLock());
    context->m_open = false;
    context->m_ended = true;
    if (m_running == context) {
        m_running = nullptr;
    }
    Release(context);
    return false;
}

bool QaveCopyRun::CancelRunningCopy() {
    size_t index = 0;
    {
        std::lock_guard<std::mutex> hold(CopyRegistryLock());
        if (m_running == nullptr) {
            return false;
        }
        m_running->m_open = false;
        index = m_running->index;
        m_running = nullptr;
    }
    m_items->Cancel(index);
    return true;
}

void QaveCopyRun::CloseCopies() {
    CancelRunningCopy();
    std::lock_guard<std::mutex> hold(CopyRegistryLock());
    for (CopyContext* context : m_contexts) {
        context->m_open = false;
        Release(context);
    }
    m_contexts.clear();
    m_window = HWND();
}

void QaveCopyRun::Release(CopyContext* context) {
    if (--context->m_holders == 0) {
        LiveCopyContexts().erase(context->m_number);
        delete context;
    }
}

void QaveCopyRun::OnCopyReport(void* raw, unsigned long code, unsigned long value) {
    std::lock_guard<std::mutex> hold(CopyRegistryLock());
    const auto found = LiveCopyContexts().find(reinterpret_cast<uintptr_t>(raw));
    if (found == LiveCopyContexts().end()) {
        return;
    }
    CopyContext* context = found->second;
    const bool ends = code == COPY_ENDED || code == COPY_FINISHED;
    if (context->m_open) {
        if (ends && context->run->m_running == context) {
            context->run->m_running = nullptr;
        }
        context->run->OnCopyNotify(*context, code, value);
    }
    if (ends && !context->m_ended) {
        // The copy is done with its context.
        context->m_ended = true;
        context->m_open = false;
        Release(context);
    }
}

void QaveCopyRun::WrapWaveFile(const CString& target) {
    const auto format = m_waveFormats.find(target);
    if (format == m_waveFormats.end()) {
        return;
    }
    try {
        CWavSetHeader(target, target, format->second.bitsPerSample, format->second.sampleRate,
                      format->second.channels)
            .WriteWaveFile();
    } catch (const std::exception&) {
        // The raw file stays as it was copied.
    }
}

void QaveCopyRun::Post(UINT message, WPARAM wParam) {
    if (const HWND window = m_window.load()) {
        PostMessageW(window, message, wParam, 0);
    }
}

void QaveCopyRun::PostCopyEnd(unsigned long status) {
    if (status == kCopyCancelled) {
        Post(WM_PROGRESS_CLOSE, 1);
    } else {
        Post(WM_CORE_ERROR, status);
    }
}

void QaveCopyRun::DropLastTarget() {
    if (!copiedFiles.empty()) {
        copiedFiles.pop_back();
    }
    Post(WM_PROGRESS_DONE);
}

void QaveCopyRun::GiveUpRunningCopy() {
    if (CancelRunningCopy() && !copiedFiles.empty()) {
        copiedFiles.pop_back();
    }
}

void QaveCopyRun::ChangeMessage(CWnd& dialog, CString& stored, const CString& text) {
    if (text == stored) {
        return;
    }
    stored = text;
    if (dialog.m_hWnd && dialog.IsWindowEnabled()) {
        dialog.PostMessage(WM_PROGRESS_TEXT, 0, 0);
    }
}

// ---- DlgProgressForQave

BEGIN_MESSAGE_MAP(DlgProgressForQave, TolvaneDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgProgressForQave::DlgProgressForQave(std::vector<PKRContents>* contents, bool stillFolder, CWnd* parent)
    : TolvaneDialog(IDD, parent), QaveCopyRun(nullptr, stillFolder) {
    m_ownItems = std::make_unique<PickedContentsItems>(contents);
    m_items = m_ownItems.get();
}

DlgProgressForQave::DlgProgressForQave(QaveCopyItems& items, bool stillFolder, CWnd* parent)
    : TolvaneDialog(IDD, parent), QaveCopyRun(&items, stillFolder) {}

DlgProgressForQave::~DlgProgressForQave() {
    CloseCopies();
}

void DlgProgressForQave::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDCANCEL, m_cancelButton);
    DDX_Control(exchange, ProgressParts::kItemBar, m_progress);
    DDX_Control(exchange, ProgressParts::kMessageControl, m_messageText);
}

BOOL DlgProgressForQave::OnInitDialog() {
    TolvaneDialog::OnInitDialog();
    m_progress.SendMessage(PBM_SETRANGE32, 0, 100);
    m_cancelButton.ShowWindow(SW_SHOW);
    ProgressParts::OpenTitle(*this, title);
    m_messageText.SetWindowText(message);
    m_animationTimer = SetTimer(ProgressParts::kAnimationTimer, ProgressParts::kAnimationPeriodMs);
    SetWindow(m_hWnd);
    if (m_items->Count() > 0) {
        CopyNext();
    }
    return TRUE;
}

void DlgProgressForQave::SetMessage(const CString& text) {
    ChangeMessage(*this, message, text);
}

void DlgProgressForQave::CopyNext() {
    ProgressParts::StopTimer(*this, m_watchdogTimer);
    while (m_next < m_items->Count()) {
        const CString target = MakeTarget(m_next, nullptr);
        m_copying = m_next++;
        if (target.IsEmpty()) {
            continue;
        }
        copiedFiles.push_back(target);
        m_watchdogTimer = SetTimer(kCopyWatchdogTimer, kCopyWatchdogMs);
        if (StartCopy(m_copying, target, 0)) {
            return;
        }
        copiedFiles.pop_back();
    }
    ProgressParts::StopTimer(*this, m_watchdogTimer);
    EndDialog(IDOK);
}

void DlgProgressForQave::OnCopyNotify(CopyContext& context, unsigned long code, unsigned long value) {
    Post(kRestartCopyWatchdog);
    const size_t count = m_items->Count();
    switch (code) {
    case COPY_PROGRESS:
        Post(WM_PROGRESS_POS, count ? (value + context.index * 100) / count : 0);
        break;
    case COPY_ENDED:
        PostCopyEnd(value);
        break;
    case COPY_FINISHED:
        WrapWaveFile(context.targetPath);
        Post(WM_PROGRESS_DONE);
        break;
    default:
        break;
    }
}

LRESULT DlgProgressForQave::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PROGRESS_DONE:
        CopyNext();
        return 0;
    case WM_PROGRESS_CLOSE:
    case WM_CORE_ERROR:
        // The item failed or was cancelled: its target goes from the result.
        DropLastTarget();
        return 0;
    case WM_PROGRESS_TEXT:
        ProgressParts::ShowTextWhenChanged(m_messageText, message);
        return 0;
    case WM_PROGRESS_POS:
        ProgressParts::SetBar(m_progress, wParam);
        return 0;
    case kRestartCopyWatchdog:
        ProgressParts::RestartTimer(*this, m_watchdogTimer, kCopyWatchdogTimer, kCopyWatchdogMs);
        return 0;
    default:
        return TolvaneDialog::WindowProc(msg, wParam, lParam);
    }
}

void DlgProgressForQave::OnTimer(UINT_PTR id) {
    if (id == ProgressParts::kAnimationTimer) {
        ProgressParts::AnimateBar(m_progress);
    } else if (id == kCopyWatchdogTimer) {
        ProgressParts::StopTimer(*this, m_watchdogTimer);
        // A copy silent for ten seconds is given up: stopped, its target out of the result, the next
        // item started.
        GiveUpRunningCopy();
        PostMessage(WM_PROGRESS_DONE, 0, 0);
    }
}

void DlgProgressForQave::OnCancel() {
    if (m_cancelButton.m_hWnd) {
        m_cancelButton.EnableWindow(FALSE);
    }
    if (m_items->Count() > 0) {
        CloseCopies();
    }
    TolvaneDialog::OnCancel();
}

void DlgProgressForQave::OnDestroy() {
    ProgressParts::StopTimer(*this, m_animationTimer);
    ProgressParts::StopTimer(*this, m_watchdogTimer);
    // Closed while an item is copied (Enter reaches the base dialog): the copy stops and its
    // unfinished target is no result.
    GiveUpRunningCopy();
    CloseCopies();
    Default();
}

// ---- DlgProgressForQavePlusAllProgress

BEGIN_MESSAGE_MAP(DlgProgressForQavePlusAllProgress, TolvaneDialog2)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgProgressForQavePlusAllProgress::DlgProgressForQavePlusAllProgress(std::vector<PKRContents>* contents,
                                                                     bool stillFolder, CWnd* parent,
                                                                     bool importAtOnce, ILClipKeeper* keeper)
    : TolvaneDialog2(IDD, parent), QaveCopyRun(nullptr, stillFolder), m_importAtOnce(importAtOnce),
      m_keeper(keeper) {
    m_ownItems = std::make_unique<PickedContentsItems>(contents);
    m_items = m_ownItems.get();
}

DlgProgressForQavePlusAllProgress::DlgProgressForQavePlusAllProgress(QaveCopyItems& items, bool stillFolder,
                                                                     CWnd* parent, bool importAtOnce,
                                                                     ILClipKeeper* keeper)
    : TolvaneDialog2(IDD, parent), QaveCopyRun(&items, stillFolder), m_importAtOnce(importAtOnce),
      m_keeper(keeper) {}

DlgProgressForQavePlusAllProgress::~DlgProgressForQavePlusAllProgress() {
    CloseCopies();
}

void DlgProgressForQavePlusAllProgress::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog2::DoDataExchange(exchange);
    ProgressParts::ExchangeItemControls(exchange, m_cancelButton, m_progress, m_overallProgress,
                                        m_messageText, m_itemName, m_itemPercent, m_itemCount);
}

BOOL DlgProgressForQavePlusAllProgress::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_progress.SendMessage(PBM_SETRANGE32, 0, 100);
    m_overallProgress.SendMessage(PBM_SETRANGE32, 0, 100);
    m_cancelButton.ShowWindow(SW_SHOW);
    ProgressParts::OpenTitle(*this, m_title);
    m_messageText.SetWindowText(m_message);
    m_animationTimer = SetTimer(ProgressParts::kAnimationTimer, ProgressParts::kAnimationPeriodMs);
    m_lastGroup.Empty();
    SetWindow(m_hWnd);
    if (m_items->Count() > 0) {
        CopyNext();
    }
    return TRUE;
}

void DlgProgressForQavePlusAllProgress::SetMessage(const CString& text) {
    ChangeMessage(*this, m_message, text);
}

void DlgProgressForQavePlusAllProgress::CopyNext() {
    ProgressParts::StopTimer(*this, m_watchdogTimer);
    const auto end = [&](INT_PTR result) {
        CloseCopies();
        EndDialog(static_cast<int>(result));
    };
    if (m_cancelButton.m_hWnd && !m_cancelButton.IsWindowEnabled()) {
        end(IDCANCEL);
        return;
    }
    while (m_next < m_items->Count()) {
        CString name;
        if (m_importAtOnce) {
            LString temporary;
            LTemporaryNameCreator::CreateTempFileName(LString(), u"Rlq", u"mpg", temporary);
            name = CString(temporary.GetString()).Mid(1);
        }
        const CString target = MakeTarget(m_next, m_importAtOnce ? &name : nullptr);
        m_copying = m_next++;
        if (target.IsEmpty()) {
            continue;
        }
        if (m_importAtOnce) {
            MovieFacts facts;
            m_items->Properties(m_copying, PROP_CHAPTER_TIMES, facts.chapterTimes);
            std::u16string text;
            facts.bilingual = m_items->Property(m_copying, PROP_AUDIO_KIND, text) && text == u"3" ? 1 : 0;
            text.clear();
            m_items->Property(m_copying, PROP_GROUP, text);
            facts.group = text.c_str();
            text.clear();
            m_items->Property(m_copying, PROP_MOVIE_NAME, text);
            facts.name = text.c_str();
            m_facts[target] = std::move(facts);
        }
        m_lastStarted = m_next == m_items->Count();
        copiedFiles.push_back(target);
        m_watchdogTimer = SetTimer(kCopyWatchdogTimer, kCopyWatchdogMs);
        if (StartCopy(m_copying, target, kCopyFlags)) {
            return;
        }
        copiedFiles.pop_back();
    }
    end(IDOK);
}

void DlgProgressForQavePlusAllProgress::OnCopyNotify(CopyContext& context, unsigned long code,
                                                     unsigned long value) {
    Post(kRestartCopyWatchdog);
    switch (code) {
    case COPY_STARTED:
        m_copyEnded = false;
        break;
    case COPY_PROGRESS:
        Post(WM_PROGRESS_POS, value);
        break;
    case COPY_ENDED:
        m_copyEnded = true;
        PostCopyEnd(value);
        break;
    case COPY_FINISHED:
        if (m_copyEnded) {
            break;
        }
        WrapWaveFile(context.targetPath);
        if (m_importAtOnce) {
            if (m_lastStarted) {
                Post(kDisableCopyCancel);
            }
            ImportCopiedMovie(context.targetPath);
            Post(WM_PROGRESS_POS, 100);
        }
        Post(WM_PROGRESS_DONE);
        break;
    default:
        break;
    }
}

void DlgProgressForQavePlusAllProgress::ImportCopiedMovie(const CString& target) {
    const auto facts = m_facts.find(target);
    if (facts == m_facts.end()) {
        return;
    }
    try {
        LFile file(LString(target.GetString()), 0);
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
        LVideoSource source(file, false);
        const LAudioFormat::AUDIO_MODE mode =
            facts->second.bilingual ? LAudioFormat::AM_DUAL : LAudioFormat::AM_STEREO;
        for (const std::u16string& time : facts->second.chapterTimes) {
            source.SetInPointInfo(LVideoIndexInfo(LVideoTime(WholeNumberOf(time)), LString(), true, mode));
        }
        source.SetName(LString(facts->second.name.GetString()));
        // Groups are told apart without regard to case, as the page counted their folders.
        if (facts->second.group.CompareNoCase(m_lastGroup) != 0) {
            source.SetCreateNewFolder(true);
            m_lastGroup = facts->second.group;
        }
        LVideoSourceList movies;
        movies.AddVideoSource(source);
        if (m_keeper != nullptr) {
            m_keeper->MakeCuts(movies);
        }
    } catch (const FileErrorException&) {
        // The movie is skipped.
    }
}

void DlgProgressForQavePlusAllProgress::ShowItemProgress(unsigned percent) {
    const unsigned v = percent >= 100 ? 99 : percent;
    ProgressParts::SetBar(m_progress, v);
    const size_t count = m_items->Count();
    const size_t current = m_next > 0 ? m_next - 1 : 0;
    ProgressParts::SetBar(m_overallProgress, count ? (v + current * 100) / count : 0);
    std::u16string name;
    m_items->Property(current, PROP_TITLE, name);
    ProgressParts::ShowTextWhenChanged(m_itemName, CString(name.c_str()));
    CString text;
    text.Format(u"%d %%", static_cast<int>(v));
    ProgressParts::ShowTextWhenChanged(m_itemPercent, text);
    text.Format(u"%d / %d", static_cast<int>(current + 1), static_cast<int>(count));
    ProgressParts::ShowTextWhenChanged(m_itemCount, text);
}

LRESULT DlgProgressForQavePlusAllProgress::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PROGRESS_DONE:
        CopyNext();
        return 0;
    case WM_CORE_ERROR:
        if (wParam == kCopyRefused) {
            CString text;
            text.LoadString(IDS_SERVER_REFUSED_COPY);
            AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        }
        [[fallthrough]];
    case WM_PROGRESS_CLOSE:
        DropLastTarget();
        return 0;
    case WM_PROGRESS_TEXT:
        ProgressParts::ShowTextWhenChanged(m_messageText, m_message);
        return 0;
    case WM_PROGRESS_POS:
        ShowItemProgress(static_cast<unsigned>(wParam));
        return 0;
    case kRestartCopyWatchdog:
        ProgressParts::RestartTimer(*this, m_watchdogTimer, kCopyWatchdogTimer, kCopyWatchdogMs);
        return 0;
    case kDisableCopyCancel:
        if (m_cancelButton.m_hWnd) {
            m_cancelButton.EnableWindow(FALSE);
        }
        return 0;
    default:
        return TolvaneDialog2::WindowProc(msg, wParam, lParam);
    }
}

void DlgProgressForQavePlusAllProgress::OnTimer(UINT_PTR id) {
    if (id == ProgressParts::kAnimationTimer) {
        ProgressParts::AnimateBar(m_progress);
        ProgressParts::AnimateBar(m_overallProgress);
    } else if (id == kCopyWatchdogTimer) {
        ProgressParts::StopTimer(*this, m_watchdogTimer);
        // Without the import at once a silent copy is given up as the first dialog gives it up; a
        // movie imported at once is waited for.
        if (!m_importAtOnce) {
            GiveUpRunningCopy();
            PostMessage(WM_PROGRESS_DONE, 0, 0);
        }
    }
}

void DlgProgressForQavePlusAllProgress::OnCancel() {
    if (m_cancelButton.m_hWnd) {
        m_cancelButton.EnableWindow(FALSE);
    }
    if (m_items->Count() == 0) {
        TolvaneDialog2::OnCancel();
        return;
    }
    // The running copy is stopped; its end report brings the next step, which sees the disabled
    // button and ends the dialog. Between two items the pending step ends it.
    m_items->Cancel(m_copying);
}

void DlgProgressForQavePlusAllProgress::OnDestroy() {
    ProgressParts::StopTimer(*this, m_animationTimer);
    ProgressParts::StopTimer(*this, m_watchdogTimer);
    CloseCopies();
    Default();
}

} // namespace Velmora
