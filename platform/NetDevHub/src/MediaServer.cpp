// Media-server lists, opened servers, their browses and the objects the browses read.
#include "MediaServer.h"

#include "Answer.h"
#include "HttpClient.h"
#include "Library.h"
#include "ServerDescription.h"

#include "os/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>

// Finds media servers, opens them and reads their content in batches on worker threads.
// ServerList::Search reads the descriptions and replaces the list; OpenServer makes one
// MediaServer per server id, whose Browse asks for a container's children, turns them into
// BrowsedObjects and reports progress to a callback. Ids are exchanged for numeric handles, and
// the objects read stay with their server until it goes. Stopping works through generation
// numbers: work that carries an old number delivers nothing more. Callbacks are copied under the
// lock and called outside it.
IVcServerList::~IVcServerList() = default;
IVcServer::~IVcServer() = default;

namespace NetDevHub {
namespace {

// A null argument counts as empty text, because a string view cannot be made from a null pointer.
std::u16string_view Text(const char16_t* text) {
    return text != nullptr ? text : u"";
}

// The batch size of a Browse that asks for 0.
constexpr uint32_t kDefaultBatch = 50;
// A container claiming more children than this is not browsed to its end: what came is kept.
constexpr int64_t kLargestBrowseTotal = 100000;
// The object whose children are a server's top level.
constexpr std::u16string_view kRootId = u"0";

// Whether `text` can travel in a header line: no control characters (and, for an id, no blank).
bool FitsHeader(std::string_view text, bool blankAllowed) {
    // Empty text fails too. A line break inside the text would end the header line early, and a
    // blank inside an id would blur where the id stops and the password starts. Bytes from 0x80 up
    // pass, so UTF-8 text fits.
    return !text.empty() && std::none_of(text.begin(), text.end(), [&](char unit) {
        const auto byte = static_cast<unsigned char>(unit);
        return byte < 0x20 || byte == 0x7F || (!blankAllowed && unit == ' ');
    });
}

void Wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

void Wipe(VC_PASSWORD_INFO& entry) {
    // Written through a volatile pointer, since plain writes to an entry that is not read again
    // could be dropped by the compiler.
    volatile char* bytes = entry.password;
    for (size_t i = 0; i < sizeof entry.password; ++i) {
        bytes[i] = 0;
    }
}

} // namespace

// --- BrowsedObject ---

std::unique_ptr<BrowsedObject> BrowsedObject::Read(const AnswerElement& element) {
    // Answers null for an element that is no "object", has no id, or has no type that fits 32
    // bits; RunBrowse then leaves that element out. An unknown child element is passed over
    // without failing the object.
    std::unique_ptr<BrowsedObject> object(new BrowsedObject());
    int64_t type = 0;
    object->id_ = element.AttributeText("id");
    if (element.name != "object" || object->id_.empty() ||
        !element.AttributeNumber("type", INT32_MIN, INT32_MAX, type)) {
        return nullptr;
    }
    object->type_ = static_cast<int32_t>(type);
    object->restricted_ = element.AttributeText("restricted") == u"1";
    object->play_ = element.AttributeText("play") == u"1";
    object->download_ = element.AttributeText("download") == u"1";
    for (const AnswerElement& property : element.children) {
        const std::u16string name = property.AttributeText("name");
        if (property.name != "property" || name.empty()) {
            continue;
        }
        // The entry is made even when no value follows, and a property element that repeats a name
        // adds to the values already there.
        auto& values = object->properties_[name];
        for (const AnswerElement& value : property.children) {
            if (value.name != "value") {
                continue;
            }
            // A missing value keeps its place, so later indexes still match the server's. With the
            // values "a", missing, "c" the count is 3, index 1 answers VC_E_NOT_FOUND and index 2
            // answers "c".
            if (value.AttributeText("missing") == u"1") {
                values.emplace_back();
            } else {
                values.emplace_back(value.text);
            }
        }
    }
    return object;
}

// Reads index 0 alone: when the first value is missing, the answer is VC_E_NOT_FOUND even if later
// ones exist.
int32_t BrowsedObject::GetPropertyByName(const char16_t* name, VcWString& text) {
    return GetPropertyByNameAndIndex(name, 0, text);
}

int32_t BrowsedObject::GetContentType(int32_t& type) {
    type = type_;
    return VC_OK;
}

// A browsed object holds only what its element carried and sends no requests. Its children are
// read by passing its handle to MediaServer::Browse, so the child calls here answer VC_E_STATE.
int32_t BrowsedObject::PrepareChildren(int32_t, const char16_t*) {
    return VC_E_STATE;
}

int32_t BrowsedObject::GetChildCount(int32_t& count) {
    count = 0;
    return VC_E_STATE;
}

int32_t BrowsedObject::GetChild(int32_t, CVcContentBaseObject**) {
    return VC_E_STATE;
}

int32_t BrowsedObject::RegisterLiveStreamCallback(VcLiveStreamCallback, void*) {
    return VC_E_STATE;
}

CVcExternalInputObject* BrowsedObject::AsExternalInput() {
    return nullptr;
}

// A name the object does not have is no error here: the count is 0 with VC_OK, whereas reading its
// value answers VC_E_NOT_FOUND. Missing values are counted.
int32_t BrowsedObject::GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) {
    if (Text(name).empty()) {
        return VC_E_ARGUMENT;
    }
    const auto found = properties_.find(std::u16string(Text(name)));
    count = found == properties_.end() ? 0 : static_cast<int32_t>(found->second.size());
    return VC_OK;
}

int32_t BrowsedObject::GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) {
    if (Text(name).empty() || index < 0) {
        return VC_E_ARGUMENT;
    }
    const auto found = properties_.find(std::u16string(Text(name)));
    if (found == properties_.end() || static_cast<size_t>(index) >= found->second.size() ||
        !found->second[static_cast<size_t>(index)]) {
        return VC_E_NOT_FOUND;
    }
    text = VcWString(*found->second[static_cast<size_t>(index)]);
    return VC_OK;
}

// The permission belongs to the whole object, so the index is checked for its sign but not against
// a number of values.
int32_t BrowsedObject::IsPlayingAllowed(int32_t index, int32_t& allowed) {
    if (index < 0) {
        return VC_E_ARGUMENT;
    }
    allowed = play_ ? 1 : 0;
    return VC_OK;
}

int32_t BrowsedObject::IsDownloadingAllowed(int32_t index, int32_t& allowed) {
    if (index < 0) {
        return VC_E_ARGUMENT;
    }
    allowed = download_ ? 1 : 0;
    return VC_OK;
}

// --- MediaServer ---

MediaServer::MediaServer(Library& library, std::string baseUrl, const VC_SERVER_INFO& info)
    : library_(library), baseUrl_(std::move(baseUrl)), kind_(info.kind), hasKind_(info.hasKind) {}

MediaServer::~MediaServer() {
    for (VC_PASSWORD_INFO& entry : credentials_) {
        Wipe(entry);
    }
}

// The caller holds mutex_. A handle is the id's place in ids_ plus one: the first id gets 1 and
// lies at ids_[0], which leaves 0 free to mean no handle. Entries are not removed, so a handle
// stays good for the server's lifetime, and an id seen again gets the handle it had.
uint32_t MediaServer::HandleOf(const std::u16string& id) {
    const auto known = handles_.find(id);
    if (known != handles_.end()) {
        return known->second;
    }
    ids_.push_back(id);
    const auto handle = static_cast<uint32_t>(ids_.size());
    handles_.emplace(id, handle);
    return handle;
}

int32_t MediaServer::SetBrowseCallback(VcBrowseCallback callback, void* context) {
    if (library_.log.Call("SetBrowseCallback", {callback != nullptr ? u"set" : u"null"})) {
        return VC_REFUSED;
    }
    // A browse under way uses the new pair from its next report on. A report that has already
    // copied the old pair still calls it, so the old context must last until that call returns.
    std::lock_guard lock(mutex_);
    browseCallback_ = callback;
    browseContext_ = callback != nullptr ? context : nullptr;
    return VC_OK;
}

int32_t MediaServer::GetRootContainer(uint32_t& container) {
    if (library_.log.Call("GetRootContainer", {})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    container = HandleOf(std::u16string(kRootId));
    return VC_OK;
}

int32_t MediaServer::Browse(uint32_t container, int32_t batchSize, int32_t, int32_t, int32_t, int32_t) {
    if (library_.log.Call("Browse", {NumberText(container), NumberText(batchSize)})) {
        return VC_REFUSED;
    }
    if (batchSize < 0) {
        return VC_E_ARGUMENT;
    }
    std::u16string id;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // Handles run from 1 to ids_.size(); 0 would make the index below wrap around.
        if (container == 0 || container > ids_.size()) {
            return VC_E_ARGUMENT;
        }
        id = ids_[container - 1];
        Container& entry = containers_[container];
        // Drops the pointers alone. The objects stay in objects_, so a child handed out by an
        // earlier browse remains valid.
        entry.children.clear();
        // A container has one live browse at most: raising the number ends the one before, and the
        // new thread carries the number it must find again.
        generation = ++entry.generation;
    }
    const uint32_t batch = batchSize == 0 ? kDefaultBatch : static_cast<uint32_t>(batchSize);
    library_.workers.Start(
        [this, container, id, batch, generation] { RunBrowse(container, id, batch, generation); });
    return VC_OK;
}

// The children read so far stay available, and the cancelled browse sends no closing report. A
// container that was not browsed has nothing to cancel, which still counts as VC_OK.
int32_t MediaServer::CancelBrowse(uint32_t container) {
    if (library_.log.Call("CancelBrowse", {NumberText(container)})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    const auto found = containers_.find(container);
    if (found != containers_.end()) {
        ++found->second.generation;
    }
    return VC_OK;
}

// ServerList calls this while holding its own lock, so the order is the list's lock first, then
// the server's. Code here must not take them the other way round.
void MediaServer::StopBrowses() {
    std::lock_guard lock(mutex_);
    for (auto& container : containers_) {
        ++container.second.generation;
    }
}

// Answers false when the browse has ended, which tells RunBrowse to stop asking. Having no
// callback is no reason to stop: the answer is true and the browse goes on collecting children.
bool MediaServer::Report(uint32_t container, uint64_t generation, const VC_GETCONTENTS_RESULT_INFO& result) {
    VcBrowseCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(mutex_);
        const Container& entry = containers_[container];
        if (library_.closing.load() || entry.generation != generation) {
            return false;
        }
        callback = browseCallback_;
        context = browseContext_;
    }
    library_.log.Note("BrowseResult", {NumberText(result.type), NumberText(result.received)});
    // Called without the lock, so that the callback can use this server, for instance fetch the
    // new children with GetChild.
    if (callback != nullptr) {
        callback(context, result);
    }
    return true;
}

// Asks for one batch per round until the total is reached. With a total of 120 and batches of 50
// it asks from 0, 50 and 100, and reports type 1 with received at 50, 100 and 120, then type 2 to
// close. A failure is reported as type 3 with its status and ends the browse; children already
// stored stay.
void MediaServer::RunBrowse(uint32_t container, std::u16string id, uint32_t batchSize, uint64_t generation) {
    // Given to HttpRequest as its cancel check, so CancelBrowse, a new Browse or the closing
    // library also ends a transfer that is still waiting.
    const auto dropped = [this, container, generation] {
        std::lock_guard lock(mutex_);
        return library_.closing.load() || containers_[container].generation != generation;
    };
    VC_GETCONTENTS_RESULT_INFO result;
    result.container = container;
    // What was still to come after the last answer; each answer must shrink it.
    int64_t rest = -1;
    for (uint32_t received = 0;;) {
        std::string body;
        AnswerElement answer;
        int64_t total = 0;
        int32_t status =
            HttpRequest(baseUrl_ + "/browse/" + EscapeUrlPart(id) + "?start=" + std::to_string(received) +
                            "&count=" + std::to_string(batchSize),
                        HttpMethod::Get, dropped, body);
        // A 200 answer still has to parse, have the root "browse" and carry a total that is not
        // negative; anything else becomes VC_E_ANSWER.
        if (status == VC_OK && (!ParseAnswer(body, answer) || answer.name != "browse" ||
                                !answer.AttributeNumber("total", 0, INT64_MAX, total))) {
            status = VC_E_ANSWER;
        }
        std::vector<std::unique_ptr<BrowsedObject>> read;
        size_t offered = 0;
        // After a failure the loop runs over an empty list, and the status is dealt with below.
        for (const AnswerElement& element :
             status == VC_OK ? answer.children : std::vector<AnswerElement>()) {
            ++offered;
            // No more children than were asked for: the rest of the answer is passed over.
            if (read.size() < batchSize) {
                if (std::unique_ptr<BrowsedObject> object = BrowsedObject::Read(element)) {
                    read.push_back(std::move(object));
                }
            }
        }
        if (offered > batchSize) {
            library_.log.Note("BrowseAnswerCut", {NumberText(static_cast<long long>(offered)),
                                                  NumberText(batchSize)});
        }
        // An empty answer is fine only when nothing is outstanding: an empty container with total
        // 0 skips the batch report and goes straight to type 2. With children outstanding, the
        // next request would start at the same place again.
        if (status == VC_OK && read.empty() && received < total) {
            status = VC_E_ANSWER; // a server that promises more than it gives
        }
        if (status != VC_OK) {
            // A cancelled transfer comes here too, as VC_E_TRANSFER, but Report then finds the
            // generation changed and delivers nothing.
            result.type = 3;
            result.status = status;
            Report(container, generation, result);
            return;
        }
        const auto batch = static_cast<uint32_t>(read.size());
        {
            std::lock_guard lock(mutex_);
            // Checked under the same lock that stores the children. A new Browse may have cleared
            // the list since the transfer ended, and without this check the old browse's children
            // would land among the new ones.
            if (containers_[container].generation != generation) {
                return;
            }
            for (std::unique_ptr<BrowsedObject>& object : read) {
                HandleOf(object->Id());
                // The plain pointer is taken before the move, which leaves the unique_ptr empty.
                // The object itself stays where it is, so the pointer holds when objects_ grows.
                containers_[container].children.push_back(object.get());
                objects_.push_back(std::move(object));
            }
        }
        received += batch;
        // The server's total is a 64-bit number and the report's field has 32 bits: a larger total
        // is reported as the largest that fits instead of wrapping to a small one.
        result.total = static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX));
        if (batch > 0) {
            result.type = 1;
            result.received = received;
            result.batch = batch;
            // Reported after the children are stored, so the callback finds all of the received
            // ones through GetChild.
            if (!Report(container, generation, result)) {
                return;
            }
        }
        // A server that claims too much, or whose rest does not shrink, is not followed further: the
        // browse ends with what it gave, and the reason is traced.
        const int64_t left = total - static_cast<int64_t>(received);
        // rest is -1 in the first round, so the comparison starts with the second. If an answer
        // says 100 with 50 received and the next says 150 with 100 received, 50 are left both
        // times and the browse ends, although the server would go on.
        const char16_t* cut = total > kLargestBrowseTotal ? u"total above the bound"
                              : rest >= 0 && left >= rest ? u"the rest does not shrink"
                                                          : nullptr;
        rest = left;
        if (received >= total || cut != nullptr) {
            if (cut != nullptr) {
                library_.log.Note("BrowseEnded", {NumberText(static_cast<long long>(received)),
                                                  NumberText(static_cast<long long>(total)), cut});
                // Makes the closing report consistent: the caller sees as many in total as it
                // received and does not wait for more.
                result.total = received;
            }
            result.type = 2;
            result.batch = 0;
            Report(container, generation, result);
            return;
        }
    }
}

// The child remains the server's own. While a browse runs, the valid indexes grow with each stored
// batch; a new Browse of the container starts them from none.
int32_t MediaServer::GetChild(uint32_t container, int32_t index, CVcContentBaseObject** child) {
    if (child == nullptr || index < 0) {
        return VC_E_ARGUMENT;
    }
    std::lock_guard lock(mutex_);
    const auto found = containers_.find(container);
    if (found == containers_.end() || static_cast<size_t>(index) >= found->second.children.size()) {
        return VC_E_ARGUMENT;
    }
    *child = found->second.children[static_cast<size_t>(index)];
    return VC_OK;
}

int32_t MediaServer::GetObjectHandle(CVcContentBaseObject* object, uint32_t& handle) {
    std::lock_guard lock(mutex_);
    // Compares addresses alone and reads nothing through the pointer given, so null or an object
    // of another server ends in VC_E_NOT_FOUND. The search walks through all objects the server
    // has read.
    for (const std::unique_ptr<BrowsedObject>& own : objects_) {
        if (own.get() == object) {
            handle = HandleOf(own->Id());
            return VC_OK;
        }
    }
    return VC_E_NOT_FOUND;
}

int32_t MediaServer::GetServerKind(int32_t& kind) {
    kind = kind_;
    return hasKind_ ? VC_OK : VC_E_NOT_FOUND;
}

int32_t MediaServer::HasServerKind(int32_t& has) {
    has = hasKind_ ? 1 : 0;
    return VC_OK;
}

int32_t MediaServer::IsRestricted(CVcContentBaseObject* object, int32_t& restricted) {
    std::lock_guard lock(mutex_);
    for (const std::unique_ptr<BrowsedObject>& own : objects_) {
        if (own.get() == object) {
            restricted = own->Restricted() ? 1 : 0;
            return VC_OK;
        }
    }
    return VC_E_NOT_FOUND;
}

// Sends the password and waits for the verdict on the calling thread. The lock is held only to
// look up the id and later to store the entry, not during the request, so browses go on meanwhile.
// The password is kept only once the server has accepted it.
int32_t MediaServer::SetPassword(uint32_t object, const char* password) {
    // The password is a secret: the trace names the object alone.
    if (library_.log.Call("SetPassword", {NumberText(object)})) {
        return VC_REFUSED;
    }
    std::u16string wideId;
    {
        std::lock_guard lock(mutex_);
        if (object == 0 || object > ids_.size()) {
            return VC_E_ARGUMENT;
        }
        wideId = ids_[object - 1];
    }
    const std::string id = Velmora::Os::Utf16ToUtf8(wideId);
    const std::string_view secret = password != nullptr ? password : "";
    // Checked before anything is sent. The lengths must stay below the array sizes, which bounds
    // the two copies further down and leaves a byte for a closing zero.
    if (!FitsHeader(id, false) || !FitsHeader(secret, true) ||
        id.size() >= sizeof(VC_PASSWORD_INFO::objectId) ||
        secret.size() >= sizeof(VC_PASSWORD_INFO::password)) {
        return VC_E_ARGUMENT;
    }
    std::string header = "X-Velmora-Password: " + id + " " + std::string(secret);
    std::string body;
    int32_t status =
        HttpRequest(baseUrl_ + "/objects/" + EscapeUrlPart(wideId) + "/password", HttpMethod::Post,
                    [this] { return library_.closing.load(); }, body, {header});
    Wipe(header);
    AnswerElement answer;
    int64_t value = 0;
    if (status == VC_OK && (!ParseAnswer(body, answer) || answer.name != "status" ||
                            !answer.AttributeNumber("value", INT32_MIN, INT32_MAX, value))) {
        status = VC_E_ANSWER;
    }
    if (status != VC_OK) {
        return status;
    }
    // The request itself succeeded; a value other than 0 is the server's refusal, kept apart from
    // transfer and answer errors.
    if (value != 0) {
        return VC_E_PASSWORD;
    }
    VC_PASSWORD_INFO entry;
    std::memcpy(entry.objectId, id.data(), id.size());
    std::memcpy(entry.password, secret.data(), secret.size());
    std::lock_guard lock(mutex_);
    credentials_.push_back(entry);
    // The list has its own copy now, so the password in this local one is overwritten before it
    // goes out of use.
    Wipe(entry);
    return VC_OK;
}

int32_t MediaServer::GetPasswordInfo(VC_PASSWORD_INFO* entries, int32_t capacity, int32_t& count) {
    if (library_.log.Call("GetPasswordInfo", {NumberText(capacity)})) {
        return VC_REFUSED;
    }
    if (entries == nullptr || capacity < 0) {
        return VC_E_ARGUMENT;
    }
    std::lock_guard lock(mutex_);
    // Answers how many entries were copied, not how many are stored: with 3 stored and room for 2
    // the count is 2. A caller that gets its whole capacity back may have missed some.
    count = static_cast<int32_t>(std::min<size_t>(credentials_.size(), static_cast<size_t>(capacity)));
    std::copy_n(credentials_.begin(), count, entries);
    return VC_OK;
}

// --- ServerList ---

ServerList::ServerList(Library& library) : library_(library) {}

ServerList::~ServerList() = default;

int32_t ServerList::GetServerCount(int32_t& count) {
    if (library_.log.Call("GetServerCount", {})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    count = static_cast<int32_t>(servers_.size());
    return VC_OK;
}

int32_t ServerList::GetServerInfo(int32_t index, VC_SERVER_INFO& info) {
    if (library_.log.Call("GetServerInfo", {NumberText(index)})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= servers_.size()) {
        return VC_E_ARGUMENT;
    }
    info = servers_[static_cast<size_t>(index)].info;
    return VC_OK;
}

int32_t ServerList::SetOpenCallback(VcServerOpenCallback callback, void* context) {
    if (library_.log.Call("SetOpenCallback", {callback != nullptr ? u"set" : u"null"})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    openCallback_ = callback;
    openContext_ = callback != nullptr ? context : nullptr;
    return VC_OK;
}

int32_t ServerList::SetEventCallback(VcServerEventCallback callback, void* context) {
    if (library_.log.Call("SetEventCallback", {callback != nullptr ? u"set" : u"null"})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    eventCallback_ = callback;
    eventContext_ = callback != nullptr ? context : nullptr;
    return VC_OK;
}

// The state flag and the status codes share the return value: a listed server answers its flag, an
// unknown one VC_E_NOT_FOUND.
int32_t ServerList::GetServerState(const char16_t* serverId) {
    if (library_.log.Call("GetServerState", {Text(serverId)})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    for (const Found& server : servers_) {
        if (server.info.id.compare(serverId) == 0) {
            return server.info.stateFlag;
        }
    }
    return VC_E_NOT_FOUND;
}

// VC_OK means that the result is on its way: it reaches the open callback from a worker thread.
// Opening sends no request, so the server may be out of reach by then.
int32_t ServerList::OpenServer(const char16_t* serverId) {
    if (library_.log.Call("OpenServer", {Text(serverId)})) {
        return VC_REFUSED;
    }
    VC_OPEN_SERVER_RESULT result;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(servers_.begin(), servers_.end(), [&](const Found& server) {
            return server.info.id.compare(serverId) == 0;
        });
        if (found == servers_.end()) {
            return VC_E_NOT_FOUND;
        }
        // Kept by id, so opening a server again gives the same object with its handles, children
        // and passwords, and with the address it had when first opened. It also outlasts the
        // server's place in the list.
        std::unique_ptr<MediaServer>& server = opened_[found->info.id.text()];
        if (!server) {
            server = std::make_unique<MediaServer>(library_, found->baseUrl, found->info);
        }
        result.server = server.get();
        generation = generation_;
    }
    library_.workers.Start([this, result, generation] {
        VcServerOpenCallback callback = nullptr;
        void* context = nullptr;
        {
            std::lock_guard lock(mutex_);
            // A StopServerList after the call has raised the number, and the result is then
            // dropped without a callback.
            if (library_.closing.load() || generation_ != generation) {
                return;
            }
            callback = openCallback_;
            context = openContext_;
        }
        library_.log.Note("ServerOpened", {NumberText(result.code)});
        if (callback != nullptr) {
            callback(context, result);
        }
    });
    return VC_OK;
}

// Results and events not yet delivered are dropped and running browses end. The list and the
// opened servers stay, and calls made afterwards work under the new number.
int32_t ServerList::StopServerList() {
    if (library_.log.Call("StopServerList", {})) {
        return VC_REFUSED;
    }
    std::lock_guard lock(mutex_);
    ++generation_;
    for (auto& opened : opened_) {
        opened.second->StopBrowses();
    }
    return VC_OK;
}

void ServerList::Search(const std::vector<std::string>& bases) {
    // One slot per address: a reader writes to its own slot alone, so the slots need no lock, and
    // they keep the order of the addresses whichever answers first.
    std::vector<std::optional<VC_SERVER_INFO>> read(bases.size());
    {
        std::vector<std::thread> readers;
        for (size_t i = 0; i < bases.size(); ++i) {
            // bases and read are captured by reference, which holds because the threads are joined
            // before this method goes on. Reading side by side keeps the wait near that of the
            // slowest server.
            readers.emplace_back([this, &bases, &read, i] {
                std::string body;
                AnswerElement answer;
                VC_SERVER_INFO info;
                if (HttpRequest(
                        bases[i] + "/description", HttpMethod::Get,
                        [this] { return library_.closing.load(); }, body) != VC_OK) {
                    library_.log.Note("Unreachable", {Velmora::Os::Utf8ToUtf16(bases[i] + "/description")});
                } else if (!ParseAnswer(body, answer) || !ReadServerDescription(answer, info)) {
                    library_.log.Note("Unreadable", {Velmora::Os::Utf8ToUtf16(bases[i] + "/description")});
                } else {
                    read[i] = info;
                }
            });
        }
        for (std::thread& reader : readers) {
            reader.join();
        }
    }
    std::vector<std::pair<int32_t, VcWString>> events;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        std::vector<Found> found;
        for (size_t i = 0; i < bases.size(); ++i) {
            // A server reachable at two listed addresses has one id; the address listed first wins
            // and the other is passed over.
            const bool repeated = read[i] && std::any_of(found.begin(), found.end(), [&](const Found& known) {
                                      return known.info.id.compare(read[i]->id) == 0;
                                  });
            if (read[i] && !repeated) {
                found.push_back(Found{bases[i], *read[i]});
                events.emplace_back(VC_SERVER_EVENT_APPEARED, read[i]->id);
            }
        }
        // Must run before servers_ is replaced. With A and B listed before and B and C found now,
        // the events are appeared for B and C and gone for A: a server found again is announced
        // again, and one that did not answer counts as gone.
        for (const Found& old : servers_) {
            if (std::none_of(found.begin(), found.end(),
                             [&](const Found& now) { return now.info.id.compare(old.info.id) == 0; })) {
                events.emplace_back(VC_SERVER_EVENT_GONE, old.info.id);
            }
        }
        servers_ = std::move(found);
        generation = generation_;
    }
    // Delivered on a worker thread, so the search returns without waiting for the user's callback.
    library_.workers.Start([this, events, generation] { Announce(events, generation); });
}

void ServerList::Announce(std::vector<std::pair<int32_t, VcWString>> events, uint64_t generation) {
    for (const auto& [event, id] : events) {
        VcServerEventCallback callback = nullptr;
        void* context = nullptr;
        {
            // Looked up afresh for each event: a callback changed between two events gets the next
            // one, and a stop drops those that remain.
            std::lock_guard lock(mutex_);
            if (library_.closing.load() || generation_ != generation) {
                return;
            }
            callback = eventCallback_;
            context = eventContext_;
        }
        library_.log.Note("ServerEvent", {NumberText(event), id.text()});
        if (callback != nullptr) {
            callback(context, event, id);
        }
    }
}

} // namespace NetDevHub
