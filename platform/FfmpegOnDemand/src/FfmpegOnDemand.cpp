// The stubs' slots and their loader: each of FFmpeg's libraries is opened on the first call of one of
// its functions, every slot of that library filled, and the hooks run once libavutil is in.
#include "FfmpegOnDemand/FfmpegOnDemand.h"

#ifndef VELMORA_FFMPEG_LINKED
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum Library { AVUTIL, SWRESAMPLE, SWSCALE, AVCODEC, AVFORMAT, AVFILTER, kLibraries };

// The sonames, from FFmpeg's versions where the build found it.
constexpr const char* kSonames[kLibraries] = {VELMORA_SONAME_AVUTIL,   VELMORA_SONAME_SWRESAMPLE,
                                              VELMORA_SONAME_SWSCALE,  VELMORA_SONAME_AVCODEC,
                                              VELMORA_SONAME_AVFORMAT, VELMORA_SONAME_AVFILTER};

struct Function {
    Library library;
    const char* name;
};

constexpr Function kFunctions[] = {
#define FFMPEG_FUNCTION(library, name) {library, #name},
#include "FfmpegFunctions.inc"
#undef FFMPEG_FUNCTION
};
constexpr int kFunctionCount = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);

std::once_flag g_loaded[kLibraries];

std::mutex g_hooksLock;
bool g_avutilLoaded = false;
std::vector<void (*)()>& Hooks() {
    static auto* hooks = new std::vector<void (*)()>; // outlives the static destructors
    return *hooks;
}

[[noreturn]] void Fail(const char* what, const char* name) {
    const char* reason = dlerror();
    std::fprintf(stderr, "FFmpeg: %s %s%s%s\n", what, name, reason != nullptr ? ": " : "",
                 reason != nullptr ? reason : "");
    std::abort();
}

} // namespace

// Read by the stubs below without a lock: a slot holds null or its function for good.
extern "C" __attribute__((visibility("hidden"))) std::atomic<void*> velmora_ffmpeg_slots[kFunctionCount];
std::atomic<void*> velmora_ffmpeg_slots[kFunctionCount];

namespace {

void Load(Library library) {
    void* handle = dlopen(kSonames[library], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        Fail("cannot load", kSonames[library]);
    }
    for (int i = 0; i < kFunctionCount; ++i) {
        if (kFunctions[i].library != library) {
            continue;
        }
        void* function = dlsym(handle, kFunctions[i].name);
        if (function == nullptr) {
            Fail("has no function", kFunctions[i].name);
        }
        velmora_ffmpeg_slots[i].store(function, std::memory_order_release);
    }
    if (library != AVUTIL) {
        return;
    }
    std::vector<void (*)()> hooks;
    {
        std::lock_guard<std::mutex> lock(g_hooksLock);
        g_avutilLoaded = true;
        hooks.swap(Hooks());
    }
    for (void (*hook)() : hooks) {
        hook();
    }
}

void EnsureLoaded(Library library) {
    if (library != AVUTIL) {
        EnsureLoaded(AVUTIL);
    }
    std::call_once(g_loaded[library], Load, library);
}

} // namespace

// One stub per function (x86-64, System V): it jumps through its slot; while the slot is empty it keeps
// every argument register (the integer ones, %rax with a variadic call's count of vector registers,
// %xmm0-%xmm7), has velmora_ffmpeg_resolve load the library, and jumps to the function it gives. The
// stack's arguments and the return address stay untouched, so every signature passes.
#define VELMORA_STUB_TEXT(name, counter)                                                                 \
    ".globl " #name "\n.type " #name ", @function\n.p2align 4\n" #name ":\n"                            \
    "    movq velmora_ffmpeg_slots+8*(" #counter "-velmora_ffmpeg_first)(%rip), %r11\n"                 \
    "    testq %r11, %r11\n    jz 1f\n    jmpq *%r11\n"                                                 \
    "1:  movl $(" #counter "-velmora_ffmpeg_first), %r11d\n    jmp velmora_ffmpeg_stub_resolve\n"     \
    ".size " #name ", .-" #name "\n"
#define VELMORA_STUB(name, counter) VELMORA_STUB_TEXT(name, counter)
#define VELMORA_FIRST_TEXT(counter) ".set velmora_ffmpeg_first, " #counter " + 1\n"
#define VELMORA_FIRST(counter) VELMORA_FIRST_TEXT(counter)
#define FFMPEG_FUNCTION(library, name) VELMORA_STUB(name, __COUNTER__)
asm(".pushsection .text\n" VELMORA_FIRST(__COUNTER__)
#include "FfmpegFunctions.inc"
    R"(
    .p2align 4
    .type velmora_ffmpeg_stub_resolve, @function
velmora_ffmpeg_stub_resolve:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    pushq %r11
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movl %r11d, %edi
    call velmora_ffmpeg_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    popq %r10
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmpq *%r11
    .size velmora_ffmpeg_stub_resolve, .-velmora_ffmpeg_stub_resolve
    .popsection
)");
#undef FFMPEG_FUNCTION

// Called by a stub whose slot is empty: loads the slot's library and gives its function.
extern "C" __attribute__((visibility("hidden"))) void* velmora_ffmpeg_resolve(int slot) {
    EnsureLoaded(kFunctions[slot].library);
    return velmora_ffmpeg_slots[slot].load(std::memory_order_acquire);
}

namespace Velmora::FfmpegOnDemand {

void WhenLoaded(void (*hook)()) {
    {
        std::lock_guard<std::mutex> lock(g_hooksLock);
        if (!g_avutilLoaded) {
            Hooks().push_back(hook);
            return;
        }
    }
    hook();
}

void LoadSoon() {
    // Once a process: a later call finds the libraries loaded or loading.
    static std::once_flag started;
    std::call_once(started, [] {
        // Detached: a library half loaded when the process ends needs nothing of the thread.
        std::thread([] {
            for (const Library library : {AVCODEC, AVFORMAT, SWRESAMPLE}) {
                EnsureLoaded(library);
            }
        }).detach();
    });
}

} // namespace Velmora::FfmpegOnDemand

#else
// Where there are no stubs (other processors) FFmpeg is linked directly and loaded at the start.
namespace Velmora::FfmpegOnDemand {

void WhenLoaded(void (*hook)()) {
    hook();
}

void LoadSoon() {}

} // namespace Velmora::FfmpegOnDemand
#endif
