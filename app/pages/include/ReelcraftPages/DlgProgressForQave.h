// The copy dialogs of picked items that are not plain files (media-server items above all): each item
// is copied to a folder of its own on the local disk through the picker's copy operation, one at a
// time, with the bars and texts of the progress dialogs. DlgProgressForQave hands its caller the
// list of local files; DlgProgressForQavePlusAllProgress copies movies for the capture page and,
// when asked, makes each copied movie cuts of the movie manager at once.
//
// A copy reports on a thread of the picker through a CopyContext. The contexts live in a registry
// of the process, counted by the dialog and by the running copy: a dialog that closes cancels its
// running copy and closes its contexts first, so a report that comes later reaches nothing.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

class ILClipKeeper;
class PKRContents;
class QaveCopyRun;

// The PCM format a raw wave item is wrapped with.
struct RLQPAGES_API WaveFormatInfo {
    uint32_t sampleRate = 44100;
    uint16_t bitsPerSample = 16;
    uint16_t channels = 2;

    // From the item's MIME type ("audio/L8", "audio/L16", "audio/L24" name the sample size) and its
    // rate and channel properties; a rate outside 8000 to 192000 Hz, a channel count outside 1 to 8
    // and an unreadable value take the defaults (44100 Hz, 2 channels, 16 bits).
    static WaveFormatInfo ForItem(const std::u16string& mimeType, const std::u16string& rate,
                                  const std::u16string& channels);
    bool operator==(const WaveFormatInfo&) const = default;
};

// The picked items as the copy dialogs reach them: properties, a copy with reports, its cancel.
class RLQPAGES_API QaveCopyItems {
public:
    using CopyCallback = void (*)(void* context, unsigned long code, unsigned long value);
    virtual ~QaveCopyItems() = default;
    virtual size_t Count() const = 0;
    // The item's place in the picker's tree ("qs://...", "hb://...", a file's URL).
    virtual bool TreePath(size_t index, std::u16string& out) const = 0;
    virtual bool NeedsDownload(size_t index) const = 0;
    // The size of the basic properties; false when they cannot be read.
    virtual bool Size(size_t index, uint64_t& bytes) const = 0;
    virtual bool Property(size_t index, int32_t id, std::u16string& out) const = 0;
    // Appends the property's texts.
    virtual bool Properties(size_t index, int32_t id, std::vector<std::u16string>& out) const = 0;
    // Starts the copy; its reports come to `callback` with `context`. False when it did not start.
    virtual bool Copy(size_t index, const std::u16string& target, int flags, CopyCallback callback,
                      void* context) = 0;
    virtual void Cancel(size_t index) = 0;
};

// The picker's own items (PKRContents::CopyContents and CopyCancel).
class RLQPAGES_API PickedContentsItems : public QaveCopyItems {
public:
    explicit PickedContentsItems(std::vector<PKRContents>* contents) : m_contents(contents) {}
    size_t Count() const override;
    bool TreePath(size_t index, std::u16string& out) const override;
    bool NeedsDownload(size_t index) const override;
    bool Size(size_t index, uint64_t& bytes) const override;
    bool Property(size_t index, int32_t id, std::u16string& out) const override;
    bool Properties(size_t index, int32_t id, std::vector<std::u16string>& out) const override;
    bool Copy(size_t index, const std::u16string& target, int flags, CopyCallback callback,
              void* context) override;
    void Cancel(size_t index) override;

private:
    std::vector<PKRContents>* m_contents;
};

// A copy of a picker's chosen items, which the caller reads and copies. `picker`, when given, is held
// until the copies are gone: the picker's contents manager, which answers them, lives as long as it.
class RLQPAGES_API ChosenPickerContents : public PickedContentsItems {
public:
    explicit ChosenPickerContents(std::vector<PKRContents> chosen, std::shared_ptr<void> picker = {});
    ~ChosenPickerContents() override;

private:
    std::shared_ptr<void> m_picker;
    std::vector<PKRContents> m_chosen;
};

// The items of `all` at `taken`, in that order; or each entry's item of its own items.
class RLQPAGES_API QaveCopySubset : public QaveCopyItems {
public:
    using Entry = std::pair<QaveCopyItems*, size_t>;
    QaveCopySubset(QaveCopyItems& all, const std::vector<size_t>& taken) {
        for (const size_t index : taken) {
            m_taken.emplace_back(&all, index);
        }
    }
    explicit QaveCopySubset(std::vector<Entry> entries) : m_taken(std::move(entries)) {}
    size_t Count() const override { return m_taken.size(); }
    bool TreePath(size_t index, std::u16string& out) const override {
        return index < m_taken.size() && Items(index).TreePath(m_taken[index].second, out);
    }
    bool NeedsDownload(size_t index) const override {
        return index < m_taken.size() && Items(index).NeedsDownload(m_taken[index].second);
    }
    bool Size(size_t index, uint64_t& bytes) const override {
        return index < m_taken.size() && Items(index).Size(m_taken[index].second, bytes);
    }
    bool Property(size_t index, int32_t id, std::u16string& out) const override {
        return index < m_taken.size() && Items(index).Property(m_taken[index].second, id, out);
    }
    bool Properties(size_t index, int32_t id, std::vector<std::u16string>& out) const override {
        return index < m_taken.size() && Items(index).Properties(m_taken[index].second, id, out);
    }
    bool Copy(size_t index, const std::u16string& target, int flags, CopyCallback callback,
              void* context) override {
        return index < m_taken.size() &&
               Items(index).Copy(m_taken[index].second, target, flags, callback, context);
    }
    void Cancel(size_t index) override {
        if (index < m_taken.size()) {
            Items(index).Cancel(m_taken[index].second);
        }
    }

private:
    QaveCopyItems& Items(size_t index) const { return *m_taken[index].first; }
    std::vector<Entry> m_taken;
};

// One started copy: its run and the item's target. Reports reach the run only while it is open; the
// picker knows it by its number in the registry.
class RLQPAGES_API CopyContext {
public:
    CopyContext(QaveCopyRun* owner, size_t item, const CString& target)
        : run(owner), index(item), targetPath(target) {}
    QaveCopyRun* const run;
    const size_t index;
    const CString targetPath;

private:
    friend class QaveCopyRun;
    uintptr_t m_number = 0; // what the picker is handed
    bool m_open = true;
    bool m_ended = false;
    int m_holders = 2; // the run and the copy
};

// What the two dialogs share: the items, the targets made for them, their wave formats and the copy
// contexts; the copy's reports, handed to the dialog's OnCopyNotify on the picker's thread.
class RLQPAGES_API QaveCopyRun {
public:
    // Picker property ids the dialogs read.
    enum : int32_t {
        PROP_TITLE = -3,
        PROP_MIME_TYPE = 297,
        PROP_SAMPLE_RATE = 114,
        PROP_CHANNELS = 130,
        PROP_CHAPTER_TIMES = 11222,
        PROP_AUDIO_KIND = 115,
        PROP_AUDIO_OTHER = 144,
        PROP_GROUP = 131,
        PROP_MOVIE_NAME = 501,
    };
    // The copy's reports.
    enum : unsigned long { COPY_STARTED = 100, COPY_PROGRESS = 101, COPY_ENDED = 102, COPY_FINISHED = 103 };
    static constexpr unsigned long kCopyCancelled = 2;
    static constexpr unsigned long kCopyRefused = 7;
    // The longest safe name, in UTF-8 bytes.
    static constexpr size_t kLongestName = 200;

    virtual ~QaveCopyRun();

    // A title made a file name: each of _ " * , / : ; < > \ | ? becomes "_" and a substitute (__ _`
    // _+ _' _% _i _j _{ _} _& _I _!), control characters go, a name of nothing or dots only becomes
    // "_", and a longer name is cut to 200 UTF-8 bytes keeping its extension.
    static CString MakeSafeFileName(const CString& title);
    // The extension chosen by a MIME type for a title without one (".jpg" when none matches).
    static CString ExtensionForMimeType(const std::u16string& mimeType);

    // The dialog's result: the target of every item copied, in item order.
    std::vector<CString> copiedFiles;
    const std::map<CString, WaveFormatInfo>& GetWaveFormats() const { return m_waveFormats; }
    size_t GetNextIndex() const { return m_next; }

protected:
    QaveCopyRun(QaveCopyItems* items, bool stillFolder);

    // The item's target in a new "NW" folder of the still or the work folder: the safe title, with
    // the extension its MIME type gives when it has none; `title` replaces the item's own. A wave
    // target's format is stored. Empty when the folder could not be made.
    CString MakeTarget(size_t index, const CString* title);
    // Starts the copy of item `index` to `target`; false (nothing left open) when it did not start.
    bool StartCopy(size_t index, const CString& target, int flags);
    // Cancels the running copy, if any, and closes its context: nothing it reports later arrives.
    // True when a copy was running.
    bool CancelRunningCopy();
    // Closes every context of this run (cancelling the running copy first).
    void CloseCopies();
    // A stored wave target rewritten as a WAV file of its format.
    void WrapWaveFile(const CString& target);
    void Post(UINT message, WPARAM wParam = 0);
    // The end report of a copy: 1538 for a cancelled copy, else 1541 with its status.
    void PostCopyEnd(unsigned long status);
    // The last target goes from the result (its copy failed or was cancelled); the next step follows.
    void DropLastTarget();
    // The running copy stopped and its target left out of the result.
    void GiveUpRunningCopy();
    // A new message line, shown by the dialog's own thread while it is enabled.
    static void ChangeMessage(CWnd& dialog, CString& stored, const CString& text);
    void SetWindow(HWND window) { m_window = window; }
    // The reports of an open context, on the picker's thread.
    virtual void OnCopyNotify(CopyContext& context, unsigned long code, unsigned long value) = 0;

    QaveCopyItems* m_items;
    std::unique_ptr<QaveCopyItems> m_ownItems;
    const bool m_stillFolder;
    size_t m_next = 0;
    size_t m_copying = 0;
    std::map<CString, WaveFormatInfo> m_waveFormats;

private:
    static void OnCopyReport(void* context, unsigned long code, unsigned long value);
    static void Release(CopyContext* context);

    std::vector<CopyContext*> m_contexts;
    CopyContext* m_running = nullptr;
    std::atomic<HWND> m_window{HWND()};
};

class RLQPAGES_API DlgProgressForQave : public TolvaneDialog, public QaveCopyRun {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDD = 119;
    // On the caller's picked items (not owned); `parent` may be null.
    DlgProgressForQave(std::vector<PKRContents>* contents, bool stillFolder, CWnd* parent);
    DlgProgressForQave(QaveCopyItems& items, bool stillFolder, CWnd* parent);
    ~DlgProgressForQave() override;

    // Changes the message line; shown at once while the window is enabled.
    void SetMessage(const CString& text);

    CString title;
    CString message;

    TolvaneButton m_cancelButton;
    TolvaneProgressCtrl m_progress;
    CStatic m_messageText;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCopyNotify(CopyContext& context, unsigned long code, unsigned long value) override;
    void CopyNext();
    void OnTimer(UINT_PTR id);
    void OnDestroy();

private:
    UINT_PTR m_animationTimer = 0;
    UINT_PTR m_watchdogTimer = 0;
};

class RLQPAGES_API DlgProgressForQavePlusAllProgress : public TolvaneDialog2, public QaveCopyRun {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDD = 257;
    static constexpr int kCopyFlags = 0x40000000;
    // With `importAtOnce` every copied movie is made cuts of `keeper` (lent) as soon as it is copied.
    DlgProgressForQavePlusAllProgress(std::vector<PKRContents>* contents, bool stillFolder, CWnd* parent,
                                      bool importAtOnce, ILClipKeeper* keeper);
    DlgProgressForQavePlusAllProgress(QaveCopyItems& items, bool stillFolder, CWnd* parent, bool importAtOnce,
                                      ILClipKeeper* keeper);
    ~DlgProgressForQavePlusAllProgress() override;

    void SetTitle(const CString& text) { m_title = text; }
    void SetMessage(const CString& text);
    // The item bar, the overall bar and the item's texts for `percent` of the current item.
    void ShowItemProgress(unsigned percent);

    TolvaneButton2 m_cancelButton;
    TolvaneProgressCtrl m_progress;
    TolvaneProgressCtrl m_overallProgress;
    CStatic m_messageText;
    CStatic m_itemName;
    CStatic m_itemPercent;
    CStatic m_itemCount;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCopyNotify(CopyContext& context, unsigned long code, unsigned long value) override;
    void CopyNext();
    // The copied movie as cuts: its chapter times as in points, a new folder for a new group.
    void ImportCopiedMovie(const CString& target);
    void OnTimer(UINT_PTR id);
    void OnDestroy();

private:
    struct MovieFacts {
        std::vector<std::u16string> chapterTimes;
        int bilingual = 0;
        CString group;
        CString name;
    };
    const bool m_importAtOnce;
    ILClipKeeper* m_keeper;
    CString m_title;
    CString m_message;
    std::map<CString, MovieFacts> m_facts;
    CString m_lastGroup;
    std::atomic<bool> m_copyEnded{false};
    std::atomic<bool> m_lastStarted{false};
    UINT_PTR m_animationTimer = 0;
    UINT_PTR m_watchdogTimer = 0;
};

} // namespace Velmora
