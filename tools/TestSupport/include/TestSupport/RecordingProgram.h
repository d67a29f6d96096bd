// A stand-in program that records how it was started: each run writes its working folder, its
// session id and its arguments, one a line, to a record file, which appears whole (written aside,
// then renamed). Used for the help opener ($VELMORA_HELP_OPENER) and for programs a launcher starts.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ProgramRun {
    std::string folder;
    std::string session;
    std::vector<std::string> arguments;
};

class RecordingProgram {
public:
    // Writes the program to `path`; its runs go to `path` + ".run".
    explicit RecordingProgram(std::string path);

    const std::string& Path() const { return m_path; }
    // The record of the run, once it is there (waits up to 30 s for it); false when none came.
    bool WaitForRun(ProgramRun& run) const;
    // Whether a run was recorded so far (no wait).
    bool Ran() const;
    // Removes the record so that the next run can be told apart.
    void Forget() const;

private:
    std::string m_path;
};

} // namespace TestSupport
