// The media objects over the capsule store's folder: each capsule's "capsule.txt" section "[media]"
// (file, frames, scan "FRAME MODE, ...", scenes "FRAME NAME, ...", mpeg = 0 for a media object of
// another kind).
#include "QivMediaObject/QivMediaObject.h"

#include "os/Text.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

using namespace Velmora;
using namespace Velmora::QivCapsule;

namespace {

// A text of nothing but blanks has no first character to keep and gives an empty string; without
// that case substr would get npos as its start and throw. The '\r' in the set lets a file with
// CRLF line ends work: "[media]\r" is compared as "[media]".
std::string MediaTrim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The "[media]" lines of capsule `id`; false without a store, a capsule or the section.
bool ReadMedia(uint32_t id, std::map<std::string, std::string>& media, std::string& folder) {
    const char* store = std::getenv("VELMORA_CAPSULE_STORE");
    if (store == nullptr || *store == '\0') {
        return false;
    }
    // The folder is filled in before the file is tried, so it is set even when the answer is
    // false. A file that cannot be opened ends the loop at once, with `found` still false.
    folder = std::string(store) + "/" + std::to_string(id);
    std::ifstream file(folder + "/capsule.txt");
    std::string line;
    bool inMedia = false;
    bool found = false;
    while (std::getline(file, line)) {
        line = MediaTrim(line);
        if (!line.empty() && line.front() == '[') {
            // Another section's header switches `inMedia` off but leaves `found` on. A section
            // without lines thus still counts as found, and a second "[media]" adds to the same
            // map.
            inMedia = line == "[media]";
            found = found || inMedia;
        } else if (const size_t equals = line.find('='); inMedia && equals != std::string::npos) {
            // The split is at the first '=', so a value may hold more of them: "file = a=b.mpg"
            // gives "file" and "a=b.mpg". A key given twice keeps its last value.
            media[MediaTrim(line.substr(0, equals))] = MediaTrim(line.substr(equals + 1));
        }
    }
    return found;
}

// "FRAME REST, ..." as pairs.
std::vector<std::pair<int64_t, std::string>> MediaList(const std::string& text) {
    // The pairs keep the order of the text; nothing is sorted or merged. "0 1, 300 2" gives {0,
    // "1"} and {300, "2"}. The comma ends an item, so REST cannot hold one.
    std::vector<std::pair<int64_t, std::string>> list;
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        item = MediaTrim(item);
        // Looked for after the trim, so this is the space behind the frame number, and later
        // spaces stay in the rest: "120 Opening scene" gives 120 and "Opening scene". An item
        // without a space has an empty rest.
        const size_t space = item.find(' ');
        if (!item.empty()) {
            // strtoll gives 0 for an item that does not start with a number.
            list.emplace_back(std::strtoll(item.c_str(), nullptr, 10),
                              space == std::string::npos ? std::string() : MediaTrim(item.substr(space + 1)));
        }
    }
    return list;
}

class CapsuleScenes final : public IQivSceneObject {
public:
    explicit CapsuleScenes(std::vector<QivScene> scenes) : m_scenes(std::move(scenes)) {}
    // The first two arguments are ignored: the list starts with the first scene whatever the
    // caller passes, and only the last frame limits it.
    HRESULT GetSceneList(uint32_t, uint32_t, uint32_t lastLow, uint32_t lastHigh, QivSceneRecord* record,
                         std::vector<QivScene>* scenes) override {
        if (scenes == nullptr) {
            return E_POINTER;
        }
        // The two halves make one 64-bit frame index: high 1 and low 5 give 4294967301. The
        // widening to 64 bits has to come before the shift by 32.
        const int64_t last = static_cast<int64_t>((uint64_t{lastHigh} << 32) | lastLow);
        scenes->clear();
        for (const QivScene& scene : m_scenes) {
            // The last frame is included: with 300 as the last, a scene at 300 is listed and one
            // at 301 is not.
            if (scene.position <= last) {
                scenes->push_back(scene);
            }
        }
        // The record may be null. It gets the number of scenes listed, not of all scenes held, and
        // the asked last frame back in its halves.
        if (record != nullptr) {
            *record = QivSceneRecord{{static_cast<uint32_t>(scenes->size()), 0, lastLow, lastHigh}};
        }
        return S_OK;
    }

private:
    std::vector<QivScene> m_scenes;
};

// Everything is read from the section in the constructor; the getters hand out what was stored
// then. The destructor is private, so the object must be created with new and ended through
// Release.
class CapsuleMediaObject final : public IQivMpegMediaObject {
public:
    CapsuleMediaObject(const std::map<std::string, std::string>& media, const std::string& folder) {
        const auto value = [&](const std::string& key) {
            const auto found = media.find(key);
            // A missing key reads as an empty text, which makes a number 0 and a list empty, so no
            // key is required.
            return found == media.end() ? std::string() : found->second;
        };
        std::string file = value("file");
        // A relative file lies in the capsule's folder: "clip.mpg" of capsule 7 in the store "/s"
        // becomes "/s/7/clip.mpg". An absolute path is kept, and an empty one stays empty.
        if (!file.empty() && file[0] != '/') {
            file = folder + "/" + file;
        }
        m_path = Os::Utf8ToUtf16(file);
        m_frames = std::strtoll(value("frames").c_str(), nullptr, 10);
        for (const auto& [position, mode] : MediaList(value("scan"))) {
            m_scan.push_back(QivAudioModeEntry{position, static_cast<int32_t>(std::atoi(mode.c_str()))});
        }
        std::vector<QivScene> scenes;
        for (const auto& [position, name] : MediaList(value("scenes"))) {
            scenes.push_back(QivScene{position, Os::Utf8ToUtf16(name)});
        }
        // m_scenes stays null for an empty list; GetSceneObject passes that null on as its answer
        // for a capsule without scenes.
        if (!scenes.empty()) {
            m_scenes = std::make_unique<CapsuleScenes>(std::move(scenes));
        }
    }

    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        // The count is taken from the decrement itself. Reading m_count again could see another
        // thread's change, or a freed object.
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    std::u16string GetFilePath() override { return m_path; }
    int64_t GetDuration() override { return m_frames; }
    HRESULT StartAudioModeScan(uint32_t, uint32_t, uint32_t, uint32_t, IQivSceneChangeNotify* notify,
                               uint32_t) override {
        if (notify == nullptr) {
            return E_POINTER;
        }
        // An earlier scan is ended first, so its notify object hears NotifyEnd before the new one
        // takes its place. Assigning to a std::thread that is still joinable would end the
        // program.
        EndAudioModeScan();
        m_notify = notify;
        // The scan's thread reports its end as the outside object does, from elsewhere.
        m_scanner = std::thread([notify] { notify->Notify(3, 1); });
        return S_OK;
    }
    // The join comes first, so Notify has returned before NotifyEnd is called, on the caller's
    // thread. Clearing m_notify makes a further call do nothing. Call it from another thread than
    // the scan's, as a thread cannot join itself.
    void EndAudioModeScan() override {
        if (m_scanner.joinable()) {
            m_scanner.join();
        }
        if (m_notify != nullptr) {
            m_notify->NotifyEnd(0);
            m_notify = nullptr;
        }
    }
    std::vector<QivAudioModeEntry> GetAudioModeScanResult() override { return m_scan; }
    IQivSceneObject* GetSceneObject() override { return m_scenes.get(); }

private:
    // The thread must be joined before m_scanner is destroyed. The last Release may therefore call
    // NotifyEnd, and the notify object has to live until then if its scan was not ended before.
    ~CapsuleMediaObject() override { EndAudioModeScan(); }

    std::atomic<uint32_t> m_count{1};
    std::u16string m_path;
    int64_t m_frames = 0;
    std::vector<QivAudioModeEntry> m_scan;
    std::unique_ptr<CapsuleScenes> m_scenes;
    std::thread m_scanner;
    IQivSceneChangeNotify* m_notify = nullptr;
};

// A media object of another kind than MPEG.
class OtherMediaObject final : public IQivMediaObject {
public:
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    std::u16string GetFilePath() override { return {}; }
    int64_t GetDuration() override { return 0; }
    // The scan is refused before the notify object is touched, so it hears nothing, and
    // EndAudioModeScan has nothing to wait for.
    HRESULT StartAudioModeScan(uint32_t, uint32_t, uint32_t, uint32_t, IQivSceneChangeNotify*,
                               uint32_t) override {
        return E_NOTIMPL;
    }
    void EndAudioModeScan() override {}
    std::vector<QivAudioModeEntry> GetAudioModeScanResult() override { return {}; }
    IQivSceneObject* GetSceneObject() override { return nullptr; }

private:
    ~OtherMediaObject() override = default;
    std::atomic<uint32_t> m_count{1};
};

} // namespace

// On success the caller owns the reference the object is created with and gives it back through
// Release. On E_FAIL `*object` is null.
extern "C" HRESULT QivCreateVideoCapsuleObject(uint32_t id, IQivMediaObject** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    std::map<std::string, std::string> media;
    std::string folder;
    if (!ReadMedia(id, media, folder)) {
        return E_FAIL;
    }
    // Only the exact text "0" picks the other kind. A missing key reads as empty here and gives
    // the MPEG object.
    if (media["mpeg"] == "0") {
        *object = new OtherMediaObject();
    } else {
        *object = new CapsuleMediaObject(media, folder);
    }
    return S_OK;
}
