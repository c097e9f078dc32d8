/*
 * Compares two sums per customer, the account sheet and the uncleared open items, and on request
 * writes one open item per customer that closes the gap. KTOPDifferenzAusgleichen leads the user
 * through it: it reads currency and factor, has Differences build the list, offers it for printing
 * and hands it to WriteBalancingItems. That step compares again inside its own transaction, so the
 * agreed list decides which customers may be balanced and the fresh one decides the amounts. Both
 * comparisons must use the same currency.
 */
#include "ledger/LedgerReconciliation.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/RtfConverter.h"
#include "core/util/clsMousepointer.h"
#include "ledger/EuroFactor.h"
#include "ledger/LedgerPosting.h"

#include <QMap>

namespace {

// Applied to each balance by itself, not to the difference of the two: 100.00 against 99.95 still
// gives a difference of 0.05, while 0.08 on the sheet against no open items gives none.
constexpr qint64 kToleranceCents = 10; // -0.10 to 0.10 counts as zero

struct Balance {
    QString knr;
    Cents amount;
};

// Per customer in customer order: the balances outside the tolerance.
QList<std::pair<long, Balance>> balances(Connection& connection, const QString& sql) {
    QList<std::pair<long, Balance>> result;
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    for (; !rows->Eof(); rows->MoveNext()) {
        const Cents amount = Cents::fromValueOrZero(rows->Value(0));
        if (amount.abs().cents() <= kToleranceCents)
            continue;
        result.append({long(rows->Value(1).toLongLong()), {rows->Value(2).toString(), amount}});
    }
    return result;
}

} // namespace

// Works in two passes, customers with an open-item balance first and those with only a sheet
// balance after them, so the list as a whole is not in customer order. A balance within the
// tolerance counts as missing on its side: 0.10 on the sheet against items of 5.00 gives -5.00,
// not -4.90.
QList<LedgerReconciliation::Difference> LedgerReconciliation::Differences(Connection& connection, int waehrung) {
    const bool national = waehrung == 0;
    // Summed per customer first, then joined to the customer table: the sum
    // runs along the account sheet's customer index.
    const QString sheet = QStringLiteral("SELECT Salden.SummeBetrag, Salden.KundenNr, DS.KNR FROM (SELECT KundenNr, "
                                         "Sum(") +
                          (national ? QStringLiteral("BetragATS") : QStringLiteral("Betrag")) +
                          QStringLiteral(") AS SummeBetrag FROM KT GROUP BY KundenNr) AS Salden INNER JOIN DS ON "
                                         "DS.ID = Salden.KundenNr ORDER BY Salden.KundenNr");
    const QString items =
        QStringLiteral("SELECT Sum(") +
        (national ? QStringLiteral("OP.BetragATS - OP.ZahlungATS") : QStringLiteral("OP.Betrag - OP.Zahlungsbetrag")) +
        QStringLiteral(") AS SummeBetrag, OP.KundenNr, DS.KNR FROM DS INNER JOIN OP ON DS.ID = OP.KundenNr "
                       "WHERE OP.AusgleichsKZ = False GROUP BY OP.KundenNr, DS.KNR ORDER BY OP.KundenNr");
    const QList<std::pair<long, Balance>> sheetBalances = balances(connection, sheet);
    const QList<std::pair<long, Balance>> itemBalances = balances(connection, items);

    QMap<long, Cents> sheetByCustomer;
    for (const auto& [customer, balance] : sheetBalances)
        sheetByCustomer.insert(customer, balance.amount);
    // Marks the customers the first pass has dealt with; without it the second pass would list
    // them again, even those whose balances agree.
    QMap<long, bool> withItems;

    QList<Difference> differences;
    for (const auto& [customer, balance] : itemBalances) {
        withItems.insert(customer, true);
        const auto onSheet = sheetByCustomer.constFind(customer);
        if (onSheet == sheetByCustomer.cend())
            differences.append({customer, balance.knr, -balance.amount});
        else if (onSheet.value() != balance.amount)
            differences.append({customer, balance.knr, onSheet.value() - balance.amount});
    }
    for (const auto& [customer, balance] : sheetBalances)
        if (!withItems.contains(customer))
            differences.append({customer, balance.knr, balance.amount});
    return differences;
}

QString LedgerReconciliation::DifferenceList(const QList<Difference>& differences) {
    QString text;
    for (const Difference& difference : differences)
        text += difference.KNR + QStringLiteral("\t\t") +
                Globales::Format(difference.Betrag.toDouble(), QStringLiteral("#,##0.00;-#,##0.00;0;0")) +
                QStringLiteral("\r\n");
    return text;
}

// The list should name a customer only once, since every entry that still differs writes its own
// item. euroFactor must not be 0, as currency 0 divides by it.
int LedgerReconciliation::WriteBalancingItems(clsDatabase& db, const QList<Difference>& differences, int waehrung,
                                              double euroFactor, const QDate& today) {
    // Must be open before the posting below, because LedgerPosting writes only inside its caller's
    // transaction.
    TransactionScope transaction(db.GetConnection());
    // Read again under the write lock: another workstation may have
    // balanced a customer since the differences were shown. Only what is
    // still there is balanced, by what it is now.
    QMap<long, Cents> now;
    for (const Difference& difference : Differences(db.GetConnection(), waehrung))
        now.insert(difference.KundenNr, difference.Betrag);
    LedgerPosting posting(db, Ledger::Writer::Reconciliation);
    int written = 0;
    // Runs over the agreed list, not the fresh one, so a customer who began to differ only after
    // the user was asked is left alone.
    for (const Difference& agreed : differences) {
        const auto still = now.constFind(agreed.KundenNr);
        if (still == now.cend())
            continue;
        // Sheet 120.00 against items of 100.00 gives 20.00; added to the open items, it brings
        // both sides to 120.00.
        const Cents betrag = still.value();
        // The currency compared keeps its exact cents and only the other one is converted. With a
        // factor of 13.7603, 100.00 in EUR gives 1376.03 in ATS; currency 0 divides instead.
        const LedgerAmount amount = waehrung == 0 ? LedgerAmount{betrag.dividedBy(euroFactor), betrag}
                                                  : LedgerAmount{betrag, betrag.times(euroFactor)};
        // Zahlung and Ausgeglichen keep their defaults, so the item starts unpaid and unsettled
        // and its full amount counts in the next comparison.
        posting.AddOpenItem({.KundenNr = agreed.KundenNr,
                             .BelegDatum = today,
                             .BelegNr = LedgerCode::BalancingDocumentNumber,
                             .BelegArt = LedgerCode::MA,
                             .Betrag = amount,
                             .FaelligDatumNetto = today,
                             .FaelligDatumSkto = today});
        ++written;
    }
    transaction.commit();
    return written;
}

namespace Globales {

// The flag silences only the message for an empty result; when there are differences, both
// questions are asked regardless. The result stays false even after balancing items were written,
// so a caller that wants true has to run the check again.
bool KTOPDifferenzAusgleichen(bool boolOhneMeldung) {
    clsMousepointer hourglass;
    QList<LedgerReconciliation::Difference> differences;
    int waehrung = 0;
    double euroFactor = 1.0;
    clsDatabase db;
    try {
        clsFS firm(db);
        waehrung = firm.Waehrung() == 0 ? 0 : 1;
        euroFactor = Ledger::TypedEuroFactor(firm);
        differences = LedgerReconciliation::Differences(db.GetConnection(), waehrung);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }

    if (differences.isEmpty()) {
        if (boolOhneMeldung)
            return true;
        ShowMessage(LangText{"Es konnten keine Differenzen zwischen Ihren Kundenkonten und den Offenen Posten "
                             "festgestellt werden.",
                             "Non sono state travate differenze tra il suo conto cliente e le partite aperte."}
                        .text(),
                    64, QString());
        return false;
    }

    const QString n = QString::number(differences.size());
    const QString printQuestion =
        AktuelleSprache == 1
            ? QStringLiteral("Sono state travate ") + n +
                  QStringLiteral(" differenze tra il suo conto cliente e le partite aperte. Stampare lista?")
            : QStringLiteral("Es konnten bei ") + n +
                  QStringLiteral(" Kunden Differenzen zwischen Kundenkonto und Offenen Posten gefunden werden. Soll "
                                 "eine Liste der Abweichungen gedruckt werden?");
    // 6 is the answer Yes. It affects only the printout; the question about balancing follows
    // either way.
    if (AskYesNo(printQuestion) == 6)
        RtfPrintHook::Print(RtfConverter::fromPlainText(LedgerReconciliation::DifferenceList(differences)));

    const QString balanceQuestion =
        AktuelleSprache == 1
            ? QStringLiteral("Sono state travate ") + n +
                  QStringLiteral(" differenze tra il suo conto cliente e le partite aperte. Cambiare dati?")
            : QStringLiteral("Es konnten bei ") + n +
                  QStringLiteral(" Kunden Differenzen zwischen Kundenkonto und den Offenen Posten festgestellt "
                                 "werden! Wollen Sie die unterschiedlichen KT-OP Sätze korrigieren indem ein "
                                 "Ausgleichs-OP erstellt wird? Es werden Ausgleichs-OP-Sätze angelegt, um die "
                                 "Differenz zwischen OP und KT auszugleichen. Diese Ausgleichs-OP-Sätze können dann "
                                 "wieder wie normale OP-Sätze bebucht werden.");
    if (AskYesNo(balanceQuestion) != 6)
        return false;

    try {
        // The count can be lower than the number shown in the questions, as customers who no
        // longer differ are skipped.
        const int written =
            LedgerReconciliation::WriteBalancingItems(db, differences, waehrung, euroFactor, Clock::today());
        ShowMessage(AktuelleSprache == 1
                        ? QStringLiteral("Sono state create ") + QString::number(written) +
                              QStringLiteral(" partite aperte di compensazione.")
                        : QStringLiteral("Es wurden ") + QString::number(written) +
                              QStringLiteral(" Ausgleichs-OP-Sätze angelegt."),
                    64, QString());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // Holds even if a later item failed after earlier ones were added, because they all share
        // one transaction.
        ShowMessage(LangText{"Es wurde kein Ausgleichs-OP-Satz angelegt.",
                             "Non è stata creata nessuna partita aperta di compensazione."}
                        .text(),
                    48, QString());
    }
    return false;
}

} // namespace Globales
