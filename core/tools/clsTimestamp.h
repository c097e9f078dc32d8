#pragma once

#include "core/db/Recordset.h"
#include "core/util/InstanceList.h"

#include <QDate>
#include <memory>

class clsDatabase;

// Which customers, info lines and planned services were changed in a range
// of days: the rows of DS, DI and DLSoll whose Timestamp lies in it, one text
// line each.
class clsTimestamp {
public:
    clsTimestamp();
    ~clsTimestamp();
    clsTimestamp(const clsTimestamp&) = delete;
    clsTimestamp& operator=(const clsTimestamp&) = delete;

    // Runs the query on a new connection of its own. Failures are reported
    // and leave no result.
    void Initialize();
    void SetDatum(const QDate& date) { datum_ = date; }
    void SetDatumBis(const QDate& date) { datumBis_ = date; }
    QDate Datum() const { return datum_; }
    QDate DatumBis() const { return datumBis_; }
    // One line per result row, each ended by CR LF; empty without a result.
    QString Ergebnis();
    Recordset* ErgebnisRS() const { return result_.get(); }

    // The statement for the range: the last day counts up to its end.
    static QString Statement(const QDate& from, const QDate& to);

private:
    QDate datum_;
    QDate datumBis_;
    QString ergebnis_;
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<Recordset> result_;
    InstanceRegistration registration_{QStringLiteral("clsTimestamp")};
};
