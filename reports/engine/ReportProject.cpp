/*
 * Turns report projects into JSON files and back. load checks the file and its format tag and
 * hands the root object to fromJson, which builds the project through the helpers for bands,
 * objects and fonts; save takes the opposite way through toJson and their counterparts. Both
 * directions share the name tables at the top, so a word is written as it is read. Reading is
 * lenient: a missing or mistyped value falls back to a default. Writing leaves many defaults out,
 * so a default changed on one side has to be changed on the other too.
 */
#include "reports/engine/ReportProject.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <utility>

namespace ReportEngine {
namespace {

// toJson writes this tag and load refuses a file without it, so changing it would shut out the
// project files already saved.
const QLatin1String kFormatTag("ruvol-report");

// Pairs an enum value with its word in the file. A new enum value needs an entry in its table;
// without one nameOf writes an empty word, which reads back as the fallback.
template <typename E> struct NamedValue {
    const char* name;
    E value;
};

const NamedValue<ProjectKind> kProjectKinds[] = {
    {"list", ProjectKind::List}, {"card", ProjectKind::Card}, {"label", ProjectKind::Label}};
const NamedValue<BandKind> kBandKinds[] = {
    {"reportHeader", BandKind::ReportHeader}, {"pageHeader", BandKind::PageHeader},
    {"groupHeader", BandKind::GroupHeader},   {"detail", BandKind::Detail},
    {"groupFooter", BandKind::GroupFooter},   {"pageFooter", BandKind::PageFooter},
    {"reportFooter", BandKind::ReportFooter}};
const NamedValue<ObjectKind> kObjectKinds[] = {
    {"text", ObjectKind::Text},        {"line", ObjectKind::Line},       {"rect", ObjectKind::Rectangle},
    {"picture", ObjectKind::Picture},  {"barcode", ObjectKind::Barcode}, {"codeline", ObjectKind::CodeLine},
    {"richtext", ObjectKind::RichText}};
// The empty name lets an object without an "aggregate" key match None.
const NamedValue<Aggregate> kAggregates[] = {
    {"", Aggregate::None}, {"sum", Aggregate::Sum}, {"count", Aggregate::Count}};
// These are single horizontal flags. nameOf compares the whole value, so an alignment combined
// with a vertical flag finds no name here.
const NamedValue<Qt::Alignment> kAlignments[] = {
    {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};

// Case is ignored, so "Detail" and "detail" are the same; an unknown word gives the fallback
// without an error. E is deduced from the table and from the fallback, which is why callers wrap
// Qt::AlignLeft in Qt::Alignment: the bare enum would not compile.
template <typename E, std::size_t N>
E valueOf(const NamedValue<E> (&table)[N], const QString& name, E fallback) {
    for (const auto& entry : table)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    return fallback;
}

template <typename E, std::size_t N> QString nameOf(const NamedValue<E> (&table)[N], E value) {
    for (const auto& entry : table)
        if (entry.value == value)
            return QLatin1String(entry.name);
    return QString();
}

// Each key stands alone: {"size": 8} changes the size and keeps the family and style of the
// fallback.
ReportFont fontFrom(const QJsonObject& json, const ReportFont& fallback = ReportFont()) {
    ReportFont f = fallback;
    f.family = json.value("family").toString(f.family);
    f.size = json.value("size").toDouble(f.size);
    f.bold = json.value("bold").toBool(f.bold);
    f.italic = json.value("italic").toBool(f.italic);
    return f;
}

QJsonObject fontTo(const ReportFont& f) {
    QJsonObject json{{"family", f.family}, {"size", f.size}};
    if (f.bold)
        json.insert("bold", true);
    if (f.italic)
        json.insert("italic", true);
    return json;
}

ReportObject objectFrom(const QJsonObject& json) {
    ReportObject o;
    o.kind = valueOf(kObjectKinds, json.value("type").toString(), ObjectKind::Text);
    o.rect = QRectF(json.value("x").toDouble(), json.value("y").toDouble(), json.value("w").toDouble(),
                    json.value("h").toDouble());
    // "expr" wins where both keys are present. A literal has its quotes doubled before it is
    // wrapped: the text Rohr 5" becomes "Rohr 5""" as an expression. objectTo writes "expr" only,
    // so a literal comes back from a save in its quoted form.
    if (json.contains("expr"))
        o.expression = json.value("expr").toString();
    else if (json.contains("text")) // a literal text, written as a quoted expression
        o.expression = '"' + json.value("text").toString().replace('"', QLatin1String("\"\"")) + '"';
    o.format = json.value("format").toString();
    o.condition = json.value("condition").toString();
    o.align = valueOf(kAlignments, json.value("align").toString(), Qt::Alignment(Qt::AlignLeft));
    o.font = fontFrom(json.value("font").toObject());
    o.pen = json.value("pen").toDouble(o.pen);
    o.fill = json.value("fill").toString();
    o.aggregate = valueOf(kAggregates, json.value("aggregate").toString(), Aggregate::None);
    o.wrap = json.value("wrap").toBool();
    o.grow = json.value("grow").toBool();
    return o;
}

// Type, box and expression are always written; the rest is left out where objectFrom would arrive
// at the same value without it.
QJsonObject objectTo(const ReportObject& o) {
    QJsonObject json{{"type", nameOf(kObjectKinds, o.kind)},
                     {"x", o.rect.x()},
                     {"y", o.rect.y()},
                     {"w", o.rect.width()},
                     {"h", o.rect.height()},
                     {"expr", o.expression}};
    if (!o.format.isEmpty())
        json.insert("format", o.format);
    if (!o.condition.isEmpty())
        json.insert("condition", o.condition);
    if (o.align != Qt::AlignLeft)
        json.insert("align", nameOf(kAlignments, o.align));
    // The font is kept for these two kinds and the pen for lines and rectangles; on other kinds
    // they are not saved and read back as the defaults.
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::CodeLine)
        json.insert("font", fontTo(o.font));
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle)
        json.insert("pen", o.pen);
    if (!o.fill.isEmpty())
        json.insert("fill", o.fill);
    if (o.aggregate != Aggregate::None)
        json.insert("aggregate", nameOf(kAggregates, o.aggregate));
    if (o.wrap)
        json.insert("wrap", true);
    if (o.grow)
        json.insert("grow", true);
    return json;
}

QList<ReportObject> objectsFrom(const QJsonArray& array) {
    QList<ReportObject> objects;
    for (const QJsonValue& v : array)
        objects.append(objectFrom(v.toObject()));
    return objects;
}

QJsonArray objectsTo(const QList<ReportObject>& objects) {
    QJsonArray array;
    for (const ReportObject& o : objects)
        array.append(objectTo(o));
    return array;
}

Band bandFrom(const QJsonObject& json) {
    Band b;
    b.kind = valueOf(kBandKinds, json.value("kind").toString(), BandKind::Detail);
    b.height = json.value("height").toDouble(b.height);
    b.groupBy = json.value("groupBy").toString();
    b.condition = json.value("condition").toString();
    b.columnTitles = json.value("columnTitles").toBool();
    // Needs b.kind, read above: on a band that is no group header the flag is dropped, whatever
    // the file says.
    b.repeat = b.kind == BandKind::GroupHeader && json.value("repeat").toBool();
    b.font = fontFrom(json.value("font").toObject());
    for (const QJsonValue& v : json.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        TableColumn column;
        column.title = c.value("title").toString();
        column.expression = c.value("expr").toString();
        column.format = c.value("format").toString();
        column.width = c.value("width").toDouble(column.width);
        column.align = valueOf(kAlignments, c.value("align").toString(), Qt::Alignment(Qt::AlignLeft));
        b.columns.append(column);
    }
    b.objects = objectsFrom(json.value("objects").toArray());
    return b;
}

QJsonObject bandTo(const Band& b) {
    QJsonObject json{{"kind", nameOf(kBandKinds, b.kind)}, {"height", b.height}};
    if (!b.groupBy.isEmpty())
        json.insert("groupBy", b.groupBy);
    if (b.repeat)
        json.insert("repeat", true);
    // Condition, titles, font and columns are saved for detail bands only, although bandFrom reads
    // them for any kind.
    if (b.kind == BandKind::Detail) {
        if (!b.condition.isEmpty())
            json.insert("condition", b.condition);
        json.insert("columnTitles", b.columnTitles);
        json.insert("font", fontTo(b.font));
        QJsonArray columns;
        for (const TableColumn& c : b.columns) {
            QJsonObject column{{"title", c.title}, {"expr", c.expression}, {"width", c.width}};
            if (!c.format.isEmpty())
                column.insert("format", c.format);
            if (c.align != Qt::AlignLeft)
                column.insert("align", nameOf(kAlignments, c.align));
            columns.append(column);
        }
        json.insert("columns", columns);
    }
    json.insert("objects", objectsTo(b.objects));
    return json;
}

// The order is left, top, right, bottom, and fromJson reads the margins back by these positions.
QJsonArray fourNumbers(double a, double b, double c, double d) {
    return QJsonArray{a, b, c, d};
}

} // namespace

// The pointers lead into bands itself, so they hold only as long as the project lives and its list
// is not changed.
QList<const Band*> ReportProject::bandsOf(BandKind kind) const {
    QList<const Band*> found;
    for (const Band& b : bands)
        if (b.kind == kind)
            found.append(&b);
    return found;
}

// A count of zero or less is taken as 1, so the result is never below 1 and can be divided by. A
// grid of 3 columns and 8 rows gives 24.
int ReportProject::labelsPerPage() const {
    return kind == ProjectKind::Label ? qMax(1, labels.columns) * qMax(1, labels.rows) : 1;
}

// Never fails: an empty object gives an untitled list project on a 210 x 297 page. Bands and
// objects are both read whatever the kind.
ReportProject ReportProjectFile::fromJson(const QJsonObject& json) {
    ReportProject p;
    p.kind = valueOf(kProjectKinds, json.value("kind").toString(), ProjectKind::List);
    p.title = json.value("title").toString();
    p.description = json.value("description").toString();
    const QJsonObject page = json.value("page").toObject();
    p.page.size = QSizeF(page.value("width").toDouble(210), page.value("height").toDouble(297));
    p.page.landscape = page.value("landscape").toBool();
    const QJsonArray m = page.value("margins").toArray();
    // A list of any other length is ignored and the default margins stay.
    if (m.size() == 4)
        p.page.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    // The turned page is the default label size, so page size and landscape must be read first. A
    // landscape card without a "labels" entry becomes 297 x 210 and fills its page.
    const QSizeF oriented = p.page.orientedSize();
    const QJsonObject labels = json.value("labels").toObject();
    p.labels.columns = labels.value("columns").toInt(1);
    p.labels.rows = labels.value("rows").toInt(1);
    p.labels.labelSize = QSizeF(labels.value("width").toDouble(oriented.width()),
                                labels.value("height").toDouble(oriented.height()));
    p.labels.origin = QPointF(labels.value("left").toDouble(), labels.value("top").toDouble());
    p.labels.gap = QSizeF(labels.value("hgap").toDouble(), labels.value("vgap").toDouble());
    for (const QJsonValue& v : json.value("bands").toArray())
        p.bands.append(bandFrom(v.toObject()));
    p.objects = objectsFrom(json.value("objects").toArray());
    return p;
}

QJsonObject ReportProjectFile::toJson(const ReportProject& p) {
    QJsonObject json{
        {"format", kFormatTag}, {"version", 1}, {"kind", nameOf(kProjectKinds, p.kind)}, {"title", p.title}};
    if (!p.description.isEmpty())
        json.insert("description", p.description);
    const QMarginsF& m = p.page.margins;
    json.insert("page", QJsonObject{{"width", p.page.size.width()},
                                    {"height", p.page.size.height()},
                                    {"landscape", p.page.landscape},
                                    {"margins", fourNumbers(m.left(), m.top(), m.right(), m.bottom())}});
    // Only the part that belongs to the kind is written: a list project loses its labels and loose
    // objects on saving, a card or label project its bands.
    if (p.kind == ProjectKind::List) {
        QJsonArray bands;
        for (const Band& b : p.bands)
            bands.append(bandTo(b));
        json.insert("bands", bands);
    } else {
        const LabelGrid& l = p.labels;
        json.insert("labels", QJsonObject{{"columns", l.columns},
                                          {"rows", l.rows},
                                          {"width", l.labelSize.width()},
                                          {"height", l.labelSize.height()},
                                          {"left", l.origin.x()},
                                          {"top", l.origin.y()},
                                          {"hgap", l.gap.width()},
                                          {"vgap", l.gap.height()}});
        json.insert("objects", objectsTo(p.objects));
    }
    return json;
}

ReportProjectFile::Status ReportProjectFile::load(const QString& path, ReportProject& project,
                                                  QString* error) {
    QFile file(path);
    // An empty path, a directory and a file that cannot be opened all count as not found.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Projektdatei \"%1\" wurde nicht gefunden.").arg(path);
        return Status::NotFound;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON can still be refused, when its root is no object or the tag differs; the message
    // then says "kein Projekt" instead of giving a parser error.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value("format").toString() != kFormatTag) {
        if (error)
            *error =
                QStringLiteral("Die Projektdatei \"%1\" hat ein falsches Format (%2).")
                    .arg(path, parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : QStringLiteral("kein Projekt"));
        return Status::BadFormat;
    }
    // The caller's project is replaced only here, so a failed load leaves it as it was.
    project = fromJson(doc.object());
    return Status::Ok;
}

bool ReportProjectFile::save(const QString& path, const ReportProject& project, QString* error) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves the
    // former project file standing. The result of write needs no check, because commit fails after
    // a write error. A failed open or commit ends in the message below.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(toJson(project)).toJson(QJsonDocument::Indented));
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("Die Projektdatei \"%1\" konnte nicht geschrieben werden: %2")
                     .arg(path, file.errorString());
    return false;
}

// Gives the word used in the file, such as "codeline", not a translated name.
QString ReportProjectFile::kindName(ObjectKind kind) {
    return nameOf(kObjectKinds, kind);
}
QString ReportProjectFile::kindName(BandKind kind) {
    return nameOf(kBandKinds, kind);
}

} // namespace ReportEngine
