#pragma once
// Title data and title news as the game packages them (data/title_data.json, data/news.json), read by the
// backends that answer from packaged content, and the UTC time texts of the backend's wire format.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/backend.h"

namespace quorrel {

// Values are texts; an object or array in the file stands for its compact JSON text. A missing or broken file
// is logged and gives nothing.
std::map<std::string, std::string> LoadPackagedTitleData(const std::string& file);
// Newest first; items that are not well formed are logged and skipped.
std::vector<TitleNewsItem> LoadPackagedTitleNews(const std::string& file);

// "2024-05-01T12:00:00.250Z" for seconds since 1970 UTC, and back (with or without the fraction).
std::string UtcTimeText(double seconds);
std::optional<double> ParseUtcTimeText(const std::string& text);

} // namespace quorrel
