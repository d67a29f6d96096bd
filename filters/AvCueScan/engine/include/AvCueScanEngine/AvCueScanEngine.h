/* The scene-analysis engine of the marker filter: C functions over opaque modules. Each module is made
 * by its Create function (through an out-pointer), set up by its Init function, driven by its feed
 * functions and freed by its Destroy function, which also clears the caller's pointer. Every function
 * answers an int32_t code: 0 success, a negative AVCUE_* failure, or the positive count or bit set its
 * comment names. Times are milliseconds from the start of the stream. The engine owns no thread and
 * takes no lock; it allocates at Init only and writes its files with C streams, integers big-endian. */
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define AVCUE_API __attribute__((visibility("default")))
#else
#define AVCUE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Failure codes shared by every module. */
enum {
    AVCUE_OK = 0,
    AVCUE_MISSING = -1,        /* a required object or argument is missing */
    AVCUE_FILE = -2,           /* a file cannot be opened, read or written, or is too short */
    AVCUE_NO_MEMORY = -3,
    AVCUE_NO_BUFFER = -4,      /* a section has no buffer to read into */
    AVCUE_NOTHING_MORE = -5,   /* nothing more to take, or a ring would overflow */
    AVCUE_QUEUE_EMPTY = -6,
    AVCUE_WRONG_MAGIC = -8,
    AVCUE_WRONG_FORMAT = -9,   /* the result file's format byte is not 0 */
    AVCUE_WRONG_KIND = -10,    /* a record kind or input kind outside the supported set */
    AVCUE_BAD_RATE = -20,
    AVCUE_BAD_CHANNELS = -21,
    AVCUE_UNSUPPORTED = -25,   /* an MPEG video feature the parser does not take */
    AVCUE_CORRUPT_SLICE = -28
};

/* Section mask bits of the feature store. */
enum {
    AVCUE_AUDIO_SIGNATURE = 0x01, /* "zqa" */
    AVCUE_AUDIO_LEVEL = 0x02,     /* "zqp" */
    AVCUE_PICTURE_SIGNATURE = 0x04, /* "zqv" */
    AVCUE_PICTURE_LEVEL = 0x08,   /* "zqq" */
    AVCUE_CUTS = 0x10,            /* "zqc" */
    AVCUE_TEXT = 0x20,            /* "zqt" */
    AVCUE_EVENTS = 0x40           /* "zqe" */
};

typedef struct FeatureStore FeatureStore;
typedef struct AudioLevels AudioLevels;
typedef struct FrameSignature FrameSignature;
typedef struct VideoScanner VideoScanner;
typedef struct ResultQueue ResultQueue;

/* A block of 16-bit little-endian PCM. The feature side's record owns `data` when `owned` is not 0
 * (freed by AudioFormatDestroy); byteCount is the detector's (-1: samples x channels x 2). */
typedef struct AudioFormat {
    int32_t bitsPerSample;
    int32_t channels;
    int32_t sampleRate;
    int32_t samples; /* per channel */
    int16_t* data;
    int32_t byteCount;
    int32_t owned;
} AudioFormat;

/* A detector result: start ms, nominal length s and seven further values. */
typedef int32_t ResultRecord[9];

/* Feature store: seven sections, their dump files ("%s.%s" of the dump base and the extension) and
 * the result file (the result base and ".zqf"). */
AVCUE_API int32_t FeatureStoreCreate(FeatureStore** store);
AVCUE_API int32_t FeatureStoreInit(FeatureStore* store, int32_t capacity, int32_t mask);
AVCUE_API int32_t FeatureStoreOpenDumps(const char* base, FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreFlush(FeatureStore* store, int32_t mask);
/* 2 when at least one cut moved, 0 when none. */
AVCUE_API int32_t FeatureStoreTakeCuts(FeatureStore* store, VideoScanner* scanner);
AVCUE_API int32_t FeatureStoreCloseDumps(FeatureStore* store, int32_t mask);
/* The mask of the sections written (old result file | dumps found), or a negative code. */
AVCUE_API int32_t FeatureStoreFinalize(const char* resultBase, const char* dumpBase);
AVCUE_API int32_t FeatureStoreRemoveDumps(const char* base, int32_t mask);
AVCUE_API int32_t FeatureStoreDestroy(FeatureStore** store);
/* The steps of the merge, each over the masked sections. */
AVCUE_API int32_t FeatureStoreReadDumpHeaders(const char* base, FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreReserve(FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreReadDumpBodies(FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreCloseReaders(FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreReadResultFile(const char* base, FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreCopySections(FeatureStore* target, const FeatureStore* source, int32_t mask);
AVCUE_API int32_t FeatureStoreWriteResultFile(const char* base, const FeatureStore* store, int32_t mask);
AVCUE_API int32_t FeatureStoreMarkSilences(FeatureStore* store);

/* Audio spectral signatures and loudness every 256 ms; 1 when records were made. */
AVCUE_API int32_t AudioLevelsCreate(AudioLevels** analyser);
AVCUE_API int32_t AudioLevelsInit(AudioLevels* analyser);
AVCUE_API int32_t AudioLevelsFeed(FeatureStore* store, const AudioFormat* format, AudioLevels* analyser);
AVCUE_API int32_t AudioLevelsDestroy(AudioLevels** analyser);
AVCUE_API int32_t AudioFormatCreate(AudioFormat** format);
AVCUE_API int32_t AudioFormatDestroy(AudioFormat** format);

/* Picture signatures and brightness every 500 ms; 1 when a record pair was made. */
AVCUE_API int32_t FrameSignatureCreate(FrameSignature** module);
AVCUE_API int32_t FrameSignatureInit(FrameSignature* module);
AVCUE_API int32_t FrameSignatureSample(FeatureStore* store, FrameSignature* module, VideoScanner* scanner);
AVCUE_API int32_t FrameSignatureDestroy(FrameSignature** module);

/* Video scanner. Kind 5: MPEG-1/MPEG-2 video elementary stream in buffers of any size. Feed answers
 * 0 (nothing new), 1 (a thumbnail was completed), 3 (completed, and it starts a new shot), 4 (the
 * sequence end code) or a negative code; the scanner stays usable after a failure. */
AVCUE_API int32_t VideoScannerCreate(VideoScanner** scanner);
AVCUE_API int32_t VideoScannerInit(VideoScanner* scanner, int32_t capacity, int32_t kind);
AVCUE_API int32_t VideoScannerFeed(VideoScanner* scanner, const uint8_t* data, int32_t width, int32_t height,
                                   int32_t length);
AVCUE_API int32_t VideoScannerWidth(const VideoScanner* scanner);
AVCUE_API int32_t VideoScannerHeight(const VideoScanner* scanner);
AVCUE_API int32_t VideoScannerLatest(const VideoScanner* scanner);
/* 90 x 60 pixels of red, green, blue, top row first; null for an index no longer (or not yet) held. */
AVCUE_API const uint8_t* VideoScannerThumbnail(const VideoScanner* scanner, int32_t index);
AVCUE_API int32_t VideoScannerThumbnailTime(const VideoScanner* scanner, int32_t index);
AVCUE_API int32_t VideoScannerThumbnailValue(const VideoScanner* scanner, int32_t index);
AVCUE_API int32_t VideoScannerCurrentTime(const VideoScanner* scanner);
AVCUE_API int32_t VideoScannerPictureCount(const VideoScanner* scanner);
AVCUE_API int32_t VideoScannerNextCut(VideoScanner* scanner);
AVCUE_API int32_t VideoScannerDestroy(VideoScanner** scanner);

/* Result queue of the detector: a ring of records, oldest first. */
AVCUE_API int32_t ResultQueueCreate(ResultQueue** queue);
AVCUE_API int32_t ResultQueueInit(ResultQueue* queue, int32_t capacity);
AVCUE_API int32_t ResultQueuePush(ResultQueue* queue, const int32_t record[9]);
AVCUE_API int32_t ResultQueuePop(ResultQueue* queue, int32_t record[9]);
AVCUE_API int32_t ResultQueueDestroy(ResultQueue** queue);

/* Settings of the boundary detector. mode bits: 0x01, 0x02, 0x04, 0x08 search commercials of 10, 15,
 * 30 and 60 s; 0x10 reports boundary silences; 0x20 needs all four anchors of a commercial (and adds
 * 100 to the threshold offset); 0x40 switches the commercial search off. levelUnit is the starting
 * loudness reference, adaptive 1 lets it follow the recording, thresholdOffset is subtracted from every
 * candidate score and libraryPath names the signature library file (null: none). Create gives mode 14,
 * unit 100, adaptive 1, offset 0 and no library. */
typedef struct DetectorSettings {
    int32_t mode;
    int32_t levelUnit;
    int32_t adaptive;
    int32_t thresholdOffset;
    const char* libraryPath;
} DetectorSettings;

typedef struct BoundaryDetector BoundaryDetector;
typedef struct SignatureLibrary SignatureLibrary;

AVCUE_API int32_t DetectorSettingsCreate(DetectorSettings** settings);
AVCUE_API int32_t DetectorSettingsDestroy(DetectorSettings** settings);
/* The detector's PCM record: 16 bits, 2 channels, 48000 Hz, 0 samples, byte count -1. */
AVCUE_API int32_t DetectorAudioFormatCreate(AudioFormat** format);
AVCUE_API int32_t DetectorAudioFormatDestroy(AudioFormat** format);

/* Boundary detector: finds commercials and programme-boundary silences in the PCM of a recording (any
 * rate of 8000 Hz or more, one or two channels) and the picture cuts the caller notes. Feed and Finish
 * answer the number of result records they added to the queue (pop that many), or a negative code;
 * a failure inside Feed leaves the results it added before the failure queued, not counted. Destroy
 * first writes the signature library file when the settings named one. */
AVCUE_API int32_t BoundaryDetectorCreate(BoundaryDetector** detector);
AVCUE_API int32_t BoundaryDetectorInit(BoundaryDetector* detector, const DetectorSettings* settings);
AVCUE_API int32_t BoundaryDetectorFeed(ResultQueue* queue, const AudioFormat* format, BoundaryDetector* detector);
AVCUE_API int32_t BoundaryDetectorNoteCut(BoundaryDetector* detector, int32_t time);
AVCUE_API int32_t BoundaryDetectorFinish(ResultQueue* queue, BoundaryDetector* detector);
AVCUE_API int32_t BoundaryDetectorDestroy(BoundaryDetector** detector);

/* Signature library: up to 4096 audio signatures of detected commercials, most recently used first,
 * kept in the file "path" ("PCAL", big-endian) when a path of at most 127 characters is given. */
AVCUE_API int32_t SignatureLibraryCreate(SignatureLibrary** library);
AVCUE_API int32_t SignatureLibraryInit(SignatureLibrary* library, const char* path);
/* Writes the file when a path is set (-2 when it cannot be written), then frees the library. */
AVCUE_API int32_t SignatureLibraryDestroy(SignatureLibrary** library);
AVCUE_API int32_t SignatureLibrarySetUnit(SignatureLibrary* library, int32_t unit);
/* The nearest entry by squared distance over the 20 bytes (the first on ties; -1 and the largest int32
 * when empty); answers 1 when that distance is below 655, else 0. */
AVCUE_API int32_t SignatureLibraryNearest(const SignatureLibrary* library, const uint8_t signature[20],
                                          int32_t position, int32_t* index, int32_t* distance);
/* Counts a use of the matching entry, or adds the signature (replacing the least recently used one
 * when full); answers the index of that entry. */
AVCUE_API int32_t SignatureLibraryRegister(SignatureLibrary* library, const uint8_t signature[20], int32_t position,
                                           int32_t aux1, int32_t aux2);

#ifdef __cplusplus
}
#endif
