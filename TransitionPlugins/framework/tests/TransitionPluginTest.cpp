// The record filling and class-table walk of the framework, in process.
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/ITransition.h"
#include "TransitionInterface/TransitionKind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace Velmora {
namespace {

TransitionInfo HostRecord() {
    TransitionInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = TransitionInfo::RECORD_SIZE;
    return info;
}

TEST(TransitionPlugin, TitlersWriteTheirDisplayNameAndLongNamesAreCut) {
    const std::string longName(200, 'n');
    const std::u16string longDisplay(300, u'd');
    const TransitionPluginDefinition definition = {
        TransitionCategory::Titler, longName.c_str(), TransitionKind::Titler,
        longDisplay.c_str(),        nullptr,          0};
    TransitionInfo info = HostRecord();
    FillTransitionInfo(definition, &info);
    EXPECT_EQ(info.category, 1);
    EXPECT_EQ(std::string(info.name), std::string(127, 'n'));
    EXPECT_EQ(std::u16string(info.displayName), std::u16string(127, u'd'));

    const TransitionPluginDefinition shortName = {
        TransitionCategory::Titler, "tiSwoop", TransitionKind::Titler, u"Swoop", nullptr, 0};
    FillTransitionInfo(shortName, &info);
    EXPECT_STREQ(info.name, "tiSwoop");
    EXPECT_EQ(std::u16string(info.displayName), u"Swoop");
    EXPECT_EQ(info.name[8], 'n'); // the rest of the field keeps what was there
}

ITransition* ThrowingFactory() {
    throw std::bad_alloc();
}

TEST(TransitionPlugin, AFactoryThatThrowsGivesNull) {
    const TransitionClassEntry rows[] = {{TransitionKind::Shake, &ThrowingFactory, 1, 1}};
    EXPECT_EQ(CreateFromClassTable(rows, 1, &TransitionKind::Shake, false), nullptr);
    EXPECT_EQ(CreateFromClassTable(nullptr, 0, &TransitionKind::Shake, false), nullptr);
}

TEST(TransitionPlugin, SceneChangeEffectGuids) {
    const GUID expected = {0x44DC170E, 0x059C, 0x4735, {0xAD, 0xE2, 0xCB, 0x23, 0x05, 0x00, 0xA4, 0x9F}};
    EXPECT_TRUE(TransitionKind::SameGuid(TransitionKind::SceneChangeEffectGuid(0x4C525053), expected));
    EXPECT_TRUE(
        TransitionKind::SameGuid(TransitionKind::SceneChangeEffectGuid(0), TransitionKind::SceneChange));
}

} // namespace
} // namespace Velmora
