// A TV recording's bookmark side file as the marker filter leaves it: the header, the property list
// (401 the length in ms), the type directory, a minute picture and a kind-8 record per detected segment.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace BookmarkFixture {

// `spans`: each segment's start and end in ms. False when the file cannot be written.
bool WriteBookmarkFile(const std::string& path, int64_t lengthMs,
                       const std::vector<std::pair<int64_t, int64_t>>& spans);

// The same with the stream definitions a reader of the streams needs (pictures, segments, audio
// modes) and a kind-3 record per audio mode: its start in ms and its flag word.
bool WriteBookmarkFile(const std::string& path, int64_t lengthMs,
                       const std::vector<std::pair<int64_t, int64_t>>& spans,
                       const std::vector<std::pair<int64_t, uint32_t>>& audioModes);

// Writes the recording's status (11181: 7 while recording, 2 once it ended) and its length in ms over
// the values in the file at `path`, in place, as the recorder updates them. False when it cannot.
bool UpdateBookmarkStatus(const std::string& path, int32_t status, int64_t lengthMs);

// A capsule's bookmark side file as the TV recorder writes it for a 352 x 240 MPEG recording: the
// format (107: 4) and picture size (123, 124), the recorder's status values (11181 `status`, 401
// `lengthMs`, 400 `bytes`), the picture and audio-mode definitions, the first 80 x 60 picture (kind 11,
// 14,400 bytes) and the stereo audio mode (kind 3, 2) at 0. False when it cannot be written.
bool WriteCapsuleBookmarkFile(const std::string& path, int32_t status, int64_t lengthMs, int64_t bytes);

// One of the recorder's status values (11181, 400, 401) written over the old one in place.
bool UpdateCapsuleValue(const std::string& path, uint32_t id, int64_t value);

} // namespace BookmarkFixture
