#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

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
// about faulty lines or a file read before without holding the database;
// Write then stores every good line in one transaction, together with the
// mark that the file was read (by its checksum, in the company database, so
// every workstation and user knows it).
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

    // The file's SHA-256 checksum (hex) of the bytes Check read.
    const QString& Checksum() const { return checksum_; }
    // How often the checked file was read before, and when last.
    struct EarlierReads {
        int times = 0;
        QDateTime last;
    };
    EarlierReads ReadBefore();

    // Stores the good lines in one transaction with the mark that the file
    // was read (`fileName` for people) and returns how many month entries
    // it made or counted up. `timesReadBefore` is what the caller asked the
    // user about: when the file was read meanwhile (at another workstation)
    // nothing is written and nullopt returned. Throws AppError after rolling
    // back.
    std::optional<long> Write(bool addieren, int timesReadBefore, const QString& fileName);

private:
    struct Line {
        QString knr;
        qint64 kunde = 0;
        QString lnr; // as written in the file
        qint64 plId = 0;
        int gruppe = 0;
        qint64 bauart = 0;
        int jahr = 0;
        int monat = 0;
    };

    bool readLine(int number, const QString& text, Line& line);
    void markRead(class Connection& connection, int times, const QString& fileName);
    qint64 customerOf(const QString& knr);

    clsDatabase& database_;
    std::unique_ptr<clsPL> pl_;
    QList<Line> good_;
    QList<Fault> faults_;
    QStringList missing_;
    QString checksum_;
};
