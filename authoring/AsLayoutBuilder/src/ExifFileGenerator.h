// ExifFileGenerator: writes the disc's original still pictures into a camera-style picture tree
// (DCIM, numbered folders, numbered JPEG files with Exif data) inside the DVD image folder.
#pragma once

#include "QelThread/QelObservable.h"
#include "Utility/LCommandResult.h"

#include <memory>

class QelObserver;

namespace Velmora {

class ILDvdStructManager;

// The command id of the picture export's results.
inline constexpr LCommandId ASLAYOUTBUILDER_EXPORT_STILLS = static_cast<LCommandId>(6004);

// An export's report: started, one progress record per picture (done x 100 / total), then completed
// with 100; or, after a failure, failed with error 1. The total is the number of stills of the
// structure, counted when the export starts.
class LExifFileGenerateResult : public LCommandResult {
public:
    explicit LExifFileGenerateResult(unsigned total);
    ~LExifFileGenerateResult() override;
    unsigned GetTotal() const { return m_total; }

private:
    unsigned m_total;
};

class ExifFileGeneratorObservable : public QelObservable {
public:
    ~ExifFileGeneratorObservable() override;
    // Marks the observable changed and hands `record` to every observer on the calling thread.
    void Send(void* record) {
        setChanged();
        notifyObservers(record);
    }
};

// One export per Generate call; observers are called on the export's own thread while Generate waits.
class ExifFileGenerator {
public:
    // OutOfMemoryException "ExifFileGenerator::ExifFileGenerator" when its state cannot be made.
    explicit ExifFileGenerator(ILDvdStructManager& manager);
    ~ExifFileGenerator();
    ExifFileGenerator(const ExifFileGenerator&) = delete;
    ExifFileGenerator& operator=(const ExifFileGenerator&) = delete;

    void AddObserver(QelObserver* observer);
    void RemoveObserver(QelObserver* observer);
    // Removes the old DCIM folder of the DVD image folder (read-only marks included), then exports
    // every still list into DCIM/100RLCFT, DCIM/101RLCFT, ... and returns when the export has ended.
    // A picture that is a JPEG with Exif data is copied as it is; any other is written anew with the
    // maker, model and software names, its dates, its pixel size and its orientation.
    int Generate();

private:
    ILDvdStructManager& m_manager;
    std::unique_ptr<ExifFileGeneratorObservable> m_observable;
};

} // namespace Velmora
