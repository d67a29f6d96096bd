// The DV writer's registration, interfaces, file-name pattern and settings.
#include "DvWriterTestSupport.h"

#include "COM/TaskMemory.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterGraph/Uuids.h"
#include "FilterDoubles/TestSectorSize.h"
#include "os/Path.h"
#include "os/Text.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using namespace DvWriterTests;

constexpr IID kUnknownIid{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// Loads the filter through the module's own class table, so the registration data and the object
// are both checked as a host application would meet them.
TEST(DVWriterControl, RegistersForDvVideoAndAnswersItsInterfaces) {
    // The helper reports a problem as text, so the empty string means that name, class and media
    // type all match.
    EXPECT_EQ(SinkRegistrationProblem(DVFILESINK_MODULE, CLSID_DVWriter, u"Kovo raw DV File Writer",
                                      MEDIATYPE_Video, MEDIASUBTYPE_dvsd),
              "");
    ComPtr<IBaseFilter> filter = FilterFromModule(DVFILESINK_MODULE, CLSID_DVWriter);
    ASSERT_TRUE(filter);
    ComPtr<IUnknown> object = filter.As<IUnknown>(IID_IUnknown);
    const IID answered[] = {IID_IFileSinkFilter,   IID_IDVWriterControl,  IID_IDVWriterControl2,
                            IID_IDVWriterControl3, IID_IDVWriterControl4, IID_IBaseFilter,
                            IID_IMediaFilter,      IID_IPersist,          IID_IMediaPosition,
                            IID_IMediaSeeking};
    for (const IID& iid : answered) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(object->QueryInterface(iid, face.OutVoid()), S_OK);
    }
    // The four identifiers give one interface.
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> fourth;
    object->QueryInterface(IID_IDVWriterControl, first.OutVoid());
    object->QueryInterface(IID_IDVWriterControl4, fourth.OutVoid());
    EXPECT_EQ(first.get(), fourth.get());
    EXPECT_EQ(object->QueryInterface(IID_IDVWriterControl, nullptr), E_POINTER);
    ComPtr<IUnknown> none;
    // An identifier that the filter does not implement must give E_NOINTERFACE, not some default
    // interface.
    EXPECT_EQ(object->QueryInterface(kUnknownIid, none.OutVoid()), E_NOINTERFACE);
    ComPtr<IDVWriterControl> control = object.As<IDVWriterControl>(IID_IDVWriterControl);
    EXPECT_EQ(control->Reserved(1), E_NOTIMPL);
}

TEST(DVWriterControl, TheFileNameIsAPatternWithOneIntegerConversion) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    IFileSinkFilter* files = rig.files.get();
    EXPECT_EQ(files->SetFileName(nullptr, nullptr), E_POINTER);
    // U6: exactly one integer conversion, nothing else that formats.
    for (const char16_t* refused :
         {u"/tmp/cap.dv", u"/tmp/cap-%s.dv", u"/tmp/cap-%d-%d.dv", u"/tmp/cap-%*d.dv", u"/tmp/cap-%n.dv",
          u"/tmp/cap-%", u"/tmp/%p-%d.dv", u"/tmp/cap-%f.dv"}) {
        // In turn: no conversion, a string, two integers, a width taken from an argument, %n, a
        // lone percent sign, a pointer beside an integer, and a float. The pattern goes to the
        // output so that a failure tells which one was accepted.
        EXPECT_EQ(files->SetFileName(refused, nullptr), E_INVALIDARG) << Os::Utf16ToUtf8(refused);
    }
    for (const char16_t* taken :
         {u"/tmp/cap-%03d.dv", u"/tmp/100%%-%u.dv", u"/tmp/cap-%-5ld.dv", u"/tmp/%x.dv"}) {
        // Flags, widths and the l length modifier are allowed, and %% counts as a literal percent
        // sign, so u"/tmp/100%%-%u.dv" still has just one conversion.
        EXPECT_EQ(files->SetFileName(taken, nullptr), S_OK) << Os::Utf16ToUtf8(taken);
    }
    // The loop above left its last accepted pattern in place, so the wanted one is set again
    // before a number is formatted.
    ASSERT_EQ(files->SetFileName(u"/tmp/cap-%03d.dv", nullptr), S_OK);
    std::u16string name;
    ASSERT_TRUE(rig.writer->FormatFileName(7, name));
    EXPECT_EQ(name, u"/tmp/cap-007.dv");
    // F7: 261 characters give 0x800700CE and keep the pattern; 260 are taken.
    std::u16string longest = u"/tmp/%d";
    // The start has 7 characters, so 253 are appended to reach exactly 260. The limit applies to
    // the pattern as given, before any number is put in.
    longest.append(260 - longest.size(), u'a');
    EXPECT_EQ(files->SetFileName(longest.c_str(), nullptr), S_OK);
    const std::u16string tooLong = longest + u"b";
    EXPECT_EQ(files->SetFileName(tooLong.c_str(), nullptr), static_cast<HRESULT>(0x800700CEu));
    LPOLESTR current = nullptr;
    AM_MEDIA_TYPE type{};
    // A nonzero value put in beforehand shows that GetCurFile really clears the structure, since 0
    // is expected below.
    type.lSampleSize = 99;
    ASSERT_EQ(files->GetCurFile(&current, &type), S_OK);
    ASSERT_NE(current, nullptr);
    // The result is the pattern itself, not a formatted name, and it is still the 260-character
    // one, so the refused call changed nothing. The caller owns the string and frees it with
    // CoTaskMemFree.
    EXPECT_EQ(std::u16string(current), longest);
    CoTaskMemFree(current);
    EXPECT_EQ(type.majortype, MEDIATYPE_Video);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_dvsd);
    EXPECT_EQ(type.lSampleSize, 0u);
    EXPECT_EQ(type.pbFormat, nullptr);
    EXPECT_EQ(files->GetCurFile(nullptr, nullptr), E_POINTER);
}

TEST(DVWriterControl, SettingsAndTheirRefusals) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    IDVWriterControl* control = rig.control.get();
    EXPECT_EQ(control->SetOutputMode(6, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(control->SetOutputMode(0, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(control->SetOutputMode(3, 1, 8000000, 12), S_OK);
    // Mode 1 is accepted but its other three arguments are not stored: the values read back below
    // are still 1, 8000000 and 12 from the mode 3 call.
    EXPECT_EQ(control->SetOutputMode(1, 2, 5, 6), S_OK);
    int kind = 0;
    int rate = 0;
    int extra = 0;
    rig.writer->MpegParameters(kind, rate, extra);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(rate, 8000000);
    EXPECT_EQ(extra, 12);
    EXPECT_EQ(rig.writer->OutputMode(), 1);
    // 5 is 4 + 1, and only 1 remains of it; 4 is kept when it comes alone.
    EXPECT_EQ(control->SetSplitReasons(5), S_OK);
    EXPECT_EQ(rig.writer->SplitReasons(), 1);
    EXPECT_EQ(control->SetSplitReasons(4), S_OK);
    EXPECT_EQ(rig.writer->SplitReasons(), 4);
    EXPECT_EQ(control->GetLastFrameTime(nullptr), E_POINTER);
    EXPECT_EQ(control->GetAtn(nullptr, FALSE), E_POINTER);
    EXPECT_EQ(control->WouldSplit(nullptr), E_POINTER);
    // Starts as TRUE so that the check below proves the call wrote its answer.
    BOOL split = TRUE;
    EXPECT_EQ(control->WouldSplit(&split), S_OK);
    EXPECT_FALSE(split);
    EXPECT_EQ(control->ResetAtn(), S_OK);
    int atn = 0;
    // After a reset there is no track number to give: with FALSE the call fails, with TRUE it
    // succeeds and yields 0x7FFFFF, the largest 23-bit value.
    EXPECT_EQ(control->GetAtn(&atn, FALSE), E_FAIL);
    EXPECT_EQ(control->GetAtn(&atn, TRUE), S_OK);
    EXPECT_EQ(atn, 0x7FFFFF);
    EXPECT_EQ(control->SetSpacePath(nullptr), E_POINTER);
    const std::u16string tooLong(261, u'p');
    EXPECT_EQ(control->SetSpacePath(tooLong.c_str()), static_cast<HRESULT>(0x800700CEu));
    // The override is active only around SetSpacePath and is set back before the check, so 4096
    // can only come out if the writer read the sector size during that call and kept it.
    SetTestSectorSize(4096);
    const std::string folder = TestSupport::MakeScratchFolder("dvw-settings");
    EXPECT_EQ(control->SetSpacePath(Os::FromNativePath(folder).c_str()), S_OK);
    SetTestSectorSize(0);
    EXPECT_EQ(rig.writer->SectorSize(), 4096u);

    // Refused while recording.
    EXPECT_EQ(control->StopRecording(), S_OK); // nothing to stop
    EXPECT_EQ(control->StartRecording(), S_OK);
    // A second start is no error, but S_FALSE tells the caller that recording was already on.
    EXPECT_EQ(control->StartRecording(), S_FALSE);
    EXPECT_EQ(control->SetMaxFileSize(1, 0), E_FAIL);
    EXPECT_EQ(control->SetSpaceReserve(1, 0), E_FAIL);
    EXPECT_EQ(control->SetAcceptFlags(1), E_FAIL);
    EXPECT_EQ(control->SetOutputMode(2, 0, 0, 0), E_FAIL);
    // The track number range and the file number, unlike the settings above, may change in the
    // middle of a recording.
    EXPECT_EQ(control->SetAtnRange(1, 2), S_OK);
    EXPECT_EQ(control->SetFileNumber(3), S_OK);
    EXPECT_EQ(control->StopRecording(), S_OK);
    // The same calls that failed above now succeed, which ties the refusals to the recording state
    // and not to the arguments.
    EXPECT_EQ(control->SetMaxFileSize(1, 0), S_OK);
    EXPECT_EQ(control->SetSpaceReserve(1, 0), S_OK);
    EXPECT_EQ(control->SetAcceptFlags(63), S_OK);
    // Nothing was recorded: no file events.
    EXPECT_TRUE(OfCode(rig.TakeEvents(), EC_DVW_FILE_OPENED).empty());
}

TEST(DVWriterControl, RecordingNeedsMoreFreeSpaceThanTheReserve) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = TestSupport::MakeScratchFolder("dvw-space");
    ASSERT_EQ(rig.control->SetSpacePath(Os::FromNativePath(folder).c_str()), S_OK);
    // 52428800 is 50 * 1024 * 1024. Free space equal to the reserve is refused and a single byte
    // more is enough, so the comparison is strict. This test sets no reserve of its own.
    FreeSpaceOverride space(52428800);
    EXPECT_EQ(rig.control->StartRecording(), E_FAIL);
    space.Set(52428801);
    EXPECT_EQ(rig.control->StartRecording(), S_OK);
}

TEST(DVWriterControl, TheInputPinTakesDvVideoOnly) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    ComPtr<IPin> pin;
    ComPtr<IBaseFilter> filter;
    rig.writer->NonDelegatingQueryInterface(IID_IBaseFilter, filter.OutVoid());
    ASSERT_EQ(filter->FindPin(u"Input", pin.Out()), S_OK);
    AM_MEDIA_TYPE video = SimpleMediaType(MEDIATYPE_Video, MEDIASUBTYPE_dvsd);
    EXPECT_EQ(pin->QueryAccept(&video), S_OK);
    // Only the subtype differs from the accepted type, so a pin that looked at the major type
    // alone would fail here.
    AM_MEDIA_TYPE other = SimpleMediaType(MEDIATYPE_Video, MEDIASUBTYPE_PCM);
    EXPECT_NE(pin->QueryAccept(&other), S_OK);
    ULONG count = 0;
    // In DirectShow this answer means that the pin has no special internal connections to report.
    EXPECT_EQ(pin->QueryInternalConnections(nullptr, &count), E_NOTIMPL);
}

} // namespace
} // namespace Velmora
