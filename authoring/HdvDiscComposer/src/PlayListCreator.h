// The playlists of an HD data disc: PlayList.nlpl (SMIL 2.0 with the media platform's elements, UTF-8)
// and PlayList.wpl (UTF-16 little-endian).
#pragma once


#include "BurnDiscDataHolder.h"

#include "HdvDiscComposer/LCodeConvertor.h"

#include "CoreKit/LString.h"

#include <string>

namespace Velmora {

class BurnDiscClipInfo;

// The namespace name of the media platform's elements in PlayList.nlpl.
inline constexpr const char16_t* kNlNamespace = u"urn:velmora:media-platform:nl";

// Serialize writes the playlist of one disc: false (and no file at the path) for an empty path, an
// unknown disc, a text the builder refuses (a clip that cannot be measured included) or a failed write.
// Titles, names and file names are escaped as markup. Borrows the data holder. One thread at a time.
class BasePlayListCreator {
public:
    BasePlayListCreator(const BurnDiscDataHolder& data, uint32_t kind) : m_data(data), m_convertor(kind) {}
    virtual ~BasePlayListCreator() = default;
    bool Serialize(const LString& path, uint32_t discIndex);

protected:
    virtual bool buildText(std::u16string& text, const BurnDiscClipInfoList& list) const;

private:
    const BurnDiscDataHolder& m_data;
    LCodeConvertor m_convertor;
};

class NlPLCreator : public BasePlayListCreator {
public:
    explicit NlPLCreator(const BurnDiscDataHolder& data) : BasePlayListCreator(data, 7) {}

protected:
    bool buildText(std::u16string& text, const BurnDiscClipInfoList& list) const override;

private:
    static void appendVideo(std::u16string& text, BurnDiscClipInfo& clip);
};

class WPLCreator : public BasePlayListCreator {
public:
    explicit WPLCreator(const BurnDiscDataHolder& data) : BasePlayListCreator(data, 6) {}

protected:
    bool buildText(std::u16string& text, const BurnDiscClipInfoList& list) const override;
};

// Writes the 67-byte autorun file that starts the disc launcher, hidden; false (and no file) when it
// cannot be written.
class AutoRunInfCreator {
public:
    bool Serialize(const LString& path);
};

} // namespace Velmora
