/*
 * Holds the decisions of the customer editor as free functions that keep no state, so the caller
 * passes in what was typed and acts on the result. Customer numbers are text that counts as
 * numeric only if NumericNumber() accepts it; incrementing, the search for a free number and the
 * set of used numbers all build on that test. The other functions step counters, derive the
 * matchcode and collect the messages for incomplete entries.
 */
#include "customers/CustomerDetailRules.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "customers/CustomerTexts.h"

namespace CustomerDetailRules {

using CustomerTexts::lang;

std::optional<qint64> NumericNumber(const QString& knr) {
    const QString digits = knr.trimmed();
    // Eighteen digits always fit into qint64, whose maximum has nineteen, so the conversion below
    // can't overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    // Only ASCII digits pass; a sign, a letter or an inner blank makes the number non-numeric.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toLongLong();
}

QString IncrementedNumber(const QString& knr, int step) {
    const std::optional<qint64> value = NumericNumber(knr);
    if (!value)
        return knr;
    // The typed length is a minimum width: 00099 plus 1 gives 00100, while 99 grows to 100.
    const int width = static_cast<int>(knr.trimmed().size());
    return QStringLiteral("%1").arg(*value + step, width, 10, QLatin1Char('0'));
}

std::optional<qint64> NextFreeNumber(const QString& typed, int step, const QSet<qint64>& taken) {
    const std::optional<qint64> start = NumericNumber(typed);
    if (!start)
        return std::nullopt;
    // A step of 0 would never leave a taken number, so anything below 1 counts as 1. From 100 with
    // step 5 and 105 and 110 taken, the result is 115.
    const qint64 stride = step > 0 ? step : 1;
    qint64 candidate = *start + stride;
    while (taken.contains(candidate))
        candidate += stride;
    return candidate;
}

QSet<qint64> NumbersInUse(Connection& connection) {
    QSet<qint64> numbers;
    RecordsetPtr rows = connection.OpenForwardOnly(QStringLiteral("SELECT KNR FROM DS;"));
    // Numbers are collected by value, so 007 and 7 are one entry. Those with letters are left out,
    // as they can't equal a numeric candidate.
    for (; !rows->Eof(); rows->MoveNext())
        if (const std::optional<qint64> value = NumericNumber(rows->Value(0).toString()))
            numbers.insert(*value);
    return numbers;
}

QString SteppedValue(Stepper stepper, const QString& text, bool up) {
    bool numeric = false;
    const double value = text.trimmed().toDouble(&numeric);
    // Drops decimals: 12.9 counts as 12.
    const long n = numeric ? static_cast<long>(value) : 0;
    switch (stepper) {
    case Stepper::Reihenfolge:
        if (!numeric)
            return up ? QStringLiteral("100") : QStringLiteral("0");
        // Up turns 85 into 95 and anything from 90 into 100; down turns 15 into 5 and anything up
        // to 10 into 0.
        return QString::number(up ? (n < 90 ? n + 10 : 100) : (n > 10 ? n - 10 : 0));
    case Stepper::Zaehler:
        if (!numeric)
            return QStringLiteral("0");
        return QString::number(up ? (n < 99 ? n + 1 : 99) : (n > 0 ? n - 1 : 0));
    case Stepper::Teiler:
        if (!numeric)
            return QStringLiteral("1");
        // Stops at 1 instead of 0, as the value is a divisor.
        return QString::number(up ? (n < 99 ? n + 1 : 99) : (n > 1 ? n - 1 : 1));
    }
    return text;
}

QString MatchcodeOf(const QString& name) {
    // Upper case comes before the cut because it can lengthen the text: Weißmann becomes WEISSMANN
    // and then WEISSMA.
    return name.toUpper().left(7);
}

MatchcodeAction MatchcodeOnLeavingName(const QString& name, const QString& matchcode, bool alreadyAsked,
                                       bool askSwitch) {
    // An empty matchcode is filled without a question, whatever the two flags say.
    if (matchcode.isEmpty())
        return MatchcodeAction::SetFromName;
    if (MatchcodeOf(name) != matchcode && !alreadyAsked && askSwitch)
        return MatchcodeAction::Ask;
    return MatchcodeAction::Keep;
}

QString MatchcodeQuestion(const QString& oldMatchcode, const QString& newMatchcode) {
    return QStringLiteral("Wollen Sie den Matchcode ") + Globales::SQLString(oldMatchcode) +
           QStringLiteral(" mit ") + Globales::SQLString(newMatchcode) + QStringLiteral(" überschreiben?");
}

QStringList EingabenPruefen(const CustomerEntries& e) {
    QStringList messages;
    auto check = [&messages](bool failed, const char* german, const char* italian) {
        if (failed)
            messages << lang(german, italian);
    };
    // The two kinds of billing with instalments. Only they need a count, and the two checks on it
    // exclude each other: below 0 nothing is selected, 0 is a selected but unusable count.
    const bool akontierung = e.abrechnungsart == 1 || e.abrechnungsart == 2;
    check(e.abrechnungsart < 0, "> Keine Auswahl der Abrechnungsart!",
          "> Nessuna selezione del tipo di conteggio!");
    check(akontierung && e.anzahlAkonto < 0, "> Keine Auswahl der Anzahl der Akontos!",
          "> Nessuna selezione del numero di acconti!");
    check(
        akontierung && e.anzahlAkonto == 0,
        "> Die Anzahl der Akontos muß bei Abrechnungsart \"Akontierung\" und \"Akontierung mit "
        "Endabrechung\" "
        "größer als 0 sein!",
        "> Il numero degli acconti deve esser superiore a 0 negli ambiti 'Acconti' e 'Acconti con conteggio "
        "finale'!");
    check(e.formular < 0, "> Keine Auswahl der Formularart!", "> Nessuna selezione del tipo di modulo!");
    // Form 0 is direct debit, which needs both bank fields.
    check(e.formular == 0 && (e.blz.trimmed().isEmpty() || e.kto.trimmed().isEmpty()),
          "> Bei Bankeinzug müssen die BLZ und die Kontonummer des Kunden ausgefüllt werden!",
          "Sui mandati bancari devono essere inseriti le coordinate bancarie e il numero di conto del "
          "cliente!");
    check(e.geselle < 0, "> Keine Auswahl des Stammgesellen!", "> Nessuna selezione dell'operaio!");
    check(e.ortsklasse < 0, "> Keine Auswahl der Ortsklasse!",
          "> Nessuna selezione delle classi di residenza!");
    check(e.zahlungsbedingungRfk < 0,
          "> Keine Auswahl der Zahlungsbedingungen für Rauchfangkehrerrechnungen!",
          "> Nessuna selezione delle condizioni di pagamento per le fatture di spazzatura camini!");
    check(e.zahlungsbedingungArtikel < 0, "> Keine Auswahl der Zahlungsbedingungen für Artikelrechnungen!",
          "> Nessuna selezione delle condizioni di pagamento per le fatture articoli!");
    check(e.gewerbePrivatShown && e.gewerbePrivat < 0, "> Keine Auswahl Privat/Gewerbe!",
          "> Nessuna selezione Privato/professionale!");
    check(e.knr.trimmed().isEmpty(), "> Sie haben keine Kundennummer eingegeben!",
          "> Nessun codice cliente é stato inserito!");
    check(e.name.trimmed().isEmpty(), "> Sie haben keinen Namen eingegeben!",
          "> Nessun nome é stato inserito!");
    check(e.matchcode.trimmed().isEmpty(), "> Sie haben keinen Matchcode eingegeben!",
          "> Nessun matchcode é stato inserito!");
    check(e.plz.trimmed().isEmpty(), "> Sie haben keine Postleitzahl (PLZ) eingegeben!",
          "> Nessun CAP é stato inserito!");
    check(e.ort.trimmed().isEmpty(), "> Sie haben keinen Ort eingegeben!",
          "> Nessun luogo é stato inserito!");
    check(!e.abhaengigVon.trimmed().isEmpty() && e.reihenfolge == QLatin1String("0"),
          "> Sie haben dem verketteten Objekt keine Reihenfolge zugewiesen!",
          "> L'oggetto collegato non é stato inserito in alcuna sequenza!");
    // Any one of town, postcode or street counts as a started invoice address and then requires a
    // name.
    const bool invoiceAddress = !e.rechOrt.trimmed().isEmpty() || !e.rechPlz.trimmed().isEmpty() ||
                                !e.rechStrasse.trimmed().isEmpty();
    check(invoiceAddress && e.rechName.trimmed().isEmpty(),
          "> Sie haben keinen Rechnungs-Namen eingegeben, obwohl der Rechnungs-Ort/PLZ ausgefüllt wurde!",
          "> Nessun nome a cui inviare la fattura é stato inserito sebbene il prospetto 'luogo/CAP-Fattura' "
          "sia "
          "stato compilato!");
    return messages;
}

QString JoinedMessages(const QStringList& messages) {
    QString text;
    // Each message ends with a line break, the last one too; no messages give an empty text.
    for (const QString& message : messages)
        text += message + QLatin1Char('\n');
    return text;
}

} // namespace CustomerDetailRules
