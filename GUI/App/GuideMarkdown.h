#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::gui::GuideMarkdown {

// Turns an image path written in the guide into the address the page loads; the default keeps
// the path as written.
using ImageResolver = std::function<std::string(const std::string& path)>;

// The guide's small markdown dialect as an HTML body: headings with ids, "- " lists, pipe
// tables, fenced code, quotes, rules, image blocks and one paragraph per line. Text is always
// escaped, and a link keeps only "#anchor", http(s) and bundled ("qrc:") targets, so nothing
// in the guide can reach a script.
[[nodiscard]] std::string markdownToHTML(std::string_view markdown, const ImageResolver& resolveImage = {});
[[nodiscard]] std::string renderInline(std::string_view span, const ImageResolver& resolveImage = {});
[[nodiscard]] std::string escapeHTML(std::string_view text);
// Lower case, only [a-z0-9], white space and "-" kept, each run of white space one "-".
[[nodiscard]] std::string headingID(std::string_view headingText);
[[nodiscard]] std::vector<std::string> tableCells(std::string_view row);
// Only these link targets are followed; any other becomes "#".
[[nodiscard]] bool isFollowableLink(std::string_view target);
// A dark page switches to light colours by the colour-scheme media query; a light page has
// the light colours outright, for viewers that do not evaluate that query (QTextBrowser).
enum class Appearance { dark, light };

// The full page: the fixed head with its style sheet, then the body.
[[nodiscard]] std::string page(std::string_view markdown, Appearance appearance = Appearance::dark,
                               const ImageResolver& resolveImage = {});

}  // namespace korvessa::gui::GuideMarkdown
