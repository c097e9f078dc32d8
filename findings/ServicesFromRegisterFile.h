#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Connection;
class clsDatabase;
class clsPL;

// Performed services from the outside findings program's register export: a
// text file (Windows-1252) whose lines read "customer number;date;service
// number". Each line records the service as performed in the date's month:
// the customer's performed-service header of that number is made when he has
// none, the month entry when the header lacks it; a month already there
// counts once more only when the caller asks to add.
//
// Check reads and looks everything up without writing, so the caller can ask
// about faulty lines or lines taken over before without holding the
// database; Write then stores the good lines in one transaction, together
// with the mark of each line taken over (by customer, day and service, in
// the company database, so every workstation and user knows it). A line is
// known by what it says, not by how the file writes it: other line ends,
// blank lines, blanks around a field or another order make no new line.
class ServicesFromRegisterFile {
public:
    // A line that cannot be taken over: its number (from 1) and why.
    struct Fault {
        int line = 0;
        QString text;
    };

    explicit ServicesFromRegisterFile(clsDatabase& database);
    ~ServicesFromRegisterFile();
    ServicesFromRegisterFile(const ServicesFromRegisterFile&) = delete;
    ServicesFromRegisterFile& operator=(const ServicesFromRegisterFile&) = delete;

    // Splits the file's lines, reads their dates and finds their services
    // and customers; blank lines are passed over. Throws AppError when a
    // lookup fails.
    void Check(const QByteArray& bytes);

    const QList<Fault>& Faults() const { return faults_; }
    // The lines whose customer number is not in the customer master, as
    // "number (Zeile n)"; they are passed over and do not stop the others.
    const QStringList& MissingCustomers() const { return missing_; }
    // The lines that Write will store.
    int GoodLines() const { return int(good_.size()); }

    // The file's SHA-256 checksum (hex) of the bytes Check read: how files
    // were known before their lines were.
    const QString& Checksum() const { return checksum_; }
    // How many of the good lines were taken over before, from this file or
    // any other: a line as often as lines of its customer, day and service
    // were taken over. A file marked by its checksum (read before the lines
    // were kept) counts whole.
    int TakenOverBefore();

    // Stores the good lines in one transaction with their marks and returns
    // how many month entries it made or counted up; with `again` false the
    // lines taken over before are left out. `takenOverBefore` is what the
    // caller asked the user about: when lines were taken over meanwhile (at
    // another workstation) nothing is written and nullopt returned. Throws
    // AppError after rolling back.
    std::optional<long> Write(bool addieren, bool again, int takenOverBefore);

private:
    struct Line {
        QString knr;
        qint64 kunde = 0;
        QString lnr; // as written in the file
        QString nummer; // the same in four digits, as the line is marked
        qint64 plId = 0;
        int gruppe = 0;
        qint64 bauart = 0;
        QDate tag;
        int jahr = 0;
        int monat = 0;
    };

    bool readLine(int number, const QString& text, Line& line);
    // For each good line whether it was taken over before: of the lines of
    // one customer, day and service the first ones, as many as were.
    QList<bool> takenBefore(Connection& connection);

    clsDatabase& database_;
    std::unique_ptr<clsPL> pl_;
    QList<Line> good_;
    QList<Fault> faults_;
    QStringList missing_;
    QString checksum_;
};
