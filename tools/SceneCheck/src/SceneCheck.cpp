// Reads the scene file's scenes, items with their classes and modes, and commands, then looks up
// each line of the manifest among them.
#include "SceneCheck.h"

#include "Items/XMLLoad.h"
#include "os/Text.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace Velmora::SceneCheck {

namespace {

// Filled completely by CollectScene before the first lookup, and read without change by CheckLine.
// The lists are flat: which scene an item, mode or command stood in is not kept, so a manifest
// line is met by a match anywhere in the file.
struct SceneContents {
    std::vector<CString> scenes;
    // Items by name: the classes of the items of that name, and the modes of each.
    std::multimap<CString, std::pair<CString, std::vector<CString>>> items;
    std::vector<std::pair<CString, CString>> commands; // sender, name
};

// Walks the tree depth first, adding to the same contents at every level.
void CollectScene(const CNodeData& node, SceneContents& contents) {
    const CString& element = node.GetName();
    if (element == u"Scene") {
        contents.scenes.push_back(node.GetAttributeString(u"name"));
    } else if (element == u"Item") {
        // Modes are taken from the direct children, so those of a nested item are recorded under
        // that item and not under the one around it.
        std::vector<CString> modes;
        for (const auto& child : node.GetChildren()) {
            if (child->GetName() == u"Mode") {
                modes.push_back(child->GetAttributeString(u"name"));
            }
        }
        // A multimap keeps items that share a name, for instance one in each of two scenes, where
        // a map would drop the second.
        contents.items.emplace(node.GetAttributeString(u"name"),
                               std::make_pair(node.GetAttributeString(u"class"), std::move(modes)));
    } else if (element == u"Command") {
        contents.commands.emplace_back(node.GetAttributeString(u"sender"), node.GetAttributeString(u"name"));
    }
    // Runs for recognised elements too, since an Item can hold further Items and Commands.
    for (const auto& child : node.GetChildren()) {
        CollectScene(*child, contents);
    }
}

bool HasNoCase(const std::vector<CString>& names, const CString& wanted) {
    for (const CString& name : names) {
        if (name.CompareNoCase(wanted) == 0) {
            return true;
        }
    }
    return false;
}

// Answers an empty text when `words` is there, else what is missing.
std::string CheckLine(const std::vector<std::string>& words, const SceneContents& contents) {
    // Run has already matched the kind and the word count, so words[1] exists here, and words[2]
    // does for every kind but "scene". Indexing without a check depends on that.
    const std::string& kind = words[0];
    auto wide = [&](size_t i) { return CString(Os::Utf8ToUtf16(words[i])); };
    if (kind == "scene") {
        return HasNoCase(contents.scenes, wide(1)) ? std::string() : "missing: scene " + words[1];
    }
    if (kind == "item") {
        const auto range = contents.items.equal_range(wide(1));
        std::string classes;
        for (auto it = range.first; it != range.second; ++it) {
            // One item of the right class is enough, whatever the others of that name are. The
            // classes passed over are joined for the message, as in "A, B".
            if (it->second.first.CompareNoCase(wide(2)) == 0) {
                return std::string();
            }
            classes += (classes.empty() ? "" : ", ") + Os::Utf16ToUtf8(it->second.first.Str());
        }
        std::string missing = "missing: item " + words[1] + " " + words[2];
        if (!classes.empty()) {
            missing += " (" + words[1] + " is of class " + classes + ")";
        }
        return missing;
    }
    if (kind == "mode") {
        const auto range = contents.items.equal_range(wide(1));
        for (auto it = range.first; it != range.second; ++it) {
            if (HasNoCase(it->second.second, wide(2))) {
                return std::string();
            }
        }
        std::string missing = "missing: mode " + words[1] + " " + words[2];
        // An empty range means no item has the name, which the message tells apart from an item
        // that lacks the mode.
        if (range.first == range.second) {
            missing += " (there is no item " + words[1] + ")";
        }
        return missing;
    }
    // command
    for (const auto& [sender, name] : contents.commands) {
        // The sender is compared with ==, while the name goes through CompareNoCase.
        if (sender == wide(1) && name.CompareNoCase(wide(2)) == 0) {
            return std::string();
        }
    }
    return "missing: command " + words[1] + " " + words[2];
}

} // namespace

int Run(const std::string& scenePath, const std::string& manifestPath, std::ostream& out) {
    // Opened before the scene is loaded, so when both files are unreadable the manifest is the one
    // reported. Binary mode leaves line ends as they are, hence the '\r' removed below.
    std::ifstream manifest(manifestPath, std::ios::binary);
    if (!manifest) {
        out << manifestPath << ": cannot be read\n";
        return 2;
    }
    const std::unique_ptr<CNodeData> root = CNodeData::LoadFile(CString(Os::Utf8ToUtf16(scenePath)));
    if (!root) {
        out << scenePath << ": cannot be read as XML\n";
        return 2;
    }
    SceneContents contents;
    CollectScene(*root, contents);

    // The whole manifest is read before anything is looked up: a line of it that cannot be read
    // makes no check.
    const std::map<std::string, size_t> arguments{{"scene", 1}, {"item", 2}, {"mode", 2}, {"command", 2}};
    std::vector<std::vector<std::string>> lines;
    std::string line;
    int number = 0;
    bool readable = true;
    while (std::getline(manifest, line)) {
        // Blank and comment lines count as well, so the number reported is the line's place in the
        // file.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream split(line);
        std::vector<std::string> words;
        // Splits at white space, so a name holding a space cannot be written in a manifest. A
        // comment needs its own line: "scene Burn # note" is four words where two are expected,
        // and is refused.
        for (std::string word; split >> word;) {
            words.push_back(word);
        }
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        const auto found = arguments.find(words[0]);
        if (found == arguments.end() || words.size() != found->second + 1) {
            out << manifestPath << ":" << number << ": not a line of the manifest: " << line << "\n";
            // Reading goes on after a bad line, so one run reports all of them.
            readable = false;
            continue;
        }
        lines.push_back(std::move(words));
    }
    if (!readable) {
        return 2;
    }
    int missing = 0;
    for (const auto& words : lines) {
        const std::string problem = CheckLine(words, contents);
        if (!problem.empty()) {
            out << problem << "\n";
            ++missing;
        }
    }
    // The count is reduced to 0 or 1, because 2 already stands for unreadable input.
    return missing == 0 ? 0 : 1;
}

} // namespace Velmora::SceneCheck
