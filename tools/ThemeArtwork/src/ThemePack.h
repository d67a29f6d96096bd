// The chronicle theme pack: description, NTSC and PAL layouts and style files, sample and thumbnail
// pictures rendered from the plug-in's still frames, a synthesised background tune, and the machine
// hive section that makes it the default theme.
#pragma once

#include <memory>
#include <string>

namespace Velmora {
class ILAssetItem;
class ILDvdStructManager;
class ILStructMenu;
} // namespace Velmora

namespace Velmora::ThemeArtwork {

// The theme's sub-folder, name and GUIDs.
inline constexpr char CHRONICLE_FOLDER[] = "Chronicle";
inline constexpr char CHRONICLE_NAME[] = "Chronicle";
inline constexpr char CHRONICLE_THEME_GUID[] = "{6C1B7A52-3E0D-4F8A-9B21-C7D45E0A8F31}";
inline constexpr char CHRONICLE_CATEGORY_GUID[] = "{6C1B7A52-3E0D-4F8A-9B21-C7D45E0A8F30}";
inline constexpr char CHRONICLE_CATEGORY_NAME[] = "Animated menus";
// The celebrate theme: its sub-folder, name and GUID, in the chronicle's category.
inline constexpr char CELEBRATE_FOLDER[] = "Celebrate";
inline constexpr char CELEBRATE_NAME[] = "Celebrate";
inline constexpr char CELEBRATE_THEME_GUID[] = "{46B476FE-DBB1-4EFE-8592-6AF99E891D2D}";
// The simple theme: its sub-folder, name and GUID, in the chronicle's category.
inline constexpr char SIMPLE_FOLDER[] = "Simple";
inline constexpr char SIMPLE_NAME[] = "Simple";
inline constexpr char SIMPLE_THEME_GUID[] = "{ADD72549-6BCA-43D9-B70F-3CC149C2D740}";
// The kids theme: its sub-folder, name and GUID, in the chronicle's category.
inline constexpr char KIDS_FOLDER[] = "Kids";
inline constexpr char KIDS_NAME[] = "Kids";
inline constexpr char KIDS_THEME_GUID[] = "{47E221EA-4CDE-4941-AEC7-E165A3E78067}";
// The machine hive section beside the theme folder.
inline constexpr char REGISTRY_FILE_NAME[] = "machine.reg";
// The folder of the movie shakes' music ("MenuBgmFolder" of the hive section) beside the theme folder.
inline constexpr char MUSIC_FOLDER[] = "Music";

// The sample menu the pack's pictures are rendered from: a top menu of `manager` titled "A Summer by the
// Sea" with `buttons` captions (at most four) over `background`, a picture or, with `movie`, a movie.
// Throws std::runtime_error when the menu cannot be made.
ILStructMenu* MakeSampleMenu(ILDvdStructManager& manager, std::shared_ptr<ILAssetItem> background, bool movie,
                             int buttons);

// The packs this program writes: the chronicle's, with the machine hive section that makes it the
// default, and the celebrate, simple and kids themes' (their theme folders only).
enum class PackTheme { chronicle, celebrate, simple, kids };

// Writes the pack below `folder` and `folder`/machine.reg, rendering with the plug-in at `pluginPath`.
// The hive section names `installedFolder` as the theme folder when it is not empty, else `folder`.
// The pack is made beside `folder` first; a file of `folder` is replaced only when its bytes change.
// Throws std::runtime_error naming what failed.
// The celebrate, simple and kids packs write their theme folders alone.
void WriteThemePack(const std::string& folder, const std::string& pluginPath,
                    const std::string& installedFolder = {}, PackTheme theme = PackTheme::chronicle);
// The same written straight into `folder`, the section naming `installedFolder`.
void WritePack(const std::string& folder, const std::string& pluginPath, const std::string& installedFolder,
               PackTheme theme = PackTheme::chronicle);

} // namespace Velmora::ThemeArtwork
