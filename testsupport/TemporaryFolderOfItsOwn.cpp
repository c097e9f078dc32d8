/*
 * Moves the temporary files of this process and its children into a folder of its own by pointing
 * TMPDIR at it. It has to run before anything asks for a temporary path.
 */
#include "testsupport/TemporaryFolderOfItsOwn.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kTemporaryFolderMadeBy = "RUVOL_TEMPORARY_FOLDER_OF_ITS_OWN";

// Set by a parent that made its own folder and still holds it.
bool temporaryFolderInherited() {
    const QByteArray made = qgetenv(kTemporaryFolderMadeBy);
    // The marker alone is not enough: TMPDIR may have been changed since, or the folder removed.
    return !made.isEmpty() && made == qgetenv("TMPDIR") && QDir(QString::fromLocal8Bit(made)).exists();
}

} // namespace

void UseTemporaryFolderOfItsOwn() {
    if (temporaryFolderInherited())
        return;
    // Static, so the folder lasts until the process exits and is then removed. QDir::temp() still
    // gives the outer folder here, as TMPDIR changes only below.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("ruvol-tests-XXXXXX")));
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder of its own: %s\n", qPrintable(folder.errorString()));
        std::exit(2);
    }
    const QByteArray path = QFile::encodeName(folder.path());
    qputenv("TMPDIR", path);
    // Must hold the same bytes as TMPDIR, because temporaryFolderInherited() compares the two.
    qputenv(kTemporaryFolderMadeBy, path);
}

QString TemporaryFolderOfItsOwn() {
    return temporaryFolderInherited() ? QString::fromLocal8Bit(qgetenv(kTemporaryFolderMadeBy)) : QString();
}
