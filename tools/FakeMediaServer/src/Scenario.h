// The scenario a fake media server plays: its description, its content answer and its children.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace FakeMediaServer {

// One stream resource of a child: bytes per second, codec, frame rate, resolution; an empty field is
// a value the server leaves out.
struct Resource {
    std::optional<std::string> bytesPerSecond;
    std::optional<std::string> codec;
    std::optional<std::string> frameRate;
    std::optional<std::string> resolution;
};

struct Child {
    int type = 0;
    std::optional<std::string> title;
    std::vector<std::string> inputs;
    std::vector<Resource> resources;
    // The live stream every resource of the child plays: the file's bytes, endlessly when `loop`, at
    // `rate` bytes per second (0: as fast as the client takes them); `play` the HTTP status of the
    // stream's answer; `url` the "res" text in place of the stream's address; `notices` the statuses
    // of the code 512 notices sent when the stream ends (the body ran out or the client went).
    std::string stream;
    bool loop = false;
    long rate = 0;
    int play = 200;
    std::optional<std::string> url;
    std::vector<std::string> notices;
};

// A recording the server offers for download at `path` (the request's path): the bytes of the file
// `stream`, at `rate` bytes per second (0: as fast as the client takes them), endlessly when `loop`.
// `cut` (when not negative) ends the connection after that many bytes, short of the length the answer
// announced. With a `password`, the request must carry "X-Velmora-Password: OBJECT PASSWORD"
// (otherwise 403 and no body).
struct Item {
    std::string path;
    std::string stream;
    long rate = 0;
    bool loop = false;
    long long cut = -1;
    std::string object;
    std::string password;
};

// A film roll (the index of a recording's audio modes) at `path`: one line per entry ("HH:MM:SS.mmm
// MODE"), then "complete" when `complete`. The first `busy` requests are answered 503; with `hang` the
// server keeps the connection open after the entries until the client goes.
struct Roll {
    std::string path;
    std::vector<std::string> entries;
    bool complete = true;
    int busy = 0;
    bool hang = false;
};

// An object of a media server's browsable content: its id, its container's id ("0" the top level),
// its content type, whether it is restricted and may be played or downloaded, its DIDL properties
// (name -> values) and its resources ("res" and each "res@ATTR" of it; a resource without an
// attribute leaves that value out). "%SERVER%" in a value stands for the server's address.
struct Object {
    std::string id;
    std::string parent = "0";
    int type = 0;
    bool restricted = false;
    bool play = true;
    bool download = true;
    std::vector<std::pair<std::string, std::string>> didl;
    std::vector<std::vector<std::pair<std::string, std::string>>> resources;
};

struct Scenario {
    std::string id;
    std::string name;
    std::string live = "0";
    std::string state = "0";
    std::string infos = "0";
    int content = 0; // 0 the content, 1 aborted, 2 failed
    int delayMs = 0; // before the description and the content answer
    // A hostile browse: `browseTotal` the total every browse answer claims (-1: the true one),
    // `browseAhead` a claimed total always so many objects past the answer's start (-1: none), and
    // `browseCount` the objects each answer holds whatever count was asked (0: as asked).
    long long browseTotal = -1;
    long long browseAhead = -1;
    int browseCount = 0;
    // What a media-server list reads: the kind (none when not given), the two flags, the protocolInfo
    // of each format offered, and the object ids and passwords that open restricted objects.
    std::string kind;
    std::string first = "0";
    std::string second = "0";
    std::vector<std::string> protocols;
    std::vector<std::pair<std::string, std::string>> credentials;
    std::vector<Object> objects;
    std::vector<Child> children;
    std::vector<Item> items;
    std::vector<Roll> rolls;
};

// Reads the scenario text: sections "[server]", "[child]" (one per child, in order), "[item]", "[roll]" and
// "[object]" of
// lines "key = value"; '#' starts a comment line. False with `error` set for a line it cannot use.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error);

} // namespace FakeMediaServer
