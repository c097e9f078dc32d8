#pragma once

#include "accounts/tests/AccountsFixture.h"
#include "core/base/Registry.h"
#include "core/db/Connection.h"
#include "testsupport/SecondProcess.h"

#include <QFile>
#include <QProcess>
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

    // As the other workstation of a test of two posting at once: works on
    // the first process's company database and answers its question and
    // then its report "Yes", holding still before each until the first
    // process lets go of `folder` and then of its subfolder "bericht".
    void postAsOtherWorkstation(const QString& database, const QString& folder) {
        Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                           database);
        for (const QString& holdingAt : QStringList{folder, folder + QStringLiteral("/bericht")})
            interaction().answerMessageWith([holdingAt](const QString&) {
                SecondProcess::holdAt(holdingAt);
                return int(MsgResult::Yes);
            });
    }

    // The variable that makes a process of the test program the other
    // workstation of holdPostingLockElsewhere.
    static constexpr char kPostingLockHolder[] = "RUVOL_POSTING_LOCK_HELD_ELSEWHERE";
    // Starts another workstation that takes the posting lock of `task`, as
    // a posting does for as long as it books, and holds it until the test
    // lets go of `folder`.
    void holdPostingLockElsewhere(QProcess& process, const char* task, const QString& folder) {
        SecondProcess::start(process, kPostingLockHolder,
                             db->FileName() + '|' + QLatin1String(task) + '|' + folder,
                             "CashPayerWindow.OtherWorkstationHoldsAPostingLock");
        EXPECT_TRUE(SecondProcess::waitUntilHeld(folder)) << SecondProcess::passed(process).message();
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
