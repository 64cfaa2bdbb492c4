// Build step: turns the plain-text user guide into a PDF file.
//
//   make_user_guide <source.txt> <output.pdf>
//
// The source is UTF-8 text: "# " starts the title, "## " a section, "- " a
// list item; other lines are paragraph text, and an empty line ends a
// paragraph or a list.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {
// Converts the guide to HTML line by line; main then has a QTextDocument lay that out and a
// QPdfWriter write it as PDF. Two things carry over between lines: the paragraph text gathered so
// far and whether a list is open. Headings and empty lines end both. The title comes back through
// the pointer, which must not be null and must point to an empty string for the first title line
// to be taken.
QString toHtml(const QString &source, QString *title)
{
    QString html;
    QString paragraph;
    bool inList = false;
    // With no text pending this adds nothing, so several empty lines in a row give no empty
    // paragraphs.
    auto flushParagraph = [&] {
        if (!paragraph.isEmpty())
            html += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>\n");
        paragraph.clear();
    };
    auto closeList = [&] {
        if (inList)
            html += QStringLiteral("</ul>\n");
        inList = false;
    };
    for (const QString &raw : source.split(QLatin1Char('\n'))) {
        // Trimming drops indentation and a carriage return at the line's end. It also turns a bare
        // "## " into "##", which then counts as paragraph text.
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            flushParagraph();
            closeList();
        } else if (line.startsWith(QLatin1String("## "))) {
            flushParagraph();
            closeList();
            html += QStringLiteral("<h2>") + line.mid(3).toHtmlEscaped() + QStringLiteral("</h2>\n");
        } else if (line.startsWith(QLatin1String("# "))) {
            flushParagraph();
            closeList();
            // The first title line names the document; later ones are only headings. The name
            // stays unescaped because it does not go into the HTML.
            if (title->isEmpty())
                *title = line.mid(2);
            html += QStringLiteral("<h1>") + line.mid(2).toHtmlEscaped() + QStringLiteral("</h1>\n");
        } else if (line.startsWith(QLatin1String("- "))) {
            flushParagraph();
            if (!inList)
                html += QStringLiteral("<ul>\n");
            inList = true;
            html += QStringLiteral("<li>") + line.mid(2).toHtmlEscaped() + QStringLiteral("</li>\n");
        } else {
            // Source lines join with one space: "one" and "two" become "one two".
            paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
    }
    // The source may end without an empty line.
    flushParagraph();
    closeList();
    return html;
}
} // namespace

int main(int argc, char **argv)
{
    // A build machine has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the application object has removed Qt's own options from argc.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_user_guide <source.txt> <output.pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_user_guide: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString source = QString::fromUtf8(in.readAll());

    QString title;
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    document.setDefaultFont(font);
    // Must be set before setHtml(), as a style sheet only affects HTML set later.
    document.setDefaultStyleSheet(QStringLiteral("h1 { color: #012B49; } h2 { color: #012B49; margin-top: 14px; }"
                                                 "p, li { line-height: 130%; }"));
    document.setHtml(toHtml(source, &title));

    const QString outPath = QString::fromLocal8Bit(argv[2]);
    QPdfWriter writer(outPath);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tolvane"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    document.print(&writer);
    // print() returns no result, so a missing or empty file is what shows a failure.
    if (!QFile(outPath).exists() || QFile(outPath).size() == 0) {
        std::fprintf(stderr, "make_user_guide: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
