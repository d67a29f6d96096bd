// LAccessToken: the calling thread's access token, owned.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

namespace Os {
struct ThreadCredentials;
}

// Holds one token (the thread's credentials) or none. Not copied. One thread at a time.
class COREKIT_API LAccessToken {
public:
    LAccessToken();
    LAccessToken(const LAccessToken&) = delete;
    LAccessToken& operator=(const LAccessToken&) = delete;
    ~LAccessToken();

    void Close();
    // Closes any token, then takes the calling thread's. `access` is the access asked for the token;
    // the token always allows querying. True when a token was obtained.
    bool OpenCurrentThreadToken(unsigned long access);
    // The token (an Os::ThreadCredentials), or null.
    operator void*() const;

private:
    Os::ThreadCredentials* token_;
};

} // namespace Velmora
