// Contents URLs: classifying, splitting, building and climbing them, and file URLs to paths and back.
#include "sources/PKRUrl.h"

#include "sources/PKRText.h"

#include <algorithm>
#include <string_view>

namespace Velmora {
namespace {

constexpr std::u16string_view kSchemeEnd = u"://";

struct SchemeKind {
    std::u16string_view word;
    int kind;
};

// Each kind stands here once, so words and kinds map both ways. A new scheme also needs its case
// in PKRMakeContentsUrl, or its URLs have no parent, and an entry in `kRoots` if climbing is to
// stop at its root.
constexpr SchemeKind kSchemes[] = {
    {u"file", PKRSourceKindFile},
    {u"qs", PKRSourceKindMediaServer},
    {u"mcertv", PKRSourceKindMediaCenter},
    {u"hb", PKRSourceKindRecorder},
    {u"nvrc", PKRSourceKindNetworkRecorder},
    {u"dcf", PKRSourceKindCamera},
    {u"expl", PKRSourceKindExplorer},
    {u"vob", PKRSourceKindDvd},
};

// The roots have no parent (compared exactly).
constexpr std::u16string_view kRoots[] = {u"expl:///", u"qs://",      u"hb:///",   u"nlcdbl:///",
                                          u"dcf:///",  u"mcertv:///", u"nvrc:///", u"vob:///"};

// A null output is skipped here and in Assign, which lets the shorter PKRSplitUrl forms pass null
// for the parts they do not report.
void Clear(std::u16string* text) {
    if (text) {
        text->clear();
    }
}

void Assign(std::u16string* out, std::u16string_view text) {
    if (out) {
        out->assign(text);
    }
}

} // namespace

int PKRGetSourceKind(const char16_t* url) {
    if (!url) {
        return PKRSourceKindNone;
    }
    std::u16string_view text(url);
    size_t end = text.find(kSchemeEnd);
    if (end == std::u16string_view::npos) {
        return PKRSourceKindNone;
    }
    std::u16string_view scheme = text.substr(0, end);
    for (const SchemeKind& entry : kSchemes) {
        if (PKREqualNoCase(scheme, entry.word)) {
            return entry.kind;
        }
    }
    return PKRSourceKindNone;
}

// Takes the bare word without "://" and compares it exactly, unlike PKRGetSourceKind: "FILE" gives
// PKRSourceKindNone.
int PKRGetSourceKindFromScheme(const char16_t* scheme) {
    if (!scheme) {
        return PKRSourceKindNone;
    }
    for (const SchemeKind& entry : kSchemes) {
        if (entry.word == scheme) {
            return entry.kind;
        }
    }
    return PKRSourceKindNone;
}

// An unknown kind also returns true; only the empty `scheme` shows that nothing matched.
bool PKRGetSchemeFromSourceKind(std::u16string& scheme, int kind) {
    scheme.clear();
    for (const SchemeKind& entry : kSchemes) {
        if (entry.kind == kind) {
            scheme.assign(entry.word);
        }
    }
    return true;
}

bool PKRGetUrlPath(const char16_t* url, std::u16string& rest) {
    std::u16string_view text = PKRView(url);
    size_t end = text.find(kSchemeEnd);
    if (!url || end == std::u16string_view::npos) {
        return false;
    }
    rest.assign(text.substr(end + kSchemeEnd.size()));
    return true;
}

// A URL ending in '/' gives an empty segment, while a text without any slash leaves `out`
// unchanged.
void PKRGetUrlLastSegment(std::u16string& out, const char16_t* url) {
    std::u16string_view text = PKRView(url);
    size_t slash = text.rfind(u'/');
    if (slash != std::u16string_view::npos) {
        out.assign(text.substr(slash + 1));
    }
}

bool PKRSplitUrl(const char16_t* url, std::u16string* scheme, std::u16string* user, std::u16string* password,
                 std::u16string* host, std::u16string* port, std::u16string* path) {
    for (std::u16string* out : {scheme, user, password, host, port, path}) {
        Clear(out);
    }
    if (!url) {
        return false;
    }
    std::u16string_view rest(url);
    size_t end = rest.find(kSchemeEnd);
    if (end != std::u16string_view::npos) {
        Assign(scheme, rest.substr(0, end));
        rest.remove_prefix(end + kSchemeEnd.size());
    }
    size_t at = rest.find(u'@');
    if (at != std::u16string_view::npos) {
        std::u16string_view userInfo = rest.substr(0, at);
        rest.remove_prefix(at + 1);
        size_t colon = userInfo.find(u':');
        // Without a colon the position is npos, and substr then returns the whole text as the
        // user; the host below works the same way.
        Assign(user, userInfo.substr(0, colon));
        if (colon != std::u16string_view::npos) {
            Assign(password, userInfo.substr(colon + 1));
        }
    }
    size_t hostEnd = rest.find(u"//");
    if (hostEnd != std::u16string_view::npos) {
        std::u16string_view hostInfo = rest.substr(0, hostEnd);
        rest.remove_prefix(hostEnd + 2);
        size_t colon = hostInfo.find(u':');
        Assign(host, hostInfo.substr(0, colon));
        if (colon != std::u16string_view::npos) {
            Assign(port, hostInfo.substr(colon + 1));
        }
    }
    Assign(path, rest);
    return true;
}

bool PKRSplitUrl(const char16_t* url, std::u16string* scheme, std::u16string* host, std::u16string* port,
                 std::u16string* path) {
    return PKRSplitUrl(url, scheme, nullptr, nullptr, host, port, path);
}

bool PKRSplitUrl(const char16_t* url, std::u16string* scheme, std::u16string* path) {
    return PKRSplitUrl(url, scheme, nullptr, nullptr, nullptr, nullptr, path);
}

bool PKRBuildUrl(std::u16string* url, const char16_t* scheme, const char16_t* path) {
    if (!url) {
        return false;
    }
    url->clear();
    if (scheme) {
        *url += scheme;
        *url += u"://";
    }
    *url += u'/';
    if (path) {
        *url += path;
    }
    return true;
}

bool PKRUrlEndsWithSlash(const char16_t* url) {
    std::u16string_view text = PKRView(url);
    return !text.empty() && text.back() == u'/';
}

// The exact opposite of PKRUrlEndsWithSlash, so a null or empty URL counts as lacking the slash.
bool PKRUrlLacksTrailingSlash(const char16_t* url) {
    std::u16string_view text = PKRView(url);
    return text.empty() || text.back() != u'/';
}

bool PKRMakeContentsUrl(const char16_t* url, std::u16string& parent) {
    if (!url) {
        return false;
    }
    std::u16string_view text(url);
    if (std::find(std::begin(kRoots), std::end(kRoots), text) != std::end(kRoots)) {
        return false;
    }
    switch (PKRGetSourceKind(url)) {
    case PKRSourceKindFile:
    case PKRSourceKindMediaServer:
    case PKRSourceKindRecorder:
    case PKRSourceKindMediaCenter:
    case PKRSourceKindNetworkRecorder:
    case PKRSourceKindCamera:
    case PKRSourceKindExplorer:
    case PKRSourceKindDvd:
        break;
    default:
        return false;
    }
    std::u16string_view climbed = text;
    // Without dropping the last slash, a folder URL would be cut at that same slash and come out
    // as its own parent.
    if (!climbed.empty() && climbed.back() == u'/') {
        climbed.remove_suffix(1);
    }
    size_t slash = climbed.rfind(u'/');
    if (slash == std::u16string_view::npos) {
        return false;
    }
    climbed = climbed.substr(0, slash + 1);
    if (climbed.find(kSchemeEnd) == std::u16string_view::npos) {
        // "file://" would climb to "file:/": it has no parent rather than itself, so a climb ends.
        parent.clear();
        return false;
    }
    parent.assign(climbed);
    return true;
}

bool PKRUrlToPath(std::u16string& path, const char16_t* url) {
    path.clear();
    std::u16string_view text = PKRView(url);
    size_t local = text.find(u"file:///");
    size_t network = text.find(u"file://");
    // The three-slash form is tested first because it contains the two-slash form too; the other
    // way round, a local path would come out as a network path.
    if (local != std::u16string_view::npos) {
        path.assign(text.substr(local + 8));
    } else if (network != std::u16string_view::npos) {
        path = u"\\\\";
        path += text.substr(network + 7);
    }
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return true;
}

bool PKRPathToUrl(std::u16string& url, const char16_t* path) {
    std::u16string_view text = PKRView(path);
    url = u"file://";
    if (text.substr(0, 2) == u"\\\\") {
        url += text.substr(2);
    } else {
        url += u'/';
        url += text;
    }
    std::replace(url.begin(), url.end(), u'\\', u'/');
    return true;
}

} // namespace Velmora
