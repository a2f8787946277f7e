/*
 * Turns tagged text into styled runs, and counts, clips and strips those runs. ParseRichText cuts
 * the input at angle brackets and hands plain pieces to Parser::Text and bracket bodies to
 * Parser::Tag. Parser holds the open colours and the bold depth, which are stamped on each run as
 * it is made. A tag that Tag refuses goes back in as plain text, so the helpers report failure by
 * returning false and a refused tag leaves no run or style behind. Visible characters are counted
 * in UTF-8 code points, not bytes.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cctype>

namespace quorrel {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Strips one matching pair of quotes. The size check keeps a lone quote from serving as both ends,
// and spaces inside the quotes stay.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// Names match in any letter case; an unknown name returns false and leaves out as it was.
bool ParseColorValue(std::string_view value, Color& out) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#')
        return Color::TryParseHex(std::string(value).c_str(), out);
    struct Named {
        const char* Name;
        Color Value;
    };
    static const Named names[] = {
        {"red", {1, 0, 0}},   {"green", {0, 1, 0}},  {"blue", {0, 0, 1}},      {"white", {1, 1, 1}},
        {"black", {0, 0, 0}}, {"yellow", {1, 1, 0}}, {"orange", {1, 0.5f, 0}}, {"purple", {0.63f, 0.13f, 0.94f}},
    };
    std::string lower = Lower(value);
    for (const Named& n : names) {
        if (lower == n.Name) {
            out = n.Value;
            return true;
        }
    }
    return false;
}

// Accepts digits only, so a sign is refused and a tag can't set a negative index. The limit of six
// digits caps the value at 999999, which keeps the sum from overflowing.
bool ParseIndex(std::string_view value, int& out) {
    value = Unquote(value);
    if (value.empty() || value.size() > 6)
        return false;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

// Splits `key=value key2="value two"` into pairs; false when the text is not of that form.
bool ParseAttributes(std::string_view s, std::vector<std::pair<std::string, std::string>>& out) {
    size_t i = 0;
    while (true) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i == s.size())
            return true;
        size_t eq = s.find('=', i);
        if (eq == std::string_view::npos)
            return false;
        // Trimming allows spaces before the equals sign, as in `name =Coin`. A space left inside
        // the key means a word without a value came first, as in `big name=Coin`, and the whole
        // list is refused.
        std::string key = Lower(Trim(s.substr(i, eq - i)));
        if (key.empty() || key.find(' ') != std::string::npos)
            return false;
        i = eq + 1;
        while (i < s.size() && s[i] == ' ')
            ++i;
        size_t start = i;
        if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
            size_t close = s.find(s[i], i + 1);
            if (close == std::string_view::npos)
                return false;
            // A quoted value may contain spaces or be empty, unlike an unquoted one, which ends at
            // the first whitespace.
            out.emplace_back(key, std::string(s.substr(i + 1, close - i - 1)));
            i = close + 1;
            continue;
        }
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i == start)
            return false;
        out.emplace_back(key, std::string(s.substr(start, i - start)));
    }
}

class Parser {
public:
    std::vector<TextRun> runs;

    void Text(std::string_view s) {
        if (s.empty())
            return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Joining equal styles hides how the input was cut: "a < b" arrives as "a ", "<" and "
            // b" but ends up as one run.
            if (last.Kind == TextRunKind::Text && last.TagColor == CurrentColor() && last.Bold == (bold > 0)) {
                last.Content.append(s);
                return;
            }
        }
        TextRun run;
        run.Content = std::string(s);
        run.TagColor = CurrentColor();
        run.Bold = bold > 0;
        runs.push_back(std::move(run));
    }

    // True when the tag body (between the brackets) was understood and applied.
    bool Tag(std::string_view body) {
        // The lowered copy serves only to recognise the tag; values are cut from the original
        // body, so sprite names keep their letter case.
        std::string lower = Lower(Trim(body));
        if (lower == "b") {
            ++bold;
            return true;
        }
        if (lower == "/b") {
            // Bold is a depth, so in `<b><b>x</b>y</b>` the y is still bold. A stray closing tag
            // is swallowed and can't push the depth below zero.
            bold = std::max(0, bold - 1);
            return true;
        }
        if (lower == "/color") {
            if (!colors.empty())
                colors.pop_back();
            return true;
        }
        if (lower.rfind("color=", 0) == 0) {
            Color c;
            if (!ParseColorValue(Trim(body).substr(6), c))
                return false;
            colors.push_back(c);
            return true;
        }
        if (lower.rfind("sprite", 0) == 0)
            return Sprite(Trim(body).substr(6));
        return false;
    }

private:
    std::vector<Color> colors;
    // Number of open bold tags; text is bold while it is above zero.
    int bold = 0;

    std::optional<Color> CurrentColor() const {
        if (colors.empty())
            return std::nullopt;
        return colors.back();
    }

    // Takes what follows the word "sprite": either `=5` or whitespace and attributes. The run
    // joins the list only once everything has parsed.
    bool Sprite(std::string_view rest) {
        TextRun run;
        run.Kind = TextRunKind::Sprite;
        run.TagColor = CurrentColor();
        run.Bold = bold > 0;
        if (!rest.empty() && rest.front() == '=') {
            if (!ParseIndex(rest.substr(1), run.SpriteIndex))
                return false;
            runs.push_back(std::move(run));
            return true;
        }
        // Refuses a bare `<sprite>` as well as longer words such as `<sprites>`.
        if (rest.empty() || !std::isspace(static_cast<unsigned char>(rest.front())))
            return false;
        std::vector<std::pair<std::string, std::string>> attributes;
        if (!ParseAttributes(rest, attributes))
            return false;
        bool found = false;
        // Other keys are ignored, but a name that isn't empty or a valid index must be present. A
        // bad index refuses the tag even when a name was given.
        for (const auto& [key, value] : attributes) {
            if (key == "name" && !value.empty()) {
                run.SpriteName = value;
                found = true;
            } else if (key == "index") {
                if (!ParseIndex(value, run.SpriteIndex))
                    return false;
                found = true;
            }
        }
        if (!found)
            return false;
        runs.push_back(std::move(run));
        return true;
    }
};

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts once.
size_t CodePoints(std::string_view s) {
    return size_t(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Byte length of the first `n` code points of s.
size_t PrefixBytes(std::string_view s, size_t n) {
    size_t i = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the lead byte of the next code point, never inside one: for "aéb" and n = 2
            // it returns 3, after both bytes of é.
            if (n == 0)
                return i;
            --n;
        }
        ++i;
    }
    return s.size();
}

} // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
    Parser parser;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            parser.Text(text.substr(i));
            break;
        }
        parser.Text(text.substr(i, open - i));
        size_t close = text.find('>', open + 1);
        size_t nextOpen = text.find('<', open + 1);
        // Another '<' before the '>' means the first opened no tag: "a<b<b>c" gives plain "a<b"
        // and then bold "c".
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            // A lone '<' is plain text.
            parser.Text(text.substr(open, 1));
            i = open + 1;
            continue;
        }
        if (!parser.Tag(text.substr(open + 1, close - open - 1)))
            parser.Text(text.substr(open, close - open + 1));
        i = close + 1;
    }
    // A member of a local isn't moved on return by itself; without std::move the runs would be
    // copied.
    return std::move(parser.runs);
}

int CountVisibleCharacters(const std::vector<TextRun>& runs) {
    size_t n = 0;
    for (const TextRun& run : runs)
        n += run.Kind == TextRunKind::Sprite ? 1 : CodePoints(run.Content);
    return int(n);
}

// Whole runs are copied while they fit, and the first that doesn't is cut but keeps its style.
// With "Hi", a sprite and "you", a count of 4 gives "Hi", the sprite and "y".
std::vector<TextRun> ClipVisibleCharacters(const std::vector<TextRun>& runs, int count) {
    if (count < 0)
        return runs;
    std::vector<TextRun> out;
    size_t left = size_t(count);
    for (const TextRun& run : runs) {
        if (left == 0)
            break;
        if (run.Kind == TextRunKind::Sprite) {
            out.push_back(run);
            --left;
            continue;
        }
        size_t n = CodePoints(run.Content);
        if (n <= left) {
            out.push_back(run);
            left -= n;
            continue;
        }
        TextRun part = run;
        part.Content = run.Content.substr(0, PrefixBytes(run.Content, left));
        out.push_back(std::move(part));
        left = 0;
    }
    return out;
}

void RichTextContent::Set(std::string_view text) {
    if (text == source)
        return;
    source = std::string(text);
    // Parses the stored copy, because text may be a view into the old source, which the assignment
    // has just replaced.
    runs = ParseRichText(source);
    characterCount = CountVisibleCharacters(runs);
}

// Sprite runs have empty Content, so they add nothing.
std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseRichText(text))
        out += run.Content;
    return out;
}

} // namespace quorrel
