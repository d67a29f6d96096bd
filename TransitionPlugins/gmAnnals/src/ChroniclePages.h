// The nineteen page classes of the chronicle theme: the opening, top, chapter and free pages with
// their PAL twins, and the navigation and transition pages that serve both video systems.
#pragma once

#include "ChronicleBase.h"

#include "TransitionInterface/TransitionKind.h"

namespace Velmora::Chronicle {

// The opening page, NTSC.
class ChronicleAttack : public ChroniclePage<ChronicleAttack> {
public:
    static constexpr int kLength = 450;
    const GUID* GetKind() override { return &TransitionKind::Attack; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// The opening page, PAL.
class ChronicleAttackPal : public ChroniclePage<ChronicleAttackPal> {
public:
    static constexpr int kLength = 375;
    const GUID* GetKind() override { return &TransitionKind::Attack; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// The top menu page, NTSC.
class ChronicleTop : public ChroniclePage<ChronicleTop> {
public:
    static constexpr int kLength = 900;
    const GUID* GetKind() override { return &TransitionKind::Top; }
    int GetLength() override { return kLength; }
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// The top menu page, PAL.
class ChronicleTopPal : public ChroniclePage<ChronicleTopPal> {
public:
    static constexpr int kLength = 750;
    const GUID* GetKind() override { return &TransitionKind::Top; }
    int GetLength() override { return kLength; }
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// A chapter menu page, NTSC.
class ChronicleChapter : public ChroniclePage<ChronicleChapter> {
public:
    static constexpr int kLength = 900;
    const GUID* GetKind() override { return &TransitionKind::Chapter; }
    int GetLength() override { return kLength; }
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// A chapter menu page, PAL.
class ChronicleChapterPal : public ChroniclePage<ChronicleChapterPal> {
public:
    static constexpr int kLength = 750;
    const GUID* GetKind() override { return &TransitionKind::Chapter; }
    int GetLength() override { return kLength; }
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// A free menu page, NTSC.
class ChronicleFree : public ChroniclePage<ChronicleFree> {
public:
    static constexpr int kLength = 900;
    const GUID* GetKind() override { return &TransitionKind::Free; }
    int GetLength() override { return kLength; }
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// A free menu page, PAL; its still frame is 31 like the others, where its background shows.
class ChronicleFreePal : public ChroniclePage<ChronicleFreePal> {
public:
    static constexpr int kLength = 750;
    const GUID* GetKind() override { return &TransitionKind::Free; }
    int GetLength() override { return kLength; }
    int GetStillFrame() override { return 31; }
    void BuildScene() override;
};

// To the next page of a chapter menu.
class ChronicleNextChapter : public ChroniclePage<ChronicleNextChapter> {
public:
    static constexpr int kLength = 60;
    const GUID* GetKind() override { return &TransitionKind::NextChapter; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// To the previous page of a chapter menu.
class ChroniclePreviousChapter : public ChroniclePage<ChroniclePreviousChapter> {
public:
    static constexpr int kLength = 60;
    const GUID* GetKind() override { return &TransitionKind::PreviousChapter; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// To the next page of a free menu.
class ChronicleNextFree : public ChroniclePage<ChronicleNextFree> {
public:
    static constexpr int kLength = 60;
    const GUID* GetKind() override { return &TransitionKind::NextFree; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// To the previous page of a free menu.
class ChroniclePreviousFree : public ChroniclePage<ChroniclePreviousFree> {
public:
    static constexpr int kLength = 60;
    const GUID* GetKind() override { return &TransitionKind::PreviousFree; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From a chapter page into the chosen chapter.
class ChroniclePlayChapter : public ChroniclePage<ChroniclePlayChapter> {
public:
    static constexpr int kLength = 60;
    const GUID* GetKind() override { return &TransitionKind::PlayChapter; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From the top menu to a chapter menu.
class ChronicleTopToChapter : public ChroniclePage<ChronicleTopToChapter> {
public:
    static constexpr int kLength = 120;
    const GUID* GetKind() override { return &TransitionKind::TopToChapter; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From a chapter menu to the top menu.
class ChronicleChapterToTop : public ChroniclePage<ChronicleChapterToTop> {
public:
    static constexpr int kLength = 120;
    const GUID* GetKind() override { return &TransitionKind::ChapterToTop; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From the top menu to a free menu.
class ChronicleTopToFree : public ChroniclePage<ChronicleTopToFree> {
public:
    static constexpr int kLength = 90;
    const GUID* GetKind() override { return &TransitionKind::TopToFree; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From a free menu to the top menu.
class ChronicleFreeToTop : public ChroniclePage<ChronicleFreeToTop> {
public:
    static constexpr int kLength = 90;
    const GUID* GetKind() override { return &TransitionKind::FreeToTop; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From a chapter menu to a free menu.
class ChronicleChapterToFree : public ChroniclePage<ChronicleChapterToFree> {
public:
    static constexpr int kLength = 90;
    const GUID* GetKind() override { return &TransitionKind::ChapterToFree; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

// From a free menu to a chapter menu.
class ChronicleFreeToChapter : public ChroniclePage<ChronicleFreeToChapter> {
public:
    static constexpr int kLength = 90;
    const GUID* GetKind() override { return &TransitionKind::FreeToChapter; }
    int GetLength() override { return kLength; }
    void BuildScene() override;
};

} // namespace Velmora::Chronicle
