#pragma once

#include "core/util/InstanceList.h"
#include "services/clsFeiertag.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

// The public holidays of one year, kept in the text file "Feiertage" + year +
// ".txt" of the program folder (one holiday a line: "dd.MM.yyyy;name;shift",
// CR LF). The file is created with the Austrian holidays the first time a
// year is read. Files are written in UTF-8; a file that is not valid UTF-8
// is read as Windows-1252, as older files were written. The key of a
// holiday is "#" followed by its date's day number (days since 30.12.1899).
class clsFeiertage {
public:
    clsFeiertage();
    ~clsFeiertage();
    clsFeiertage(const clsFeiertage&) = delete;
    clsFeiertage& operator=(const clsFeiertage&) = delete;

    // The year whose file FillFeiertage reads; the next calendar year at first.
    int Jahr() const { return jahr_; }
    void Jahr(int jahr) { jahr_ = jahr; }

    // Reads the year's file, writing the default list first when it is
    // missing. A line without a valid date, or with a date already read, is
    // skipped and logged. Never fails: an unreadable file leaves the list
    // empty.
    void FillFeiertage();

    // Adds a holiday under the key and appends its line to the file of its
    // date's year; nothing (null) when the key is present already. A name
    // with ";" or a line break, and a shift other than "+n" or "-n" (n a
    // whole number above 0), would break the file's lines: they are refused
    // with a message, and nothing is added.
    std::shared_ptr<clsFeiertag> Add(const QString& verschiebung, const QString& beschreibung, const QDate& datum,
                                     const QString& key);
    // Null when there is none.
    std::shared_ptr<clsFeiertag> Item(const QString& key) const;
    std::shared_ptr<clsFeiertag> Item(int index) const; // 1-based
    int Count() const { return int(items_.size()); }
    // Removes the holiday and rewrites the year's file. Throws AppError for a
    // key that is not present.
    void Remove(const QString& key);
    // The holidays in the order they were added.
    QList<std::shared_ptr<clsFeiertag>> Items() const;

    // Whether a shift reads "+n" or "-n" with n a whole number above 0.
    static bool IsShift(const QString& verschiebung);

    // The key of a date and the day number it is made of.
    static qint64 DayNumber(const QDate& date);
    static QString KeyOf(const QDate& date);
    // The file of a year.
    static QString FileOf(int jahr);
    // Easter Sunday of a year by the Gregorian calendar's rule.
    static QDate Ostersonntag(int jahr);

private:
    void writeDefaultList() const;
    void rewrite() const;
    static bool appendLine(const QString& file, const clsFeiertag& holiday);

    int jahr_;
    QList<std::pair<QString, std::shared_ptr<clsFeiertag>>> items_;
    // Holidays added for another year: listed, but kept in their own year's
    // file only, so a rewrite of this year's file leaves them out.
    QSet<const clsFeiertag*> otherYears_;
    InstanceRegistration registration_{QStringLiteral("clsFeiertage")};
};
