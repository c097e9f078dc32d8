/*
 * Checks the input of one criterion and then writes it twice, as a German sentence for the user
 * and as an SQL condition on DS. Validate has to come first; Build then hands the result of
 * LiteralsOf to Compose, which chooses the wording by the field's kind and leaves kind S to
 * special and the master tables to masterList. Typed values enter the SQL only through Literals,
 * while the sentences show them as typed, so the two must not be mixed up. Ergebnis finally joins
 * the fragments of several criteria into one WHERE clause.
 */
#include "core/lookup/CriterionBuilder.h"

#include "core/base/ProcessValues.h"
#include "core/db/SqlLiterals.h"
#include "core/lookup/CriteriaField.h"

using Globales::Lang;

namespace CriterionBuilder {
namespace {

using Focus = Check::Focus;

// The messages are built on each call instead of being stored, so the text follows what Lang
// selects at that moment.
QString noValue() {
    return QString::fromUtf8(Lang("Sie haben keinen Wert eingegeben!", "Nessun prezzo é stato inserito!"));
}
QString notANumber() {
    return QString::fromUtf8(Lang("Sie haben keine gültige ganze Zahl eingegeben!",
                                  "Non è stato inserito un numero intero valido!"));
}
QString tooSmall() {
    return QString::fromUtf8(
        Lang("Sie haben einen zu kleinen Wert eingegeben!", "É stato inserito un prezzo troppo piccolo!"));
}
QString tooLarge() {
    return QString::fromUtf8(
        Lang("Sie haben einen zu großen Wert eingegeben!", "É stato inserito un prezzo troppo grande!"));
}
QString noEntry() {
    return QString::fromUtf8(Lang("Sie haben keinen Eintrag aus der Liste ausgewählt!",
                                  "Nessuna voce della lista é stata selezionata!"));
}

// Validate and LiteralsOf both ask here, so a special criterion that is checked as a number is
// also written as an unquoted number. The two have to agree, because numberLiteral turns unchecked
// text into 0.
bool isNumericSpecial(const QString& key) {
    return key == u"Infozeilen" || key == u"Leistungsmonat";
}

// The first failing test decides the message. A text of blanks is not empty here, so it is
// reported as an invalid number. The bounds themselves are allowed: with 1 and 12, both 1 and 12
// pass and 13 is too large.
Check checkNumber(const QString& text, Focus focus, std::optional<std::pair<int, int>> bounds) {
    if (text.isEmpty())
        return {noValue(), focus};
    const auto number = WholeNumber(text);
    if (!number)
        return {notANumber(), focus};
    if (bounds && *number < bounds->first)
        return {tooSmall(), focus};
    if (bounds && *number > bounds->second)
        return {tooLarge(), focus};
    return {};
}

// The number is parsed and printed again, so none of the typed characters reach the SQL: " 007 "
// becomes 7. The 0 keeps the fragment well formed for text that is no number, such as the unused
// to value of an "=" criterion.
QString numberLiteral(const QString& text) {
    const auto number = WholeNumber(text);
    return number ? QString::number(*number) : QStringLiteral("0");
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// For sentences only. A quote inside the text is not doubled, so the result must not be put into a
// fragment.
QString q(const QString& text) {
    return u'\'' + text + u'\'';
}

// "=" / "<>" / range sentences of the plain columns.
QString columnSentence(const QString& f, int op, const QString& v, const QString& w) {
    switch (op) {
    case CriterionInput::NotEqual:
        return q(f) + " ist nicht gleich " + q(v);
    case CriterionInput::Between:
        return q(f) + " zwischen " + q(v) + " und " + q(w);
    case CriterionInput::Like:
        return q(f) + " wie '%" + v + "%' ";
    default:
        return q(f) + " ist gleich " + q(v);
    }
}

// Every operator except NotEqual gives "=", so Between and Like must be handled before this is
// called. The blanks are part of the result because callers append it directly to the column name.
QString compareOp(int op) {
    return op == CriterionInput::NotEqual ? QStringLiteral(" <> ") : QStringLiteral(" = ");
}

// The check box with "=" or the empty check box with "<>" means "is".
bool checkedMeansIs(const CriterionInput& input) {
    // Checked with "=" compares true with true, and unchecked with "<>" compares false with false;
    // both give true. Checked with "<>" and unchecked with "=" give false.
    return input.Angehakt == (input.Operator != CriterionInput::NotEqual);
}

// The criteria on other tables test DS.ID against a sub-query of customer numbers. Negation
// changes IN to NOT IN and leaves the inner comparison at "=". With "<>" inside, a customer with
// Bauart 3 and 5 would still be found by "not 3", because the row with 5 matches.
Text special(const CriteriaField& field, const CriterionInput& in, const Literals& l) {
    const QString key = field.Column();
    const int op = in.Operator;
    const bool range = op == CriterionInput::Between;
    const bool negated = op == CriterionInput::NotEqual;
    const QString v = in.Von, w = in.Bis;
    if (key == u"Code2") {
        const QString all = QStringLiteral(" ((DS.code2a & DS.code2b & DS.code2c & DS.code2d & DS.code2e)");
        if (range)
            return {"Code2 zwischen " + q(v) + " und " + q(w),
                    all + " between " + l.von + " AND " + l.bis + ") "};
        if (negated)
            return {"Code2 ist  nicht gleich " + q(v), all + " <> " + l.von + ") "};
        return {"Code2 ist gleich " + q(v), all + " = " + l.von + ") "};
    }
    if (key == u"Bauart") {
        const QString sub = QStringLiteral(" DS.ID %1 (SELECT DLSoll.KundenNr FROM BA INNER JOIN DLSoll ON "
                                           "BA.ID = DLSoll.Bauart WHERE (((BA.BANummer)%2))) ");
        if (range)
            return {"Kunde hat Bauart mit Nummer zwischen " + q(v) + " und " + q(w),
                    sub.arg("IN", " between " + l.von + " AND " + l.bis)};
        if (negated)
            return {"Kunde hat keine Bauart mit Nummer " + q(v), sub.arg("NOT IN", "= " + l.von)};
        return {"Kunde hat Bauart mit Nummer " + q(v), sub.arg("IN", "= " + l.von)};
    }
    if (key == u"Leistungsnummer") {
        const QString sub = QStringLiteral(" DS.ID %1( SELECT KundenNr From DLSoll Where DLSoll.LNR %2) ");
        if (range)
            return {"Kunde hat Leistung mit LNR zwischen " + q(v) + " und " + q(w),
                    sub.arg("IN", "Between " + l.von + " AND " + l.bis)};
        if (negated)
            return {"Kunde hat keine Leistung mit LNR " + q(v), sub.arg("NOT IN", "= " + l.von)};
        return {"Kunde hat Leistung mit LNR " + q(v), sub.arg("IN", "= " + l.von)};
    }
    if (key == u"Infozeilen") {
        const QString sub = QStringLiteral(" DS.ID %1 (SELECT KundenNr From DI Where DI.Nr %2) ");
        if (range)
            return {"Kunde hat Infozeile mit Nr zwischen " + q(v) + " und " + q(w),
                    sub.arg("IN", "Between " + l.von + " AND " + l.bis)};
        if (negated)
            return {"Kunde hat keine Infozeile mit Nr " + q(v), sub.arg("NOT IN", "= " + l.von)};
        return {"Kunde hat Infozeile mit Nr " + q(v), sub.arg("IN", "= " + l.von)};
    }
    // The operator "=" means "from this date on" here, hence ">=" in the sub-query, and its
    // negation finds customers without any entry from that date on. The values come from the date
    // pickers, not from Von and Bis.
    if (key == u"InfozeileFaellig") {
        const QString sub = QStringLiteral(" DS.ID %1 (SELECT KundenNr From DI Where DI.Timestamp %2) ");
        const QString d1 = dateText(in.DatumVon), d2 = dateText(in.DatumBis);
        if (range)
            return {QString::fromUtf8("Kunde hat Infozeile fällig zwischen ") + q(d1) + " und " + q(d2),
                    sub.arg("IN", "Between " + l.von + " AND " + l.bis)};
        if (negated)
            return {QString::fromUtf8("Kunde hat keine Infozeile Infozeile fällig ab ") + q(d1),
                    sub.arg("NOT IN", ">= " + l.von)};
        return {QString::fromUtf8("Kunde hat Infozeile fällig ab ") + q(d1), sub.arg("IN", ">= " + l.von)};
    }
    // The month and the target of the planned services. The sub-query ends
    // without the ";" a statement would end with: it stands inside another.
    const QString detail = QStringLiteral(" DS.ID %1 (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN "
                                          "DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL "
                                          "Where (%2) GROUP BY DLSoll.KundenNr) ");
    if (key == u"Leistungsmonat") {
        if (range)
            return {"Kunde hat Leistung in den Monaten zwischen " + q(v) + " und " + q(w),
                    detail.arg("IN", "((DLSollDetail.Monat) BETWEEN " + l.von + " AND " + l.bis + ")")};
        const QString cond = "((DLSollDetail.Monat) = " + l.von + ")";
        if (negated)
            return {"Kunde hat keine Leistung in Monat " + q(v), detail.arg("NOT IN", cond)};
        return {"Kunde hat Leistung in Monat " + q(v), detail.arg("IN", cond)};
    }
    // The literal is the character code of the first typed character, matching what ASC returns
    // for the column: "A" is compared as 65. The sentence still shows the whole typed text.
    if (key == u"Leistungsvorgabe") {
        const QString cond = "(ASC(DLSollDetail.Sollvorgabe) = " + l.von + ")";
        if (negated)
            return {"Kunde hat keine Leistungsvorgabe " + q(v), detail.arg("NOT IN", cond)};
        return {"Kunde hat Leistungsvorgabe " + q(v), detail.arg("IN", cond)};
    }
    // The remaining criteria take their value from the check box. A key that matches no branch
    // ends up in the eMail case, so a new special criterion needs its own branch before that.
    // There, an empty text and NULL both count as having no address.
    const bool is = checkedMeansIs(in);
    if (key == u"BarzahlerStapel")
        return {QStringLiteral("Kunde ") + (is ? "ist" : "ist nicht") + " im Barzahlerstapel gelistet",
                QStringLiteral(" DS.ID ") + (is ? "IN" : "NOT IN") +
                    " (SELECT BarzahlerStapel.KundenID FROM BarzahlerStapel) "};
    // EMail
    return {QStringLiteral("Kunde ") + (is ? "hat" : "hat keine") + " eMail-Adresse",
            is ? QStringLiteral(" (DS.eMail <>'' AND NOT (DS.eMail IS NULL)) ")
               : QStringLiteral(" (DS.eMail ='' OR DS.eMail IS NULL) ")};
}

// The condition compares the ID of the chosen entry, while its text appears only in the sentence.
// A list that is neither of the first two is treated as Behörde.
Text masterList(const CriteriaField& field, const CriterionInput& in, const Literals& l) {
    const QString list = field.MasterList();
    const bool negated = in.Operator == CriterionInput::NotEqual;
    const QString op = compareOp(in.Operator);
    const QString name = q(in.Listeneintrag);
    if (list == u"Stammgeselle")
        return {QStringLiteral("Kunde hat ") + (negated ? "nicht " : "") + "Stammgeselle " + name,
                " DS.Stammgeselle" + op + l.von + " "};
    if (list == u"Kehrtour")
        return {QStringLiteral("Kunde hat ") + (negated ? "nicht " : "") + "Kehrtour " + name,
                " DS.KehrtourID" + op + l.von + " "};
    return {QString::fromUtf8("Kunde gehört ") + (negated ? "nicht " : "") +
                QString::fromUtf8("zu Behörde ") + name,
            " DS.BehoerdeID" + op + l.von + " "};
}

} // namespace

std::optional<qint64> WholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // At most 18 characters are accepted, because any 18-digit number fits into qint64. This is
    // why the conversion at the end needs no overflow check.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    // The comparison with 128 rejects digits of other scripts, which isDigit alone would accept. A
    // minus counts only in first place and with something after it, so "-5" passes while "-", "5-"
    // and "+5" do not.
    for (int i = 0; i < t.size(); ++i)
        if (!(t[i].isDigit() && t[i].unicode() < 128) && !(i == 0 && t[i] == u'-' && t.size() > 1))
            return std::nullopt;
    return t.toLongLong();
}

// Working through the text once keeps the added brackets from being escaped again, as could happen
// with one replacement after another. "50%_a" becomes "50[%][_]a".
QString EscapeLike(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

// The order matters: the closing "%" is added after escaping, so that it stays a wildcard, and
// quotes are doubled before the outer ones are put on. "O'B_" gives 'O''B[_]%', and an empty text
// gives '%'.
QString BeginsWithLiteral(const QString& text) {
    QString pattern = EscapeLike(text) + QLatin1Char('%');
    pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + pattern + QLatin1Char('\'');
}

// Returns the first problem together with the control that should get the focus. For numbers the
// to value is checked only when the operator is Between, the field allows it and the from value
// has passed.
Check Validate(const CriteriaField& field, const CriterionInput& in) {
    const bool range = in.Operator == CriterionInput::Between && field.AllowsBetween();
    switch (field.Kind().unicode()) {
    case 'A':
        return in.Wert.isValid() ? Check{} : Check{noEntry(), Focus::List};
    case 'B':
        return {};
    case 'N': {
        const std::pair<int, int> bounds{field.Minimum(), field.Maximum()};
        Check c = checkNumber(in.Von, Focus::Von, bounds);
        if (c.ok() && range)
            c = checkNumber(in.Bis, Focus::Bis, bounds);
        return c;
    }
    case 'C':
    case 'T':
        return in.Von.isEmpty() ? Check{noValue(), Focus::Von} : Check{};
    default:
        break;
    }
    const QString key = field.Column();
    // Criteria with a check box or date pickers leave here, since they do not use Von and the test
    // for an empty text below would reject them.
    if (field.ValueMode() != CriteriaField::Mode::Text)
        return {};
    if (in.Von.isEmpty())
        return {noValue(), Focus::Von};
    if (isNumericSpecial(key)) {
        Check c = checkNumber(in.Von, Focus::Von, std::nullopt);
        if (c.ok() && range)
            c = checkNumber(in.Bis, Focus::Bis, std::nullopt);
        return c;
    }
    return {};
}

// Both literals are filled without regard to whether the operator needs the second one; Compose
// picks what it uses. Kind B gets none because Compose writes TRUE or FALSE itself. Whatever no
// branch catches, such as kind C or the key Bauart, is written as quoted text.
Literals LiteralsOf(const CriteriaField& field, const CriterionInput& in) {
    const QChar kind = field.Kind();
    if (kind == u'N')
        return {numberLiteral(in.Von), numberLiteral(in.Bis)};
    if (kind == u'A')
        return {QString::number(in.Wert.toLongLong()), {}};
    if (kind == u'B')
        return {};
    // Only the typed part is escaped, before the two wildcards are added, so these keep their
    // effect: "a_b" searches for '%a[_]b%'.
    if (kind == u'T' && in.Operator == CriterionInput::Like)
        return {Globales::SQLString(QString(u'%' + EscapeLike(in.Von) + u'%')), {}};
    if (kind == u'S') {
        const QString key = field.Column();
        if (isNumericSpecial(key))
            return {numberLiteral(in.Von), numberLiteral(in.Bis)};
        if (key == u"Leistungsvorgabe")
            return {QString::number(in.Von.isEmpty() ? 0 : in.Von.at(0).unicode()), {}};
        if (key == u"InfozeileFaellig")
            return {Globales::SQLDate(in.DatumVon), Globales::SQLDate(in.DatumBis)};
    }
    return {Globales::SQLString(in.Von), Globales::SQLString(in.Bis)};
}

// For a field with tag "T;DS.NAME1" and caption "Name", Like with "Mai" gives the sentence 'Name'
// wie '%Mai%' and the fragment DS.NAME1 like '%Mai%'. The sentence takes the text from the input
// and adds the wildcards itself, while the fragment takes them from the literal.
Text Compose(const CriteriaField& field, const CriterionInput& in, const Literals& l) {
    const QString f = field.PlainCaption();
    const QString k = field.Column();
    const int op = in.Operator;
    switch (field.Kind().unicode()) {
    case 'N':
    case 'C':
    case 'T':
        switch (op) {
        case CriterionInput::Between:
            return {columnSentence(f, op, in.Von, in.Bis), " " + k + " between " + l.von + " and " + l.bis};
        case CriterionInput::Like:
            return {columnSentence(f, op, in.Von, in.Bis), " " + k + " like " + l.von};
        default:
            return {columnSentence(f, op, in.Von, in.Bis), " " + k + compareOp(op) + l.von + " "};
        }
    case 'B':
        return {columnSentence(f, op, in.Angehakt ? "Ja" : "Nein", {}),
                " " + k + compareOp(op) + (in.Angehakt ? "TRUE" : "FALSE") + " "};
    case 'A':
        if (!field.MasterList().isEmpty())
            return masterList(field, in, l);
        return {columnSentence(f, op, in.Listeneintrag, {}), " " + k + compareOp(op) + l.von + " "};
    default:
        return special(field, in, l);
    }
}

// Nothing is checked here. Input that has not passed Validate still gives a fragment, for example
// one comparing with 0 when the number is unreadable.
Text Build(const CriteriaField& field, const CriterionInput& input) {
    return Compose(field, input, LiteralsOf(field, input));
}

QString Ergebnis(const WhereCollection& fragments) {
    if (fragments.IsEmpty())
        return {};
    QString where = QStringLiteral(" WHERE ");
    bool first = true;
    // Each fragment gets its own parentheses, so an OR inside one cannot reach across the AND to
    // its neighbours.
    for (const auto& entry : fragments.Entries()) {
        where += (first ? QStringLiteral("((") : QStringLiteral(" AND (")) + entry.value + u')';
        first = false;
    }
    return where + QStringLiteral(") ");
}

} // namespace CriterionBuilder
