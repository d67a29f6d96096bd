// The framework's exports as a host sees them: a plug-in loaded with dlopen, its record, its class
// table, its module folder, dynamic_cast across the library boundary, and nothing else exported.
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionInfo.h"
#include "TransitionInterface/TransitionKind.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Each test loads the plug-in anew and closes it afterwards. The two function pointers are good
// only while the handle is open, and objects must be released before TearDown because their code
// lives in the library.
class PluginExportsTest : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every function at load, so an unresolved one fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the plug-in's symbols out of the global scope, so the
        // tests reach them through dlsym alone.
        m_handle = dlopen(FRAMEWORK_PROBE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_getInfo = reinterpret_cast<GetTransitionInfoFunction>(dlsym(m_handle, GET_TRANSITION_INFO_EXPORT));
        m_create = reinterpret_cast<CreateInstanceFunction>(dlsym(m_handle, CREATE_INSTANCE_EXPORT));
        ASSERT_NE(m_getInfo, nullptr);
        ASSERT_NE(m_create, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when there may be no handle to close.
        if (m_handle != nullptr) {
            dlclose(m_handle);
        }
    }

    // The row number the probe object reports (GetLength), 0 for no object; the object is released.
    int CreatedRow(const GUID& kind, bool pal) {
        ITransition* effect = m_create(&kind, pal);
        if (effect == nullptr) {
            return 0;
        }
        // The row is read before Release, which may end the object.
        int row = effect->GetLength();
        effect->Release();
        return row;
    }

    void* m_handle = nullptr;
    GetTransitionInfoFunction m_getInfo = nullptr;
    CreateInstanceFunction m_create = nullptr;
};

TEST_F(PluginExportsTest, RecordIsFilledOnlyAtFullSize) {
    TransitionInfo info;
    // The pattern 0xAB marks every byte, so any byte the plug-in writes, or leaves alone, can be
    // told afterwards.
    std::memset(&info, 0xAB, sizeof info);
    // One byte short of the full 408: the record must come back untouched, not partly filled.
    info.size = 407;
    TransitionInfo before = info;
    m_getInfo(&info);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);

    info.size = 408;
    m_getInfo(&info);
    EXPECT_EQ(info.category, 2);
    EXPECT_STREQ(info.name, "Probe");
    // "Probe" takes bytes 0 to 4 and its terminator byte 5. Byte 6 still holds the pattern, so the
    // rest of the name is not cleared.
    EXPECT_EQ(static_cast<unsigned char>(info.name[6]), 0xAB);
    // The display name is not written at all: its first character is still two pattern bytes.
    EXPECT_EQ(info.displayName[0], char16_t{0xABAB});
    EXPECT_TRUE(TransitionKind::SameGuid(
        info.pluginId, {0x5E1F0A11, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}}));
    // There is nothing to compare for a null record; the check is that the call returns.
    m_getInfo(nullptr);
}

// Top has a row for each video system, 1 and 2, while row 3 answers TopToChapter for either value
// of the flag.
TEST_F(PluginExportsTest, CreateInstanceWalksTheClassTable) {
    EXPECT_EQ(CreatedRow(TransitionKind::Top, false), 1);
    EXPECT_EQ(CreatedRow(TransitionKind::Top, true), 2);
    EXPECT_EQ(CreatedRow(TransitionKind::TopToChapter, false), 3);
    EXPECT_EQ(CreatedRow(TransitionKind::TopToChapter, true), 3);
    // The first matching row's factory answers, even with null.
    EXPECT_EQ(CreatedRow(TransitionKind::Chapter, false), 0);
    EXPECT_EQ(CreatedRow(TransitionKind::Titler, false), 0);
    EXPECT_EQ(m_create(nullptr, false), nullptr);
}

// One bit is flipped in each byte of the GUID in turn, starting from a fresh copy. A comparison
// that skipped some part of the kind would return row 1 for that byte.
TEST_F(PluginExportsTest, AGuidOneByteOffGivesNothing) {
    for (size_t byte = 0; byte < sizeof(GUID); ++byte) {
        GUID kind = TransitionKind::Top;
        reinterpret_cast<unsigned char*>(&kind)[byte] ^= 0x01;
        EXPECT_EQ(CreatedRow(kind, false), 0) << "byte " << byte;
    }
}

TEST_F(PluginExportsTest, ObjectsCastAcrossTheLibraryBoundary) {
    ITransition* effect = m_create(&TransitionKind::Top, true);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(TransitionKind::SameGuid(*effect->GetKind(), TransitionKind::Top));
    EXPECT_FALSE(effect->NeedsOrderedRendering());
    // The cast needs type information that agrees between the test program and a library loaded
    // with RTLD_LOCAL.
    auto* menu = dynamic_cast<ITransitionMenu*>(effect);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetStillFrame(), 1);
    ITransition* clone = effect->Clone();
    // The first object goes before the clone is used, so the clone must not depend on it. It still
    // reports row 2.
    effect->Release();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLength(), 2);
    clone->Release();
}

TEST_F(PluginExportsTest, ModuleFolderIsTheLibrarysOwnFolder) {
    using Probe = const char16_t* (*)();
    auto probe = reinterpret_cast<Probe>(dlsym(m_handle, "ProbeModuleFolder"));
    ASSERT_NE(probe, nullptr);
    std::string path = FRAMEWORK_PROBE_PLUGIN;
    // The + 1 keeps the slash, so the folder is expected to end with one.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    std::u16string expected(folder.begin(), folder.end()); // the build tree's path is ASCII
    EXPECT_EQ(std::u16string(probe()), expected);
}

// The names of the symbols the library defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    // The file is read as ELF64 directly, because dlsym answers only for names one already knows
    // and cannot list an export nobody expected.
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A missing or short file gives an empty set, which fails the caller's count checks.
    if (bytes.size() < sizeof(Elf64_Ehdr)) {
        return names;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, sizeof(Elf64_Shdr) * header.e_shnum);
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM) {
            continue;
        }
        // For a symbol table, sh_link is the index of the section that holds its names.
        const char* strings = bytes.data() + sections[section.sh_link].sh_offset;
        for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size; offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + section.sh_offset + offset, sizeof symbol);
            // Undefined entries are imports from other libraries, and a name offset of 0 means no
            // name; neither is an export.
            if (symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0) {
                names.insert(strings + symbol.st_name);
            }
        }
    }
    return names;
}

TEST(PluginSymbols, OnlyTheExportsLeaveAPlugin) {
    std::set<std::string> names = DefinedDynamicSymbols(FRAMEWORK_PROBE_PLUGIN);
    EXPECT_EQ(names.count("GetTransitionInfo"), 1u);
    EXPECT_EQ(names.count("CreateInstance"), 1u);
    for (const std::string& name : names) {
        // The toolchain adds _init, _fini and names with two leading underscores by itself, so
        // these are allowed. Any other name must be one of the three the probe exports.
        const bool toolchain = name == "_init" || name == "_fini" || name.rfind("__", 0) == 0;
        const bool ours =
            name == "GetTransitionInfo" || name == "CreateInstance" || name == "ProbeModuleFolder";
        EXPECT_TRUE(toolchain || ours) << name;
    }
}

} // namespace
} // namespace Velmora
