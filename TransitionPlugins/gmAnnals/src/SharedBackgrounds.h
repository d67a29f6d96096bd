// SharedBackgrounds: the prepared background pictures the chronicle pages of one process share. The
// opening, top, chapter and folder pages of a disc show the same movie behind them, fitted, blurred
// and grained alike frame for frame; their renderers run side by side, so the renderer that needs a
// frame first prepares it and the others take it (waiting while it is being prepared).
#pragma once

#include "TransitionFramework/MdGeometry.h"

#include "TBaseU/TImage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Velmora::Chronicle {

// A background frame ready to be drawn: the tinted picture and where it goes, in output pixels.
struct PreparedBackground {
    TImage picture; // 24-bit, the size of `pictureBox`
    MdRect box;     // the sprite's box: black around the picture
    MdRect pictureBox;
    int frameWidth = 0; // the source frame's size
    int frameHeight = 0;
};

// What tells one state of a movie file from another, or nothing when the file cannot be read: device,
// inode, size, modification and change times.
std::optional<std::string> MovieFileIdentity(const char16_t* path);

// The prepared frames by their keys (everything a prepared frame depends on). At most kKept
// finished frames are kept, the least recently used going first. Thread-safe.
//
// The renderers of the pages that show one background (a `family`: the movie and where it is drawn)
// keep pace with each other, so that a frame one of them prepares is still kept when the others come
// to it: a renderer about to take frame `frame` waits while another renderer of its family is more
// than kLead and at most kKept frames behind it (one further behind started too late to share), more
// than kKept frames from the end of its page, and moved on within the last kPatience (one that stands
// still, a page shown and not rendered on, or a starved one, holds no one back for longer). Its frames
// stay right either way.
class SharedBackgrounds {
public:
    // The renderers of a family keep within kLead frames of each other, so a few more than kLead
    // kept frames serve them all (a frame is about 1 MB at 720 x 480).
    static constexpr size_t kKept = 20;
    static constexpr int64_t kLead = 16;
    static constexpr std::chrono::milliseconds kPatience{500};
    using Prepared = std::shared_ptr<const PreparedBackground>;

    static SharedBackgrounds& Instance();

    // The frame under `key`: kept, or being prepared by another renderer (waited for), or else made
    // by `make` on this thread and kept. A null result of `make` is not kept (a renderer waiting for
    // it then makes the frame itself).
    Prepared Take(const std::string& key, const std::function<Prepared()>& make);

    // Renderer `renderer` (any address that tells it apart) is about to take frame `frame` of its page
    // of `length` frames, in `family`: waits as above, then stands at that frame for the others.
    void Arrive(const void* renderer, const std::string& family, int64_t frame, int64_t length);
    // The renderer has ended: no one waits for it any more.
    void Leave(const void* renderer);

    // How many frames were made and how many were taken ready, since the process started.
    uint64_t GetMadeCount() const;
    uint64_t GetTakenCount() const;
    // Drops every finished frame (frames being made are kept until made).
    void Clear();
    // A page that may share frames holds the kept ones from its scene's building to its end; once no
    // page holds them they are dropped (a program does not keep 20 MB of menu pictures once its
    // menus are made).
    void Hold();
    void LetGo();

private:
    struct Entry {
        Prepared picture; // null while being made
        std::list<std::string>::iterator use;
    };
    struct Runner {
        std::string family;
        int64_t frame = 0;
        int64_t length = 0;
        std::chrono::steady_clock::time_point moved; // when it arrived at `frame`
    };
    void Keep(const std::string& key, Prepared picture);
    void DropFinished(); // with the mutex held
    // Whether `runner`, standing where `at` says, is to wait for another of its family at `now`
    // (mutex held).
    bool Ahead(const void* runner, const Runner& at, std::chrono::steady_clock::time_point now) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_made;
    std::map<std::string, Entry> m_entries;
    std::list<std::string> m_uses;   // finished frames' keys, most recently used first
    std::condition_variable m_moved; // a runner arrived at a frame or left
    std::map<const void*, Runner> m_runners;
    uint64_t m_madeCount = 0;
    uint64_t m_takenCount = 0;
    int m_holders = 0;
};

} // namespace Velmora::Chronicle
