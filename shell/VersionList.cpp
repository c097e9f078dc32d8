/*
 * Reads the semicolon-separated version list and picks the newest version from it. parse checks
 * each row and sorts it into the good lines or the bad ones, so one broken row does not spoil the
 * rest. The queries then work on the good lines only, and newestProgramLine is the base for both
 * newestVersionLines and newerThan.
 */
#include "shell/VersionList.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kProgramPackage = QStringLiteral("RUVOL7100");

// Empty, non-numeric and negative fields give no value, which makes the row a bad one.
std::optional<int> versionListNumber(const QString& field) {
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

QDate versionListDate(const QString& field) {
    for (const char* pattern : {"d.M.yyyy", "dd.MM.yyyy", "d.M.yy"}) {
        const QDate date = QDate::fromString(field.trimmed(), QLatin1String(pattern));
        if (date.isValid())
            return date.year() < 100 ? date.addYears(2000 - 1900) : date;
    }
    return {};
}

// The file name is used as a name in the download folder: a plain name only.
bool versionListPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char(':'));
}

} // namespace

// Compares as numbers, part by part: 7.1.9 is older than 7.1.10, which a text comparison would get
// wrong. Equal versions are not older than each other.
bool VersionLine::olderThan(const VersionLine& other) const {
    if (major != other.major)
        return major < other.major;
    if (minor != other.minor)
        return minor < other.minor;
    return revision < other.revision;
}

VersionList VersionList::parse(const QByteArray& text) {
    VersionList list;
    const QStringList rows = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        // Trimming also removes the CR of Windows line ends.
        const QString row = rows[i].trimmed();
        if (row.isEmpty())
            continue;
        const QStringList fields = row.split(QLatin1Char(';'));
        // value() gives an empty string for a missing field, so short rows can be read before
        // their size is checked below.
        const auto major = versionListNumber(fields.value(1));
        const auto minor = versionListNumber(fields.value(2));
        const auto revision = versionListNumber(fields.value(3));
        const QDate date = versionListDate(fields.value(4));
        const QString fileName = fields.value(5).trimmed();
        if (fields.size() < 6 || fields[0].trimmed().isEmpty() || !major || !minor || !revision ||
            !date.isValid() || !versionListPlainName(fileName)) {
            // Counts from 1 and includes blank rows, so the number matches the one a text editor
            // shows.
            list.bad_.append(QStringLiteral("Zeile %1: %2").arg(i + 1).arg(row.left(80)));
            continue;
        }
        // The hash is optional: a row of six fields is accepted with an empty sha256, so users of
        // the line must expect that.
        list.lines_.append({fields[0].trimmed(), *major, *minor, *revision, fields[4].trimmed(), date,
                            fileName, fields.value(6).trimmed().toLower()});
    }
    return list;
}

VersionList VersionList::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

std::optional<VersionLine> VersionList::newestProgramLine() const {
    std::optional<VersionLine> newest;
    // "Not older" lets an equal version replace the one found before.
    for (const VersionLine& line : lines_)
        if (line.upperName() == kProgramPackage && (!newest || !line.olderThan(*newest)))
            newest = line;
    return newest;
}

QList<VersionLine> VersionList::newestVersionLines() const {
    // With program lines of 7.1.3 and another package at 7.1.3 and 7.2.0, the result holds both
    // 7.1.3 lines and leaves out 7.2.0. The loop over all packages runs only when no program line
    // exists.
    std::optional<VersionLine> newest = newestProgramLine();
    if (!newest) {
        for (const VersionLine& line : lines_)
            if (!newest || newest->olderThan(line))
                newest = line;
    }
    QList<VersionLine> result;
    if (newest)
        for (const VersionLine& line : lines_)
            if (line.sameVersion(*newest))
                result.append(line);
    return result;
}

bool VersionList::newerThan(const QString& programFile) const {
    const std::optional<VersionLine> newest = newestProgramLine();
    const QFileInfo program(programFile);
    if (!newest || !program.exists())
        return false;
    // Compares whole days, so a program file changed on the very day of the list does not count as
    // outdated.
    return program.lastModified().date() < newest->date;
}
