// LAccessToken over the platform's thread credentials.
#include "CoreKit/LAccessToken.h"

#include "os/Security.h"

namespace Velmora {

// Owns a record of the calling thread's credentials. Opening drops the earlier record first and
// keeps a new one only if the platform call succeeds; the pointer conversion lends the record
// without giving it up.
LAccessToken::LAccessToken() : token_(nullptr) {}

LAccessToken::~LAccessToken() {
    Close();
}

void LAccessToken::Close() {
    delete token_;
    token_ = nullptr;
}

bool LAccessToken::OpenCurrentThreadToken(unsigned long /*access*/) {
    Close();
    auto* token = new Os::ThreadCredentials();
    if (!Os::GetThreadCredentials(*token)) {
        delete token;
        return false;
    }
    token_ = token;
    return true;
}

LAccessToken::operator void*() const {
    return token_;
}

} // namespace Velmora
