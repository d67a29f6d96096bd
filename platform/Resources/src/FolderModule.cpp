// The files of a module folder.
#include "FolderModule.h"

#include "DialogTemplates.h"
#include "FormReport.h"
#include "MenuTemplates.h"
#include "PictureFiles.h"
#include "StringTable.h"

#include "Resources/ResourceModule.h"
#include "os/File.h"
#include "os/FileBytes.h"
#include "os/FolderListing.h"
#include "os/Text.h"

#include <string_view>

namespace Velmora::ResourcesDetail {

namespace {

// A text form larger than this is not one of ours.
constexpr size_t kMaxFormBytes = size_t{16} << 20;
// Icon and cursor files are read whole while the module loads, so they get a limit here; other
// pictures are only indexed at that point.
constexpr size_t kMaxIconFileBytes = size_t{16} << 20;

// Used here for the RT_ constants and the PNG type. The result of KeyFromArgument is not looked
// at, so names that come from the disk go through KeyFromText, whose failure is reported.
ResourceKey TypeKey(const char16_t* type) {
    ResourceKey key;
    KeyFromArgument(type, key);
    return key;
}

// Adds a resource whose bytes are already in memory, where IndexFiles stores just a path. On a
// clash the resource added first stays.
void AddHeld(Module& module, const ResourceKey& type, const ResourceKey& name, std::vector<uint8_t> bytes,
             const std::u16string& file) {
    auto resource = std::make_unique<Resource>();
    resource->bytes = std::move(bytes);
    if (!module.Add(type, name, std::move(resource))) {
        ReportMalformed(file, 0, "a resource of that type and name is there already; the second is left out");
    }
}

// The text form `name` of the folder, when it is there.
bool ReadForm(const std::u16string& folder, std::u16string_view name, std::u16string& path,
              std::string& text) {
    path = folder + u"/" + std::u16string(name);
    std::vector<uint8_t> bytes;
    Os::FileInfo info;
    // Asks for the file before reading it, so that an absent form passes silently while one that
    // exists but cannot be read is reported.
    if (Os::GetFileInfo(path, info) != 0) {
        return false; // the module has no such form
    }
    if (!Os::ReadWholeFile(path, kMaxFormBytes, bytes)) {
        ReportMalformed(path, 0, "the file cannot be read or is too large; it is left out");
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The files of `folder` (not folders), in listing order.
std::vector<std::u16string> FilesOf(const std::u16string& folder) {
    std::vector<Os::FolderEntry> entries;
    std::vector<std::u16string> files;
    // A folder that cannot be listed counts as empty, so a module need not have every picture
    // folder.
    if (Os::ListFolder(folder, u"*", entries) != 0) {
        return files;
    }
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind == Os::FolderEntry::Kind::File) {
            files.push_back(entry.name);
        } else {
            ReportMalformed(folder + u"/" + entry.name, 0, "a folder here is left out");
        }
    }
    return files;
}

// The resource name of picture file `name`, whose extension must be `extension`.
bool PictureName(std::u16string_view name, std::u16string_view extension, ResourceKey& key) {
    // Refuses a name that is nothing but the extension, and keeps the subtraction below from
    // wrapping when the name is shorter. With .bmp, LOGO.BMP has 8 - 4 = 4 characters left and
    // gives LOGO.
    if (name.size() <= extension.size() ||
        Os::CompareNoCase(name.substr(name.size() - extension.size()), extension) != 0) {
        return false;
    }
    return KeyFromText(name.substr(0, name.size() - extension.size()), key);
}

// Records path and source without opening the files. An empty extension makes the whole file name
// the resource name, so a custom file data.bin is found as data.bin and not as data.
void IndexFiles(Module& module, const std::u16string& folder, std::u16string_view extension,
                const ResourceKey& type, Resource::Source source) {
    for (const std::u16string& name : FilesOf(folder)) {
        const std::u16string path = folder + u"/" + name;
        ResourceKey key;
        if (!(extension.empty() ? KeyFromText(name, key) : PictureName(name, extension, key))) {
            ReportMalformed(path, 0, "not a resource file name; it is left out");
            continue;
        }
        auto resource = std::make_unique<Resource>();
        resource->source = source;
        resource->file = path;
        if (!module.Add(type, key, std::move(resource))) {
            ReportMalformed(path, 0, "a resource of that type and name is there already; it is left out");
        }
    }
}

// Unlike IndexFiles this reads each file at once, because one file yields several resources: its
// images and the group that lists them. The image counter is the caller's, and is handed on from
// file to file.
void IndexIcons(Module& module, const std::u16string& folder, bool cursor, WORD& nextImageId) {
    const ResourceKey groupType = TypeKey(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    const ResourceKey imageType = TypeKey(cursor ? RT_CURSOR : RT_ICON);
    for (const std::u16string& name : FilesOf(folder)) {
        const std::u16string path = folder + u"/" + name;
        ResourceKey key;
        std::vector<uint8_t> file;
        IconGroup group;
        // Stands for a failed read; the condition below then stops before SplitIconFile, which can
        // supply its own message.
        std::string error = "the file cannot be read or is too large";
        if (!PictureName(name, cursor ? u".cur" : u".ico", key)) {
            ReportMalformed(path, 0, "not a resource file name; it is left out");
        } else if (!Os::ReadWholeFile(path, kMaxIconFileBytes, file) ||
                   !SplitIconFile(file, cursor, nextImageId, group, error)) {
            ReportMalformed(path, 0, error + "; it is left out");
        } else {
            for (auto& image : group.images) {
                // Images are stored under their number with an empty text; only the group carries
                // the file's name.
                AddHeld(module, imageType, ResourceKey{image.first, {}}, std::move(image.second), path);
            }
            AddHeld(module, groupType, key, std::move(group.group), path);
        }
    }
}

// Strings are handed to the module as one table, while every dialog and menu becomes a resource of
// its own. The path is refilled by each ReadForm call, so reports name the right form.
void ReadTextForms(Module& module, const std::u16string& folder) {
    std::u16string path;
    std::string text;
    if (ReadForm(folder, u"strings.txt", path, text)) {
        module.SetStrings(ParseStringTable(text, path), path);
    }
    if (ReadForm(folder, u"dialogs.xml", path, text)) {
        for (FormResource& dialog : ParseDialogs(text, path)) {
            AddHeld(module, TypeKey(RT_DIALOG), dialog.name, std::move(dialog.bytes), path);
        }
    }
    if (ReadForm(folder, u"menus.xml", path, text)) {
        for (FormResource& menu : ParseMenus(text, path)) {
            AddHeld(module, TypeKey(RT_MENU), menu.name, std::move(menu.bytes), path);
        }
    }
}

} // namespace

std::shared_ptr<Module> ReadFolderModule(const std::u16string& folder) {
    auto module = std::make_shared<Module>();
    ReadTextForms(*module, folder);
    const std::u16string pictures = folder + u"/pictures";
    IndexFiles(*module, pictures + u"/bitmap", u".bmp", TypeKey(RT_BITMAP), Resource::Source::BitmapFile);
    IndexFiles(*module, pictures + u"/png", u".png", TypeKey(u"PNG"), Resource::Source::File);
    // One counter serves icons and cursors, so it must not be reset between the two calls.
    WORD nextImageId = 1;
    IndexIcons(*module, pictures + u"/icon", false, nextImageId);
    IndexIcons(*module, pictures + u"/cursor", true, nextImageId);
    std::vector<Os::FolderEntry> types;
    const std::u16string custom = folder + u"/custom";
    if (Os::ListFolder(custom, u"*", types) == 0) {
        for (const Os::FolderEntry& entry : types) {
            ResourceKey type;
            // A plain file directly under custom has no type, so it is refused before its name is
            // parsed.
            if (entry.kind == Os::FolderEntry::Kind::File || !KeyFromText(entry.name, type)) {
                ReportMalformed(custom + u"/" + entry.name, 0, "not a resource type folder; it is left out");
                continue;
            }
            IndexFiles(*module, custom + u"/" + entry.name, u"", type, Resource::Source::File);
        }
    }
    return module;
}

} // namespace Velmora::ResourcesDetail
