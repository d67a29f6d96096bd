// How the tours put their results into an output folder that may hold earlier ones: each result is
// built beside its place under a staging name of this process and swapped in whole, so a run killed
// at any moment leaves the earlier result as it was, and the next run takes away the staging names a
// dead one recorded (LRunRecord).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace OutputStaging {

// ".<target>.partial-<process id>": what this run builds beside `target`.
std::string StagingName(const char* target);

// Takes away, in `out`, everything whose name starts with one of the staging names a killed run
// recorded (a name that does not start with '.' or holds a '/' is passed over).
void ReclaimStaging(const std::filesystem::path& out, const std::vector<std::string>& names);

// Puts the whole `staged` folder or file in place of `target` in one step, so that at every moment
// `target` is either the earlier result or the new one. A file is replaced by rename itself; an
// earlier folder is exchanged with the new one and then removed.
bool ReplaceWhole(const std::filesystem::path& staged, const std::filesystem::path& target);

} // namespace OutputStaging
