// HdvPlanKeeper: the HDV project file's savers, walk and loaders.
#include "HdvPlanKeeper.h"

#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "ProjectDataLoader.h"
#include "ProjectDataSaver.h"
#include "ProjectValueCodec.h"

#include "PlanKeeper/PlanKeeperCommandId.h"
#include "StyleKeeper/ILStyleKeeper.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/ILReader.h"
#include "CoreKit/ILWriter.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LLongLong.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/StructVisitorBase.h"
#include "Utility/ILHdDiscMediaInfo.h"
#include "Utility/ILHdDiscMediaInfoList.h"
#include "Utility/ILHdDiscMediaKey.h"
#include "Utility/LFolderNameLoader.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/ChunkedCopy.h"
#include "os/DiskSpace.h"
#include "os/File.h"

#include <algorithm>
#include <memory>

namespace Velmora {

using Names = ProjectElementNames;
using namespace ProjectWords;

namespace {

// Writes and reads the HDV project file, either for the whole project or for the share of it that
// lies on one disc, and imports a disc's movies into the open project. A save for a disc maps
// media ids to disc files, finds the first and last cut on the disc, and lets a visitor write what
// falls between them. A load adds folders and cuts to the structure as it stands; an import first
// copies the movies into the work folder. Both report through the command's context, and a load
// ends by generating the menu tree from the theme.
const char16_t* const HDV_VERSION = u"1.0";
const char16_t* const HDV_NAVIGATION_AREA = u"HDVProject";
// Checked by an import before it copies a file, so that a full project is refused early.
constexpr unsigned MAX_CUT_LISTS = 16;

LString FrameText(int64_t frame) {
    return LongLong(frame);
}

// The last frame a span uses: files keep it, readers take [in, last + 1).
int64_t LastFrame(int64_t in, int64_t out) {
    // A span of 100 to 250 is stored as 249 and read back as 250. An empty span at 100 is stored
    // as 100, so it comes back one frame long.
    return out > in ? out - 1 : in;
}

// The using lines make the base's attribute and start public, because HdvSaveProjectVisitor holds
// a saver as a member and calls them from outside.
class HdvProjectDataSaver : public ProjectDataSaver {
public:
    using ProjectDataSaver::ProjectDataSaver;
    using ProjectDataSaver::attribute;
    using ProjectDataSaver::start;
};

// "ThemeInfomation" with the content title and the applied (else selected) category and theme.
class HdvDvdThemeInformationSaver : public HdvProjectDataSaver {
public:
    HdvDvdThemeInformationSaver(ILWriter& writer, ILStyleKeeper& styles, ILDvdStructManager& manager)
        : HdvProjectDataSaver(writer), m_styles(styles), m_manager(manager) {}
    void Write() {
        LGuid category;
        LGuid theme;
        ThemeGuidsToSave(m_styles, category, theme);
        start(Names::THEME_INFORMATION);
        // The disc title travels in the theme element; readDocument takes it from there back into
        // the DVD.
        attribute(u"content_title", m_manager.GetStructDvd()->GetDiscTitle());
        attribute(u"active_category_guid", category.GetGuidString());
        attribute(u"active_theme_guid", theme.GetGuidString());
        Leave();
    }

private:
    ILStyleKeeper& m_styles;
    ILDvdStructManager& m_manager;
};

class HdvDvdSaver : public HdvProjectDataSaver {
public:
    using HdvProjectDataSaver::HdvProjectDataSaver;
    void Write() {
        start(Names::DVD);
        // Taken from the program-wide video setting, not from the structure. On reading, a text
        // other than "ntsc" counts as PAL.
        attribute(u"system_information", LString(LVideoSystemSetting::IsVideoSystemNtsc() ? u"ntsc" : u"pal"));
        Leave();
    }
};

// The walk over the folders: every folder, cut and movie, or (with a disc map) the disc's share.
class HdvSaveProjectVisitor : public StructVisitorBase {
public:
    // A null map means the whole project, and the range is then not looked at. The map is lent and
    // must outlive the walk; the range is copied.
    HdvSaveProjectVisitor(ILWriter& writer, const HdDiscInfoMap* map, const HdDiscRange& range)
        : m_saver(writer), m_map(map), m_range(range) {}

    // Decides whether the folder belongs to the output and keeps the answer in m_listWritten, so
    // that the matching Leave closes an element only if one was opened here. Cuts and units follow
    // the same pattern with their own flags.
    void VisitStructCutList(ILStructCutList* node) override {
        m_cutIndex = 0;
        m_listWritten = m_map == nullptr || m_range.HoldsList(m_listIndex);
        if (m_listWritten) {
            m_saver.start(Names::CUT_LIST);
            m_saver.attribute(u"cut_list_name", node->GetCutListName());
        }
    }
    void LeaveStructCutList(ILStructCutList*) override {
        if (m_listWritten) {
            m_saver.Leave();
        }
        m_listWritten = false;
        // Skipped folders are counted too. The index must stay the folder's position in the
        // project, because the range holds project positions: for a disc starting in folder 2,
        // folders 0 and 1 still move it on.
        ++m_listIndex;
    }
    void VisitStructCut(ILStructCut* node) override {
        m_cutWritten = m_listWritten && (m_map == nullptr || m_range.Holds(m_listIndex, m_cutIndex));
        if (!m_cutWritten) {
            return;
        }
        // The first cut of a disc's share becomes a chapter even when it is not shown on the menu,
        // so the disc's file starts with one.
        const bool chapter = node->GetDisplayOnMenu() || (m_map != nullptr && m_range.IsFirst(m_listIndex, m_cutIndex));
        m_saver.start(Names::CUT);
        m_saver.attribute(u"chapter", OnOff(chapter));
        m_saver.attribute(u"caption_title", node->GetCaptionTitle());
        // The cut's in_point is the frame of its thumbnail; the in_point of a video element is the
        // start of its span.
        m_saver.attribute(u"in_point", FrameText(node->GetThumbnailIndexTime().GetFrameIndex()));
        int64_t seconds = 0;
        // The attribute is left out when the recording time cannot be turned into seconds.
        if (SecondsSince1970(node->GetRecordingDateTime(), seconds)) {
            m_saver.attribute(u"recording_date_time", LongLong(seconds));
        }
        m_saver.attribute(u"bilingual", TrueFalse(node->IsBilingual()));
    }
    void LeaveStructCut(ILStructCut*) override {
        if (m_cutWritten) {
            m_saver.Leave();
        }
        m_cutWritten = false;
        ++m_cutIndex;
    }
    void VisitStructMediaUnit(ILStructMediaUnit* node) override {
        // Cleared first because the early returns below write no element, and the Leave that
        // follows must then close none.
        m_unitWritten = false;
        std::shared_ptr<ILAssetItem> item = m_cutWritten ? node->GetMediaItem() : nullptr;
        if (!item) {
            return;
        }
        LString source = item->GetPathName();
        const LVideoTimeSpan& span = item->GetSpan();
        int64_t in = span.GetInFrame();
        int64_t out = span.GetOutFrame();
        // For a disc, file name and span come from the map, and a unit missing from it is left
        // out. A unit of project frames 300 to 900 that fills frames 0 to 600 of its disc file is
        // written with in 0 and out 599.
        if (m_map != nullptr) {
            HdDiscInfoMap::Piece piece;
            if (!m_map->Find(item->GetID(), piece)) {
                return;
            }
            source = piece.fileName;
            in = piece.inFrame;
            out = piece.outFrame;
        }
        m_saver.start(Names::VIDEO);
        m_saver.attribute(u"source", source);
        m_saver.attribute(u"in_point", FrameText(in));
        m_saver.attribute(u"out_point", FrameText(LastFrame(in, out)));
        m_unitWritten = true;
    }
    void LeaveStructMediaUnit(ILStructMediaUnit*) override {
        if (m_unitWritten) {
            m_saver.Leave();
        }
        m_unitWritten = false;
    }

private:
    HdvProjectDataSaver m_saver;
    const HdDiscInfoMap* m_map;
    HdDiscRange m_range;
    // Position of the folder and cut being visited. It runs on across Accept calls, so one visitor
    // must be given the folders in order from index 0.
    unsigned m_listIndex = 0;
    unsigned m_cutIndex = 0;
    bool m_listWritten = false;
    bool m_cutWritten = false;
    bool m_unitWritten = false;
};

} // namespace

// Map and range.

HdDiscInfoMap::HdDiscInfoMap(ILHdDiscMediaInfoList& list) {
    // Keyed by the id of the project's clip, with the disc file's name and span as the value; of
    // two entries with one clip id the later wins. First and Next move a position held in the list
    // itself, so two walks over one list must not be nested.
    for (ILHdDiscMediaInfo* info = list.First(); info != nullptr; info = list.Next()) {
        const ILHdDiscMediaKey& file = info->GetFileKey();
        m_pieces[info->GetClipKey().GetId()] =
            Piece{file.GetName(), file.GetTimeSpan().GetInFrame(), file.GetTimeSpan().GetOutFrame()};
    }
}

bool HdDiscInfoMap::Find(unsigned long id, Piece& piece) const {
    const auto found = m_pieces.find(id);
    if (found == m_pieces.end()) {
        return false;
    }
    piece = found->second;
    return true;
}

// Compares folder first, then cut, with both ends included. For a range from folder 1 cut 3 to
// folder 2 cut 0, (1, 5) and (2, 0) are inside, while (1, 2) and (2, 1) are outside.
bool HdDiscRange::Holds(unsigned list, unsigned cut) const {
    const auto after = [](unsigned l1, unsigned c1, unsigned l2, unsigned c2) {
        return l1 > l2 || (l1 == l2 && c1 >= c2);
    };
    return after(list, cut, firstList, firstCut) && after(lastList, lastCut, list, cut);
}

// Looks up only the first and last entries, so the list must be in project order for the range to
// cover the disc. False for an empty list or when either end is not in the project; the range may
// then be half filled and must not be used. With one entry both ends are the same cut.
bool HdvPlanKeeper::FindDiscRange(ILDvdStructManager& manager, ILHdDiscMediaInfoList& list, HdDiscRange& range) {
    ILHdDiscMediaInfo* first = list.First();
    if (first == nullptr) {
        return false;
    }
    unsigned unit = 0;
    if (!manager.FindCutListPosition(first->GetClipKey().GetId(), &range.firstList, &range.firstCut, &unit)) {
        return false;
    }
    ILHdDiscMediaInfo* last = first;
    for (ILHdDiscMediaInfo* info = list.Next(); info != nullptr; info = list.Next()) {
        last = info;
    }
    return manager.FindCutListPosition(last->GetClipKey().GetId(), &range.lastList, &range.lastCut, &unit);
}

// Save.

HdvPlanKeeper::HdvPlanKeeper(ILDvdStructManager& manager, ILStyleKeeper& styles, PlanKeeperCommandContext& context)
    : m_manager(manager), m_styles(styles), m_context(context) {}

void HdvPlanKeeper::Save(ILWriter& writer, ILHdDiscMediaInfoList* discList) {
    m_context.Result().SetCommandId(PLANKEEPER_SAVE_PROJECT);
    try {
        writeDocument(writer, discList);
        // Reached only when the document was written without an exception getting out, so a failed
        // save keeps the project marked as changed.
        m_manager.ClearModified();
        m_context.Complete();
    } catch (...) {
        m_context.Fail(static_cast<ERROR_CODE>(ProjectErrorCode(std::current_exception())));
    }
}

void HdvPlanKeeper::writeDocument(ILWriter& writer, ILHdDiscMediaInfoList* discList) {
    LXmlFileWriter* xml = writer.GetXmlFileWriter();
    if (xml == nullptr) {
        throw IOException("ProjectDataSaver::getWriter");
    }
    xml->WriteStartElement(LString(ProjectRootNames::HDV_ROOT));
    xml->WriteAttributeString(LString(ProjectRootNames::VERSION), LString(HDV_VERSION));
    WriteProjectPart(writer, [&] { HdvDvdThemeInformationSaver(writer, m_styles, m_manager).Write(); });
    WriteProjectPart(writer, [&] {
        std::unique_ptr<HdDiscInfoMap> map;
        HdDiscRange range;
        // A null or empty disc list leaves the map null, which makes the visitor write every
        // folder.
        if (discList != nullptr && discList->GetCount() > 0) {
            map = std::make_unique<HdDiscInfoMap>(*discList);
            if (!FindDiscRange(m_manager, *discList, range)) {
                // A share that is not in the project: the disc's file holds no folders.
                return;
            }
        }
        HdvSaveProjectVisitor visitor(writer, map.get(), range);
        for (unsigned index = 0; index < m_manager.GetCutListCount(); ++index) {
            m_manager.GetCutList(index)->Accept(visitor);
        }
    });
    WriteProjectPart(writer, [&] { HdvDvdSaver(writer).Write(); });
    xml->WriteEndElement();
}

// Load.

namespace {

// A disc's file named by a "source": a plain name of a regular file directly in the disc's folder.
// Names with separators, "." or "..", absolute names and links are refused.
bool DiscFilePath(const LString& folder, const LString& source, LString& path) {
    const std::u16string& name = source.Text();
    if (name.empty() || name == u"." || name == u".." || name.find_first_of(u"/\\") != std::u16string::npos ||
        name.find(u'\0') != std::u16string::npos) {
        return false;
    }
    const LString candidate(folder.Text() + u"/" + name);
    Os::FileInfo info;
    // The tests run left to right, so the info is looked at only after the call succeeded. On
    // refusal the caller's path is left untouched.
    if (Os::GetFileInfo(candidate.Text(), info) != 0 || info.isLink || info.isFolder ||
        !IsProjectMediaFile(candidate)) {
        return false;
    }
    path = candidate;
    return true;
}

// "/disc/a.m2t" gives "a.m2t"; a path without a slash is returned whole.
LString FileNameOf(const LString& path) {
    const std::u16string& text = path.Text();
    const size_t slash = text.find_last_of(u'/');
    return slash == std::u16string::npos ? path : LString(text.substr(slash + 1));
}

} // namespace

// Gathers the distinct movies the document names, checks the free space for all of them, then
// copies them one by one. On false the result has already been set, by Fail or by Abort, and the
// caller has only to return.
bool HdvPlanKeeper::copyDiscFiles(LXmlFileReader& xml, const HdDiscImport& import, std::vector<DiscCopy>& copies) {
    const ProjectElementNames names;
    const LString discFolder = ProjectFolderOf(import.projectPath);
    std::vector<LString> sources;
    uint64_t total = 0;
    if (ElementScope videos(xml, names.Get(Names::VIDEO)); videos) {
        do {
            LString source;
            LString path;
            if (!xml.ReadAttributeString(LString(u"source"), source) || !DiscFilePath(discFolder, source, path)) {
                // In a do-while, continue goes to the condition, so Next still moves on to the
                // following video.
                continue;
            }
            // A movie used by several cuts is copied, and its size counted, once.
            if (std::find(sources.begin(), sources.end(), path) != sources.end()) {
                continue;
            }
            Os::FileInfo info;
            Os::GetFileInfo(path.Text(), info);
            sources.push_back(path);
            total += info.sizeBytes;
        } while (videos.Next());
    }
    const LString work = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
    Os::DiskSpace space;
    // The room for the whole import is checked before the first copy; exactly enough passes. A
    // failed query is treated like a full drive.
    if (Os::GetDiskSpace(work.Text(), space) != 0 || space.freeBytes < total) {
        m_context.Fail(PLANKEEPER_IMPORT_MEDIA_FAILED);
        return false;
    }
    // The bytes come on top of the video count that readDocument set as the total, since the
    // loaders report their own steps after the copying.
    m_context.AddTotal(total);
    // Shared way out for an import with no usable movie, a failed name or copy, and a cancel:
    // removes the finished copies and reports an abort, not an error. It returns false so that
    // callers can return its value directly.
    const auto abandon = [&] {
        for (const DiscCopy& copy : copies) {
            Os::DeleteFile(copy.copy.Text());
        }
        copies.clear();
        m_context.Abort();
        return false;
    };
    if (sources.empty()) {
        return abandon();
    }
    for (const LString& source : sources) {
        LString target;
        if (!LTemporaryNameCreator::CreateTempFileName(work, u"HDDisc", u"m2t", target)) {
            return abandon();
        }
        uint64_t reported = 0;
        const int error = Os::CopyFileInBlocks(
            source.Text(), target.Text(),
            [&](uint64_t copied, uint64_t) {
                // The callback receives the running total, so only the growth is reported: 4096
                // and then 10240 copied give steps of 4096 and 6144.
                m_context.AddDone(copied - reported);
                reported = copied;
                // False asks the copy to stop. The flag may be set from another thread and is
                // looked at on each callback; without a flag the copy cannot be cancelled.
                return import.cancel == nullptr || import.cancel->load() == 0;
            },
            nullptr);
        if (error != 0) {
            return abandon();
        }
        copies.push_back(DiscCopy{source, target, false});
        // The copy may have taken over a read-only mark from the disc's file; it is cleared so
        // that the work folder's file can be changed or deleted.
        Os::SetReadOnly(target.Text(), false);
    }
    return true;
}

// A null import is a plain load with id 9002, otherwise the id is 9005. Nothing here resets the
// structure: new folders join those already there, and those added before an error stay.
void HdvPlanKeeper::Load(ILReader& reader, const LString& projectPath, const HdDiscImport* import) {
    LPlanKeeperCommandResult& result = m_context.Result();
    result.SetCommandId(import != nullptr ? PLANKEEPER_IMPORT_PROJECT : PLANKEEPER_LOAD_PROJECT);
    try {
        readDocument(reader, projectPath, import);
    } catch (...) {
        m_context.Fail(static_cast<ERROR_CODE>(ProjectErrorCode(std::current_exception())));
    }
}

void HdvPlanKeeper::readDocument(ILReader& reader, const LString& projectPath, const HdDiscImport* import) {
    LXmlFileReader* xml = reader.GetXmlFileReader();
    if (xml == nullptr) {
        throw IOException("ProjectDataLoader::getReader");
    }
    LPlanKeeperCommandResult& result = m_context.Result();
    const ProjectElementNames names;
    m_context.SetTotal(xml->GetElementCount(names.Get(Names::VIDEO)));
    ProjectLoadSession session{reader, m_context, ProjectFolderOf(projectPath)};
    ILStructDvd& dvd = *m_manager.GetStructDvd();

    if (ElementScope element(*xml, names.Get(Names::DVD)); element) {
        LString system;
        if (xml->ReadAttributeString(LString(u"system_information"), system)) {
            const bool ntsc = system.Text() == u"ntsc";
            // Set only on a real difference, so a matching project does not touch the setting. A
            // missing attribute keeps the current system.
            if (ntsc != dvd.IsNtsc()) {
                dvd.SetNtscSetting(ntsc);
            }
        }
    }
    std::vector<DiscCopy> copies;
    if (import != nullptr) {
        ILStructCutList* selected = m_manager.GetSelectedCutList();
        // An empty selected folder will be reused, so an import still fits when 16 folders exist
        // and the selected one has no cuts. With 16 folders and a filled or no selection it ends
        // with 460012.
        if (m_manager.GetCutListCount() >= MAX_CUT_LISTS && (selected == nullptr || selected->GetCutCount() > 0)) {
            m_context.Fail(PLANKEEPER_IMPORT_FAILED);
            return;
        }
        // Runs before a folder is made, so a cancelled or failed copy leaves the folders as they
        // were.
        if (!copyDiscFiles(*xml, *import, copies)) {
            return;
        }
    }
    // The copy that a "source" names: its file name matched against the disc's files.
    const auto readPath = [&](const LString& source) {
        if (import == nullptr) {
            return source;
        }
        for (DiscCopy& copy : copies) {
            if (FileNameOf(copy.source) == source) {
                // Marks the copy as wanted; unmarked ones are deleted after the walk.
                copy.used = true;
                return copy.copy;
            }
        }
        // A source that was not copied, such as a refused name, yields the work folder's path, so
        // the name from the document is not used as a path.
        return LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
    };
    if (ElementScope theme(*xml, names.Get(Names::THEME_INFORMATION)); theme) {
        LString title;
        if (xml->ReadAttributeString(LString(u"content_title"), title)) {
            dvd.SetDiscTitle(title);
        }
    }
    AsThemeInformationLoader(session, m_styles).Read();

    const LFolderNameLoader folderNames;
    const auto defaultName = [&] {
        LString name;
        // The number handed over is the folder count at the moment of the call, so the name must
        // be asked for after MakeCutList when it is meant for the new folder.
        folderNames.LoadMovieFolderName(name, m_manager.GetCutListCount());
        return name;
    };
    // Reaching a structure limit ends the walk quietly and keeps what was read so far; the steps
    // after it still run. Other exceptions go up to Load, which reports the failure.
    try {
        ElementScope lists(*xml, names.Get(Names::CUT_LIST));
        if (lists) {
            do {
                ILStructCutList* selected = m_manager.GetSelectedCutList();
                // Uses the selected folder while it is empty, so a fresh project does not keep an
                // unused one in front; otherwise a new folder is taken from the end of the list.
                if (selected == nullptr || selected->GetCutCount() > 0) {
                    m_manager.MakeCutList();
                    selected = m_manager.GetCutList(m_manager.GetCutListCount() - 1);
                }
                ILStructCutList* list = selected;
                LString name;
                // A title given with the import names each folder read from the document. Without
                // one the stored name is used, and a missing or empty name gets the default.
                if (import != nullptr && !import->title.Text().empty()) {
                    name = import->title;
                } else if (!xml->ReadAttributeString(LString(u"cut_list_name"), name) || name.Text().empty()) {
                    name = defaultName();
                }
                list->SetCutListName(name);
                ElementScope cuts(*xml, names.Get(Names::CUT));
                if (!cuts) {
                    continue;
                }
                do {
                    // Cuts beyond the folder's limit flow into a new folder with a default name:
                    // at a limit of 3, five cuts give folders of three and two.
                    if (list->GetCutCount() >= list->GetMaxCutCount()) {
                        m_manager.MakeCutList();
                        list = m_manager.GetCutList(m_manager.GetCutListCount() - 1);
                        list->SetCutListName(defaultName());
                    }
                    list->MakeStructCut();
                    ILStructCut& cut = *list->GetStructCut(list->GetCutCount() - 1);
                    // One movie that cannot be added drops the whole cut, but the remaining videos
                    // are still read, so that their errors and progress are recorded too. A cut
                    // without videos is kept.
                    bool read = true;
                    if (ElementScope videos(*xml, names.Get(Names::VIDEO)); videos) {
                        do {
                            LString source;
                            if (!xml->ReadAttributeString(LString(u"source"), source)) {
                                m_context.AddDone(1);
                                read = false;
                                continue;
                            }
                            const LString path = readPath(source);
                            const auto outcome = FrameSpanMovieLoader(session).Read(cut, path, import != nullptr);
                            if (outcome == FrameSpanMovieLoader::NOT_REGISTERED) {
                                // A file the catalogue does not take is no usable movie.
                                session.context.Result().GetErrorFileList().AddErrorFile(path, 6);
                                m_context.AddDone(1);
                            }
                            read = read && outcome == FrameSpanMovieLoader::ADDED;
                        } while (videos.Next());
                    }
                    if (!read) {
                        // The cut just made is the last one. Its reference is dead after this
                        // call, so the loop must go straight on to the next cut.
                        list->DeleteStructCut(list->GetCutCount() - 1);
                        continue;
                    }
                    // Runs after the videos scope has closed, when the reader is back on the cut
                    // element whose attributes are wanted.
                    FrameSpanCutLoader(session).Read(cut);
                    LString text;
                    // Units that already report bilingual sound are trusted: if one does, nothing
                    // changes. Only when none does are all units of the cut set.
                    if (xml->ReadAttributeString(LString(u"bilingual"), text) && text.Text() == u"true") {
                        bool any = false;
                        for (unsigned unit = 0; unit < cut.GetMediaUnitCount(); ++unit) {
                            any = any || cut.GetMediaUnit(unit)->IsBilingual();
                        }
                        for (unsigned unit = 0; !any && unit < cut.GetMediaUnitCount(); ++unit) {
                            cut.GetMediaUnit(unit)->SetBilingual(true);
                        }
                    }
                } while (cuts.Next());
            } while (lists.Next());
        }
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
    } catch (const ArrayIndexOutOfBoundsException&) {
    }

    try {
        // Leaves a folder and its first cut selected where there is one. An error in selecting is
        // ignored, because the project itself has already been read.
        if (m_manager.GetSelectedCutList() == nullptr && m_manager.GetCutListCount() > 0) {
            m_manager.SelectCutList(m_manager.GetCutListCount() - 1);
        }
        if (ILStructCutList* selected = m_manager.GetSelectedCutList(); selected && selected->GetCutCount() > 0) {
            selected->GetStructCut(0)->SetSelected();
        }
    } catch (const std::exception&) {
    }
    // Removes copies no cut asked for, for instance when the walk stopped at a limit before
    // reaching them.
    for (const DiscCopy& copy : copies) {
        if (!copy.used) {
            Os::DeleteFile(copy.copy.Text());
        }
    }
    // The file carries no menus: the tree is made afresh from the theme.
    m_styles.GenerateDvdStructTree();

    if (result.GetErrorFileList().GetCount() > 0) {
        m_context.Fail(PLANKEEPER_MEDIA_FAILED);
    } else {
        // An import changes the open project, so its modified mark must stay; a plain load starts
        // unmodified.
        if (import == nullptr) {
            m_manager.ClearModified();
        }
        m_context.Complete();
    }
    // An import belongs to the project already open, so the page and project kind in its result
    // are not set here.
    if (import == nullptr) {
        result.SetNavigationArea(LString(HDV_NAVIGATION_AREA));
        result.SetProjectKind(PLANKEEPER_HDV_PROJECT);
    }
}

} // namespace Velmora
