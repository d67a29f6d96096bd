// The hardware tests' fixture: SimTv's tuner "T" with a call log in a scratch folder of the test (the
// registry there too), the core loaded from "Nolm.dll" beside the tests, bags of the core, and a
// converter callback that notes the events it hears.
#pragma once

#include "NolmChannelInfo.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::NolmDevices::HalTesting {

// Runs the core against a simulated tuner whose description and call log are plain files in a
// scratch folder. SetUp points the registry and the simulator there through environment variables
// and only then creates the core. Tests build property bags with Bag and Source, hand an Events
// object to a converter, wait for what it hears, and check through Lines which calls reached the
// simulated hardware. The empty function below exists for its address, from which the loader finds
// the core's library.
inline void CoreAnchor() {}

// The identifier in braces, a blank and the tuner's name. The T has to match the name in kTuner;
// kDeviceHead is the same without it, for tests that name other tuners.
inline constexpr char16_t kDeviceName[] = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} T";
inline constexpr char16_t kDeviceHead[] = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} ";
// The log line is missing here because its path is known only at run time; Scenario puts it in
// front.
inline constexpr char kTuner[] = "[tuner]\nname = T\nbands = 0 0 1, 0 0 0x120\nsupported = 1\nstandards = 0x10\n"
                          "channels = 0 200\nfrequencies = 44000000 870000000 62500\ncapabilities = 0x48\n"
                          "qwire = no\nextra = 2\naudioin = 8 4 0x10; 1 1 0\naudioout = 8 4; 2 0x10\n"
                          "procamp = 1 0 255 1 128, 4 -10 10 1 0, 0x200 0 100 1 50\n";

// The converter events it hears.
class Events final : public NolmUnknown<INolmConverterCallback> {
public:
    Events() : NolmMulti(IID_INolmConverterCallback) {}
    HRESULT OnConverterEvent(void*, LONG event, LONG, VARIANT descriptor) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(event);
        // A value is stored for every event, 0 where the descriptor carries no number, so that
        // m_values[i] always belongs to m_events[i]. ValuesOf depends on that.
        m_values.push_back(descriptor.vt == VT_I4 ? descriptor.lVal : 0);
        NolmRef<INolmMedia> bag;
        VARIANT mission;
        VariantInit(&mission);
        // Set anew by each event, so a later event without a bag turns it back to false. The null
        // check has to come before the QueryInterface on the same pointer.
        m_withMission = descriptor.vt == VT_UNKNOWN && descriptor.punkVal != nullptr &&
                        SUCCEEDED(descriptor.punkVal->QueryInterface(IID_INolmMedia, bag.Out())) &&
                        SUCCEEDED(bag->GetProperty(NOLM_PROPERTY_CLIENT_PRIORITY, &mission));
        m_changed.notify_all();
        return S_OK;
    }
    // Searches everything heard so far, so an event that came before the call counts and returns
    // at once. The lock is given up while waiting, which lets the callback in; after 30 seconds
    // without the event the answer is false.
    bool WaitFor(LONG event) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(30), [&] {
            return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
        });
    }
    // Returns a copy made under the lock, so the caller can walk it while further events arrive.
    std::vector<LONG> Heard() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    // The numbers that came with `event`, in order.
    std::vector<LONG> ValuesOf(LONG event) {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<LONG> values;
        // With events 5, 7, 5 and values 1, 0, 3, asking for 5 gives 1 and 3.
        for (size_t i = 0; i < m_events.size(); ++i) {
            if (m_events[i] == event) {
                values.push_back(m_values[i]);
            }
        }
        return values;
    }
    // The last descriptor named the resource's new owner's mission.
    bool WithMission() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_withMission;
    }

private:
    // Guards the two lists and the flag, since callbacks may come from another thread than the
    // test's.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<LONG> m_events;
    std::vector<LONG> m_values;
    bool m_withMission = false;
};

class HalTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("hal");
        // Set before the core is created, so that whatever it looks up while starting already
        // comes from the scratch folder.
        setenv("VELMORA_REGISTRY_DIR", m_folder.c_str(), 1);
        m_log = m_folder + "/calls.log";
        m_scenario = m_folder + "/tuners";
        Scenario(kTuner);
        setenv("VELMORA_SIMTV", m_scenario.c_str(), 1);
        // A failed ASSERT in SetUp keeps the test body from running, so tests may use m_core
        // without a check.
        ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreAnchor), u"Nolm.dll", CLSID_NolmManager,
                                          nullptr, 0, IID_INolmCsManager, m_core.Out()),
                  S_OK);
        ASSERT_EQ(m_core->Initialize(0, 4, 0, 0), S_OK);
    }
    // Also removes a variable that SetUp does not set, so a test that sets it needs no cleanup.
    // The core is still alive here: m_core lets go of it when the fixture is destroyed.
    void TearDown() override {
        unsetenv("VELMORA_SIMTV");
        unsetenv("VELMORA_NOLM_ARBITER");
    }

    // The scenario replaced in one step (the enumerator's watcher never reads half of it).
    void Scenario(const std::string& tuners) {
        TestSupport::WriteFileBytes(m_scenario + ".new", "log = " + m_log + "\n" + tuners);
        // The temporary name is in the same folder, so the rename stays within one file system and
        // replaces the old file in one step.
        std::filesystem::rename(m_scenario + ".new", m_scenario);
    }
    NolmRef<INolmMedia> Bag(std::initializer_list<std::pair<LONG, int32_t>> numbers, const char16_t* device = nullptr) {
        NolmRef<INolmMedia> bag;
        m_core->CreateObject(1, IID_INolmMedia, bag.Out());
        for (const auto& [id, number] : numbers) {
            bag->PutProperty(id, IntegerValue(number));
        }
        if (device != nullptr) {
            VARIANT name;
            VariantInit(&name);
            name.vt = VT_BSTR;
            name.bstrVal = SysAllocString(device);
            bag->PutProperty(NOLM_PROPERTY_DEVICE_ID, name);
            // Frees the string allocated above; the bag was given the VARIANT, not the ownership
            // of it.
            VariantClear(&name);
        }
        return bag;
    }
    // Mission 0 means a source without a client: neither the priority nor the client name is put
    // into the bag.
    NolmRef<INolmMedia> Source(int32_t mission = 0, const std::u16string& device = kDeviceName) {
        NolmRef<INolmMedia> source = Bag({{NOLM_PROPERTY_MEDIA_KIND, 5}}, device.c_str());
        if (mission != 0) {
            source->PutProperty(NOLM_PROPERTY_CLIENT_PRIORITY, IntegerValue(mission));
            VARIANT client;
            VariantInit(&client);
            client.vt = VT_BSTR;
            client.bstrVal = SysAllocString(u"HalTest");
            source->PutProperty(NOLM_PROPERTY_CLIENT_NAME, client);
            VariantClear(&client);
        }
        return source;
    }
    // The log's lines that start with `head`.
    std::vector<std::string> Lines(const std::string& head) const {
        std::vector<std::string> lines;
        std::string text = TestSupport::ReadFileBytes(m_log);
        for (size_t at = 0; at < text.size();) {
            // A last line without a newline ends at the text's size. For "ab\ncd" the lines end at
            // 2 and 5, and the next start, 6, stops the loop.
            const size_t end = std::min(text.find('\n', at), text.size());
            if (text.compare(at, head.size(), head) == 0) {
                lines.push_back(text.substr(at, end - at));
            }
            at = end + 1;
        }
        return lines;
    }
    // Takes over a list allocated by the callee: copies it, then frees it. A null list gives an
    // empty vector whatever the count says, and CoTaskMemFree accepts null.
    static std::vector<LONG> Taken(LONG count, LONG* list) {
        std::vector<LONG> values(list, list + (list != nullptr ? count : 0));
        CoTaskMemFree(list);
        return values;
    }
    // Reads the integer member without looking at the type, so it suits only properties that hold
    // a number.
    static LONG Number(INolmMedia* bag, LONG id) {
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(bag->GetProperty(id, &value), S_OK) << id;
        return value.lVal;
    }

    std::string m_folder;
    std::string m_log;
    std::string m_scenario;
    NolmRef<INolmCsManager> m_core;
};

} // namespace Velmora::NolmDevices::HalTesting
