#pragma once

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/SqliteConnection.h"
#include "customers/HandheldServices.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

// A signature image of `bytes` bytes holding every byte value, so that a
// copy that treats it as text shows.
inline QByteArray HandheldSignatureImage(int bytes = 4096, int seed = 0) {
    QByteArray image(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        image[i] = char((i * 7 + seed) & 0xff);
    return image;
}

// What the journeyman entered for one customer.
struct HandheldVisit {
    // When the work was done and the customer signed; invalid: the
    // program's clock.
    QDateTime at{};
    // Every service line performed in full on that day; otherwise the
    // lines stay as exported (answer them one by one).
    bool performAll = true;
    // Every register line done on that day.
    bool registerDone = true;
    // The signature image; empty: the customer did not sign.
    QByteArray signature = HandheldSignatureImage();
    double paid = 0;  // BezahlterBetrag
    QString receipt{}; // BelegNummer
    QString remark{};  // Anmerkung
};

// Plays a journeyman's handheld on his database after an export: finishes
// customers with their services, register lines, signature, cash payment
// and remark, answers single service lines, adds a service and records a
// clock change, writing the columns the handheld program writes. For tests
// and benchmarks of everything that reads the results back.
class HandheldPlayer {
public:
    explicit HandheldPlayer(const QString& path) : path_(path), file_(std::make_unique<SqliteConnection>(path)) {}
    explicit HandheldPlayer(int journeymanNumber) : HandheldPlayer(HandheldServices::DatabasePath(journeymanNumber)) {}

    const QString& path() const { return path_; }
    SqliteConnection& connection() { return *file_; }

    // Kunden.ID of every customer on the file, in ID order.
    QList<qint64> customers() { return ids(QStringLiteral("SELECT ID FROM Kunden ORDER BY ID")); }
    // Leistungen.ID of the customer's service lines, in ID order.
    QList<qint64> services(qint64 customerId) {
        return ids(QStringLiteral("SELECT ID FROM Leistungen WHERE KundenID = ? ORDER BY ID"), customerId);
    }
    // Evidenz.ID of the customer's register lines, in ID order.
    QList<qint64> registerLines(qint64 customerId) {
        return ids(QStringLiteral("SELECT ID FROM Evidenz WHERE KundenID = ? ORDER BY ID"), customerId);
    }

    using Visit = HandheldVisit;

    // Finishes the customer (Kunden.Erledigt) with the visit's answers. His
    // signature row (the export writes an empty one) takes the image and
    // the moment; one is added when he has none.
    void finish(qint64 customerId, const Visit& visit = Visit()) {
        const QDateTime at = visit.at.isValid() ? visit.at : Clock::now();
        BoundStatement(*file_, QStringLiteral("UPDATE Kunden SET Erledigt = True, BezahlterBetrag = ?, BelegNummer = ?, "
                                              "Anmerkung = ? WHERE ID = ?"))
            .execute(visit.paid, visit.receipt.isEmpty() ? QVariant() : QVariant(visit.receipt),
                     visit.remark.isEmpty() ? QVariant() : QVariant(visit.remark), customerId);
        if (visit.performAll)
            BoundStatement(*file_, QStringLiteral("UPDATE Leistungen SET Erledigt = True, Durchgefuehrt = True, "
                                                  "IstDatum = ? WHERE KundenID = ?"))
                .execute(at.date(), customerId);
        if (visit.registerDone)
            BoundStatement(*file_, QStringLiteral("UPDATE Evidenz SET Erledigt = True, ErledigtDatum = ? WHERE "
                                                  "KundenID = ?"))
                .execute(at.date(), customerId);
        if (visit.signature.isEmpty())
            return;
        const QVariant image(visit.signature);
        if (BoundStatement(*file_, QStringLiteral("UPDATE Signatur SET Unterschrift = ?, TimeStamp = ? WHERE "
                                                  "KundenID = ?"))
                .execute(image, at, customerId) == 0)
            BoundStatement(*file_, QStringLiteral("INSERT INTO Signatur (KundenID, Jahr, Monat, Unterschrift, "
                                                  "TimeStamp) VALUES (?, ?, ?, ?, ?)"))
                .execute(customerId, at.date().year(), at.date().month(), image, at);
    }
    // Finishes every customer on the file alike, in one transaction.
    void finishAll(const Visit& visit = Visit()) {
        file_->BeginTrans();
        for (qint64 id : customers())
            finish(id, visit);
        file_->CommitTrans();
    }

    // A service line dealt with but not performed.
    void notPerformed(qint64 serviceId) {
        BoundStatement(*file_, QStringLiteral("UPDATE Leistungen SET Erledigt = True, Durchgefuehrt = False, "
                                              "IstDatum = Null WHERE ID = ?"))
            .execute(serviceId);
    }
    // A service line moved to another month, with a new plan date and code.
    void move(qint64 serviceId, int month, int year, const QDate& newPlanDate, const QString& newCode) {
        BoundStatement(*file_, QStringLiteral("UPDATE Leistungen SET Erledigt = True, Durchgefuehrt = False, "
                                              "MonatVerschoben = ?, JahrVerschoben = ?, PlanDatumNeu = ?, "
                                              "KennungNeu = ? WHERE ID = ?"))
            .execute(month, year, newPlanDate, newCode, serviceId);
    }
    // The quantity performed of a service line.
    void setQuantity(qint64 serviceId, int quantity) {
        BoundStatement(*file_, QStringLiteral("UPDATE Leistungen SET MengeDurchgefuehrt = ? WHERE ID = ?"))
            .execute(quantity, serviceId);
    }
    // A service the journeyman adds on the handheld: no planned service
    // behind it (LeistungsID Null), performed on `performed`.
    qint64 addService(qint64 customerId, const QString& lnr, int group, int month, int year, double quantity,
                      const QDate& performed) {
        BoundStatement insert(*file_, QStringLiteral("INSERT INTO Leistungen (KundenID, LeistungsID, DetailID, Gruppe, "
                                                     "LNR, lfdNr, Monat, Jahr, Durchgefuehrt, Menge, Erledigt, "
                                                     "IstDatum, MonatVerschoben, JahrVerschoben, "
                                                     "MengeDurchgefuehrt, Kennung, KennungNeu) VALUES (?, Null, 0, ?, "
                                                     "?, 0, ?, ?, True, ?, True, ?, ?, ?, ?, 'K', 'K')"));
        insert.execute(customerId, group, lnr, month, year, quantity, performed, month, year, int(quantity));
        return insert.lastInsertId();
    }

    // The handheld's record of a clock change: `times` changes, the last at
    // `last`. Adds the options row when the file has none.
    void recordClockChange(int times, const QDateTime& last) {
        if (BoundStatement(*file_, QStringLiteral("UPDATE Optionen SET Manipulation = True, ManipulationAnzahl = ?, "
                                                  "ManipulationLetzte = ?"))
                .execute(times, last) == 0)
            BoundStatement(*file_, QStringLiteral("INSERT INTO Optionen (Manipulation, ManipulationAnzahl, "
                                                  "ManipulationLetzte) VALUES (True, ?, ?)"))
                .execute(times, last);
    }

    static QByteArray signatureImage(int bytes = 4096, int seed = 0) { return HandheldSignatureImage(bytes, seed); }

private:
    template <class... Values> QList<qint64> ids(const QString& sql, const Values&... values) {
        BoundStatement read(*file_, sql);
        read.query(values...);
        QList<qint64> all;
        while (read.next())
            all << read.integer(0);
        return all;
    }

    QString path_;
    std::unique_ptr<SqliteConnection> file_;
};
