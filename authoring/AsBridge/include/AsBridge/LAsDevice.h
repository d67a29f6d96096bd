// LAsDevice: a disc drive as the authoring engine sees it.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "AsBridge/LAsProject.h"
#include "CoreKit/LString.h"

// Holds the engine's device record. Deleted by its caller. Every failing code is logged; outputs are
// written on success only, except the capacity (handed to the engine) and the capability and media
// flags (all cleared on failure). One thread at a time.
class ASBRIDGE_API LAsDevice : public LAsBase {
public:
    enum MediaState : int { MEDIA_BLANK = 0, MEDIA_APPENDABLE = 1, MEDIA_UNKNOWN_STATE = 2, MEDIA_COMPLETE = 3, MEDIA_NONE = 4 };
    // Engine media types 1 to 13 as 0 to 12; MEDIA_TYPE_UNKNOWN for any other.
    enum MediaType : int { MEDIA_TYPE_FIRST = 0, MEDIA_TYPE_LAST = 12, MEDIA_TYPE_UNKNOWN = 13 };
    enum State : int { STATE_0 = 0, STATE_1 = 1, STATE_2 = 2, STATE_3 = 3, STATE_UNKNOWN = 4 };
    enum Type : int { TYPE_0 = 0, TYPE_1 = 1, TYPE_2 = 2, TYPE_UNKNOWN = 3 };
    enum Edit : int { EDIT_DEFAULT = 0, EDIT_1 = 1 };

    struct Caps {
        unsigned char canReadDvd = 0, canWriteDvdMinus = 0, canWriteDvdPlus = 0, canWriteDoubleLayer = 0, canTestWrite = 0;
    };
    struct MediaAttrs {
        unsigned char isBlank = 0, isErasable = 0, isFormattable = 0, isWritable = 0, isDoubleLayer = 0;
    };

    // Selects the engine's device `index`; on success `*device` is a new wrapper the caller deletes.
    static LAsError SelectDevice(unsigned long index, LAsDevice** device);

    LAsError Deselect();
    LAsError GetName(Velmora::LString& name);
    LAsError GetIDStrings(Velmora::LString& vendor, Velmora::LString& product, Velmora::LString& version);
    LAsError GetType(Type& type);
    LAsError GetState(unsigned long which, State& state);
    LAsError GetCaps(Caps& caps);
    LAsError GetSpeedCount(unsigned long& count);
    LAsError GetSpeed(unsigned long index, unsigned long& speed);
    LAsError SetSpeed(unsigned long speed);
    // Formattable repeats the engine's erasable flag.
    LAsError GetMediaAttrs(MediaAttrs& attrs);
    LAsError GetMediaCapacity(unsigned long long& bytes);
    LAsError GetMediaState(MediaState& state);
    LAsError GetMediaType(MediaType& type);
    LAsError EjectMedia();
    // Erases with the device alone: the function and user data are not used.
    LAsError EraseMedia(ProgressFunction function, void* userData);
    LAsError FindProject(const Velmora::LString& name);
    LAsError SetCopyCount(unsigned long count);
    LAsError SetMediaEdit(Edit edit);
    LAsError SetMediaEject(bool eject);
    LAsError SetMediaErase(bool erase);
    LAsError SetTestMode(bool testMode);
    // No engine call; always no error.
    LAsError SetMediaSpinup(bool spinup);
    LAsError GetError();
    LAsError GetErrorMessage(Velmora::LString& message);
    // Calls the progress function when one is set (false otherwise); yields the processor once.
    bool CallProgressProcFunc(double progress, const Velmora::LString& text) const;

private:
    ProgressFunction progress_ = nullptr;
    void* progressUserData_ = nullptr;
};
