#pragma once

#include <QFileIconProvider>

class QObject;

// Icons and type names for lists of files, taken from the file's name alone.
// Qt's own provider reads the first bytes of a file whose name does not tell
// its type (the -wal and -shm files beside a database): it opens and closes
// the file, and closing any descriptor of a file ends every lock this process
// holds on it, the locks SQLite keeps on the open company database among
// them. Every file dialog and file completer of the program uses this one.
class NameOnlyFileIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The program's provider; it lives as long as the program.
    static NameOnlyFileIconProvider& instance();
    // Gives every file dialog and file-system model below `root` (a file
    // dialog itself, the print dialog's file completer) this provider.
    static void applyTo(QObject* root);
};
