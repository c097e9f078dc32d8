#pragma once

#include "accounts/tests/AccountsFixture.h"
#include "core/db/Connection.h"

#include <QFile>
#include <QTemporaryDir>

// A file of the test's own in a temporary folder (a credit advice to read).
class ScratchFile {
public:
    QString write(const QByteArray& data) {
        const QString path = dir_.filePath(QStringLiteral("advice.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        return path;
    }

private:
    QTemporaryDir dir_;
};

// The firm of the automatic postings' tests: VAT 20 %, invoices in both
// currencies, and the state of an open item after a run.
class AutomaticPostingFixture : public AccountsFixture {
protected:
    AutomaticPostingFixture() { exec("UPDATE FS SET Mehrwertsteuer = 20"); }

    // An invoice in both currencies (its open item and account-sheet line);
    // returns the item's ID.
    qint64 invoice(long customer, const char* code, qint64 number, qint64 cents, const QDate& date) {
        const Cents amount = Cents::fromCents(cents);
        addInvoice(customer, code, number, {amount, amount.times(13.7603)}, date);
        return scalar(QStringLiteral("SELECT Max(ID) FROM OP WHERE KundenNr = %1").arg(customer)).toLongLong();
    }

    struct Item {
        bool settled;
        qint64 paidCents;
    };
    Item item(qint64 id) {
        RecordsetPtr row = db->GetConnection().Execute(
            QStringLiteral("SELECT AusgleichsKZ, Zahlungsbetrag FROM OP WHERE ID = %1").arg(id));
        return {row->Value(0).toBool(), Cents::fromValueOrZero(row->Value(1)).cents()};
    }
};
