// What the rating tests share: a caption byte pair fed to the rating filter, and the volumes the sound
// renderer noted in its render log.
#pragma once

#include "FilterGraph/Interfaces.h"
#include "Nolm/NolmObjects.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Velmora::NolmVideoCapsule {

// One line-21 byte pair at stream time 0 into the input of a built graph's rating filter, as the
// decoder gives a picture's captions.
inline void FeedRatingFilter(IBaseFilter* rating) {
    ASSERT_NE(rating, nullptr);
    NolmRef<IPin> input;
    ASSERT_EQ(rating->FindPin(u"Input", reinterpret_cast<IPin**>(input.Out())), S_OK);
    NolmRef<IMemInputPin> receiver;
    ASSERT_EQ(input->QueryInterface(IID_IMemInputPin, receiver.Out()), S_OK);
    NolmRef<IMemAllocator> allocator;
    ASSERT_EQ(receiver->GetAllocator(reinterpret_cast<IMemAllocator**>(allocator.Out())), S_OK);
    IMediaSample* sample = nullptr;
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    BYTE* bytes = nullptr;
    ASSERT_EQ(sample->GetPointer(&bytes), S_OK);
    bytes[0] = bytes[1] = 0x80;
    sample->SetActualDataLength(2);
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 1;
    sample->SetTime(&start, &stop);
    EXPECT_EQ(receiver->Receive(sample), S_OK);
    sample->Release();
}

// The "put_Volume" lines of the render log, in order.
inline std::vector<std::string> VolumesPut(const std::string& log) {
    std::vector<std::string> volumes;
    std::istringstream lines(TestSupport::ReadFileBytes(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("put_Volume", 0) == 0) {
            volumes.push_back(line);
        }
    }
    return volumes;
}

} // namespace Velmora::NolmVideoCapsule
