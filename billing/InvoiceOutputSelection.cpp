/*
 * Turns the choices of the output window into a WHERE clause over the customer table DS and the
 * invoice table RG. Conditions builds the clause as a list of steps, each with the name the user
 * knows it by. Where joins the steps for the run, and WhyEmpty adds them one by one, counting each
 * time, to find the step that leaves no invoice. The order of the steps therefore matters twice:
 * the first must bring the WHERE, and the first to reach zero is the one named to the user.
 */
#include "billing/InvoiceOutputSelection.h"

#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputStatements.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"

#include <QVariant>

namespace {

// The word opens the range only in the "from" box and is matched without regard to case or outer
// blanks, so " [erster] " counts too.
bool isOpenRangeStart(const QString& text) {
    return text.trimmed().compare(QLatin1String("[Erster]"), Qt::CaseInsensitive) == 0;
}

bool isOpenRangeEnd(const QString& text) {
    return text.trimmed().compare(QLatin1String("[Letzter]"), Qt::CaseInsensitive) == 0;
}

// An invoice number as the clause writes it; the boxes take whole numbers
// only, so nothing typed there reaches the statement as SQL.
std::optional<QString> invoiceNumberText(const QString& text) {
    // The number is written back from its parsed value: " 007 " becomes 7, while "12a" or an empty
    // box gives no value and makes the whole selection refused.
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(number);
}

// Customer numbers are compared as quoted text and, unlike invoice numbers, are not checked for
// digits. A range open on both sides still leaves out customers with an empty number.
QString customerRangePart(const InvoiceOutputSelection& s) {
    const bool openStart = isOpenRangeStart(s.knrFrom);
    const bool openEnd = isOpenRangeEnd(s.knrTo);
    if (openStart && openEnd)
        return QStringLiteral("(DS.KNR <>'') ");
    if (openStart)
        return QStringLiteral("(DS.KNR <= ") + Globales::SQLString(s.knrTo) + QStringLiteral(") ");
    if (openEnd)
        return QStringLiteral("(DS.KNR >= ") + Globales::SQLString(s.knrFrom) + QStringLiteral(") ");
    return QStringLiteral("(DS.KNR between ") + Globales::SQLString(s.knrFrom) + QStringLiteral(" AND ") +
           Globales::SQLString(s.knrTo) + QStringLiteral(") ");
}

std::optional<QString> invoiceNumberPart(const InvoiceOutputSelection& s) {
    const bool openStart = isOpenRangeStart(s.numberFrom);
    const bool openEnd = isOpenRangeEnd(s.numberTo);
    // An open bound yields an empty text, not a missing value. Only a bound that is typed and
    // unreadable stops the clause, and an open one is never read from its box.
    const std::optional<QString> from = openStart ? QString() : invoiceNumberText(s.numberFrom);
    const std::optional<QString> to = openEnd ? QString() : invoiceNumberText(s.numberTo);
    if (!from || !to)
        return std::nullopt;
    if (openStart && openEnd)
        return QStringLiteral("(RG.RGRechNr >= 0) ");
    if (openStart)
        return QStringLiteral("(RG.RGRechNr<= ") + *to + QStringLiteral(") ");
    if (openEnd)
        return QStringLiteral("(RG.RGRechNr >= ") + *from + QStringLiteral(") ");
    return QStringLiteral("(RG.RGRechNr Between ") + *from + QStringLiteral(" AND ") + *to +
           QStringLiteral(") ");
}

// "Kundennummer von 1000 bis 2000", as the box and its bounds read.
QString outputRangeChoice(const char* box, const QString& from, const QString& to) {
    return InvoiceOutputSelection::ChoiceName(box) + QLatin1Char(' ') + from + QStringLiteral(" bis ") + to;
}

} // namespace

QString InvoiceOutputSelection::ChoiceName(const char* box) {
    return QString::fromUtf8(box).remove(QLatin1Char('&'));
}

// No value comes back only when the invoice numbers cannot be read. A step with an empty choice is
// a fixed rule the user did not pick, which WhyEmpty relies on for its wording.
std::optional<QList<InvoiceOutputSelection::Condition>>
InvoiceOutputSelection::Conditions(bool strict) const {
    using namespace InvoiceOutputKinds;
    QList<Condition> ranges;
    if (byCustomer)
        ranges.append({outputRangeChoice(kCustomerRangeBox, knrFrom, knrTo), customerRangePart(*this)});
    if (byNumber) {
        const std::optional<QString> part = invoiceNumberPart(*this);
        if (!part)
            return std::nullopt;
        ranges.append({outputRangeChoice(kNumberRangeBox, numberFrom, numberTo), *part});
    }
    if (byDate)
        ranges.append({outputRangeChoice(kDateRangeBox, dateFrom.toString(QStringLiteral("dd.MM.yyyy")),
                                         dateTo.toString(QStringLiteral("dd.MM.yyyy"))),
                       QStringLiteral("(RG.RGRechDatum between ") + Globales::SQLDate(dateFrom) +
                           QStringLiteral(" AND ") + Globales::SQLDate(dateTo) + QStringLiteral(") ")});
    QList<Condition> steps;
    // The first range opens the clause and the others join it: customers and dates together give "
    // WHERE (DS.KNR ...) " and then " AND (RG.RGRechDatum ...) ".
    for (qsizetype i = 0; i < ranges.size(); ++i)
        steps.append({ranges.at(i).choice,
                      (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + ranges.at(i).sql});
    // Without a range this condition supplies the WHERE, since every later step starts with AND.
    if (ranges.isEmpty())
        steps.append({QString(), QStringLiteral(" WHERE (RG.RGRechNr >= 0) ")});

    const QString unprinted = ChoiceName(kUnprintedBox);
    // These kinds need invoices that have been output already, so that condition stays even with
    // the box unchecked. Checking it narrows them to those without a bank document.
    if (SelectsBankDocuments(kind))
        steps.append({onlyUnprinted ? LangText{"gedruckte Rechnungen ohne Bankbeleg",
                                               "fatture stampate senza documento bancario"}
                                          .text()
                                    : LangText{"gedruckte Rechnungen", "fatture stampate"}.text(),
                      onlyUnprinted
                          ? QStringLiteral(" AND ((RG.RGAusgegeben=TRUE) AND (RG.RGBankbeleg = FALSE))")
                          : QStringLiteral(" AND ((RG.RGAusgegeben=TRUE))")});
    else if (onlyUnprinted)
        steps.append({unprinted, QStringLiteral(" AND (RG.RGAusgegeben = FALSE) ")});
    steps.append({QString(), QStringLiteral(" AND (RG.RGUnterKundenNr=0) ")});
    // Number 0 marks the provisional invoices of a run without bookings;
    // they are never output.
    steps.append({QString(), QStringLiteral(" AND (RG.RGRechNr <> 0) ")});

    const std::optional<int> mark = Spec(kind).formMark;
    // Kinds without a form mark, such as the cash list, ignore the box.
    if (byFormMark && mark) {
        const QString v = QString::number(*mark);
        const QString choice = ChoiceName(kFormMarkBox);
        // Unless strict, slips and A4 invoices also take customers with RechnungBeiAbbucher set,
        // whatever their form mark. The outer brackets keep the OR from loosening the conditions
        // before it.
        if (!strict && (kind == PaymentSlip || kind == A4Invoice))
            steps.append({choice, QStringLiteral(" AND ((DS.Rechnungsformular = ") + v +
                                      QStringLiteral(") OR (DS.RechnungBeiAbbucher=True)) ")});
        else
            steps.append(
                {choice, QStringLiteral(" AND (DS.Rechnungsformular = ") + v + QStringLiteral(") ")});
    }
    if (mail)
        steps.append(
            {QStringLiteral("eMail"), QStringLiteral(" AND NOT (DS.EMail is NULL OR DS.EMail= '') ")});
    if (kind == ItalianPaymentRequest)
        steps.append({LangText{"Bank der Zahlungsaufforderung", "Banca della richiesta di pagamento"}.text(),
                      QStringLiteral(" AND (RG.RGBank = ") + QString::number(bankId) +
                          QStringLiteral(") AND NOT (RG.RGTageNetto=0 AND RG.RGTageSkonto=99) ")});
    // Each criterion goes in as it stands, without brackets of its own, so one containing OR has
    // to bring them. The user sees them counted from 1.
    for (qsizetype i = 0; i < criteria.size(); ++i)
        steps.append({LangText{"Kriterium %1 der erweiterten Selektion", "Criterio %1 della selezione estesa"}
                          .text()
                          .arg(i + 1),
                      QStringLiteral(" AND ") + criteria.at(i) + QLatin1Char(' ')});
    return steps;
}

std::optional<QString> InvoiceOutputSelection::Where(bool strict) const {
    const std::optional<QList<Condition>> steps = Conditions(strict);
    if (!steps)
        return std::nullopt;
    QString where;
    for (const Condition& step : *steps)
        where += step.sql;
    return where;
}

namespace {

QString formMarkName(int mark) {
    switch (mark) {
    case 0:
        return LangText{"Bankeinzug", "addebito bancario"}.text();
    case 1:
        return LangText{"Zahlschein", "bollettino"}.text();
    case 2:
        return LangText{"A4-Rechnung", "fattura A4"}.text();
    default:
        return QString();
    }
}

// A known mark shows its name, as in "1 (Zahlschein)"; any other shows the number alone, and Null
// reads "keines".
QString formMarkText(const QVariant& mark) {
    if (mark.isNull())
        return LangText{"keines", "nessuno"}.text();
    const QString name = formMarkName(mark.toInt());
    return QString::number(mark.toInt()) +
           (name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')'));
}

} // namespace

// Runs one count for each step until one finds nothing. If the steps leave 40, 12 and 0 invoices,
// the third is the reason, although later ones might exclude invoices as well.
QString InvoiceOutputSelection::WhyEmpty(Connection& connection) const {
    const std::optional<QList<Condition>> steps = Conditions();
    if (!steps)
        return NumberRefusedText();
    const auto count = [&](const QString& where) {
        const RecordsetPtr rows = connection.Execute(InvoiceOutputStatements::CountStatement(kind, where));
        return rows->Eof() ? 0LL : rows->Value(0).toLongLong();
    };
    QString where;
    for (const Condition& step : *steps) {
        // Keeps the clause without the step under test; the form mark query below needs it to look
        // at the customers the other choices had left.
        const QString before = where;
        where += step.sql;
        if (count(where) > 0)
            continue;
        // The whole table is looked at only when the failing step is the first or has no name. If
        // it holds no numbered invoice, the user is told so instead of being pointed to a choice
        // that is not the cause.
        if (step.choice.isEmpty() || before.isEmpty()) {
            const RecordsetPtr any =
                connection.Execute(QStringLiteral("SELECT Count(*) FROM RG WHERE RGRechNr <> 0;"));
            if (any->Eof() || any->Value(0).toLongLong() == 0)
                return LangText{"Es gibt noch keine Rechnung (zuerst Tarifberechnung und Fakturierung).",
                                "Non esiste ancora alcuna fattura (prima calcolo tariffe e fatturazione)."}
                    .text();
        }
        if (step.choice.isEmpty())
            return LangText{"Keine Rechnung erfüllt die Auswahl.",
                            "Nessuna fattura corrisponde alla selezione."}
                .text();
        QString reason =
            LangText{"Keine Rechnung erfüllt \"%1\".", "Nessuna fattura soddisfa \"%1\"."}.text().arg(
                step.choice);
        // For the form mark the message also lists the marks the remaining customers have. A slip
        // run over customers with mark 2 or none names "1 (Zahlschein)" as wanted and "2
        // (A4-Rechnung)" and "keines" as found.
        const std::optional<int> mark = InvoiceOutputKinds::Spec(kind).formMark;
        if (mark && step.sql.contains(QLatin1String("DS.Rechnungsformular"))) {
            QStringList marks;
            for (const RecordsetPtr rows =
                     connection.Execute(QStringLiteral("SELECT DISTINCT DS.Rechnungsformular FROM DS INNER "
                                                       "JOIN RG ON DS.ID = RG.RGKundenNr ") +
                                        before + QLatin1Char(';'));
                 !rows->Eof(); rows->MoveNext())
                marks << formMarkText(rows->Value(0));
            reason +=
                QStringLiteral(" ") +
                LangText{"Diese Ausgabeart ist für Kunden mit dem Formularkennzeichen %1; die Kunden der "
                         "übrigen Auswahl haben: %2.",
                         "Questo tipo di emissione è per clienti con il contrassegno modulo %1; i clienti "
                         "della restante selezione hanno: %2."}
                    .text()
                    .arg(formMarkText(*mark), marks.join(QStringLiteral(", ")));
        }
        return reason;
    }
    // Reached when every step still counts invoices although the run found none. For the grouped
    // kind that is explained by the lack of collective invoices; other kinds get an empty text.
    if (kind == InvoiceOutputKinds::GroupedCollective)
        return LangText{"Keine Rechnung der Auswahl ist eine Grossrechnung.",
                        "Nessuna fattura della selezione è una fattura cumulativa."}
            .text();
    return QString();
}

// Shared by the run, which shows it before printing, and by WhyEmpty, so both word the refusal
// alike.
QString InvoiceOutputSelection::NumberRefusedText() {
    return LangText{"Die Rechnungsnummern von und bis müssen ganze Zahlen sein.",
                    "I numeri di fattura da e a devono essere numeri interi."}
        .text();
}
