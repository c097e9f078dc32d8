/*
 * Turns one JournalChoice into the WHERE clause that picks journal lines and the words the report
 * shows about them. The booking and the totals journal run through the same switch; they differ in
 * the date column, the language and what they make of an option the switch doesn't know. The
 * tax-advisor journal answers a single option with a clause of its own. Numbers given as text are
 * parsed before they enter a clause. Nothing here reads the database or keeps state between calls.
 */
#include "dunning/JournalSelection.h"

#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "services/SqlValue.h"

namespace JournalSelection {

namespace {

QString dateText(const QDate& date) {
    // For the caption only; the clause takes its dates from dateValue, so this format can change
    // without touching the query.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString dateValue(const QDate& date) {
    return Globales::SQLDate(date);
}

// Options 0 to 4 on the booking date or the document date; German alone
// for the totals journal.
std::optional<JournalCondition> common(const JournalChoice& choice, bool documentDate, bool german) {
    // With german set, the program's language is not asked at all.
    const auto lang = [&](const char* de, const char* it) {
        return german ? QString::fromUtf8(de) : LangText{de, it}.text();
    };
    const QString column = documentDate ? QStringLiteral("BelegDatum") : QStringLiteral("BuchungsDatum");
    switch (choice.option) {
    case JournalChoice::NotPrinted:
        return JournalCondition{QStringLiteral("WHERE JournalGedruckt = FALSE"),
                                lang("Alle noch nicht gedruckten Journalzeilen",
                                     "Tutte le righe giornale non stampate ancora")};
    case JournalChoice::FromLine: {
        // The caption repeats the parsed number, not the text, so it states what the query really
        // uses: "12a" gives 12 in both.
        const qint64 from = LeadingNumber(choice.abJournalzeile);
        return JournalCondition{QStringLiteral("WHERE JournalZeile >= ") + SqlValue::Whole(from),
                                german ? QStringLiteral("Ab Journalzeile %1").arg(from)
                                       : LangText{"Ab Journalzeile ", "A partire dalla rigo "}.text() +
                                             QString::number(from) +
                                             LangText{"", " del giornale."}.text()};
    }
    // Both bounds belong to the range and go in as given, without being put in order.
    case JournalChoice::LineRange: {
        const qint64 from = LeadingNumber(choice.vonJournalzeile);
        const qint64 to = LeadingNumber(choice.bisJournalzeile);
        return JournalCondition{QStringLiteral("WHERE JournalZeile BETWEEN ") + SqlValue::Whole(from) +
                                    QStringLiteral(" AND ") + SqlValue::Whole(to),
                                lang("Von Journalzeile ", "Dalla riga giornale ") + QString::number(from) +
                                    lang(" bis ", " alla ") + QString::number(to)};
    }
    case JournalChoice::FromDate:
        return JournalCondition{QStringLiteral("WHERE ") + column + QStringLiteral(" >= ") +
                                    dateValue(choice.abDatum),
                                (documentDate ? QStringLiteral("Ab Belegdatum ")
                                              : lang("Ab Buchungsdatum ", "A data contabilitá ")) +
                                    dateText(choice.abDatum)};
    case JournalChoice::DateRange:
        return JournalCondition{QStringLiteral("WHERE ") + column + QStringLiteral(" BETWEEN ") +
                                    dateValue(choice.vonDatum) + QStringLiteral(" AND ") +
                                    dateValue(choice.bisDatum),
                                (documentDate ? QStringLiteral("Von Belegdatum ")
                                              : lang("Von Buchungsdatum ", "A data contabilitá ")) +
                                    dateText(choice.vonDatum) + lang(" bis ", " da ") +
                                    dateText(choice.bisDatum)};
    // The invoice range and unknown options end here. BookingJournal hands the missing value on,
    // TotalsJournal turns it into a condition without a clause.
    default:
        return std::nullopt;
    }
}

} // namespace

// Surrounding blanks are ignored and reading stops at the first character that is no digit: " 12a"
// gives 12, "-5" and an empty text give 0.
qint64 LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qint64 value = 0;
    for (const QChar c : trimmed) {
        // The limit is tested before a digit is added, so at most twelve digits count and qint64
        // cannot overflow: 1234567890123 gives 123456789012.
        if (!c.isDigit() || value > 99999999999LL)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

std::optional<JournalCondition> BookingJournal(const JournalChoice& choice) {
    return common(choice, false, false);
}

JournalCondition TotalsJournal(const JournalChoice& choice) {
    // The empty condition has neither clause nor caption, which selects every line.
    return common(choice, true, true).value_or(JournalCondition{});
}

std::optional<JournalCondition> TaxAdvisorJournal(const JournalChoice& choice, QString* error) {
    // Here *error stays untouched; only a refused number fills it.
    if (choice.option != JournalChoice::InvoiceRange)
        return std::nullopt;
    bool fromOk = false;
    bool toOk = false;
    // Stricter than LeadingNumber: the whole text must be a number, so "12a" and an empty box are
    // refused instead of read as 12 and 0.
    const qint64 from = choice.rechNrVon.trimmed().toLongLong(&fromOk);
    const qint64 to = choice.rechNrBis.trimmed().toLongLong(&toOk);
    if (!fromOk || !toOk) {
        if (error)
            *error = LangText{"Bitte geben Sie die Rechnungsnummern als ganze Zahlen ein!",
                              "Inserire per favore i numeri di fattura come numeri interi!"}
                         .text();
        return std::nullopt;
    }
    // The columns carry the prefix Journal, so the statement this clause is added to must know a
    // table or alias of that name.
    return JournalCondition{QStringLiteral("WHERE Year(Journal.Belegdatum) = ") + SqlValue::Whole(choice.jahr) +
                                QStringLiteral(" AND Journal.Belegnummer BETWEEN ") + SqlValue::Whole(from) +
                                QStringLiteral(" AND ") + SqlValue::Whole(to) +
                                QStringLiteral(" AND Journal.JournalHerkunft = 'FA'"),
                            QString()};
}

} // namespace JournalSelection
