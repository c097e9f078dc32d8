#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QJsonObject;

namespace ReportEngine {

// A report project: what one project file (see FORMAT.md) describes. All
// lengths are millimetres; object positions are relative to their band (list
// projects) or to the card or label (card and label projects).

enum class ProjectKind { List, Card, Label };
enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
enum class ObjectKind { Text, Line, Rectangle, Picture, Barcode, CodeLine, RichText };
enum class Aggregate { None, Sum, Count };

struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false;
    bool italic = false;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;        // x, y, width, height; a line runs from the top left to the bottom right corner
    QString expression; // what the object shows (text, picture file, barcode digits, rich text)
    QString format;     // number or date format of the value
    QString condition;  // printed only when this is empty or true
    Qt::Alignment align = Qt::AlignLeft;
    ReportFont font;
    double pen = 0.3;                      // line width of lines and rectangles
    QString fill;                          // fill colour of a rectangle ("#rrggbb"), empty for none
    Aggregate aggregate = Aggregate::None; // sum or count of the expression over the band's rows
    bool wrap = false;                     // text breaks into lines within its box
    bool grow = false;                     // rich text of a list row runs on over further pages
};

struct TableColumn {
    QString title;
    QString expression;
    QString format;
    double width = 30;
    Qt::Alignment align = Qt::AlignLeft;
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 5;
    QString groupBy;           // group bands: a new group starts when this value changes
    QString condition;         // detail bands: the row prints through this band only when it holds
    bool columnTitles = false; // detail band: print the column titles below each page header
    bool repeat = false;       // group header: printed again on a page that continues its group
    ReportFont font;           // font of the table columns
    QList<TableColumn> columns;
    QList<ReportObject> objects;
};

struct PageSetup {
    QSizeF size{210, 297};
    bool landscape = false;
    QMarginsF margins{15, 15, 15, 15};

    QSizeF orientedSize() const { return landscape ? size.transposed() : size; }
};

// Labels sit in a grid on the page; a card is one label filling the page.
struct LabelGrid {
    int columns = 1;
    int rows = 1;
    QSizeF labelSize{210, 297};
    QPointF origin{0, 0};
    QSizeF gap{0, 0};
};

struct ReportProject {
    ProjectKind kind = ProjectKind::List;
    QString title;
    QString description; // the layout's version text ("Version 1.2"), kept for the form update
    PageSetup page;
    LabelGrid labels;
    QList<Band> bands;           // list projects
    QList<ReportObject> objects; // card and label projects

    // The bands of one kind, in file order.
    QList<const Band*> bandsOf(BandKind kind) const;
    // The slots per page: 1 for a card, columns * rows for labels.
    int labelsPerPage() const;
};

// Reading and writing project files. Load fails with a readable message in
// *error (a missing file, a file that is no project).
class ReportProjectFile {
public:
    enum class Status { Ok, NotFound, BadFormat };
    static Status load(const QString& path, ReportProject& project, QString* error = nullptr);
    static bool save(const QString& path, const ReportProject& project, QString* error = nullptr);

    static ReportProject fromJson(const QJsonObject& json);
    static QJsonObject toJson(const ReportProject& project);

    static QString kindName(ObjectKind kind);
    static QString kindName(BandKind kind);
};

} // namespace ReportEngine
