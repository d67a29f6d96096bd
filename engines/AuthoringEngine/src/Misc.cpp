// Remote-control links, the DVD-ROM part, the disc description and metadata.
#include "Engine.h"
#include "CallGate.h"

#include "os/File.h"
#include "os/FolderListing.h"

#include <algorithm>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace Velmora::AsEngine {

std::u16string DiscPath(const std::u16string& text, bool allowEmpty) {
    std::u16string path = text;
    std::replace(path.begin(), path.end(), u'\\', u'/');
    // All trailing slashes go, so a lone slash becomes empty and stands for the root where that is
    // allowed, while /docs is still refused below.
    while (!path.empty() && path.back() == u'/') {
        path.pop_back();
    }
    if (path.empty()) {
        FailIf(!allowEmpty, AS_ERR_INVALID_ARGUMENT);
        return path;
    }
    FailIf(path.front() == u'/', AS_ERR_INVALID_ARGUMENT);
    size_t start = 0;
    while (start <= path.size()) {
        // The last part has no slash behind it; find then returns npos, which min turns into the
        // end of the text. For a/b the parts are 0 to 1 and 2 to 3, after which start is 4 and the
        // loop ends.
        const size_t end = std::min(path.find(u'/', start), path.size());
        const std::u16string_view part(path.data() + start, end - start);
        // An empty part comes from a doubled slash. Refusing it along with the dot names means
        // that one place on the disc has one spelling, and that no path leads above the root.
        FailIf(part.empty() || part == u"." || part == u"..", AS_ERR_INVALID_ARGUMENT);
        start = end + 1;
    }
    return path;
}

} // namespace Velmora::AsEngine

namespace {

// Gives docs for docs/a.txt and an empty string for a.txt. Empty is also what DiscPath returns for
// the root, so the two can be compared directly.
std::u16string FolderOf(const std::u16string& discPath) {
    const size_t slash = discPath.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : discPath.substr(0, slash);
}

// Adds a file of the DVD-ROM part; the newer source of a path replaces the older.
void AddRomFile(ProjectModel& model, RomEntry entry) {
    // Paths are compared exactly, letter case included. This search is what keeps a path from
    // appearing twice in model.rom.
    for (RomEntry& known : model.rom) {
        if (known.pathOnDisc == entry.pathOnDisc) {
            // Replacing in place keeps the entry's position, so the indexes of the other entries
            // do not shift.
            known = std::move(entry);
            return;
        }
    }
    model.rom.push_back(std::move(entry));
}

// The files below `folder` as entries below the disc folder `discFolder`, in listing order. Links are
// never followed, so a folder brings only what lies inside it. False when a folder cannot be listed.
bool ListRomFolder(const std::u16string& folder, const std::u16string& discFolder,
                   std::vector<RomEntry>& out) {
    std::vector<Os::FolderEntry> entries;
    // A folder that cannot be listed ends the whole walk with false, and out may by then hold some
    // entries. Callers have to discard the list in that case.
    if (Os::ListFolder(folder, u"*", entries) != 0) {
        return false;
    }
    for (const Os::FolderEntry& entry : entries) {
        const std::u16string path = folder + u"/" + entry.name;
        const std::u16string discPath = discFolder + u"/" + entry.name;
        Os::FileInfo info;
        // Links to folders are recognised from the listing, links to files only from the file's
        // information. An entry whose information cannot be read is left out without failing the
        // walk.
        if (entry.kind == Os::FolderEntry::Kind::LinkToFolder || Os::GetFileInfo(path, info) != 0 ||
            info.isLink) {
            continue;
        }
        if (entry.kind == Os::FolderEntry::Kind::Folder) {
            // Folders add no entry of their own; they exist only through the paths of their files,
            // so an empty folder leaves no trace on the disc.
            if (!ListRomFolder(path, discPath, out)) {
                return false;
            }
        } else {
            out.push_back(RomEntry{path, discPath, info.sizeBytes});
        }
    }
    return true;
}

// Returns only files lying directly in the folder: for docs it finds docs/a.txt but not
// docs/sub/b.txt. The pointers lead into model.rom and become invalid once that vector changes.
std::vector<const RomEntry*> EntriesIn(const ProjectModel& model, const std::u16string& folder) {
    std::vector<const RomEntry*> result;
    for (const RomEntry& entry : model.rom) {
        if (FolderOf(entry.pathOnDisc) == folder) {
            result.push_back(&entry);
        }
    }
    return result;
}

// Resolves the handle and checks the name in one step. The metadata getters and setters go through
// here, so a null or empty name never reaches the map.
Metadata& MetadataOf(Call& c, const AS_Metadata* m, const char* name) {
    Metadata& metadata = c.Get<Metadata>(m);
    FailIf(name == nullptr || *name == '\0', AS_ERR_INVALID_ARGUMENT);
    return metadata;
}

// Tells a missing name from one that holds another kind. Nothing is converted: a value stored as
// Integer cannot be read as Float and gives AS_ERR_WRONG_KIND.
const MetaValue& Value(Metadata& metadata, const char* name, MetaValue::Kind kind) {
    auto found = metadata.values.find(name);
    FailIf(found == metadata.values.end(), AS_ERR_NOT_FOUND);
    FailIf(found->second.kind != kind, AS_ERR_WRONG_KIND);
    return found->second;
}

// Stores a record as its raw bytes, tagged with its kind. That works only for plain structures
// that can be copied with memcpy; a record holding pointers would keep the addresses and not what
// they point to.
template <class Record>
void SetBytes(Metadata& metadata, const char* name, MetaValue::Kind kind, const Record* value) {
    const Record& record = Out(value);
    MetaValue v;
    v.kind = kind;
    // The vector needs its full size before the copy, since memcpy writes into existing elements
    // and does not grow it.
    v.bytes.resize(sizeof(Record));
    std::memcpy(v.bytes.data(), &record, sizeof(Record));
    metadata.values[name] = v;
}

// The copy takes sizeof(Record) bytes without comparing the size, so the kind has to vouch for it.
// Each kind must be written and read with the same record type, which the macro that defines the
// record functions ensures by generating both from one argument.
template <class Record>
void GetBytes(Metadata& metadata, const char* name, MetaValue::Kind kind, Record* value) {
    Out(value);
    const MetaValue& v = Value(metadata, name, kind);
    std::memcpy(value, v.bytes.data(), sizeof(Record));
}

// The settings of a movie share one element found by the movie's id, so the setters for APS, CGMS
// and CSS add to each other instead of replacing what another one set.
CopyProtection& ProtectionOf(Call& c, const AS_DDP* d, const AS_Movie* movie) {
    ProjectModel& model = c.Model(d);
    return model.ddp.protection[c.Link<Movie>(movie).id];
}

} // namespace

extern "C" {

// Generates the getter and setter for one key. Key is used as text in the function name and the
// name given to Run, and as the enumerator of Remote that indexes links: Angle yields
// AS_Remote_GetAngleLink and AS_Remote_SetAngleLink on Remote::Angle. The getter fails with
// AS_ERR_NOT_FOUND when the stored link finds no program.
#define AS_REMOTE_LINK(Key)                                                                                  \
    AS_Error AS_Remote_Get##Key##Link(const AS_Remote* r, AS_Program* target) {                              \
        return Run("AS_Remote_Get" #Key "Link", [&](Call& c) {                                               \
            Remote& remote = c.Get<Remote>(r);                                                               \
            Out(target);                                                                                     \
            const ObjectRef link = remote.links[Remote::Key];                                                \
            FailIf(!c.project->model->Find<Program>(link), AS_ERR_NOT_FOUND);                                \
            c.Put(target, link);                                                                             \
        });                                                                                                  \
    }                                                                                                        \
    AS_Error AS_Remote_Set##Key##Link(const AS_Remote* r, const AS_Program* target) {                        \
        return Run("AS_Remote_Set" #Key "Link", [&](Call& c) {                                               \
            Remote& remote = c.Get<Remote>(r);                                                               \
            remote.links[Remote::Key] = c.Link<Program>(target);                                             \
        });                                                                                                  \
    }
// Each argument must be spelled like its enumerator in Remote, and the spelling becomes part of an
// exported function name, so renaming one changes the interface.
AS_REMOTE_LINK(Angle)
AS_REMOTE_LINK(Audio)
AS_REMOTE_LINK(Chapter)
AS_REMOTE_LINK(Root)
AS_REMOTE_LINK(Subtitle)
AS_REMOTE_LINK(Title)
#undef AS_REMOTE_LINK

AS_Error AS_ROM_AddEntry(const AS_ROM* r, const AS_String* source, const AS_String* pathOnDisc) {
    // A file becomes one entry, a folder one entry for each file found below it. Source paths are
    // split at forward slashes only; the destination goes through DiscPath and may use either
    // slash.
    return Run("AS_ROM_AddEntry", [&](Call& c) {
        ProjectModel& model = c.Model(r);
        std::u16string file = ReadString(source);
        // The name used below is the text after the last slash, so a trailing one would leave it
        // empty. The size test keeps a lone slash, which is the root folder itself.
        while (file.size() > 1 && file.back() == u'/') {
            file.pop_back();
        }
        Os::FileInfo info;
        FailIf(file.empty() || Os::GetFileInfo(file, info) != 0, AS_ERR_FILE_NOT_FOUND);
        // No destination: the file or folder goes to the disc's root under its own name.
        const std::u16string destination = ReadString(pathOnDisc);
        // Without a destination, /media/docs goes to docs. A source without any slash works too:
        // find_last_of gives npos, and adding 1 wraps to 0, so the whole text is the name. The
        // root folder has no name, so it needs a destination or DiscPath refuses it.
        const std::u16string path =
            DiscPath(destination.empty() ? file.substr(file.find_last_of(u'/') + 1) : destination, false);
        if (!info.isFolder) {
            AddRomFile(model, RomEntry{file, path, info.sizeBytes});
            return;
        }
        // The entries are gathered in a local list first, so a folder that fails halfway leaves
        // the model as it was. An empty folder succeeds and adds nothing.
        std::vector<RomEntry> entries;
        FailIf(!ListRomFolder(file, path, entries), AS_ERR_FILE_NOT_FOUND);
        for (RomEntry& entry : entries) {
            AddRomFile(model, std::move(entry));
        }
    });
}

AS_Error AS_ROM_DeleteEntry(const AS_ROM* r, const AS_String* pathOnDisc) {
    return Run("AS_ROM_DeleteEntry", [&](Call& c) {
        ProjectModel& model = c.Model(r);
        const std::u16string path = DiscPath(ReadString(pathOnDisc), false);
        // Only the exact path of a file matches. A folder's path finds nothing here, as folders
        // have no entries; their files are deleted one by one.
        auto found = std::find_if(model.rom.begin(), model.rom.end(),
                                  [&](const RomEntry& entry) { return entry.pathOnDisc == path; });
        FailIf(found == model.rom.end(), AS_ERR_NOT_FOUND);
        model.rom.erase(found);
    });
}

AS_Error AS_ROM_GetEntryCount(const AS_ROM* r, const AS_String* folder, uint32_t* count) {
    return Run("AS_ROM_GetEntryCount", [&](Call& c) {
        ProjectModel& model = c.Model(r);
        // An empty folder text means the root. The count uses the same filter as AS_ROM_GetEntry,
        // so the valid indexes run from 0 to count - 1 as long as no entry is added or deleted in
        // between.
        Out(count) = static_cast<uint32_t>(EntriesIn(model, DiscPath(ReadString(folder), true)).size());
    });
}

AS_Error AS_ROM_GetEntry(const AS_ROM* r, const AS_String* folder, uint32_t index, AS_RomEntry* entry) {
    return Run("AS_ROM_GetEntry", [&](Call& c) {
        ProjectModel& model = c.Model(r);
        Out(entry);
        const std::vector<const RomEntry*> entries = EntriesIn(model, DiscPath(ReadString(folder), true));
        // The index counts within the folder's own list and not within model.rom. The list is
        // built anew for each call, so reading a whole folder by index scans all entries once per
        // file.
        FailIf(index >= entries.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        WriteString(&entry->source, entries[index]->source);
        WriteString(&entry->pathOnDisc, entries[index]->pathOnDisc);
        entry->size = entries[index]->sizeBytes;
        entry->flag = 0;
    });
}

AS_Error AS_DDP_SetAPS(const AS_DDP* d, const AS_Movie* movie, int32_t aps) {
    // Reported ahead of Run, so the value is passed on even when the range check then refuses it.
    ReportArguments("AS_DDP_SetAPS", {static_cast<double>(aps)});
    return Run("AS_DDP_SetAPS", [&](Call& c) {
        FailIf(aps < 0 || aps > 3, AS_ERR_INVALID_ARGUMENT);
        ProtectionOf(c, d, movie).aps = aps;
    });
}

AS_Error AS_DDP_SetCGMS(const AS_DDP* d, const AS_Movie* movie, int32_t cgms) {
    ReportArguments("AS_DDP_SetCGMS", {static_cast<double>(cgms)});
    return Run("AS_DDP_SetCGMS", [&](Call& c) {
        // The accepted values are not a continuous range: 1 is refused although 0, 2 and 3 are
        // valid.
        FailIf(cgms != 0 && cgms != 2 && cgms != 3, AS_ERR_INVALID_ARGUMENT);
        ProtectionOf(c, d, movie).cgms = cgms;
    });
}

AS_Error AS_DDP_SetCSS(const AS_DDP* d, const AS_Movie* movie, int32_t css) {
    return Run("AS_DDP_SetCSS", [&](Call& c) { ProtectionOf(c, d, movie).css = css != 0; });
}

AS_Error AS_DDP_SetDiscEncryption(const AS_DDP* d, int32_t on) {
    return Run("AS_DDP_SetDiscEncryption", [&](Call& c) { c.Model(d).ddp.encryption = on != 0; });
}

AS_Error AS_DDP_SetDiscLayerCount(const AS_DDP* d, int32_t count) {
    return Run("AS_DDP_SetDiscLayerCount", [&](Call& c) {
        FailIf(count != 1 && count != 2, AS_ERR_INVALID_ARGUMENT);
        c.Model(d).ddp.layerCount = count;
    });
}

AS_Error AS_DDP_SetDiscLayer1Dir(const AS_DDP* d, int32_t direction) {
    return Run("AS_DDP_SetDiscLayer1Dir", [&](Call& c) { c.Model(d).ddp.layer1Reverse = direction != 0; });
}

AS_Error AS_DDP_SetDiscLayerBreak(const AS_DDP* d, const AS_Movie* movie, const AS_Time* time) {
    return Run("AS_DDP_SetDiscLayerBreak", [&](Call& c) {
        ProjectModel& model = c.Model(d);
        const ObjectRef ref = c.Link<Movie>(movie);
        const double at = TimeOf(time);
        // The layer break may lie anywhere from the start of the movie to its very end: for a
        // duration of 90.0, 90.0 is accepted and 90.1 is not. The first test also catches NaN,
        // which would pass the second.
        FailIf(!(at >= 0.0) || at > MovieDuration(model, *model.Find<Movie>(ref)), AS_ERR_INVALID_TIME);
        // The disc has a single layer break, so a later call for another movie replaces the
        // earlier one. Movie and time are written together after the check and always belong to
        // each other.
        model.ddp.layerBreakMovie = ref;
        model.ddp.layerBreakTime = at;
    });
}

AS_Error AS_DDP_SetDiscRegion(const AS_DDP* d, uint8_t region) {
    return Run("AS_DDP_SetDiscRegion", [&](Call& c) { c.Model(d).ddp.region = region; });
}

AS_Error AS_DDP_SetDiscSide(const AS_DDP* d, int32_t side) {
    return Run("AS_DDP_SetDiscSide", [&](Call& c) {
        FailIf(side != 1 && side != 2, AS_ERR_INVALID_ARGUMENT);
        c.Model(d).ddp.side = side;
    });
}

AS_Error AS_DDP_SetDiscSideCount(const AS_DDP* d, int32_t count) {
    return Run("AS_DDP_SetDiscSideCount", [&](Call& c) {
        FailIf(count != 1 && count != 2, AS_ERR_INVALID_ARGUMENT);
        c.Model(d).ddp.sideCount = count;
    });
}

// The unnamed last parameter of the metadata getters is accepted and ignored. Booleans are kept in
// the integer field and told apart from integers by their kind alone.
AS_Error AS_Metadata_GetBool(const AS_Metadata* m, const char* name, int32_t* value, int32_t) {
    return Run("AS_Metadata_GetBool",
               [&](Call& c) { Out(value) = Value(MetadataOf(c, m, name), name, MetaValue::Bool).integer; });
}

AS_Error AS_Metadata_SetBool(const AS_Metadata* m, const char* name, int32_t value) {
    return Run("AS_Metadata_SetBool", [&](Call& c) {
        MetaValue v;
        v.kind = MetaValue::Bool;
        // Any non-zero input is stored as 1, so a value set as 5 reads back as 1.
        v.integer = value != 0 ? 1 : 0;
        // The whole value is replaced, its kind included. After this, reading the same name with
        // AS_Metadata_GetInteger gives AS_ERR_WRONG_KIND even if an integer was stored there
        // before.
        MetadataOf(c, m, name).values[name] = v;
    });
}

AS_Error AS_Metadata_GetInteger(const AS_Metadata* m, const char* name, int32_t* value, int32_t) {
    return Run("AS_Metadata_GetInteger", [&](Call& c) {
        Out(value) = Value(MetadataOf(c, m, name), name, MetaValue::Integer).integer;
    });
}

AS_Error AS_Metadata_SetInteger(const AS_Metadata* m, const char* name, int32_t value) {
    return Run("AS_Metadata_SetInteger", [&](Call& c) {
        MetaValue v;
        v.kind = MetaValue::Integer;
        v.integer = value;
        MetadataOf(c, m, name).values[name] = v;
    });
}

AS_Error AS_Metadata_GetFloat(const AS_Metadata* m, const char* name, double* value, int32_t) {
    return Run("AS_Metadata_GetFloat",
               [&](Call& c) { Out(value) = Value(MetadataOf(c, m, name), name, MetaValue::Float).real; });
}

AS_Error AS_Metadata_SetFloat(const AS_Metadata* m, const char* name, double value) {
    return Run("AS_Metadata_SetFloat", [&](Call& c) {
        MetaValue v;
        v.kind = MetaValue::Float;
        // Floats have a field of their own; the getter reads the same one, and the integer field
        // plays no part for this kind.
        v.real = value;
        MetadataOf(c, m, name).values[name] = v;
    });
}

// Generates the getter and setter of a kind that is kept as text. The name is checked before the
// text is read, and the map changes only once the text has been read, so a failure in either step
// keeps the old value.
#define AS_METADATA_TEXT(Name, KindValue)                                                                    \
    AS_Error AS_Metadata_Get##Name(const AS_Metadata* m, const char* name, AS_String* value, int32_t) {      \
        return Run("AS_Metadata_Get" #Name, [&](Call& c) {                                                   \
            WriteString(value, Value(MetadataOf(c, m, name), name, MetaValue::KindValue).text);              \
        });                                                                                                  \
    }                                                                                                        \
    AS_Error AS_Metadata_Set##Name(const AS_Metadata* m, const char* name, const AS_String* value) {         \
        return Run("AS_Metadata_Set" #Name, [&](Call& c) {                                                   \
            Metadata& metadata = MetadataOf(c, m, name);                                                     \
            MetaValue v;                                                                                     \
            v.kind = MetaValue::KindValue;                                                                   \
            v.text = ReadString(value);                                                                      \
            metadata.values[name] = v;                                                                       \
        });                                                                                                  \
    }
// Both kinds use the same text field, so a string set is stored as one string and not split up
// here. Only the kind separates them: a name written as Stringset cannot be read as String.
AS_METADATA_TEXT(String, String)
AS_METADATA_TEXT(Stringset, Stringset)
#undef AS_METADATA_TEXT

#define AS_METADATA_RECORD(Name, Record, KindValue)                                                          \
    AS_Error AS_Metadata_Get##Name(const AS_Metadata* m, const char* name, Record* value, int32_t) {         \
        return Run("AS_Metadata_Get" #Name,                                                                  \
                   [&](Call& c) { GetBytes(MetadataOf(c, m, name), name, MetaValue::KindValue, value); });   \
    }                                                                                                        \
    AS_Error AS_Metadata_Set##Name(const AS_Metadata* m, const char* name, const Record* value) {            \
        return Run("AS_Metadata_Set" #Name,                                                                  \
                   [&](Call& c) { SetBytes(MetadataOf(c, m, name), name, MetaValue::KindValue, value); });   \
    }
AS_METADATA_RECORD(Date, AS_Date, Date)
AS_METADATA_RECORD(Time, AS_TimeOfDay, Time)
AS_METADATA_RECORD(TimeDate, AS_DateTime, TimeDate)
#undef AS_METADATA_RECORD

} // extern "C"
