// The session query: SSH_CLIENT ("address port port") names the client of a remote session.
#include "os/TerminalSession.h"

#include "os/Text.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Velmora::Os {

BOOL WTSQuerySessionInformationW(void* server, DWORD session, int infoClass, char16_t** buffer,
                                 DWORD* bytes) {
    // Only the client name of the current session is answered, and only with a null server.
    if (server || session != WTS_CURRENT_SESSION || infoClass != WTSClientName || !buffer || !bytes) {
        return FALSE;
    }
    std::string client;
    if (const char* ssh = std::getenv("SSH_CLIENT")) {
        client = ssh;
        // Without a space, find gives npos and substr keeps the whole text.
        client = client.substr(0, client.find(' '));
    }
    const std::u16string name = Utf8ToUtf16(client);
    // Allocated with malloc to match the free in WTSFreeMemory. With SSH_CLIENT unset the call
    // still succeeds, with just a terminator and a byte count of 2.
    auto* copy = static_cast<char16_t*>(std::malloc((name.size() + 1) * sizeof(char16_t)));
    if (!copy) {
        return FALSE;
    }
    std::memcpy(copy, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *buffer = copy;
    *bytes = static_cast<DWORD>((name.size() + 1) * sizeof(char16_t));
    return TRUE;
}

void WTSFreeMemory(void* memory) {
    std::free(memory);
}

} // namespace Velmora::Os
