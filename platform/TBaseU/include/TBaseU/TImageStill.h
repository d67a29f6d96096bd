// TImageStill: the common base of the still-picture kinds (read from a file's bytes, written by Encode).
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Open and Load keep the encoded bytes in memory (files up to 1 GiB); GetDimension reads only the
// header; GetImage decodes the whole picture into this object; GetPreview decodes and then shrinks the
// picture into the asked size (area average). Broken or foreign data gives negative results, never a
// crash; a decoded picture is at most 2^28 pixels.
class TBASEU_API TImageStill : public TImage {
public:
    // Mode 1 opens the file at `path` ('\\' read as '/' when the literal name is missing); mode 2, for
    // the kinds that are resources (ResourceType), the resource `path` names (OpenResource). 0 or
    // negative.
    int Open(const char16_t* path, int mode, int reserved = -1, int flags = 0) override;
    int Load(const void* bytes, int mode, size_t length) override;
    void Close() override;
    int GetDimension(int* width, int* height) override;
    int GetImage(uint32_t milliseconds) override;
    int GetPreview(int width, int height) override;

    // True when the opened bytes are of this kind (by their signature).
    bool IsOpen() const { return !m_source.empty(); }

protected:
    // Opening mode 2 of a kind that is a resource of `type` (an RT_ number or a type text): `path` is a
    // MAKEINTRESOURCEW id, or a path whose file name names the resource, in the current resource module
    // (TResource). With a current module the bytes are taken now (negative when it has no such
    // resource). Without one, an id fails (it names a resource of the module current now), while a
    // path's name is kept and its bytes are taken by the first GetDimension, GetImage or GetPreview
    // from the module current then.
    int OpenResource(const char16_t* path, const char16_t* type);
    // The resource type of the kind's pictures in a module (an RT_ number or a type text); null for a
    // kind that is not a resource, which refuses mode 2.
    virtual const char16_t* ResourceType() const;
    // Turns a resource's bytes into the kind's file bytes, which the decoder reads; false when they
    // cannot be. By default they are the file bytes already.
    virtual bool ResourceToFile(std::vector<uint8_t>& bytes) const;

    // The kind's decoder. ReadSize gives the picture size from the header; Decode builds the whole
    // picture into `picture` (and may set attributes on it). Both return false for foreign or broken
    // data; neither throws.
    virtual bool ReadSize(const uint8_t* bytes, size_t length, int& width, int& height) const = 0;
    virtual bool Decode(const uint8_t* bytes, size_t length, TImage& picture) const = 0;
    // A decode that may come out smaller than the full picture but never smaller than width x height
    // (a size of the picture's proportions); by default the full Decode.
    virtual bool DecodeReduced(const uint8_t* bytes, size_t length, int width, int height,
                               TImage& picture) const;

private:
    // Takes the decoded picture and its attributes.
    void Adopt(TImage& picture);
    // Reads a resource opened without a current module; false when there are still no bytes.
    bool FetchSource();
    // The resource `path` names (see OpenResource) of the current module, as file bytes.
    bool ReadResource(const char16_t* type, const char16_t* path, std::vector<uint8_t>& bytes) const;

    std::vector<uint8_t> m_source;
    std::u16string m_resourcePath;
    const char16_t* m_resourceType = nullptr;
};
