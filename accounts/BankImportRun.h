#pragma once

#include "accounts/BankFileRecords.h"
#include "core/util/Cents.h"

#include <QMap>
#include <QString>
#include <functional>

class CremulDatentraeger;
class CremulZahlung;
class Connection;
class JournalPage;
class LedgerPosting;
class clsDatabase;

// Posts the payments of a read credit-advice file into the ledger: each
// payment line in a transaction of its own together with the record that it
// was handled (posted, or listed as not postable) and the lines it left in
// the error list, so a run that stops resumes with the lines not yet handled,
// no line is ever posted twice, and the resumed run lists what the stopped
// one did not post. The records know the file by its interchange number,
// sender and content (BankFileRecords): a run resumes only the same file,
// also where it came under another number, and another file of the same
// number is posted as a file of its own, save the payments alike one another
// file of its sender posted under any number, which are listed.
// The file counts as posted once its last line was handled.
// Usable without a window (tests, benchmarks); the window only drives it.
class BankImportRun {
public:
    // Called before each line with the lines handled so far and the total;
    // false stops the run before that line.
    using Progress = std::function<bool(int handled, int total)>;

    BankImportRun(clsDatabase& db, const CremulDatentraeger& file, qint32 bankId);
    ~BankImportRun();

    // Posts the lines not handled yet; false when it stopped early (the
    // progress said so). Failing lines are listed, not thrown.
    bool Run(const Progress& progress = {});

    // The error lines, separated by CR LF.
    QString Fehlertext() const { return errors_; }
    // Amounts that could not be posted, per currency code ("ATS", "EUR", ...).
    const QMap<QString, Cents>& Fehlbetraege() const { return missing_; }
    int PostedLines() const { return posted_; }
    // The amounts posted, per currency code.
    const QMap<QString, Cents>& Gebucht() const { return postedSums_; }
    // Lines an earlier run of the file handled; their error lines are in
    // the list again.
    int SkippedLines() const { return skipped_; }
    // The file's lines not posted: this run's and those an earlier run left.
    int NotPostedLines() const { return notPosted_; }
    int NotPostedBefore() const { return notPostedBefore_; }
    // The file's lines left since an earlier file of its sender and number
    // posted payments alike them (listed, not counted as not posted).
    int PostedBeforeLines() const { return postedBefore_; }

private:
    struct LineOutcome;
    class CustomerLookup;
    LineOutcome postLine(LedgerPosting& posting, CustomerLookup& lookup, const CremulZahlung& payment,
                         const QDate& bookingDate);
    LineOutcome alreadyPosted(const CremulZahlung& payment, const QDate& bookingDate,
                              const BankFileRecords::PostedPayment& earlier) const;
    QString correctedNamed(const CremulZahlung& payment, const QDate& bookingDate,
                           const BankFileRecords::PostedPayment& replaced) const;
    void recordHandled(Connection& connection, int message, int line, const LineOutcome& outcome, bool last);
    void listAgain(const CremulZahlung& payment, const QDate& bookingDate,
                   const BankFileRecords::HandledLine& before);
    void addError(const QString& line);
    void addMissing(const CremulZahlung& payment);

    clsDatabase& db_;
    const CremulDatentraeger& file_;
    qint32 bankId_;
    double euroFactor_ = 1;
    double vatRate_ = 0;
    QString errors_;
    QMap<QString, Cents> missing_;
    QMap<QString, Cents> postedSums_;
    int posted_ = 0;
    int skipped_ = 0;
    int notPosted_ = 0;
    int notPostedBefore_ = 0;
    int postedBefore_ = 0;
    QString recordedUnder_;
};
