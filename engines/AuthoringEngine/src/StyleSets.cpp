// Style sets: loading a style folder, installing style files into a set, and the set's queries.
#include "Engine.h"

#include "os/File.h"
#include "os/FolderListing.h"

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// Gives one spelling to paths that differ only in trailing slashes: "/styles/classic//" becomes
// "/styles/classic". A lone "/" is kept, since removing it would leave no path.
std::u16string WithoutTrailingSlash(std::u16string path) {
    while (path.size() > 1 && path.back() == u'/') {
        path.pop_back();
    }
    return path;
}

// Expects a path without a trailing slash, or the result would be empty: "/styles/classic" gives
// "classic", and a path with no slash comes back whole.
std::u16string LastComponent(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The three cases are "classic", whose parent is ".", "/styles", whose parent is "/", and
// "/styles/classic", whose parent is "/styles".
std::u16string ParentOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? u"." : slash == 0 ? u"/" : path.substr(0, slash);
}

// False both for a path that does not exist and for one that is something other than a folder;
// LoadStyleFolder tells the two apart itself.
bool IsFolder(const std::u16string& path) {
    Os::FileInfo info;
    return Os::GetFileInfo(path, info) == 0 && info.isFolder;
}

// The style files of a folder in listing order.
std::vector<std::u16string> StyleFilesIn(const std::u16string& folder) {
    std::vector<Os::FolderEntry> entries;
    // A folder that cannot be listed is an error, while one without style files gives an empty
    // list.
    FailIf(Os::ListFolder(folder, u"*.xml", entries) != 0, AS_ERR_FOLDER_NOT_FOUND);
    std::vector<std::u16string> files;
    for (const Os::FolderEntry& entry : entries) {
        if (entry.kind == Os::FolderEntry::Kind::File) {
            files.push_back(folder + u"/" + entry.name);
        }
    }
    return files;
}

// Every file read, or none: one broken file refuses them all.
std::vector<StyleSetDefinition> ReadAll(const std::vector<std::u16string>& files) {
    std::vector<StyleSetDefinition> definitions;
    for (const std::u16string& file : files) {
        try {
            definitions.push_back(ReadStyleSetFile(file));
        } catch (const std::exception&) {
            // The message names the file that was refused.
            Engine::Get().pendingErrorDetail = file;
            Fail(AS_ERR_STYLE_FILE);
        }
    }
    return definitions;
}

// Adds the styles behind those already in the set, file by file and in file order, which fixes the
// indexes AS_Styleset_GetStyle takes. The definitions are moved out, so the caller must not use
// them afterwards.
void AppendStyles(ProjectModel& model, ObjectRef setRef, std::vector<StyleSetDefinition>& definitions) {
    for (StyleSetDefinition& definition : definitions) {
        for (StyleDefinition& styleDefinition : definition.styles) {
            auto style = std::make_unique<Style>();
            style->set = setRef;
            style->definition = std::move(styleDefinition);
            const ObjectRef styleRef = model.Add(std::move(style));
            // The set is looked up again after each Add, so no reference to it is held while the
            // model grows.
            model.Find<StyleSet>(setRef)->styles.push_back(styleRef);
        }
    }
}

// The next free name "style-NNNNNN.xml" of the set's folder; names of the engine sort in install order.
std::u16string NextInstalledName(const std::u16string& folder, size_t& counter) {
    for (;;) {
        const std::string digits = std::to_string(++counter);
        const std::u16string number(digits.begin(), digits.end());
        const std::u16string name =
            u"style-" + std::u16string(6 - std::min<size_t>(6, number.size()), u'0') + number + u".xml";
        if (!Os::PathNameTaken(folder + u"/" + name)) {
            return folder + u"/" + name;
        }
    }
}

// Works in an order that keeps failures harmless to the model: read every file, copy them all, and
// only then append the styles. The source list is complete before the first copy, so copies never
// join it, even when the source is the set's own folder.
void Install(ProjectModel& model, ObjectRef setRef, const std::u16string& path) {
    StyleSet& set = *model.Find<StyleSet>(setRef);
    Os::FileInfo info;
    FailIf(path.empty() || Os::GetFileInfo(path, info) != 0, AS_ERR_FILE_NOT_FOUND);
    const std::vector<std::u16string> files =
        info.isFolder ? StyleFilesIn(path) : std::vector<std::u16string>{path};
    std::vector<StyleSetDefinition> definitions = ReadAll(files);
    // The count is only a starting point: with 4 files present the first name tried is number 5,
    // and names already taken are skipped. The counter runs on from file to file.
    size_t counter = StyleFilesIn(set.folder).size();
    std::vector<std::u16string> copies;
    for (const std::u16string& file : files) {
        const std::u16string copy = NextInstalledName(set.folder, counter);
        // If the name gets taken after it was found free, the copy fails and the existing file is
        // not overwritten.
        if (Os::CopyFile(file, copy, Os::ExistingTarget::Fail) != 0) {
            // Removes the copies already made, so that a later load of the folder does not pick up
            // part of a failed install.
            for (const std::u16string& made : copies) {
                Os::DeleteFile(made);
            }
            Fail(AS_ERR_WRITE_FAILED);
        }
        copies.push_back(copy);
    }
    AppendStyles(model, setRef, definitions);
}

} // namespace

namespace Velmora::AsEngine {

// Loading the same folder twice adds nothing. The check compares paths as text, after trailing
// slashes are removed from the new one.
void LoadStyleFolder(ProjectModel& model, const std::u16string& path) {
    const std::u16string folder = WithoutTrailingSlash(path);
    FailIf(folder.empty(), AS_ERR_INVALID_ARGUMENT);
    for (ObjectRef ref : model.styleSets) {
        if (model.Find<StyleSet>(ref)->folder == folder) {
            return; // loaded before
        }
    }
    if (!IsFolder(folder)) {
        Os::FileInfo info;
        // Something that exists but is no folder is refused, and so is a path whose parent is
        // missing: only the last level is ever created.
        FailIf(Os::GetFileInfo(folder, info) == 0 || !IsFolder(ParentOf(folder)), AS_ERR_FOLDER_NOT_FOUND);
        FailIf(Os::CreateFolder(folder) != 0, AS_ERR_WRITE_FAILED); // a style folder not used yet
    }
    // Reading comes before any change to the model, so a broken file leaves no empty or partly
    // filled set behind.
    std::vector<StyleSetDefinition> definitions = ReadAll(StyleFilesIn(folder));
    auto set = std::make_unique<StyleSet>();
    // The set takes its folder's name, not the name given inside a style file, since one folder
    // can hold several files.
    set->name = LastComponent(folder);
    set->folder = folder;
    const ObjectRef setRef = model.Add(std::move(set));
    AppendStyles(model, setRef, definitions);
    // The set is listed last, once its styles are in place.
    model.styleSets.push_back(setRef);
}

} // namespace Velmora::AsEngine

extern "C" {

// Installs a style file (or every style file of a folder) into the set: its styles follow the set's
// styles, and the file is copied into the set's folder.
AS_Error AS_Styleset_Install(const AS_Styleset* s, const AS_String* path) {
    return Run("AS_Styleset_Install", [&](Call& c) {
        c.Get<StyleSet>(s);
        Install(*c.project->model, c.RefOf(s), ReadString(path));
    });
}

AS_Error AS_Styleset_GetName(const AS_Styleset* s, AS_String* name) {
    return Run("AS_Styleset_GetName", [&](Call& c) { WriteString(name, c.Get<StyleSet>(s).name); });
}

AS_Error AS_Styleset_GetStyle(const AS_Styleset* s, uint32_t index, AS_Style* style) {
    return Run("AS_Styleset_GetStyle", [&](Call& c) {
        StyleSet& set = c.Get<StyleSet>(s);
        Out(style);
        // Indexes count from 0: a set with 3 styles accepts 0 to 2 and refuses 3, so an empty set
        // refuses every index.
        FailIf(index >= set.styles.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        c.Put(style, set.styles[index]);
    });
}

AS_Error AS_Styleset_GetStyleCount(const AS_Styleset* s, uint32_t* count) {
    return Run("AS_Styleset_GetStyleCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Get<StyleSet>(s).styles.size()); });
}

} // extern "C"
