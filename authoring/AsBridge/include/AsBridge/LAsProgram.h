// LAsProgram and its kinds: movies, chapters, menus, style menus, slide shows and slides.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "AsBridge/LAsTrack.h"
#include "CoreKit/LString.h"
#include "os/Win32Records.h"

class LAsButton;
class LAsChapter;
class LAsMenu;
class LAsMetadata;
class LAsMovie;
class LAsPreview;
class LAsRemote;
class LAsSlide;
class LAsSlideshow;
class LAsStream;
class LAsStyle;
class LAsSubtitleUnit;

// The common pattern of every wrapper: the engine's code is returned (and logged when it fails);
// counts, times, enumerations, strings and objects are written only on success; plain numbers and
// flags are the caller's variables handed to the engine. Object outputs are new wrappers the caller
// deletes. Deleting a wrapper frees only its handle copy, never the engine object (that is Delete).
// One thread at a time.
class ASBRIDGE_API LAsProgram : public LAsBase {
public:
    enum Type : int {
        PROGRAM_MOVIE = 0,
        PROGRAM_CHAPTER = 1,
        PROGRAM_SLIDESHOW = 2,
        PROGRAM_SLIDE = 3,
        PROGRAM_MENU = 4,
        PROGRAM_STYLEMENU = 5,
        PROGRAM_OTHER = 6,
    };

    LAsError Compare(const LAsProgram& other, bool& same) const;
    LAsError CreatePreview(LAsPreview*& preview);
    // Track type 2 (and any unknown type) gives code 20 without an engine call.
    LAsError CreateTrack(LAsTrack::Type type, LAsTrack*& track);
    LAsError EstimateSize(unsigned long long& bytes);
    LAsError GetColor(unsigned long index, unsigned char& first, unsigned char& second, unsigned char& third);
    LAsError SetColor(unsigned long index, unsigned char first, unsigned char second, unsigned char third);
    LAsError GetMetadata(LAsMetadata*& metadata);
    LAsError GetPostLink(LAsProgram*& program);
    LAsError SetPostLink(const LAsProgram& program);
    LAsError GetRemote(LAsRemote*& remote);
    LAsError GetTrack(LAsTrack::Type type, unsigned long index, LAsTrack*& track);
    LAsError GetTrackCount(LAsTrack::Type type, unsigned long& count);
    LAsError GetType(Type& type);
    LAsError SetAudioFade(double fadeIn, double fadeOut);
    // Whether this is the project's null program; also true when the engine cannot tell.
    bool IsNullProgram() const;
};

class ASBRIDGE_API LAsMovie : public LAsProgram {
public:
    LAsError AddChapter(double time, LAsChapter*& chapter);
    LAsError GetChapter(unsigned long index, LAsChapter*& chapter);
    LAsError GetChapterCount(unsigned long& count);
    LAsError GetDuration(double& seconds);
    LAsError Delete();
};

// Delete and GetTime return the engine's code without a log line.
class ASBRIDGE_API LAsChapter : public LAsMovie {
public:
    LAsError GetTime(double& seconds);
    LAsError Delete();
};

// A menu colour set: four colours and four contrasts, as the engine's own record.
class ASBRIDGE_API LAsMenuColorSet {
public:
    enum Type : int { COLORSET_0 = 0, COLORSET_1, COLORSET_2, COLORSET_3, COLORSET_4, COLORSET_5, COLORSET_6 };

    unsigned char GetColor(int index) const { return record_.color[index & 3]; }
    void SetColor(int index, unsigned char color) { record_.color[index & 3] = color; }
    unsigned char GetContrast(int index) const { return record_.contrast[index & 3]; }
    void SetContrast(int index, unsigned char contrast) { record_.contrast[index & 3] = contrast; }
    AS_Colorset& GetRecord() { return record_; }
    const AS_Colorset& GetRecordConst() const { return record_; }

private:
    AS_Colorset record_{};
};

class ASBRIDGE_API LAsMenu : public LAsProgram {
public:
    LAsError CreateButton(const Velmora::RECT& rect, LAsButton*& button);
    LAsError GetButton(unsigned long index, LAsButton*& button);
    LAsError GetButtonCount(unsigned long& count);
    LAsError GetColorset(LAsMenuColorSet::Type type, LAsMenuColorSet& set);
    LAsError SetColorset(LAsMenuColorSet::Type type, LAsMenuColorSet& set);
    LAsError GetDefaultSelect(unsigned char& button);
    LAsError SetDefaultSelect(unsigned char button);
    LAsError GetMotion(double& duration, bool& first, bool& second);
    LAsError SetMotion(double duration, bool first, bool second);
    LAsError SetBackground(const LAsStream& stream);
    LAsError SetBackgroundOffset(double offset, bool flag);
    LAsError SetSubpicture(const LAsStream& stream);
    LAsError Delete();
};

class ASBRIDGE_API LAsStyleMenu : public LAsProgram {
public:
    // What a button is on its page: a content button in the style's next place, or the page's top,
    // previous or next button at the style's place of that kind.
    enum Navigation { NAVIGATION_NONE = 0, NAVIGATION_TOP = 1, NAVIGATION_PREVIOUS = 2, NAVIGATION_NEXT = 3 };
    // Each links the object as a new button; `button` receives the engine's button number.
    LAsError LinkChapter(const LAsChapter& chapter, unsigned long& button);
    LAsError LinkMenu(const LAsMenu& menu, unsigned long& button);
    LAsError LinkMovie(const LAsMovie& movie, unsigned long& button);
    LAsError LinkSlide(const LAsSlide& slide, unsigned long& button);
    LAsError LinkSlideshow(const LAsSlideshow& slideshow, unsigned long& button);
    LAsError GetButtonCount(unsigned long& count);
    LAsError DeleteButton(unsigned long button);
    LAsError GetButtonLink(unsigned long button, LAsProgram*& program);
    LAsError GetButtonPage(unsigned long button, unsigned long& page);
    LAsError GetButtonPagebreak(unsigned long button, bool& pagebreak);
    LAsError SetButtonPagebreak(unsigned long button, bool pagebreak);
    LAsError SetButtonNavigation(unsigned long button, Navigation navigation);
    LAsError GetButtonTitle(unsigned long button, Velmora::LString& title);
    LAsError SetButtonTitle(unsigned long button, const Velmora::LString& title);
    LAsError SetButtonOffset(unsigned long button, double offset, bool flag);
    LAsError GetMotion(double& duration, bool& first, bool& second);
    LAsError SetMotion(double duration, bool first, bool second);
    LAsError GetStyle(LAsStyle*& style);
    LAsError SetStyle(const LAsStyle& style);
    LAsError GetTitle(Velmora::LString& title);
    LAsError SetTitle(const Velmora::LString& title);
    LAsError SetBackground(const LAsStream& stream);
    LAsError SetBackgroundOffset(double offset, bool flag);
    LAsError Delete();

private:
    LAsError Link(const LAsBase& target, unsigned long& button);
};

class ASBRIDGE_API LAsSlideshow : public LAsProgram {
public:
    LAsError AppendSlide(const LAsStream& picture, LAsSlide*& slide);
    LAsError GetSlide(unsigned long index, LAsSlide*& slide);
    LAsError GetSlideCount(unsigned long& count);
    LAsError GetBackgroundColor(unsigned char& first, unsigned char& second, unsigned char& third);
    LAsError SetBackgroundColor(unsigned char first, unsigned char second, unsigned char third);
    LAsError GetDuration(double& seconds);
    LAsError SetDuration(double seconds);
    LAsError GetTransition(double& duration, unsigned long& group, unsigned long& index);
    LAsError SetTransition(double duration, unsigned long group, unsigned long index);
    LAsError GetTransitionGroupCount(unsigned long& count);
    LAsError GetTransitionGroupName(unsigned long group, Velmora::LString& name);
    LAsError GetTransitionCount(unsigned long group, unsigned long& count);
    LAsError GetTransitionName(unsigned long group, unsigned long index, Velmora::LString& name);
    LAsError Delete();
};

class ASBRIDGE_API LAsSlide : public LAsProgram {
public:
    LAsError GetDuration(double& seconds);
    LAsError SetDuration(double seconds);
    LAsError GetTransition(double& duration, unsigned long& group, unsigned long& index);
    LAsError SetTransition(double duration, unsigned long group, unsigned long index);
    LAsError SetSubtitle(const LAsSubtitleUnit& unit, const Velmora::LString& text, unsigned long number, bool flag);
    LAsError Delete();
};
