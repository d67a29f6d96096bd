// Result rows of the integrated database over any input: lines "ATTRIBUTE=VALUE" (UTF-8; an attribute
// given again adds a value) stored as the connection stores them, normalised, and made into objects
// under a server and a recorder folder. Every URL made is one of the tree's forms.
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlObjectProperties.h"
#include "nlcdb/NlObjects.h"
#include "nlcdb/NlTestRoot.h"
#include "sources/PKRPropertySet.h"

#include "os/Text.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Accepts a null object, since a factory may refuse a row. Otherwise it loads the row into the
// object, hangs the object under its parent and then builds the URL from there.
void Check(NlDBContainer* parent, NlDBObject* made, const PKRPropertySet& row) {
    if (made == nullptr) {
        return;
    }
    // LoadProperties takes a pointer it may write through, so it gets a private copy and the
    // caller's row stays fit for the next parent.
    PKRPropertySet copy = row;
    made->LoadProperties(&copy);
    parent->AddChild(made);
    std::u16string url;
    if (!NlBuildObjectUrl(url, made)) {
        std::abort();
    }
    // An empty URL passes. rfind with position 0 matches only at the start, so a scheme further
    // inside the text does not count.
    if (!url.empty() && url.rfind(u"qs://", 0) != 0 && url.rfind(u"nvrc:///", 0) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<int32_t, std::vector<std::u16string>> values;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            // strtol gives 0 for a name without leading digits, so such lines gather under key 0.
            // "12=a" and "12=b" make one entry, 12, with two values.
            values[static_cast<int32_t>(std::strtol(line.substr(0, equals).c_str(), nullptr, 10))].push_back(
                Os::Utf8ToUtf16(line.substr(equals + 1)));
        }
    }
    PKRPropertySet row;
    for (const auto& [id, list] : values) {
        if (list.size() == 1) {
            // A lone value is stored even when empty, whereas several are stored only if the first
            // has text: "5=" then "5=a" leaves attribute 5 unset.
            row.SetString(id, list.front());
        } else if (!list.empty() && !list.front().empty()) {
            row.SetStringList(id, &list);
        }
    }
    // Runs once, before the copies below are taken, so all three parents start from the same
    // normalised row.
    NlNormalizeRowProperties(&row);
    NlTestRoot root;
    root.LoadMimeFilter();
    auto* server = new NlServerObject(&root, u"srv", 0x81000701);
    server->SetString(PKRPropertyId::ContentsUrl, u"qs://srv/");
    root.AddChild(server);
    auto* folder = new NlNovrecVirtualDirectoryObject(&root, u"LCDB:000", 0xC2100402);
    folder->SetString(PKRPropertyId::ContentsUrl, u"nvrc:///LCDB\\x3a000/");
    root.AddChild(folder);
    PKRPropertySet first = row;
    Check(server, NlCreateObjectFromRow(server, &first), row);
    PKRPropertySet second = row;
    Check(folder, NlCreateNovrecObjectFromRow(folder, &second), row);
    PKRPropertySet third = row;
    Check(&root, NlCreateObjectFromRow(&root, &third), row);
    // The answers are dropped; the calls only have to survive whatever children the rows produced.
    for (NlDBObject* child : server->Children()) {
        root.IsAllowedByMedia(child);
        root.IsAllowedByMime(child);
    }
    for (NlDBObject* child : folder->Children()) {
        root.IsVisibleNovrecKind(child);
    }
    return 0;
}
