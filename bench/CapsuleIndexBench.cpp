// The capsule plug-in's load pass over two hours of a recording's side files (the bookmark file with a
// picture every 10 s, its audio modes and segments; the seek index with two entries a second): every
// record an entry of the core's lists, against reading every byte of the same files, both inside the
// run, the median of 5 each. Prints "index ratio R (goal: at most 3)".
#include "BenchSupport.h"

#include "NolmExtendedStreamConverter.h"
#include "NolmVideoCapsuleModule.h"

#include "NolmShared/ModuleServices.h"

#include "objectfile/SideFileReader.h"
#include "os/Path.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Velmora;
using namespace Velmora::NolmVideoCapsule;

namespace {

// Writes two side files into the private folder, then times three passes over them in one process:
// raw block reads, record reads, and the plug-in's own load through a live core manager. Write
// lays the files down from Le, Cat and Record. Seconds runs a pass five times and returns the
// median, so whatever a pass adds to a captured variable is added five times. The source object
// must carry both paths before the load pass starts. The exit status comes from loading time over
// reading time; the record pass is only printed.
constexpr const char* kProgram = "bench_capsule_index";
constexpr int64_t kSeconds = 2 * 3600;
constexpr int64_t kTick = 10000000; // 100 ns a second

void Record(io_file& file, uint16_t type, int64_t time, const std::vector<uint8_t>& payload) {
    CMarkerRecord record;
    record.m_kind = type;
    record.m_time = time;
    record.m_payload = payload;
    record.Write(file);
}

// The low `bytes` bytes of `value`, lowest first: Le(0x1234, 4) gives 34 12 00 00. `bytes` must
// not exceed 8, as a shift by 64 or more is undefined.
std::vector<uint8_t> Le(uint64_t value, int bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    return out;
}

// A 12-byte payload, 8 bytes and then 4, both growing evenly with the half-second number: half 3
// gives 56400 and 45.
std::vector<uint8_t> Cat(int64_t half) {
    std::vector<uint8_t> out = Le(static_cast<uint64_t>(half) * 18800, 8);
    const std::vector<uint8_t> frame = Le(static_cast<uint64_t>(half) * 15, 4);
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// The order is fixed: file header, type directory, head of the data part, then the records in
// rising time within each kind. Returns the wide path, which the later passes open.
std::u16string Write(const std::string& path, std::initializer_list<uint16_t> slots, bool bookmarks) {
    const std::u16string wide = Os::FromNativePath(path);
    io_file file;
    if (file.Open(wide.c_str(), io_file::MODE_WRITE) != S_OK) {
        Bench::Abandon(kProgram, "cannot write " + path);
    }
    CFileHeaderObject().Write(file);
    CTypeDirectory definitions;
    for (uint16_t slot : slots) {
        definitions.AddEntry(slot, slot == 5 ? 80 : 0, slot == 5 ? 60 : 0, 0);
    }
    definitions.Write(file);
    CRecordDataObject(1).WriteHead(file);
    if (bookmarks) {
        // 14400 bytes is 80 x 60 at 3 bytes a pixel, the size that slot 5 is given in the
        // directory above.
        const std::vector<uint8_t> picture(14400, 0x5A);
        for (int64_t s = 0; s < kSeconds; s += 10) {
            Record(file, 11, s * kTick, picture);
            // Every 12th picture also gets a mode record, and the value alternates: 0x02 at 0 s,
            // 0x08 at 120 s, 0x02 again at 240 s.
            if (s % 120 == 0) {
                Record(file, 3, s * kTick, Le(s % 240 == 0 ? 0x02 : 0x08, 4));
            }
            // The payload is an end time 60 s after the record's own: the one at 600 s holds
            // 6600000000 ticks, too large for 4 bytes.
            if (s % 600 == 0) {
                Record(file, 8, s * kTick, Le(static_cast<uint64_t>((s + 60) * kTick), 8));
            }
        }
    } else {
        for (int64_t half = 0; half < 2 * kSeconds; ++half) {
            Record(file, 4, half * kTick / 2, Cat(half));
        }
    }
    // Record returns nothing, so a failed write shows only here, after the last record.
    if (file.WriteFailed()) {
        Bench::Abandon(kProgram, "cannot write " + path);
    }
    return wide;
}

double Seconds(const std::function<void()>& work) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Bench::Median(runs);
}

} // namespace

int main() {
    const std::filesystem::path& folder = Bench::PrivateFolder(kProgram);
    const std::u16string bookmarks = Write((folder / "rec.nlbm").string(), {5, 6, 8}, true);
    const std::u16string index = Write((folder / "rec.nlix").string(), {10}, false);

    uint64_t bytes = 0;
    const double reading = Seconds([&] {
        std::vector<uint8_t> buffer(64 * 1024);
        for (const std::u16string& path : {bookmarks, index}) {
            io_file file;
            file.Open(path.c_str(), io_file::MODE_READ);
            const uint64_t size = file.Size();
            for (uint64_t at = 0; at < size; at += buffer.size()) {
                // The last block is cut to what is left: a file of 70000 bytes is read as 65536
                // and then 4464.
                file.Read(buffer.data(), static_cast<DWORD>(std::min<uint64_t>(buffer.size(), size - at)));
            }
            // Grows in each of the five runs and is never reset, hence the division by 5 where it
            // is printed.
            bytes += size;
        }
    });

    // The records alone, read as the load pass reads them (printed beside, no goal).
    const double records = Seconds([&] {
        for (const std::u16string& path : {bookmarks, index}) {
            side_file_reader reader;
            reader.Open(path.c_str());
            SideRecord record;
            while (SUCCEEDED(reader.ReadRecordIndex(record))) {
            }
        }
    });

    // The core as the converter's manager, as the core hands itself to the plug-in.
    NolmRef<INolmCsManager> manager;
    NolmRef<INolmMedia> source;
    // The address of Record lies in this executable and tells the loader which module's folder to
    // look in for the core. The chain stops at the first failure, so the manager is used only once
    // it exists.
    if (FAILED(NolmDevices::CreateObjectFromLibrary(reinterpret_cast<const void*>(&Record), u"Nolm.dll",
                                                    CLSID_NolmManager, nullptr, 0, IID_INolmCsManager,
                                                    manager.Out())) ||
        FAILED(manager->Initialize(0, 0, 0, 0)) || FAILED(MakeBag(manager.Get(), source))) {
        Bench::Abandon(kProgram, "no core library beside the benchmark");
    }
    for (const auto& [id, path] : {std::pair<LONG, std::u16string>{516, bookmarks}, {518, index}}) {
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = SysAllocString(path.c_str());
        source->PutProperty(id, text);
        // Frees the string allocated above; the caller keeps ownership of what it passes in.
        VariantClear(&text);
    }
    LONG entries = 0;
    const double loading = Seconds([&] {
        // Each run makes a new converter, so no run finds lists left by the one before. The object
        // starts without a reference: the AddRef below takes the first one and the release at the
        // end gives it back, inside the timed part.
        CUnknown* made = CNolmExtendedStreamConverter::CreateInstance(nullptr, nullptr);
        auto* converter = static_cast<CNolmExtendedStreamConverter*>(made);
        converter->NonDelegatingAddRef();
        // Manager and source must both be set before OpenConverter, which does the load.
        if (converter->SetConverterCsManager(IID_INolmCsManager, manager.Get()) != S_OK ||
            converter->SetConverterSource(IID_INolmMedia, source.Get()) != S_OK ||
            converter->OpenConverter(0) != S_OK) {
            Bench::Abandon(kProgram, "the load pass failed");
        }
        NolmRef<INolmMediaList> types;
        converter->GetIndexList(IID_INolmMediaList, types.Out());
        types->GetCount(&entries);
        converter->NonDelegatingRelease();
    });
    std::printf("%s: %llu bytes of side files, %ld index types\n", kProgram, static_cast<unsigned long long>(bytes / 5),
                static_cast<long>(entries));
    std::printf("%s: reading the bytes %.4f s, the records alone %.4f s, the load pass %.4f s (medians of 5)\n",
                kProgram, reading, records, loading);
    // With 0.010 s for reading, a load pass of 0.025 s gives 2.5 and status 0; 0.031 s gives 3.1
    // and status 1.
    return Bench::AtMost("index ratio", loading / reading, 3.0) ? 0 : 1;
}
