/*
 * Converts a customer database to the Tyrol tariff of 2002 in one confirmed run: "B" and "C" heads
 * are made from existing sweep lines, two fee switches are cleared and month codes go to lower
 * case. MissingCode loads both price-list entries, countChanges works out the extent, and
 * TarifAenderungAusfuehren asks, counts again inside a transaction and only then writes. The heads
 * point into b_ and c_, so MissingCode has to succeed before they are built. Counting and writing
 * share the same conditions, which ties the numbers in the question to the rows touched.
 */
#include "tariff/TyrolChange2002.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConfirmedChange.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"
#include "customers/CustomerRange.h"
#include "pricelist/clsPL.h"
#include "services/SqlValue.h"

#include <QHash>
#include <tuple>

namespace {

// Each fragment gets its own parentheses, so an OR inside one cannot widen the rest of the WHERE
// clause. The leading AND means the result can only follow an existing condition; an empty list
// gives an empty text and sets no limit.
QString criteriaOf(const QStringList& kriterien) {
    QString text;
    for (const QString& fragment : kriterien)
        text += QStringLiteral(" AND (") + fragment + QStringLiteral(") ");
    return text;
}

} // namespace

// The four counts are named even at 0, the two switches only when set. The same text serves the
// question and, after the commit, the log.
QString TyrolChange2002::Changes::text() const {
    QStringList parts;
    parts << QStringLiteral("%1 neue Leistungen \"B\"/\"C\" in den SOLL-Leistungen").arg(SollKoepfe)
          << QStringLiteral("%1 neue Leistungen \"B\"/\"C\" in den IST-Leistungen").arg(IstKoepfe)
          << QStringLiteral("%1 SOLL-Monate in Kleinbuchstaben").arg(SollKlein)
          << QStringLiteral("%1 IST-Monate in Kleinbuchstaben und nicht durchgeführt").arg(IstKlein);
    if (Firmenstamm)
        parts << QStringLiteral("Hauptüberprüfungsgebühr im Firmenstamm 0%");
    if (Preisliste)
        parts << QStringLiteral("Hauptüberprüfung bei allen Preislistenelementen \"Nein\"");
    return parts.join(QStringLiteral(", "));
}

TyrolChange2002::TyrolChange2002(clsDatabase& database, QObject* parent) : QObject(parent), db_(database) {}

// Besides answering, this fills b_ and c_, which headsToAdd and addHead read later. It stops at
// the first code not found, so a missing "C" leaves b_ loaded and c_ as it was. The number is cut
// to four characters: "500002" would be kept as "5000".
QString TyrolChange2002::MissingCode() {
    clsPL priceList(db_);
    for (const auto& [code, entry] : {std::pair{QStringLiteral("B"), &b_}, std::pair{QStringLiteral("C"), &c_}}) {
        if (!priceList.GotoKennung(code))
            return QStringLiteral("Sie müssen zuerst die Sonderleistung '%1' in der Preisliste anlegen!").arg(code);
        *entry = {.ID = priceList.ID(),
                  .LNR = priceList.LNR().left(4),
                  .Gruppe = priceList.Gruppe(),
                  .Bauart = priceList.SonderBauart()};
    }
    return {};
}

// Per customer the quantities of its sweep lines (1000 to 2999) that have
// months: those with a month coded like the closed-chimney inspection go to
// "C", the others to "B". A customer that has the head already is skipped.
QList<TyrolChange2002::Head> TyrolChange2002::headsToAdd(const Settings& settings, bool planned) {
    const QString lines = planned ? QStringLiteral("DLSoll") : QStringLiteral("DLIst");
    const QString lnr = planned ? QStringLiteral("LNR") : QStringLiteral("LNRNr");
    // The plan counts a line with a month of any year, the performed services only one with a
    // month in settings.Jahr.
    const QString months = planned ? QStringLiteral("SELECT DISTINCT ID_DLSoll FROM DLSollDetail WHERE "
                                                    "DLSollDetail.Monat between 1 and 12")
                                   : QStringLiteral("SELECT DISTINCT ID_DLIst FROM DLIstDetail WHERE DLIstDetail.Jahr = ") +
                                         SqlValue::Whole(settings.Jahr) +
                                         QStringLiteral(" AND DLIstDetail.Monat between 1 and 12");
    const QString code = planned ? QStringLiteral("DLSollDetail.SollVorgabe") : QStringLiteral("DLIstDetail.IstVorgabe");
    // The months are tested in a subquery and not joined, as a join would add Z1 once per month: a
    // quantity of 3 swept in 4 months must count 3, not 12. The text ends inside two open
    // parentheses so that a code condition can still be added to the subquery; both queries below
    // have to close them.
    const QString base = QStringLiteral("SELECT DS.ID, SUM(") + lines + QStringLiteral(".Z1) AS Anzahl FROM DS INNER JOIN ") +
                         lines + QStringLiteral(" ON DS.ID = ") + lines + QStringLiteral(".KundenNr WHERE (") + lines +
                         QLatin1Char('.') + lnr + QStringLiteral(" Between '1000' AND '2999') AND (") + lines +
                         QStringLiteral(".ID In (") + months;
    const QString filter = CustomerRange::AndCondition(settings.KNRVon, settings.KNRBis, QStringLiteral("DS.KNR")) +
                           criteriaOf(settings.Kriterien);
    Connection& connection = db_.GetConnection();
    QHash<qint64, double> closed;
    // Sums the lines with at least one month coded settings.G. A line that has other months as
    // well counts here with its whole quantity, and so not under "B".
    RecordsetPtr g = connection.Execute(base + QStringLiteral(" AND ") + code + QStringLiteral(" = ") +
                                        SqlValue::Text(settings.G.code) + QStringLiteral(")) ") + filter +
                                        QStringLiteral(" GROUP BY DS.ID;"));
    for (; !g->Eof(); g->MoveNext())
        closed.insert(g->Value(0).toLongLong(), g->Value(1).toDouble());
    QList<Head> heads;
    RecordsetPtr total = connection.Execute(base + QStringLiteral(")) ") + filter + QStringLiteral(" GROUP BY DS.ID;"));
    for (; !total->Eof(); total->MoveNext()) {
        const qint64 kunde = total->Value(0).toLongLong();
        // A customer without such lines is absent from the hash and gets 0. A total of 5 with 3
        // closed gives "B" 2 and "C" 3; a total of 3 with 3 closed leaves 0 for "B", and the test
        // below drops that head.
        const double gCount = closed.value(kunde);
        const double bCount = total->Value(1).toDouble() - gCount;
        for (const auto& [entry, count, letter] :
             {std::tuple{&b_, bCount, QStringLiteral("B")}, std::tuple{&c_, gCount, QStringLiteral("C")}}) {
            if (count <= 0)
                continue;
            // Looks for the same key that addHead writes: customer, four-character number and
            // lfdNr 0. Changing one without the other would let a second run add the head again.
            const bool exists =
                !connection
                     .Execute(QStringLiteral("SELECT ID FROM ") + lines + QStringLiteral(" WHERE KundenNr = ") +
                              SqlValue::Whole(kunde) + QStringLiteral(" AND ") + lnr + QStringLiteral(" = ") +
                              SqlValue::Text(entry->LNR) + QStringLiteral(" AND lfdNr = 0;"))
                     ->Eof();
            if (!exists)
                heads.append({.kunde = kunde, .planned = planned, .entry = entry, .code = letter, .count = count});
        }
    }
    return heads;
}

// Writes one head and its single month. It relies on headsToAdd having found no such head, and on
// the caller's transaction to keep the two rows together.
void TyrolChange2002::addHead(const Head& head, const Settings& settings) {
    Connection& connection = db_.GetConnection();
    const Entry& e = *head.entry;
    // The order has to fit both column lists below: lfdNr 0 follows the number, and the two
    // closing zeros are Zuschlag and Preis. The planned insert appends its timestamp as one more
    // value.
    const QString values = SqlValue::Whole(e.ID) + QLatin1Char(',') + SqlValue::Whole(head.kunde) + QLatin1Char(',') +
                           SqlValue::Whole(e.Gruppe) + QLatin1Char(',') + SqlValue::Text(e.LNR) + QStringLiteral(",0,") +
                           SqlValue::Whole(e.Bauart) + QLatin1Char(',') + SqlValue::Number(head.count) +
                           QStringLiteral(",0,0");
    const QString lines = head.planned ? QStringLiteral("DLSoll") : QStringLiteral("DLIst");
    const QString lnr = head.planned ? QStringLiteral("LNR") : QStringLiteral("LNRNr");
    if (head.planned)
        connection.Execute(QStringLiteral("INSERT INTO DLSOLL (PL_ID,KundenNr,Gruppe,LNR,lfdNr,Bauart,Z1,Zuschlag,Preis,"
                                          "[Timestamp]) VALUES (") +
                           values + QLatin1Char(',') + SqlValue::Moment(Clock::now()) + QStringLiteral(");"));
    else
        connection.Execute(QStringLiteral("INSERT INTO DLIST (PL_ID,KundenNr,Gruppe,LNRNr,lfdNr,Bauart,Z1,Zuschlag,Preis) "
                                          "VALUES (") +
                           values + QStringLiteral(");"));
    // The month row needs the ID of its head, so the row just inserted is looked up again by its
    // key before the second insert.
    const qint64 id = connection
                          .Execute(QStringLiteral("SELECT ID FROM ") + lines + QStringLiteral(" WHERE KundenNr = ") +
                                   SqlValue::Whole(head.kunde) + QStringLiteral(" AND ") + lnr + QStringLiteral(" = ") +
                                   SqlValue::Text(e.LNR) + QStringLiteral(" AND lfdNr = 0;"))
                          ->Value(0)
                          .toLongLong();
    // A planned month gets the interval 1. A performed month is entered as done and repeats the
    // quantity, since DLIstDetail has a Z1 of its own.
    if (head.planned)
        connection.Execute(QStringLiteral("INSERT INTO DLSollDetail (ID_DLSOLL, SollVorgabe, Monat, Intervall, Jahr) VALUES (") +
                           SqlValue::Whole(id) + QLatin1Char(',') + SqlValue::Text(head.code) + QLatin1Char(',') +
                           SqlValue::Whole(settings.Monat) + QStringLiteral(",1,") + SqlValue::Whole(settings.Jahr) +
                           QStringLiteral(");"));
    else
        connection.Execute(QStringLiteral("INSERT INTO DLIstDetail (ID_DLIst, Durchgefuehrt, Z1, IstVorgabe, Monat, Jahr) "
                                          "VALUES (") +
                           SqlValue::Whole(id) + QStringLiteral(",True,") + SqlValue::Number(head.count) +
                           QLatin1Char(',') + SqlValue::Text(head.code) + QLatin1Char(',') +
                           SqlValue::Whole(settings.Monat) + QLatin1Char(',') + SqlValue::Whole(settings.Jahr) +
                           QStringLiteral(");"));
}

// The statements that lower-case the codes of the checked dropped services
// (as counting statements or as updates). The database compares the codes
// without regard to case; only codes not yet in lower case (or performed
// months still marked done) are touched.
QList<std::pair<QString, QString>> TyrolChange2002::lowerCasing(const Settings& settings, bool count) {
    const QString filter = CustomerRange::AndCondition(settings.KNRVon, settings.KNRBis, QStringLiteral("DS.KNR")) +
                           criteriaOf(settings.Kriterien);
    QList<std::pair<QString, QString>> statements;
    for (const Code* code : {&settings.P, &settings.G, &settings.E, &settings.M}) {
        // An unchecked or empty code yields no statements, so the list can be shorter than the
        // four codes, or empty.
        if (!code->checked || code->code.isEmpty())
            continue;
        const QString upper = SqlValue::Text(code->code);
        const QString lower = SqlValue::Text(code->code.toLower());
        const QString planned = QStringLiteral(
            "DS INNER JOIN (DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr");
        const QString performed = QStringLiteral(
            "DS INNER JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) ON DS.ID = DLIst.KundenNr");
        // The plain comparison finds the code in either case; StrComp with 0 compares the exact
        // characters and drops what is already converted. For the code "M", a month "M" is taken
        // and "m" is left.
        const QString plannedWhere = QStringLiteral(" WHERE SollVorgabe = ") + upper +
                                     QStringLiteral(" AND StrComp(SollVorgabe, ") + lower +
                                     QStringLiteral(", 0) <> 0 ") + filter;
        // Here "m" is still taken while it is marked done, because the update also clears that
        // mark. Months already priced and those of other years stay as they are.
        const QString performedWhere = QStringLiteral(" WHERE IstVorgabe = ") + upper + QStringLiteral(" AND Jahr = ") +
                                       SqlValue::Whole(settings.Jahr) +
                                       QStringLiteral(" AND Tarifberechnet = FALSE AND (StrComp(IstVorgabe, ") + lower +
                                       QStringLiteral(", 0) <> 0 OR Durchgefuehrt = TRUE) ") + filter;
        // Both forms use the same joins and conditions, so a counting statement names the rows its
        // update would touch. The first of each pair is for the plan, the second for the performed
        // services.
        if (count)
            statements.append({QStringLiteral("SELECT Count(*) FROM ") + planned + plannedWhere + QLatin1Char(';'),
                                QStringLiteral("SELECT Count(*) FROM ") + performed + performedWhere + QLatin1Char(';')});
        else
            statements.append({QStringLiteral("UPDATE ") + planned + QStringLiteral(" SET SollVorgabe = ") + lower +
                                    plannedWhere + QLatin1Char(';'),
                                QStringLiteral("UPDATE ") + performed + QStringLiteral(" SET Durchgefuehrt = FALSE, IstVorgabe = ") +
                                    lower + performedWhere + QLatin1Char(';')});
    }
    return statements;
}

// Only reads, so it can run before the question and again under the lock. The list is cleared
// first because both calls are given the same one.
TyrolChange2002::Changes TyrolChange2002::countChanges(const Settings& settings, QList<Head>& heads) {
    Connection& connection = db_.GetConnection();
    Changes changes;
    heads.clear();
    // The split into "B" and "C" rests on the code in settings.G, so with that code unchecked no
    // heads are made at all, not even "B".
    if (settings.AutoBC && settings.G.checked) {
        heads = headsToAdd(settings, true);
        changes.SollKoepfe = static_cast<int>(heads.size());
        const QList<Head> performed = headsToAdd(settings, false);
        changes.IstKoepfe = static_cast<int>(performed.size());
        heads += performed;
    }
    if (settings.Klein)
        for (const auto& [planned, performed] : lowerCasing(settings, true)) {
            changes.SollKlein += connection.Execute(planned)->Value(0).toLongLong();
            changes.IstKlein += connection.Execute(performed)->Value(0).toLongLong();
        }
    // The two switches are copied from the settings, not counted: they take part in the comparison
    // of two results but not in rows().
    changes.Firmenstamm = settings.FS1;
    changes.Preisliste = settings.PRL;
    return changes;
}

std::optional<TyrolChange2002::Changes> TyrolChange2002::TarifAenderungAusfuehren(const Settings& settings,
                                                                                  const Confirm& confirm) {
    emit Fortschritt(0, QStringLiteral("Bereite Änderungen vor..."));
    try {
        // Has to come first, as it also loads the entries the heads point to.
        const QString missing = MissingCode();
        if (!missing.isEmpty()) {
            Globales::ShowMessage(missing, MsgStyle::Information, QStringLiteral("Ruvol 7100"));
            return std::nullopt;
        }
        Connection& connection = db_.GetConnection();
        // Counted with no transaction open, so that other workstations save
        // while the question is read; counted again under the write lock.
        QList<Head> heads;
        const Changes changes = countChanges(settings, heads);
        emit Fortschritt(1, QStringLiteral("Bereite Änderungen vor..."));
        // The question comes up even when all counts are 0, since the switches may still be set.
        if (!confirm(QStringLiteral("Es werden geändert: ") + changes.text() + QStringLiteral(". OK?")))
            return std::nullopt;
        TransactionScope transaction(connection);
        // Fills the list anew, so the heads written below are those found inside the transaction
        // and not those from before the question.
        const Changes now = countChanges(settings, heads);
        // Compares the totals and switches with what the user agreed to. On a difference the run
        // ends before the commit.
        if (!(now == changes)) {
            ConfirmedChange::TellChangedMeanwhile(now.rows(), changes.rows());
            return std::nullopt;
        }
        emit Fortschritt(2, QStringLiteral("Erzeuge 'B' und 'C' - SOLL-Leistungen"));
        for (const Head& head : std::as_const(heads))
            addHead(head, settings);
        if (settings.FS1) {
            emit Fortschritt(3, QStringLiteral("Ändere Firmenstamm..."));
            connection.Execute(QStringLiteral("UPDATE FS Set Hauptgebuehr=0;"));
        }
        if (settings.PRL) {
            emit Fortschritt(4, QStringLiteral("Ändere Preisliste..."));
            connection.Execute(QStringLiteral("UPDATE PL Set Hauptueberpruefung=FALSE;"));
        }
        if (settings.Klein) {
            emit Fortschritt(4, QStringLiteral("Umwandeln in Kleinbuchstaben..."));
            for (const auto& [planned, performed] : lowerCasing(settings, false)) {
                connection.Execute(planned);
                connection.Execute(performed);
            }
        }
        // The log entry follows the commit, so it names only changes that were kept.
        transaction.commit();
        clsLogging().LogEvent(QStringLiteral("Tarifänderung Tirol 2002 (Jahr %1): ").arg(settings.Jahr) + changes.text(),
                              clsLogging::Information);
        emit Fortschritt(5, QStringLiteral("Fertig!"));
        return changes;
    } catch (const AppError& error) {
        // Only AppError ends here as a reported failure; any other exception goes on to the
        // caller.
        clsErrHandler::Report(error);
        return std::nullopt;
    }
}
