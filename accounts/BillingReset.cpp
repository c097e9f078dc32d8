/*
 * Builds and runs the UPDATE statements that move one customer's billing back to a chosen month.
 * Run hands the writing to ConfirmedChange as a step that returns its row count, together with a
 * question for the user, and keeps count and month statement for the caller. The three statement
 * builders only return SQL text; execute sends it and reports the rows. The success message and
 * the log entry come only after a result of Done.
 */
#include "accounts/BillingReset.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConfirmedChange.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"

namespace {

constexpr int kFinalSettlement = 2; // DS.AbrechArt: advance payments with final settlement

// DLIstDetail rows are matched through their DLIst parent, which carries the customer number. The
// builders join this with AND, so their own OR over year and month must stay in parentheses, or
// other customers' rows would match.
QString customerServices(long customerId) {
    return QStringLiteral("ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr = ") +
           SqlValue::Whole(customerId) + QLatin1Char(')');
}

} // namespace

BillingReset::BillingReset(clsDatabase& db, long customerId) : db_(db), customerId_(customerId) {}

// For 2024 and month 3 this covers all years before 2024 plus January and February 2024. The test
// on Fakturiert keeps services already billed out of the row count.
QString BillingReset::EarlierBilledStatement(int jahr, int monat) const {
    return QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True WHERE Fakturiert = False AND ") +
           customerServices(customerId_) + QStringLiteral(" AND (Jahr < ") + SqlValue::Whole(jahr) +
           QStringLiteral(" OR (Jahr = ") + SqlValue::Whole(jahr) + QStringLiteral(" AND Monat < ") +
           SqlValue::Whole(monat) + QStringLiteral("))");
}

// The month bounds complement those of EarlierBilledStatement: Monat >= here, Monat < there, so no
// service falls under both.
QString BillingReset::UnbilledFromStatement(int jahr, int monat) const {
    return QStringLiteral("UPDATE DLIstDetail SET Fakturiert = False WHERE ") +
           customerServices(customerId_) + QStringLiteral(" AND (Jahr > ") + SqlValue::Whole(jahr) +
           QStringLiteral(" OR (Jahr = ") + SqlValue::Whole(jahr) + QStringLiteral(" AND Monat >= ") +
           SqlValue::Whole(monat) + QStringLiteral("))");
}

// January gives month 0 of the same year, not December of the year before: 2024 and 1 write
// FaktJahr 2024, FaktMonat 0.
QString BillingReset::BilledUpToStatement(int jahr, int monat) const {
    return QStringLiteral("UPDATE DS SET FaktJahr = ") + SqlValue::Whole(jahr) +
           QStringLiteral(", FaktMonat = ") + SqlValue::Whole(monat - 1) + QStringLiteral(" WHERE ID = ") +
           SqlValue::Whole(customerId_);
}

long BillingReset::execute(const QString& sql) {
    long rows = 0;
    db_.GetConnection().Execute(sql, &rows);
    return rows;
}

bool BillingReset::finalSettlement() {
    RecordsetPtr row = db_.GetConnection().Execute(QStringLiteral("SELECT AbrechArt FROM DS WHERE ID = ") +
                                                   SqlValue::Whole(customerId_));
    // A customer without a DS row counts as not on final settlement.
    return !row->Eof() && row->Value(0).toInt() == kFinalSettlement;
}

bool BillingReset::Run(int jahr, int monat) {
    count_ = 0;
    // Cleared first, so a run failing at its first statement does not keep the text of an earlier
    // run.
    monthStatement_.clear();
    // Counted by writing and rolling back; the user is asked with no
    // transaction open; then written again, committed only for as many rows
    // as agreed.
    ConfirmedChange change(ConfirmedChange::Steps{.write = [this, jahr,
                                                            monat](clsDatabase&) -> std::optional<long> {
        const long earlier = finalSettlement() ? 0 : execute(EarlierBilledStatement(jahr, monat));
        const QString unbilled = UnbilledFromStatement(jahr, monat);
        const long services = execute(unbilled);
        const long customer = execute(BilledUpToStatement(jahr, monat));
        // A month with services counts its service rows (the customer row
        // goes with them); without any, the customer row alone.
        monthStatement_ = services > 0 ? unbilled + QStringLiteral(";\r\n") + BilledUpToStatement(jahr, monat)
                                       : BilledUpToStatement(jahr, monat);
        // With 5 service rows, 1 customer row and 2 earlier rows the count is 7; without service
        // rows it is 3.
        return (services > 0 ? services : customer) + earlier;
    }});
    Globales::MouseBusy();
    const ConfirmedChange::Result result = change.Run(db_, [](long count) {
        Globales::MouseNormal();
        const QString question =
            Globales::AktuelleSprache == 1
                ? QStringLiteral("Vuole davvero annullare %1 clienti/prestazioni?").arg(count)
                : QStringLiteral("Es werden %1 Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?")
                      .arg(count);
        return Globales::AskYesNo(question) == MsgResult::Yes;
    });
    Globales::MouseNormal();
    // Taken before the result is tested, so Count() also tells the number after the user declined.
    count_ = change.count();
    if (result != ConfirmedChange::Result::Done)
        return false;
    Globales::ShowMessage(
        LangText{"Das Rücksetzen war erfolgreich!", "L'annullamento ha avuto successo!"}.text(),
        MsgStyle::Information, QString());
    Globales::WriteLog(QStringLiteral("Fakturierung rückgesetzt (Rechnungsstorno)!!! \r\n\r\n") +
                           monthStatement_ + QStringLiteral("\r\n\r\nInsg. ") + QString::number(count_) +
                           QStringLiteral(" Kunden/Leistungen rückgesetzt!"),
                       4);
    return true;
}
