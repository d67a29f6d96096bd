// FFmpeg's libraries through the stubs: none is loaded before its first call; that call, from several
// threads at once too, reaches the real function with its arguments (variadic and floating-point ones
// included); the hooks run before the first call goes on. LoadSoon loads the first screen's libraries
// on a thread of its own, and a call made meanwhile waits for its library.
#include "FfmpegOnDemand/FfmpegOnDemand.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <dlfcn.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

bool IsLoaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

std::string g_logged;
int g_hooksRun = 0;
bool g_avutilInWhenHooked = false;

void Capture(void*, int, const char* format, va_list arguments) {
    char text[256] = {};
    std::vsnprintf(text, sizeof text, format, arguments);
    g_logged += text;
}

void InstallCapture() {
    ++g_hooksRun;
    g_avutilInWhenHooked = IsLoaded(VELMORA_SONAME_AVUTIL);
    av_log_set_callback(&Capture);
}

void Count() {
    ++g_hooksRun;
}

// One process: each library's first call happens once.
TEST(FfmpegOnDemand, LoadsEachLibraryOnItsFirstCall) {
    ASSERT_FALSE(IsLoaded(VELMORA_SONAME_AVUTIL));
    ASSERT_FALSE(IsLoaded(VELMORA_SONAME_AVCODEC));

    Velmora::FfmpegOnDemand::WhenLoaded(&InstallCapture);
    EXPECT_EQ(g_hooksRun, 0);
    // The first call of all: variadic, with a double in a vector register; the hook has already routed
    // the log when it goes on.
    av_log(nullptr, AV_LOG_ERROR, "%d %s %.1f %lld|", 7, "seven", 2.5, 1LL << 40);
    EXPECT_EQ(g_hooksRun, 1);
    EXPECT_TRUE(g_avutilInWhenHooked);
    EXPECT_EQ(g_logged, "7 seven 2.5 1099511627776|");
    Velmora::FfmpegOnDemand::WhenLoaded(&Count);
    EXPECT_EQ(g_hooksRun, 2);

    EXPECT_EQ(av_rescale_q_rnd(1001, AVRational{1, 30000}, AVRational{1, 90000}, AV_ROUND_UP), 3003);
    EXPECT_FALSE(IsLoaded(VELMORA_SONAME_AVCODEC));

    std::vector<std::thread> threads;
    std::vector<const AVCodec*> found(8, nullptr);
    for (size_t i = 0; i < found.size(); ++i) {
        threads.emplace_back([&found, i] { found[i] = avcodec_find_decoder_by_name("mpeg2video"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(IsLoaded(VELMORA_SONAME_AVCODEC));
    for (const AVCodec* codec : found) {
        ASSERT_NE(codec, nullptr);
        EXPECT_STREQ(codec->name, "mpeg2video");
        EXPECT_EQ(codec, found[0]);
    }
    EXPECT_EQ(g_hooksRun, 2);
}

// libavcodec, libavformat and libswresample come in without a call of theirs, libswscale and libavfilter
// stay out, and a call made at once gets the real function.
TEST(FfmpegOnDemand, LoadSoonLoadsTheFirstScreensLibrariesBesideTheCaller) {
    ASSERT_FALSE(IsLoaded(VELMORA_SONAME_AVFORMAT));
    ASSERT_FALSE(IsLoaded(VELMORA_SONAME_SWRESAMPLE));
    Velmora::FfmpegOnDemand::LoadSoon();
    // Made while the thread may still be loading: it waits for libavformat, then goes on.
    EXPECT_EQ(avformat_version(), static_cast<unsigned>(LIBAVFORMAT_VERSION_INT));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!IsLoaded(VELMORA_SONAME_SWRESAMPLE) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(IsLoaded(VELMORA_SONAME_SWRESAMPLE));
    EXPECT_TRUE(IsLoaded(VELMORA_SONAME_AVCODEC));
    EXPECT_FALSE(IsLoaded(VELMORA_SONAME_SWSCALE));
    EXPECT_FALSE(IsLoaded(VELMORA_SONAME_AVFILTER));
}

} // namespace
