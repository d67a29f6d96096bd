// The two small parsers of the media-server source: a UPnP protocolInfo text (four ':'-separated
// fields, "http-get:*:video/mpeg:*") and the MIME type of its third field, with its parameters.
#pragma once

#include <map>
#include <string>

namespace Velmora {

class PKRMimeMap;

class PKRProtocolInfo {
public:
    PKRProtocolInfo() = default;
    virtual ~PKRProtocolInfo();

    // 0 when all four fields were found, 1 otherwise (the fields found so far stay). The content
    // format runs to the last ':', so a ':' inside a quoted parameter stays in it; with exactly two
    // ':' the content format and the additional info both hold the text after the second. Always
    // marks the record parsed.
    int Parse(const char16_t* text);
    // 1 when not parsed or the protocol is not exactly "http-get"; else 0 with the content format.
    int GetHttpGetContentFormat(std::u16string& format) const;
    // GetHttpGetContentFormat, then the map's Parse of the format: the first non-zero result.
    int ParseMimeType(PKRMimeMap& map) const;

    bool IsParsed() const { return parsed_; }
    const std::u16string& Protocol() const { return protocol_; }
    const std::u16string& Network() const { return network_; }
    const std::u16string& ContentFormat() const { return contentFormat_; }
    const std::u16string& AdditionalInfo() const { return additionalInfo_; }

private:
    bool parsed_ = false;
    std::u16string protocol_;
    std::u16string network_;
    std::u16string contentFormat_;
    std::u16string additionalInfo_;
};

class PKRMimeMap {
public:
    PKRMimeMap() = default;
    virtual ~PKRMimeMap();

    // 0, or 1 on a syntax error (the parameters read so far stay; the text and the parsed flag do not
    // change). A quoted value keeps its backslash escapes as they are.
    int Parse(const char16_t* text);
    // 1 when not parsed; else 0 with `matches` whether the MIME text starts with this map's type,
    // ignoring case (a map of "video" matches "video/mpeg").
    int IsMimeType(const char16_t* mimeText, bool& matches) const;

    bool IsParsed() const { return parsed_; }
    const std::u16string& Text() const { return text_; }
    const std::u16string& Type() const { return type_; }
    const std::map<std::u16string, std::u16string>& Parameters() const { return parameters_; }

private:
    bool parsed_ = false;
    std::u16string text_;
    std::u16string type_;
    std::map<std::u16string, std::u16string> parameters_;
};

// Whether a protocolInfo text offers, over http-get, a format whose type starts one of `mimeTypes`
// (ignoring case, as IsMimeType): Parse must answer 0 and the content format must parse.
template <class MimeTypes>
bool PKRProtocolInfoMatches(const char16_t* protocolInfo, const MimeTypes& mimeTypes) {
    PKRProtocolInfo info;
    PKRMimeMap map;
    if (info.Parse(protocolInfo) != 0 || info.ParseMimeType(map) != 0) {
        return false;
    }
    for (const auto& type : mimeTypes) {
        bool matches = false;
        if (map.IsMimeType(type.c_str(), matches) == 0 && matches) {
            return true;
        }
    }
    return false;
}

} // namespace Velmora
