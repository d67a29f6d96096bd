// DiscWalk: a DVD-Video folder played the way a person with a remote plays it, through libdvdnav:
// from first play, Enter on every button of every menu page shown, and the arrow keys on each; and
// the lengths the disc's readers compare (a playback time, a clip's length through FFmpeg).
#pragma once

#include <dvdread/ifo_types.h>

#include <string>
#include <utility>
#include <vector>

namespace DiscWalk {

// The seconds a program chain's playback time lasts. An NTSC time is a time code of 30 pictures a
// "second" at 29.97 pictures a second: its pictures counted, then timed at their rate (a 20-minute
// movie's code is 1.2 s short of its length).
double PlaybackSeconds(const dvd_time_t& time);
// Seconds of a clip as FFmpeg reads it; negative when it cannot be read.
double ClipSeconds(const std::string& path);

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Rect& other) const = default;
};

// A button of a page: where it is highlighted, and the button (1-based) each arrow key moves the
// highlight to from it, in the order up, down, left, right.
struct Button {
    Rect rect;
    int arrows[4] = {0, 0, 0, 0};
};

// Where a press leads: the titles played on the way (each with the chapter it began at), then the
// menu page shown (0: none, playback ended).
struct Outcome {
    std::vector<std::pair<int, int>> titles;
    int page = 0;
};

// A menu page: its number (its program chain in the title set's menus), the presses from first play
// that first reached it, its buttons, and what Enter on each of them does.
struct Page {
    int number = 0;
    std::vector<int> path;
    std::vector<Button> buttons;
    std::vector<Outcome> presses;
};

struct Walk {
    Outcome opening;         // what first play leads to: the opening titles, then the first page
    std::vector<Page> pages; // in the order first reached, each by the fewest presses
    // The page of `number`, or null.
    const Page* Find(int number) const;
};

// Walks the folder: first play, then every button of every page reached (each press replays the
// disc from first play).
Walk WalkDisc(const std::string& folder);

// What a person would find wrong, one line each: a press that plays nothing and stays on its page or
// ends playback, a button that the arrow keys never reach from the page's first, a menu page or a
// title of the folder that no press reaches.
std::vector<std::string> Faults(const std::string& folder, const Walk& walk);

} // namespace DiscWalk
