// AsPlanKeeper: the current-format save walk and the new-project body.
#include "AsPlanKeeper.h"

#include "PlanKeeperCommandContext.h"
#include "ProjectDataLoader.h"
#include "ProjectDataSaver.h"
#include "SaveProjectVisitor.h"

#include "PlanKeeper/PlanKeeperCommandId.h"
#include "StyleKeeper/ILStyleKeeper.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/ILReader.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/ILWriter.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Utility/LUnique.h"

#include <exception>
#include <thread>

namespace Velmora {

// Carries out the current-format save, load and new-project bodies and turns their outcome into
// the command's result. Save writes the structure in a fixed order: theme, disc information, cut
// lists, still lists, then the DVD tree and the page name. Load empties the structure and fills it
// again through loaders that share one session of reader, context and project folder. The bodies
// work on the lent managers, and exceptions caught in them become a result code through
// ProjectErrorCode, which the HDV bodies use too.
int ProjectErrorCode(const std::exception_ptr& error) {
    try {
        // Rethrowing lets the handlers sort the error by class. The pointer must hold an
        // exception, since rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const FileOpenErrorException&) {
        return PLANKEEPER_FILE_OPEN_ERROR;
    } catch (const FileReadErrorException&) {
        return PLANKEEPER_FILE_READ_ERROR;
    } catch (const FileErrorException&) {
        // Handlers are tried from the top, so open and read errors have already taken 460002 and
        // 460003 when this one answers 460004.
        return PLANKEEPER_FILE_ERROR;
    } catch (const IllegalStateException&) {
        return PLANKEEPER_ILLEGAL_STATE;
    } catch (...) {
        return PLANKEEPER_ERROR;
    }
}

AsPlanKeeper::AsPlanKeeper(ILDvdStructManager& manager, ILStyleKeeper& styles, PlanKeeperCommandContext& context)
    : m_manager(manager), m_styles(styles), m_context(context) {}

void AsPlanKeeper::Save(ILWriter& writer, const LString& navigationArea, std::chrono::milliseconds delay) {
    if (delay.count() > 0) {
        std::this_thread::sleep_for(delay);
    }
    LPlanKeeperCommandResult& result = m_context.Result();
    // Set before the try, so a failed save also reports 9003 and not the default 9000.
    result.SetCommandId(PLANKEEPER_SAVE_PROJECT);
    try {
        writeDocument(writer, navigationArea);
        // The result gets the area as passed, even an empty one, while the document then holds a
        // default page name.
        result.SetNavigationArea(navigationArea);
        m_context.Complete();
    } catch (...) {
        m_context.Fail(static_cast<ERROR_CODE>(ProjectErrorCode(std::current_exception())));
    }
}

void AsPlanKeeper::writeDocument(ILWriter& writer, const LString& navigationArea) {
    LXmlFileWriter* xml = writer.GetXmlFileWriter();
    if (xml == nullptr) {
        throw IOException("ProjectDataSaver::getWriter");
    }
    xml->WriteStartElement(LString(ProjectRootNames::ROOT));
    xml->WriteAttributeString(LString(ProjectRootNames::VERSION), LString(ProjectRootNames::VERSION_2_0));

    WriteProjectPart(writer, [&] {
        AsThemeInformationSaver saver(writer, m_styles);
        saver.Start();
        saver.Leave();
    });
    WriteProjectPart(writer, [&] {
        AsDvdInformationSaver saver(writer, m_manager);
        saver.Start();
        saver.Leave();
    });
    WriteProjectPart(writer, [&] {
        // One visitor takes the lists in index order, then the trash list gets a visitor of its
        // own. An exception in a list ends the whole part, so the trash list is skipped with it.
        SaveProjectVisitor visitor(writer);
        for (unsigned index = 0; index < m_manager.GetCutListCount(); ++index) {
            m_manager.GetCutList(index)->Accept(visitor);
        }
        SaveTrashBinVisitor trash(writer);
        m_manager.GetTrashCutList()->Accept(trash);
    });
    WriteProjectPart(writer, [&] {
        SaveProjectVisitor visitor(writer);
        for (unsigned index = 0; index < m_manager.GetStillListCount(); ++index) {
            m_manager.GetStillList(index)->Accept(visitor);
        }
        SaveTrashBinVisitor trash(writer);
        m_manager.GetTrashStillList()->Accept(trash);
    });
    WriteProjectPart(writer, [&] {
        SaveProjectVisitor visitor(writer);
        m_manager.GetStructDvd()->Accept(visitor);
    });

    xml->WriteStartElement(ProjectElementNames().Get(ProjectElementNames::APP_INFO));
    // An empty area, as an overwrite of a listed project passes, is stored as "MovieCapturePage",
    // so the attribute is not left blank.
    xml->WriteAttributeString(LString(u"navigate_area_name"),
                              navigationArea.Text().empty() ? LString(u"MovieCapturePage") : navigationArea);
    xml->WriteEndElement();
    // Closes the root; the call before it closed the page-name element.
    xml->WriteEndElement();
}

namespace {

// True with a category 3 or 4 group, or a top group that holds at least one menu. A missing or
// empty top group does not count, and Load then skips the restore pass.
bool HasMenuGroups(ILStructDvd& dvd) {
    return dvd.GetCategory3GroupCount() > 0 || dvd.GetCategory4GroupCount() > 0 ||
           (dvd.GetTopMenuGroup() != nullptr && dvd.GetTopMenuGroup()->GetMenuCount() > 0);
}

} // namespace

void AsPlanKeeper::Load(ILReader& reader, const LString& projectPath) {
    LPlanKeeperCommandResult& result = m_context.Result();
    result.SetCommandId(PLANKEEPER_LOAD_PROJECT);
    m_manager.ClearStructure();
    try {
        LXmlFileReader* xml = reader.GetXmlFileReader();
        if (xml == nullptr) {
            throw IOException("ProjectDataLoader::getReader");
        }
        const ProjectElementNames names;
        // Progress is counted in media elements: 3 videos, 2 pictures and 1 still give a total of
        // 6.
        uint64_t total = 0;
        for (const ProjectElementNames::Name kind : {ProjectElementNames::VIDEO, ProjectElementNames::PICTURE,
                                                     ProjectElementNames::AUDIO, ProjectElementNames::STILL}) {
            total += xml->GetElementCount(names.Get(kind));
        }
        m_context.SetTotal(total);

        ProjectLoadSession session{reader, m_context, ProjectFolderOf(projectPath)};
        GlyphDvdLoader(session, m_manager).ReadVideoSystem();
        AsThemeInformationLoader(session, m_styles).Read();
        AsDvdInformationLoader information(session, m_manager);
        information.Read();
        GlyphCutListLoader(session, m_manager).Read();
        GlyphStillListLoader(session, m_manager).Read();
        // Comes after both list loaders have run and before the menus are read; the flag is set
        // only once the relocation has returned.
        if (information.HasReadGreatMenu()) {
            m_manager.RelocateGreatMenuMaterial();
            m_manager.SetGreatMenuMaterialRestored(true);
        }
        GlyphDvdLoader(session, m_manager).ReadMenus();

        if (ElementScope appInfo(*xml, names.Get(ProjectElementNames::APP_INFO)); appInfo) {
            LString page;
            if (xml->ReadAttributeString(LString(u"navigate_area_name"), page)) {
                result.SetNavigationArea(page);
            }
        }
        // The loaded tree is rebuilt from its theme keeping what the project saved (titles, styles,
        // music, captions and the opening): the restore pass.
        if (HasMenuGroups(*m_manager.GetStructDvd())) {
            m_styles.RestoreDvdStructTree();
        }
        // Follows the loaders and the restore pass, so that their own edits do not mark the
        // freshly loaded project as changed.
        m_manager.ClearModified();
        // Failed media do not throw; they gather in the result's list. One entry is enough for
        // 460009, and the work folder then stays where it was.
        if (result.GetErrorFileList().GetCount() > 0) {
            m_context.Fail(PLANKEEPER_MEDIA_FAILED);
        } else {
            LUnique::GetInstance()->ChangeWorkAndCaptureFolderIfPossible(ProjectFolderOf(projectPath));
            m_context.Complete();
        }
        result.SetProjectKind(PLANKEEPER_DVD_PROJECT);
    } catch (...) {
        const int code = ProjectErrorCode(std::current_exception());
        // Drops a half-read project, so an error leaves an empty structure and not a partial one.
        m_manager.ClearStructure();
        m_context.Fail(static_cast<ERROR_CODE>(code));
    }
}

void AsPlanKeeper::NewProject() {
    m_manager.ClearStructure();
    m_context.Start();
    m_context.Result().SetCommandId(PLANKEEPER_NEW_PROJECT);
    m_manager.ClearStructure();
    try {
        LUnique::GetInstance()->CreateAndSetWorkAndCaptureFolder();
    } catch (...) {
        // Without a work folder the project cannot keep its media: the new project is reported failed.
        m_context.Fail(static_cast<ERROR_CODE>(ProjectErrorCode(std::current_exception())));
        // Returns with the structure already empty but the modified mark and the applied theme not
        // yet cleared.
        return;
    }
    m_manager.ClearModified();
    m_styles.ClearAppliedTheme();
    m_context.Complete();
}

} // namespace Velmora
