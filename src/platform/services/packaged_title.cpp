/*
 * Turns packaged JSON files into title data and news, and converts between UTC texts and seconds
 * since 1970. Both loaders go through one reader that logs a missing, unreadable or wrongly shaped
 * file and yields nothing, which they pass on as an empty result. News items are then checked one
 * at a time, so a bad item costs only itself. The time parser for whole seconds serves both the
 * news timestamps and the public parser that also takes a fraction.
 */
#include "platform/services/packaged_title.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "foundation/log_stream.h"
#include "platform/services/service_files.h"

namespace quorrel {

namespace {

using nlohmann::json;

void Log(LogLevel level, const std::string& text) {
    LogStream::Get().Write(level, text);
}

// "2024-05-01T12:00:00Z" as seconds since 1970 UTC.
std::optional<double> ParseUtcTime(const std::string& text) {
    std::tm tm{};
    char zone = 0;
    // All seven conversions must succeed and the last character read must be Z, so a text without
    // a zone, or with another one, is refused rather than read as UTC.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-05 becomes year 124, month 4.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would apply the device's time zone and shift the
    // result.
    return static_cast<double>(timegm(&tm));
}

// A packaged JSON file of the kind `isKind` accepts; none (and an error naming the file) otherwise.
std::optional<json> ReadPackagedJson(const std::string& file, const std::string& what, bool (json::*isKind)() const,
                                     const char* kindName) {
    std::string text, error;
    FileRead read = ReadServiceFile(file, text, error);
    if (read != FileRead::OK) {
        Log(LogLevel::Error, what + " " + file + ": " + (read == FileRead::MISSING ? "file not found" : error));
        return std::nullopt;
    }
    // With exceptions off, a syntax error gives a discarded value. That is neither an object nor
    // an array, so the kind check below catches broken JSON as well as the wrong shape.
    json doc = json::parse(text, nullptr, false);
    if (!(doc.*isKind)()) {
        Log(LogLevel::Error, what + " " + file + ": not a JSON " + kindName);
        return std::nullopt;
    }
    return doc;
}

} // namespace

std::map<std::string, std::string> LoadPackagedTitleData(const std::string& file) {
    std::map<std::string, std::string> data;
    std::optional<json> doc = ReadPackagedJson(file, "Title data", &json::is_object, "object");
    if (!doc)
        return data;
    // Title data values are texts; an object or array in the file stands for its compact JSON text.
    for (const auto& [key, value] : doc->items())
        data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return data;
}

std::vector<TitleNewsItem> LoadPackagedTitleNews(const std::string& file) {
    std::vector<TitleNewsItem> news;
    std::optional<json> packaged = ReadPackagedJson(file, "Title news", &json::is_array, "array");
    if (!packaged)
        return news;
    const json& doc = *packaged;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& item = doc[i];
        std::string where = "Title news " + file + " item " + std::to_string(i);
        // The defaults decide what may be absent: a missing Body becomes null and fails the test,
        // while a missing NewsId or Title becomes an empty text and passes. Checking the types
        // here also keeps the typed reads below from throwing.
        if (!item.is_object() || !item.value("Body", json()).is_string() ||
            !item.value("NewsId", json("")).is_string() || !item.value("Title", json("")).is_string()) {
            Log(LogLevel::Error,
                where + ": needs an object with a text \"Body\" and texts for \"NewsId\" and \"Title\"; skipped");
            continue;
        }
        TitleNewsItem entry;
        // An item without an id gets its position in the file, counted from 0 and including
        // skipped items, so the third item becomes "2".
        entry.NewsId = item.value("NewsId", std::to_string(i));
        entry.Title = item.value("Title", "");
        entry.Body = item["Body"].get<std::string>();
        // A missing Timestamp reads as null, which is neither number nor text, so the item is
        // skipped below.
        const json stamp = item.value("Timestamp", json());
        std::optional<double> seconds;
        if (stamp.is_number())
            seconds = stamp.get<double>();
        else if (stamp.is_string())
            seconds = ParseUtcTime(stamp.get<std::string>());
        if (!seconds) {
            Log(LogLevel::Error,
                where + ": \"Timestamp\" must be seconds or a text like 2024-05-01T12:00:00Z; skipped");
            continue;
        }
        entry.Timestamp = *seconds;
        news.push_back(std::move(entry));
    }
    // The stable sort keeps items with equal timestamps in file order.
    std::stable_sort(news.begin(), news.end(),
                     [](const TitleNewsItem& a, const TitleNewsItem& b) { return a.Timestamp > b.Timestamp; });
    return news;
}

std::string UtcTimeText(double seconds) {
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&whole, &tm);
    char text[64];
    // The fraction is cut, not rounded: 1714564800.25 gives 2024-05-01T12:00:00.250Z, and .9996
    // gives 999 rather than a four-digit 1000. The clamp keeps the field at three digits.
    int millis = static_cast<int>((seconds - double(whole)) * 1000);
    millis = std::clamp(millis, 0, 999);
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

std::optional<double> ParseUtcTimeText(const std::string& text) {
    // The date and time to whole seconds fill 19 characters, so a fraction starts at index 19. For
    // "2024-05-01T12:00:00.250Z" the part before the point gets its Z back and is parsed alone;
    // ".250" is then read below as 0.25 and added.
    std::optional<double> whole = ParseUtcTime(text.size() > 19 && text[19] == '.' ? text.substr(0, 19) + "Z" : text);
    if (!whole || text.size() <= 19 || text[19] != '.')
        return whole;
    double fraction = 0;
    if (std::sscanf(text.c_str() + 19, "%lf", &fraction) != 1 || text.back() != 'Z')
        return std::nullopt;
    return *whole + fraction;
}

} // namespace quorrel
