/*
 * Draws one card or page layout for record after record from a JSON project file. The constructor
 * parses the page size and the drawing objects once, turning each text object's expression into
 * terms and its condition into alternatives of comparisons, and ends the process on an object,
 * format, expression or condition it does not know. A caller then sizes the PDF writer with setUp,
 * collects a record's values by name through DialogValues and AddCustomer, and passes them to
 * draw. Values travel as strings: yes/no is "T" or "F", and dates and times are day numbers.
 * Conditions and texts look them up by the same names.
 */
#include "bench/firm/CardLayoutAnchor.h"

#include "bench/firm/AnchorFont.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace {

// qFatal ends the process, so callers need no error path: code after a call can rely on the
// checked condition.
[[noreturn]] void cannotDraw(const QString& what) {
    qFatal("card layout anchor: %s", qPrintable(what));
}

// The pieces of a join, split at the "&" outside quotes and brackets.
QStringList joined(const QString& expression) {
    // Quotes and brackets stay in the pieces, because termsOf tells a literal from a name by its
    // quotes. For example Name & " & " & Format(Preis, "#,##0.00") gives three pieces, the second
    // being the quoted ampersand with its blanks. An empty expression still gives one empty piece,
    // which termsOf rejects.
    QStringList pieces;
    QString piece;
    bool quoted = false;
    int depth = 0;
    for (const QChar c : expression) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        // Runs after the quote and bracket state has taken in this character, so a "&" directly
        // behind a closing quote or bracket already splits.
        if (!quoted && depth == 0 && c == QLatin1Char('&')) {
            pieces << piece.trimmed();
            piece.clear();
            continue;
        }
        piece += c;
    }
    pieces << piece.trimmed();
    return pieces;
}

// Any word other than "center" and "right", a missing one included, means left. No wrap flag is
// set, so a text breaks only at its own line feeds.
int alignmentOf(const QString& align) {
    const int horizontal = align == QLatin1String("center")  ? Qt::AlignHCenter
                           : align == QLatin1String("right") ? Qt::AlignRight
                                                             : Qt::AlignLeft;
    return horizontal | Qt::AlignTop;
}

} // namespace

// Everything is parsed here so that draw only evaluates, and a layout that cannot be drawn stops
// the run before its first page.
CardLayoutAnchor::CardLayoutAnchor(const QString& projectFile) {
    QFile file(projectFile);
    if (!file.open(QIODevice::ReadOnly))
        cannotDraw(QStringLiteral("cannot read ") + projectFile);
    const QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject page = project.value(QStringLiteral("page")).toObject();
    // Page size and object boxes are in millimetres; draw scales the boxes to device dots.
    width_ = page.value(QStringLiteral("width")).toDouble();
    height_ = page.value(QStringLiteral("height")).toDouble();
    landscape_ = page.value(QStringLiteral("landscape")).toBool();
    for (const QJsonValue& item : project.value(QStringLiteral("objects")).toArray()) {
        const QJsonObject o = item.toObject();
        const QString type = o.value(QStringLiteral("type")).toString();
        Object object;
        object.box = QRectF(o.value(QStringLiteral("x")).toDouble(), o.value(QStringLiteral("y")).toDouble(),
                            o.value(QStringLiteral("w")).toDouble(), o.value(QStringLiteral("h")).toDouble());
        // Line width in millimetres, 0.1 when the project gives none.
        object.pen = o.value(QStringLiteral("pen")).toDouble(0.1);
        if (type == QLatin1String("line")) {
            object.kind = Object::Kind::Line;
        } else if (type == QLatin1String("rect")) {
            object.kind = Object::Kind::Rect;
        } else if (type == QLatin1String("text")) {
            object.kind = Object::Kind::Text;
            // A fixed text wins over an expression and is not parsed, so quotes and "&" in it are
            // printed as they stand.
            if (o.contains(QStringLiteral("text")))
                object.terms = {{Term::Kind::Literal, o.value(QStringLiteral("text")).toString()}};
            else
                object.terms = termsOf(o.value(QStringLiteral("expr")).toString());
            // Only text objects get a condition; lines and rectangles are drawn for every record.
            object.condition = conditionOf(o.value(QStringLiteral("condition")).toString());
            const QString format = o.value(QStringLiteral("format")).toString();
            if (format == QLatin1String("#,##0.00")) {
                object.format = Format::Money;
            } else if (format.startsWith(QLatin1String("dd.mm."))) {
                object.format = Format::Date;
                // The project writes months as "mm", which Qt reads as minutes; Qt's month is
                // "MM". So "dd.mm.yyyy" becomes "dd.MM.yyyy".
                object.dateFormat = QString(format).replace(QLatin1String("mm"), QLatin1String("MM"));
            } else if (!format.isEmpty()) {
                cannotDraw(QStringLiteral("format ") + format);
            }
            // textOf applies a format to the value named by the first term alone, so a literal or
            // a join cannot carry one.
            if (object.format != Format::None &&
                (object.terms.size() != 1 || object.terms.front().kind != Term::Kind::Name))
                cannotDraw(QStringLiteral("format of a join ") + o.value(QStringLiteral("expr")).toString());
            const QJsonObject font = o.value(QStringLiteral("font")).toObject();
            object.font = fontOf(font.value(QStringLiteral("family")).toString(QStringLiteral("DejaVu Sans")),
                                 font.value(QStringLiteral("size")).toDouble(10),
                                 font.value(QStringLiteral("bold")).toBool());
            object.align = alignmentOf(o.value(QStringLiteral("align")).toString());
        } else {
            cannotDraw(QStringLiteral("object ") + type);
        }
        // The order in the project is the drawing order: later objects are painted over earlier
        // ones.
        objects_ << object;
    }
}

// Each piece must match one of five forms as a whole. IIf(DruckAkonto, "Ja", "Nein") becomes a
// Choice with the name DruckAkonto and the two texts "Ja" and "Nein". The patterns are static so
// that they are compiled once and not for each object.
QList<CardLayoutAnchor::Term> CardLayoutAnchor::termsOf(const QString& expression) {
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_.]*$)"));
    static const QRegularExpression choice(
        QStringLiteral(R"x(^IIf\(([A-Za-z0-9_.]+), "([^"]*)", "([^"]*)"\)$)x"));
    static const QRegularExpression money(QStringLiteral(R"(^Format\(([A-Za-z0-9_.]+), "#,##0.00"\)$)"));
    static const QRegularExpression time(QStringLiteral(R"(^Format\(([A-Za-z0-9_.]+), "hh:mm"\)$)"));
    QList<Term> terms;
    for (const QString& piece : joined(expression)) {
        QRegularExpressionMatch match;
        if (piece.size() >= 2 && piece.startsWith(QLatin1Char('"')) && piece.endsWith(QLatin1Char('"')))
            terms << Term{Term::Kind::Literal, piece.mid(1, piece.size() - 2)};
        else if (name.match(piece).hasMatch())
            terms << Term{Term::Kind::Name, piece};
        else if ((match = choice.match(piece)).hasMatch())
            terms << Term{Term::Kind::Choice, match.captured(1), match.captured(2), match.captured(3)};
        else if ((match = money.match(piece)).hasMatch())
            terms << Term{Term::Kind::Money, match.captured(1)};
        else if ((match = time.match(piece)).hasMatch())
            terms << Term{Term::Kind::Time, match.captured(1)};
        else
            cannotDraw(QStringLiteral("expression ") + expression);
    }
    return terms;
}

// Splits at " Or " first and at " And " inside each alternative, so And binds tighter: A And B Or
// C gives [[A, B], [C]]. The words are matched with this spelling and a blank on either side, and
// there is no bracketing of groups. An empty condition gives an empty list, which holds takes as
// true.
QList<QList<CardLayoutAnchor::Comparison>> CardLayoutAnchor::conditionOf(const QString& condition) {
    // Captures: 1 the function, 2 its argument, 3 a bare name, 4 the operator, 5 the right
    // operand. Len(Kunde.Name2) > 0 fills 1, 2, 4 and 5.
    static const QRegularExpression of(
        QStringLiteral(R"(^(?:(Year|Len)\(([A-Za-z0-9_.]+)\)|([A-Za-z_][A-Za-z0-9_.]*))\s*)"
                       R"((?:(<>|<=|>=|=|<|>)\s*([A-Za-z0-9_.-]+))?$)"));
    QList<QList<Comparison>> anyOf;
    if (condition.trimmed().isEmpty())
        return anyOf;
    for (const QString& alternative : condition.split(QStringLiteral(" Or "))) {
        QList<Comparison> allOf;
        for (const QString& part : alternative.split(QStringLiteral(" And "))) {
            const QRegularExpressionMatch match = of.match(part.trimmed());
            const bool function = !match.captured(1).isEmpty();
            // A bare name may stand alone as a yes/no test, but Year and Len give numbers and need
            // something to be compared with.
            if (!match.hasMatch() || (function && match.captured(4).isEmpty()))
                cannotDraw(QStringLiteral("condition ") + condition);
            Comparison comparison;
            comparison.of = match.captured(1) == QLatin1String("Year")  ? Comparison::Of::Year
                            : match.captured(1) == QLatin1String("Len") ? Comparison::Of::Length
                                                                        : Comparison::Of::Value;
            comparison.left = function ? match.captured(2) : match.captured(3);
            comparison.op = match.captured(4);
            comparison.right = match.captured(5);
            allOf << comparison;
        }
        anyOf << allOf;
    }
    return anyOf;
}

namespace {

// A day number's date: days since 30 December 1899.
QDate dateOf(double dayNumber) {
    // The floor drops the time of day: 2.75 is 1 January 1900, the same day as 2.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(dayNumber)));
}

// A number literal, or a name's value read as a number; none for an empty
// or unknown name.
std::optional<double> numberOf(const QString& operand, const QHash<QString, QString>& values) {
    bool ok = false;
    const double literal = operand.toDouble(&ok);
    if (ok)
        return literal;
    const double value = values.value(operand).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The last return stands for ">=". It needs no test because conditionOf accepts just these six
// operators and holds deals with the empty one beforehand.
bool compared(double left, const QString& op, double right) {
    if (op == QLatin1String("<>"))
        return left != right;
    if (op == QLatin1String("="))
        return left == right;
    if (op == QLatin1String("<"))
        return left < right;
    if (op == QLatin1String(">"))
        return left > right;
    if (op == QLatin1String("<="))
        return left <= right;
    return left >= right;
}

} // namespace

// True as soon as one alternative has every comparison fulfilled. A comparison whose operand has
// no number is false whatever its operator: with an empty Nummer, Nummer <> 0 does not hold
// either.
bool CardLayoutAnchor::holds(const QList<QList<Comparison>>& condition, const Values& values) {
    if (condition.isEmpty())
        return true;
    for (const QList<Comparison>& allOf : condition) {
        bool all = true;
        for (const Comparison& comparison : allOf) {
            if (comparison.op.isEmpty()) {
                // Plain assignment is enough here and below, because the loop leaves at the first
                // comparison that fails.
                all = values.value(comparison.left) == QLatin1String("T");
            } else {
                std::optional<double> left;
                if (comparison.of == Comparison::Of::Length) {
                    // A name that is present but empty has length 0, so Len(x) = 0 holds for it;
                    // for a name missing from the values the comparison fails.
                    if (values.contains(comparison.left))
                        left = double(values.value(comparison.left).size());
                } else if (const std::optional<double> value = numberOf(comparison.left, values)) {
                    // The value is a day number, so Year(x) = 2002 holds for 37257.5, noon on 1
                    // January 2002.
                    left = comparison.of == Comparison::Of::Year ? double(dateOf(*value).year()) : *value;
                }
                const std::optional<double> right = numberOf(comparison.right, values);
                all = left && right && compared(*left, comparison.op, *right);
            }
            if (!all)
                break;
        }
        if (all)
            return true;
    }
    return false;
}

// Returns the font's position in fonts_, making one entry per family, size and weight, with keys
// such as "DejaVu Sans|10|1". Positions stay valid because entries are only appended here, and
// equal fonts share one, which lets draw compare plain numbers to see whether the font changes.
int CardLayoutAnchor::fontOf(const QString& family, double size, bool bold) {
    const QString key =
        family + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(bold);
    const auto known = fontIndex_.constFind(key);
    if (known != fontIndex_.cend())
        return *known;
    const QFont font = AnchorFont(size, bold, family);
    fonts_ << font;
    fontIndex_.insert(key, int(fonts_.size()) - 1);
    return int(fonts_.size()) - 1;
}

// Call it before a painter begins on the writer, or right before a new page, since Qt applies a
// changed layout to pages and not to one already being painted.
void CardLayoutAnchor::setUp(QPdfWriter& writer) const {
    writer.setPageSize(QPageSize(QSizeF(width_, height_), QPageSize::Millimeter));
    // Landscape turns the size set above: 148 by 210 gives a page 210 wide.
    writer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Without margins the painter's origin is the corner of the paper, from which the boxes are
    // measured.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

QString CardLayoutAnchor::textOf(const Object& object, const Values& values) const {
    // Thousands with a point, as the office writes amounts.
    static const QLocale german(QLocale::German, QLocale::Germany);
    const auto money = [](const QString& value) { return german.toString(value.toDouble(), 'f', 2); };
    if (object.format != Format::None) {
        const QString value = values.value(object.terms.front().text);
        // An empty value stays blank, and draw then skips the object. A Money term inside a join
        // differs: it reads an empty value as 0 and writes "0,00".
        if (value.isEmpty())
            return QString();
        return object.format == Format::Money ? money(value)
                                              : dateOf(value.toDouble()).toString(object.dateFormat);
    }
    QString text;
    for (const Term& term : object.terms) {
        switch (term.kind) {
        case Term::Kind::Literal:
            text += term.text;
            break;
        case Term::Kind::Name:
            // An unknown name adds nothing to the text.
            text += values.value(term.text);
            break;
        case Term::Kind::Choice:
            // Anything but "T", a missing value included, selects the second text.
            text += values.value(term.text) == QLatin1String("T") ? term.yes : term.no;
            break;
        case Term::Kind::Money:
            text += money(values.value(term.text));
            break;
        case Term::Kind::Time: {
            const double day = values.value(term.text).toDouble();
            // The fraction of the day is the time: 0.75 * 24 * 60 = 1080 minutes, or 18:00.
            // Rounding is needed because most times have no exact binary fraction, and cutting off
            // could print a minute too few. A fraction that rounds up to 1440 wraps to 00:00.
            const int minutes = int(std::lround((day - std::floor(day)) * 24 * 60));
            text += QTime(0, 0).addSecs(minutes * 60).toString(QStringLiteral("hh:mm"));
            break;
        }
        }
    }
    return text;
}

// Draws one record at the painter's current page; starting pages is up to the caller.
void CardLayoutAnchor::draw(QPainter& painter, double dotsPerMm, const Values& values) {
    const auto scaled = [dotsPerMm](const QRectF& box) {
        return QRectF(box.x() * dotsPerMm, box.y() * dotsPerMm, box.width() * dotsPerMm,
                      box.height() * dotsPerMm);
    };
    // Font and pen last set in this call, so that the painter is only told of changes. -1 matches
    // no object, which forces the first setting whatever state the painter arrives in.
    int font = -1;
    double pen = -1;
    for (const Object& object : std::as_const(objects_)) {
        if (object.kind != Object::Kind::Text) {
            if (object.pen != pen) {
                painter.setPen(QPen(Qt::black, object.pen * dotsPerMm));
                pen = object.pen;
            }
            const QRectF box = scaled(object.box);
            // A line runs from the box's top left to its bottom right: height 0 makes it
            // horizontal, width 0 vertical.
            if (object.kind == Object::Kind::Line)
                painter.drawLine(box.topLeft(), box.bottomRight());
            else
                painter.drawRect(box);
            continue;
        }
        if (!holds(object.condition, values))
            continue;
        const QString text = textOf(object, values);
        if (text.isEmpty())
            continue;
        if (object.font != font) {
            painter.setFont(fonts_.at(object.font));
            font = object.font;
        }
        // 0 marks the plain black pen used for text. A following line of width 0.1 differs from it
        // and so sets its own pen again.
        if (pen != 0) {
            painter.setPen(Qt::black);
            pen = 0;
        }
        painter.drawText(scaled(object.box), object.align, text);
    }
}

namespace {

// One value a layout can use: its name behind "Kunde.", the result column it comes from, how that
// is converted, and what stands in when the column is missing, NULL or empty.
struct CustomerName {
    const char* name;
    const char* column;
    char kind; // 'T' text, 'N' number, 'B' yes/no
    const char* empty;
};

// Two names may share a column, as Nummer and KNR do. Numbers used as identifiers are kind 'T',
// which keeps them free of the locale's digit grouping.
constexpr CustomerName kCustomer[] = {
    {"Titel", "Titel", 'T', ""},
    {"Vorname", "Vorname", 'T', ""},
    {"Name", "Name1", 'T', ""},
    {"Name2", "Name2", 'T', ""},
    {"Name3", "Name3", 'T', ""},
    {"Nummer", "KNR", 'T', ""},
    {"KNR", "KNR", 'T', ""},
    {"Strasse", "STR", 'T', ""},
    {"Telefon", "TEL", 'T', ""},
    {"Telefon2", "TEL2", 'T', ""},
    {"Telefon3", "TEL3", 'T', ""},
    {"Ort", "ORT", 'T', ""},
    {"PLZ", "PLZ", 'T', ""},
    {"RechTitel", "RECHTitel", 'T', ""},
    {"RechVorname", "RECHVorname", 'T', ""},
    {"RechName", "RechName1", 'T', ""},
    {"RechName2", "RechName2", 'T', ""},
    {"RechName3", "RechName3", 'T', ""},
    {"RechStrasse", "RechSTR", 'T', ""},
    {"RechOrt", "RechORT", 'T', ""},
    {"RechPLZ", "RPLZ", 'T', ""},
    {"EigentuemerTitel", "EigentuemerTitel", 'T', ""},
    {"EigentuemerVorname", "EigentuemerVorname", 'T', ""},
    {"EigentuemerName", "EigentuemerName1", 'T', ""},
    {"EigentuemerName2", "EigentuemerName2", 'T', ""},
    {"EigentuemerName3", "EigentuemerName3", 'T', ""},
    {"EigentuemerStrasse", "EigentuemerStr", 'T', ""},
    {"EigentuemerOrt", "EigentuemerORT", 'T', ""},
    {"EigentuemerPLZ", "EigentuemerPLZ", 'T', ""},
    {"GewerbePrivat", "GewerbePrivat", 'N', "0"},
    {"AnzahlAkontos", "AnzAkonto", 'N', "0"},
    {"AbrechnungsArt", "AbrechArt", 'N', "0"},
    {"Ortsklasse", "Ortsklasse", 'N', "0"},
    {"FormularArt", "Rechnungsformular", 'N', "0"},
    {"HauptNeben", "HauptNeben", 'B', "F"},
    {"Grossrechnung", "Grossrechnung", 'B', "F"},
    {"NichtAbrechnen", "NichtAbrechnen", 'B', "F"},
    {"Jahrespauschale", "JahresPauschale", 'N', "0"},
    {"KehrtourTag", "KehrtourTag", 'N', "0"},
    {"KehrtourWoche", "KehrtourWoche", 'N', "0"},
    {"KehrtourBez", "KurzBez", 'T', "0"},
    {"Code2a", "Code2a", 'T', ""},
    {"Code2b", "Code2b", 'T', ""},
    {"Code2c", "Code2c", 'T', ""},
    {"Code2d", "Code2d", 'T', ""},
    {"Code2e", "Code2e", 'T', ""},
    {"Code2f", "Code2f", 'T', ""},
    {"Code2g", "Code2g", 'T', ""},
    {"Code2h", "Code2h", 'T', ""},
    {"Code2i", "Code2i", 'T', ""},
    {"Code2j", "Code2j", 'T', ""},
    {"GeselleNummer", "Geselle_Nummer", 'T', ""},
    {"GeselleRufName", "Geselle_Rufname", 'T', ""},
    {"GeselleName", "Geselle_Name", 'T', ""},
};

} // namespace

// Expects a statement standing on a row. It writes every name in the table each time, defaults
// included, so a Values reused for the next customer keeps nothing of the previous one. The static
// cache has no lock, so calls must not overlap between threads.
void CardLayoutAnchor::AddCustomer(Values& values, sqlite3_stmt* row) {
    static const QLocale german(QLocale::German, QLocale::Austria);
    // The columns of each statement found once by their names, kept by the
    // statement's text: a statement's address is taken again by the next
    // one once it is finalized, and that one may select other columns.
    static QHash<QByteArray, QList<int>> found;
    const QByteArray statement(sqlite3_sql(row));
    auto columns = found.find(statement);
    if (columns == found.end()) {
        QHash<QString, int> byName;
        // Runs backwards because insert overwrites: when two joined tables both deliver ORT, in
        // columns 3 and 9, column 3 stays. Lower case on both sides makes the match independent of
        // how the query spells its columns.
        for (int c = sqlite3_column_count(row) - 1; c >= 0; --c)
            byName.insert(QString::fromUtf8(sqlite3_column_name(row, c)).toLower(), c);
        QList<int> list;
        // One entry per table row in table order, -1 for a column the statement lacks. The loop
        // below pairs them by position again.
        for (const CustomerName& name : kCustomer)
            list << byName.value(QString::fromLatin1(name.column).toLower(), -1);
        columns = found.insert(statement, list);
    }
    int index = 0;
    for (const CustomerName& name : kCustomer) {
        const int column = columns->at(index++);
        QString value;
        // The type is asked before the value is read, since SQLite leaves it undefined after a
        // conversion.
        if (column >= 0 && sqlite3_column_type(row, column) != SQLITE_NULL) {
            switch (name.kind) {
            case 'N':
                // 15 significant digits are what a double holds reliably, so 0.1 does not show its
                // binary remainder, and whole numbers up to that length get no exponent.
                value = german.toString(sqlite3_column_double(row, column), 'g', 15);
                break;
            case 'B':
                // Any nonzero number counts as yes, -1 as well as 1.
                value = sqlite3_column_int(row, column) != 0 ? QStringLiteral("T") : QStringLiteral("F");
                break;
            default:
                value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
            }
        }
        values.insert(QStringLiteral("Kunde.") + QString::fromLatin1(name.name),
                      value.isEmpty() ? QString::fromLatin1(name.empty) : value);
    }
}

// The values that belong to the print run rather than to a customer. The year is written without
// grouping, so conditions can read it as a number.
CardLayoutAnchor::Values CardLayoutAnchor::DialogValues(int year, const QString& von, const QString& bis) {
    Values values{{QStringLiteral("Jahr"), QString::number(year)},
                  {QStringLiteral("DruckAkonto"), QStringLiteral("F")},
                  {QStringLiteral("KundeVon"), von},
                  {QStringLiteral("KundeBis"), bis}};
    // Selektion01 to Selektion09, padded to two digits. They are entered empty rather than left
    // out, so that Len of one gives 0 in a condition.
    for (int n = 1; n <= 9; ++n)
        values.insert(QStringLiteral("Selektion%1").arg(n, 2, 10, QLatin1Char('0')), QString());
    return values;
}
