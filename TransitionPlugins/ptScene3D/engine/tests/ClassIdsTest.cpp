/*
 * Checks the engine's table of class ids against fixed numbers and against the name hash, then the
 * process-wide shared objects, then the video texture. The table tests look entries up by name or
 * walk the whole table, so they catch a changed id, a moved entry and a collision. The texture
 * tests use a fresh object each and show what it answers without a source and that binding it
 * makes no GL call.
 */
#include "ptScene3DEngine/ARClassIds.h"
#include "ptScene3DEngine/AREngineShared.h"
#include "ptScene3DEngine/ARVideoTexture.h"

#include "GLDoubles/RecordingGl.h"
#include "TBaseU/TCriticalSection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Velmora {
namespace {

int IdOf(std::string_view name) {
    for (const ARClassId& entry : kARClassIds) {
        if (entry.name == name) {
            return entry.id;
        }
    }
    // Table ids are checked to be above 0, so -1 cannot be mistaken for an entry.
    return -1;
}

TEST(ClassIdsTest, KnownIdentifiersInLoadOrder) {
    EXPECT_EQ(IdOf("ARScene"), 48446618);
    EXPECT_EQ(IdOf("ARModel"), 37807793);
    EXPECT_EQ(IdOf("ARObject"), 1513515863);
    EXPECT_EQ(IdOf("ARInterpolator"), 1655830003);
    EXPECT_EQ(IdOf("ARBone"), 812096364);
    EXPECT_EQ(ARBone::kTypeId, 812096364);
    EXPECT_EQ(kARClassIds.front().name, "ARScene");
    EXPECT_EQ(kARClassIds[1].name, "ARTimer");
    EXPECT_EQ(kARClassIds[31].name, "AROffscreen");
    EXPECT_EQ(kARClassIds.back().name, "ARVertex");
}

TEST(ClassIdsTest, EveryIdentifierIsTheHashOfItsOwnNameAndAllDiffer) {
    std::set<int> ids;
    std::set<std::string_view> names;
    for (const ARClassId& entry : kARClassIds) {
        EXPECT_EQ(entry.id, HashTypeName("i" + std::string(entry.name))) << entry.name;
        EXPECT_GT(entry.id, 0) << entry.name;
        ids.insert(entry.id);
        names.insert(entry.name);
    }
    // A set keeps one of several equal entries, so two names sharing an id in a table of 41 would
    // give 40 here.
    EXPECT_EQ(ids.size(), 41u);
    EXPECT_EQ(names.size(), 41u);
}

TEST(ClassIdsTest, SharedNamesAndObjects) {
    EXPECT_STREQ(GetDefaultObjectName().GetText(), "Default");
    EXPECT_STREQ(GetVideoTexturePrefix().GetText(), "VIDEO");
    EXPECT_EQ(GetDefaultSize(), ARDimension(512, 512));
    EXPECT_EQ(GetTextureUploadRecord().pointer, nullptr);
    EXPECT_EQ(GetTextureUploadRecord().count, 0u);
    // The locks are one object each, for the whole process, and a holder may take them again.
    EXPECT_EQ(&GetEngineLock(), &GetEngineLock());
    EXPECT_NE(static_cast<void*>(&GetEngineLock()), static_cast<void*>(&GetRenderLock()));
    // The second Lock comes from the same thread and would hang if the lock were not recursive.
    // Each Lock needs its own Unlock.
    GetRenderLock().Lock();
    GetRenderLock().Lock();
    GetRenderLock().Unlock();
    GetRenderLock().Unlock();
}

TEST(VideoTextureTest, FreshPlaceholderIsEmpty) {
    ARVideoTexture texture;
    EXPECT_EQ(texture.GetTypeId(), ARTexture::kTypeId);
    EXPECT_EQ(texture.GetClassId(), 1283185314);
    EXPECT_EQ(texture.GetImageSize(), ARDimension(0, 0));
    EXPECT_EQ(texture.GetTextureSize(), ARDimension(0, 0));
    EXPECT_TRUE(texture.GetSource().IsEmpty());
    EXPECT_EQ(texture.GetProjectionFlag(), 0);
    EXPECT_FALSE(texture.HasAlpha());
    EXPECT_EQ(texture.MovieGetReal(), 0.0f);
    EXPECT_FALSE(texture.Load());
    EXPECT_EQ(texture.GetCoordinateScale().x, 1.0f);
    EXPECT_EQ(texture.GetCoordinateScale().y, 1.0f);
}

TEST(VideoTextureTest, KeepsItsSourceAndFlagAndBindsNothing) {
    Gl::RecordingGl gl;
    ARVideoTexture texture;
    ARString name("VIDEO_1");
    // SetSource takes over the text but not this extra name, which must stay empty in the
    // texture's copy.
    name.SetName("not copied");
    texture.SetSource(name);
    EXPECT_STREQ(texture.GetSource().GetText(), "VIDEO_1");
    EXPECT_TRUE(texture.GetSource().GetName().IsEmpty());
    texture.SetProjectionFlag(1);
    EXPECT_EQ(texture.GetProjectionFlag(), 1);
    texture.Bind(0);
    EXPECT_TRUE(gl.Calls().empty());
}

} // namespace
} // namespace Velmora
