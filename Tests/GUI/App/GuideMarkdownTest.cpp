#include "App/GuideMarkdown.h"

#include "GuiTestRegistry.h"

#include <QtTest>

using namespace korvessa::gui::GuideMarkdown;

class GuideMarkdownTest : public QObject {
    Q_OBJECT

private slots:
    void blocks_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::newRow("heading levels and ids")
            << "# Path Mappings\n## Set-up - NAS & Mac\n#####Deep"
            << "<h1 id=\"path-mappings\">Path Mappings</h1>\n<h2 id=\"set-up---nas-mac\">Set-up - NAS &amp; Mac</h2>\n"
               "<h4 id=\"deep\">#Deep</h4>\n";
        QTest::newRow("fenced code is escaped, not formatted") << "```sh\na <b> **x**\n```"
                                                               << "<pre><code>a &lt;b&gt; **x**\n</code></pre>\n";
        QTest::newRow("unclosed fence closes at the end") << "```"
                                                          << "<pre><code></code></pre>\n";
        QTest::newRow("table with separator and cells")
            << "| Key | Value |\n|---|:--:|\n| `a` | **b** |\nafter"
            << "<table>\n<tr><th>Key</th><th>Value</th></tr>\n<tr><td><code>a</code></td><td><strong>b</strong></td></"
               "tr>\n"
               "</table>\n<p>after</p>\n";
        QTest::newRow("list with blank line and nested item")
            << "- one\n\n- two\n  - nested\n1. numbered"
            << "<ul>\n<li>one</li>\n<li>two</li>\n<li>nested</li>\n</ul>\n<p>1. numbered</p>\n";
        QTest::newRow("quote, rule, image block")
            << "> note *this*\n---\n![Servers screen](images/servers.png) trailing"
            << "<blockquote><p>note <em>this</em></p></blockquote>\n<hr>\n"
               "<div class=\"image-block\"><img src=\"images/servers.png\" alt=\"Servers screen\">"
               "<div class=\"image-caption\">Servers screen</div></div>\n";
        QTest::newRow("broken image is a paragraph") << "![alt] (x)"
                                                     << "<p>![alt] (x)</p>\n";
    }

    void blocks() {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(QString::fromStdString(markdownToHTML(markdown.toStdString())), html);
    }

    void inlineFormattingAndLinks_data() {
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("html");
        QTest::newRow("emphasis") << "**bold** and *it*"
                                  << "<strong>bold</strong> and <em>it</em>";
        QTest::newRow("anchor link") << "[see](#path-mappings)"
                                     << "<a href=\"#path-mappings\">see</a>";
        QTest::newRow("web link") << "[site](https://example.org/a)"
                                  << "<a href=\"https://example.org/a\">site</a>";
        QTest::newRow("script link is refused") << "[x](javascript:alert(1))"
                                                << "<a href=\"#\">x</a>)";
        QTest::newRow("anchor with a quote cannot leave the attribute") << "[x](#a\"onclick=\"y)"
                                                                        << "<a href=\"#\">x</a>";
        QTest::newRow("markup is shown") << "<script>"
                                         << "&lt;script&gt;";
        QTest::newRow("image before link") << "![i](a.png)"
                                           << "<img src=\"a.png\" alt=\"i\" style=\"max-width:100%;\">";
    }

    void inlineFormattingAndLinks() {
        QFETCH(QString, span);
        QFETCH(QString, html);
        QCOMPARE(QString::fromStdString(renderInline(span.toStdString())), html);
    }

    void headingIdsAndCells() {
        QCOMPARE(headingID("Café Menu 2"), std::string("caf-menu-2"));
        QCOMPARE(tableCells("|"), std::vector<std::string>{""});
        QCOMPARE(tableCells("| a | b"), (std::vector<std::string>{"a", "b"}));
    }

    void pageWrapsBody() {
        const auto html = page("# T");
        QVERIFY(html.starts_with("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">"));
        QVERIFY(html.ends_with("<h1 id=\"t\">T</h1>\n\n</body>\n</html>"));
        QVERIFY(html.find("color: #e0e0e0") != std::string::npos);
        const auto light = page("# T", Appearance::light);
        QVERIFY(light.find("color: #e0e0e0") == std::string::npos && light.find("@media") == std::string::npos);
        QVERIFY(light.find("body { font-family") != std::string::npos &&
                light.find("color: #1d1d1f") != std::string::npos);
    }
};

KORVESSA_GUI_TEST(GuideMarkdownTest);

#include "GuideMarkdownTest.moc"
