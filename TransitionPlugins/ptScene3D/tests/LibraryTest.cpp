// The built library: its two exports, the effects its Create makes, and the names GetName reads from
// the names file beside it.
#include "TransitionXSIBase.h"

#include "ptCommon/PtEffectLibrary.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace Velmora {
namespace {

// This test opens the built library file itself, because only there can the exported names be
// checked; the effects linked into the test program would not show them.
TEST(Scene3DLibrary, CreateMakesTheEightEffectsAndGetNameTheirNames) {
    // RTLD_NOW resolves the symbols at once, so a missing one fails here with dlerror's text and
    // not at a later call.
    void* library = dlopen(PTSCENE3D_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<PtCreateFunction>(dlsym(library, "Create"));
    auto getName = reinterpret_cast<PtGetNameFunction>(dlsym(library, "GetName"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(getName, nullptr);
    // A function inside the library that is not meant to be exported: dlsym must not find it.
    EXPECT_EQ(dlsym(library, "_ZN7Velmora19LoadScene3DLibraryEv"), nullptr) << "only the two exports";
    const char* names[] = {"Flying pieces", "Film strip",     "Rolling film",    "Film roll",
                           "Turning tiles", "Turning squares", "Swinging grid", "Stretching panels"};
    const uint32_t ids[] = {0x20434658, 0x52534D58, 0x54534D58, 0x42534D58,
                            0x31435258, 0x32435258, 0x20545358, 0x20575358};
    for (int index = 0; index < 8; ++index) {
        // Destroyed on each pass and so before dlclose, which may unload the code its destructor
        // needs.
        const std::unique_ptr<TransitionBase> effect(create(index));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetId(), ids[index]);
        EXPECT_EQ(effect->GetDuration(), 5000);
        char buffer[256];
        // The answer is the length without the terminator: 10 for "Film strip".
        EXPECT_EQ(getName(index, buffer, sizeof(buffer)), static_cast<int>(std::strlen(names[index])));
        EXPECT_STREQ(buffer, names[index]);
    }
    EXPECT_EQ(create(8), nullptr);
    EXPECT_EQ(create(-1), nullptr);
    dlclose(library);
}

TEST(Scene3DLibrary, GetNameReadsTheLineOfTheEffectsId) {
    const std::string folder = TestSupport::MakeScratchFolder("ptScene3DNames");
    // No such library is written. The path only tells ReadPtEffectName in which folder, and under
    // which base name, to look for the text file.
    const std::string library = folder + "/ptScene3D.so";
    struct Case {
        const char* text;
        int index;
        // The buffer length handed to the function, not the length of the name.
        int length;
        int result;
        const char* name; // null: the buffer as it was
    };
    // Index 3 looks for id 15004. One space after the id is skipped and a second one belongs to
    // the name, hence 8 characters for " Seven77". An id with nothing after it leaves the buffer
    // alone, while a missing id, an index past the table or a missing file empties it. A length of
    // 7 leaves room for 6 characters and the terminator.
    const Case cases[] = {
        {"15001 Other\n15004 Seven77\n", 3, 256, 7, "Seven77"},
        {"15004  Seven77\n", 3, 256, 8, " Seven77"},
        {"15004\n", 3, 256, 0, nullptr},
        {"15001 Other\n", 3, 256, 0, ""},
        {"15004 Seven77\n", 8, 256, 0, ""},
        {"15004 A rather long name\n", 3, 7, 6, "A rath"},
        {nullptr, 3, 256, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // Removed before each case, so that the case without text really runs without a file and
        // not with the one before it.
        std::filesystem::remove(folder + "/ptScene3D.txt");
        if (c.text) {
            TestSupport::WriteFileBytes(folder + "/ptScene3D.txt", c.text);
        }
        char buffer[256];
        // Filled with 'x' so that an untouched buffer can be told from one set to the empty
        // string; both cases answer 0.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(ReadPtEffectName(library.c_str(), kScene3DEffects, 8, c.index, buffer, c.length), c.result);
        if (c.name) {
            EXPECT_STREQ(buffer, c.name);
        } else {
            EXPECT_EQ(buffer[0], 'x') << "the buffer as it was";
        }
        EXPECT_EQ(buffer[c.length - 1] == '\0' || c.name == nullptr || std::strlen(buffer) < 256u, true);
    }
    EXPECT_EQ(ReadPtEffectName(library.c_str(), kScene3DEffects, 8, 3, nullptr, 256), 0) << "no buffer";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Velmora
