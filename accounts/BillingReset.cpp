#include "accounts/BillingReset.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"
#include "services/TransactionScope.h"

namespace {

constexpr int kFinalSettlement = 2; // DS.AbrechArt: advance payments with final settlement

QString customerServices(long customerId) {
    return QStringLiteral("ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr = ") +
           SqlValue::Whole(customerId) + QLatin1Char(')');
}

} // namespace

BillingReset::BillingReset(clsDatabase& db, long customerId) : db_(db), customerId_(customerId) {}

QString BillingReset::EarlierBilledStatement(int jahr, int monat) const {
    return QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True WHERE Fakturiert = False AND ") +
           customerServices(customerId_) + QStringLiteral(" AND (Jahr < ") + SqlValue::Whole(jahr) +
           QStringLiteral(" OR (Jahr = ") + SqlValue::Whole(jahr) + QStringLiteral(" AND Monat < ") +
           SqlValue::Whole(monat) + QStringLiteral("))");
}

QString BillingReset::UnbilledFromStatement(int jahr, int monat) const {
    return QStringLiteral("UPDATE DLIstDetail SET Fakturiert = False WHERE ") +
           customerServices(customerId_) + QStringLiteral(" AND (Jahr > ") + SqlValue::Whole(jahr) +
           QStringLiteral(" OR (Jahr = ") + SqlValue::Whole(jahr) + QStringLiteral(" AND Monat >= ") +
           SqlValue::Whole(monat) + QStringLiteral("))");
}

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
    return !row->Eof() && row->Value(0).toInt() == kFinalSettlement;
}

bool BillingReset::Run(int jahr, int monat) {
    count_ = 0;
    monthStatement_.clear();
    Globales::MouseBusy();
    bool committed = false;
    try {
        TransactionScope transaction(db_.GetConnection());
        const long earlier = finalSettlement() ? 0 : execute(EarlierBilledStatement(jahr, monat));
        const QString unbilled = UnbilledFromStatement(jahr, monat);
        const long services = execute(unbilled);
        const long customer = execute(BilledUpToStatement(jahr, monat));
        // A month with services counts its service rows (the customer row
        // goes with them); without any, the customer row alone.
        count_ = (services > 0 ? services : customer) + earlier;
        monthStatement_ = services > 0 ? unbilled + QStringLiteral(";\r\n") + BilledUpToStatement(jahr, monat)
                                       : BilledUpToStatement(jahr, monat);
        Globales::MouseNormal();
        const QString question =
            Globales::AktuelleSprache == 1
                ? QStringLiteral("Vuole davvero annullare %1 clienti/prestazioni?").arg(count_)
                : QStringLiteral("Es werden %1 Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?")
                      .arg(count_);
        if (Globales::AskYesNo(question) != MsgResult::Yes)
            return false;
        transaction.commit();
        committed = true;
    } catch (const AppError& error) {
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
    if (!committed)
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
