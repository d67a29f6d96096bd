// AsLayoutBuilderManager: project preparation, the four kinds of run, the estimates and the factory.
#include "AsLayoutBuilderManager.h"

#include "AsProjectSession.h"

#include "AsBridge/LAsBasicFunction.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "Utility/LUnique.h"

#include <new>

namespace Velmora {
namespace {

// What a burn needs beyond the project itself.
constexpr uint64_t kBurnMargin = 1000000000ull;

} // namespace

ILAsLayoutBuilderObservable::~ILAsLayoutBuilderObservable() = default;

ILAsLayoutBuilderManager::~ILAsLayoutBuilderManager() = default;

AsLayoutBuilderObservable::~AsLayoutBuilderObservable() = default;

// The notifier sends through m_observable and the conversion manager reports through the notifier,
// so the header has to keep declaring them in that order: each is built on the one before it.
AsLayoutBuilderManager::AsLayoutBuilderManager(ILDvdStructManager& structure, ILAssetItemManager& items,
                                               ILEffectKeeper& effects, std::shared_ptr<ILAsProjectSession> session,
                                               const ConvertStageFactory& makeStages)
    : m_structure(structure), m_notifier(m_observable), m_session(std::move(session)),
      m_convertManager(m_notifier, structure, items, effects, makeStages) {}

AsLayoutBuilderManager::~AsLayoutBuilderManager() = default;

// The object deletes itself, so it must have come from new, as CreateAsLayoutBuilderManager makes
// it, and no member may be touched after this call.
void AsLayoutBuilderManager::Release() {
    delete this;
}

void AsLayoutBuilderManager::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void AsLayoutBuilderManager::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

// Runs before each conversion: the old project is closed first, then a new one is created in the
// temporary folder and handed to the session. A false result means that the session got no new
// project, and create turns it into an exception.
bool AsLayoutBuilderManager::prepareProject() {
    if (m_session != nullptr) {
        try {
            (void)m_session->CloseProject(true);
        } catch (...) {
            // A project that does not close is given up; the new one replaces it.
        }
    }
    LString folderPath;
    // The folder is created on each run before its path is read, because the engine needs a place
    // for the new project. A standard exception here is logged and ends the preparation before a
    // project exists, so there is nothing to close.
    try {
        const LFolder& folder = LUnique::GetInstance()->GetTempFolder();
        folder.CreateFolder(nullptr);
        folderPath = folder.GetPath();
    } catch (const std::exception&) {
        LFILE_LOG(u"AsLayoutBuilderManager - no temporary folder for the project.\n");
        return false;
    }
    ILStructDvd* root = m_structure.GetStructDvd();
    // Without a disc structure the project becomes PAL; NTSC is chosen only when a root exists and
    // says so.
    const LAsProject::TV tv = root != nullptr && root->IsNtsc() ? LAsProject::TV_NTSC : LAsProject::TV_PAL;
    LAsProject* project = nullptr;
    if (LAsBasicFunction::CreateProject(folderPath, LAsProject::TYPE_DEFAULT, tv, &project).IsError() ||
        project == nullptr) {
        return false;
    }
    // SetProject is called on the concrete session class. The cast gives null for another
    // implementation, and also for an empty m_session, as after DetachAsProjectSession; both cases
    // fall through to closing the new project.
    auto* session = dynamic_cast<AsProjectSession*>(m_session.get());
    try {
        if (session != nullptr) {
            session->SetProject(project);
            return true;
        }
    } catch (const std::exception&) {
    }
    // Nobody holds the new project: close it rather than leave it open in the engine.
    (void)project->Close(true);
    return false;
}

// The four public Create methods differ only in the kind and in the operation name that the
// exception carries. m_session can be used without a test after a successful prepareProject, which
// returns true only when it found a session and gave it the project.
void AsLayoutBuilderManager::create(ConvertKind kind, int32_t targetBitrate, const char* operation) {
    if (!prepareProject()) {
        throw AuthorScriptProjectErrorException(operation);
    }
    m_convertManager.Start(kind, m_session->GetProject(), targetBitrate);
}

void AsLayoutBuilderManager::CreateDvdBurnProject(int32_t targetBitrate) {
    create(ConvertKind::DVD_BURN, targetBitrate, "AsLayoutBuilderManager::CreateDvdBurnProject");
}

void AsLayoutBuilderManager::CreateSnugfitDvdBurnProject(int32_t targetBitrate) {
    create(ConvertKind::SNUGFIT_DVD_BURN, targetBitrate, "AsLayoutBuilderManager::CreateSnugfitDvdBurnProject");
}

void AsLayoutBuilderManager::CreateQuickPreviewProject(int32_t targetBitrate) {
    create(ConvertKind::QUICK_PREVIEW, targetBitrate, "AsLayoutBuilderManager::CreateQuickPreviewProject");
}

void AsLayoutBuilderManager::CreateElaboratePreviewProject(int32_t targetBitrate) {
    create(ConvertKind::ELABORATE_PREVIEW, targetBitrate, "AsLayoutBuilderManager::CreateElaboratePreviewProject");
}

// Burn and preview estimates use one fixed bit rate, since these calls take none; only the snugfit
// estimate follows the caller's target.
uint32_t AsLayoutBuilderManager::EstimateDvdBurnTime() {
    return static_cast<uint32_t>(m_convertManager.Estimate(ConvertKind::DVD_BURN, ASLAYOUTBUILDER_ESTIMATE_BITRATE));
}

uint32_t AsLayoutBuilderManager::EstimateSnugfitDvdBurnTime(int32_t targetBitrate) {
    return static_cast<uint32_t>(m_convertManager.Estimate(ConvertKind::SNUGFIT_DVD_BURN, targetBitrate));
}

uint32_t AsLayoutBuilderManager::EstimateQuickPreviewTime() {
    return static_cast<uint32_t>(
        m_convertManager.Estimate(ConvertKind::QUICK_PREVIEW, ASLAYOUTBUILDER_ESTIMATE_BITRATE));
}

uint32_t AsLayoutBuilderManager::EstimateElaboratePreviewTime() {
    return static_cast<uint32_t>(
        m_convertManager.Estimate(ConvertKind::ELABORATE_PREVIEW, ASLAYOUTBUILDER_ESTIMATE_BITRATE));
}

// The first argument plays no part in the result: a size of 4000000000 gives 5000000000 whatever
// comes before it.
uint64_t AsLayoutBuilderManager::AddBurnMargin(uint64_t, uint64_t size) {
    return size + kBurnMargin;
}

uint64_t AsLayoutBuilderManager::AddSnugfitBurnMargin(uint64_t, uint64_t size) {
    return size + kBurnMargin;
}

void AsLayoutBuilderManager::AbortConversion() {
    m_convertManager.Abort();
}

// The move leaves m_session empty, so the caller takes over this reference and a later Create call
// ends in AuthorScriptProjectErrorException.
std::shared_ptr<ILAsProjectSession> AsLayoutBuilderManager::DetachAsProjectSession() {
    return std::move(m_session);
}

ILAsLayoutBuilderManager* CreateAsLayoutBuilderManager(ILDvdStructManager& structManager,
                                                      ILAssetItemManager& itemManager, ILEffectKeeper& effectKeeper,
                                                      std::shared_ptr<ILAsProjectSession> session) {
    // Only the two out-of-memory exceptions become a null result; anything else the constructor
    // throws reaches the caller.
    try {
        return new AsLayoutBuilderManager(structManager, itemManager, effectKeeper, std::move(session));
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const OutOfMemoryException&) {
        return nullptr;
    }
}

} // namespace Velmora
