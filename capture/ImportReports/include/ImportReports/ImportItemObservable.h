// What the downloader's and the capsule importer's observables share: the state one report shows,
// and the notifications that start an item, move its progress on and abort it.
#pragma once

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObservable.h"
#include "Utility/LVideoSourceList.h"

#include <functional>
#include <utility>

namespace Velmora {

enum ImportItemStatus : int {
    kImportStarted = 0,
    kImportProgress = 1,
    kImportFailed = 2,
    kImportAborted = 3,
    kImportCompleted = 4
};

// `Interface` is the package's observable interface, `Result` its report (made from the interface
// for one notification, on the notifying thread's stack). The item's completion and failure are the
// package's own. The fields are written by the notifying threads without a lock (the package keeps
// its notifications in order).
template <class Interface, class Result> class ImportItemObservable : public Interface, public QelObservable {
public:
    // `remaining` answers the count still queued; `sourcesRefusal` is the message of GetSources
    // before the item completed.
    ImportItemObservable(std::function<int()> remaining, const char* sourcesRefusal)
        : m_remaining(std::move(remaining)), m_sourcesRefusal(sourcesRefusal) {}

    int GetStatus() const override { return m_status; }
    int GetProgress() const override { return m_progress; }
    const LString& GetContentName() const override { return m_name; }
    const LVideoSourceList& GetSources() const override {
        if (m_status != kImportCompleted) {
            throw IllegalStateException(m_sourcesRefusal);
        }
        return m_sources;
    }
    int GetRemainCount() const override { return m_remaining(); }
    int GetErrorCode() const override { return m_error; }

    void Started(const LString& name) {
        m_status = kImportStarted;
        m_sources.Clear();
        m_progress = 0;
        m_name = name;
        Notify();
    }
    // Only while the item runs (started or in progress).
    void Progress(int percent) {
        if (!IsRunning()) {
            return;
        }
        m_status = kImportProgress;
        m_progress = percent;
        Notify();
    }
    void Aborted() {
        m_status = kImportAborted;
        m_sources.Clear();
        Notify();
    }

protected:
    bool IsRunning() const { return m_status == kImportStarted || m_status == kImportProgress; }
    void Notify() {
        Result result(*this);
        setChanged();
        notifyObservers(&result);
    }
    void SetCompleted() {
        m_status = kImportCompleted;
        m_progress = 100;
    }
    void SetFailed(int code) {
        m_status = kImportFailed;
        m_error = code;
        m_sources.Clear();
    }

    LString m_name;
    LVideoSourceList m_sources;

private:
    std::function<int()> m_remaining;
    const char* m_sourcesRefusal;
    int m_status = kImportFailed;
    int m_progress = 0;
    int m_error = 0;
};

} // namespace Velmora
