// The integrated database's objects and their factories.
#include "nlcdb/NlObjects.h"

#include "controls/PKRResourceScope.h"
#include "databases/PKRMimeTables.h"
#include "nlcdb/NlCdbConnection.h"
#include "nlcdb/NlCdbNames.h"
#include "nlcdb/NlObjectProperties.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include "Resources/ResourceModule.h"
#include "databases/PKRQueryTerm.h"
#include "os/Clock.h"

#include <ctime>

namespace Velmora {
namespace {

std::u16string StringResource(uint32_t id) {
    HMODULE module = PKRGetResourceModule();
    char16_t text[512] = {};
    return module != nullptr && LoadStringW(module, id, text, 512) > 0 ? std::u16string(text)
                                                                       : std::u16string();
}

int32_t ClassCodeOf(const PKRPropertySet* row) {
    const char16_t* text = row != nullptr ? row->GetValueAsText(PKRPropertyId::ClassCode) : nullptr;
    return text != nullptr ? static_cast<int32_t>(NlParseNumber(text)) : INT32_MIN;
}

// Both flags set, then (a row's object) the properties and the thumbnail discarded.
NlDBObject* Made(NlDBObject* object, bool discardProperties) {
    object->infoPending_ = object->thumbnailPending_ = true;
    if (discardProperties) {
        object->DiscardProperties();
    }
    object->DiscardThumbnail();
    return object;
}

} // namespace

// --- Directories ---

NlDirectoryObject::NlDirectoryObject(NlDBObject* parent, const std::u16string& id, uint32_t kind)
    : NlDBContainer(parent, id, kind) {
    Register();
}

NlDirectoryObject::~NlDirectoryObject() {
    Unregister();
}

bool NlDirectoryObject::LoadDirectory(PKRPropertySet* row) {
    if (row == nullptr) {
        return true;
    }
    if (!NlNormalizeRowProperties(row)) {
        return false;
    }
    PKRPropertySet& own = PropertySet();
    if (row != &own) {
        own.Assign(*row);
    }
    std::u16string url;
    NlBuildObjectUrl(url, this);
    return own.SetString(PKRPropertyId::ContentsUrl, url);
}

bool NlDirectoryObject::LoadProperties(PKRPropertySet* row) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return LoadDirectory(row);
}

bool NlDirectoryObject::LoadRows(const PKRListener* listener, RowFactory make, bool recorder,
                                 const PageSearch& search) {
    if (root_ == nullptr || root_->IsStopped()) {
        return false;
    }
    NlCdbConnection* connection = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        connection = Connection();
    }
    if (connection == nullptr) {
        return false;
    }
    PKRTimerPeriodGuard resolution(10);
    std::u16string url;
    GetText(PKRPropertyId::ContentsUrl, url);
    NlBatchReporter report(listener, url);
    size_t reported = 0;
    uint32_t start = 0, total = 0, returned = 0;
    report.Send(PKRNotifyListingStarted);
    bool searched = false;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        searched = search(*connection, start, total, returned);
    }
    while (searched) {
        if ((total != 0 && start >= total) || (total == 0 && returned == 0)) {
            break;
        }
        for (bool row = connection->MoveFirst(); row; row = connection->MoveNext()) {
            if (root_ == nullptr || root_->IsStopped()) {
                report.Send(PKRNotifyRequestEnded, {}, 102);
                return false;
            }
            PKRPropertySet values;
            if (!connection->ReadRow(&values)) {
                continue;
            }
            NlDBObject* child = nullptr;
            {
                std::lock_guard<std::recursive_mutex> hold(lock_);
                child = make(this, &values);
            }
            if (child == nullptr) {
                continue;
            }
            if (!AddChild(child)) {
                // The child present took the new one's data: it is the one loaded.
                const std::u16string id = child->Id();
                child->AddRef();
                child->Release();
                child = nullptr;
                for (NlDBObject* present : Children()) {
                    if (present->Id() == id) {
                        child = present;
                        break;
                    }
                }
                if (child == nullptr) {
                    continue;
                }
                child->DiscardProperties();
                child->DiscardThumbnail();
            }
            NlObjectInfo info;
            connection->GetObjectInfo(child->Id().c_str(), info);
            child->Open(&info);
            child->LoadProperties(&values);
            std::u16string childUrl;
            if (root_->IsAllowedByMedia(child) && root_->IsAllowedByMime(child) &&
                (!recorder || root_->IsVisibleNovrecKind(child)) &&
                child->GetText(PKRPropertyId::ContentsUrl, childUrl) && !childUrl.empty()) {
                report.Add(childUrl);
                ++reported;
            }
            report.ReportDue();
        }
        start += returned;
        std::lock_guard<std::recursive_mutex> hold(lock_);
        searched = search(*connection, start, total, returned);
    }
    report.Finish();
    return reported > 0;
}

bool NlDirectoryObject::LoadChildren(const PKRListener* listener) {
    const std::u16string id = id_;
    return LoadRows(listener, &NlCreateObjectFromRow, false,
                    [id](NlCdbConnection& connection, uint32_t start, uint32_t& total, uint32_t& returned) {
                        return connection.SearchChildren(id.c_str(), start, 50, &total, &returned);
                    });
}

bool NlNovrecDirectoryObject::LoadChildren(const PKRListener* listener) {
    const std::u16string id = id_;
    return LoadRows(listener, &NlCreateNovrecObjectFromRow, true,
                    [id](NlCdbConnection& connection, uint32_t start, uint32_t& total, uint32_t& returned) {
                        return connection.SearchChildren(id.c_str(), start, 50, &total, &returned);
                    });
}

bool NlNovrecVirtualDirectoryObject::LoadChildren(const PKRListener* listener) {
    std::u16string dateTerm;
    if (id_ == u"LCDB:300" || id_ == u"LCDB:301") {
        Os::SystemTime now{};
        Os::LocalTimeFromCTime(static_cast<int64_t>(std::time(nullptr)), now);
        dateTerm = NlRecentRecordingsTerm(now);
    }
    std::u16string condition;
    if (!condition_.empty() && !dateTerm.empty()) {
        condition = u"( " + condition_ + u" and " + dateTerm + u" )";
    } else {
        condition = !condition_.empty() ? condition_ : dateTerm;
    }
    const std::u16string container = searchContainerId_;
    const bool descendants = !condition_.empty();
    return LoadRows(listener, &NlCreateNovrecObjectFromRow, true,
                    [container, condition, descendants](NlCdbConnection& connection, uint32_t start,
                                                        uint32_t& total, uint32_t& returned) {
                        if (condition.empty()) {
                            return connection.SearchChildren(container.c_str(), start, 50, &total, &returned);
                        }
                        if (!descendants) {
                            return connection.SearchChildren(container.c_str(), condition.c_str(), start, 50,
                                                             &total, &returned);
                        }
                        return connection.SearchDescendants(container.c_str(), condition.c_str(), start, 50,
                                                            &total, &returned);
                    });
}

const NlFixedTerms& NlGetFixedTerms() {
    static const NlFixedTerms terms = [] {
        NlFixedTerms made;
        const PKRQueryTerm source = PKRQueryTerm::Contains(203, u"Wyra_Entertainment_Video_Recorder:");
        const PKRQueryTerm notReservation(104, 0);
        made.recorderSource = source.Text();
        made.notReservation = notReservation.Text();
        made.allRecordings = PKRQueryTerm::And({&source, &notReservation, nullptr}).Text();
        made.folder300 = PKRQueryTerm(223, u"=", 300).Text();
        made.folder302 = PKRQueryTerm(223, u"=", 302).Text();
        made.folder303 = PKRQueryTerm(223, u"=", 303).Text();
        made.folder500 = PKRQueryTerm(223, u"=", 500).Text();
        return made;
    }();
    return terms;
}

std::u16string NlRecentRecordingsTerm(const Os::SystemTime& now) {
    Os::FileTime time{};
    Os::SystemTime weekAgo{};
    if (!Os::SystemTimeToFileTime(now, time)) {
        return {};
    }
    uint64_t units = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    units -= 7ull * 24 * 3600 * 10000000ull;
    time = Os::FileTime{static_cast<uint32_t>(units), static_cast<uint32_t>(units >> 32)};
    if (!Os::FileTimeToSystemTime(time, weekAgo)) {
        return {};
    }
    const std::u16string value = PKRFormat(
        u"%04u-%02d-%02dT%02d:%02d:%02d", static_cast<unsigned>(weekAgo.wYear),
        static_cast<int>(weekAgo.wMonth), static_cast<int>(weekAgo.wDay), static_cast<int>(weekAgo.wHour),
        static_cast<int>(weekAgo.wMinute), static_cast<int>(weekAgo.wSecond));
    return PKRQueryTerm::Greater(307, value.c_str()).Text();
}

bool NlNovrecVirtualServer::FindFirstDescendantId(std::u16string* id, const char16_t* query) {
    NlCdbConnection* connection = Connection();
    uint32_t total = 0, returned = 0;
    if (query == nullptr || connection == nullptr ||
        !connection->SearchDescendants(id_.c_str(), query, 0, 1, &total, &returned) || returned == 0 ||
        !connection->MoveFirst()) {
        return false;
    }
    PKRPropertySet row;
    if (!connection->ReadRow(&row)) {
        return false;
    }
    if (id == nullptr) {
        return true;
    }
    return NlGetObjectId(*id, &row);
}

bool NlNovrecVirtualServer::LoadChildren(const PKRListener* listener) {
    NlCdbConnection* connection = Connection();
    if (root_ == nullptr || connection == nullptr || root_->IsStopped()) {
        return false;
    }
    PKRTimerPeriodGuard resolution(10);
    std::u16string url;
    if (GetText(PKRPropertyId::ContentsUrl, url)) {
        NlBatchReporter report(listener, url);
        report.Send(PKRNotifyListingStarted);
        report.Send(PKRNotifyChildrenFound);
        {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            const NlFixedTerms& terms = NlGetFixedTerms();
            struct Folder {
                const char16_t* id;
                uint32_t title;
                const std::u16string* query; // null: the server's own id, searched with all recordings
            };
            const Folder folders[] = {{u"LCDB:000", 10048, nullptr},
                                      {u"LCDB:300", 10049, &terms.folder300},
                                      {u"LCDB:302", 10050, &terms.folder302},
                                      {u"LCDB:303", 10051, &terms.folder303},
                                      {u"LCDB:500", 10052, &terms.folder500}};
            for (const Folder& folder : folders) {
                if (folder.query == &terms.folder500 && (root_->OptionFlags() & 0x1) == 0) {
                    continue;
                }
                std::u16string target;
                if (folder.query != nullptr && !FindFirstDescendantId(&target, folder.query->c_str())) {
                    continue;
                }
                auto* made = new NlNovrecVirtualDirectoryObject(
                    this, folder.id, NlKind::NovrecObject(NlKind::VirtualDirectory, NlKind::Video));
                const std::u16string title = StringResource(folder.title);
                if (folder.query == nullptr) {
                    made->SetSearch(id_.c_str(), title.c_str(), terms.allRecordings.c_str());
                } else {
                    made->SetSearch(target.c_str(), title.c_str(), nullptr);
                }
                if (!AddChild(made)) {
                    made->AddRef();
                    made->Release();
                }
            }
        }
        for (NlDBObject* child : Children()) {
            if (root_ == nullptr || root_->IsStopped()) {
                report.Send(PKRNotifyRequestEnded, {}, 102);
                return false;
            }
            auto* folder = static_cast<NlNovrecVirtualDirectoryObject*>(child);
            const std::u16string target = folder->SearchContainerId();
            NlObjectInfo info;
            uint32_t count = 0;
            PKRPropertySet row;
            connection->GetObjectInfo(target.c_str(), info);
            std::u16string childUrl;
            if (child->Open(&info) && connection->SearchByContentID(target.c_str(), count) && count > 0 &&
                connection->MoveFirst() && connection->ReadRow(&row) && child->LoadProperties(&row) &&
                child->GetText(PKRPropertyId::ContentsUrl, childUrl)) {
                report.Add(childUrl);
            }
            report.ReportDue();
        }
        report.Finish();
    }
    return !Children().empty();
}

bool NlServerObject::Open(const NlObjectInfo* info) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    NlCdbConnection* connection = Connection();
    if (info == nullptr || connection == nullptr) {
        return true;
    }
    std::list<std::u16string> infos;
    const bool read = connection->GetSourceProtocolInfos(id_.c_str(), infos);
    return PropertySet().SetBool(NlPropertyId::NoFormat,
                                 !read || root_ == nullptr || !root_->IsAnyUrlAllowed(&infos));
}

NlNovrecVirtualDirectoryObject::NlNovrecVirtualDirectoryObject(NlDBObject* parent, const std::u16string& id,
                                                               uint32_t kind)
    : NlVirtualDirectoryObject(parent, id, kind), searchContainerId_(id) {}

bool NlNovrecVirtualDirectoryObject::LoadProperties(PKRPropertySet* row) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (row == nullptr) {
        return true;
    }
    const bool idStored = row->SetString(PKRPropertyId::Identifier, id_);
    const bool loaded = idStored && LoadDirectory(row);
    if (!title_.empty()) {
        return PropertySet().SetString(PKRPropertyId::Title, title_);
    }
    return loaded;
}

bool NlNovrecVirtualDirectoryObject::SetSearch(const char16_t* containerId, const char16_t* title,
                                               const char16_t* condition) {
    { std::lock_guard<std::recursive_mutex> hold(lock_); }
    if (containerId == nullptr && title == nullptr && condition == nullptr) {
        return false;
    }
    if (containerId != nullptr) {
        searchContainerId_ = containerId;
    }
    if (title != nullptr) {
        title_ = title;
    }
    if (condition != nullptr) {
        condition_ = condition;
    }
    return true;
}

// --- Items ---

NlItemObject::NlItemObject(NlDBObject* parent, const std::u16string& id, uint32_t kind)
    : NlDBObject(parent, id, kind) {
    Register();
}

NlItemObject::~NlItemObject() {
    Unregister();
}

bool NlItemObject::LoadItem(PKRPropertySet* row, bool recorder) {
    if (row == nullptr) {
        return true;
    }
    if (!NlNormalizeRowProperties(row)) {
        return false;
    }
    PKRPropertySet& own = PropertySet();
    if (row != &own) {
        own.Assign(*row);
    }
    const char16_t* protection = own.GetValueAsText(299);
    own.SetBool(PKRPropertyId::Locked, protection != nullptr && *protection != u'\0');
    std::u16string url;
    NlBuildObjectUrl(url, this);
    const bool urlStored = own.SetString(PKRPropertyId::ContentsUrl, url);
    if (recorder) {
        if (urlStored && MakeThumbnailPath()) {
            LoadThumbnail();
        }
    } else if (LoadThumbnail()) {
        const PKRThumbnailFile* file = File();
        own.SetString(PKRPropertyId::ThumbnailFile, file != nullptr ? file->GetPath() : std::u16string());
    }
    return true;
}

bool NlItemObject::LoadProperties(PKRPropertySet* row) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return LoadItem(row, false);
}

bool NlItemObject::MakeThumbnailPath() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!infoPending_) {
        return true;
    }
    const uint32_t media = kind_ & 0x700;
    std::u16string info, title;
    if (!GetText(media == 0 || media == 0x100 ? 297 : 295, info) || !GetText(PKRPropertyId::Title, title)) {
        return false;
    }
    std::u16string type;
    PKRProtocolInfoMimeType(info.c_str(), type);
    const char16_t* extension = PKRGetDefaultMimeTable().FindExtension(type.c_str());
    if (extension == nullptr) {
        return false;
    }
    const Os::FileTime* date =
        Properties() != nullptr ? Properties()->GetFileTime(PKRPropertyId::CreationTime) : nullptr;
    const uint64_t dateValue =
        date != nullptr ? (static_cast<uint64_t>(date->dwHighDateTime) << 32) | date->dwLowDateTime : 0;
    std::u16string path;
    PKRMakeThumbnailCachePath(path, title.c_str(), extension, dateValue, u"NlIFTNCache");
    PKRThumbnailFile* file = path.empty() ? nullptr : GetFile();
    if (file == nullptr) {
        return false;
    }
    if (!file->HasPath()) {
        file->SetPath(path);
    }
    infoPending_ = false;
    return true;
}

bool NlItemObject::OpenAccess(bool makeFile) {
    if (makeFile && GetFile() == nullptr) {
        return false;
    }
    NlCdbConnection* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    std::u16string note, password;
    GetAccessStrings(note, password);
    if (password.empty()) {
        return true;
    }
    std::u16string location;
    if (GetText(PKRPropertyId::Location, location) &&
        connection->CheckObject(id_.c_str(), location.c_str(), password.c_str()) &&
        SetBool(PKRPropertyId::Locked, false)) {
        infoPending_ = thumbnailPending_ = false;
    }
    std::fill(password.begin(), password.end(), u'\0');
    return true;
}

bool NlItemObject::LoadThumbnail() {
    return LoadThumbnailWith(true);
}

bool NlItemObject::LoadThumbnailWith(bool makeFile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    MakeThumbnailPath();
    const PKRThumbnailFile* file = File();
    if (!thumbnailPending_ && file != nullptr && file->HasPath() && PKRPathExists(file->GetPath().c_str())) {
        return true;
    }
    return OpenAccess(makeFile);
}

bool NlItemObject::SetAccess(const char16_t* userName, const char16_t* password) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (password == nullptr) {
        return false;
    }
    SetAccessStrings(userName, password);
    return CheckAccess();
}

bool NlItemObject::CheckAccess() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    bool locked = false;
    if (!GetBool(PKRPropertyId::Locked, locked)) {
        return false;
    }
    if (!locked) {
        return Remove(PKRPropertyId::LocalFile);
    }
    std::u16string note, password;
    GetAccessStrings(note, password);
    if (password.empty()) {
        return false;
    }
    thumbnailPending_ = true;
    if (!LoadProperties(&PropertySet()) || !LoadThumbnail() || !GetBool(PKRPropertyId::Locked, locked)) {
        return false;
    }
    // The password stays in the object's access strings: no property holds it.
    return !locked;
}

bool NlNovrecItemObject::Open(const NlObjectInfo* info) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (info == nullptr) {
        return false;
    }
    std::u16string description;
    if ((kind_ & 0x700) == 0x400) {
        description = StringResource((NlKind::KindByte(kind_) & 0x3F) == 4 ? 10053 : 10047);
    }
    PropertySet().SetString(PKRPropertyId::TypeText, description);
    return NlDBObject::Open(info);
}

bool NlNovrecItemObject::LoadProperties(PKRPropertySet* row) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return LoadItem(row, true);
}

bool NlNovrecItemObject::MakeThumbnailPath() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const PKRThumbnailFile* file = File();
    if (file != nullptr && file->HasPath()) {
        return true;
    }
    std::u16string picture;
    if (GetText(PKRPropertyId::CoverPicture, picture) && SetString(PKRPropertyId::ThumbnailFile, picture)) {
        infoPending_ = false;
    }
    return true;
}

bool NlNovrecItemObject::LoadThumbnail() {
    // The recorder's form needs only the connection, no thumbnail file of its own.
    return LoadThumbnailWith(false);
}

// --- Factories ---

NlDBObject* NlCreateServerObject(NlDBObject* parent, const std::u16string& id, const NlServerRecord& record) {
    if (parent == nullptr || !NlKind::IsManager(parent->Kind())) {
        return nullptr;
    }
    uint32_t kind = 0;
    const char16_t* classText = nullptr;
    switch (record.media & 0x700) {
    case 0:
        NlMediaServerStatusToString(record.media);
        return nullptr;
    case 0x100:
        kind = 0x81000201;
        classText = u"103";
        break;
    case 0x200:
        kind = 0x81000101;
        classText = u"203";
        break;
    case 0x400:
        kind = 0x81000401;
        classText = u"303";
        break;
    default:
        kind = 0x81000701;
        classText = u"403";
        break;
    }
    NlObjectTypeToString(kind);
    auto* server = new NlServerObject(parent, id, kind);
    PKRPropertySet& set = server->PropertySet();
    set.SetString(PKRPropertyId::Identifier, id);
    set.SetString(PKRPropertyId::ClassCode, classText);
    set.SetString(PKRPropertyId::Title, record.name);
    if (record.info != nullptr) {
        NlApplyObjectInfo(&set, *record.info);
    }
    return Made(server, false);
}

NlDBObject* NlCreateObjectFromRow(NlDBObject* parent, PKRPropertySet* row) {
    const int32_t classCode = ClassCodeOf(row);
    std::u16string id;
    if (parent == nullptr || classCode == INT32_MIN) {
        return nullptr;
    }
    NlGetObjectId(id, row);
    NlClassCodeToString(classCode);
    static const uint32_t kMedia[] = {0x200, 0x100, 0x400, 0x700}; // by the hundreds 1 to 4
    const int32_t hundreds = classCode / 100;
    const int32_t role = classCode % 100;
    if (hundreds < 1 || hundreds > 4 || (role != 0 && role != 3 && role != 4)) {
        return nullptr;
    }
    const uint32_t media = kMedia[hundreds - 1];
    NlDBObject* made = nullptr;
    if (role == 0) {
        // A file lies in a server or a directory, never in a virtual one.
        const uint32_t parentKind = NlKind::KindByte(parent->Kind()) & 0x7F;
        if (parentKind != 0x01 && parentKind != 0x02) {
            return nullptr;
        }
        made = new NlItemObject(parent, id, NlKind::Object(NlKind::File, media));
    } else if (role == 3) {
        made = NlKind::IsManager(parent->Kind())
                   ? static_cast<NlDBObject*>(
                         new NlServerObject(parent, id, NlKind::Object(NlKind::Server, media)))
                   : new NlDirectoryObject(parent, id, NlKind::Object(NlKind::Directory, media));
    } else {
        made = new NlVirtualDirectoryObject(parent, id, NlKind::Object(NlKind::VirtualDirectory, media));
    }
    NlObjectTypeToString(made->Kind());
    return Made(made, true);
}

NlDBObject* NlCreateNovrecObjectFromRow(NlDBObject* parent, PKRPropertySet* row) {
    const int32_t classCode = ClassCodeOf(row);
    std::u16string id;
    if (parent == nullptr || classCode == INT32_MIN) {
        return nullptr;
    }
    NlGetObjectId(id, row);
    NlClassCodeToString(classCode);
    NlDBObject* made = nullptr;
    switch (classCode) {
    case 300:
    case 503:
        if (!NlKind::IsServerOrDirectory(parent->Kind())) {
            return nullptr;
        }
        made = new NlNovrecItemObject(
            parent, id,
            NlKind::NovrecObject(classCode == 300 ? NlKind::File : NlKind::TimedTask, NlKind::Video));
        break;
    case 303:
        made =
            new NlNovrecDirectoryObject(parent, id, NlKind::NovrecObject(NlKind::Directory, NlKind::Video));
        break;
    case 304:
        made = new NlNovrecVirtualDirectoryObject(
            parent, id, NlKind::NovrecObject(NlKind::VirtualDirectory, NlKind::Video));
        break;
    default:
        return nullptr;
    }
    NlObjectTypeToString(made->Kind());
    return Made(made, true);
}

} // namespace Velmora
