// The user's own places, the top of the explorer's folder tree: the home folder, its Videos, Pictures,
// Desktop and Downloads folders as the user's XDG user-dirs file names them, every volume mounted
// below /media or /run/media, and the file system's root. Paths here are POSIX paths. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

struct PKRUserPlace {
    enum class Kind { Home, UserFolder, Volume, FileSystem };
    Kind kind = Kind::Home;
    std::u16string name; // what the tree shows
    std::string path;    // "/home/ann/Videos"
};

// The home folder: HOME when it is an absolute path, else empty.
std::string PKRHomeFolder();

// The folder the user-dirs file `text` (the lines of ~/.config/user-dirs.dirs) gives for `key`
// ("VIDEOS" for XDG_VIDEOS_DIR): "$HOME/..." below `home`, or an absolute path; empty when the text
// does not name it, names it in another form, or names the home folder itself (a user folder the
// user turned off). The last line naming the key wins.
std::string PKRUserDirFromText(const std::string& text, const std::string& key, const std::string& home);

// The mount points below /media and /run/media in a mount table of /proc/self/mounts' form (octal
// escapes read), in the table's order, each once.
std::vector<std::string> PKRMediaMountsFromTable(const std::string& table);

// The places for a home folder, the user's configuration folder (where user-dirs.dirs lies) and a
// mount table: the home folder ("Home"), then the user folders VIDEOS, PICTURES, DESKTOP and DOWNLOAD
// (the file's folder, else "~/Videos", "~/Pictures", "~/Desktop", "~/Downloads") that exist as
// folders, named by their folders' own names; then the mounted volumes that exist, by name; then "/".
// A folder already listed is not listed again; a missing home folder is left out.
std::vector<PKRUserPlace> PKRListUserPlaces(const std::string& home, const std::string& configHome,
                                            const std::string& mountTable);

// The places of this process: HOME, XDG_CONFIG_HOME (absolute, else ~/.config) and /proc/self/mounts.
std::vector<PKRUserPlace> PKRListUserPlaces();

// What a person typed or pasted as a path, as an absolute POSIX path in `posix` (without "." and ".."
// steps or a trailing '/'): blanks around it and one pair of quotes around it are dropped; "~" is the
// home folder and "~/x" a path below it; a "file://" URI is read as its path (%XX escapes decoded).
// False, `posix` empty, for anything else (an empty text, a relative path, "~user", no home folder).
bool PKRResolveTypedPath(std::u16string_view typed, const std::string& home, std::string& posix);

// A picker path ("C:\Movies\a.mpg", "\srv\a") as a person reads it: the POSIX path it stands for
// ("/home/ann/Movies/a.mpg"); a text that is no picker path of a mapped drive is given back with '/'
// for '\'. An empty text stays empty.
std::u16string PKRShownPath(std::u16string_view path);

} // namespace Velmora
