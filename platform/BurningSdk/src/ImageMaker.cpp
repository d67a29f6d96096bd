// The image maker: genisoimage over a staged tree of links for DVD-Video, libisofs for the rest.
#include "ImageMaker.h"

#include "BurningSdk/BurningSdk.h"
#include "HiddenFlags.h"

#include "os/ChildProgram.h"
#include "os/DebugOutput.h"
#include "os/Event.h"
#include "os/Path.h"

// This file reads libisofs's sources without libburn's header, so it takes libisofs's copy of the struct.
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// libburn's release of a source; libisofs hands out libburn sources.
extern "C" void burn_source_free(struct burn_source* source);

namespace Velmora::BurningSdk::Detail {
namespace {

constexpr char kGenisoimage[] = "genisoimage";

void Log(const std::string& text) {
    Os::WriteDebugOutput(Os::FromNativePath("BurningSdk: " + text + "\n"));
}

bool WriteAll(int fd, const unsigned char* bytes, size_t count) {
    while (count > 0) {
        ssize_t done = write(fd, bytes, count);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        bytes += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

bool LibisofsReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = iso_init() == 1; });
    return ready;
}

} // namespace

struct ImageMaker::Backend {
    // genisoimage
    std::string stage;
    Os::ChildProgram child;
    // libisofs
    IsoImage* image = nullptr;
    burn_source* source = nullptr;
    off_t sizeBytes = 0;
    std::set<std::string> hiddenPaths;

    ~Backend() { Release(); }

    void Release() {
        if (source) {
            if (source->cancel) {
                source->cancel(source);
            }
            burn_source_free(source);
        }
        source = nullptr;
        if (image) {
            iso_image_unref(image);
        }
        image = nullptr;
        if (!stage.empty()) {
            RemoveTree(stage);
        }
        stage.clear();
    }
};

void RemoveTree(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        if (DIR* folder = opendir(path.c_str())) {
            while (const dirent* entry = readdir(folder)) {
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
                    RemoveTree(path + "/" + entry->d_name);
                }
            }
            closedir(folder);
        }
        rmdir(path.c_str());
        return;
    }
    unlink(path.c_str());
}

ImageMaker::ImageMaker(ImageJob job) : job_(std::move(job)), backend_(std::make_unique<Backend>()) {}

ImageMaker::~ImageMaker() = default;

namespace {

// The tree genisoimage reads: the job's folders, and a link to each source file.
uint32_t StageTree(const ImageJob& job, std::string& stage) {
    std::string pattern = job.tempFolder + "/VelmoraStage-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        Log("cannot make a staging folder in " + job.tempFolder);
        return PRIMOSDK_WRITEERROR;
    }
    stage = name.data();
    for (const ImageEntry& entry : job.entries) {
        std::string target = stage + "/" + entry.path;
        int status = entry.source.empty() ? mkdir(target.c_str(), 0700) : symlink(entry.source.c_str(), target.c_str());
        if (status != 0) {
            Log("cannot stage " + entry.path);
            return PRIMOSDK_WRITEERROR;
        }
    }
    return PRIMOSDK_OK;
}

Os::ChildProgramSetup GenisoimageSetup(const ImageJob& job, const std::string& stage, const std::string* output) {
    Os::ChildProgramSetup setup;
    setup.program = Os::FromNativePath(kGenisoimage);
    // The label is the value of -V, whatever it starts with; the folders are absolute paths, so
    // nothing the caller named is ever read as an option.
    std::vector<std::string> arguments = {"-quiet", "-follow-links", "-dvd-video", "-udf", "-V", job.label};
    if (output) {
        arguments.insert(arguments.end(), {"-o", *output});
    } else {
        arguments.push_back("-print-size");
    }
    arguments.push_back(stage);
    for (const std::string& argument : arguments) {
        setup.arguments.push_back(Os::FromNativePath(argument));
    }
    setup.standardOutput.kind = Os::ChildStream::Kind::Capture;
    setup.standardError.kind = output ? Os::ChildStream::Kind::SameAsOutput : Os::ChildStream::Kind::Null;
    return setup;
}

uint32_t RunToEnd(Os::ChildProgram& child, const Os::ChildProgramSetup& setup) {
    int started = child.Start(setup);
    if (started != 0) {
        Log(std::string("cannot start genisoimage: ") + strerror(started));
        return PRIMOSDK_WRITEERROR;
    }
    child.Wait(Os::kWaitForever);
    if (child.WasCancelled()) {
        return PRIMOSDK_USERABORT;
    }
    if (!child.Succeeded()) {
        Log("genisoimage failed: " + child.CapturedOutput());
        return PRIMOSDK_WRITEERROR;
    }
    return PRIMOSDK_OK;
}

IsoDir* FolderOf(std::map<std::string, IsoDir*>& folders, const std::string& path, std::string& name) {
    size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto found = folders.find(slash == std::string::npos ? std::string() : path.substr(0, slash));
    return found == folders.end() ? nullptr : found->second;
}

} // namespace

uint32_t ImageMaker::Prepare(uint32_t& sectors) {
    if (IsDvdVideo(job_)) {
        uint32_t staged = StageTree(job_, backend_->stage);
        if (staged != PRIMOSDK_OK) {
            return staged;
        }
        uint32_t measured = RunToEnd(backend_->child, GenisoimageSetup(job_, backend_->stage, nullptr));
        if (measured != PRIMOSDK_OK) {
            return measured;
        }
        std::string text = backend_->child.CapturedOutput();
        char* end = nullptr;
        unsigned long value = strtoul(text.c_str(), &end, 10);
        if (end == text.c_str() || value == 0 || value >= UINT32_MAX) {
            Log("genisoimage gave no size: " + text);
            return PRIMOSDK_WRITEERROR;
        }
        sectors = static_cast<uint32_t>(value);
        return PRIMOSDK_OK;
    }
    if (!LibisofsReady() || iso_image_new(job_.label.c_str(), &backend_->image) < 0) {
        return PRIMOSDK_WRITEERROR;
    }
    std::map<std::string, IsoDir*> folders{{std::string(), iso_image_get_root(backend_->image)}};
    bool huge = false;
    for (const ImageEntry& entry : job_.entries) {
        std::string name;
        IsoDir* parent = FolderOf(folders, entry.path, name);
        if (!parent) {
            return PRIMOSDK_BADPARAM;
        }
        if (entry.source.empty()) {
            IsoDir* folder = nullptr;
            if (iso_tree_add_new_dir(parent, name.c_str(), &folder) < 0) {
                return PRIMOSDK_WRITEERROR;
            }
            folders[entry.path] = folder;
            continue;
        }
        IsoNode* node = nullptr;
        if (iso_tree_add_new_node(backend_->image, parent, name.c_str(), entry.source.c_str(), &node) < 0) {
            return PRIMOSDK_NOTFOUND;
        }
        huge = huge || entry.sizeBytes >= 0xFFFFF800ULL;
        if (entry.hidden) {
            backend_->hiddenPaths.insert(entry.path);
        }
    }
    IsoWriteOpts* options = nullptr;
    if (iso_write_opts_new(&options, 0) < 0) {
        return PRIMOSDK_WRITEERROR;
    }
    iso_write_opts_set_iso_level(options, huge ? 3 : 2);
    iso_write_opts_set_rockridge(options, 1);
    iso_write_opts_set_joliet(options, 1);
    iso_write_opts_set_joliet_longer_paths(options, 1);
    iso_write_opts_set_joliet_long_names(options, 1);
    iso_write_opts_set_replace_mode(options, 1, 1, 1, 1); // plain modes and owners, not the builder's
    int created = iso_image_create_burn_source(backend_->image, options, &backend_->source);
    iso_write_opts_free(options);
    if (created < 0 || !backend_->source) {
        backend_->source = nullptr;
        return PRIMOSDK_WRITEERROR;
    }
    backend_->sizeBytes = backend_->source->get_size(backend_->source);
    sectors = static_cast<uint32_t>((backend_->sizeBytes + 2047) / 2048);
    return PRIMOSDK_OK;
}

uint32_t ImageMaker::Write(const std::string& imagePath) {
    if (cancelled_) {
        return PRIMOSDK_USERABORT;
    }
    if (!backend_->stage.empty()) {
        return RunToEnd(backend_->child, GenisoimageSetup(job_, backend_->stage, &imagePath));
    }
    burn_source* source = backend_->source;
    if (!source) {
        return PRIMOSDK_CMDSEQUENCE;
    }
    int fd = open(imagePath.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC); // read back to mark hidden files
    if (fd < 0) {
        return PRIMOSDK_WRITEERROR;
    }
    std::vector<unsigned char> buffer(32 * 2048);
    off_t written = 0;
    uint32_t result = PRIMOSDK_OK;
    while (written < backend_->sizeBytes) {
        if (cancelled_) {
            result = PRIMOSDK_USERABORT;
            break;
        }
        // The source delivers whole buffers only: ask for no more than the image has left.
        int want = static_cast<int>(std::min<off_t>(static_cast<off_t>(buffer.size()), backend_->sizeBytes - written));
        int got = source->read_xt ? source->read_xt(source, buffer.data(), want) : source->read(source, buffer.data(), want);
        if (got <= 0 || !WriteAll(fd, buffer.data(), static_cast<size_t>(got))) {
            Log("cannot write the image " + imagePath);
            result = PRIMOSDK_WRITEERROR;
            break;
        }
        written += got;
    }
    if (result == PRIMOSDK_OK && !backend_->hiddenPaths.empty() && !MarkHidden(fd, backend_->hiddenPaths)) {
        Log("cannot mark the hidden files of " + imagePath);
        result = PRIMOSDK_WRITEERROR;
    }
    if (fsync(fd) != 0 && result == PRIMOSDK_OK) {
        result = PRIMOSDK_WRITEERROR;
    }
    close(fd);
    return result;
}

void ImageMaker::Release() {
    backend_->Release();
}

void ImageMaker::Cancel() {
    cancelled_ = true;
    backend_->child.Cancel();
}

} // namespace Velmora::BurningSdk::Detail
