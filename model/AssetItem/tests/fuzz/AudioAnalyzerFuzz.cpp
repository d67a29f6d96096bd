// Fuzz target: one of the WAV and MP3 readers over arbitrary bytes, as a file's content reaches it.
#include "ByteSource.h"
#include "MP3FileAnalyzer.h"
#include "WavFileAnalyzer.h"

#include "Utility/LAudioFormat.h"
#include "Utility/LVideoTime.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Velmora::MemoryByteSource source(data, size);
    Velmora::LAudioFormat format;
#if defined(VELMORA_FUZZ_MP3)
    Velmora::MP3FileAnalyzer::AnalyzeBytes(source, format);
#else
    Velmora::WavFileAnalyzer::AnalyzeBytes(source, format);
#endif
    return 0;
}
