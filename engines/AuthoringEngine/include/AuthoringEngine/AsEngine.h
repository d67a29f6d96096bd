/* AsEngine: the authoring engine's C function family (projects, their objects, builds, devices). */
#pragma once

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#define AUTHORINGENGINE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Every function answers an AS_Error: 0 is success. Outputs are written only on success, except plain
 * numbers and flags that a function documents otherwise. No function throws. All functions may be
 * called from any thread; the engine serialises them, and a build calls its progress procedure
 * without holding the engine, so the procedure may call the engine. */
typedef int32_t AS_Error;
enum {
    AS_OK = 0,
    AS_ERR_NOT_INITIALIZED = 1,
    AS_ERR_INVALID_ARGUMENT = 2,
    AS_ERR_INVALID_HANDLE = 3,
    AS_ERR_INDEX_OUT_OF_RANGE = 4,
    AS_ERR_OUT_OF_MEMORY = 5,
    AS_ERR_FILE_NOT_FOUND = 6,
    AS_ERR_IMPORT_FAILED = 7,
    AS_ERR_FOLDER_NOT_FOUND = 8,
    AS_ERR_WRITE_FAILED = 9,
    AS_ERR_NOT_SUPPORTED = 10,
    AS_ERR_STYLE_FILE = 11,
    AS_ERR_NO_DEVICE = 12,
    AS_ERR_NO_MEDIA = 13,
    AS_ERR_BACKEND = 14,
    AS_ERR_EMPTY_PROJECT = 15,
    AS_ERR_NOT_FOUND = 16,
    AS_ERR_WRONG_KIND = 17,
    AS_ERR_BUSY = 18,
    AS_ERR_MEDIA_NOT_WRITABLE = 19,
    AS_ERR_UNKNOWN_TRACK_TYPE = 20,
    AS_ERR_INVALID_TIME = 21,
    AS_ERR_NOT_LOADED = 23,
    AS_ERR_NAVIGATION = 24,   /* a menu page or title nothing leads to, a button leading nowhere */
    AS_ERR_PROJECT_FILE = 25, /* a saved project that cannot be read, or whose media changed */
    AS_ERR_STREAM_TOO_SHORT = 28,
    AS_ERR_CANCELLED = 48,
    AS_ERR_NO_POSITION = -4804
};

/* A string. Inputs: kind 3 (UTF-16), length = characters with the terminator. Outputs: the caller
 * gives a zeroed buffer of `length` UTF-16 units; the engine writes at most `length` units (or, for
 * the narrow kinds 1 ANSI and 2 UTF-8, at most `length` bytes), always terminated, and may change the
 * kind. An output with a null text and length 0 receives a text the engine allocates, which the
 * caller hands back to AS_ReleaseString. */
typedef struct AS_String {
    int32_t kind;
    uint32_t length;
    void* text;
} AS_String;
enum { AS_STRING_ANSI = 1, AS_STRING_UTF8 = 2, AS_STRING_UTF16 = 3 };

typedef struct AS_Time { /* 16 bytes; unit 1 = seconds */
    int32_t unit;
    int32_t reserved;
    double value;
} AS_Time;

typedef struct AS_Rect { /* pixels of the 720-wide picture; right and bottom exclusive */
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
} AS_Rect;

typedef struct AS_Color {
    uint8_t value[3];
} AS_Color;

typedef struct AS_Audio { /* format 1 AC-3, 2 MPEG, 3 PCM; bitrate in bit/s, for PCM bits per sample */
    int32_t format;
    int32_t channels;
    int32_t bitrate;
    int32_t sampleRate;
} AS_Audio;

typedef struct AS_Layout { /* subtitle layout; fontName null = the default font */
    AS_String* fontName;
    int32_t fontSize;
    int32_t fontStyle;
    AS_Rect rect;
    int32_t align;
    uint8_t backColor, backContrast, bodyColor, bodyContrast, outlineColor, outlineContrast;
} AS_Layout;

typedef struct AS_Video { /* value first, then the quality code (0, 32, 63) */
    uint32_t value;
    int32_t quality;
} AS_Video;

/* Handle records: opaque, written by the engine into caller memory and passed back by address. Each
 * carries the project, the object and the object's generation, so a record that outlives its object
 * (deleted, or its project closed) is refused with AS_ERR_INVALID_HANDLE. */
typedef struct AS_Project {
    uint8_t opaque[4];
} AS_Project;
typedef struct AS_Program {
    uint8_t opaque[36];
} AS_Program; /* movies, chapters, menus, style menus, slide shows */
typedef AS_Program AS_Movie;
typedef AS_Program AS_Chapter;
typedef AS_Program AS_Menu;
typedef AS_Program AS_Stylemenu;
typedef AS_Program AS_Slideshow;
typedef struct AS_Slide {
    uint8_t opaque[52];
} AS_Slide; /* a program too: its first 36 bytes */
typedef struct AS_Track {
    uint8_t opaque[52];
} AS_Track;
typedef struct AS_Button {
    uint8_t opaque[52];
} AS_Button;
typedef struct AS_Stream {
    uint8_t opaque[24];
} AS_Stream;
typedef struct AS_Metadata {
    uint8_t opaque[28];
} AS_Metadata;
typedef struct AS_Remote {
    uint8_t opaque[20];
} AS_Remote;
typedef struct AS_Session {
    uint8_t opaque[20];
} AS_Session;
typedef struct AS_Style {
    uint8_t opaque[12];
} AS_Style;
typedef struct AS_Styleset {
    uint8_t opaque[8];
} AS_Styleset;
typedef struct AS_Preview {
    uint8_t opaque[4];
} AS_Preview;
typedef struct AS_DDP {
    uint8_t opaque[4];
} AS_DDP;
typedef struct AS_ROM {
    uint8_t opaque[4];
} AS_ROM;
typedef struct AS_Device {
    uint8_t opaque[4];
} AS_Device;

typedef struct AS_Segment { /* 56 bytes */
    AS_Stream stream;
    AS_Time start;
    AS_Time length;
} AS_Segment;

typedef struct AS_RomEntry { /* outputs of AS_ROM_GetEntry: source file, path on the disc */
    AS_String source;
    AS_String pathOnDisc;
    uint64_t size;
    uint8_t flag;
} AS_RomEntry;

typedef struct AS_DeviceCaps {
    uint8_t canReadDvd, canWriteDvdMinus, canWriteDvdPlus, canWriteDoubleLayer, canTestWrite;
} AS_DeviceCaps;

typedef struct AS_MediaAttrs {
    uint8_t blank, doubleLayer, erasable, writable;
} AS_MediaAttrs;

typedef struct AS_Date {
    int16_t year;
    uint8_t month, day;
} AS_Date;
typedef struct AS_TimeOfDay {
    uint8_t hour, minute, second, frame;
} AS_TimeOfDay;
typedef struct AS_DateTime {
    int16_t year;
    uint8_t value[8];
    uint8_t flag1, flag2;
} AS_DateTime;

/* Reads the text behind a message reference into `text` (an output string) and its error number. */
typedef AS_Error (*AS_MessageGetter)(const void* messageRef, AS_String* text, int32_t* errorNumber);
/* Called during a build on the building thread; a non-zero answer asks the engine to stop. */
typedef int32_t (*AS_ProgressProc)(double progress, void* userData, const void* messageRef,
                                   AS_MessageGetter getter);
typedef struct AS_Alert {
    int32_t kind;
    const void* messageRef; /* null when the alert has no message */
    AS_MessageGetter getter;
} AS_Alert;
/* Answers a choice code. */
typedef int32_t (*AS_AlertProc)(const AS_Alert* alert, void* userData);

/* Process. */
AUTHORINGENGINE_API AS_Error AS_Init(const AS_String* applicationName);
AUTHORINGENGINE_API AS_Error AS_Quit(void);
AUTHORINGENGINE_API AS_Error AS_SetLogFile(const AS_String* path);
AUTHORINGENGINE_API AS_Error AS_SetAlertProc(AS_AlertProc proc, void* userData);
AUTHORINGENGINE_API AS_Error AS_GetError(void);
AUTHORINGENGINE_API AS_Error AS_GetErrorMessage(AS_String* message);
AUTHORINGENGINE_API AS_Error AS_GetErrorLanguageCount(uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_GetErrorLanguageName(uint32_t index, AS_String* name);
AUTHORINGENGINE_API AS_Error AS_SetErrorLanguage(uint32_t index);
AUTHORINGENGINE_API AS_Error AS_GetLanguageCount(uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_GetLanguageName(uint32_t index, AS_String* name);
AUTHORINGENGINE_API AS_Error AS_GetLanguageCode(uint32_t index, uint16_t* code);
AUTHORINGENGINE_API AS_Error AS_GetVersion(uint16_t* major, uint16_t* minor);
AUTHORINGENGINE_API AS_Error AS_GetDeviceCount(uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_SelectDevice(uint32_t index, AS_Device* device);
/* kind 1, 2 or 3; tv 1 NTSC, 2 PAL. The work folder must exist. */
AUTHORINGENGINE_API AS_Error AS_CreateProject(const AS_String* workFolder, int32_t kind, int32_t tv,
                                              AS_Project* project);
/* Opens the project that AS_Project_Save wrote as `second` (a file name) in the folder `first`: the
 * same objects, settings and links, its media imported again and its style folders loaded again. */
AUTHORINGENGINE_API AS_Error AS_OpenProject(const AS_String* first, const AS_String* second,
                                            AS_Project* project);
/* Frees a text the engine allocated into an output string (null text and length 0 on the way in). */
AUTHORINGENGINE_API void AS_ReleaseString(AS_String* text);

/* Project. */
AUTHORINGENGINE_API AS_Error AS_Project_BuildToDevice(const AS_Project* p, const AS_Device* device,
                                                      const AS_String* volumeName);
/* Builds the image into `folder`/`volumeName` (into `folder` itself for an empty volume name); the
 * folder must exist, the sub-folder is made. A volume name that is no single folder name is refused. */
AUTHORINGENGINE_API AS_Error AS_Project_BuildToFolder(const AS_Project* p, const AS_String* folder,
                                                      const AS_String* volumeName);
AUTHORINGENGINE_API AS_Error AS_Project_SetProgressProc(const AS_Project* p, AS_ProgressProc proc,
                                                        void* userData);
AUTHORINGENGINE_API AS_Error AS_Project_CreateStylemenu(const AS_Project* p, const AS_Style* style,
                                                        AS_Stylemenu* menu);
AUTHORINGENGINE_API AS_Error AS_Project_CreateMovie(const AS_Project* p, AS_Movie* movie);
AUTHORINGENGINE_API AS_Error AS_Project_CreatePreview(const AS_Project* p, AS_Preview* preview);
AUTHORINGENGINE_API AS_Error AS_Project_CreateSlideshow(const AS_Project* p, AS_Slideshow* slideshow);
AUTHORINGENGINE_API AS_Error AS_Project_EstimateSize(const AS_Project* p, uint64_t* bytes);
AUTHORINGENGINE_API AS_Error AS_Project_GetAudio(const AS_Project* p, uint32_t number, AS_Audio* audio);
AUTHORINGENGINE_API AS_Error AS_Project_SetAudio(const AS_Project* p, const AS_Audio* audio, uint32_t number);
AUTHORINGENGINE_API AS_Error AS_Project_GetDDP(const AS_Project* p, AS_DDP* ddp);
AUTHORINGENGINE_API AS_Error AS_Project_GetFirstPlay(const AS_Project* p, AS_Program* program);
AUTHORINGENGINE_API AS_Error AS_Project_SetFirstPlay(const AS_Project* p, const AS_Program* program);
AUTHORINGENGINE_API AS_Error AS_Project_GetMenu(const AS_Project* p, uint32_t index, AS_Menu* menu);
AUTHORINGENGINE_API AS_Error AS_Project_GetMenuCount(const AS_Project* p, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Project_GetStylemenu(const AS_Project* p, uint32_t index, AS_Stylemenu* menu);
AUTHORINGENGINE_API AS_Error AS_Project_GetStylemenuCount(const AS_Project* p, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Project_GetMovie(const AS_Project* p, uint32_t index, AS_Movie* movie);
AUTHORINGENGINE_API AS_Error AS_Project_GetMovieCount(const AS_Project* p, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Project_GetNullProgram(const AS_Project* p, AS_Program* program);
AUTHORINGENGINE_API AS_Error AS_Project_GetRemote(const AS_Project* p, AS_Remote* remote);
AUTHORINGENGINE_API AS_Error AS_Project_GetROM(const AS_Project* p, AS_ROM* rom);
AUTHORINGENGINE_API AS_Error AS_Project_GetSlideshow(const AS_Project* p, uint32_t index,
                                                     AS_Slideshow* slideshow);
AUTHORINGENGINE_API AS_Error AS_Project_GetSlideshowCount(const AS_Project* p, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Project_GetStyleset(const AS_Project* p, uint32_t index, AS_Styleset* set);
AUTHORINGENGINE_API AS_Error AS_Project_GetStylesetCount(const AS_Project* p, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Project_GetTV(const AS_Project* p, int32_t* tv);
AUTHORINGENGINE_API AS_Error AS_Project_GetType(const AS_Project* p, int32_t* kind);
AUTHORINGENGINE_API AS_Error AS_Project_ImportMedia(const AS_Project* p, const AS_String* path,
                                                    AS_Session* session);
/* Makes the style set of a style folder (the folder too, when only its parent exists): the styles of
 * its style files in listing order. A folder loaded before adds nothing; one broken file refuses all. */
AUTHORINGENGINE_API AS_Error AS_Project_LoadStylesets(const AS_Project* p, const AS_String* folder);
/* Saves the project as the file `second` (a file name) in the folder `first`, for AS_OpenProject;
 * `third` is 0 or 1. */
AUTHORINGENGINE_API AS_Error AS_Project_Save(const AS_Project* p, const AS_String* first,
                                             const AS_String* second, uint32_t third);
AUTHORINGENGINE_API AS_Error AS_Project_SetJacketPicture(const AS_Project* p, const AS_Stream* picture);
AUTHORINGENGINE_API AS_Error AS_Project_SetLanguageCode(const AS_Project* p, uint16_t code);
AUTHORINGENGINE_API AS_Error AS_Project_GetVideo(const AS_Project* p, uint32_t which, AS_Video* video);
AUTHORINGENGINE_API AS_Error AS_Project_SetVideo(const AS_Project* p, const AS_Video* video, uint32_t which);
AUTHORINGENGINE_API AS_Error AS_Project_GetError(const AS_Project* p);
AUTHORINGENGINE_API AS_Error AS_Project_GetErrorMessage(const AS_Project* p, AS_String* message);
/* Removes the files the project's builds and imports left in its work folder. */
AUTHORINGENGINE_API AS_Error AS_Project_Cleanup(const AS_Project* p);
/* Ends the project; every record of it is refused afterwards. */
AUTHORINGENGINE_API AS_Error AS_Project_Close(const AS_Project* p, int32_t cleanUp);

/* Programs (any record of AS_Program layout, slides included). */
AUTHORINGENGINE_API AS_Error AS_Program_Compare(const AS_Program* a, const AS_Program* b, int32_t* same);
AUTHORINGENGINE_API AS_Error AS_Program_CreatePreview(const AS_Program* a, AS_Preview* preview);
/* type 1 audio, 2 subtitle, 4 video */
AUTHORINGENGINE_API AS_Error AS_Program_CreateTrack(const AS_Program* a, int32_t type, AS_Track* track);
AUTHORINGENGINE_API AS_Error AS_Program_EstimateSize(const AS_Program* a, uint64_t* bytes);
AUTHORINGENGINE_API AS_Error AS_Program_GetColor(const AS_Program* a, uint32_t index, AS_Color* color);
AUTHORINGENGINE_API AS_Error AS_Program_SetColor(const AS_Program* a, uint32_t index, const AS_Color* color);
AUTHORINGENGINE_API AS_Error AS_Program_GetMetadata(const AS_Program* a, AS_Metadata* metadata);
AUTHORINGENGINE_API AS_Error AS_Program_GetPostLink(const AS_Program* a, AS_Program* target);
AUTHORINGENGINE_API AS_Error AS_Program_SetPostLink(const AS_Program* a, const AS_Program* target);
AUTHORINGENGINE_API AS_Error AS_Program_GetRemote(const AS_Program* a, AS_Remote* remote);
AUTHORINGENGINE_API AS_Error AS_Program_GetTrack(const AS_Program* a, int32_t type, uint32_t index,
                                                 AS_Track* track);
AUTHORINGENGINE_API AS_Error AS_Program_GetTrackCount(const AS_Program* a, int32_t type, uint32_t* count);
/* 1 menu, 2 movie, 3 chapter, 4 slide show, 5 null program, 6 style menu, 7 slide */
AUTHORINGENGINE_API AS_Error AS_Program_GetType(const AS_Program* a, int32_t* type);
AUTHORINGENGINE_API AS_Error AS_Program_SetAudioFade(const AS_Program* a, const AS_Time* fadeIn,
                                                     const AS_Time* fadeOut);

/* Movies and chapters. */
AUTHORINGENGINE_API AS_Error AS_Movie_AddChapter(const AS_Movie* m, const AS_Time* time, AS_Chapter* chapter);
AUTHORINGENGINE_API AS_Error AS_Movie_GetChapter(const AS_Movie* m, uint32_t index, AS_Chapter* chapter);
AUTHORINGENGINE_API AS_Error AS_Movie_GetChapterCount(const AS_Movie* m, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Movie_GetDuration(const AS_Movie* m, AS_Time* duration);
/* A seamless break before the next segment appended to the movie's video track. */
AUTHORINGENGINE_API AS_Error AS_Movie_AddSeamyBreak(const AS_Movie* m, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Movie_Delete(const AS_Movie* m);
AUTHORINGENGINE_API AS_Error AS_Chapter_GetTime(const AS_Chapter* c, AS_Time* time);
AUTHORINGENGINE_API AS_Error AS_Chapter_Delete(const AS_Chapter* c);

/* Tracks. */
AUTHORINGENGINE_API AS_Error AS_Track_AppendSegment(const AS_Track* t, const AS_Segment* segment);
/* How a subtitle track's subpicture stream is shown: 1 over the 4:3 picture, 2 over a letterboxed
 * picture, 3 over a pan-and-scan picture, 4 over the wide picture (a 16:9 title's default). A 4:3
 * title shows every stream over its picture; a 16:9 title one of mode 1 over its wide picture. */
AUTHORINGENGINE_API AS_Error AS_Track_SetSubtitleDisplayMode(const AS_Track* t, int32_t mode);
AUTHORINGENGINE_API AS_Error AS_Track_InsertSubtitle(const AS_Track* t, const AS_Layout* layout,
                                                     const AS_String* text, const AS_Time* start,
                                                     const AS_Time* end, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Track_GetDuration(const AS_Track* t, AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Track_SetDuration(const AS_Track* t, const AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Track_GetLanguageCode(const AS_Track* t, uint16_t* code);
AUTHORINGENGINE_API AS_Error AS_Track_SetLanguageCode(const AS_Track* t, uint16_t code);
AUTHORINGENGINE_API AS_Error AS_Track_GetType(const AS_Track* t, int32_t* type);
AUTHORINGENGINE_API AS_Error AS_Track_Delete(const AS_Track* t);

/* Menus and buttons. */
AUTHORINGENGINE_API AS_Error AS_Menu_CreateButton(const AS_Menu* m, const AS_Rect* rect, AS_Button* button);
AUTHORINGENGINE_API AS_Error AS_Menu_GetButton(const AS_Menu* m, uint32_t index, AS_Button* button);
AUTHORINGENGINE_API AS_Error AS_Menu_GetButtonCount(const AS_Menu* m, uint32_t* count);
/* A colour set: type 1..7; record of 4 colour and 4 contrast bytes. */
typedef struct AS_Colorset {
    uint8_t color[4];
    uint8_t contrast[4];
} AS_Colorset;
AUTHORINGENGINE_API AS_Error AS_Menu_GetColorset(const AS_Menu* m, int32_t type, AS_Colorset* set);
AUTHORINGENGINE_API AS_Error AS_Menu_SetColorset(const AS_Menu* m, int32_t type, const AS_Colorset* set);
AUTHORINGENGINE_API AS_Error AS_Menu_GetDefaultSelect(const AS_Menu* m, uint8_t* button);
AUTHORINGENGINE_API AS_Error AS_Menu_SetDefaultSelect(const AS_Menu* m, uint8_t button);
AUTHORINGENGINE_API AS_Error AS_Menu_GetMotion(const AS_Menu* m, AS_Time* duration, int32_t* first,
                                               int32_t* second);
AUTHORINGENGINE_API AS_Error AS_Menu_SetMotion(const AS_Menu* m, const AS_Time* duration, int32_t first,
                                               int32_t second);
AUTHORINGENGINE_API AS_Error AS_Menu_SetBackground(const AS_Menu* m, const AS_Stream* stream);
AUTHORINGENGINE_API AS_Error AS_Menu_SetBackgroundOffset(const AS_Menu* m, const AS_Time* offset,
                                                         int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Menu_SetSubpicture(const AS_Menu* m, const AS_Stream* stream);
AUTHORINGENGINE_API AS_Error AS_Menu_Delete(const AS_Menu* m);
AUTHORINGENGINE_API AS_Error AS_Button_GetLink(const AS_Button* b, AS_Program* target);
AUTHORINGENGINE_API AS_Error AS_Button_SetLink(const AS_Button* b, const AS_Program* target);
/* direction 1 up, 2 down, 3 left, 4 right; button numbers 1-based, 0 none */
AUTHORINGENGINE_API AS_Error AS_Button_GetAdjacent(const AS_Button* b, int32_t direction, uint8_t* button);
AUTHORINGENGINE_API AS_Error AS_Button_SetAdjacent(const AS_Button* b, int32_t direction, uint8_t button);
AUTHORINGENGINE_API AS_Error AS_Button_GetNumber(const AS_Button* b, uint8_t* number);
AUTHORINGENGINE_API AS_Error AS_Button_GetColorGroup(const AS_Button* b, uint8_t* group);
AUTHORINGENGINE_API AS_Error AS_Button_SetColorGroup(const AS_Button* b, uint8_t group);
AUTHORINGENGINE_API AS_Error AS_Button_SetAutoAction(const AS_Button* b, int32_t autoAction);
AUTHORINGENGINE_API AS_Error AS_Button_GetRect(const AS_Button* b, AS_Rect* rect);
AUTHORINGENGINE_API AS_Error AS_Button_GetThumb(const AS_Button* b, AS_Rect* rect);
AUTHORINGENGINE_API AS_Error AS_Button_SetThumb(const AS_Button* b, const AS_Rect* rect);
AUTHORINGENGINE_API AS_Error AS_Button_SetThumbOffset(const AS_Button* b, const AS_Time* offset,
                                                      int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Button_Delete(const AS_Button* b);

/* Style menus: buttons are the links, numbered 1.. in link order. A link fills the style's next
 * button place, unless it is made a navigation button of the page: then it is shown at the style's
 * navigation place of that kind (top: on every page; previous: on the first page; next: on the last;
 * between its own pages the style menu steps by itself). A build refuses a navigation button whose
 * style has no place of its kind. */
enum { AS_NAVIGATION_NONE = 0, AS_NAVIGATION_TOP = 1, AS_NAVIGATION_PREVIOUS = 2, AS_NAVIGATION_NEXT = 3 };
AUTHORINGENGINE_API AS_Error AS_Stylemenu_LinkProgram(const AS_Stylemenu* m, const AS_Program* target,
                                                      uint32_t* button);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetButtonNavigation(const AS_Stylemenu* m, uint32_t button,
                                                              int32_t kind);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetButtonCount(const AS_Stylemenu* m, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_DeleteButton(const AS_Stylemenu* m, uint32_t button);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetButtonLink(const AS_Stylemenu* m, uint32_t button,
                                                        AS_Program* target);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetButtonPage(const AS_Stylemenu* m, uint32_t button,
                                                        uint32_t* page);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetButtonPagebreak(const AS_Stylemenu* m, uint32_t button,
                                                             int32_t* pagebreak);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetButtonPagebreak(const AS_Stylemenu* m, uint32_t button,
                                                             int32_t pagebreak);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetButtonTitle(const AS_Stylemenu* m, uint32_t button,
                                                         AS_String* title);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetButtonTitle(const AS_Stylemenu* m, uint32_t button,
                                                         const AS_String* title);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetButtonOffset(const AS_Stylemenu* m, uint32_t button,
                                                          const AS_Time* offset, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetMotion(const AS_Stylemenu* m, AS_Time* duration, int32_t* first,
                                                    int32_t* second);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetMotion(const AS_Stylemenu* m, const AS_Time* duration,
                                                    int32_t first, int32_t second);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetStyle(const AS_Stylemenu* m, AS_Style* style);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetStyle(const AS_Stylemenu* m, const AS_Style* style);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_GetTitle(const AS_Stylemenu* m, AS_String* title);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetTitle(const AS_Stylemenu* m, const AS_String* title);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetBackground(const AS_Stylemenu* m, const AS_Stream* stream);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_SetBackgroundOffset(const AS_Stylemenu* m, const AS_Time* offset,
                                                              int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Stylemenu_Delete(const AS_Stylemenu* m);

/* Style sets and styles (read from style files, see docs/authoring-style-files.md). */
/* A set holds the styles of one style folder (AS_Project_LoadStylesets); installing a style file (or
 * every style file of a folder) appends its styles and copies the file into the set's folder. */
AUTHORINGENGINE_API AS_Error AS_Styleset_Install(const AS_Styleset* s, const AS_String* path);
AUTHORINGENGINE_API AS_Error AS_Styleset_GetName(const AS_Styleset* s, AS_String* name);
AUTHORINGENGINE_API AS_Error AS_Styleset_GetStyle(const AS_Styleset* s, uint32_t index, AS_Style* style);
AUTHORINGENGINE_API AS_Error AS_Styleset_GetStyleCount(const AS_Styleset* s, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Style_GetName(const AS_Style* s, AS_String* name);

/* Slide shows and slides. Transition groups: 0 "Kovo Plugins" (filled by the host), 1 "Crossfade". */
AUTHORINGENGINE_API AS_Error AS_Slideshow_AppendSlide(const AS_Slideshow* s, const AS_Stream* picture,
                                                      AS_Slide* slide);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetSlide(const AS_Slideshow* s, uint32_t index, AS_Slide* slide);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetSlideCount(const AS_Slideshow* s, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetBackgroundColor(const AS_Slideshow* s, AS_Color* color);
AUTHORINGENGINE_API AS_Error AS_Slideshow_SetBackgroundColor(const AS_Slideshow* s, const AS_Color* color);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetDuration(const AS_Slideshow* s, AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Slideshow_SetDuration(const AS_Slideshow* s, const AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetTransition(const AS_Slideshow* s, AS_Time* duration,
                                                        uint32_t* group, uint32_t* index);
AUTHORINGENGINE_API AS_Error AS_Slideshow_SetTransition(const AS_Slideshow* s, const AS_Time* duration,
                                                        uint32_t group, uint32_t index);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetTransitionGroupCount(const AS_Slideshow* s, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetTransitionGroupName(const AS_Slideshow* s, uint32_t group,
                                                                 AS_String* name);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetTransitionCount(const AS_Slideshow* s, uint32_t group,
                                                             uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Slideshow_GetTransitionName(const AS_Slideshow* s, uint32_t group,
                                                            uint32_t index, AS_String* name);
AUTHORINGENGINE_API AS_Error AS_Slideshow_Delete(const AS_Slideshow* s);
AUTHORINGENGINE_API AS_Error AS_Slide_GetDuration(const AS_Slide* s, AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Slide_SetDuration(const AS_Slide* s, const AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Slide_GetTransition(const AS_Slide* s, AS_Time* duration, uint32_t* group,
                                                    uint32_t* index);
AUTHORINGENGINE_API AS_Error AS_Slide_SetTransition(const AS_Slide* s, const AS_Time* duration,
                                                    uint32_t group, uint32_t index);
AUTHORINGENGINE_API AS_Error AS_Slide_SetSubtitle(const AS_Slide* s, const AS_Layout* layout,
                                                  const AS_String* text, uint32_t number, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Slide_Delete(const AS_Slide* s);

/* Import sessions and streams. Stream types: 1 audio, 3 motion video, 4 still picture. */
AUTHORINGENGINE_API AS_Error AS_Session_GetStreamCount(const AS_Session* s, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Session_GetStream(const AS_Session* s, uint32_t index, AS_Stream* stream);
AUTHORINGENGINE_API AS_Error AS_Stream_GetDuration(const AS_Stream* s, AS_Time* duration);
AUTHORINGENGINE_API AS_Error AS_Stream_GetType(const AS_Stream* s, int32_t* type);
AUTHORINGENGINE_API AS_Error AS_Stream_GetLegality(const AS_Stream* s, int32_t* legal);
AUTHORINGENGINE_API AS_Error AS_Stream_GetAudio(const AS_Stream* s, AS_Audio* audio);
AUTHORINGENGINE_API AS_Error AS_Stream_SetAudio(const AS_Stream* s, const AS_Audio* audio);
AUTHORINGENGINE_API AS_Error AS_Stream_GetVideo(const AS_Stream* s, AS_Video* video);
AUTHORINGENGINE_API AS_Error AS_Stream_SetVideo(const AS_Stream* s, const AS_Video* video);
AUTHORINGENGINE_API AS_Error AS_Stream_GetLanguageCode(const AS_Stream* s, uint16_t* code);
AUTHORINGENGINE_API AS_Error AS_Stream_GetMetadata(const AS_Stream* s, AS_Metadata* metadata);

/* Remote-control links of a program or of the project. */
#define AS_REMOTE_LINK(Key)                                                                                  \
    AUTHORINGENGINE_API AS_Error AS_Remote_Get##Key##Link(const AS_Remote* r, AS_Program* target);           \
    AUTHORINGENGINE_API AS_Error AS_Remote_Set##Key##Link(const AS_Remote* r, const AS_Program* target);
AS_REMOTE_LINK(Angle)
AS_REMOTE_LINK(Audio)
AS_REMOTE_LINK(Chapter)
AS_REMOTE_LINK(Root)
AS_REMOTE_LINK(Subtitle)
AS_REMOTE_LINK(Title)
#undef AS_REMOTE_LINK

/* The DVD-ROM part: files copied to a relative path on the disc ('/' separated, no "..").
 * AS_ROM_AddEntry with an empty path puts the source at the disc's root under its own name; a folder
 * source adds every file below it (links are not followed), as it holds them at the call.
 * AS_ROM_GetEntryCount and AS_ROM_GetEntry look at the entries whose disc folder is `folder`
 * ("" the disc's root). */
AUTHORINGENGINE_API AS_Error AS_ROM_AddEntry(const AS_ROM* r, const AS_String* source,
                                             const AS_String* pathOnDisc);
AUTHORINGENGINE_API AS_Error AS_ROM_DeleteEntry(const AS_ROM* r, const AS_String* pathOnDisc);
AUTHORINGENGINE_API AS_Error AS_ROM_GetEntryCount(const AS_ROM* r, const AS_String* folder, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_ROM_GetEntry(const AS_ROM* r, const AS_String* folder, uint32_t index,
                                             AS_RomEntry* entry);

/* Disc description. */
AUTHORINGENGINE_API AS_Error AS_DDP_SetAPS(const AS_DDP* d, const AS_Movie* movie, int32_t aps);
AUTHORINGENGINE_API AS_Error AS_DDP_SetCGMS(const AS_DDP* d, const AS_Movie* movie, int32_t cgms);
AUTHORINGENGINE_API AS_Error AS_DDP_SetCSS(const AS_DDP* d, const AS_Movie* movie, int32_t css);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscEncryption(const AS_DDP* d, int32_t on);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscLayerCount(const AS_DDP* d, int32_t count);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscLayer1Dir(const AS_DDP* d, int32_t direction);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscLayerBreak(const AS_DDP* d, const AS_Movie* movie,
                                                      const AS_Time* time);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscRegion(const AS_DDP* d, uint8_t region);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscSide(const AS_DDP* d, int32_t side);
AUTHORINGENGINE_API AS_Error AS_DDP_SetDiscSideCount(const AS_DDP* d, int32_t count);

/* Metadata: named values of a program or stream; the name is ANSI text. */
AUTHORINGENGINE_API AS_Error AS_Metadata_GetBool(const AS_Metadata* m, const char* name, int32_t* value,
                                                 int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetBool(const AS_Metadata* m, const char* name, int32_t value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetInteger(const AS_Metadata* m, const char* name, int32_t* value,
                                                    int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetInteger(const AS_Metadata* m, const char* name, int32_t value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetFloat(const AS_Metadata* m, const char* name, double* value,
                                                  int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetFloat(const AS_Metadata* m, const char* name, double value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetString(const AS_Metadata* m, const char* name, AS_String* value,
                                                   int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetString(const AS_Metadata* m, const char* name,
                                                   const AS_String* value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetStringset(const AS_Metadata* m, const char* name,
                                                      AS_String* value, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetStringset(const AS_Metadata* m, const char* name,
                                                      const AS_String* value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetDate(const AS_Metadata* m, const char* name, AS_Date* value,
                                                 int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetDate(const AS_Metadata* m, const char* name,
                                                 const AS_Date* value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetTime(const AS_Metadata* m, const char* name, AS_TimeOfDay* value,
                                                 int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetTime(const AS_Metadata* m, const char* name,
                                                 const AS_TimeOfDay* value);
AUTHORINGENGINE_API AS_Error AS_Metadata_GetTimeDate(const AS_Metadata* m, const char* name,
                                                     AS_DateTime* value, int32_t flag);
AUTHORINGENGINE_API AS_Error AS_Metadata_SetTimeDate(const AS_Metadata* m, const char* name,
                                                     const AS_DateTime* value);

/* Devices: the burning SDK's drive table (optical drives and "stdio:" pseudo-drives), or the folder
 * devices of an installed device source (AuthoringEngine/AsDeviceSource.h). */
AUTHORINGENGINE_API AS_Error AS_Device_Deselect(const AS_Device* d);
AUTHORINGENGINE_API AS_Error AS_Device_GetName(const AS_Device* d, AS_String* name);
AUTHORINGENGINE_API AS_Error AS_Device_GetIDStrings(const AS_Device* d, AS_String* vendor, AS_String* product,
                                                    AS_String* version);
AUTHORINGENGINE_API AS_Error AS_Device_GetType(const AS_Device* d, int32_t* type);
AUTHORINGENGINE_API AS_Error AS_Device_GetState(const AS_Device* d, uint32_t which, int32_t* state);
AUTHORINGENGINE_API AS_Error AS_Device_GetCaps(const AS_Device* d, AS_DeviceCaps* caps);
AUTHORINGENGINE_API AS_Error AS_Device_GetSpeedCount(const AS_Device* d, uint32_t* count);
AUTHORINGENGINE_API AS_Error AS_Device_GetSpeedValue(const AS_Device* d, uint32_t index, uint32_t* speed);
AUTHORINGENGINE_API AS_Error AS_Device_SetSpeed(const AS_Device* d, uint32_t speed);
AUTHORINGENGINE_API AS_Error AS_Device_GetMediaAttrs(const AS_Device* d, AS_MediaAttrs* attrs);
AUTHORINGENGINE_API AS_Error AS_Device_GetMediaCapacity(const AS_Device* d, uint64_t* bytes);
AUTHORINGENGINE_API AS_Error AS_Device_GetMediaState(const AS_Device* d, int32_t* state);
AUTHORINGENGINE_API AS_Error AS_Device_GetMediaType(const AS_Device* d, int32_t* type);
AUTHORINGENGINE_API AS_Error AS_Device_EjectMedia(const AS_Device* d);
AUTHORINGENGINE_API AS_Error AS_Device_EraseMedia(const AS_Device* d);
AUTHORINGENGINE_API AS_Error AS_Device_FindProject(const AS_Device* d, const AS_String* name);
AUTHORINGENGINE_API AS_Error AS_Device_SetCopyCount(const AS_Device* d, uint32_t count);
AUTHORINGENGINE_API AS_Error AS_Device_SetMediaEdit(const AS_Device* d, int32_t edit);
AUTHORINGENGINE_API AS_Error AS_Device_SetMediaEject(const AS_Device* d, int32_t eject);
AUTHORINGENGINE_API AS_Error AS_Device_SetMediaErase(const AS_Device* d, int32_t erase);
AUTHORINGENGINE_API AS_Error AS_Device_SetTestMode(const AS_Device* d, int32_t testMode);
AUTHORINGENGINE_API AS_Error AS_Device_GetError(const AS_Device* d);
AUTHORINGENGINE_API AS_Error AS_Device_GetErrorMessage(const AS_Device* d, AS_String* message);

/* Preview: the engine's player of a project (from its first play) or of one program. With the model
 * back end it is a headless navigator over the project as it is now. With the real back end,
 * AS_Preview_Load builds the project as a build would into a private folder (on a thread of the
 * player's own; a navigation fault or an empty project is refused at once) and plays that disc: each
 * AS_Preview_Idle draws the picture due 100 ms later, with its sub-picture and a menu's highlight,
 * into the area of AS_Preview_SetWindow's window (a failed build or an unreadable disc makes it answer
 * that failure, drawing nothing); buttons and the mouse (scaled to the 720-wide picture) go to the
 * disc's own navigation; the state, program and chapter are the disc's. States: 1 not loaded, 2 playing, 3
 * paused, 4 stopped. AS_Preview_Load starts playing; the buttons, the mouse and the track setters answer
 * AS_ERR_NOT_LOADED before. Each AS_Preview_Idle moves the player's clock 100 ms on: titles end into
 * their post links (or stop), a menu's motion loops. Buttons: 9 play, 13 stop, 8 pause (again:
 * resume), 15 top menu (the remote's title link), 6 menu (the remote's root link; the program's
 * remote first, then the project's), 16 up, 2 down, 5 left, 12 right (menu buttons' neighbours, of a
 * style menu from its style), 4 enter, 7 next and 10 previous (chapter, slide, style-menu page); other
 * numbers AS_ERR_NOT_SUPPORTED. A button with nothing to do here answers AS_OK. Mouse positions are
 * window pixels of the area given to AS_Preview_SetWindow. AS_Preview_GetPosition answers
 * AS_ERR_NO_POSITION while nothing plays, AS_Preview_GetProgram AS_ERR_NOT_FOUND; the program is the
 * movie, slide show, menu or style menu, and AS_Preview_GetChapter its chapter or slide (1 the first;
 * a movie's first chapter begins at 0). Audio and subpicture tracks are indexes among the current
 * program's tracks of that type; the audio format is the project's for that number. */
AUTHORINGENGINE_API AS_Error AS_Preview_SetWindow(const AS_Preview* v, void* window, const AS_Rect* area);
AUTHORINGENGINE_API AS_Error AS_Preview_Load(const AS_Preview* v);
AUTHORINGENGINE_API AS_Error AS_Preview_Idle(const AS_Preview* v);
AUTHORINGENGINE_API AS_Error AS_Preview_Button(const AS_Preview* v, int32_t button);
AUTHORINGENGINE_API AS_Error AS_Preview_MouseMove(const AS_Preview* v, uint32_t x, uint32_t y);
AUTHORINGENGINE_API AS_Error AS_Preview_MouseClick(const AS_Preview* v, uint32_t x, uint32_t y);
AUTHORINGENGINE_API AS_Error AS_Preview_GetState(const AS_Preview* v, int32_t* state);
AUTHORINGENGINE_API AS_Error AS_Preview_GetPosition(const AS_Preview* v, AS_Time* position);
AUTHORINGENGINE_API AS_Error AS_Preview_GetProgram(const AS_Preview* v, AS_Program* program);
AUTHORINGENGINE_API AS_Error AS_Preview_GetChapter(const AS_Preview* v, uint32_t* chapter);
AUTHORINGENGINE_API AS_Error AS_Preview_GetAudioFormat(const AS_Preview* v, int32_t* format);
AUTHORINGENGINE_API AS_Error AS_Preview_GetAudioTrack(const AS_Preview* v, uint8_t* track);
AUTHORINGENGINE_API AS_Error AS_Preview_SetAudioTrack(const AS_Preview* v, uint8_t track);
AUTHORINGENGINE_API AS_Error AS_Preview_GetSubpictureEnable(const AS_Preview* v, int32_t* enable);
AUTHORINGENGINE_API AS_Error AS_Preview_SetSubpictureEnable(const AS_Preview* v, int32_t enable);
AUTHORINGENGINE_API AS_Error AS_Preview_GetSubpictureTrack(const AS_Preview* v, uint8_t* track);
AUTHORINGENGINE_API AS_Error AS_Preview_SetSubpictureTrack(const AS_Preview* v, uint8_t track);
AUTHORINGENGINE_API AS_Error AS_Preview_GetMenuLanguage(const AS_Preview* v, uint16_t* language);
AUTHORINGENGINE_API AS_Error AS_Preview_SetMenuLanguage(const AS_Preview* v, uint16_t language);
AUTHORINGENGINE_API AS_Error AS_Preview_Delete(const AS_Preview* v);

/* Host: the transitions of the group "Kovo Plugins" (replaces the list; names UTF-16, terminated). */
AUTHORINGENGINE_API AS_Error AS_Host_SetPluginTransitions(const char16_t* const* names, uint32_t count);

#ifdef __cplusplus
}
#endif
