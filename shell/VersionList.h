#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One line of the version list "download.txt": package;major;minor;revision;
// date;file name;SHA-256 of the file (hex). Fields after the seventh are not
// read.
struct VersionLine {
    QString name; // as written; compare upperName()
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString dateText;
    QDate date;
    QString fileName;
    QString sha256;

    QString upperName() const { return name.toUpper(); }
    bool sameVersion(const VersionLine& other) const {
        return major == other.major && minor == other.minor && revision == other.revision;
    }
    bool olderThan(const VersionLine& other) const;
};

// The maker's version list, read from its text.
class VersionList {
public:
    static VersionList parse(const QByteArray& text);
    // Reads a file; an unreadable file gives an empty list.
    static VersionList read(const QString& path);

    const QList<VersionLine>& lines() const { return lines_; }
    // The lines that could not be read, as "Zeile n: text".
    const QStringList& badLines() const { return bad_; }

    // The lines of the newest program version: the highest version among the
    // "RUVOL7100" lines (among all lines when there is none), all its lines
    // in file order.
    QList<VersionLine> newestVersionLines() const;
    // The "RUVOL7100" line of the highest version (the last of equal ones).
    std::optional<VersionLine> newestProgramLine() const;

    // Whether the list's newest program line is dated after the program
    // file's last change; false without such a line or program file.
    bool newerThan(const QString& programFile) const;

private:
    QList<VersionLine> lines_;
    QStringList bad_;
};
