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

#ifdef __cplusplus
}
#endif
