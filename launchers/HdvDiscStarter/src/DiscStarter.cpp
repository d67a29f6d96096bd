/*
 * Decides from registry settings and the files in the disc's folder how a disc is opened, then
 * starts that choice. Run passes the launcher's folder to Decide, which falls back in steps: the
 * read-me page without playback components, the WPL playlist without a usable media application or
 * its own playlist, otherwise the application itself. RegistryKeyReader supplies the settings and
 * opens its key afresh for each read, so no handle is kept between calls. A setting that cannot be
 * read counts as absent and leads to an earlier fallback instead of an error.
 */
#include "DiscStarter.h"

#include "os/ChildProgram.h"
#include "os/ProgramFile.h"

#include <filesystem>

namespace Velmora::DiscStarter {
namespace {

constexpr const char16_t* kSplitterKey = u"SOFTWARE\\Kovo Corporation\\Kovo MPEG2-TS Splitter";
constexpr const char16_t* kVideoLibraryKey = u"SOFTWARE\\Kovo Corporation\\Kovo Video Shared Library";
constexpr const char16_t* kMediaApplicationKey = u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0";
constexpr const char16_t* kMediaConfigurationKey =
    u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0\\System\\StandardConfiguration";

bool IsFile(const std::u16string& path) {
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; it just gives
    // false, as a folder does.
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// The integer value of a version's first part, as its leading digits read (0 without any).
int LeadingNumber(std::u16string_view text) {
    int value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9') {
            break;
        }
        // Once above 100000 the value stops growing, so a long run of digits cannot overflow int:
        // the largest result is 100000 * 10 + 9 = 1000009.
        value = value > 100000 ? value : value * 10 + (unit - u'0');
    }
    return value;
}

std::u16string InRoot(const std::u16string& root, const char16_t* relative) {
    // An empty root must not gain a slash, or the relative name would become an absolute path.
    return root.empty() ? std::u16string(relative) : root + u"/" + relative;
}

} // namespace

RegistryKeyReader::RegistryKeyReader(Os::RegistryHive root, std::u16string subKey)
    : m_root(root), m_subKey(std::move(subKey)) {}

bool RegistryKeyReader::Open(Os::RegistryKey& key) const {
    // Only ever the machine's store, which is read only.
    return Os::RegistryKey::Open(m_root, m_subKey, key) == Os::RegistryStatus::Success;
}

bool RegistryKeyReader::ReadString(std::u16string_view name, std::u16string& text) const {
    Os::RegistryKey key;
    std::u16string value;
    // The value is read into a local first, so the caller's text is unchanged when this fails.
    if (!Open(key) || key.QueryString(name, value) != Os::RegistryStatus::Success || value.empty()) {
        return false;
    }
    text = std::move(value);
    return true;
}

bool RegistryKeyReader::ReadNumber(std::u16string_view name, uint32_t& number) const {
    Os::RegistryKey key;
    return Open(key) && key.QueryDword(name, number) == Os::RegistryStatus::Success;
}

bool RegistryKeyReader::ListSubKeys(std::vector<std::u16string>& names) const {
    Os::RegistryKey key;
    if (!Open(key)) {
        return false;
    }
    std::u16string name;
    for (uint32_t index = 0; key.EnumKey(index, name) == Os::RegistryStatus::Success; ++index) {
        names.push_back(name);
    }
    return true;
}

bool CheckPlaybackComponents() {
    std::u16string version;
    if (RegistryKeyReader(Os::RegistryHive::LocalMachine, kSplitterKey).ReadString(u"Version", version)) {
        return true;
    }
    std::vector<std::u16string> versions;
    // The result can be ignored: without the key the list stays empty and the loop below finds
    // nothing.
    RegistryKeyReader(Os::RegistryHive::LocalMachine, kVideoLibraryKey).ListSubKeys(versions);
    for (const std::u16string& name : versions) {
        // Compares as numbers, so "10.1" gives 10 and passes while "1.9" gives 1 and does not.
        // Without a dot, find returns npos and substr keeps the whole name.
        if (LeadingNumber(std::u16string_view(name).substr(0, name.find(u'.'))) >= 2) {
            return true;
        }
    }
    return false;
}

bool FindMediaApplication(std::u16string& applicationPath) {
    std::u16string path;
    uint32_t playsHdDiscs = 0;
    // The checks run left to right and stop at the first failure; applicationPath is written only
    // after all of them pass.
    if (!RegistryKeyReader(Os::RegistryHive::LocalMachine, kMediaApplicationKey).ReadString(u"ApplicationPath", path) ||
        !IsFile(path) ||
        !RegistryKeyReader(Os::RegistryHive::LocalMachine, kMediaConfigurationKey)
             .ReadNumber(u"DVD_HD_DATA_DISC", playsHdDiscs) ||
        playsHdDiscs == 0) {
        return false;
    }
    applicationPath = std::move(path);
    return true;
}

DiscStart Decide(const std::u16string& discRoot) {
    DiscStart start;
    if (!CheckPlaybackComponents()) {
        start.program = InRoot(discRoot, u"ReadMe.htm");
        return start;
    }
    std::u16string application;
    const std::u16string wpl = InRoot(discRoot, u"VideoFiles/PlayList.wpl");
    if (!FindMediaApplication(application)) {
        start.program = wpl;
        return start;
    }
    // Without the launcher's own folder the bare name is used as it is.
    const std::u16string playlist = discRoot.empty() ? u"PlayList.nlpl" : discRoot + u"/VideoFiles/PlayList.nlpl";
    // A bare playlist name is not checked, because there is no folder to look in.
    if (!discRoot.empty() && !IsFile(playlist)) {
        start.program = wpl;
        return start;
    }
    start.kind = DiscStart::Kind::StartApplication;
    start.program = application;
    start.arguments = {u"/hdv", playlist}; // the playlist is one argument, whatever it holds
    return start;
}

int Run() {
    const DiscStart start = Decide(Os::ProgramFolder());
    if (start.kind == DiscStart::Kind::OpenFile) {
        Os::StartOpener({start.program});
    } else {
        Os::ChildProgramSetup setup; // no stream of the launcher goes with it
        setup.program = start.program;
        setup.arguments = start.arguments;
        Os::StartDetachedProgram(setup);
    }
    return 1;
}

} // namespace Velmora::DiscStarter
