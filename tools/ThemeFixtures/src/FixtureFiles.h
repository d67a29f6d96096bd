// The pieces of the theme fixture builder: pictures and sound, layout and style files, and the
// small XML helpers they share.
#pragma once

#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include <cstdint>
#include <string>

namespace Velmora {
class LXmlFileWriter;
}

namespace Velmora::ThemeFixtures::Detail {

using Rect = PictureRect;

// A flat picture with a darker band across its middle; throws std::runtime_error naming the file.
void WritePicture(const std::string& path, int width, int height, uint32_t rgb);
// One second of a quiet 440 Hz tone, 48 kHz 16-bit stereo PCM in a RIFF WAVE file.
void WriteBgm(const std::string& path);

// The layout file and every style file of one theme in the folder of one video system.
void WriteLayout(const std::string& folder, const FixtureTheme& theme, bool pal);

// XML helpers over LXmlFileWriter with UTF-8 texts. Open starts the document for `path`.
void Open(LXmlFileWriter& writer, const std::string& path);
void StartElement(LXmlFileWriter& writer, const char* tag);
void Attribute(LXmlFileWriter& writer, const char* name, const std::string& value);
void Attribute(LXmlFileWriter& writer, const char* name, int value);
// Saves and closes the writer; throws std::runtime_error naming `path` when that fails.
void Save(LXmlFileWriter& writer, const std::string& path);

} // namespace Velmora::ThemeFixtures::Detail
