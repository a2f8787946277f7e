#pragma once
// Files that survive a kill at any moment: the write goes to a temporary file beside the target, is synced,
// renamed over the target, and the folder is synced, so a reader finds either the old or the new contents.
#include <optional>
#include <string>
#include <string_view>

namespace quorrel {

// Creates missing folders on the way. On failure returns false and sets `error` (naming the path).
bool WriteFileDurably(const std::string& path, std::string_view contents, std::string* error = nullptr);
// Removes what processes that no longer run left in `folder` under `prefix` followed by their process id (a
// temporary file or folder of a process killed in the middle); returns how many it removed. Entries of
// running processes, this one included, are left alone.
int RemoveLeftoversOfDeadProcesses(const std::string& folder, const std::string& prefix);
// Whole file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace quorrel
