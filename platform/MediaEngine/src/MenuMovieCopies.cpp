// MenuMovieCopies: one decode of each large movie of a menu render into a file of menu-size pictures
// (4:2:0 planes), made from where and as far as the pages read, and the movie pictures that read it.
#include "MediaEngine/MenuMovieCopies.h"

#include "MovieFrameReader.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TMovieImageProvider.h"
#include "os/Path.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

constexpr int kNoPicture = -1;
// How far the copy runs ahead of the furthest picture a page asked for.
constexpr size_t kLead = 64;
constexpr int kMaxDecoderThreads = 8;
constexpr int kMaxReduction = 3;

int DecoderThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int allowed = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(allowed, 1, kMaxDecoderThreads);
}

// One picture of a copy: where its bytes lie and what the movie's reader said of it.
struct Record {
    int64_t offset = 0;
    int size = 0;
    int64_t pts = 0;
    int64_t index = 0;
};

// The bytes of a `width` x `height` picture of 4:2:0 planes laid one after the other (rows unpadded).
int PlaneBytes(int width, int height) {
    return av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, 1);
}

// The planes of such a picture at `bytes`.
void PlanesAt(uint8_t* bytes, int width, int height, uint8_t* planes[4], int strides[4]) {
    av_image_fill_arrays(planes, strides, bytes, AV_PIX_FMT_YUV420P, width, height, 1);
}

} // namespace

// The copy of one movie: its file, and its runs of pictures, each made in order from where a page
// first asked for a picture it holds on a thread of its own (a page that asks for a time far from
// every run starts another). Pictures are found by time as the movie's own reader finds them.
class MenuMovieCopy {
public:
    // A run: its reader, its pictures so far and the thread that makes them.
    struct Run {
        std::unique_ptr<MovieFrameReader> reader;
        uint32_t startMilliseconds = 0;
        int64_t startTarget = 0;
        std::vector<Record> records;
        size_t demand = 1;
        bool finished = false;
        std::thread maker;
    };

    // `timing` is a reader of the movie, for its times only.
    MenuMovieCopy(std::string source, std::unique_ptr<MovieFrameReader> timing, std::string file, int fd, int width,
                  int height)
        : source_(std::move(source)), timing_(std::move(timing)), file_(std::move(file)), fd_(fd), width_(width),
          height_(height) {}

    ~MenuMovieCopy() {
        Stop();
        ::close(fd_);
    }

    // Ends the making (waits for the threads) and removes the file; what was made stays readable.
    void Stop() {
        std::vector<Run*> runs;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            for (const std::unique_ptr<Run>& run : runs_) {
                runs.push_back(run.get());
            }
            WakeAll();
        }
        for (Run* run : runs) {
            if (run->maker.joinable()) {
                run->maker.join();
            }
        }
        std::error_code error;
        std::filesystem::remove(file_, error);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture shown at `milliseconds` (as the movie's reader finds it), waiting until it is made:
    // its run and place; false when the copy holds none.
    bool Find(uint32_t milliseconds, Run*& found, int64_t& k) {
        // The reader's timing never changes after it is opened.
        const int64_t target = timing_->TargetPts(milliseconds);
        const int64_t duration = timing_->FrameDuration();
        const int64_t ahead = timing_->TargetPts(2000) - timing_->TargetPts(0) + duration;
        std::unique_lock lock(mutex_);
        Run* run = nullptr;
        for (const std::unique_ptr<Run>& r : runs_) {
            const int64_t first = r->records.empty() ? r->startTarget : r->records.front().pts;
            const int64_t reached = r->records.empty() ? r->startTarget : r->records.back().pts;
            if (first <= target && target <= reached + ahead) {
                run = r.get();
                break;
            }
        }
        if (run == nullptr) {
            if (stopped_ || !Start(milliseconds, target)) {
                return false;
            }
            run = runs_.back().get();
        }
        for (;;) {
            const auto at = std::partition_point(run->records.begin(), run->records.end(), [&](const Record& r) {
                return r.pts + duration <= target;
            });
            if (at != run->records.end()) {
                found = run;
                k = at - run->records.begin();
                return true;
            }
            if (run->finished || stopped_) {
                found = run;
                k = static_cast<int64_t>(run->records.size()) - 1;
                return k >= 0;
            }
            Wait(lock, *run, run->records.size() + 1);
        }
    }

    // Picture `k` of `run` once it is made; false when the run ends before it.
    bool Get(Run& run, int64_t k, Record& record) {
        if (k < 0) {
            return false;
        }
        std::unique_lock lock(mutex_);
        while (k >= static_cast<int64_t>(run.records.size())) {
            if (run.finished || stopped_) {
                return false;
            }
            Wait(lock, run, static_cast<size_t>(k) + 1);
        }
        record = run.records[static_cast<size_t>(k)];
        return true;
    }

    bool Read(const Record& record, std::vector<uint8_t>& bytes) const {
        bytes.resize(static_cast<size_t>(record.size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        size_t done = 0;
        while (done < static_cast<size_t>(record.size)) {
            const ssize_t read = ::pread(fd_, bytes.data() + done, static_cast<size_t>(record.size) - done,
                                         static_cast<off_t>(record.offset + static_cast<int64_t>(done)));
            if (read <= 0) {
                return false;
            }
            done += static_cast<size_t>(read);
        }
        return true;
    }

private:
    // A page waiting for `count` pictures of `run`.
    struct Waiter {
        Run* run;
        size_t count;
        std::condition_variable woken;
    };

    // A new run from the picture at `milliseconds`; false when the movie cannot be opened again.
    bool Start(uint32_t milliseconds, int64_t target) {
        std::unique_ptr<MovieFrameReader> reader = MovieFrameReader::Open(source_, DecoderThreads());
        if (!reader) {
            return false;
        }
        reader->SetCopyMode(true);
        auto run = std::make_unique<Run>();
        run->reader = std::move(reader);
        run->startMilliseconds = milliseconds;
        run->startTarget = target;
        Run* made = run.get();
        try {
            made->maker = std::thread([this, made] { Make(*made); });
        } catch (const std::system_error&) {
            return false; // no thread to be had: the page reads nothing of this run
        }
        runs_.push_back(std::move(run));
        return true;
    }

    void Wait(std::unique_lock<std::mutex>& lock, Run& run, size_t count) {
        Waiter waiter{&run, count, {}};
        waiters_.push_back(&waiter);
        if (count > run.demand) {
            run.demand = count;
            demanded_.notify_all();
        }
        waiter.woken.wait(lock);
        std::erase(waiters_, &waiter);
    }

    // Wakes the pages whose pictures are there (all when `everyone`).
    void Wake(const Run* run, bool everyone) {
        for (Waiter* waiter : waiters_) {
            if (everyone || (waiter->run == run && waiter->count <= run->records.size())) {
                waiter->woken.notify_one();
            }
        }
    }
    void WakeAll() {
        Wake(nullptr, true);
        demanded_.notify_all();
    }

    void Make(Run& run) {
        // Turned pictures are turned by the reader in 24 bits, then converted to planes; the others are
        // scaled straight into the planes.
        const bool turned = run.reader->Turned();
        const int stride = width_ * 3;
        std::vector<uint8_t> pixels(turned ? static_cast<size_t>(stride) * height_ : 0);
        SwsContext* converter = nullptr;
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, PlaneBytes(width_, height_))));
        uint8_t* planes[4];
        int strides[4];
        PlanesAt(bytes.data(), width_, height_, planes, strides);
        bool good = !bytes.empty();
        for (bool first = true; good; first = false) {
            {
                std::unique_lock lock(mutex_);
                demanded_.wait(lock, [&] { return stopped_ || run.records.size() < run.demand + kLead; });
                if (stopped_) {
                    break;
                }
            }
            const bool decoded = first ? run.reader->DecodeAt(run.startMilliseconds, width_, height_, nullptr, 0)
                                       : run.reader->DecodeNext(width_, height_, nullptr, 0);
            bool scaled = decoded && !turned && run.reader->ScaleLastToPlanes(width_, height_, planes, strides);
            if (decoded && turned && run.reader->ScaleLast(width_, height_, pixels.data(), stride)) {
                converter = sws_getCachedContext(converter, width_, height_, AV_PIX_FMT_BGR24, width_, height_,
                                                 AV_PIX_FMT_YUV420P, SWS_POINT | SWS_BITEXACT, nullptr, nullptr,
                                                 nullptr);
                const uint8_t* from[4] = {pixels.data(), nullptr, nullptr, nullptr};
                const int fromStrides[4] = {stride, 0, 0, 0};
                scaled = converter != nullptr &&
                         sws_scale(converter, from, fromStrides, 0, height_, planes, strides) == height_;
            }
            if (!scaled) {
                break;
            }
            Record record;
            record.size = static_cast<int>(bytes.size());
            record.pts = run.reader->FramePts();
            record.index = run.reader->FrameIndex();
            {
                std::lock_guard lock(fileMutex_);
                record.offset = end_;
                end_ += record.size;
            }
            size_t written = 0;
            while (good && written < bytes.size()) {
                const ssize_t put = ::pwrite(fd_, bytes.data() + written, bytes.size() - written,
                                             static_cast<off_t>(record.offset + static_cast<int64_t>(written)));
                good = put > 0;
                written += good ? static_cast<size_t>(put) : 0;
            }
            if (!good) {
                break;
            }
            std::lock_guard lock(mutex_);
            run.records.push_back(record);
            Wake(&run, false);
        }
        sws_freeContext(converter);
        std::lock_guard lock(mutex_);
        run.finished = true;
        Wake(&run, true);
    }

    const std::string source_;
    const std::unique_ptr<MovieFrameReader> timing_; // for the movie's times only
    const std::string file_;
    const int fd_;
    const int width_;
    const int height_;
    std::mutex mutex_;
    std::condition_variable demanded_;
    std::vector<std::unique_ptr<Run>> runs_;
    std::vector<Waiter*> waiters_;
    bool stopped_ = false;
    std::mutex fileMutex_;
    int64_t end_ = 0;
};

namespace {

// A movie picture over a copy: converts its pictures' planes into 24-bit blue-green-red pictures, in
// one step to a half, a quarter or an eighth of the copy's size where a small box is asked for.
class TImageMenuCopy final : public TImage {
public:
    explicit TImageMenuCopy(std::shared_ptr<MenuMovieCopy> copy) : copy_(std::move(copy)) {}
    TImageMenuCopy(const TImageMenuCopy& other) : TImage(other) {}
    TImageMenuCopy& operator=(const TImageMenuCopy&) = delete;

    ~TImageMenuCopy() override {
        for (SwsContext*& scaler : scalers_) {
            sws_freeContext(scaler);
        }
    }

    TImage* CreateObject() const override { return new TImageMenuCopy(copy_); }
    uint32_t GetTypeFlags() const override { return TImageTypeMovie; }
    uint32_t GetImageType() const override { return TImageTypeMovie; }
    const char16_t* GetDefaultExt() const override { return u""; }
    int Open(const char16_t*, int mode, int, int) override { return copy_ && mode == 1 ? 0 : kNoPicture; }
    int Load(const void*, int, size_t) override { return kNoPicture; }
    void Close() override {}
    int SetSetting(int) override { return 0; }

    int GetDimension(int* width, int* height) override {
        if (!copy_ || width == nullptr || height == nullptr) {
            return kNoPicture;
        }
        *width = copy_->Width();
        *height = copy_->Height();
        return 0;
    }

    int GetImage(uint32_t milliseconds) override { return ShowAt(milliseconds, 0); }

    int GetImageForSize(uint32_t milliseconds, int width, int height) override {
        if (!copy_) {
            return kNoPicture;
        }
        int reduction = 0;
        const auto reduced = [](int size, int by) { return (size + (1 << by) - 1) >> by; };
        while (reduction < kMaxReduction && reduced(copy_->Width(), reduction + 1) >= width &&
               reduced(copy_->Height(), reduction + 1) >= height) {
            ++reduction;
        }
        return ShowAt(milliseconds, reduction);
    }

    int GetPreview(int, int) override { return GetImage(0); }

    int GetNextImage() override { return run_ == nullptr ? kNoPicture : Show(*run_, current_ + 1, reduction_); }

private:
    int ShowAt(uint32_t milliseconds, int reduction) {
        MenuMovieCopy::Run* run = nullptr;
        int64_t k = -1;
        return copy_ && copy_->Find(milliseconds, run, k) ? Show(*run, k, reduction) : kNoPicture;
    }

    int Show(MenuMovieCopy::Run& run, int64_t k, int reduction) {
        Record record;
        if (!copy_ || !copy_->Get(run, k, record) || !copy_->Read(record, bytes_)) {
            return kNoPicture;
        }
        const int fromWidth = copy_->Width();
        const int fromHeight = copy_->Height();
        const auto reduced = [reduction](int size) { return (size + (1 << reduction) - 1) >> reduction; };
        const int width = reduced(fromWidth);
        const int height = reduced(fromHeight);
        // Area averaging where the picture is reduced; each pixel converted as it is otherwise.
        SwsContext*& scaler = scalers_[static_cast<size_t>(reduction)];
        scaler = sws_getCachedContext(scaler, fromWidth, fromHeight, AV_PIX_FMT_YUV420P, width, height,
                                      AV_PIX_FMT_BGR24, (reduction > 0 ? SWS_AREA : SWS_POINT) | SWS_BITEXACT,
                                      nullptr, nullptr, nullptr);
        TImage picture;
        if (scaler == nullptr || record.size < PlaneBytes(fromWidth, fromHeight) ||
            !picture.Create(width, height, TPixelFormatRGB24)) {
            return kNoPicture;
        }
        uint8_t* from[4];
        int fromStrides[4];
        PlanesAt(bytes_.data(), fromWidth, fromHeight, from, fromStrides);
        uint8_t* planes[4] = {picture.GetBits(), nullptr, nullptr, nullptr};
        int strides[4] = {picture.GetWidthBytes(), 0, 0, 0};
        if (sws_scale(scaler, from, fromStrides, 0, fromHeight, planes, strides) != height) {
            return kNoPicture;
        }
        TakePicture(picture);
        AddUInt32(u"current_frame", static_cast<uint32_t>(record.index));
        run_ = &run;
        current_ = k;
        reduction_ = reduction;
        return 0;
    }

    std::shared_ptr<MenuMovieCopy> copy_;
    std::array<SwsContext*, kMaxReduction + 1> scalers_{}; // by reduction
    std::vector<uint8_t> bytes_;
    MenuMovieCopy::Run* run_ = nullptr; // of the picture shown (the copy keeps its runs)
    int64_t current_ = -1;
    int reduction_ = 0;
};

} // namespace

struct MenuMovieCopies::Render {
    std::string folder;
    int width = 0;
    int height = 0;
    // By the movie's path: its copy, or null for a movie read as it is.
    std::map<std::string, std::shared_ptr<MenuMovieCopy>> copies;
    int made = 0;
};

namespace {

std::mutex g_rendersMutex;
std::vector<MenuMovieCopies::Render*>& Renders() {
    static std::vector<MenuMovieCopies::Render*> renders;
    return renders;
}

} // namespace

MenuMovieCopies::MenuMovieCopies(std::string folder, int width, int height) : m_render(new Render) {
    m_render->folder = std::move(folder);
    m_render->width = width;
    m_render->height = height;
    std::lock_guard lock(g_rendersMutex);
    Renders().push_back(m_render);
}

MenuMovieCopies::~MenuMovieCopies() {
    std::map<std::string, std::shared_ptr<MenuMovieCopy>> copies;
    {
        std::lock_guard lock(g_rendersMutex);
        std::erase(Renders(), m_render);
        copies.swap(m_render->copies);
    }
    for (auto& [path, copy] : copies) {
        if (copy) {
            copy->Stop();
        }
    }
    delete m_render;
}

void MenuMovieCopies::FitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth,
                              int& fitHeight) {
    const double scale = std::min(static_cast<double>(boxWidth) / std::max(1, width),
                                  static_cast<double>(boxHeight) / std::max(1, height));
    fitWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    fitHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
}

TImage* MenuMovieCopies::CreatePicture(const char16_t* path) {
    if (path == nullptr) {
        return nullptr;
    }
    const std::string native = Os::ToNativePath(path);
    std::shared_ptr<MenuMovieCopy> copy;
    try {
        std::lock_guard lock(g_rendersMutex);
        if (Renders().empty()) {
            return nullptr;
        }
        Render& render = *Renders().back();
        const auto known = render.copies.find(native);
        if (known != render.copies.end()) {
            copy = known->second;
        } else {
            // Only files of the movie containers the engine's movie pictures open.
            TMovieImageProvider* engine = TImageGenerator::GetMovieImageProvider();
            std::unique_ptr<MovieFrameReader> reader =
                engine != nullptr && engine->GetImageType(path) == TImageTypeMovie
                    ? MovieFrameReader::Open(native, 1)
                    : nullptr;
            if (reader && (reader->Width() > render.width || reader->Height() > render.height)) {
                int width = 0;
                int height = 0;
                FitSize(reader->Width(), reader->Height(), render.width, render.height, width, height);
                std::error_code error;
                std::filesystem::create_directories(render.folder, error);
                const std::string file = (std::filesystem::path(render.folder) /
                                          ("MenuCopy-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(++render.made) + ".yuv"))
                                             .string();
                const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    try {
                        copy = std::make_shared<MenuMovieCopy>(native, std::move(reader), file, fd, width, height);
                    } catch (const std::bad_alloc&) {
                        ::close(fd);
                        std::filesystem::remove(file, error);
                    }
                }
            }
            render.copies.emplace(native, copy);
        }
    } catch (const std::exception&) {
        return nullptr; // no memory or no thread: the movie is read as it is
    }
    return copy ? new (std::nothrow) TImageMenuCopy(std::move(copy)) : nullptr;
}

} // namespace Velmora
