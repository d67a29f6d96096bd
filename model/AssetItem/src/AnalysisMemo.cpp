// AnalysisMemo: kept analyses and gate answers, by file identity.
#include "AnalysisMemo.h"

#include "AssetItemInfo.h"

#include "CoreKit/LString.h"

#include <list>
#include <mutex>

namespace Velmora {
namespace {

constexpr size_t kKept = 512; // analyses and answers each; the oldest goes first

struct KeptFormat {
    AnalysisKey key;
    std::unique_ptr<LMediaFormat> format;
    LVideoTimeSpan span;
};

struct KeptAnswer {
    std::u16string path;
    FileIdentity identity;
    bool accepted = false;
};

std::mutex g_mutex;
// Order is recency: a hit in KeptAnalysis moves its entry to the front, so the entry dropped from
// the back is the one longest unused, not the one longest stored.
std::list<KeptFormat> g_formats; // the most recent first
std::list<KeptAnswer> g_answers;

// All five fields must agree. A changed file has another identity, so its old entry no longer
// matches and stays only until the limit pushes it out.
bool SameKey(const AnalysisKey& a, const AnalysisKey& b) {
    return a.kind == b.kind && a.videoSystem == b.videoSystem && a.probe == b.probe &&
           a.identity == b.identity && a.path == b.path;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const LString& path) {
    return Os::IdentityOfFile(path.Text());
}

std::unique_ptr<LMediaFormat> KeptAnalysis(const AnalysisKey& key, LVideoTimeSpan& span) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    for (auto kept = g_formats.begin(); kept != g_formats.end(); ++kept) {
        if (SameKey(kept->key, key)) {
            // splice relinks the node without copying it, so `kept` stays valid for the two reads
            // below.
            g_formats.splice(g_formats.begin(), g_formats, kept);
            span = kept->span;
            // The caller gets its own copy, since an item edits its format in place when times are
            // recomputed.
            return CopyFormat(*kept->format);
        }
    }
    return nullptr;
}

void KeepAnalysis(const AnalysisKey& key, const LMediaFormat& format, const LVideoTimeSpan& span) {
    // Copying before the lock is taken keeps the time under the mutex short.
    std::unique_ptr<LMediaFormat> copy = CopyFormat(format);
    const std::lock_guard<std::mutex> hold(g_mutex);
    // Two threads may analyse the same file at once; removing the earlier entry keeps one per key.
    g_formats.remove_if([&key](const KeptFormat& kept) { return SameKey(kept.key, key); });
    g_formats.push_front(KeptFormat{key, std::move(copy), span});
    // Each call adds at most one entry, so a single pop brings 513 back to 512.
    if (g_formats.size() > kKept) {
        g_formats.pop_back();
    }
}

std::optional<bool> KeptAcceptance(const std::u16string& path, const FileIdentity& identity) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    for (auto kept = g_answers.begin(); kept != g_answers.end(); ++kept) {
        if (kept->identity == identity && kept->path == path) {
            g_answers.splice(g_answers.begin(), g_answers, kept);
            return kept->accepted;
        }
    }
    // No value means the question was never kept, which differs from a kept `false`.
    return std::nullopt;
}

void KeepAcceptance(const std::u16string& path, const FileIdentity& identity, bool accepted) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    g_answers.remove_if(
        [&](const KeptAnswer& kept) { return kept.identity == identity && kept.path == path; });
    g_answers.push_front(KeptAnswer{path, identity, accepted});
    if (g_answers.size() > kKept) {
        g_answers.pop_back();
    }
}

} // namespace Velmora
