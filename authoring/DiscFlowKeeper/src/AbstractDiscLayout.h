// A small model of a DVD-Video disc made only to answer how many bytes a project takes and how long
// building and writing it lasts: movie folders with pieces of video, photo folders with still files,
// slide shows and menus. Built, filled, asked and destroyed by one caller on its thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class CapacityInformationCore;
class DvdInformationCaches;

class IMovieFolder {
public:
    virtual void AddPiece(int category, uint32_t bitRate, uint32_t durationMs, bool flag) = 0;
    // Keeps the larger of the stored and the given audio mode.
    virtual void RaiseAudioMode(int mode) = 0;
    // At most 99 is stored.
    virtual void SetChapterCount(uint32_t count) = 0;
    virtual ~IMovieFolder() = default;
};

class IPhotoFolder {
public:
    virtual void AddFile(uint64_t bytes) = 0;
    // At most 99 is stored.
    virtual void SetStillCount(uint32_t count) = 0;
    virtual ~IPhotoFolder() = default;
};

class ISlideShow {
public:
    virtual void SetDuration(int64_t ms) = 0;
    virtual void SetStillCount(int count) = 0;
    virtual void SetHasAudio(bool hasAudio) = 0;
    virtual void Reserved() = 0;
    virtual void SetTransitionTime(int64_t ms) = 0;
    virtual ~ISlideShow() = default;
};

class IMenu {
public:
    virtual void SetEncodeSize(uint64_t bytes) = 0;
    virtual ~IMenu() = default;
};

// 0 for 0 or less, 0xFFFFFFFF for what does not fit 32 bits, else the value.
uint32_t ClampTo32(int64_t value);

class AbstractDiscLayout {
public:
    static constexpr uint64_t kMenuBitRate = 8573589;        // bit/s
    static constexpr uint64_t kSmallDiscPadding = 209715200; // 200 MiB
    static constexpr uint32_t kOpeningMs = 15000;

    class MovieFolder final : public IMovieFolder {
    public:
        struct Piece {
            uint32_t bitRate;
            uint32_t durationMs;
            bool flag;
        };
        void AddPiece(int category, uint32_t bitRate, uint32_t durationMs, bool flag) override;
        void RaiseAudioMode(int mode) override;
        void SetChapterCount(uint32_t count) override;

        const std::map<int, std::vector<Piece>>& Pieces() const { return m_pieces; }
        int GetAudioMode() const { return m_audioMode; }
        uint32_t GetChapterCount() const { return m_chapterCount; }

    private:
        std::map<int, std::vector<Piece>> m_pieces;
        int m_audioMode = 0;
        uint32_t m_chapterCount = 0;
    };

    class PhotoFolder final : public IPhotoFolder {
    public:
        void AddFile(uint64_t bytes) override;
        void SetStillCount(uint32_t count) override;
        uint64_t GetBytes() const { return m_bytes; }
        uint32_t GetStillCount() const { return m_stillCount; }

    private:
        uint64_t m_bytes = 0;
        int m_fileCount = 0;
        uint32_t m_stillCount = 0;
    };

    class SlideShow final : public ISlideShow {
    public:
        void SetDuration(int64_t ms) override { m_durationMs = ClampTo32(ms); }
        void SetStillCount(int count) override { m_stillCount = count; }
        void SetHasAudio(bool hasAudio) override { m_hasAudio = hasAudio; }
        void Reserved() override {}
        void SetTransitionTime(int64_t ms) override { m_transitionMs = ClampTo32(ms); }
        uint64_t GetBytes() const;
        int GetStillCount() const { return m_stillCount; }

    private:
        uint32_t m_durationMs = 0;
        uint32_t m_transitionMs = 0;
        int m_stillCount = 0;
        bool m_hasAudio = false;
    };

    class Menu final : public IMenu {
    public:
        Menu(uint64_t encodeBytes, uint64_t discBytes) : m_encodeBytes(encodeBytes), m_discBytes(discBytes) {}
        void SetEncodeSize(uint64_t bytes) override { m_encodeBytes = bytes; }
        uint64_t GetEncodeSize() const { return m_encodeBytes; }
        uint64_t GetDiscSize() const { return m_discBytes; }

    private:
        uint64_t m_encodeBytes;
        uint64_t m_discBytes;
    };

    // Reads `DvdPadding` (MiB, 500 when missing). `capacity` (not owned) tells whether the disc is large;
    // without one it counts as a small disc.
    explicit AbstractDiscLayout(CapacityInformationCore* capacity);
    AbstractDiscLayout(const AbstractDiscLayout&) = delete;
    AbstractDiscLayout& operator=(const AbstractDiscLayout&) = delete;
    ~AbstractDiscLayout();

    // Each owned by the structure; OutOfMemoryException with the operation's name when it cannot be had.
    IMovieFolder* AddMovieFolder();
    IPhotoFolder* AddPhotoFolder();
    ISlideShow* AddSlideShow();
    IMenu* AddMenuForMovie();
    IMenu* AddMenuForPhoto();
    IMenu* AddTopMenu();
    // Replaces every menu by the set the folders need, and gives the disc a 15 s opening.
    void BuildMenus(int menuType);

    uint64_t GetMenuSize() const;
    uint64_t GetExtraSize() const;
    uint64_t GetMovieSize(uint32_t rateLimit, bool convertAll) const;
    uint64_t GetStillSize() const;
    uint64_t GetSlideShowSize() const;
    uint64_t GetTotalSize() const;
    uint64_t GetTotalSizeAt(uint32_t rateLimit) const;
    // Seconds; `flaggedVideoSeconds` receives the video seconds of the flagged pieces. A log line per
    // component and one for the total.
    uint32_t EstimateTime(bool fitToDisc, bool tmpgEnc, bool format, int& flaggedVideoSeconds,
                          DvdInformationCaches& caches) const;

    int GetMenuType() const { return m_menuType; }
    void SetMenuType(int type) { m_menuType = type; }
    uint32_t GetOpeningDuration() const { return m_openingMs; }
    void SetOpeningDuration(uint32_t ms) { m_openingMs = ms; }
    bool GetStillFileFlag() const { return m_stillFiles; }
    void SetStillFileFlag(bool on) { m_stillFiles = on; }
    uint64_t GetPadding() const { return m_padding; }
    size_t GetMenuCount() const { return m_menus.size(); }
    size_t GetMovieFolderCount() const { return m_movieFolders.size(); }
    const MovieFolder& GetMovieFolder(size_t index) const { return *m_movieFolders.at(index); }

    // Bytes of a menu of `ms` at the menu bit rate.
    static uint64_t MenuBytes(uint64_t ms);
    // Seconds to write `bytes` on the writing drive's medium; 0 when no writing drive is known.
    static uint32_t WritingTime(uint64_t bytes, bool format, DvdInformationCaches& caches);
    // The audio bit rate of an audio mode: 0 → 256000, 1 → 768000, 2 → 448000.
    static uint32_t AudioBitRate(int mode);

private:
    IMenu* AddMenu(uint64_t encodeBytes, uint64_t discBytes, const char* operation);
    uint32_t MovieTime(bool fitToDisc, int& flaggedVideoSeconds) const;
    uint32_t MenuTime() const;
    uint32_t PhotoTime() const;

    int m_menuType = 0;
    uint32_t m_openingMs = 0;
    bool m_stillFiles = false;
    uint32_t m_movieFoldersPerMenu = 3;
    uint32_t m_chaptersPerMenu = 6;
    uint32_t m_photoFoldersPerMenu = 3;
    uint32_t m_stillsPerMenu = 6;
    CapacityInformationCore* m_capacity;
    uint64_t m_padding;
    std::vector<std::unique_ptr<MovieFolder>> m_movieFolders;
    std::vector<std::unique_ptr<PhotoFolder>> m_photoFolders;
    std::vector<std::unique_ptr<SlideShow>> m_slideShows;
    std::vector<std::unique_ptr<Menu>> m_menus;
};

} // namespace Velmora
