// The channel auto scan between a client and the tuner device's scanner: the channel's region,
// colour standard and band (unchanged: no band mapping) with each frequency the client asks about.
// NolmAutoScan serves the plain scanner, NolmAutoScan2 the extended one with its parameter set.
// No lock of its own: the tuner input object calls it under its lock.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

namespace Velmora::NolmDevices {

class NolmBaseAutoScan {
public:
    NolmBaseAutoScan() = default;
    NolmBaseAutoScan(const NolmBaseAutoScan&) = delete;
    NolmBaseAutoScan& operator=(const NolmBaseAutoScan&) = delete;
    virtual ~NolmBaseAutoScan() = default;
    // S_FALSE when initialised already; 0x80043406 without a device; the scanner's failure.
    virtual HRESULT Initialize(LONG reserved, INolmTunerDevice* device) = 0;
    HRESULT Uninitialize(LONG reserved);
    HRESULT GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level, LONG* format);
    virtual HRESULT GetScanParams(REFIID iid, void** parameters) = 0;

protected:
    HRESULT InitializeWith(REFIID scanner, LONG reserved, INolmTunerDevice* device);

    NolmRef<INolmScanner> m_scanner;
};

class NolmAutoScan : public NolmBaseAutoScan {
public:
    HRESULT Initialize(LONG reserved, INolmTunerDevice* device) override;
    // 0x80040400: the plain scanner has no parameter set.
    HRESULT GetScanParams(REFIID iid, void** parameters) override;
};

class NolmAutoScan2 : public NolmBaseAutoScan {
public:
    HRESULT Initialize(LONG reserved, INolmTunerDevice* device) override;
    // The scanner's parameter set copied into a new bag of the core, queried for `iid`.
    HRESULT GetScanParams(REFIID iid, void** parameters) override;
};

} // namespace Velmora::NolmDevices
