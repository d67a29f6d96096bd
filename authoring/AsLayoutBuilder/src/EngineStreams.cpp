// The first audio stream of an import session.
#include "EngineStreams.h"

#include "AsBridge/LAsObjects.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"

namespace Velmora {

// Walks the session's streams by index and stops at the first audio one. The output argument is
// written only on success, so after false it still holds what the caller put there.
bool FirstAudioStream(LAsSession& session, const LString& path, LAsStream*& stream) {
    unsigned long count = 0;
    if (session.GetStreamCount(count).IsError()) {
        LFILE_LOG(u"Failed to get audio stream count: \"%s\"\n", path);
        return false;
    }
    for (unsigned long index = 0; index < count; ++index) {
        LAsStream* candidate = nullptr;
        if (session.GetStream(index, candidate).IsError() || candidate == nullptr) {
            LFILE_LOG(u"Failed to get audio stream: \"%s\"\n", path);
            // Covers an error that still handed out a stream; deleting null does nothing.
            delete candidate;
            return false;
        }
        LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
        // A stream whose type cannot be read is passed over like one of another type.
        if (!candidate->GetType(type).IsError() && type == LAsStream::STREAM_AUDIO) {
            stream = candidate;
            return true;
        }
        delete candidate;
    }
    LFILE_LOG(u"Failed to Get stream from sessoin %s!\n", path);
    return false;
}

} // namespace Velmora
