// The scenario a fake media server plays: its description, its content answer and its children.
#pragma once

#include <optional>
#include <string>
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

struct Scenario {
    std::string id;
    std::string name;
    std::string live = "0";
    std::string state = "0";
    std::string infos = "0";
    int content = 0; // 0 the content, 1 aborted, 2 failed
    int delayMs = 0; // before the description and the content answer
    std::vector<Child> children;
    std::vector<Item> items;
    std::vector<Roll> rolls;
};

// Reads the scenario text: sections "[server]", "[child]" (one per child, in order), "[item]" and "[roll]" of
// lines "key = value"; '#' starts a comment line. False with `error` set for a line it cannot use.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error);

} // namespace FakeMediaServer
