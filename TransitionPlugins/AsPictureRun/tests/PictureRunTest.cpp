// AsPictureRun loaded as the engine loads it, from a folder of the test's own laid out as installed
// (AuthoringPlugins/AsPictureRun.so beside TransitionPlugins/ with the pt libraries): the exports'
// answers before and after initialisation, the tables, the instances, and the frames of the render
// entry with the preview cache on a stepped clock.
#include "AuthoringEngine/AsEffectPlugin.h"

#include "OsDoubles/TestClock.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// Drives the plug-in only through what dlsym finds and the render pointer in its filter record. A
// test usually installs effect libraries in a scratch tree, calls Load, which fills this struct,
// and then Initialize, since the effects are counted at that moment. Frames with a known byte
// pattern go through the render entry, and the output bytes are compared with the inputs. What an
// effect was asked to draw is read from a log file named by an environment variable. The fixture
// unloads the plug-in before it removes the tree.
struct Exports {
    SFX_GetAPIVersionFunction version = nullptr;
    SFX_GetErrorMessageFunction message = nullptr;
    SFX_InitializeFunction initialize = nullptr;
    SFX_CleanupFunction cleanup = nullptr;
    SFX_GetPluginInformationFunction plugin = nullptr;
    SFX_GetFilterInfoByIDFunction filterById = nullptr;
    SFX_GetFilterInfoByIndexFunction filterByIndex = nullptr;
    SFX_GetParamSetByIDFunction setById = nullptr;
    SFX_GetParamSetByIndexFunction setByIndex = nullptr;
    SFX_CreateInstanceByIDFunction create = nullptr;
    SFX_DisposeInstanceFunction dispose = nullptr;
    SFX_UpdateInstanceFunction update = nullptr;
};

constexpr uint32_t kHigh = 0x00020001;

// The default kind, 2, is the one SFX_CreateInstanceByID accepts. The last two format values are
// fixed, so equal depth and size make an equal format for SFX_UpdateInstance.
SFX_MediaType Media(uint32_t bits, uint16_t width, uint16_t height, uint32_t kind = 2) {
    SFX_MediaType media{};
    media.kind = kind;
    media.format = SFX_FrameFormat{bits, width, height, 29.97, 1.0};
    return media;
}

// A frame of `width` x `height` at `bits` per pixel, every colour byte from the position and `salt`.
struct TestFrame {
    TestFrame(int width, int height, int bits, uint8_t salt) : step(bits == 32 ? 4 : 3) {
        bytes.resize(static_cast<size_t>(width * step * height));
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Salts 1 and 101 differ by 100 at every position, so an outgoing byte can't pass for
            // the incoming byte of the same place. Fourth bytes of 32-bit pixels follow the
            // pattern too, so a 255 there in the output was written by the render entry.
            bytes[i] = static_cast<uint8_t>(i * 7 + salt);
        }
        frame.bytesPerRow = width * step;
        // Points into this object's own vector; a copied TestFrame would still refer to the first
        // one's bytes.
        frame.bits = bytes.data();
    }
    const uint8_t* Pixel(int x, int y) const {
        return bytes.data() + static_cast<size_t>(y * frame.bytesPerRow + x * step);
    }

    int step;
    std::vector<uint8_t> bytes;
    SFX_Frame frame{};
};

class AsPictureRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two folders must be siblings, because the plug-in looks for effects in the
        // TransitionPlugins beside its own folder.
        m_root = TestSupport::MakeScratchFolder("AsPictureRun");
        fs::create_directories(m_root + "/AuthoringPlugins");
        fs::create_directories(m_root + "/TransitionPlugins");
        m_log = m_root + "/calls.log";
        // Set before any library is loaded; CountInLog reads the same file.
        setenv("VELMORA_PT_PROBE_LOG", m_log.c_str(), 1);
    }
    // Cleanup must run before dlclose, as the pointers in m_x lead into the library. m_plugin is
    // null when nothing was loaded, and then only the environment and folder are restored.
    void TearDown() override {
        if (m_plugin != nullptr) {
            m_x.cleanup();
            dlclose(m_plugin);
        }
        unsetenv("VELMORA_PT_PROBE_LOG");
        fs::remove_all(m_root);
    }

    // The mode is set explicitly, so the copy can be loaded, and overwritten or removed by its
    // owner, whatever mode the source file had.
    static void CopyCode(const std::string& from, const std::string& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    // The probe library ("PRBW" a wipe, "PRBF" a fade) as TransitionPlugins/`name`.so with its names.
    void InstallProbe(const std::string& name,
                      const std::string& names = "7101 Probe wipe\n7102 Probe fade\n") {
        CopyCode(PT_PROBE_LIBRARY, m_root + "/TransitionPlugins/" + name + ".so");
        // The temporary stream closes at the end of the statement, so the names are on disk before
        // anything reads them.
        std::ofstream(m_root + "/TransitionPlugins/" + name + ".txt") << names;
    }
    void InstallDrift() {
        CopyCode(PTDRIFT_LIBRARY, m_root + "/TransitionPlugins/ptDrift.so");
        // Unlike CopyCode this doesn't overwrite: copy_file throws if the names are already there,
        // so call it once per test.
        fs::copy_file(PTDRIFT_NAMES, m_root + "/TransitionPlugins/ptDrift.txt");
    }
    void Load() {
        const std::string path = m_root + "/AuthoringPlugins/AsPictureRun.so";
        // The plug-in finds its effects from its own path, so it has to be loaded from the scratch
        // tree and not from where it was built.
        CopyCode(ASPICTURERUN_PLUGIN, path);
        // RTLD_NOW makes an unresolved function fail here and not in the middle of a test.
        m_plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_plugin, nullptr) << dlerror();
        auto find = [this](auto& slot, const char* name) {
            // `slot` is a reference, so its reference is stripped to get the function pointer type
            // for the cast.
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(m_plugin, name));
            ASSERT_NE(slot, nullptr) << name;
        };
        find(m_x.version, "SFX_GetAPIVersion");
        find(m_x.message, "SFX_GetErrorMessage");
        find(m_x.initialize, "SFX_Initialize");
        find(m_x.cleanup, "SFX_Cleanup");
        find(m_x.plugin, "SFX_GetPluginInformation");
        find(m_x.filterById, "SFX_GetFilterInfoByID");
        find(m_x.filterByIndex, "SFX_GetFilterInfoByIndex");
        find(m_x.setById, "SFX_GetParamSetByID");
        find(m_x.setByIndex, "SFX_GetParamSetByIndex");
        find(m_x.create, "SFX_CreateInstanceByID");
        find(m_x.dispose, "SFX_DisposeInstance");
        find(m_x.update, "SFX_UpdateInstance");
    }
    uint32_t Initialize() {
        // The list doesn't name 0x656E, yet the plug-in's record must still report that language.
        const uint32_t languages[] = {0x6672, 0};
        SFX_InitInfo info{};
        info.languages = languages;
        return m_x.initialize(&info);
    }
    // The render entry isn't looked up by name; the filter record hands it over, so this needs an
    // initialised plug-in.
    SFX_RenderFunction Render() {
        SFX_FilterInfo filter{};
        EXPECT_EQ(m_x.filterByIndex(0, &filter), 0u);
        return filter.render;
    }
    // An instance of parameter set `set` for frames of the format given.
    SFX_Instance Instance(uint32_t set, uint32_t bits, uint16_t width, uint16_t height) {
        SFX_Instance instance{};
        const SFX_MediaType media = Media(bits, width, height);
        // The record owns a format copy afterwards. The test has to dispose of it before TearDown
        // calls cleanup, after which dispose is refused.
        EXPECT_EQ(m_x.create(0x00020000 + set, kHigh, &instance, &media), 0u);
        return instance;
    }
    int CountInLog(const std::string& line) const {
        std::ifstream log(m_log);
        int count = 0;
        for (std::string text; std::getline(log, text);) {
            // Compares whole lines, so "PRBW Render 50" doesn't also count "PRBW Render 500". A
            // log not yet written counts as 0.
            count += text == line ? 1 : 0;
        }
        return count;
    }

    std::string m_root;
    std::string m_log;
    void* m_plugin = nullptr;
    Exports m_x;
};

TEST_F(AsPictureRunTest, UninitialisedEveryQueryGivesTwoAndWithoutEffectsItStaysSo) {
    Load();
    SFX_APIVersion version{};
    EXPECT_EQ(m_x.version(&version), &version);
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.build, 3u);
    // Run three times: before any initialisation, after one that found no effects, and after
    // cleanup. The arguments are otherwise good, so 2 can only come from the state.
    auto expectUninitialised = [this] {
        SFX_PluginInfo plugin{};
        SFX_FilterInfo filter{};
        SFX_ParamSet set{};
        SFX_Instance instance{};
        const SFX_MediaType media = Media(24, 720, 480);
        EXPECT_EQ(m_x.plugin(&plugin), 2u);
        EXPECT_EQ(m_x.filterByIndex(0, &filter), 2u);
        EXPECT_EQ(m_x.filterById(0x00010000, kHigh, &filter), 2u);
        EXPECT_EQ(m_x.setByIndex(0, &set), 2u);
        EXPECT_EQ(m_x.setById(0x00020000, kHigh, &set), 2u);
        EXPECT_EQ(m_x.create(0x00020000, kHigh, &instance, &media), 2u);
        EXPECT_EQ(m_x.update(&instance, &media), 2u);
        EXPECT_EQ(m_x.dispose(&instance), 2u);
        // 0 is included because the state is tested before the code: even success has no empty
        // text yet.
        for (int code : {0, 2, 5, 14, -1}) {
            EXPECT_STREQ(m_x.message(code), "Plugin Uninitalized.") << code;
        }
    };
    expectUninitialised();
    EXPECT_EQ(Initialize(), 65535u) << "no pt library";
    expectUninitialised();

    // Installed after the plug-in was loaded, which works because SFX_Initialize makes a new
    // registry at every call.
    InstallProbe("ptProbe");
    EXPECT_EQ(m_x.initialize(nullptr), 4u);
    ASSERT_EQ(Initialize(), 0u);
    // 13 is the last code with its own text; 14 and -1 lie on either side of the range and fall
    // back to the first entry.
    const std::pair<int, const char*> texts[] = {{0, ""},
                                                 {1, "Unknown Error."},
                                                 {2, "Plugin Uninitalized."},
                                                 {13, "Required string resources are missing."},
                                                 {14, "Unknown Error."},
                                                 {-1, "Unknown Error."}};
    for (const auto& [code, text] : texts) {
        EXPECT_STREQ(m_x.message(code), text) << code;
    }
    m_x.cleanup();
    expectUninitialised();
}

TEST_F(AsPictureRunTest, RecordsListEachEffectTwiceTheSecondForPreviews) {
    InstallProbe("ptProbe");
    Load();
    ASSERT_EQ(Initialize(), 0u);
    SFX_PluginInfo plugin{};
    ASSERT_EQ(m_x.plugin(&plugin), 0u);
    EXPECT_STREQ(plugin.maker, "Kovo corp.,");
    EXPECT_STREQ(plugin.name, "RodivAR SDK Sample Plugin");
    EXPECT_STREQ(plugin.versionText, "Version 1.0 Final");
    EXPECT_STREQ(plugin.description, "This is a sample plugin to test the FX/Trans plugin API.");
    EXPECT_NE(plugin.legal, nullptr);
    EXPECT_EQ(plugin.id.low, 0xF38DC7ACu);
    EXPECT_EQ(plugin.id.high, 0xF8132821u);
    EXPECT_EQ(plugin.kind, 0x00020000u);
    EXPECT_EQ(plugin.one, 1u);
    EXPECT_EQ(plugin.versionHigh, 0x00010000u);
    EXPECT_EQ(plugin.versionLow, 3u);
    EXPECT_EQ(plugin.language, 0x656Eu);
    // Two effects, each with a plain and a preview set.
    EXPECT_EQ(plugin.paramSetCount, 4);
    EXPECT_EQ(plugin.filterCount, 1);

    SFX_FilterInfo filter{};
    EXPECT_EQ(m_x.filterByIndex(1, &filter), 5u);
    EXPECT_EQ(m_x.filterByIndex(0, nullptr), 4u);
    // Both arguments are bad; 4 shows that the null record is noticed first.
    EXPECT_EQ(m_x.filterByIndex(1, nullptr), 4u);
    EXPECT_EQ(m_x.filterById(0x00010001, kHigh, &filter), 11u);
    ASSERT_EQ(m_x.filterById(0x00010000, kHigh, &filter), 0u);
    EXPECT_STREQ(filter.name, "FilterName");
    EXPECT_STREQ(filter.description, "FilterInfo");
    EXPECT_EQ(filter.kind0, 2u);
    EXPECT_EQ(filter.kind1, 2u);
    EXPECT_EQ(filter.one, 1);
    EXPECT_NE(filter.render, nullptr);
    ASSERT_NE(filter.param, nullptr);
    EXPECT_STREQ(filter.param->name, "ParameterName");
    EXPECT_EQ(filter.param->id.low, 0x00040000u);
    EXPECT_EQ(filter.param->kind0, 5u);
    ASSERT_EQ(filter.param->choiceCount, 4);
    const char* names[] = {"Probe wipe", "Probe fade", "Probe wipe_preview", "Probe fade_preview"};
    for (uint16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The choices repeat the plain names without the suffix; only the set names tell a preview
        // apart.
        EXPECT_STREQ(filter.param->choices[i], i % 2 == 0 ? "Probe wipe" : "Probe fade");
        SFX_ParamSet set{};
        ASSERT_EQ(m_x.setByIndex(i, &set), 0u);
        EXPECT_EQ(set.id.low, 0x00020000u + i);
        EXPECT_EQ(set.id.high, kHigh);
        EXPECT_STREQ(set.name, names[i]);
        EXPECT_STREQ(set.collection, "Kovo Plugins");
        EXPECT_STREQ(set.text, "Text");
        ASSERT_NE(set.values, nullptr);
        EXPECT_EQ(set.values->id.low, 0x00030000u + i);
        // Compares the render pointers, not the record addresses: `filter` is a copy, while the
        // set points at the table's own record.
        EXPECT_EQ(set.values->filter->render, filter.render);
        EXPECT_EQ(set.values->value->choice, i);
        SFX_ParamSet byId{};
        ASSERT_EQ(m_x.setById(0x00020000 + i, kHigh, &byId), 0u);
        // Compares addresses on purpose: both lookups must hand out the same string from the
        // tables.
        EXPECT_EQ(byId.name, set.name);
    }
    SFX_ParamSet set{};
    EXPECT_EQ(m_x.setByIndex(4, &set), 6u);
    EXPECT_EQ(m_x.setById(0x00020004, kHigh, &set), 12u);
    // The low half is right and the high half wrong, so both must take part in the lookup.
    EXPECT_EQ(m_x.setById(0x00020000, 0, &set), 12u);
    EXPECT_EQ(m_x.setByIndex(0, nullptr), 4u);

    // Initialised again, over other libraries: new tables.
    InstallDrift();
    // The earlier tables are replaced, so the string pointers in `plugin`, `filter` and `set` are
    // stale from here; `plugin` and `set` are filled again before use.
    ASSERT_EQ(Initialize(), 0u);
    ASSERT_EQ(m_x.plugin(&plugin), 0u);
    // Five effects now, two of them the probe's. Index 9 is 5 + 4, the preview of the last effect.
    EXPECT_EQ(plugin.paramSetCount, 10);
    ASSERT_EQ(m_x.setByIndex(0, &set), 0u);
    EXPECT_STREQ(set.name, "Explosion");
    ASSERT_EQ(m_x.setByIndex(9, &set), 0u);
    EXPECT_STREQ(set.name, "Probe fade_preview");
}

// 130 effects: 127 offered, 254 sets; a name at most 127 bytes, cut before a whole character.
TEST_F(AsPictureRunTest, AtMost127EffectsAndNamesOf127Bytes) {
    // 150 characters become 300 bytes, well past the limit, and an odd limit always falls inside a
    // two-byte character.
    const std::string accented(150, '\xE9'); // 'é' in the ANSI code page, two bytes in UTF-8
    InstallProbe("ptProbe00", "7101 " + accented + "\n");
    for (int i = 1; i < 65; ++i) {
        std::ostringstream name;
        // The zero keeps the names in numeric order when sorted as text. Counting ptProbe00 there
        // are 65 libraries, and at two effects each they make 130.
        name << "ptProbe" << (i < 10 ? "0" : "") << i;
        InstallProbe(name.str());
    }
    Load();
    ASSERT_EQ(Initialize(), 0u);
    SFX_PluginInfo plugin{};
    ASSERT_EQ(m_x.plugin(&plugin), 0u);
    EXPECT_EQ(plugin.paramSetCount, 254);
    SFX_FilterInfo filter{};
    ASSERT_EQ(m_x.filterByIndex(0, &filter), 0u);
    EXPECT_EQ(filter.param->choiceCount, 254);
    SFX_ParamSet set{};
    // 254 is the first index past the end and 253 the last preview.
    EXPECT_EQ(m_x.setByIndex(254, &set), 6u);
    ASSERT_EQ(m_x.setByIndex(253, &set), 0u);
    EXPECT_EQ(set.id.low, 0x00020000u + 253);

    std::string whole;
    // 127 bytes hold 63 whole characters, 126 bytes, since the 64th would need byte 128.
    for (int i = 0; i < 63; ++i) {
        whole += "\xC3\xA9";
    }
    ASSERT_EQ(m_x.setByIndex(0, &set), 0u);
    EXPECT_EQ(std::string(set.name), whole);
    EXPECT_STREQ(filter.param->choices[0], whole.c_str());
    // Set 127 is the first preview, 127 % 127 = 0, so it carries the long name again. The suffix
    // leaves 119 bytes, which 59 characters fill to 118; with the 8 of "_preview" the name has
    // 126.
    ASSERT_EQ(m_x.setByIndex(127, &set), 0u);
    EXPECT_EQ(std::string(set.name), whole.substr(0, 118) + "_preview");
}

TEST_F(AsPictureRunTest, InstancesKeepAFormatOf24Or32BitsAndRefuseBadMedia) {
    InstallProbe("ptProbe");
    Load();
    ASSERT_EQ(Initialize(), 0u);
    SFX_Instance instance{};
    // A recognisable fill, so a write made by a refused call shows in the comparison below.
    std::memset(&instance, 0x5A, sizeof instance);
    const SFX_Instance untouched = instance;
    struct Refusal {
        uint32_t set;
        SFX_MediaType media;
        uint32_t code;
    };
    // Set 9 is past the four that exist. The last entry has both a wrong kind and a wrong depth,
    // and 9 shows that the kind is checked first.
    const Refusal refusals[] = {{9, Media(24, 720, 480), 12}, {0, Media(24, 720, 480, 1), 9},
                                {0, Media(16, 720, 480), 10}, {0, Media(24, 0, 480), 9},
                                {0, Media(32, 720, 0), 9},    {0, Media(8, 720, 480, 1), 9}};
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(m_x.create(0x00020000 + refusal.set, kHigh, &instance, &refusal.media), refusal.code);
        EXPECT_EQ(std::memcmp(&instance, &untouched, sizeof instance), 0);
    }
    const SFX_MediaType media = Media(24, 720, 480);
    EXPECT_EQ(m_x.create(0x00020000, kHigh, nullptr, &media), 4u);
    EXPECT_EQ(m_x.create(0x00020000, kHigh, &instance, nullptr), 4u);

    ASSERT_EQ(m_x.create(0x00020003, kHigh, &instance, &media), 0u);
    EXPECT_EQ(instance.id.low, 0x00020003u);
    EXPECT_EQ(instance.values.id.low, 0x00030003u);
    // Choice 3 with two effects is the preview of effect 1.
    EXPECT_EQ(instance.values.value->choice, 3);
    ASSERT_NE(instance.format, nullptr);
    EXPECT_EQ(instance.format->width, 720);
    SFX_FrameFormat* kept = instance.format;
    EXPECT_EQ(m_x.update(&instance, &media), 0u);
    EXPECT_EQ(instance.format, kept) << "the same format keeps its copy";
    // Update doesn't look at the depth, so 16 bits, which creation answers with 10, are taken
    // here.
    const SFX_MediaType sixteen = Media(16, 360, 240);
    EXPECT_EQ(m_x.update(&instance, &sixteen), 0u);
    EXPECT_EQ(instance.format->bitsPerPixel, 16u);
    EXPECT_EQ(instance.format->width, 360);
    const SFX_MediaType empty = Media(24, 0, 240);
    EXPECT_EQ(m_x.update(&instance, &empty), 9u);
    // The empty size is refused before the old copy is freed, so the instance keeps the last good
    // format.
    EXPECT_EQ(instance.format->width, 360);
    EXPECT_EQ(m_x.update(nullptr, &media), 4u);
    EXPECT_EQ(m_x.dispose(&instance), 0u);
    EXPECT_EQ(instance.format, nullptr);
    EXPECT_EQ(m_x.update(&instance, &media), 4u) << "no format copy";
    EXPECT_EQ(m_x.dispose(nullptr), 4u);
}

TEST_F(AsPictureRunTest, RenderRefusesBadCallsAndDrawsTheChosenEffect) {
    InstallProbe("ptProbe");
    Load();
    ASSERT_EQ(Initialize(), 0u);
    const SFX_RenderFunction render = Render();
    ASSERT_NE(render, nullptr);
    SFX_Instance instance = Instance(0, 32, 10, 2);
    TestFrame from(10, 2, 32, 1);
    TestFrame to(10, 2, 32, 101);
    TestFrame out(10, 2, 32, 201);
    const std::vector<uint8_t> before = out.bytes;
    // A step outside either end, and the two special values: NaN compares false with both bounds
    // and infinity fails the upper one.
    const double refused[] = {-0.01, 1.01, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double progress : refused) {
        EXPECT_EQ(render(&instance, &from.frame, &to.frame, &out.frame, progress), 0) << progress;
    }
    EXPECT_EQ(render(nullptr, &from.frame, &to.frame, &out.frame, 0.5), 0);
    EXPECT_EQ(render(&instance, nullptr, &to.frame, &out.frame, 0.5), 0);
    EXPECT_EQ(render(&instance, &from.frame, nullptr, &out.frame, 0.5), 0);
    EXPECT_EQ(render(&instance, &from.frame, &to.frame, nullptr, 0.5), 0);
    // Shares the values of `instance` but owns nothing, so it needs no dispose; the format still
    // belongs to the original.
    SFX_Instance bare = instance;
    bare.format = nullptr;
    EXPECT_EQ(render(&bare, &from.frame, &to.frame, &out.frame, 0.5), 0);
    EXPECT_EQ(out.bytes, before) << "refusals leave the destination";

    // The wipe at 0.5 under the caller's upward rounding: the incoming frame on the left, the outgoing
    // on the right, 255 in every fourth byte; the caller's mode back afterwards.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(render(&instance, &from.frame, &to.frame, &out.frame, 0.5), 3);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // Back to the usual mode at once, so the rest of the test doesn't round upward.
    std::fesetround(FE_TONEAREST);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Column 4, where the two frames meet, is compared with itself: its colour is left
            // open and only its fourth byte is checked.
            const uint8_t* expected = x < 4 ? to.Pixel(x, y) : x >= 5 ? from.Pixel(x, y) : out.Pixel(x, y);
            EXPECT_EQ(std::memcmp(out.Pixel(x, y), expected, 3), 0) << x << ", " << y;
            EXPECT_EQ(out.Pixel(x, y)[3], 255);
        }
    }
    // The effect's clock runs to 1000, so progress 0.5 appears as 500.
    EXPECT_EQ(CountInLog("PRBW Render 500"), 1);

    // Choice n + k is the preview of effect k; progress 1.0 gives the fresh (black) picture.
    SFX_Instance fade = Instance(3, 24, 10, 2);
    // Ten 24-bit pixels take both ways through the row conversion: two steps of four, then the
    // last two a byte at a time.
    TestFrame from24(10, 2, 24, 1);
    TestFrame to24(10, 2, 24, 101);
    TestFrame out24(10, 2, 24, 201);
    EXPECT_EQ(render(&fade, &from24.frame, &to24.frame, &out24.frame, 1.0), 3);
    EXPECT_EQ(CountInLog("PRBF Render 1000"), 1);
    // The fade draws nothing at 1.0, so what arrives is the cleared output picture and not the
    // salt 201 pattern that was there.
    EXPECT_EQ(out24.bytes, std::vector<uint8_t>(out24.bytes.size(), 0));

    // A 16-bit format, refused at creation, is drawn as 24 bits after an update.
    const SFX_MediaType sixteen = Media(16, 10, 2);
    ASSERT_EQ(m_x.update(&instance, &sixteen), 0u);
    // A depth other than 32 is read and written as three bytes a pixel, so the 24-bit frames are
    // the ones that fit this instance.
    EXPECT_EQ(render(&instance, &from24.frame, &to24.frame, &out24.frame, 0.0), 3);
    EXPECT_EQ(out24.bytes, from24.bytes) << "the wipe at 0: the outgoing frame, 3 bytes a pixel";
    m_x.dispose(&instance);
    m_x.dispose(&fade);
}

// The preview sets' cache on a stepped clock: a frame asked for while drawing lags behind (the last
// drawing's time plus the time since the run began past the effect's length) is the cached one; a
// lower progress starts a run; plain sets never touch the cache; another effect reloads the libraries.
TEST_F(AsPictureRunTest, PreviewSetsReuseTheCachedFrameWhenDrawingLags) {
    InstallProbe("ptProbe");
    Load();
    ASSERT_EQ(Initialize(), 0u);
    Os::SteppedTestClock clock;
    // The clock is local to the test, so it is taken out again before the test ends. Time stands
    // still between calls to Advance, which makes a drawing last 0 ms.
    Os::SetTestClock(&clock);
    const SFX_RenderFunction render = Render();
    SFX_Instance preview = Instance(2, 24, 10, 2); // the wipe's preview, 1200 ms
    SFX_Instance plain = Instance(0, 24, 10, 2);
    TestFrame from(10, 2, 24, 1);
    TestFrame to(10, 2, 24, 101);
    TestFrame out(10, 2, 24, 0);
    auto frameAt = [&](SFX_Instance& instance, double progress) {
        EXPECT_EQ(render(&instance, &from.frame, &to.frame, &out.frame, progress), 3) << progress;
        // Returns a copy, so an earlier frame can still be compared after `out` has been drawn
        // over.
        return out.bytes;
    };
    // The first choice differs from the initial -1, so this begins a run and sets its start time.
    frameAt(preview, 0.0);
    const std::vector<uint8_t> half = frameAt(preview, 0.5); // no time passed: drawn
    EXPECT_EQ(CountInLog("PRBW Render 500"), 1);
    clock.Advance(1300);
    // The last drawing took 0 ms and the run is 1300 ms old: 1300 / 1200 is above 1, so the frame
    // kept from 0.5 is shown again.
    EXPECT_EQ(frameAt(preview, 0.8), half) << "1300 ms into a run of a 1200 ms effect: the cached frame";
    EXPECT_EQ(CountInLog("PRBW Render 800"), 0);

    // 0.1 is below the 0.8 of the call before, although that one came from the cache: a reused
    // frame moves the progress on too.
    const std::vector<uint8_t> restart = frameAt(preview, 0.1);
    EXPECT_EQ(CountInLog("PRBW Render 100"), 1) << "a lower progress starts a run";
    clock.Advance(1300);
    // Lower than the preview's 0.1, yet no run starts: a plain set leaves the last progress, the
    // run's start and the cached picture alone. It shares effect 0 with the preview, so the
    // libraries stay loaded as well.
    frameAt(plain, 0.05);
    EXPECT_EQ(CountInLog("PRBW Render 50"), 1) << "plain sets always draw";
    // The run began at 1300 and the clock shows 2600, again 1300 ms of 1200. A run started by the
    // plain call would be 0 ms old, and the frame would be drawn.
    EXPECT_EQ(frameAt(preview, 0.3), restart) << "the plain call moved neither the cache nor the run";

    SFX_Instance other = Instance(3, 24, 10, 2);
    // Counted first, since only the deletion caused by changing the effect is of interest.
    const int deleted = CountInLog("PRBW Delete");
    frameAt(other, 0.4);
    EXPECT_EQ(CountInLog("PRBW Delete"), deleted + 1) << "another effect: the libraries loaded anew";
    EXPECT_EQ(CountInLog("PRBF Render 400"), 1);
    Os::SetTestClock(nullptr);
    for (SFX_Instance* instance : {&preview, &plain, &other}) {
        m_x.dispose(instance);
    }
}

// The explosion through the render entry at progress 0: the outgoing frame in 2 x 2 blocks, an odd
// width's last column the incoming frame.
TEST_F(AsPictureRunTest, ExplosionAtProgressZeroShowsTheOutgoingFrameInBlocks) {
    InstallDrift();
    Load();
    ASSERT_EQ(Initialize(), 0u);
    const SFX_RenderFunction render = Render();
    // Seven is odd, to leave one column without a partner; in the row conversion it makes one step
    // of four and three single pixels.
    SFX_Instance instance = Instance(0, 24, 7, 4);
    TestFrame from(7, 4, 24, 1);
    TestFrame to(7, 4, 24, 101);
    TestFrame out(7, 4, 24, 0);
    ASSERT_EQ(render(&instance, &from.frame, &to.frame, &out.frame, 0.0), 3);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Clearing the lowest bit gives the upper left pixel of the block: (5, 3) must show
            // (4, 2). Columns 0 to 5 form three pairs, and column 6 comes from the incoming frame.
            const uint8_t* expected = x < 6 ? from.Pixel(x & ~1, y & ~1) : to.Pixel(x, y);
            EXPECT_EQ(std::memcmp(out.Pixel(x, y), expected, 3), 0) << x << ", " << y;
        }
    }
    m_x.dispose(&instance);
}

} // namespace
} // namespace Velmora
