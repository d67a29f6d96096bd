// Makes the image file of a job: DVD-Video trees through genisoimage, other trees through libisofs.
#pragma once

#include "ImageTree.h"

#include <atomic>
#include <memory>
#include <string>

namespace Velmora::BurningSdk::Detail {

// One image. Prepare measures it (and stages what genisoimage reads in a private folder of the job's
// temporary folder); Write makes the file; Cancel, from any thread, stops a Write that runs. The
// destructor removes the staging folder. The image file itself belongs to the caller.
class ImageMaker {
public:
    explicit ImageMaker(ImageJob job);
    ~ImageMaker();
    ImageMaker(const ImageMaker&) = delete;
    ImageMaker& operator=(const ImageMaker&) = delete;

    // SDK result; `sectors` gets the image's size in 2048-byte sectors.
    uint32_t Prepare(uint32_t& sectors);
    // Writes the image into `imagePath` (an empty file the caller made): PRIMOSDK_OK,
    // PRIMOSDK_USERABORT after Cancel, PRIMOSDK_WRITEERROR when it could not be made.
    uint32_t Write(const std::string& imagePath);
    void Cancel();
    // Removes the staging folder and frees the image's sources once Write is done (the destructor
    // does so too). Not while Write runs.
    void Release();

    struct Backend;

private:
    ImageJob job_;
    std::unique_ptr<Backend> backend_;
    std::atomic<bool> cancelled_{false};
};

// Removes a folder tree that this SDK made (links are removed, never followed).
void RemoveTree(const std::string& path);

} // namespace Velmora::BurningSdk::Detail
