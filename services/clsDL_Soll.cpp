/*
 * Keeps the planned services of one customer: loads them as a list with month columns, saves,
 * deletes and renumbers them, moves them between months and starts the generation of the matching
 * Ist rows. InitializeForDS sets kundeId_, which the saving, deleting, numbering and moving
 * methods put into their SQL, so the customer has to be set before they are called. Saving,
 * deleting and moving each run in a transaction and reload list_ once it is committed.
 * UeberpruefePLIDs and the batch generation work across customers instead. Aendere_IST_Saetze
 * leaves its starting year and month behind for RegenerationMessage.
 */
#include "services/clsDL_Soll.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "customers/CustomerDetailActions.h"
#include "pricelist/clsPL.h"
#include "services/MonthCode.h"
#include "services/RowInserter.h"
#include "services/ServiceGeneration.h"
#include "services/SqlValue.h"

#include <QDate>
#include <QHash>
#include <QWidget>

namespace {

const QString kProductTitle = QStringLiteral("Ruvol 7100");

// The refusals of this class: shown, nothing written.
class Refusal : public std::exception {
public:
    // Refusal is a type of its own so that Aendere_IST_Saetze can tell a business rule from a
    // database error. regenerate throws it before its transaction begins.
    explicit Refusal(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace

// Creates and owns a database object. db_ is filled from ownDb_, and members are initialised in
// declaration order, so ownDb_ has to stay declared ahead of db_ in the class.
clsDL_Soll::clsDL_Soll(QObject* parent)
    : QObject(parent), ownDb_(std::make_unique<clsDatabase>()), db_(ownDb_.get()) {}

// Borrows the caller's database: db_ is a plain pointer to it, so the caller's object has to
// outlive this one.
clsDL_Soll::clsDL_Soll(clsDatabase& callersDatabase, QObject* parent)
    : QObject(parent), db_(&callersDatabase) {}

// Defaulted here, where clsDatabase.h is included, because unique_ptr needs the complete type to
// delete what it owns.
clsDL_Soll::~clsDL_Soll() = default;

// --- The list of a customer's plan ------------------------------------------------

bool clsDL_Soll::InitializeForDS(qint64 kundeId) {
    // Returns true when the customer has at least one planned service. False covers two cases:
    // after an empty result list_ is an open recordset at its end, after a database error it is
    // null. The old list is dropped first, so a failed query cannot leave the previous customer's
    // rows on view under the new kundeId_.
    kundeId_ = kundeId;
    list_.reset();
    // Used twice below, as the SELECT list and as the GROUP BY, because a crosstab query accepts a
    // plain column only if it is also grouped. Columns added here reach both places.
    const QString columns = QStringLiteral("DLSoll.ID, DLSoll.PL_ID, DLSoll.KundenNr, DLSoll.LNR, "
                                           "DLSoll.lfdNr, DLSoll.Bauart, BA.BANummer, BA.BAText, "
                                           "BA.BAText2, DLSoll.Gruppe, DLSoll.Z1, DLSoll.Zuschlag, "
                                           "DLSoll.Preis, DLSoll.Textfeld1, DLSoll.Textfeld2, "
                                           "DLSollDetail.ID_DLSOLL, DLSollDetail.Intervall, "
                                           "DLSollDetail.Jahr, DLSoll.ZeitBedarf, DLSoll.Anmerkung");
    try {
        // Turns the month rows of a service into columns. The fixed list after In gives the
        // columns 0 to 12 even when no row has that month, so readers can rely on them. The left
        // joins keep services without month rows or without a matching BA entry. Since Intervall
        // and Jahr are grouped too, a service stays on one line only while its month rows agree on
        // both.
        list_ = db_->GetConnection().Execute(
            QStringLiteral("TRANSFORM First(DLSollDetail.SollVorgabe) AS [Der Wert] SELECT ") + columns +
            QStringLiteral(" FROM (DLSoll LEFT JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) "
                           "LEFT JOIN BA ON DLSoll.Bauart = BA.ID WHERE DLSoll.KundenNr = ") +
            SqlValue::Whole(kundeId) + QStringLiteral(" GROUP BY ") + columns +
            QStringLiteral(" ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr "
                           "PIVOT DLSollDetail.Monat In (0,1,2,3,4,5,6,7,8,9,10,11,12);"));
    } catch (const AppError&) {
        list_.reset();
        return false;
    }
    return !list_->Eof();
}

void clsDL_Soll::RefreshWindow() {
    InitializeForDS(kundeId_);
}

// --- Caption ------------------------------------------------------------------

QString clsDL_Soll::Caption(bool withNichtAbrechnen) const {
    // vkzText_ is appended directly after the closing quote, so a space between the two has to be
    // part of vkzText_ itself.
    if (Globales::AktuelleSprache == 1)
        return QStringLiteral("prestazioni dovute: '") + kundeText_ + QLatin1Char('\'') + vkzText_;
    QString caption = QStringLiteral("Soll-Leistungen von '") + kundeText_ + QLatin1Char('\'') + vkzText_;
    if (withNichtAbrechnen)
        caption += QLatin1Char(' ') + nichtAbrechnen_;
    return caption;
}

void clsDL_Soll::ShowDetail() {
    CustomerDetailActions::OpenTarget(QStringLiteral("frmDL_Soll"), QStringLiteral("Soll-Leistungen"),
                                      static_cast<long>(kundeId_),
                                      {{QStringLiteral("KundeText"), kundeText_},
                                       {QStringLiteral("VKZText"), vkzText_},
                                       {QStringLiteral("NichtAbrechnen"), nichtAbrechnen_}});
}

// --- Save -----------------------------------------------------------------------

bool clsDL_Soll::SaveFromForm(Felder& felder) {
    // Checks the twelve boxes before anything is written, so a bad code in December leaves the
    // plan as it was. An empty box is valid and means no service in that month. The code goes
    // through the same FromBox conversion as in writePlannedService, so what is checked here is
    // what is stored there.
    for (int m = 1; m <= 12; ++m) {
        const QString code = MonthCode::FromBox(felder.Monate[m]);
        if (!code.isEmpty() && !MonthCode::IsValid(code)) {
            Globales::ShowMessage(LangText{"Die Vorgabe des Monats %1 muss aus genau einem Zeichen bestehen!",
                                           "Il codice del mese %1 deve essere composto da un solo carattere!"}
                                      .text()
                                      .arg(m),
                                  MsgStyle::Exclamation, kProductTitle);
            return false;
        }
    }
    // writePlannedService puts the new key into felder.ID as soon as the main row is inserted. If
    // a later month row fails, the key has to go back: a form that came in with 0 and kept, say,
    // 57 would take the update path on the next try and look for a row that was not committed.
    const qint64 previousId = felder.ID;
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        writePlannedService(felder);
        // Reached only if writePlannedService returned without throwing, so the main row and its
        // month rows are committed together.
        transaction.commit();
    } catch (const AppError& error) {
        felder.ID = previousId;
        clsErrHandler::Report(error);
        return false;
    }
    // Reloads list_ so that it shows the stored state. The result is ignored on purpose of the
    // return value: the save is already committed and counts as done even if the reload fails.
    InitializeForDS(kundeId_);
    return true;
}

// Updates or inserts the DLSoll row, then brings its DLSollDetail rows into line with the month
// boxes. It opens no transaction of its own and writes several rows, so it has to be called inside
// the caller's.
void clsDL_Soll::writePlannedService(Felder& felder) {
    Connection& connection = db_->GetConnection();
    const QString lnr = felder.LNR.left(4);
    // An unset Gruppe stays Null instead of turning into 0. In the next line a PL_ID of 0 is
    // stored as Null as well; UeberpruefePLIDs looks for both forms when it searches for missing
    // links.
    const QVariant gruppe = felder.Gruppe.isNull() ? QVariant() : QVariant(felder.Gruppe.toInt());
    const QVariant plId = felder.PL_ID == 0 ? QVariant() : QVariant(felder.PL_ID);
    // The columns shared by update and insert. KundenNr is left out and added only for the insert,
    // so an update does not touch the customer a service belongs to.
    QList<std::pair<QString, QVariant>> values{{QStringLiteral("PL_ID"), plId},
                                               {QStringLiteral("Gruppe"), gruppe},
                                               {QStringLiteral("LNR"), lnr},
                                               {QStringLiteral("lfdNr"), felder.lfdNr},
                                               {QStringLiteral("Bauart"), felder.Bauart},
                                               {QStringLiteral("Z1"), felder.Anzahl},
                                               {QStringLiteral("Zuschlag"), felder.Zuschlag},
                                               {QStringLiteral("Preis"), felder.Preis.toDouble()},
                                               {QStringLiteral("TextFeld1"), felder.Text1},
                                               {QStringLiteral("TextFeld2"), felder.Text2},
                                               {QStringLiteral("ZeitBedarf"), felder.ZeitBedarf},
                                               {QStringLiteral("Anmerkung"), felder.Anmerkung},
                                               {QStringLiteral("Timestamp"), Clock::today()}};
    if (felder.ID != 0) {
        // The customer is part of the condition, so an ID that belongs to somebody else is treated
        // like a deleted row: the recordset is empty and the AppError ends the save before a month
        // row is touched.
        RecordsetPtr row = connection.OpenRecordset(
            QStringLiteral("SELECT * FROM DLSoll WHERE ID = ") + SqlValue::Whole(felder.ID) +
            QStringLiteral(" AND KundenNr = ") + SqlValue::Whole(kundeId_));
        if (row->Eof())
            throw AppError(
                3021, LangText{"Die Soll-Leistung ist nicht mehr vorhanden; sie wurde inzwischen gelöscht.",
                               "La prestazione dovuta non esiste più; è stata cancellata nel frattempo."}
                          .text());
        for (const auto& [column, value] : values)
            row->SetValue(column, value);
        row->Update();
    } else {
        values.append({QStringLiteral("KundenNr"), kundeId_});
        // The new key is needed at once, as ID_DLSOLL of the month rows below, and reaches the
        // form through the reference.
        felder.ID = RowInserter(connection, QStringLiteral("DLSoll"), QStringLiteral("ID")).insert(values);
    }

    const QString service = SqlValue::Whole(felder.ID);
    // Serves as a set of the months that already have a row. The bool carries no information; only
    // contains() is asked.
    QHash<int, bool> stored;
    for (RecordsetPtr rows =
             connection.Execute(QStringLiteral("SELECT Monat FROM DLSollDetail WHERE ID_DLSOLL = ") +
                                service + QLatin1Char(';'));
         !rows->Eof(); rows->MoveNext())
        stored.insert(rows->Value(0).toInt(), true);

    // Index 0 is a placeholder month and 1 to 12 are the calendar months. The placeholder gets a
    // code only when the twelve boxes are empty, so a saved service has at least one month row
    // that can carry Intervall, Jahr and ZeitBedarf.
    QString codes[13];
    bool anyCode = false;
    for (int m = 1; m <= 12; ++m) {
        codes[m] = MonthCode::FromBox(felder.Monate[m]);
        anyCode = anyCode || !codes[m].isEmpty();
    }
    if (!anyCode)
        codes[0] = MonthCode::kMonthZero;

    // These values belong to the service but are stored on its month rows. Each row that stays or
    // is added gets the same ones, which keeps the service on a single line in the grouped list.
    const QString common = QStringLiteral("Intervall = ") + SqlValue::Whole(felder.Intervall) +
                           QStringLiteral(", Jahr = ") + SqlValue::Whole(felder.Startjahr) +
                           QStringLiteral(", ZeitBedarf = ") + SqlValue::Number(felder.ZeitBedarf);
    RowInserter months(connection, QStringLiteral("DLSollDetail"), QStringLiteral("ID_DLSollDetail"));
    // Compares wanted and stored months one by one. If only month 0 is stored and the form now has
    // a code for March, m = 0 deletes the placeholder and m = 3 inserts a row. If March is cleared
    // again, m = 0 inserts the placeholder and m = 3 deletes its row. A month that is neither
    // wanted nor stored causes no statement.
    for (int m = 0; m <= 12; ++m) {
        const QString where = QStringLiteral(" WHERE ID_DLSOLL = ") + service +
                              QStringLiteral(" AND Monat = ") + SqlValue::Whole(m) + QLatin1Char(';');
        if (codes[m].isEmpty()) {
            if (stored.contains(m))
                connection.Execute(QStringLiteral("DELETE FROM DLSollDetail") + where);
        } else if (stored.contains(m)) {
            connection.Execute(QStringLiteral("UPDATE DLSollDetail SET SollVorgabe = ") +
                               SqlValue::Text(codes[m]) + QStringLiteral(", ") + common + where);
        } else {
            months.insert({{"ID_DLSOLL", felder.ID},
                           {"Monat", m},
                           {"SollVorgabe", codes[m]},
                           {"Intervall", felder.Intervall},
                           {"Jahr", felder.Startjahr},
                           {"ZeitBedarf", felder.ZeitBedarf}});
        }
    }
}

// --- Delete ---------------------------------------------------------------------

bool clsDL_Soll::Delete(qint64 id, const QString& lnr, int lfdNr, int gruppe) {
    // An id of 0 means that nothing is selected; the user is told and the database is left alone.
    if (id == 0) {
        Globales::ShowMessage(LangText{"Bitte wählen Sie zuerst die Soll-Leistung, die gelöscht werden soll.",
                                       "Scegliere prima la prestazione dovuta da cancellare."}
                                  .text(),
                              MsgStyle::Exclamation, kProductTitle);
        return false;
    }
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        deletePlannedService(id, lnr, lfdNr, gruppe);
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    InitializeForDS(kundeId_);
    return true;
}

// Removes the service together with its DLIstDetail rows that are still open. Several deletes
// depend on each other here, so it needs the transaction that Delete opens.
void clsDL_Soll::deletePlannedService(qint64 id, const QString& lnr, int lfdNr, int gruppe) {
    Connection& connection = db_->GetConnection();
    const QString customer = SqlValue::Whole(kundeId_);
    // Rows already tariffed or invoiced are spared by the two flags. The text stops inside the
    // subquery, so each use has to add its conditions and the closing bracket.
    const QString open = QStringLiteral(
        "DELETE FROM DLIstDetail WHERE Tarifberechnet = False AND Fakturiert = False AND ID_DLIst IN "
        "(SELECT ID FROM DLIst WHERE KundenNr = ");
    long deleted = 0;
    connection.Execute(open + customer + QStringLiteral(" AND Soll_ID = ") + SqlValue::Whole(id) +
                           QStringLiteral(");"),
                       &deleted);
    // If no row was removed through Soll_ID, the rows are looked up by service number, running
    // number and group instead. The narrower match by ID comes first, so the second one is not
    // used when the ID already found something.
    if (deleted == 0)
        connection.Execute(open + customer + QStringLiteral(" AND LNRNr = ") + SqlValue::Text(lnr) +
                           QStringLiteral(" AND lfdNr = ") + SqlValue::Whole(lfdNr) +
                           QStringLiteral(" AND Gruppe = ") + SqlValue::Whole(gruppe) + QStringLiteral(");"));
    long services = 0;
    connection.Execute(QStringLiteral("DELETE FROM DLSoll WHERE ID = ") + SqlValue::Whole(id) +
                           QStringLiteral(" AND KundenNr = ") + customer + QLatin1Char(';'),
                       &services);
    // The DLSollDetail statement has no customer condition. The count from the delete above stands
    // in for it: it is above 0 only if the service belonged to this customer, so another
    // customer's month rows are not removed.
    if (services > 0)
        connection.Execute(QStringLiteral("DELETE FROM DLSollDetail WHERE ID_DLSOLL = ") +
                           SqlValue::Whole(id) + QLatin1Char(';'));
}

// --- Running numbers and price-list links -----------------------------------------

int clsDL_Soll::BereitsVorhanden(const QString& lnr, int lfdNr) {
    // Returns 0 when the running number is free for this service number and customer, otherwise
    // the highest one in use plus 1. With 1, 2 and 5 taken, asking for 3 gives 0 and asking for 2
    // gives 6; gaps are not offered. An AppError is not caught here and reaches the caller.
    Connection& connection = db_->GetConnection();
    const QString identity = QStringLiteral(" FROM DLSoll WHERE LNR = ") + SqlValue::Text(lnr) +
                             QStringLiteral(" AND KundenNr = ") + SqlValue::Whole(kundeId_);
    RecordsetPtr same =
        connection.Execute(QStringLiteral("SELECT ID") + identity + QStringLiteral(" AND lfdNr = ") +
                           SqlValue::Whole(lfdNr) + QLatin1Char(';'));
    if (same->Eof())
        return 0;
    RecordsetPtr highest =
        connection.Execute(QStringLiteral("SELECT Max(lfdNr) AS maxLfdNr") + identity + QLatin1Char(';'));
    return highest->Value(0).toInt() + 1;
}

// Looks up the price-list entry for planned services of all customers that have none, and returns
// how many were linked. 0 can mean that nothing was missing, that nothing was found or that a
// reported error stopped the run.
int clsDL_Soll::UeberpruefePLIDs() {
    struct Unlinked {
        qint64 id;
        QString lnr;
        int privat;
        bool isNull;
    };
    // The rows are collected first and updated afterwards, so the forward-only read of DLSoll is
    // finished before the loop below writes to the same table.
    QList<Unlinked> unlinked;
    int linked = 0;
    try {
        Connection& connection = db_->GetConnection();
        for (RecordsetPtr rows = connection.OpenForwardOnly(QStringLiteral(
                 "SELECT DLSoll.ID, DLSoll.LNR, DS.GewerbePrivat, DLSoll.PL_ID FROM DLSoll INNER JOIN "
                 "DS ON DS.ID = DLSoll.KundenNr WHERE DLSoll.PL_ID = 0 OR DLSoll.PL_ID Is Null;"));
             !rows->Eof(); rows->MoveNext())
            unlinked.append({rows->Value(0).toLongLong(), rows->Value(1).toString(), rows->Value(2).toInt(),
                             rows->Value(3).isNull()});
        if (unlinked.isEmpty())
            return 0;
        clsPL priceList(*db_);
        TransactionScope transaction(connection);
        for (const Unlinked& service : unlinked) {
            // Set anew for each service, because neighbouring rows can belong to customers with
            // different GewerbePrivat values.
            priceList.Privat(service.privat);
            qint64 entry = 0;
            // A lookup that throws is logged and treated as not found, so one bad service number
            // does not undo the links of the others. Errors from the UPDATE are not caught here
            // and end the whole run before the commit.
            try {
                entry = priceList.LeistungsnummerToID(service.lnr);
            } catch (const AppError& error) {
                Globales::WriteLog(error.err.Description, 2);
            }
            // With no entry found, a row that already holds 0 needs no write, while a Null is
            // turned into 0. For example, Null with entry 42 becomes 42 and counts, Null without
            // an entry becomes 0 and does not count, and 0 without an entry is skipped.
            if (entry == 0 && !service.isNull)
                continue;
            connection.Execute(QStringLiteral("UPDATE DLSoll SET PL_ID = ") + SqlValue::Whole(entry) +
                               QStringLiteral(" WHERE ID = ") + SqlValue::Whole(service.id) +
                               QLatin1Char(';'));
            if (entry != 0)
                ++linked;
        }
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
    return linked;
}

// --- Generation -----------------------------------------------------------------

bool clsDL_Soll::Erzeuge_IST_Saetze(int jahr, int letztesMonat, qint64 kundenId, bool ueberschreiben,
                                    const QStringList& lnrs) {
    // Works on the kundenId passed in, not on kundeId_, and leaves list_ as it is. Progress from
    // the generation is passed on as signals of this object.
    try {
        ServiceGeneration(db_->GetConnection())
            .GenerateCustomer({.Jahr = jahr,
                               .LetztesMonat = letztesMonat,
                               .KundenID = kundenId,
                               .Ueberschreiben = ueberschreiben,
                               .LNRs = lnrs},
                              [this](int percent, const QString& lnr) {
                                  emit BearbeiteLeistungFortschritt(percent);
                                  emit BearbeiteLeistungLNR(lnr);
                              });
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsDL_Soll::Erzeuge_Ist_Saetze_Alle_Kunden(int jahr, bool ueberschreiben) {
    // Cleared at the start, so a stop left over from an earlier run does not end this one. The
    // flag is read again at each progress callback, which answers false once a stop has been
    // requested.
    stopRequested_ = false;
    const ServiceGeneration::BatchResult result =
        ServiceGeneration(db_->GetConnection())
            .GenerateAll(jahr, ueberschreiben, [this](int done, int total, const QString& knr) {
                emit BearbeiteKundeKNR(knr);
                // With no customers the progress is reported as 100, which avoids a division by
                // zero. Otherwise it is rounded down: 3 of 8 gives 37.
                emit BearbeiteLeistungFortschritt(total > 0 ? done * 100 / total : 100);
                emit BearbeiteLeistungLNR(knr);
                return !stopRequested_;
            });
    // The full counts are kept because the return value says no more than success or not.
    lastGeneration_ = result;
    Globales::WriteLog(
        QStringLiteral("IST LEISTUNGEN ERZEUGEN: JAHR %1: %2 von %3 Kunden bearbeitet, %4 mit Fehlern%5")
            .arg(jahr)
            .arg(result.done)
            .arg(result.total)
            .arg(result.failed)
            .arg(result.cancelled ? QStringLiteral(", abgebrochen") : QString()),
        result.failed > 0 ? 1 : 4);
    return result.succeeded();
}

long clsDL_Soll::Aendere_IST_Saetze(const QStringList& lnrs) {
    // Both values are cleared before the attempt and set by regenerate after its commit. A
    // returned 0 may mean a refusal, an error or a run that had nothing to delete; an empty
    // RegenerationMessage tells the first two from the last.
    erzeugtJahr_ = 0;
    erzeugtMonat_ = 0;
    try {
        return regenerate(lnrs);
    } catch (const Refusal& refusal) {
        Globales::ShowMessage(refusal.text(), MsgStyle::Information, kProductTitle);
    } catch (const AppError& error) {
        erzeugtJahr_ = 0;
        erzeugtMonat_ = 0;
        Globales::ShowMessage(error.err.Description, MsgStyle::Information, kProductTitle);
    }
    return 0;
}

// Deletes the customer's open Ist rows after the last month to be kept and generates them again,
// for the given service numbers or, with an empty list, for the whole plan. Returns the number of
// deleted rows, not of generated ones.
long clsDL_Soll::regenerate(const QStringList& lnrs) {
    Connection& connection = db_->GetConnection();
    const QString customer = SqlValue::Whole(kundeId_);
    RecordsetPtr row = connection.Execute(
        QStringLiteral("SELECT AbrechArt, FaktJahr, TarifberJahr, TarifberMonat FROM DS WHERE ID = ") +
        customer + QLatin1Char(';'));
    if (row->Eof())
        throw AppError(3021,
                       LangText{"Der Kunde ist nicht mehr vorhanden.", "Il cliente non esiste più."}.text());
    const int art = row->Value(0).toInt();
    if (art == 1)
        throw Refusal(
            LangText{"Dieser Kunde ist Akontierer. Für akontiert abgerechnete Kunden können keine "
                     "IST-Leistungen erzeugt werden!",
                     "Questo cliente he un acconto. Per clienti fatturati con acconto non si possono "
                     "creare prestazioni rese."}
                .text());
    const int faktJahr = row->Value(1).toInt();
    const int tarifJahr = row->Value(2).toInt();
    const int tarifMonat = row->Value(3).toInt();
    // The first year to rebuild. Normally it follows the last tariffed month: 2023 with month 5
    // gives 2023, while 2023 with month 12 is complete and gives 2024. Customers without a
    // FaktJahr, or with AbrechArt 2, start in the accounting year from clsFS.
    const int startJahr =
        (faktJahr == 0 || art == 2) ? clsFS(*db_).Abrechnungsjahr() : tarifJahr + (tarifMonat == 12 ? 1 : 0);
    // The last month of startJahr that stays untouched, where 0 means that the year is rebuilt
    // from January. Month 5 keeps January to May; month 12 gives 0, because startJahr has then
    // already moved on to the next year.
    const int keptMonth = (tarifMonat == 0 || tarifMonat == 12 || art == 2) ? 0 : tarifMonat;

    // Begins at FROM so that the year query and the delete share exactly the same conditions.
    // Signed, invoiced and tariffed rows fall outside them and survive. An empty lnrs adds no
    // restriction.
    const QString open =
        QStringLiteral(
            " FROM DLIstDetail WHERE (SignaturID Is Null OR SignaturID = 0) AND Fakturiert = False AND "
            "Tarifberechnet = False AND ID_DLIst IN (SELECT ID FROM DLIst WHERE KundenNr = ") +
        customer +
        (lnrs.isEmpty() ? QString()
                        : QStringLiteral(" AND LNRNr IN (") + SqlValue::TextList(lnrs) + QLatin1Char(')')) +
        QLatin1Char(')');
    // Later years with open rows have to be noted before the delete, which removes the rows that
    // show them. startJahr is in the list from the outset, even if it has no rows yet. Open rows
    // in 2023, 2024 and 2025 with a start in 2024 give 2024 and 2025.
    QList<int> years{startJahr};
    for (RecordsetPtr rows =
             connection.Execute(QStringLiteral("SELECT DISTINCT Jahr") + open + QLatin1Char(';'));
         !rows->Eof(); rows->MoveNext()) {
        const int year = rows->Value(0).toInt();
        if (year > startJahr && !years.contains(year))
            years.append(year);
    }

    TransactionScope transaction(connection);
    long deleted = 0;
    // Starts after the kept month: with 2023 and 5, it takes June to December 2023 and everything
    // from 2024 on.
    connection.Execute(QStringLiteral("DELETE") + open + QStringLiteral(" AND (Jahr > ") +
                           SqlValue::Whole(startJahr) + QStringLiteral(" OR (Jahr = ") +
                           SqlValue::Whole(startJahr) + QStringLiteral(" AND Monat > ") +
                           SqlValue::Whole(keptMonth) + QStringLiteral("));"),
                       &deleted);
    ServiceGeneration generation(connection);
    // The kept month applies to the first year alone; later years were emptied completely and are
    // generated with 0. The delete and the generation share one transaction, so a failure in a
    // later year comes before the commit.
    for (const int year : years)
        generation.GenerateCustomer({.Jahr = year,
                                     .LetztesMonat = year == startJahr ? keptMonth : 0,
                                     .KundenID = kundeId_,
                                     .Ueberschreiben = true,
                                     .LNRs = lnrs});
    transaction.commit();
    // Set after the commit, so RegenerationMessage does not announce a run that failed. For a
    // TarifberMonat from 0 to 12, keptMonth is at most 11 and the month stored here lies between 1
    // and 12.
    erzeugtJahr_ = startJahr;
    erzeugtMonat_ = keptMonth + 1;
    return deleted;
}

bool clsDL_Soll::Monatverschieben(int monatVon, int monatBis, QStringList& colLNR, bool& boolAenderung) {
    // Equal or out-of-range months are turned down without a message. This also keeps the
    // placeholder month 0 from being moved.
    if (monatVon < 1 || monatVon > 12 || monatBis < 1 || monatBis > 12 || monatVon == monatBis)
        return false;
    // Collected apart from colLNR, so the caller's list and flag stay unchanged if the transaction
    // fails.
    QStringList moved;
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        // Finds the month rows to move and leaves out services that already have a row in the
        // target month. Moving 3 to 5 changes a service planned for 3 alone, while one planned for
        // 3 and 5 stays as it is, which avoids two rows for the same month.
        RecordsetPtr rows = connection.Execute(
            QStringLiteral(
                "SELECT DLSollDetail.ID_DLSollDetail, DLSoll.ID, DLSoll.LNR FROM DLSoll INNER JOIN "
                "DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE DLSollDetail.Monat = ") +
            SqlValue::Whole(monatVon) + QStringLiteral(" AND DLSoll.KundenNr = ") +
            SqlValue::Whole(kundeId_) +
            QStringLiteral(
                " AND NOT EXISTS (SELECT * FROM DLSollDetail AS Ziel WHERE Ziel.ID_DLSOLL = DLSoll.ID "
                "AND Ziel.Monat = ") +
            SqlValue::Whole(monatBis) + QStringLiteral(");"));
        for (; !rows->Eof(); rows->MoveNext()) {
            connection.Execute(QStringLiteral("UPDATE DLSollDetail SET Monat = ") +
                               SqlValue::Whole(monatBis) + QStringLiteral(" WHERE ID_DLSollDetail = ") +
                               SqlValue::Whole(rows->Value(0).toLongLong()) + QLatin1Char(';'));
            connection.Execute(QStringLiteral("UPDATE DLSoll SET [Timestamp] = ") +
                               SqlValue::Moment(Clock::now()) + QStringLiteral(" WHERE ID = ") +
                               SqlValue::Whole(rows->Value(1).toLongLong()) + QLatin1Char(';'));
            moved << rows->Value(2).toString().left(4);
        }
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    for (const QString& lnr : moved)
        if (!colLNR.contains(lnr))
            colLNR << lnr;
    // The flag is only ever raised, so changes the caller noted earlier are kept. Moving nothing
    // still returns true; the flag and colLNR show whether something changed.
    boolAenderung = boolAenderung || !moved.isEmpty();
    InitializeForDS(kundeId_);
    return true;
}

QString clsDL_Soll::RegenerationMessage() const {
    // Year 0 marks that no regeneration has succeeded, and the text is then empty. Below, the year
    // 2000 and day 1 merely complete a valid date from which the month name is formatted.
    if (erzeugtJahr_ == 0)
        return {};
    // The short month name in the firm's language, as the sentence is.
    const QString monthName = Globales::Format(
        QVariant(QDate(2000, erzeugtMonat_ <= 12 ? erzeugtMonat_ : 12, 1)), QStringLiteral("MMM"));
    // Year and month number are padded with zeros, so year 2024 and month 3 appear as 2024 and 03.
    return LangText{
        "Die Ist-Leistungen wurden ab dem Jahr %1 erzeugt, beginnend mit dem Monat %2 (%3).",
        "Sono state prese in considerazione le prestazioni rese per l'anno %1 a partire dal mese %2 (%3)."}
        .text()
        .arg(erzeugtJahr_, 4, 10, QLatin1Char('0'))
        .arg(monthName)
        .arg(erzeugtMonat_, 2, 10, QLatin1Char('0'));
}
