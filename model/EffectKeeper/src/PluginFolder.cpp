// The plug-in folder choice, the safety rules for loading code from it, and its listing.
#include "PluginFolder.h"

#include "os/CodeFile.h"
#include "os/FolderListing.h"
#include "os/Path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace Velmora::PluginFolder {

namespace {

// Decides which folder is scanned for plug-ins and which names in it are tried. Choose takes the
// configured folder when IsSafeFolder accepts it and otherwise derives one from the program's
// path; ListCandidates then filters the names, and RefusalReason judges a single file before it is
// loaded. The functions keep no state between calls.
constexpr std::u16string_view INSTALLED_PLUGIN_FOLDER = u"lib/velmora/TransitionPlugins/";

char16_t FoldAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool HasPluginPrefix(std::u16string_view name) {
    if (name.size() < 2) {
        return false;
    }
    // Both letters are folded first, so GMfade.so and gmfade.so pass alike.
    const std::u16string prefix = {FoldAscii(name[0]), FoldAscii(name[1])};
    return prefix == u"gm" || prefix == u"sh" || prefix == u"ti" || prefix == u"sc";
}

std::u16string WithTrailingSlash(std::u16string folder) {
    if (folder.empty() || folder.back() != u'/') {
        folder.push_back(u'/');
    }
    return folder;
}

} // namespace

std::u16string ProgramPath() {
    std::array<char, PATH_MAX> buffer{};
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no terminating zero, so the text is cut by the returned length.
    if (length <= 0) {
        return {};
    }
    return Os::FromNativePath(std::string_view(buffer.data(), static_cast<size_t>(length)));
}

std::u16string DefaultFolder(std::u16string_view programPath) {
    size_t slash = programPath.rfind(u'/');
    if (slash == std::u16string_view::npos) {
        return {};
    }
    // For example, /opt/app/bin/tool gives the program folder /opt/app/bin and the prefix
    // /opt/app, hence /opt/app/lib/velmora/TransitionPlugins/.
    std::u16string_view programFolder = programPath.substr(0, slash);
    size_t parentSlash = programFolder.rfind(u'/');
    // A program directly in "/" counts as in "/bin": the prefix is then the root itself.
    std::u16string prefix(parentSlash == std::u16string_view::npos ? std::u16string_view()
                                                                   : programFolder.substr(0, parentSlash));
    return prefix + u"/" + std::u16string(INSTALLED_PLUGIN_FOLDER);
}

std::u16string Choose(const std::u16string& configured, std::u16string_view programPath) {
    if (!configured.empty() && IsSafeFolder(configured)) {
        return WithTrailingSlash(configured);
    }
    // Returned without a check that it exists; the caller has to test it.
    return DefaultFolder(programPath);
}

bool IsSafeFolder(const std::u16string& folder) {
    struct stat status {};
    if (stat(Os::ToNativePath(folder).c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    // Only the write bit for others is tested: mode 0755 passes, 0777 does not.
    return (status.st_mode & S_IWOTH) == 0;
}

const char16_t* RefusalReason(const std::u16string& path) {
    return Os::CodeFileRefusal(Os::ToNativePath(path));
}

std::vector<std::u16string> ListCandidates(const std::u16string& folder) {
    std::vector<Os::FolderEntry> entries;
    std::vector<std::u16string> names;
    // To the caller, a folder that cannot be listed looks the same as one without plug-ins.
    if (Os::ListFolder(folder, u"*.so", entries) != 0) {
        return names;
    }
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind == Os::FolderEntry::Kind::File && HasPluginPrefix(entry.name)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

} // namespace Velmora::PluginFolder
