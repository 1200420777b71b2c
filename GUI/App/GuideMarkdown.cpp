/*
 * Converts the guide's restricted Markdown into an HTML page. markdownToHTML walks the lines once
 * with three flags (inside code, list, table) and closes an open block when a line of another kind
 * arrives or the text ends. renderInline handles the spans inside each block: it escapes first,
 * then uses regexes for code, bold, italic, images and links. page wraps the body in a dark or
 * light style sheet. An optional ImageResolver maps image paths, and links that are not http(s),
 * qrc:/ or plain anchors are pointed at "#".
 */
#include "App/GuideMarkdown.h"

#include <array>
#include <cctype>
#include <regex>

namespace korvessa::gui::GuideMarkdown {
namespace {

// Only space and tab count as blank, so '\r' and other whitespace stay in a line.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// substr clamps to the text's length, so a prefix longer than the text simply fails to match.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Without a resolver the path is used as written.
std::string resolved(const ImageResolver& resolveImage, const std::string& path) {
    return resolveImage ? resolveImage(path) : path;
}

// Applies `pattern` left to right, letting `replace` build each replacement.
std::string replaceAll(const std::string& text, const std::regex& pattern,
                       const std::function<std::string(const std::smatch&)>& replace) {
    // Text between and after matches is copied unchanged; each replacement is built from its own
    // match, which std::regex_replace's fixed format cannot do.
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), pattern), end; it != end; ++it) {
        out.append(from, (*it)[0].first);
        out += replace(*it);
        from = (*it)[0].second;
    }
    out.append(from, text.cend());
    return out;
}

// Every '\n' ends a line, so "a\nb\n" gives "a", "b" and a final empty line, and empty input gives
// one empty line.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

struct ImageBlock {
    std::string alt;
    std::string source;
};

// Expects a line starting with "![". Alt is the text up to the first ']', which must be followed
// directly by '(', and the source runs to the last ')' on the line: "![Map](img/map.png)" gives
// alt "Map" and source "img/map.png", and "![a]()" gives an empty source.
std::optional<ImageBlock> imageBlock(const std::string& line) {
    const auto close = line.find(']', 2);
    if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != '(') return std::nullopt;
    const auto last = line.rfind(')');
    if (last == std::string::npos || last < close + 2) return std::nullopt;
    return ImageBlock{line.substr(2, close - 2), line.substr(close + 2, last - close - 2)};
}

// Dark colours are the default; the media query line overrides them for renderers that honour
// prefers-color-scheme.
const char* const kStyleSheet = R"(:root { color-scheme: dark light; }
body { font-family: "DejaVu Sans", "Helvetica Neue", sans-serif; font-size: 13px; line-height: 1.6; padding: 20px 28px 40px 28px; margin: 0; color: #e0e0e0; background: transparent; }
@media (prefers-color-scheme: light) { body { color: #1d1d1f; } code, pre { background: #f0f0f0; color: #1d1d1f; } table { border-color: #c0c0c0; } th { background: #e8e8e8; } td { border-color: #c0c0c0; } hr { border-color: #c0c0c0; } a { color: #0066cc; } blockquote { border-color: #c0c0c0; color: #555; } }
h1 { font-size: 22px; font-weight: 700; margin-top: 0; margin-bottom: 6px; padding-bottom: 8px; border-bottom: 1px solid #444; }
h2 { font-size: 17px; font-weight: 600; margin-top: 28px; margin-bottom: 10px; padding-bottom: 4px; border-bottom: 1px solid #333; }
h3 { font-size: 15px; font-weight: 600; margin-top: 22px; margin-bottom: 8px; }
h4 { font-size: 13px; font-weight: 600; margin-top: 18px; margin-bottom: 6px; }
p { margin: 8px 0; }
code { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; background: #2a2a2a; padding: 1px 5px; border-radius: 3px; }
pre { background: #1e1e1e; padding: 12px 14px; border-radius: 6px; overflow-x: auto; margin: 10px 0; }
pre code { background: none; padding: 0; font-size: 12px; }
table { border-collapse: collapse; width: 100%; margin: 10px 0; font-size: 12px; }
th, td { text-align: left; padding: 6px 10px; border: 1px solid #444; }
th { background: #2a2a2a; font-weight: 600; }
hr { border: none; border-top: 1px solid #444; margin: 24px 0; }
ul, ol { padding-left: 22px; margin: 8px 0; }
li { margin: 3px 0; }
a { color: #58a6ff; text-decoration: none; }
a:hover { text-decoration: underline; }
strong { font-weight: 600; }
blockquote { border-left: 3px solid #444; margin: 10px 0; padding: 4px 14px; color: #aaa; }
img { max-width: 100%; height: auto; border-radius: 6px; margin: 8px 0; }
.image-block { text-align: center; margin: 16px 0; }
.image-block img { max-width: 90%; box-shadow: 0 2px 8px rgba(0,0,0,0.3); }
.image-caption { font-size: 11px; color: #888; margin-top: 6px; font-style: italic; }
)";

// The light page: the same sheet with the light colours in place of the dark ones and without
// the media query, which QTextBrowser does not evaluate.
std::string lightStyleSheet() {
    static const std::array<std::pair<std::string_view, std::string_view>, 8> swaps{{
        {"color: #e0e0e0", "color: #1d1d1f"},
        {"#2a2a2a", "#ececec"},
        {"#1e1e1e", "#f0f0f0"},
        {"#444", "#c0c0c0"},
        {"#333", "#c0c0c0"},
        {"#58a6ff", "#0066cc"},
        {"color: #aaa", "color: #555"},
        {"color: #888", "color: #666"},
    }};
    std::string sheet = kStyleSheet;
    const auto media = sheet.find("@media");
    // Removes the single @media line, from its start through its newline.
    sheet.erase(media, sheet.find('\n', media) + 1 - media);
    for (const auto& [dark, light] : swaps) {
        // Searching resumes after the inserted text, so a light colour is never rescanned as a
        // dark one.
        for (auto at = sheet.find(dark); at != std::string::npos; at = sheet.find(dark, at + light.size())) {
            sheet.replace(at, dark.size(), light);
        }
    }
    return sheet;
}

}  // namespace

// Attributes built in this file use double quotes, so '"' is escaped while the single quote passes
// through unchanged.
std::string escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Lower-cases, keeps only letters, digits, '-' and whitespace, then turns each whitespace run into
// one '-': "Path Mappings & Setup" keeps "path mappings  setup" and becomes "path-mappings-setup".
std::string headingID(std::string_view headingText) {
    std::string kept;
    for (const char c : headingText) {
        const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' ||
            std::isspace(static_cast<unsigned char>(lower)) != 0) {
            kept += lower;
        }
    }
    std::string id;
    bool inSpace = false;
    for (const char c : kept) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!inSpace) id += '-';
            inSpace = true;
        } else {
            id += c;
            inSpace = false;
        }
    }
    return id;
}

// Outer bars are dropped before splitting, so "| a | b |" gives "a" and "b"; with only a leading
// bar, "| a | b" gives the same, and each cell is trimmed.
std::vector<std::string> tableCells(std::string_view row) {
    auto text = trimmed(row);
    if (text.size() >= 2 && text.front() == '|' && text.back() == '|') {
        text = text.substr(1, text.size() - 2);
    } else if (!text.empty() && text.front() == '|') {
        text.remove_prefix(1);
    }
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        cells.emplace_back(
            trimmed(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return cells;
}

// After '#', an anchor may hold only lower-case letters, digits, '-' and '_', which covers every
// id headingID produces: "#path-mappings" passes, "#Path" does not, and a bare "#" passes too.
bool isFollowableLink(std::string_view target) {
    if (startsWith(target, "#")) {
        return target.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_", 1) == std::string_view::npos;
    }
    return startsWith(target, "https://") || startsWith(target, "http://") || startsWith(target, "qrc:/");
}

// The span is escaped first, so the patterns run on escaped text and the tags they insert are not
// escaped again. Code runs first, bold runs before italic so "**x**" is not read as single stars,
// and images run before links so the link pattern never sees an image's brackets.
std::string renderInline(std::string_view span, const ImageResolver& resolveImage) {
    static const std::regex code("`([^`]+)`");
    static const std::regex bold(R"(\*\*([^*]+)\*\*)");
    static const std::regex italic(R"(\*([^*]+)\*)");
    static const std::regex image(R"(!\[([^\]]*)\]\(([^)]+)\))");
    static const std::regex link(R"(\[([^\]]+)\]\(([^)]+)\))");
    std::string html = escapeHTML(span);
    html = std::regex_replace(html, code, "<code>$1</code>");
    html = std::regex_replace(html, bold, "<strong>$1</strong>");
    html = std::regex_replace(html, italic, "<em>$1</em>");
    html = replaceAll(html, image, [&](const std::smatch& m) {
        return "<img src=\"" + resolved(resolveImage, m[2].str()) + "\" alt=\"" + m[1].str() +
               "\" style=\"max-width:100%;\">";
    });
    // A link whose target fails isFollowableLink keeps its text but points to "#".
    html = replaceAll(html, link, [](const std::smatch& m) {
        const std::string target = m[2].str();
        return "<a href=\"" + (isFollowableLink(target) ? target : std::string("#")) + "\">" + m[1].str() + "</a>";
    });
    return html;
}

// Each line takes the first rule that matches: code fence, code content, table row, heading, rule,
// list item, indented list content, blank, quote, image block, else paragraph; an open table or
// list closes as soon as a line of another kind arrives.
std::string markdownToHTML(std::string_view markdown, const ImageResolver& resolveImage) {
    const auto lines = splitLines(markdown);
    std::string html;
    bool inCode = false;
    bool inList = false;
    bool inTable = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        const bool lastLine = index + 1 == lines.size();
        const std::string_view trim = trimmed(line);

        // A fence toggles the code block; one opened on the last line is closed at once, so the
        // output stays balanced.
        if (startsWith(line, "```")) {
            html += inCode ? "</code></pre>\n" : "<pre><code>";
            inCode = !inCode;
            if (inCode && lastLine) {
                html += "</code></pre>\n";
                inCode = false;
            }
            continue;
        }
        if (inCode) {
            html += escapeHTML(line) + "\n";
            if (lastLine) html += "</code></pre>\n";
            continue;
        }
        // A blank line ends the list unless the next line is another item or is indented by two
        // spaces.
        if (inList && trim.empty()) {
            const bool continues =
                !lastLine && (startsWith(lines[index + 1], "- ") || startsWith(lines[index + 1], "* ") ||
                              startsWith(lines[index + 1], "  "));
            if (!continues) {
                html += "</ul>\n";
                inList = false;
            }
        }
        if (line.find('|') != std::string::npos && startsWith(trim, "|")) {
            // Separator rows such as "|---|:--:|" hold nothing but bars, dashes and colons; they
            // are skipped without touching inTable, so the first real row becomes the header row
            // of th cells.
            std::string rest;
            for (const char c : trim) {
                if (c != '|' && c != '-' && c != ':') rest += c;
            }
            if (trimmed(rest).empty()) continue;
            const char* cellTag = inTable ? "td" : "th";
            if (!inTable) html += "<table>\n";
            html += "<tr>";
            for (const auto& cell : tableCells(trim)) {
                html += std::string("<") + cellTag + ">" + renderInline(cell, resolveImage) + "</" + cellTag + ">";
            }
            html += "</tr>\n";
            inTable = true;
            if (lastLine) {
                html += "</table>\n";
                inTable = false;
            }
            continue;
        }
        if (inTable) {
            html += "</table>\n";
            inTable = false;
        }
        if (startsWith(line, "#")) {
            int level = 0;
            // The longest of the four marks that prefixes the line sets the level, so "### A"
            // gives h3.
            for (const std::string_view marks : {"####", "###", "##", "#"}) {
                if (startsWith(line, marks)) {
                    level = static_cast<int>(marks.size());
                    break;
                }
            }
            // The id comes from the unescaped heading text and gives the anchor that the guide's
            // "#" links point at.
            const std::string text(trimmed(std::string_view(line).substr(static_cast<std::size_t>(level))));
            const std::string tag = "h" + std::to_string(level);
            html +=
                "<" + tag + " id=\"" + headingID(text) + "\">" + renderInline(text, resolveImage) + "</" + tag + ">\n";
            continue;
        }
        if (trim == "---") {
            html += "<hr>\n";
            continue;
        }
        if (startsWith(line, "- ") || startsWith(line, "* ")) {
            if (!inList) html += "<ul>\n";
            inList = true;
            html += "<li>" + renderInline(std::string_view(line).substr(2), resolveImage) + "</li>\n";
            continue;
        }
        // Inside a list, a line indented by two spaces that starts with "- " or "* " adds an item
        // to the same list; other indented lines add nothing.
        if (inList) {
            if (startsWith(line, "  ")) {
                if (startsWith(trim, "- ") || startsWith(trim, "* ")) {
                    html += "<li>" + renderInline(trim.substr(2), resolveImage) + "</li>\n";
                }
                continue;
            }
            if (!trim.empty()) {
                html += "</ul>\n";
                inList = false;
            }
        }
        if (trim.empty()) continue;
        // Each ">" line becomes its own blockquote.
        if (startsWith(line, ">")) {
            html += "<blockquote><p>" + renderInline(trimmed(std::string_view(line).substr(1)), resolveImage) +
                    "</p></blockquote>\n";
            continue;
        }
        // An image on its own line becomes a centred block captioned by its alt text; if the line
        // does not parse, it falls through to a paragraph, where renderInline still handles it.
        if (startsWith(line, "![")) {
            if (const auto block = imageBlock(line)) {
                const auto alt = escapeHTML(block->alt);
                html += "<div class=\"image-block\"><img src=\"" + escapeHTML(resolved(resolveImage, block->source)) +
                        "\" alt=\"" + alt + "\">";
                if (!alt.empty()) html += "<div class=\"image-caption\">" + alt + "</div>";
                html += "</div>\n";
                continue;
            }
        }
        // Consecutive text lines are not joined: each one becomes its own paragraph.
        html += "<p>" + renderInline(line, resolveImage) + "</p>\n";
    }
    // Code blocks are already closed at the last line, so only a table or a list can still be open
    // here.
    if (inTable) html += "</table>\n";
    if (inList) html += "</ul>\n";
    return html;
}

// Any appearance other than light uses the dark default sheet with its media query.
std::string page(std::string_view markdown, Appearance appearance, const ImageResolver& resolveImage) {
    return std::string("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n") +
           "<meta name=\"color-scheme\" content=\"dark light\">\n<style>\n" +
           (appearance == Appearance::light ? lightStyleSheet() : std::string(kStyleSheet)) +
           "</style>\n</head>\n<body>\n" + markdownToHTML(markdown, resolveImage) + "\n</body>\n</html>";
}

}  // namespace korvessa::gui::GuideMarkdown
