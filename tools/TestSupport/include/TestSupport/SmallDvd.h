// SmallDvd: a small DVD-Video folder made for a test by FFmpeg and dvdauthor (run as child programs,
// argument vectors, no shell): NTSC, 720 x 480 MPEG-2 at 29.97, two AC-3 streams ("en", "fr").
// Title 1 lasts two seconds with chapters at 0 and 1 s (more than 1 MiB of blocks); title 2 half a
// second at a low rate (less than 1 MiB). Header only.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

// Runs a program with `arguments` (no shell) and answers its exit status, -1 when it could not be
// started or did not exit. Its output and errors go to `log` (appended).
inline int RunProgramForStatus(const std::vector<std::string>& arguments, const std::string& log,
                               const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    int status = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program with `arguments`; true when it ended with 0. Its output goes to `log`.
inline bool RunProgramLogged(const std::vector<std::string>& arguments, const std::string& log,
                             const std::vector<std::string>& extraEnvironment = {}) {
    return RunProgramForStatus(arguments, log, extraEnvironment) == 0;
}

// Makes the disc in `folder` (VIDEO_TS below it); false (a test failure) when a tool failed.
inline bool MakeSmallDvd(const std::string& folder) {
    const std::string log = folder + "/make-dvd.log";
    auto stream = [&](const std::string& name, const std::string& seconds, const std::string& rate) {
        const std::string path = folder + "/" + name;
        const bool made = RunProgramLogged({"ffmpeg",
                                            "-y",
                                            "-v",
                                            "error",
                                            "-nostdin",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "testsrc2=size=720x480:rate=30000/1001:duration=" + seconds,
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "sine=frequency=440:sample_rate=48000:duration=" + seconds,
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "sine=frequency=880:sample_rate=48000:duration=" + seconds,
                                            "-map",
                                            "0:v",
                                            "-map",
                                            "1:a",
                                            "-map",
                                            "2:a",
                                            "-target",
                                            "ntsc-dvd",
                                            "-aspect",
                                            "4:3",
                                            "-b:v",
                                            rate,
                                            "-threads",
                                            "1",
                                            path},
                                           log);
        EXPECT_TRUE(made) << "ffmpeg failed, see " << log;
        return made;
    };
    if (!stream("title1.mpg", "2", "6000k") || !stream("title2.mpg", "0.5", "800k")) {
        return false;
    }
    const std::string xml = folder + "/dvd.xml";
    {
        std::ofstream out(xml);
        out << "<dvdauthor>\n  <vmgm/>\n  <titleset>\n    <titles>\n      <audio lang=\"en\"/>\n"
               "      <audio lang=\"fr\"/>\n      <pgc><vob file=\""
            << folder << "/title1.mpg\" chapters=\"0,1\"/></pgc>\n      <pgc><vob file=\"" << folder
            << "/title2.mpg\"/></pgc>\n    </titles>\n  </titleset>\n</dvdauthor>\n";
    }
    const bool authored =
        RunProgramLogged({"dvdauthor", "-o", folder + "/disc", "-x", xml}, log, {"VIDEO_FORMAT=NTSC"});
    EXPECT_TRUE(authored) << "dvdauthor failed, see " << log;
    std::remove((folder + "/title1.mpg").c_str());
    std::remove((folder + "/title2.mpg").c_str());
    return authored;
}

} // namespace TestSupport
