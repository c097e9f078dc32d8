#include "core/ui/NameOnlyFileIconProvider.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

QIcon NameOnlyFileIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const {
    if (info.isDir())
        return QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return QCoreApplication::translate("QAbstractFileIconProvider", "File");
    return QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(suffix);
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
    for (QFileDialog* dialog : root->findChildren<QFileDialog*>())
        dialog->setIconProvider(&instance());
    for (QFileSystemModel* model : root->findChildren<QFileSystemModel*>())
        model->setIconProvider(&instance());
}
