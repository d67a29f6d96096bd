// The drive table: optical drives by their drive-map letters plus pseudo-drives, or the units of the
// installed backend.
#include "DriveTable.h"

#include "BurningSdk/BurningSdk.h"
#include "BurningSdk/DiscImageFile.h"

#include "os/DebugOutput.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

namespace Velmora::BurningSdk::Detail {
namespace {

// Builds a map from drive letter to unit and hands it out as a list in letter order. Optical
// drives go in first, then pseudo-drives read from a text file, then the disc image unit. That
// order matters: a pseudo-drive replaces whatever holds its letter, while the image unit must see
// all letters already taken. Pseudo-drive lines are parsed from the end backwards, so an image
// path may contain blanks. MakeDriveTable takes its units from the current backend and does not
// call MakeMachineUnits itself.
constexpr std::string_view kStdio = "stdio:";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits off the last blank-separated word of `text`.
std::string_view LastWord(std::string_view& text) {
    // Trailing blanks must go first, or the last word would come out empty. When one word is left,
    // it is returned and `text` becomes empty; a further call then returns an empty word.
    text = Trim(text);
    size_t blank = text.find_last_of(" \t");
    std::string_view word = blank == std::string_view::npos ? text : text.substr(blank + 1);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
    return word;
}

// Names match exactly, in lower case; 0 means unknown, and the parser rejects the line on it.
uint32_t MediumOfName(std::string_view name) {
    static const std::map<std::string_view, uint32_t> media = {
        {"dvd-r", PRIMOSDK_DVDR},      {"dvd+r", PRIMOSDK_DVDPR},       {"dvd-rw", PRIMOSDK_DVDRW},
        {"dvd+rw", PRIMOSDK_DVDPRW},   {"dvd-ram", PRIMOSDK_DVDRAM},    {"dvd-r-dl", PRIMOSDK_DVDR9},
        {"dvd+r-dl", PRIMOSDK_DVDPR9}, {"dvd-rom", PRIMOSDK_DVDROM},    {"cd-r", PRIMOSDK_CDR}};
    auto found = media.find(name);
    return found == media.end() ? 0 : found->second;
}

bool ParseBytes(std::string_view text, uint64_t& value) {
    // Nineteen digits at most keeps the sum below from overflowing: 9999999999999999999 still fits
    // in 64 bits, while some 20-digit numbers do not. Signs and blanks are refused too.
    if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value > 0;
}

void Log(const std::string& text) {
    Os::WriteDebugOutput(Os::FromNativePath("BurningSdk: " + text + "\n"));
}

void AddPseudoDrives(std::map<char, std::unique_ptr<Unit>>& units) {
    const char* file = std::getenv("VELMORA_BURN_DRIVES");
    if (!file || !*file) {
        return;
    }
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        char letter = 0;
        PseudoDisc disc;
        if (ParsePseudoDriveLine(line, letter, disc)) {
            // When two lines name the same letter, the later one wins.
            units[letter] = MakePseudoUnit(letter, disc);
        } else if (!Trim(line).empty() && Trim(line).front() != '#') {
            Log("ignored drive line: " + line);
        }
    }
}

// libburn scans only when the drive map knows an optical drive, so a machine (or a test) without one
// never has its devices probed.
void AddOpticalDrives(std::map<char, std::unique_ptr<Unit>>& units) {
    std::vector<Os::DriveEntry> optical;
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        if (drive.kind == Os::DriveEntry::Kind::Optical && !drive.devicePath.empty()) {
            optical.push_back(drive);
        }
    }
    if (optical.empty()) {
        return;
    }
    for (const FoundDrive& found : ScanOpticalDrives()) {
        for (const Os::DriveEntry& drive : optical) {
            // Both sides must be the same native path text. The range check makes the narrowing to
            // char below lossless and drops drives without a plain letter.
            if (Os::ToNativePath(drive.devicePath) == found.device && drive.letter >= u'A' && drive.letter <= u'Z') {
                char letter = static_cast<char>(drive.letter);
                units[letter] = MakeOpticalUnit(letter, found.device, found.identification);
            }
        }
    }
}

// The "Disc image file" unit, when offered, at the last letter no unit and no drive of the drive map
// has (so that nothing that reads the drive map takes the unit for another drive).
void AddDiscImageUnit(std::map<char, std::unique_ptr<Unit>>& units) {
    if (!IsDiscImageFileOffered()) {
        return;
    }
    const std::vector<Os::DriveEntry> drives = Os::GetDrives();
    // Searches downwards: with Z mapped and a pseudo-drive at Y, the unit gets X.
    for (char letter = 'Z'; letter >= 'A'; --letter) {
        const bool mapped = std::any_of(drives.begin(), drives.end(), [letter](const Os::DriveEntry& drive) {
            return drive.letter == static_cast<char16_t>(letter);
        });
        if (!mapped && units.find(letter) == units.end()) {
            units[letter] = MakeDiscImageUnit(letter);
            return;
        }
    }
    Log("no letter is free for the disc image file");
}

} // namespace

// Reads "letter stdio:path medium capacity [blank|appendable]" or "letter stdio:path medium
// empty". For example, "d stdio:/tmp/my disc.img dvd+r 4700000000 appendable" gives letter D, path
// "/tmp/my disc.img" and an appendable disc. On failure `disc` is untouched, but `letter` may
// already be overwritten.
bool ParsePseudoDriveLine(std::string_view line, char& letter, PseudoDisc& disc) {
    std::string_view text = Trim(line);
    if (text.size() < 3 || !std::isalpha(static_cast<unsigned char>(text[0])) || !std::isspace(static_cast<unsigned char>(text[1]))) {
        return false;
    }
    PseudoDisc parsed;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    text.remove_prefix(2);
    std::string_view word = LastWord(text);
    if (word == "empty") {
        parsed.empty = true;
    } else {
        // The state word is optional; without it the word already taken is the capacity and the
        // disc counts as blank.
        if (word == "blank" || word == "appendable") {
            parsed.appendable = word == "appendable";
            word = LastWord(text);
        }
        if (!ParseBytes(word, parsed.capacityBytes)) {
            return false;
        }
    }
    parsed.mediumCode = MediumOfName(LastWord(text));
    text = Trim(text);
    // What remains must be the prefix plus a non-empty path; substr clamps to the length, so a
    // shorter text simply fails to match.
    if (parsed.mediumCode == 0 || text.substr(0, kStdio.size()) != kStdio || text.size() == kStdio.size()) {
        return false;
    }
    parsed.path = std::string(text.substr(kStdio.size()));
    disc = parsed;
    return true;
}

std::vector<std::unique_ptr<Unit>> MakeMachineUnits() {
    std::map<char, std::unique_ptr<Unit>> units;
    AddOpticalDrives(units);
    AddPseudoDrives(units); // a pseudo-drive's line takes its letter from a real drive
    AddDiscImageUnit(units);
    std::vector<std::unique_ptr<Unit>> table;
    // The map iterates in ascending key order, which gives the table its A to Z order.
    for (auto& [letter, unit] : units) {
        table.push_back(std::move(unit));
    }
    return table;
}

std::vector<std::unique_ptr<Unit>> MakeDriveTable() {
    return CurrentBackend().MakeUnits();
}

} // namespace Velmora::BurningSdk::Detail
