// The HD data disc's launcher: how the disc's movies are played on this machine, decided from the
// machine's settings (read only) and the disc's own files beside the launcher.
#pragma once

#include "os/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::DiscStarter {

// One key of a hive, read only. Strings count only when they have text; numbers only as 4-byte
// numbers; sub-keys are listed until the enumeration ends.
class RegistryKeyReader {
public:
    RegistryKeyReader(Os::RegistryHive root, std::u16string subKey);

    bool ReadString(std::u16string_view name, std::u16string& text) const;
    bool ReadNumber(std::u16string_view name, uint32_t& number) const;
    bool ListSubKeys(std::vector<std::u16string>& names) const;

private:
    bool Open(Os::RegistryKey& key) const;

    Os::RegistryHive m_root;
    std::u16string m_subKey;
};

// The transport-stream splitter has a version, or one of the video libraries is version 2 or later.
bool CheckPlaybackComponents();
// The media application's file, when it is there and plays HD data discs.
bool FindMediaApplication(std::u16string& applicationPath);

// What the launcher does on a disc whose root is `discRoot` (no trailing '/').
struct DiscStart {
    enum class Kind { OpenFile, StartApplication } kind = Kind::OpenFile;
    std::u16string program;                // the file to open, or the application
    std::vector<std::u16string> arguments; // the application's arguments
};
DiscStart Decide(const std::u16string& discRoot);

// The program: decides for the disc in the launcher's own folder, starts what it decided without
// waiting, and answers the exit code, which is 1 whatever happened.
int Run();

} // namespace Velmora::DiscStarter
