/*
 * Writes a shell script that records how it was started: its folder, its session id and its
 * arguments, one per line, in a file beside it ending in ".run". WaitForRun polls for that file
 * and reads the lines back in the same order, so the script's text and the reader must change
 * together.
 */
#include "TestSupport/RecordingProgram.h"

#include "TestSupport/ScratchFolder.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace TestSupport {

RecordingProgram::RecordingProgram(std::string path) : m_path(std::move(path)) {
    // /proc/$$/stat: "pid (comm) state ppid pgrp session ..."; the shell's name holds no blank.
    WriteFileBytes(m_path, "#!/bin/sh\n"
                           "record='" + m_path + ".run'\n"
                           "{ pwd; cut -d' ' -f6 /proc/$$/stat; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
                           " > \"$record.part\"\n"
                           "mv \"$record.part\" \"$record\"\n");
    chmod(m_path.c_str(), 0700);
}

bool RecordingProgram::Ran() const { return std::filesystem::exists(m_path + ".run"); }

void RecordingProgram::Forget() const { std::filesystem::remove(m_path + ".run"); }

bool RecordingProgram::WaitForRun(ProgramRun& run) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The script writes to ".run.part" and renames it at the end, so a ".run" file that exists is
    // complete.
    while (!Ran()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::istringstream lines(ReadFileBytes(m_path + ".run"));
    run = ProgramRun();
    std::getline(lines, run.folder);
    std::getline(lines, run.session);
    for (std::string line; std::getline(lines, line);) {
        run.arguments.push_back(line);
    }
    return true;
}

} // namespace TestSupport
