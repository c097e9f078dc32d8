#pragma once

#include "core/settings/FtpClient.h"
#include "core/util/Cents.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class Recordset;
class RowsetFileRecordset;
class clsLLVariablen;

// The exchange of fee invoices with a remote print service. The sending
// firm writes the selected invoices with their lines and its firm settings
// into two rowset files, packs both into one AES-encrypted archive and
// uploads it to the print service's server; the print service fetches each
// waiting archive, asks, prints it with the sending firm's layout and
// removes it from the server only once the print went out.
//
// The account is the exchange's own, apart from the other FTP settings:
// server and user must be set ("FerndruckServer", "FerndruckUser"), the
// password (also the archives' password) lives in the password store
// under "FerndruckPasswort". The transfer is protected by TLS unless
// "FerndruckUnverschluesselt" allows plain FTP.
class RemotePrintExchange {
public:
    // The exchange account from the settings; server or user empty when
    // they are not set.
    static FtpClient::Settings AccountFromSettings();
    // The archives' password: the stored one, else the exchange's default.
    static QString ArchivePassword();

    // Where the account comes from (the settings unless a test sets it).
    std::function<FtpClient::Settings()> account = &RemotePrintExchange::AccountFromSettings;
    // The sender's progress: the label and the step (0 to 5).
    std::function<void(const QString& label, int step)> progress;
    // A line for the log box (server replies, transfers, skipped names).
    std::function<void(const QString& line)> log;
    // The print of one archive's rows; by default DruckRechnungFTP of a new
    // print job with the preview proposed.
    using InvoicePrint =
        std::function<qint32(Recordset& invoices, Recordset& firm, bool& design, clsLLVariablen& variables)>;
    InvoicePrint print;

    struct Sent {
        QString archive;       // the archive written (empty when none)
        bool uploaded = false; // it reached the server
        QList<qint64> marked;  // RG.ID of the invoices marked output
        // Numbers of the collective invoices of the selection left out: the
        // service prints one invoice per header row with that row's lines,
        // so an invoice whose objects carry lines of their own is printed in
        // the office. They stay unmarked, and the question and the last
        // label name them.
        QList<qint64> leftOut;
    };
    // Sends the invoices the WHERE clause of the output selection chooses.
    // They are claimed for the sending in one short transaction first, so a
    // second workstation finds them taken; only the claimed ones are packed,
    // and they are marked sent once the archive is on the server. A sending
    // of this workstation left open (stopped after its claim) is taken up
    // first: completed when its archive is on the server, else offered again.
    Sent FerndruckSenden(Connection& connection, const QString& where);
    // Called right after the upload, before the invoices are marked: tests
    // stop a sending there.
    std::function<void()> afterUpload;

    // One pass over the server: fetches, prints and removes each waiting
    // archive. False when the pass ended on an error the user was told of
    // (the polling then stays off); a server that cannot be reached ends
    // the pass silently with true.
    bool FerndruckServerPruefen(bool& design);

    // Unpacks and prints one fetched archive; true when it is done with and
    // may leave the server (printed, or lacking a file and kept in the
    // quarantine folder), false to offer it again at the next pass.
    bool FerndruckDateiDrucken(const QString& archivePath, bool& design);

    // A received data file as the print reads it, with what the question
    // before the print tells: the number of invoices and their gross total,
    // from one pass over the two columns they need. The rows then stand on
    // the first again with every column read and their count known, so the
    // print reads the file once more, not twice. Throws AppError for a file
    // that is no rowset.
    struct Received {
        std::unique_ptr<RowsetFileRecordset> rows;
        int invoices = 0;
        Cents total{};
    };
    static Received ReadReceived(const QString& dataPath);

    // The fourteen switches the print service's layouts read, as variables
    // and fields.
    static void AddPrintSwitches(clsLLVariablen& items);

    // The folder in the program folder that keeps archives lacking a file.
    static QString QuarantineFolder();

    // The invoice query of the data file for a selection's WHERE clause.
    static QString InvoiceStatement(const QString& where);
    // The selection's collective invoices whose objects carry lines on rows
    // of their own (RG.ID and number of the header row): never sent.
    static QString CollectiveInvoicesStatement(const QString& where);
    // "nicht übertragen, bitte im Büro drucken: Rechnung …" for these numbers.
    static QString LeftOutText(const QList<qint64>& numbers);

    // What a sending of the selection would send: the ids of the invoice
    // rows with lines, and the numbers of the collective invoices it leaves
    // home (see Sent::leftOut).
    struct Sendable {
        QList<qint64> ids;
        QList<qint64> leftOut;
    };
    static Sendable SendableOf(Connection& connection, const QString& where);

private:
    void tell(const QString& line) const;
    void step(const QString& label, int value) const;
    FtpClient::Settings usableAccount(bool silent) const;
    // The invoices of the selection not claimed by another sending, claimed
    // under the stamp; nullopt when none is left (`noneSelected` when the
    // selection itself is empty).
    std::optional<QList<qint64>> claim(Connection& connection, const QString& where, const QString& stamp,
                                       bool& noneSelected, QList<qint64>& leftOut);
    // Gives the claimed invoices back (nothing reached the server).
    void release(Connection& connection, const QString& stamp);
    // Marks the claimed invoices sent and ends the claim; their RG.ID.
    QList<qint64> complete(Connection& connection, const QString& stamp);
    bool upload(const FtpClient::Settings& server, const QString& archive);
    // Completes or offers again the sendings of this workstation left open;
    // false when the sending is to stop (told).
    bool takeUpOpenSendings(Connection& connection, const FtpClient::Settings& server);
};
