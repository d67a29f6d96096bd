// AnalysisMemo: kept analyses and gate answers, by file identity.
#include "AnalysisMemo.h"

#include "AssetItemInfo.h"

#include "CoreKit/LString.h"
#include "os/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <list>
#include <mutex>

namespace Velmora {
namespace {

constexpr size_t kKept = 512;          // analyses and answers each; the oldest goes first
constexpr int64_t kDigestBytes = 4096; // from each end
constexpr size_t kDigestWords = kDigestBytes / 8;

uint64_t Digest(int descriptor, int64_t size) {
    uint64_t hash = 14695981039346656037ull;
    uint64_t words[kDigestWords];
    const int64_t ends[2] = {0, size > kDigestBytes ? size - kDigestBytes : 0};
    for (int end = 0; end < (size > kDigestBytes ? 2 : 1); ++end) {
        std::memset(words, 0, sizeof words);
        const ssize_t read = ::pread(descriptor, words, sizeof words, ends[end]);
        // Four lanes of multiply-and-rotate, folded at the end: the same bytes give the same digest.
        uint64_t lanes[4] = {hash, hash ^ 0x9e3779b97f4a7c15ull, hash + 1, hash - 1};
        for (size_t i = 0; i < kDigestWords; i += 4) {
            for (size_t lane = 0; lane < 4; ++lane) {
                const uint64_t mixed = (lanes[lane] ^ words[i + lane]) * 0xff51afd7ed558ccdull;
                lanes[lane] = (mixed << 29) | (mixed >> 35);
            }
        }
        for (const uint64_t lane : lanes) {
            hash = (hash ^ lane) * 1099511628211ull;
        }
        hash = (hash ^ static_cast<uint64_t>(read)) * 1099511628211ull;
    }
    return hash;
}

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
std::list<KeptFormat> g_formats; // the most recent first
std::list<KeptAnswer> g_answers;

bool SameKey(const AnalysisKey& a, const AnalysisKey& b) {
    return a.kind == b.kind && a.videoSystem == b.videoSystem && a.probe == b.probe &&
           a.identity == b.identity && a.path == b.path;
}

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified && changed == other.changed && digest == other.digest;
}

std::optional<FileIdentity> IdentityOf(const LString& path) {
    const std::string native = Os::ToNativePath(path.Text());
    const int descriptor = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<FileIdentity> identity;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        FileIdentity found;
        found.device = static_cast<uint64_t>(info.st_dev);
        found.inode = static_cast<uint64_t>(info.st_ino);
        found.size = static_cast<int64_t>(info.st_size);
        found.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        found.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        found.digest = Digest(descriptor, found.size);
        identity = found;
    }
    ::close(descriptor);
    return identity;
}

std::unique_ptr<LMediaFormat> KeptAnalysis(const AnalysisKey& key, LVideoTimeSpan& span) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    for (auto kept = g_formats.begin(); kept != g_formats.end(); ++kept) {
        if (SameKey(kept->key, key)) {
            g_formats.splice(g_formats.begin(), g_formats, kept);
            span = kept->span;
            return CopyFormat(*kept->format);
        }
    }
    return nullptr;
}

void KeepAnalysis(const AnalysisKey& key, const LMediaFormat& format, const LVideoTimeSpan& span) {
    std::unique_ptr<LMediaFormat> copy = CopyFormat(format);
    const std::lock_guard<std::mutex> hold(g_mutex);
    g_formats.remove_if([&key](const KeptFormat& kept) { return SameKey(kept.key, key); });
    g_formats.push_front(KeptFormat{key, std::move(copy), span});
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
