/*
 * Loads each report project below the forms folder and measures its fixed texts with a PDF
 * writer's font metrics, so widths can be compared with the boxes in millimetres. Findings from
 * all projects are gathered in one list and reported together at the end, so a single run shows
 * every text and table that does not fit.
 */
#include "reports/engine/ReportProject.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ReportEngine;

namespace {

// Resolved from this source file's path at compile time, so the test needs the source tree in
// place when it runs, whatever the working directory.
QString shippedFormsFolder() {
    return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../forms"));
}

// Millimetres a text takes in the PDF, measured as the engine paints it.
class PdfTextWidth {
public:
    // The writer opens its path inside the temporary folder, so dir_ has to be declared before
    // writer_: it is then built first and removed last.
    PdfTextWidth() : writer_(dir_.filePath(QStringLiteral("measure.pdf"))) {}

    // The metrics are bound to the writer, so the advance comes in its device units: 600 units at
    // 1200 dpi are 600 * 25.4 / 1200 = 12.7 mm. A size of 0 or less counts as 10 points.
    double of(const QString& text, const ReportFont& spec) {
        QFont font(spec.family);
        font.setPointSizeF(spec.size > 0 ? spec.size : 10);
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        return QFontMetricsF(font, &writer_).horizontalAdvance(text) * 25.4 / writer_.resolution();
    }

private:
    QTemporaryDir dir_;
    QPdfWriter writer_;
};

} // namespace

// Fixed texts and column titles of the shipped projects are not cut off,
// and a table's columns stay within the page's margins: the engine clips a
// text to its box, so a box narrower than its caption prints a truncated
// heading on every page.
TEST(ShippedProjects, FixedTextsAndColumnTitlesFitTheirBoxes) {
    // Matches only an expression that is one quoted string. Something like "Kopf " & Name has a
    // width that depends on data and is left out.
    const QRegularExpression literal(QStringLiteral("^\"([^\"]*)\"$"));
    const double tolerance = 0.3; // millimetres
    PdfTextWidth width;
    QStringList cut;
    int projects = 0;
    QDirIterator files(shippedFormsFolder(),
                       {QStringLiteral("*.lst"), QStringLiteral("*.crd"), QStringLiteral("*.lbl")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        ReportProject project;
        if (ReportProjectFile::load(path, project) != ReportProjectFile::Status::Ok)
            continue; // not in our format (templates of other programs)
        ++projects;
        const QString name = QFileInfo(path).fileName();
        // Wrapping texts are skipped because they may continue on a second line. A 40 mm box
        // passes up to 40.3 mm.
        auto check = [&](const ReportObject& o) {
            const QRegularExpressionMatch m = literal.match(o.expression.trimmed());
            if (o.kind != ObjectKind::Text || o.wrap || !m.hasMatch())
                return;
            if (const double w = width.of(m.captured(1), o.font); w > o.rect.width() + tolerance)
                cut << QStringLiteral("%1: \"%2\" needs %3 mm, has %4")
                           .arg(name, m.captured(1))
                           .arg(w, 0, 'f', 1)
                           .arg(o.rect.width());
        };
        for (const ReportObject& o : project.objects)
            check(o);
        for (const Band& band : project.bands) {
            for (const ReportObject& o : band.objects)
                check(o);
            double columnsWidth = 0;
            for (const TableColumn& c : band.columns)
                columnsWidth += c.width;
            const double printable = project.page.orientedSize().width() - project.page.margins.left() -
                                     project.page.margins.right();
            if (columnsWidth > printable + tolerance)
                cut << QStringLiteral("%1: columns take %2 mm of %3")
                           .arg(name)
                           .arg(columnsWidth)
                           .arg(printable);
            if (!band.columnTitles)
                continue;
            // Titles are measured in bold, whatever the band's font says, and against 1 mm less
            // than the column: a 20 mm column takes a title of up to 19.3 mm.
            ReportFont titleFont = band.font;
            titleFont.bold = true;
            for (const TableColumn& c : band.columns)
                if (const double w = width.of(c.title, titleFont); w > c.width - 1.0 + tolerance)
                    cut << QStringLiteral("%1: column \"%2\" needs %3 mm, has %4")
                               .arg(name, c.title)
                               .arg(w, 0, 'f', 1)
                               .arg(c.width - 1.0);
        }
    }
    // Without this a wrong folder would leave the list empty and the test would pass having
    // checked nothing.
    ASSERT_GT(projects, 0) << "no shipped projects found in " << shippedFormsFolder().toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}
