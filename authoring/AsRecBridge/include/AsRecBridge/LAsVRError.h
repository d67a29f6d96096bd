// LAsVRError: an authoring-engine result code as the DVD-VR bridge answers it, with its English text.
#pragma once

#include "AsRecBridge/AsRecBridgeExport.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LString.h"

// The codes 1 to 48 of the engine interface.
enum AS_ErrorValue : AS_Error {
    AS_Error_BufferOverflow = 1,
    AS_Error_ChapterExists = 2,
    AS_Error_ChapterOverflow = 3,
    AS_Error_DeviceError = 4,
    AS_Error_DeviceNotReady = 5,
    AS_Error_DeviceSelected = 6,
    AS_Error_Fatal = 7,
    AS_Error_FileExists = 8,
    AS_Error_FileNotFound = 9,
    AS_Error_FolderExists = 10,
    AS_Error_FolderNotFound = 11,
    AS_Error_InvalidFile = 12,
    AS_Error_InvalidFolder = 13,
    AS_Error_InvalidIndex = 14,
    AS_Error_InvalidLanguageCode = 15,
    AS_Error_InvalidMediaType = 16,
    AS_Error_InvalidMetadata = 17,
    AS_Error_InvalidMetadataName = 18,
    AS_Error_InvalidOperation = 19,
    AS_Error_InvalidParameter = 20,
    AS_Error_InvalidProgramType = 21,
    AS_Error_InvalidProjectType = 22,
    AS_Error_InvalidReference = 23,
    AS_Error_InvalidStreamFormat = 24,
    AS_Error_InvalidStreamType = 25,
    AS_Error_InvalidStringType = 26,
    AS_Error_InvalidStylePackage = 27,
    AS_Error_InvalidTime = 28,
    AS_Error_InvalidTimeUnit = 29,
    AS_Error_InvalidTrackType = 30,
    AS_Error_MediaFull = 31,
    AS_Error_MetadataNotFound = 32,
    AS_Error_MetadataTypeMismatch = 33,
    AS_Error_NotEnoughStorage = 34,
    AS_Error_NotFound = 35,
    AS_Error_NotImplemented = 36,
    AS_Error_NotInitialized = 37,
    AS_Error_NotSupported = 38,
    AS_Error_PreviewError = 39,
    AS_Error_PreviewExists = 40,
    AS_Error_PreviewNotLoaded = 41,
    AS_Error_ReentrantCall = 42,
    AS_Error_StyleNotFound = 43,
    AS_Error_StylesetsLoaded = 44,
    AS_Error_TrackCountOverflow = 45,
    AS_Error_TransitionNotFound = 46,
    AS_Error_UnsupportedVersion = 47,
    AS_Error_UserCancelled = 48,
};

// A plain value: 0 is no error. Every operation of the bridge answers one.
class ASRECBRIDGE_API LAsVRError {
public:
    LAsVRError();
    LAsVRError(const AS_Error& code);
    LAsVRError(const LAsVRError& other);
    LAsVRError& operator=(const LAsVRError& other);
    ~LAsVRError();

    AS_Error GetErrorCode() const;
    bool IsError() const;
    // Code 5: the drive has no usable media.
    bool IsDeviceNotReadyError() const;
    // Code 31: a write found the disc full.
    bool IsMediaFull() const;
    // The engine's English text of the code ("Unknown error" for a code it does not have), with
    // its placeholders as they are.
    Velmora::LString GetErrorString() const;

private:
    AS_Error m_errorCode;
};
