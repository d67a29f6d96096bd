// Fuzzes the object-file reader: the input is written as a file and read back object by object and
// record by record. What was read is written again as a file of its own (header, type directory, data
// object, records, the size and count patched) and read back: it holds the same entries and records.
// The side-file reader reads the same input: every record it hands out lies wholly inside the file.
#include "objectfile/ObjectFile.h"
#include "objectfile/SideFileReader.h"

#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace Velmora;

std::string InputPath(const char* name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/fuzz_objectfile_" +
           std::to_string(getpid()) + name;
}

void WriteBack(const ObjectFileContents& contents, const std::string& path) {
    CObjectFile out;
    if (out.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_WRITE) != S_OK) {
        return;
    }
    contents.header.Write(out);
    CTypeDirectory directory;
    for (const CTypeDirectoryEntry& entry : contents.typeDirectory.Entries()) {
        directory.AddEntry(entry.m_kind, entry.m_width, entry.m_height, entry.m_extra);
    }
    directory.Write(out);
    CRecordDataObject data(contents.data.Stream());
    data.WriteHead(out);
    for (const CMarkerRecord& record : contents.records) {
        data.Account(record);
        record.Write(out);
    }
    const bool patched = contents.records.empty() || data.Patch(out) == S_OK;
    const bool written = !out.WriteFailed() && out.Close() == S_OK && patched;
    if (!written) {
        return;
    }
    CObjectFile in;
    ObjectFileContents again;
    if (in.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_READ) != S_OK ||
        FAILED(ReadObjectFile(in, again)) || again.records.size() != contents.records.size() ||
        again.typeDirectory.Entries().size() != contents.typeDirectory.Entries().size()) {
        std::abort(); // what was written cannot be read back whole
    }
    for (size_t i = 0; i < again.records.size(); ++i) {
        if (again.records[i].m_kind != contents.records[i].m_kind ||
            again.records[i].m_time != contents.records[i].m_time ||
            again.records[i].m_payload != contents.records[i].m_payload) {
            std::abort();
        }
    }
    in.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = InputPath(".bin");
    static const std::string copy = InputPath("-copy.bin");
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::fwrite(data, 1, size, out);
    }
    std::fclose(out);
    CObjectFile file;
    if (file.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_READ) == S_OK) {
        ObjectFileContents contents;
        const bool read = SUCCEEDED(ReadObjectFile(file, contents, 4096));
        file.Close();
        if (read && contents.hasHeader && contents.hasData) {
            WriteBack(contents, copy);
        }
    }
    side_file_reader reader;
    if (reader.Open(Os::FromNativePath(path).c_str()) == S_OK) {
        SideRecord record;
        for (int i = 0; i < 4096 && reader.ReadRecord(record) == S_OK; ++i) {
            if (record.position + record.length > size ||
                (SideRecord::IsBulk(record.type) && record.payload.size() != record.length - 20)) {
                std::abort();
            }
        }
    }
    std::remove(path.c_str());
    std::remove(copy.c_str());
    return 0;
}
