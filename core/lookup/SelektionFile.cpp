/*
 * Saves selection criteria as XML and reads them back as inputs, not as SQL to run. Criteria with
 * a stored input are written as attributes; the others are written as fragment and sentence. On
 * reading, a fragment is identified by composing the fragments of the field table with marks in
 * place of the values, turning these into patterns and matching the text against them. Both forms
 * then pass through Complete, and the first problem empties the whole result.
 */
#include "core/lookup/SelektionFile.h"

#include "core/base/ProcessValues.h"
#include "core/lookup/CriteriaField.h"
#include "core/lookup/CriteriaLists.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/util/BoundedXml.h"
#include "core/util/XmlText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using Globales::Lang;

namespace SelektionFile {
namespace {

// A criterion's SQL is one condition in text, without elements.
constexpr BoundedXml::Bounds kFragmentBounds{.depth = 0, .characters = 65536};

// Control characters that stand for the two values while a template is composed. XML 1.0 does not
// allow them in a document, and simplified() leaves them in place because they are not white
// space.
const QChar VonMark(1);
const QChar BisMark(2);

QString tr(const char* german, const char* italian) {
    return QString::fromUtf8(Lang(german, italian));
}

enum class ValueKind { Text, Number, Date };

// Tells which literal form to expect in the SQL for the field's values. It has to agree with what
// CriterionBuilder writes, or the field's fragments are no longer recognised.
ValueKind valueKindOf(const CriteriaField& field) {
    const QChar kind = field.Kind();
    if (kind == u'N' || kind == u'A')
        return ValueKind::Number;
    if (kind == u'S') {
        const QString key = field.Column();
        if (key == u"Infozeilen" || key == u"Leistungsmonat" || key == u"Leistungsvorgabe")
            return ValueKind::Number;
        if (key == u"InfozeileFaellig")
            return ValueKind::Date;
    }
    return ValueKind::Text;
}

// Each pattern has exactly one capturing group, so capture i + 1 belongs to the i-th mark in the
// template. The inner group of the text form is non-capturing for that reason; it lets a doubled
// quote stay inside the literal.
QString literalPattern(ValueKind kind) {
    switch (kind) {
    case ValueKind::Number:
        return QStringLiteral("(-?\\d+)");
    case ValueKind::Date:
        return QStringLiteral("(#\\d{1,2}/\\d{1,2}/\\d{4}#)");
    default:
        return QStringLiteral("('(?:[^']|'')*')");
    }
}

// The fragment with the value marks turned into capture groups.
QRegularExpression patternOf(const QString& fragmentTemplate, ValueKind kind, QList<QChar>& order) {
    QString pattern = QStringLiteral("^");
    QString plain;
    for (const QChar c : fragmentTemplate) {
        if (c == VonMark || c == BisMark) {
            // The text before the mark is escaped, so brackets and stars in the SQL match
            // literally. With numbers, a template "X >= (mark 1) AND X <= (mark 2)" becomes a
            // pattern with two number groups, and order records which group is Von and which is
            // Bis.
            pattern += QRegularExpression::escape(plain) + literalPattern(kind);
            plain.clear();
            order.append(c);
        } else {
            plain += c;
        }
    }
    pattern += QRegularExpression::escape(plain) + u'$';
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Expects a literal with both its quotes: 'O''Neil' gives O'Neil.
QString unquote(const QString& literal) {
    return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Turns a LIKE pattern back into what the user typed. The outer wildcards go first, because once
// the brackets are resolved an escaped percent sign would look like a wildcard: "%50[%]%" becomes
// "50[%]" and then "50%".
QString unescapeLike(QString pattern) {
    if (pattern.startsWith(u'%'))
        pattern.remove(0, 1);
    if (pattern.endsWith(u'%') && !pattern.endsWith(QStringLiteral("[%]")))
        pattern.chop(1);
    static const QRegularExpression bracket(QStringLiteral("\\[([%_\\[])\\]"));
    return pattern.replace(bracket, QStringLiteral("\\1"));
}

// Puts one captured literal into the input. in.Operator must already be set, since text is
// unescaped differently for Like. False means that the literal has the right form but no usable
// value.
bool takeValue(const CriteriaField& field, CriterionInput& in, const QString& literal, bool von) {
    switch (valueKindOf(field)) {
    case ValueKind::Date: {
        // The month comes first: #3/15/2024# is 15 March. The pattern also lets #13/40/2024#
        // through, which is refused here as an invalid date.
        const QDate date = QDate::fromString(literal.mid(1, literal.size() - 2), QStringLiteral("M/d/yyyy"));
        if (!date.isValid())
            return false;
        (von ? in.DatumVon : in.DatumBis) = date;
        return true;
    }
    case ValueKind::Number:
        if (field.Kind() == u'A')
            in.Wert = literal.toLongLong();
        else if (field.Column() == u"Leistungsvorgabe") {
            // The SQL holds a character code while the input holds the character itself, so 65
            // becomes "A". Codes below 32 are control characters, and codes above 0xFFFF do not
            // fit into one QChar. A number too large for int converts to 0 and is refused too.
            const int code = literal.toInt();
            if (code < 32 || code > 0xFFFF)
                return false;
            in.Von = QString(QChar(code));
        } else
            (von ? in.Von : in.Bis) = literal;
        return true;
    default: {
        const QString text = unquote(literal);
        (von ? in.Von : in.Bis) = in.Operator == CriterionInput::Like ? unescapeLike(text) : text;
        return true;
    }
    }
}

QList<int> operatorsOf(const CriteriaField& field) {
    QList<int> ops{CriterionInput::Equal, CriterionInput::NotEqual};
    if (field.AllowsBetween())
        ops.append(CriterionInput::Between);
    if (field.AllowsLike())
        ops.append(CriterionInput::Like);
    return ops;
}

// Tests one combination of field, operator and check mark. The marks are composed in as if they
// were the values, and the captures then supply the real ones. out is written only on success, so
// a failed attempt leaves nothing behind. The fragment must already be simplified, as the template
// is here.
bool matches(const CriteriaField& field, int op, bool checked, const QString& fragment, CriterionInput& out) {
    CriterionInput in;
    in.Feld = field.Tag;
    in.Operator = op;
    in.Angehakt = checked;
    const auto text = CriterionBuilder::Compose(field, in, {QString(VonMark), QString(BisMark)});
    QList<QChar> order;
    const QRegularExpressionMatch match =
        patternOf(text.fragment.simplified(), valueKindOf(field), order).match(fragment);
    if (!match.hasMatch())
        return false;
    for (int i = 0; i < order.size(); ++i)
        if (!takeValue(field, in, match.captured(i + 1), order[i] == VonMark))
            return false;
    out = in;
    return true;
}

// Clears *ok for text that is not a number and for numbers outside 0 to 3. The caller then checks
// whether the field itself allows the operator.
int operatorOf(const QString& text, bool* ok) {
    const int op = text.toInt(ok);
    *ok = *ok && op >= 0 && op <= 3;
    return op;
}

// Reads attributes only and leaves the reader on the start tag, so the caller has to skip the
// element. Returns nullopt with error set when the field, the operator or a required date is not
// usable.
std::optional<CriterionInput> readKriterium(QXmlStreamReader& xml, QString& error) {
    const QXmlStreamAttributes a = xml.attributes();
    CriterionInput in;
    in.Feld = a.value(QLatin1String("Feld")).toString();
    const CriteriaField* field = CriteriaFields::ByTag(in.Feld);
    if (!field) {
        error = tr("Unbekanntes Feld: ", "Campo sconosciuto: ") + in.Feld;
        return std::nullopt;
    }
    bool ok = false;
    in.Operator = operatorOf(a.value(QLatin1String("Operator")).toString(), &ok);
    if (!ok || !operatorsOf(*field).contains(in.Operator)) {
        error = tr("Unbekannter Operator: ", "Operatore sconosciuto: ") +
                a.value(QLatin1String("Operator")).toString();
        return std::nullopt;
    }
    in.Von = a.value(QLatin1String("Von")).toString();
    in.Bis = a.value(QLatin1String("Bis")).toString();
    // Left invalid when the attribute is absent, which Complete tells apart from a value of 0.
    if (a.hasAttribute(QLatin1String("Wert")))
        in.Wert = a.value(QLatin1String("Wert")).toLongLong();
    in.Angehakt = a.value(QLatin1String("Angehakt")) == u"1";
    in.DatumVon = QDate::fromString(a.value(QLatin1String("DatumVon")).toString(), Qt::ISODate);
    in.DatumBis = QDate::fromString(a.value(QLatin1String("DatumBis")).toString(), Qt::ISODate);
    if (field->ValueMode() == CriteriaField::Mode::Dates && !in.DatumVon.isValid()) {
        error = tr("Ungültiges Datum", "Data non valida");
        return std::nullopt;
    }
    // A single date counts as a range of one day. For fields without dates both stay invalid.
    if (!in.DatumBis.isValid())
        in.DatumBis = in.DatumVon;
    return in;
}

} // namespace

std::optional<CriterionInput> RecogniseFragment(const QString& fragment) {
    QString text = fragment;
    // The semicolon is dropped so that a fragment containing it can match a template that has
    // none.
    text.replace(QStringLiteral("KundenNr;)"), QStringLiteral("KundenNr)"), Qt::CaseInsensitive);
    text = text.simplified();
    CriterionInput found;
    // The first match wins, so the order matters: fields in table order, then Equal, NotEqual,
    // Between and Like as far as the field allows them. The checked state is tried first, so a
    // field whose fragment does not depend on the check mark comes back as checked.
    for (const CriteriaField& field : CriteriaFields::All())
        for (const int op : operatorsOf(field))
            for (const bool checked : {true, false})
                if (matches(field, op, checked, text, found))
                    return found;
    return std::nullopt;
}

QString Complete(CriterionInput& in) {
    const CriteriaField* field = CriteriaFields::ByTag(in.Feld);
    if (!field)
        return tr("Unbekanntes Feld: ", "Campo sconosciuto: ") + in.Feld;
    if (field->Kind() == u'A') {
        in.Listeneintrag.clear();
        bool found = false;
        // The list entry is looked up by number and its caption taken from the current list.
        // Without the isValid test, a missing Wert would convert to 0 and could match an entry
        // numbered 0.
        for (const auto& entry : CriteriaLists::EntriesOf(*field))
            if (in.Wert.isValid() && entry.second.toLongLong() == in.Wert.toLongLong()) {
                in.Listeneintrag = entry.first;
                found = true;
                break;
            }
        if (!found)
            return tr("Der Eintrag %1 steht nicht in der Liste '%2'.", "La voce %1 non è nella lista '%2'.")
                .arg(in.Wert.toString(), field->PlainCaption());
    }
    return CriterionBuilder::Validate(*field, in).message;
}

bool Write(const QString& path, const WhereCollection& fragments, const TextItemCollection& texts,
           QString* error) {
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed export
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Selektion"));
    for (const auto& entry : texts.Entries()) {
        // Without an input there are no values to store, so the fragment is written as text.
        // Reading such a file back depends on RecogniseFragment knowing that fragment.
        if (!entry.value.Kriterium) {
            if (const QString* fragment = fragments.Find(entry.key))
                xml.writeTextElement(QStringLiteral("SQL"), XmlText::Writable(*fragment));
            xml.writeTextElement(QStringLiteral("String"), XmlText::Writable(entry.value.strText));
            continue;
        }
        const CriterionInput& in = *entry.value.Kriterium;
        xml.writeStartElement(QStringLiteral("Kriterium"));
        xml.writeAttribute(QStringLiteral("Feld"), XmlText::Writable(in.Feld));
        xml.writeAttribute(QStringLiteral("Operator"), QString::number(in.Operator));
        xml.writeAttribute(QStringLiteral("Von"), XmlText::Writable(in.Von));
        xml.writeAttribute(QStringLiteral("Bis"), XmlText::Writable(in.Bis));
        if (in.Wert.isValid())
            xml.writeAttribute(QStringLiteral("Wert"), XmlText::Writable(in.Wert.toString()));
        xml.writeAttribute(QStringLiteral("Angehakt"),
                           in.Angehakt ? QStringLiteral("1") : QStringLiteral("0"));
        if (in.DatumVon.isValid())
            xml.writeAttribute(QStringLiteral("DatumVon"), in.DatumVon.toString(Qt::ISODate));
        if (in.DatumBis.isValid())
            xml.writeAttribute(QStringLiteral("DatumBis"), in.DatumBis.toString(Qt::ISODate));
        xml.writeAttribute(QStringLiteral("Text"), XmlText::Writable(entry.value.strText));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a write error commit() is not reached, and the temporary file is discarded with the
    // object.
    if (xml.hasError() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

ReadResult Read(const QString& path) {
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"Selektion") {
        result.error = xml.hasError() ? xml.errorString()
                                      : tr("Das Wurzelelement ist nicht 'Selektion'.",
                                           "L'elemento radice non è 'Selektion'.");
        return result;
    }
    while (result.error.isEmpty() && xml.readNextStartElement()) {
        std::optional<CriterionInput> criterion;
        if (xml.name() == u"Kriterium") {
            criterion = readKriterium(xml, result.error);
            // Moves past the end tag. Otherwise the next readNextStartElement() would meet that
            // end tag, return false and end the loop after the first criterion.
            xml.skipCurrentElement();
        } else if (xml.name() == u"SQL") {
            const QString fragment = BoundedXml::ElementText(xml, kFragmentBounds).value_or(QString());
            // Leaves result.error empty, so the XML error is reported with its line number after
            // the loop.
            if (xml.hasError())
                break;
            criterion = RecogniseFragment(fragment);
            if (!criterion)
                result.error =
                    tr("Unbekanntes Kriterium: ", "Criterio sconosciuto: ") + fragment.simplified();
        } else {
            xml.skipCurrentElement(); // the sentences are built anew from the criteria
            continue;
        }
        if (criterion) {
            const QString problem = Complete(*criterion);
            if (problem.isEmpty())
                result.criteria.append(*criterion);
            else
                result.error = problem;
        }
    }
    if (result.error.isEmpty() && xml.hasError())
        result.error = tr("Zeile %1: ", "Riga %1: ").arg(xml.lineNumber()) + xml.errorString();
    // All or nothing: criteria read before the error are not handed out.
    if (!result.error.isEmpty())
        result.criteria.clear();
    return result;
}

} // namespace SelektionFile
