/*
 * Looks up the price-list entry of the planned or performed service lines again and writes PL_ID
 * where it differs. Relink reads the lines, has clsPL map their numbers, collects the differences
 * and writes them, all within one transaction. LeistungsverweiseAktualisieren runs it under a
 * progress dialog and closes with the number of changed lines. Lines that cannot be mapped are
 * counted and skipped, and the first such failure is reported for all of them.
 */
#include "pricelist/ServiceRelink.h"

#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "pricelist/clsPL.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <vector>

namespace {

// plId stays a QVariant so that an empty link can be told from the stored value 0.
struct ServiceLine {
    qint64 id;
    int privat;
    QString lnr;
    QVariant plId;
};

struct LinkChange {
    qint64 id;
    qint64 plId;
};

// Both statements must deliver the same four columns in the same order, as readLines fetches them
// by position. The left join keeps lines that have no matching customer.
QString selectionOf(const QString& kind) {
    if (kind == QLatin1String("SOLL"))
        return QStringLiteral(
            "SELECT DLSoll.ID, GewerbePrivat, LNR, PL_ID FROM DLSoll LEFT JOIN DS ON DS.ID = "
            "DLSoll.KundenNr;");
    return QStringLiteral(
        "SELECT DLIst.ID, GewerbePrivat, LNRNr as LNR, PL_ID FROM DLIst LEFT JOIN DS ON DS.ID = "
        "DLIst.KundenNr;");
}

// Copies the rows into memory, so the recordset is released before writeChanges updates the table
// it was read from.
std::vector<ServiceLine> readLines(clsDatabase& db, const QString& kind) {
    std::vector<ServiceLine> lines;
    RecordsetPtr rows = db.GetConnection().OpenForwardOnly(selectionOf(kind));
    // A customer kind that yields no number counts as 0, the private one.
    for (; !rows->Eof(); rows->MoveNext())
        lines.push_back({rows->Value(0).toLongLong(), int(Globales::ReadNumber(rows->Value(1)).value_or(0)),
                         rows->Value(2).toString(), rows->Value(3)});
    return lines;
}

void writeChanges(Connection& connection, const QString& table, const std::vector<LinkChange>& changes) {
    for (const LinkChange& change : changes)
        connection.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET PL_ID = ") +
                           QString::number(change.plId) + QStringLiteral(" WHERE ID = ") +
                           QString::number(change.id));
}

// The entry of every line; lines whose number cannot be mapped keep theirs.
std::vector<LinkChange> changesOf(clsDatabase& db, const std::vector<ServiceLine>& lines,
                                  ServiceRelink::Result& result, std::optional<AppError>& firstFailure,
                                  const ServiceRelink::Progress& progress) {
    // One clsPL serves the whole run, so entries and firm settings are loaded once, not per line.
    // It borrows this database and reads the entries on the connection that holds the transaction.
    clsPL priceList(db);
    std::vector<LinkChange> changes;
    const int total = int(lines.size());
    for (int i = 0; i < total; ++i) {
        const ServiceLine& line = lines[size_t(i)];
        // With 2500 lines this reports 0, 1000 and 2000; the call after the loop adds 2500.
        if (progress && i % 1000 == 0)
            progress(i, total);
        // The kind has to be set before the lookup, which takes it from the object and not from an
        // argument.
        priceList.Privat(line.privat);
        qint64 id = 0;
        try {
            id = priceList.LeistungsnummerToID(line.lnr);
        } catch (const AppError& error) {
            // A failed lookup skips just this line; the run goes on.
            ++result.unmapped;
            if (!firstFailure)
                firstFailure = error;
            continue;
        }
        // An empty link must be tested separately: toLongLong would read it as 0, and a line whose
        // number has no entry would look unchanged instead of getting its 0 written.
        const bool linked = line.plId.isValid() && !line.plId.isNull();
        if (!linked || line.plId.toLongLong() != id)
            changes.push_back({line.id, id});
    }
    if (progress)
        progress(total, total);
    return changes;
}

} // namespace

namespace ServiceRelink {

std::optional<Result> Relink(const QString& kind, const Progress& progress) {
    if (kind != QLatin1String("SOLL") && kind != QLatin1String("IST"))
        return std::nullopt;
    clsDatabase db;
    if (!db.IsOpen())
        throw AppError(3024, QStringLiteral("Die Datenbank ist nicht geöffnet."),
                       QStringLiteral("ServiceRelink"));
    // Read and written under one lock: no line changes its number between.
    Connection& connection = db.GetConnection();
    Result result;
    std::optional<AppError> firstFailure;
    {
        TransactionScope transaction(connection);
        const std::vector<LinkChange> changes =
            changesOf(db, readLines(db, kind), result, firstFailure, progress);
        writeChanges(connection,
                     kind == QLatin1String("SOLL") ? QStringLiteral("DLSoll") : QStringLiteral("DLIst"),
                     changes);
        transaction.commit();
        // Set after the commit, so the count never covers updates that were not kept.
        result.changed = int(changes.size());
    }
    // Reported outside the block above, when the transaction has ended and holds no lock while the
    // message is handled.
    if (firstFailure)
        clsErrHandler::Report(*firstFailure); // once: the other lines say the same
    return result;
}

} // namespace ServiceRelink

namespace Globales {

void LeistungsverweiseAktualisieren(const QString& kind) {
    if (kind != QLatin1String("SOLL") && kind != QLatin1String("IST"))
        return;
    // Stays 0 when Relink throws; the closing message then follows the error report with that
    // number.
    int changed = 0;
    {
        // The inner block destroys the dialog before the closing message opens.
        QProgressDialog progress(QString::fromUtf8("Verweise auf die Preisliste werden aktualisiert ..."),
                                 QString(), 0, 100);
        progress.setWindowTitle(QStringLiteral("Ruvol 7100"));
        progress.setMinimumDuration(500);
        progress.setCancelButton(nullptr);
        Globales::MouseBusy();
        try {
            const std::optional<ServiceRelink::Result> result =
                ServiceRelink::Relink(kind, [&progress](int done, int total) {
                    // Qt shows a busy indicator when minimum and maximum are both 0, so a table
                    // without lines still gets a maximum of 1.
                    progress.setMaximum(qMax(total, 1));
                    progress.setValue(done);
                    // Lets the dialog repaint but holds back user input, so no second command can
                    // start in the middle of the run.
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                });
            changed = result ? result->changed : 0;
        } catch (const AppError& error) {
            Globales::MouseNormal();
            clsErrHandler::Report(error);
        }
        Globales::MouseNormal();
    }
    ShowMessage(QStringLiteral("Es wurden ") + QString::number(changed) +
                    QStringLiteral(" Elemente geändert!"),
                MsgStyle::Information, QStringLiteral("Ruvol 7100"));
}

} // namespace Globales
