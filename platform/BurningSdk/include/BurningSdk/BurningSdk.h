/* The burning SDK: the C functions through which the drive manager opens sessions, reads drives and
 * media, erases, builds disc images from file trees and writes them. Real drives and "stdio:" image
 * files through libburn and libisofs, or the drives of an installed unit backend
 * (BurningSdk/UnitBackend.h). */
#pragma once

#include <stdint.h>

#define BURNINGSDK_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Results. Every function answers one of these; 0 is success. */
#define PRIMOSDK_OK 0
#define PRIMOSDK_CMDSEQUENCE 1   /* called out of order: no SDK, no image, or an operation runs */
#define PRIMOSDK_BUSY 3          /* the unit is busy with another operation */
#define PRIMOSDK_BADPARAM 4      /* a bad handle, unit, action or argument */
#define PRIMOSDK_NOSPACE 8       /* the image does not fit on the medium */
#define PRIMOSDK_RUNNING 10      /* the operation still runs */
#define PRIMOSDK_UNITERROR 14    /* the unit reports an error, or another owner holds it */
#define PRIMOSDK_NOTFOUND 18     /* a source file or folder does not exist */
#define PRIMOSDK_WRITEERROR 20   /* the write or erase failed on the unit or the image could not be made */
#define PRIMOSDK_USERABORT 24    /* the operation was aborted */
#define PRIMOSDK_NOTREADY 36     /* no medium is ready in the unit */

/* PrimoSDK_Init: initialised, and PrimoSDK_End is to be called when done. */
#define PRIMOSDK_INIT_END_NEEDED 1025

/* Medium codes (PrimoSDK_UnitInfo, PrimoSDK_DiscInfo2, PrimoSDK_UnitInfo2). */
#define PRIMOSDK_CDROM 513
#define PRIMOSDK_CDR 514
#define PRIMOSDK_CDRW 515
#define PRIMOSDK_DVDR 516
#define PRIMOSDK_DVDROM 517
#define PRIMOSDK_DVDRAM 518
#define PRIMOSDK_DVDRW 519
#define PRIMOSDK_DVDPRW 521
#define PRIMOSDK_DVDPR 528
#define PRIMOSDK_DVDPR9 532
#define PRIMOSDK_DVDR9 533
#define PRIMOSDK_NOMEDIUM 0

/* Disc status (PrimoSDK_DiscInfo). */
#define PRIMOSDK_DISC_CLOSED 769
#define PRIMOSDK_DISC_OPEN 770
#define PRIMOSDK_DISC_BLANK 772

/* The end of a list of units, speeds or medium codes. */
#define PRIMOSDK_LIST_END 0xFFFFFFFFu
/* Room of each speed and medium array the caller passes, in values. */
#define PRIMOSDK_LIST_ROOM 256
/* Room of identification, owner name, label and folder buffers, in bytes. */
#define PRIMOSDK_TEXT_ROOM 256
#define PRIMOSDK_LABEL_ROOM 128
#define PRIMOSDK_FOLDER_ROOM 260
/* The longest volume label an image gets; longer ones are cut. */
#define PRIMOSDK_LABEL_MAX 32

/* Actions of PrimoSDK_UnitVxBlock, PrimoSDK_UnitAIN and PrimoSDK_UnitLock. */
#define PRIMOSDK_LOCK 4
#define PRIMOSDK_UNLOCK 8
#define PRIMOSDK_GETLOCK 16

/* Codes of PrimoSDK_MoveMedium; PRIMOSDK_IMMEDIATE added makes the call return at once. */
#define PRIMOSDK_OPENTRAY 1
#define PRIMOSDK_CLOSETRAY 2
#define PRIMOSDK_IMMEDIATE 64

/* Flags of PrimoSDK_RunningStatus. */
#define PRIMOSDK_GETSTATUS 0x1000000u
#define PRIMOSDK_ABORT 0x2000000u

/* A source file that carries this extended attribute (any value) is written into images with the
 * hidden flag of its ISO 9660 and Joliet directory records set. */
#define PRIMOSDK_HIDDEN_ATTRIBUTE "user.velmora.hidden"

/* Texts (identification, labels, owner names, paths) are in the process's ANSI code page, paths as
 * the file system's bytes. "unit" points at the unit identifier: 65 + drive letter index. Every
 * pointer may be null where the value is not wanted, except the ones a function reads. Any thread may
 * call; calls on one handle are serialised. */

/* Opens the SDK for the process: PRIMOSDK_INIT_END_NEEDED. Init while open changes nothing. `release`
 * gets the version. */
BURNINGSDK_API uint32_t PrimoSDK_Init(uint32_t* release);
/* Ends what Init opened: drives are released, running operations aborted, handles dropped. */
BURNINGSDK_API uint32_t PrimoSDK_End(void);
BURNINGSDK_API uint32_t PrimoSDK_GetHandle(uint32_t* handle);
BURNINGSDK_API uint32_t PrimoSDK_ReleaseHandle(uint32_t handle);

/* Three lists each (reading, write-once and rewritable media), each ended by PRIMOSDK_LIST_END, in
 * speed steps (x). Arrays have PRIMOSDK_LIST_ROOM values. */
BURNINGSDK_API uint32_t PrimoSDK_UnitSpeeds(uint32_t handle, uint32_t* unit, uint32_t* cdSpeeds,
                                            uint32_t* dvdSpeeds, uint32_t* capabilities);
/* The unit's type: the medium code of the most capable medium the drive handles, whether or not a disc
 * is in it (PRIMOSDK_NOMEDIUM when it cannot be told); "VENDOR PRODUCT REV" (PRIMOSDK_TEXT_ROOM bytes);
 * `ready` 1 when a disc is ready in it. */
BURNINGSDK_API uint32_t PrimoSDK_UnitInfo(uint32_t handle, uint32_t* unit, uint32_t* mediumCode,
                                          char* identification, uint32_t* ready);
/* The medium codes the unit handles, ended by PRIMOSDK_LIST_END (PRIMOSDK_LIST_ROOM values). */
BURNINGSDK_API uint32_t PrimoSDK_UnitInfo2(uint32_t handle, uint32_t* unit, uint32_t* supported,
                                           uint32_t* defaultCode, uint32_t* bufferBytes, uint32_t* reserved);
BURNINGSDK_API uint32_t PrimoSDK_UnitReady(uint32_t handle, uint32_t* unit);
/* Disc status (772 blank, 770 appendable, 769 closed), sessions, erasable (1), tracks, used and free
 * 2048-byte sectors. PRIMOSDK_NOTREADY without a medium. */
BURNINGSDK_API uint32_t PrimoSDK_DiscInfo(uint32_t handle, uint32_t* unit, uint32_t* discStatus,
                                          uint32_t* sessions, uint32_t* erasable, uint32_t* tracks,
                                          uint32_t* usedSectors, uint32_t* freeSectors);
/* `writeProtected` is 1 for a protected medium; `mediumCode` the medium. */
BURNINGSDK_API uint32_t PrimoSDK_DiscInfo2(uint32_t handle, uint32_t* unit, uint32_t* mediumFamily,
                                           uint32_t* writeProtected, uint32_t* layers, uint32_t* mediumCode,
                                           uint32_t* reserved);
/* `requested` in hundredths of a speed step; `resulting` the speed the medium allows, the same unit. */
BURNINGSDK_API uint32_t PrimoSDK_GetDiscSpeed(uint32_t handle, uint32_t* unit, uint32_t requested,
                                              uint32_t* resulting);
/* Exclusive access under `owner` (PRIMOSDK_TEXT_ROOM bytes): PRIMOSDK_LOCK takes it, PRIMOSDK_UNLOCK
 * gives it back, PRIMOSDK_GETLOCK answers PRIMOSDK_UNITERROR with the holder's name when held. */
BURNINGSDK_API uint32_t PrimoSDK_UnitVxBlock(uint32_t handle, uint32_t* unit, uint32_t action, char* owner);
BURNINGSDK_API uint32_t PrimoSDK_UnitAIN(uint32_t handle, uint32_t* unit, uint32_t action);
BURNINGSDK_API uint32_t PrimoSDK_UnitLock(uint32_t handle, uint32_t* unit, uint32_t action);
BURNINGSDK_API uint32_t PrimoSDK_MoveMedium(uint32_t handle, uint32_t* unit, uint32_t code);
/* Starts an erase (mode 1 quick, 2 full, 4 other); PrimoSDK_RunningStatus follows it. */
BURNINGSDK_API uint32_t PrimoSDK_EraseMedium(uint32_t handle, uint32_t* unit, uint32_t mode);

/* Starts a new image for the first unit of `units` (ended by PRIMOSDK_LIST_END), with the volume
 * label (PRIMOSDK_LABEL_ROOM bytes, cut at PRIMOSDK_LABEL_MAX characters) and the folder its
 * temporary image file is made in (PRIMOSDK_FOLDER_ROOM bytes). */
BURNINGSDK_API uint32_t PrimoSDK_NewImage(uint32_t handle, uint32_t* units, char* label, uint32_t track,
                                          uint32_t flags, uint32_t swapThreshold, char* tempFolder);
/* Image paths start with "\\" and use "\\" between names ("\\VIDEO_TS\\VTS_01_1.VOB"). */
BURNINGSDK_API uint32_t PrimoSDK_AddFolder(uint32_t handle, const char* imagePath);
BURNINGSDK_API uint32_t PrimoSDK_AddFile(uint32_t handle, const char* imagePath, const char* sourcePath);
/* Starts writing the image: a tree with a VIDEO_TS folder as DVD-Video with UDF, any other tree as ISO
 * 9660 with Joliet and Rock Ridge names. `sectors` gets the 2048-byte sectors the image takes. */
BURNINGSDK_API uint32_t PrimoSDK_WriteImage(uint32_t handle, uint32_t flags, uint32_t speed, uint32_t* sectors);
BURNINGSDK_API uint32_t PrimoSDK_CloseImage(uint32_t handle);
/* The handle's running operation: PRIMOSDK_RUNNING while it runs, PRIMOSDK_OK when it has ended
 * well, PRIMOSDK_USERABORT after an abort, its error otherwise. PRIMOSDK_ABORT asks it to stop. */
BURNINGSDK_API uint32_t PrimoSDK_RunningStatus(uint32_t handle, uint32_t flags, uint32_t* currentSector,
                                               uint32_t* totalSectors);
/* The unit's last error: its command, sense key, additional sense code and qualifier. */
BURNINGSDK_API uint32_t PrimoSDK_UnitStatus(uint32_t handle, uint32_t* unit, uint32_t* command, uint32_t* sense,
                                            uint32_t* asc, uint32_t* ascq);

#ifdef __cplusplus
}
#endif
