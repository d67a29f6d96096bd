// Navigation history; filter entries and the filter set.
#include "sources/PKRFilterSet.h"
#include "sources/PKRNavHistory.h"
#include "sources/PKRPropertySet.h"

#include "COM/ComBase.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

std::vector<std::u16string> Urls(const PKRNavHistory& history) {
    std::vector<std::u16string> urls;
    for (size_t at = 0; at < history.Count(); ++at) {
        urls.push_back(history.At(at).url);
    }
    return urls;
}

TEST(PKRNavHistoryTest, AddingAfterGoingBackDropsTheForwardEntries) {
    PKRNavHistory history;
    EXPECT_FALSE(history.Add(nullptr, u"x"));
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.Back(1), nullptr);
    for (const char16_t* url : {u"A", u"B", u"C"}) {
        history.Add(url, nullptr);
    }
    EXPECT_EQ(std::u16string(history.Back(1)), u"B");
    EXPECT_TRUE(history.CanGoForward());
    // Added while the position is 1, so C at index 2 is dropped and D takes its place.
    history.Add(u"D", nullptr);
    EXPECT_EQ(Urls(history), (std::vector<std::u16string>{u"A", u"B", u"D"}));
    EXPECT_EQ(history.Position(), 2);
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.Forward(1), nullptr);
    // Three steps back from index 2 would pass the start, so the call returns null and does not
    // move; two steps reach A.
    EXPECT_EQ(history.Back(3), nullptr);
    EXPECT_EQ(history.Position(), 2);
    EXPECT_EQ(std::u16string(history.Back(2)), u"A");
    std::list<PKRNavHistoryEntry> listed;
    EXPECT_FALSE(history.ListBack(listed));
    EXPECT_TRUE(history.ListForward(listed));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.front().url, u"B");
    EXPECT_EQ(std::u16string(history.Forward(2)), u"D");

    // With a null name the entry is named after the last part of the URL without its extension; a
    // given name is kept, as below.
    history.Add(u"file:///C:/Movies/clip.mpg", nullptr);
    EXPECT_EQ(history.At(3).name, u"clip");
    history.Add(u"file:///C:/", u"C drive");
    EXPECT_EQ(history.At(4).name, u"C drive");
}

TEST(PKRNavHistoryTest, RemovingFoldersKeepsThePosition) {
    PKRNavHistory history;
    for (const char16_t* url : {u"file:///A/", u"file:///B/", u"file:///A/", u"file:///C/"}) {
        history.Add(url, nullptr);
    }
    EXPECT_FALSE(history.RemoveContaining(u"file:///Z/"));
    EXPECT_FALSE(history.RemoveContaining(u""));
    EXPECT_EQ(history.Count(), 4u);
    // Removing B leaves A, A, C, and the two neighbouring A entries become one.
    EXPECT_TRUE(history.RemoveContaining(u"file:///B/"));
    EXPECT_EQ(Urls(history), (std::vector<std::u16string>{u"file:///A/", u"file:///C/"}));
    // The position is not adjusted: it stays 3 although only indexes 0 and 1 are left. Back(1)
    // then moves to 2, where there is no entry, and returns null; the next Back(1) reaches C at 1.
    // So here a null result does not mean that the position stood still.
    EXPECT_EQ(history.Position(), 3);
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_EQ(history.Back(1), nullptr);
    EXPECT_EQ(history.Position(), 2);
    EXPECT_EQ(std::u16string(history.Back(1)), u"file:///C/");
}

TEST(PKRFilterEntriesTest, ExtensionsAndMimeTypes) {
    PKRExtension held(u"Pictures", std::vector<std::u16string>{u"bmp"}, 0);
    PKRExtension source(u"Photos", std::vector<std::u16string>{u"jpg"}, 1);
    // Assignment replaces the name and the flag but appends the extensions, so bmp stays ahead of
    // jpg.
    held = source;
    EXPECT_EQ(held.GetExtensionList(), (std::vector<std::u16string>{u"bmp", u"jpg"}));
    EXPECT_EQ(held.GetDisplayName(), u"Photos");
    EXPECT_EQ(held.IsHideUIExtensions(), 1);
    // The list overload replaces what is held; the vector overload below appends to it.
    held.SetExtensions(std::list<const char16_t*>{u"png"});
    EXPECT_EQ(held.GetExtensionList(), std::vector<std::u16string>{u"png"});
    held.SetExtensions(std::vector<std::u16string>{u"gif"});
    EXPECT_EQ(held.GetExtensionList(), (std::vector<std::u16string>{u"png", u"gif"}));
    // The cast picks the pointer overload. Null fails and leaves both extensions in place.
    EXPECT_EQ(held.AddExtensions(static_cast<const char16_t*>(nullptr)), E_FAIL);
    EXPECT_EQ(held.GetExtensionList().size(), 2u);

    PKRMimeType mime(u"audio/mpeg", u"mp3");
    PKRMimeType copy;
    copy = mime;
    EXPECT_EQ(copy.GetMimeType(), u"audio/mpeg");
    EXPECT_EQ(copy.GetExtension(), u"mp3");
}

TEST(PKRFilterSetTest, EntriesAndThumbnails) {
    PKRFilterSet filters;
    PKRPropertySet movie;
    movie.SetString(PKRPropertyId::Location, u"C:\\Movies\\a.MPG");
    PKRPropertySet photo;
    photo.SetString(PKRPropertyId::Location, u"E:\\DCIM\\100\\DSC00001.jpg");
    PKRPropertySet cameraMovie;
    cameraMovie.SetString(PKRPropertyId::Location, u"E:\\DCIM\\100\\MOV00001.mpg");
    PKRPropertySet noLocation;
    EXPECT_TRUE(filters.CanMakeThumbnail(u"file:///C:/Movies/a.MPG", movie)); // no entries: all

    filters.SetExtensions({PKRExtension(u"empty", std::vector<std::u16string>{u""}, 0),
                           PKRExtension(u"Movies", std::vector<std::u16string>{u"", u"mpg"}, 0),
                           PKRExtension(u"All", std::vector<std::u16string>{u"*"}, 0)});
    // Three entries went in and two are kept, so Movies is index 0 and All is index 1 from here
    // on, and SelectEntry refuses 2 and -1.
    ASSERT_EQ(filters.Extensions().size(), 2u);
    EXPECT_EQ(filters.Extensions().front().GetExtensionList(), std::vector<std::u16string>{u"mpg"});
    EXPECT_TRUE(filters.MatchesCurrentEntry(u"C:\\a.Mpg"));
    EXPECT_FALSE(filters.MatchesCurrentEntry(u"C:\\a.jpg"));
    EXPECT_FALSE(filters.SelectEntry(2));
    EXPECT_FALSE(filters.SelectEntry(-1));
    ASSERT_TRUE(filters.SelectEntry(1));
    EXPECT_TRUE(filters.MatchesCurrentEntry(u"C:\\a.jpg"));
    ASSERT_TRUE(filters.SelectEntry(0));

    struct Case {
        const char16_t* url;
        const PKRPropertySet* properties;
        bool expected;
    };
    // For file: and expl: the Location property is matched against the current mpg entry, not the
    // URL: row 1 has .MPG in its URL but a jpg location and fails. For dcf: the jpg passes and the
    // mpg fails, although mpg is the current filter. The qs: and vob: rows pass without a
    // location, and a null URL fails even with a matching one.
    const Case cases[] = {
        {u"file:///C:/Movies/a.MPG", &movie, true},
        {u"expl:///C:/Movies/a.MPG", &photo, false},
        {u"file:///C:/x", &noLocation, false},
        {u"dcf:///E:/DSC00001.jpg", &photo, true},
        {u"dcf:///E:/MOV00001.mpg", &cameraMovie, false},
        {u"dcf:///E:/x", &noLocation, false},
        {u"qs://dev//obj/7", &noLocation, true},
        {u"vob:///D:/", &noLocation, true},
        {nullptr, &movie, false},
    };
    for (const Case& c : cases) {
        // The pointer difference prints the index of the failing row, which needs c to be a
        // reference into cases.
        EXPECT_EQ(filters.CanMakeThumbnail(c.url, *c.properties), c.expected) << (&c - cases);
    }

    filters.SetMimeTypes({PKRMimeType(u"audio/mpeg", u"mp3"), PKRMimeType(u"audio/L16", u"wav")});
    // The second call replaces the first set rather than adding to it.
    filters.SetMimeTypes({PKRMimeType(u"audio/x-wav", u"wav")});
    ASSERT_EQ(filters.MimeTypes().size(), 1u);
    EXPECT_EQ(filters.MimeTypes().front().GetMimeType(), u"audio/x-wav");
}

} // namespace
} // namespace Velmora
