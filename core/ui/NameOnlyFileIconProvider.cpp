/*
 * Picks icons and type names from whether a path is a root or a directory and from its suffix, and
 * hands one shared provider to dialogs and models.
 */
#include "core/ui/NameOnlyFileIconProvider.h"

#include "core/base/LangText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

QIcon NameOnlyFileIconProvider::icon(const QFileInfo& info) const {
    // A root is a directory too, so this test comes first; otherwise drives would get the folder
    // icon.
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const {
    if (info.isDir())
        return QString::fromUtf8(Globales::Lang("Ordner", "Cartella"));
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return QString::fromUtf8(Globales::Lang("Datei", "File"));
    // Just the part after the last dot counts: "a.tar.gz" gives "GZ-Datei" in German.
    return QString::fromUtf8(Globales::Lang("%1-Datei", "File %1")).arg(suffix.toUpper());
}

NameOnlyFileIconProvider& NameOnlyFileIconProvider::instance() {
    // Never destroyed: models may ask it while the program ends.
    static auto* provider = new NameOnlyFileIconProvider;
    return *provider;
}

void NameOnlyFileIconProvider::applyTo(QObject* root) {
    if (!root)
        return;
    if (auto* dialog = qobject_cast<QFileDialog*>(root))
        dialog->setIconProvider(&instance());
    // findChildren leaves out root itself, hence the cast above.
    for (QFileDialog* dialog : root->findChildren<QFileDialog*>())
        dialog->setIconProvider(&instance());
    for (QFileSystemModel* model : root->findChildren<QFileSystemModel*>())
        model->setIconProvider(&instance());
}
