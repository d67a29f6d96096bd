// The media-server source's nodes, their URLs, cache folders and browses.
#include "network/PKRServerNode.h"

#include "network/PKRDownloadQueue.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace Velmora {
namespace {

// The ids CopyPropertiesTo copies when the target asks for the basic ones, in order.
constexpr int32_t kBasicIds[] = {PKRPropertyId::ContentsUrl,
                                 PKRPropertyId::Locked,
                                 PKRPropertyId::ThumbnailFile,
                                 PKRServerPropertyId::FilteredOut,
                                 PKRServerPropertyId::ServerKind,
                                 PKRPropertyId::AccessTime,
                                 PKRPropertyId::BitRate,
                                 PKRPropertyId::CreationTime,
                                 PKRPropertyId::DetailText,
                                 PKRPropertyId::SizeBytes,
                                 PKRPropertyId::TypeText,
                                 PKRPropertyId::ModificationTime,
                                 PKRPropertyId::Title,
                                 PKRPropertyId::ClassCode,
                                 PKRPropertyId::Location,
                                 PKRPropertyId::CreationText,
                                 PKRPropertyId::ModificationText,
                                 PKRPropertyId::AccessText,
                                 216,
                                 217,
                                 214,
                                 PKRPropertyId::LocalFile};

// Numbers the cache folders of all sources of the process.
std::mutex g_cacheNumbers;

void WipeNarrow(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

} // namespace

PKRServerNodeOwner::~PKRServerNodeOwner() = default;

int32_t PKRServerKindCode(int32_t type, bool secondFlag) {
    if (secondFlag) {
        return type == 2 ? 1 : type == 1 ? 3 : 0;
    }
    return type == 2 ? 2 : 4;
}

// --- PKRServerNode ---

PKRServerNode::PKRServerNode(const PKRPropertySet& properties, IVcServer* device, PKRServerNodeOwner* owner,
                             PKRServerFolder* parent)
    : owner_(owner), parent_(parent), properties_(properties), device_(device) {}

PKRServerNode::~PKRServerNode() {
    std::fill(password_.begin(), password_.end(), u'\0');
}

bool PKRServerNode::BuildUrl(std::u16string& url) const {
    if (parent_ == nullptr) {
        std::u16string id;
        GetServerId(id);
        url = u"qs://" + id + u"/";
        return true;
    }
    std::u16string parentUrl;
    if (!parent_->BuildUrl(parentUrl)) {
        return false;
    }
    std::u16string segment;
    for (char16_t c : PKRView(properties_.GetValueAsText(PKRPropertyId::Identifier))) {
        segment += c == u'\\'  ? std::u16string(u"\\\\")
                   : c == u'/' ? std::u16string(u"\\")
                               : std::u16string(1, c);
    }
    if (!PKRIsItemClassCode(properties_.GetValueAsText(PKRPropertyId::ClassCode))) {
        segment += u'/';
    }
    url = (!parentUrl.empty() && parentUrl.back() == u'/') ? parentUrl + segment : parentUrl + u"/" + segment;
    return true;
}

bool PKRServerNode::GetServerId(std::u16string& id) const {
    const char16_t* text = properties_.GetValueAsText(PKRPropertyId::ServerIdentifier);
    if (text == nullptr) {
        return false;
    }
    id = text;
    return true;
}

bool PKRServerNode::HasServerId(const char16_t* id) const {
    std::u16string own;
    return id != nullptr && GetServerId(own) && own == id;
}

PKRServerNode* PKRServerNode::GetRoot() {
    PKRServerNode* node = this;
    while (node->Parent() != nullptr) {
        node = node->Parent();
    }
    return node;
}

bool PKRServerNode::CopyPropertiesTo(PKRPropertySet* target, const char16_t* url) {
    if (target == nullptr) {
        return false;
    }
    properties_.SetString(PKRPropertyId::ContentsUrl, url != nullptr ? url : u"");
    if (target->Exists(PKRServerPropertyId::BasicOnly) && target->GetBool(PKRServerPropertyId::BasicOnly)) {
        for (int32_t id : kBasicIds) {
            int32_t type = 0, size = 0;
            const void* data = nullptr;
            if (properties_.GetValue(id, type, size, data)) {
                target->SetValue(id, type, size, data);
            }
        }
    } else {
        *target = properties_;
    }
    return true;
}

void PKRServerNode::SetCachePath(const std::u16string& folder) {
    if (folder.empty()) {
        return;
    }
    std::u16string name;
    PKRMakeSafeFileName(name, properties_.GetValueAsText(PKRPropertyId::Title));
    properties_.SetString(PKRPropertyId::ThumbnailFile, PKRFormat(u"%s\\%s", folder.c_str(), name.c_str()));
}

bool PKRServerNode::IsTopLevelId() const {
    std::u16string text(PKRView(properties_.GetValueAsText(PKRPropertyId::Identifier)));
    if (text.size() > 1 && text.back() == u'/') {
        text.pop_back();
    }
    const size_t slash = text.find(u'/');
    return slash == std::u16string::npos || text.rfind(u'/') + 1 == text.size();
}

std::u16string PKRServerNode::Password() const {
    std::lock_guard<std::mutex> hold(passwordLock_);
    return password_;
}

bool PKRServerNode::UnlockWithPassword(const char16_t* password) {
    if (device_ == nullptr || objectHandle_ == 0 || password == nullptr) {
        return false;
    }
    std::string secret = Os::Utf16ToUtf8(password);
    const int32_t checked = device_->SetPassword(objectHandle_, secret.c_str());
    if (checked == VC_E_PASSWORD || checked == VC_REFUSED || checked < 0) {
        WipeNarrow(secret);
        return false;
    }
    VC_PASSWORD_INFO entries[10];
    int32_t count = 0;
    bool unlocked = false;
    if (device_->GetPasswordInfo(entries, 10, count) == VC_OK) {
        const std::string id =
            Os::Utf16ToUtf8(PKRView(properties_.GetValueAsText(PKRPropertyId::Identifier)));
        for (int32_t i = 0; i < count && !unlocked; ++i) {
            if (strcasecmp(entries[i].objectId, id.c_str()) != 0 ||
                strcasecmp(entries[i].password, secret.c_str()) != 0) {
                continue;
            }
            PKRServerReader reader;
            const std::u16string wideId = Os::Utf8ToUtf16(id);
            if (reader.TryPassword(properties_.GetValueAsText(PKRPropertyId::Location), wideId.c_str(),
                                   password)) {
                std::lock_guard<std::mutex> hold(passwordLock_);
                password_ = password;
                unlocked = true;
            }
        }
    }
    for (VC_PASSWORD_INFO& entry : entries) {
        std::memset(entry.password, 0, sizeof entry.password);
    }
    WipeNarrow(secret);
    if (unlocked) {
        properties_.Remove(PKRPropertyId::Locked);
    }
    return unlocked;
}

// --- PKRServerFolder ---

PKRServerFolder::PKRServerFolder(const PKRPropertySet& properties, IVcServer* device,
                                 PKRServerNodeOwner* owner, PKRServerFolder* parent)
    : PKRServerNode(properties, device, owner, parent), lock_(std::make_unique<std::recursive_mutex>()) {
    MakeCacheFolder();
}

PKRServerFolder::~PKRServerFolder() {
    ClearChildren();
    std::string native;
    std::error_code error;
    if (!cacheFolder_.empty() && PKRToNativePath(cacheFolder_, native) &&
        std::filesystem::is_directory(native, error) && std::filesystem::is_empty(native, error)) {
        std::filesystem::remove(native, error);
    }
}

void PKRServerFolder::MakeCacheFolder() {
    std::u16string base;
    PKRMakeHiddenSubfolder(base, u"ATQSCache");
    if (base.empty()) {
        return;
    }
    std::lock_guard<std::mutex> hold(g_cacheNumbers);
    for (int n = 0; n < 1000000; ++n) {
        const std::u16string candidate = !base.empty() && base.back() == u'\\'
                                             ? PKRFormat(u"%s%06d", base.c_str(), n)
                                             : PKRFormat(u"%s\\%06d", base.c_str(), n);
        if (!PKRPathExists(candidate.c_str())) {
            if (PKRMakeFolders(candidate.c_str())) {
                cacheFolder_ = candidate;
            }
            return;
        }
    }
}

bool PKRServerFolder::FindByUrl(const std::u16string& url, PKRServerNode*& found) {
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    std::u16string own;
    for (PKRServerNode* item : items_ ? *items_ : std::vector<PKRServerNode*>()) {
        if (item->BuildUrl(own) && own == url) {
            found = item;
            return true;
        }
    }
    for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
        if (folder->BuildUrl(own) && own == url) {
            found = folder;
            return true;
        }
        if (folder->FindByUrl(url, found)) {
            return true;
        }
    }
    return false;
}

bool PKRServerFolder::FindFolderByUrl(const std::u16string& url, PKRServerFolder*& found) {
    if (!folders_) {
        return false;
    }
    std::u16string own;
    for (PKRServerFolder* folder : *folders_) {
        if (folder->BuildUrl(own) && own == url) {
            found = folder;
            return true;
        }
        if (folder->FindFolderByUrl(url, found)) {
            return true;
        }
    }
    return false;
}

void PKRServerFolder::SetFilteredOut(bool filteredOut) {
    if (filteredOut) {
        Properties().SetBool(PKRServerPropertyId::FilteredOut, true);
    } else {
        Properties().Remove(PKRServerPropertyId::FilteredOut);
    }
}

bool PKRServerFolder::AddFolder(PKRServerFolder* folder) {
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    if (!folders_) {
        folders_ = std::make_unique<std::vector<PKRServerFolder*>>();
    }
    folders_->push_back(folder);
    return true;
}

bool PKRServerFolder::AddItem(PKRServerNode* item) {
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    if (!items_) {
        items_ = std::make_unique<std::vector<PKRServerNode*>>();
    }
    item->SetCachePath(cacheFolder_);
    items_->push_back(item);
    return true;
}

bool PKRServerFolder::GetChildFolders(std::vector<PKRServerFolder*>*& folders) {
    browseFlags_ = 0x1010;
    {
        std::lock_guard<std::recursive_mutex> hold(*lock_);
        if (folders_) {
            folders = folders_.get();
            return true;
        }
        folders_ = std::make_unique<std::vector<PKRServerFolder*>>();
        items_ = std::make_unique<std::vector<PKRServerNode*>>();
        folders = folders_.get();
    }
    return owner_ != nullptr && owner_->BrowseFolder(this, browseFlags_);
}

bool PKRServerFolder::CollectChildUrls(std::list<std::u16string>& urls) {
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    std::u16string url;
    for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
        if (folder->BuildUrl(url)) {
            urls.push_back(url);
        }
    }
    for (PKRServerNode* item : items_ ? *items_ : std::vector<PKRServerNode*>()) {
        if (item->BuildUrl(url)) {
            urls.push_back(url);
        }
    }
    return true;
}

void PKRServerFolder::ClearChildren() {
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    if (owner_ != nullptr) {
        // A folder going away is no longer the one listed.
        for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
            folder->ReleaseBrowseSlot();
        }
    }
    for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
        delete folder;
    }
    for (PKRServerNode* item : items_ ? *items_ : std::vector<PKRServerNode*>()) {
        delete item;
    }
    folders_.reset();
    items_.reset();
    busy_ = false;
}

void PKRServerFolder::MarkStale() {
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
        folder->MarkStale();
    }
    stale_ = true;
}

void PKRServerFolder::CancelBrowse() {
    if (browseHandle_ == 0 || Device() == nullptr) {
        return;
    }
    Device()->SetBrowseCallback(nullptr, nullptr);
    Device()->CancelBrowse(browseHandle_);
    std::lock_guard<std::recursive_mutex> hold(*lock_);
    for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
        folder->CancelBrowse();
    }
}

bool PKRServerFolder::ReleaseBrowseSlot() {
    if (owner_ == nullptr) {
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(*lock_);
        for (PKRServerFolder* folder : folders_ ? *folders_ : std::vector<PKRServerFolder*>()) {
            if (folder->ReleaseBrowseSlot()) {
                return true;
            }
        }
    }
    return owner_->BrowseSlot().ReleaseIf(this) != 0;
}

bool PKRServerFolder::Holds(const PKRServerFolder* folder) const {
    for (const PKRServerFolder* at = folder; at != nullptr; at = at->Parent()) {
        if (at == this) {
            return true;
        }
    }
    return false;
}

bool PKRServerFolder::Browse(std::vector<PKRNotification>& out) {
    std::list<std::u16string> removed;
    {
        std::lock_guard<std::recursive_mutex> hold(*lock_);
        ReleaseBrowseSlot();
        CollectChildUrls(removed);
        ClearChildren();
    }
    std::u16string url;
    if (owner_ != nullptr && BuildUrl(url) && !removed.empty()) {
        out.emplace_back(PKRNotifyItemsRemoved, url, removed, 0);
    }
    {
        std::lock_guard<std::recursive_mutex> hold(*lock_);
        folders_ = std::make_unique<std::vector<PKRServerFolder*>>();
        items_ = std::make_unique<std::vector<PKRServerNode*>>();
    }
    if (Device() == nullptr || owner_ == nullptr) {
        return false;
    }
    void* context = nullptr;
    const VcBrowseCallback callback = owner_->BeginBrowse(this, context);
    std::u16string left;
    owner_->BrowseSlot().Replace(left, this);
    Device()->SetBrowseCallback(callback, context);
    return Device()->Browse(browseHandle_, 50, 0, 0, 0, 0) == VC_OK;
}

// --- PKRServerRoot ---

PKRServerRoot::PKRServerRoot(const char16_t* title, const char16_t* serverId, int32_t type, bool firstFlag,
                             bool secondFlag, PKRServerNodeOwner* owner)
    : PKRServerFolder(PKRPropertySet(), nullptr, owner, nullptr) {
    PKRPropertySet& set = Properties();
    if (title != nullptr) {
        set.SetString(PKRPropertyId::Title, title);
    }
    if (serverId != nullptr) {
        set.SetString(PKRPropertyId::ServerIdentifier, serverId);
    }
    set.SetInt(PKRServerPropertyId::ServerType, type);
    set.SetBool(PKRServerPropertyId::SecondFlag, secondFlag);
    set.SetBool(PKRServerPropertyId::FirstFlag, firstFlag);
    set.SetString(PKRPropertyId::ClassCode, u"403");
    set.SetInt(PKRServerPropertyId::ServerKind, PKRServerKindCode(type, secondFlag));
}

// --- PKRServerBrowseSlot ---

void PKRServerBrowseSlot::Replace(std::u16string& url, PKRServerFolder* folder) {
    url.clear();
    PKRServerFolder* held = Held();
    if (held != nullptr && held->Device() != nullptr && held->BrowseHandle() != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held->Device()->CancelBrowse(held->BrowseHandle());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A folder above the new one keeps its children: the new one is among them.
    if (held != nullptr && held != folder && !held->IsBusy() && !held->Holds(folder)) {
        held->ClearChildren();
        held->BuildUrl(url);
    }
    std::lock_guard<std::mutex> hold(lock_);
    folder_ = folder;
}

int PKRServerBrowseSlot::ReleaseIf(PKRServerFolder* folder) {
    std::lock_guard<std::mutex> hold(lock_);
    if (folder_ != nullptr && folder_ == folder) {
        folder_ = nullptr;
        return 1;
    }
    return 0;
}

void PKRServerBrowseSlot::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    folder_ = nullptr;
}

PKRServerFolder* PKRServerBrowseSlot::Held() const {
    std::lock_guard<std::mutex> hold(lock_);
    return folder_;
}

// --- PKRServerResult ---

PKRServerResult::PKRServerResult(const VC_GETCONTENTS_RESULT_INFO& record)
    : record_(std::make_unique<VC_GETCONTENTS_RESULT_INFO>(record)) {}

PKRServerResult::PKRServerResult(const PKRServerResult& other)
    : record_(other.record_ ? std::make_unique<VC_GETCONTENTS_RESULT_INFO>(*other.record_) : nullptr) {}

PKRServerResult& PKRServerResult::operator=(const PKRServerResult& other) {
    if (this != &other) {
        record_ = other.record_ ? std::make_unique<VC_GETCONTENTS_RESULT_INFO>(*other.record_) : nullptr;
    }
    return *this;
}

PKRServerResult::~PKRServerResult() = default;

void PKRServerResult::Delete() {
    record_.reset();
}

} // namespace Velmora
