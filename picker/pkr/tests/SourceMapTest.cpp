// The source map: the mask of this machine, the sources it registers per scheme, and the lazy proxies.
#include "PkrDrives.h"
#include "RecordingSource.h"

#include "sources/PKRExplorerSource.h"
#include "sources/PKRSourceMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Velmora {
namespace {

// A source that counts how many of its kind live and were made.
class CountedSource : public EmptySource {
public:
    explicit CountedSource(std::atomic<int>& alive) : alive_(alive) { ++alive_; }
    ~CountedSource() override { --alive_; }
    bool Exists(const char16_t*) override { return true; }

private:
    // The counter belongs to a Counts object, which must outlive every source made with it because
    // the destructor still writes to it.
    std::atomic<int>& alive_;
};

// Here alive falls again when a source is destroyed and made does not, so together they tell a
// source that was kept from one that was made anew. Both are atomic because sources may be made on
// several threads.
struct Counts {
    std::atomic<int> alive{0};
    std::atomic<int> made{0};
    PKRSourceMaker Maker() {
        // The maker captures this object's address, so the Counts must stay in place as long as a
        // map or proxy can call it. All makers taken from one Counts share its two counters.
        return [this](uint32_t) -> std::unique_ptr<PKRContentsSource> {
            ++made;
            return std::make_unique<CountedSource>(alive);
        };
    }
};

using PKRSourceMapTest = PkrDrivesTest;

TEST_F(PKRSourceMapTest, AMachineWithoutTheOptionalLibrariesOffersFilesAndCameras) {
    PKRSourceMap map(nullptr);
    // The two ids overlap in their group bits, so together they give 0x40F00003, the start value
    // of the next test.
    EXPECT_EQ(map.GetMask(), 0x40F00001u | 0x40200002u);
    map.Rebuild(1);
    EXPECT_EQ(map.Schemes(), (std::list<std::u16string>{u"dcf", u"expl", u"file"}));
    PKRContentsSource* files = map.GetSource(u"file:///C:/a/");
    ASSERT_NE(files, nullptr);
    EXPECT_NE(dynamic_cast<PKRExplorerSource*>(files), nullptr);
    // One source object serves both the file and the expl scheme.
    EXPECT_EQ(map.GetSource(u"expl:///"), files);
    EXPECT_EQ(map.GetSource(u"FILE:///C:/"), nullptr); // the lookup is exact
    EXPECT_EQ(map.GetSource(u"file"), nullptr);
    EXPECT_EQ(map.GetSource(nullptr), nullptr);
}

// An argument with any of the low 16 bits set changes only those bits and its group bits are
// ignored; an argument without them changes the group bits. Disabling 0xFFFFFFFF therefore gives
// 0x40F00000, while disabling 0x40000000 gives 0x00F00003.
TEST_F(PKRSourceMapTest, DisableAndEnableChangeSingleBitsOrGroups) {
    struct Case {
        bool enable;
        uint32_t argument;
        uint32_t mask;
    };
    const uint32_t start = 0x40F00003u;
    const Case cases[] = {
        {false, 0x40100080u, start}, // the DVD bit alone (it was not set)
        {false, 0x00000002u, 0x40F00001u}, {false, 0xFFFFFFFFu, 0x40F00000u}, // the low 16 bits only
        {false, 0xA0000000u, start}, // the group bits themselves (not set here)
        {false, 0x40000000u, 0x00F00003u}, {true, 0xFFFFFFFFu, 0x40F0FFFFu}, // the low 16 bits only
        {true, 0xA0000000u, 0xE0F00003u},
    };
    for (const Case& c : cases) {
        // Each row gets its own map, so no row starts from the mask another one left.
        PKRSourceMap map(nullptr);
        ASSERT_EQ(map.GetMask(), start);
        c.enable ? map.Enable(c.argument) : map.Disable(c.argument);
        EXPECT_EQ(map.GetMask(), c.mask) << std::hex << c.argument;
    }
    // Set first, then cleared: the DVD bit goes alone, the group bits go themselves.
    PKRSourceMap map(nullptr);
    map.Enable(0x0080);
    map.Disable(0x40100080u);
    // Enabling made the mask 0x40F00083; disabling cleared 0x0080 and left the 0x40100000 part of
    // the id standing.
    EXPECT_EQ(map.GetMask(), start);
    map.Enable(0xA0000000u);
    map.Disable(0xA0000000u);
    EXPECT_EQ(map.GetMask(), start);
}

TEST_F(PKRSourceMapTest, EachSchemeGetsTheSourceTheMaskAllows) {
    struct Case {
        const char* what;
        uint32_t enable; // low bits
        uint32_t groups; // group bits
        uint32_t disable;
        uint32_t contentsType;
        std::list<std::u16string> schemes;
    };
    // A scheme needs its low bit, its group and a fitting contents type. Bits 0x0050 give hb and
    // mcertv for type 4 and nothing for type 1. In the last row the mask ends as 0x20F00023: bit
    // 0x0001 is still set, but without the group 0x40000000 even expl and file are gone.
    const Case cases[] = {
        {"camera for pictures", 0, 0, 0, 1, {u"dcf", u"expl", u"file"}},
        {"no camera for video", 0, 0, 0, 4, {u"expl", u"file"}},
        {"DVD disabled", 0x0080, 0, 0x0080, 1, {u"dcf", u"expl", u"file"}},
        {"DVD", 0x0080, 0, 0, 1, {u"dcf", u"expl", u"file", u"vob"}},
        {"recordings of video", 0x0050, 0, 0, 4, {u"expl", u"file", u"hb", u"mcertv"}},
        {"no recordings for pictures", 0x0050, 0, 0, 1, {u"dcf", u"expl", u"file"}},
        {"media servers alone", 0x0004, 0x80000000, 0, 4, {u"expl", u"file", u"qs"}},
        {"network recorder and its servers", 0x002C, 0xA0000000, 0, 4, {u"expl", u"file", u"nvrc", u"qs"}},
        {"no local group", 0x0020, 0x20000000, 0x40000000, 4, {}},
    };
    for (const Case& c : cases) {
        // Declared before the map, so it is destroyed after it and the counters are there for the
        // last source.
        Counts counts;
        PKRSourceMakers makers;
        makers.camera = makers.recordings = makers.dvd = counts.Maker();
        makers.recorder = makers.networkRecorder = makers.mediaServer = counts.Maker();
        makers.explorer = counts.Maker();
        PKRSourceMap map(nullptr, makers);
        map.Enable(c.enable);
        if (c.groups != 0) {
            // Group bits need a call of their own, since they would be ignored in an argument that
            // also has low bits.
            map.Enable(c.groups);
        }
        if (c.disable != 0) {
            // Runs after the enabling calls, so a bit named in both ends up off, as in the row
            // with DVD disabled.
            map.Disable(c.disable);
        }
        map.Rebuild(c.contentsType);
        EXPECT_EQ(map.Schemes(), c.schemes) << c.what;
    }
}

// The proxy creates its real source at the first call that needs it, once even under contention,
// and takes it along when the map goes.
TEST_F(PKRSourceMapTest, ProxiesMakeTheirSourceOnFirstUseAndGoOnce) {
    Counts counts;
    PKRSourceMakers makers;
    makers.networkRecorder = counts.Maker();
    makers.mediaServer = counts.Maker();
    RecordingSource owner; // stands for the manager: it hears the proxy
    // Remembers the source named in the latest notification, to tell the proxy from the source
    // behind it.
    struct Owner : PKRSourceObserver {
        void OnSourceNotify(PKRContentsSource* source, PKRNotification) override { from = source; }
        PKRContentsSource* from = nullptr;
    } observer;
    {
        PKRSourceMap map(&observer, makers);
        map.Enable(0xA0000000u);
        map.Enable(0x0028u);
        map.Rebuild(4);
        PKRContentsSource* nvrc = map.GetSource(u"nvrc:///");
        ASSERT_NE(nvrc, nullptr);
        EXPECT_EQ(map.GetSource(u"qs://server/"), nvrc); // the network recorder serves both
        auto* proxy = dynamic_cast<PKRLazySource*>(nvrc);
        ASSERT_NE(proxy, nullptr);
        EXPECT_FALSE(proxy->HasInner());
        EXPECT_EQ(proxy->Watch(u"nvrc:///", false), S_OK); // watching does not make it
        EXPECT_FALSE(proxy->HasInner());
        EXPECT_EQ(counts.made, 0);

        // Many first calls at once make one source.
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([proxy] { proxy->Exists(u"nvrc:///a"); });
        }
        for (std::thread& thread : threads) {
            // All threads are joined before the counters are read, so every first call has
            // finished by then.
            thread.join();
        }
        EXPECT_EQ(counts.made, 1);
        EXPECT_EQ(counts.alive, 1);
        // What the real source reports reaches the owner as the proxy's.
        proxy->GetInner()->Notify(PKRNotification(PKRNotifyListingEnded, u"nvrc:///", 0));
        // The notification is raised on the inner source, yet the observer is given the proxy, the
        // same pointer that GetSource returned.
        EXPECT_EQ(observer.from, nvrc);
    }
    // The map's end destroyed the inner source, and made staying at 1 shows that taking the map
    // down created no other.
    EXPECT_EQ(counts.alive, 0);
    EXPECT_EQ(counts.made, 1);
}

TEST_F(PKRSourceMapTest, AProxyWithoutItsSourceAnswersFailure) {
    // Without a maker there is never an inner source: listing fails and Exists says no. The
    // contents type still answers 4, because the proxy has it from its constructor.
    PKRLazySource proxy(4, nullptr);
    EXPECT_EQ(proxy.GetInner(), nullptr);
    std::list<std::u16string> urls;
    EXPECT_EQ(proxy.GetChildren(&urls, u"hb:///"), E_FAIL);
    EXPECT_FALSE(proxy.Exists(u"hb:///"));
    EXPECT_EQ(proxy.GetContentsType(), 4u);
}

} // namespace
} // namespace Velmora
