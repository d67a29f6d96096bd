// The walk of an import session for its first audio stream.
#pragma once

class LAsSession;
class LAsStream;

namespace Velmora {

class LString;

// The first audio stream of `session` (imported from `path`), which the caller then owns. False, with
// the log line of the failure, when counting or fetching fails or there is none; streams looked at
// and not handed out are deleted.
bool FirstAudioStream(LAsSession& session, const LString& path, LAsStream*& stream);

} // namespace Velmora
