// The AV/C driver's back end over the machine's IEEE 1394 buses (libraw1394, libavc1394): every node
// with a tape subunit is a unit; its transport commands, time code and raw frames go to the unit.
// Built with VELMORA_FIREWIRE.
#include "CaptureLibrary/AvcTapeDriver.h"

#include <libavc1394/avc1394.h>
#include <libavc1394/avc1394_vcr.h>
#include <libavc1394/rom1394.h>
#include <libiec61883/iec61883.h>
#include <libraw1394/csr.h>
#include <libraw1394/raw1394.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace Velmora {

namespace {

constexpr int kRetries = 2;
// The unit's first output plug control register (IEC 61883-1); its payload is bits 0 to 9.
constexpr nodeaddr_t kOutputPlug0 = CSR_REGISTER_BASE + 0x904;

// One unit on one bus. All calls share a single raw1394 handle, so each method that uses it holds
// m_lock for the whole exchange. When the port could not be opened the handle is null, and each of
// those methods tests for that.
class FireWireTape final : public AvcTapeBackEnd {
public:
    FireWireTape(int port, nodeid_t node) : m_handle(raw1394_new_handle_on_port(port)), m_node(node) {}
    FireWireTape(const FireWireTape&) = delete;
    FireWireTape& operator=(const FireWireTape&) = delete;
    ~FireWireTape() override {
        if (m_handle != nullptr) {
            raw1394_destroy_handle(m_handle);
        }
    }

    // True means that the code is known and its command was handed to the library; it does not
    // tell what the tape did. Unknown codes and a missing handle answer false.
    bool Command(int code) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_handle == nullptr) {
            return false;
        }
        switch (code) {
        case 1:
            avc1394_vcr_play(m_handle, m_node);
            return true;
        case 2:
            avc1394_vcr_pause(m_handle, m_node);
            return true;
        case 3:
            avc1394_vcr_stop(m_handle, m_node);
            return true;
        case 6:
            avc1394_vcr_rewind(m_handle, m_node);
            return true;
        case 7:
            avc1394_vcr_forward(m_handle, m_node);
            return true;
        default:
            if (code >= 8 && code <= 11) {
                // Fastest and slowest forward, fastest and slowest reverse.
                static constexpr int kSpeeds[] = {14, 1, -14, -1};
                // The code picks the speed by its distance from 8: 8 gives 14, 9 gives 1, 10 gives
                // -14 and 11 gives -1. The range test above keeps the index within the four
                // entries.
                avc1394_vcr_trick_play(m_handle, m_node, kSpeeds[code - 8]);
                return true;
            }
            return false;
        }
    }
    int Transport() override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_handle != nullptr && avc1394_vcr_is_playing(m_handle, m_node) != 0 ? CAPTURE_TRANSPORT_PLAY
                                                                                    : CAPTURE_TRANSPORT_STOP;
    }
    bool HasCassette() override { return true; }
    int64_t Position() override { return 0; }
    void Seek(int64_t) override {}
    bool Timecode(CAPTURE_TIMECODE& timecode) override {
        std::lock_guard<std::mutex> guard(m_lock);
        // Zeroed so that the text is terminated for sscanf. All four fields must be read,
        // otherwise there is no time code and the caller's structure stays untouched.
        char text[16] = {};
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
        if (m_handle == nullptr || avc1394_vcr_get_timecode2(m_handle, m_node, text) != 0 ||
            std::sscanf(text, "%2d:%2d:%2d:%2d", &hours, &minutes, &seconds, &frames) != 4) {
            return false;
        }
        // Packs two decimal digits into one byte, tens in the high half: 23 becomes 0x23. The time
        // 01:23:45:12 thus becomes 0x01234512. The DWORD result keeps the shift by 24 unsigned.
        const auto bcd = [](int value) { return static_cast<DWORD>((value / 10) << 4 | (value % 10)); };
        timecode = {30, 0, bcd(hours) << 24 | bcd(minutes) << 16 | bcd(seconds) << 8 | bcd(frames)};
        return true;
    }
    // The frame is both request and answer, overwritten in place. The length is in bytes and must
    // fill whole quadlets; 512 is the most that the 128 quadlets of the request hold. False means
    // that nothing was sent.
    bool Raw(uint8_t* frame, LONG length) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_handle == nullptr || length <= 0 || length % 4 != 0 || length > 512) {
            return false;
        }
        quadlet_t request[128];
        for (LONG i = 0; i < length / 4; ++i) {
            // The first byte goes to the top of the quadlet: 01 02 03 04 becomes 0x01020304, on a
            // machine of any byte order. The cast comes before the shift so that a byte of 0x80 or
            // more does not reach the sign bit of an int.
            request[i] = static_cast<quadlet_t>(frame[i * 4]) << 24 |
                         static_cast<quadlet_t>(frame[i * 4 + 1]) << 16 |
                         static_cast<quadlet_t>(frame[i * 4 + 2]) << 8 | frame[i * 4 + 3];
        }
        const quadlet_t* answer =
            avc1394_transaction_block(m_handle, m_node, request, static_cast<int>(length / 4), kRetries);
        if (answer == nullptr) {
            // A unit that gives no answer is reported as a response in the frame's first byte,
            // with true, so the caller reads it like any other response; the other bytes are still
            // the request.
            frame[0] = AVC_RESPONSE_NOT_IMPLEMENTED;
            return true;
        }
        for (LONG i = 0; i < length / 4; ++i) {
            frame[i * 4] = static_cast<uint8_t>(answer[i] >> 24);
            frame[i * 4 + 1] = static_cast<uint8_t>(answer[i] >> 16);
            frame[i * 4 + 2] = static_cast<uint8_t>(answer[i] >> 8);
            frame[i * 4 + 3] = static_cast<uint8_t>(answer[i]);
        }
        // Must follow the copy above: the answer lies in the library's own buffer, which this call
        // gives back.
        avc1394_transaction_block_close(m_handle);
        return true;
    }

private:
    std::mutex m_lock;
    raw1394handle_t m_handle;
    nodeid_t m_node;
};

// Each char becomes one UTF-16 unit without decoding, which is exact for ASCII such as the hex
// digits of the device path.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

} // namespace Velmora

// The tape subunits on the buses now; a unit seen before keeps its back end.
extern "C" __attribute__((visibility("default"))) void
VelmoraAvcTapeUnits(std::vector<Velmora::AvcTapeUnitInfo>* units) {
    using namespace Velmora;
    static std::mutex lock;
    static std::map<uint64_t, std::shared_ptr<FireWireTape>> known;
    if (units == nullptr) {
        return;
    }
    // A handle without a port serves only to count the ports; each port then gets a handle of its
    // own for the scan.
    raw1394handle_t bus = raw1394_new_handle();
    if (bus == nullptr) {
        return; // no IEEE 1394 support on this machine
    }
    raw1394_portinfo ports[16];
    const int portCount = raw1394_get_port_info(bus, ports, 16);
    raw1394_destroy_handle(bus);
    std::lock_guard<std::mutex> guard(lock);
    // The library returns the number of ports present, which may be more than the 16 it was given
    // room for, hence the second limit. A negative count on failure skips the loop.
    for (int port = 0; port < portCount && port < 16; ++port) {
        raw1394handle_t handle = raw1394_new_handle_on_port(port);
        if (handle == nullptr) {
            continue;
        }
        const int nodes = raw1394_get_nodecount(handle);
        for (int n = 0; n < nodes; ++n) {
            // The upper ten bits, all ones, address the local bus and the lower six hold the node
            // number: node 2 is 0xFFC2.
            const nodeid_t node = static_cast<nodeid_t>(0xFFC0 | n);
            if (node == raw1394_get_local_id(handle) ||
                avc1394_check_subunit_type(handle, node, AVC1394_SUBUNIT_TYPE_VCR) != 1) {
                continue;
            }
            AvcTapeUnitInfo info;
            const uint64_t guid = rom1394_get_guid(handle, node);
            for (int i = 0; i < 8; ++i) {
                // Most significant byte first: i = 0 shifts by 56, i = 7 by 0.
                info.eui64[i] = static_cast<uint8_t>(guid >> (56 - 8 * i));
            }
            // 16 digits and the terminator. The zero padding gives each unit a path of the same
            // length.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(guid));
            info.devicePath = u"\\\\?\\avc#ieee1394#" + Wide(hex);
            rom1394_directory directory{};
            if (rom1394_get_directory(handle, node, &directory) == 0) {
                if (directory.label != nullptr) {
                    // The label belongs to the directory, so it is copied before
                    // rom1394_free_directory releases it.
                    info.modelText = Wide(directory.label);
                    info.unitModelText = info.modelText;
                }
                rom1394_free_directory(&directory);
            }
            quadlet_t plug = 0;
            if (raw1394_read(handle, node, kOutputPlug0, sizeof plug, &plug) == 0) {
                // The register arrives in bus order, high byte first, so it is swapped before the
                // mask: 80 00 00 7A reads as 0x8000007A, whose low ten bits are 122. When the read
                // fails the payload keeps its default.
                info.opcr0Payload = ntohl(plug) & 0x3FF;
            }
            info.vcr = true;
            // A reference into the map: the first sight of a GUID creates an empty entry, and
            // filling it here is what makes the next scan find the same back end.
            auto& tape = known[guid];
            if (!tape) {
                tape = std::make_shared<FireWireTape>(port, node);
            }
            info.tape = tape;
            units->push_back(std::move(info));
        }
        raw1394_destroy_handle(handle);
    }
}
