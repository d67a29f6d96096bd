// Contents URLs: source kinds, splitting, building, climbing to the parent, file URLs and paths.
#include "sources/PKRUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

TEST(PKRUrlTest, SourceKindsOfSchemes) {
    struct Case {
        const char16_t* url;
        int kind;
    };
    const Case cases[] = {
        {u"file:///C:/a.jpg", 1},
        {u"FILE:///x", 1},
        {u"qs://", 3},
        {u"hb:///", 4},
        {u"mcertv:///", 5},
        {u"nvrc:///", 6},
        {u"dcf:///", 8},
        {u"expl:///", 9},
        {u"Vob:///D:/", 10},
        {u"nlcdbl:///x", 0},
        {u"http://host/", 0},
        {u"file", 0},
        {u"", 0},
        {nullptr, 0},
        {u"filex:///a", 0},
    };
    for (const Case& c : cases) {
        // The index is printed instead of the URL, since a char16_t pointer does not print as text
        // and one of the cases is null.
        EXPECT_EQ(PKRGetSourceKind(c.url), c.kind) << "case " << (&c - cases);
    }
    EXPECT_EQ(PKRGetSourceKindFromScheme(u"file"), 1);
    EXPECT_EQ(PKRGetSourceKindFromScheme(u"File"), 0);
    EXPECT_EQ(PKRGetSourceKindFromScheme(u"vob"), 10);
    EXPECT_EQ(PKRGetSourceKindFromScheme(nullptr), 0);

    std::u16string scheme = u"old";
    for (int kind : {1, 3, 4, 5, 6, 8, 9, 10}) {
        EXPECT_TRUE(PKRGetSchemeFromSourceKind(scheme, kind));
        EXPECT_EQ(PKRGetSourceKindFromScheme(scheme.c_str()), kind);
    }
    for (int kind : {0, 2, 7, 11}) {
        // An unknown kind also returns true and clears the text, so a caller has to look at the
        // scheme and not at the result.
        EXPECT_TRUE(PKRGetSchemeFromSourceKind(scheme, kind));
        EXPECT_EQ(scheme, u"");
    }
}

TEST(PKRUrlTest, SplitsUrls) {
    struct Case {
        const char16_t* url;
        const char16_t* scheme;
        const char16_t* user;
        const char16_t* password;
        const char16_t* host;
        const char16_t* port;
        const char16_t* path;
    };
    const Case cases[] = {
        {u"qs://dev:8080//obj/7", u"qs", u"", u"", u"dev", u"8080", u"obj/7"},
        {u"qs://a@b//c", u"qs", u"a", u"", u"b", u"", u"c"},
        {u"qs://me:pw@b:1//c", u"qs", u"me", u"pw", u"b", u"1", u"c"},
        {u"vob:///D:/", u"vob", u"", u"", u"", u"", u"/D:/"},
        {u"abc", u"", u"", u"", u"", u"", u"abc"},
    };
    for (const Case& c : cases) {
        // Each output starts with old text, so a part the URL lacks has to be cleared and not
        // merely skipped.
        std::u16string scheme = u"x", user = u"x", password = u"x", host = u"x", port = u"x", path = u"x";
        ASSERT_TRUE(PKRSplitUrl(c.url, &scheme, &user, &password, &host, &port, &path));
        EXPECT_EQ(scheme, c.scheme);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(path, c.path);
    }
    std::u16string scheme = u"x", path = u"x";
    // A null URL fails but still clears the outputs. PKRGetUrlPath below does the opposite and
    // leaves its output alone on failure.
    EXPECT_FALSE(PKRSplitUrl(nullptr, &scheme, &path));
    EXPECT_EQ(scheme, u"");
    EXPECT_EQ(path, u"");
    // Unwanted parts may be passed as null; the host and port still have to be stepped over to
    // reach the path.
    EXPECT_TRUE(PKRSplitUrl(u"qs://dev:8080//obj/7", nullptr, nullptr, nullptr, &path));
    EXPECT_EQ(path, u"obj/7");

    std::u16string rest = u"kept";
    EXPECT_FALSE(PKRGetUrlPath(u"no scheme", rest));
    EXPECT_EQ(rest, u"kept");
    EXPECT_TRUE(PKRGetUrlPath(u"vob:///D:/", rest));
    EXPECT_EQ(rest, u"/D:/");
    std::u16string last = u"kept";
    PKRGetUrlLastSegment(last, u"noslash");
    EXPECT_EQ(last, u"kept");
    PKRGetUrlLastSegment(last, u"file:///C:/a/b.jpg");
    EXPECT_EQ(last, u"b.jpg");
}

TEST(PKRUrlTest, BuildsUrlsAndTestsSlashes) {
    std::u16string url;
    EXPECT_TRUE(PKRBuildUrl(&url, u"vob", u"D:/"));
    EXPECT_EQ(url, u"vob:///D:/");
    // The slash before the path is added even without a scheme, so the result then is no full URL.
    EXPECT_TRUE(PKRBuildUrl(&url, nullptr, u"x"));
    EXPECT_EQ(url, u"/x");
    EXPECT_TRUE(PKRBuildUrl(&url, u"vob", nullptr));
    EXPECT_EQ(url, u"vob:///");
    EXPECT_FALSE(PKRBuildUrl(nullptr, u"vob", u"x"));

    EXPECT_TRUE(PKRUrlEndsWithSlash(u"a/"));
    EXPECT_FALSE(PKRUrlEndsWithSlash(u""));
    EXPECT_FALSE(PKRUrlEndsWithSlash(nullptr));
    EXPECT_TRUE(PKRUrlLacksTrailingSlash(u""));
    EXPECT_TRUE(PKRUrlLacksTrailingSlash(u"a"));
    EXPECT_FALSE(PKRUrlLacksTrailingSlash(u"a/"));
}

TEST(PKRUrlTest, ParentsOfUrls) {
    struct Case {
        const char16_t* url;
        bool has;
        const char16_t* parent;
    };
    const Case cases[] = {
        {u"file:///C:/Movies/", true, u"file:///C:/"},
        {u"file:///C:/Movies", true, u"file:///C:/"},
        {u"file:///C:/", true, u"file:///"},
        {u"file:///", true, u"file://"},
        {u"vob:///D:/", true, u"vob:///"},
        {u"expl:///C:/x", true, u"expl:///C:/"},
        {u"qs://dev//obj/7", true, u"qs://dev//obj/"},
        // A climb ends: "file://" would become "file:/", which is no URL.
        {u"file://", false, u""},
        {u"nlcdbl:///x", false, u"kept"},
        {u"http://a/b", false, u"kept"},
        {nullptr, false, u"kept"},
    };
    for (const Case& c : cases) {
        std::u16string parent = u"kept";
        EXPECT_EQ(PKRMakeContentsUrl(c.url, parent), c.has);
        EXPECT_EQ(parent, c.parent);
    }
    for (const char16_t* root : {u"expl:///", u"qs://", u"hb:///", u"nlcdbl:///", u"dcf:///", u"mcertv:///",
                                 u"nvrc:///", u"vob:///"}) {
        std::u16string parent = u"kept";
        EXPECT_FALSE(PKRMakeContentsUrl(root, parent));
        EXPECT_EQ(parent, u"kept");
    }
}

TEST(PKRUrlTest, FileUrlsAndPaths) {
    std::u16string path = u"old";
    // Two slashes before a name make it a server and give a UNC path; a third slash, as in the
    // next case, is dropped before the drive letter.
    EXPECT_TRUE(PKRUrlToPath(path, u"file://server/share/a.jpg"));
    EXPECT_EQ(path, u"\\\\server\\share\\a.jpg");
    EXPECT_TRUE(PKRUrlToPath(path, u"file:///C:/Movies/a.mpg"));
    EXPECT_EQ(path, u"C:\\Movies\\a.mpg");
    // A URL of another scheme also returns true, with an empty path, so success alone does not
    // mean there is a path to open.
    EXPECT_TRUE(PKRUrlToPath(path, u"vob:///D:/"));
    EXPECT_EQ(path, u"");

    std::u16string url;
    EXPECT_TRUE(PKRPathToUrl(url, u"C:\\a\\b.jpg"));
    EXPECT_EQ(url, u"file:///C:/a/b.jpg");
    // The two leading backslashes serve as the URL's "//", so a server path gets no third slash as
    // a drive path does.
    EXPECT_TRUE(PKRPathToUrl(url, u"\\\\srv\\sh\\x.jpg"));
    EXPECT_EQ(url, u"file://srv/sh/x.jpg");
}

} // namespace
} // namespace Velmora
