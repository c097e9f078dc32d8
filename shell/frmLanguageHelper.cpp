/*
 * Turns a chosen window definition into a list of its resource numbers. The button runs the static
 * WriteResourceList(), which takes the file from picking through conversion and saving to opening
 * the result, and returns an empty string on any earlier exit.
 */
#include "shell/frmLanguageHelper.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/TextHelpers.h"
#include "shell/DeveloperTools.h"

#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

frmLanguageHelper::frmLanguageHelper(QWidget* parent)
    : QWidget(parent), command1_(new QPushButton(QStringLiteral("Command1"), this)) {
    setObjectName(QStringLiteral("frmLanguageHelper"));
    setWindowTitle(QStringLiteral("frmLanguageHelper"));
    command1_->setObjectName(QStringLiteral("Command1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(command1_);
    connect(command1_, &QPushButton::clicked, this, [] { WriteResourceList(); });
}

QString frmLanguageHelper::WriteResourceList() {
    const QString source =
        Interaction::current().openFileName(QStringLiteral("Fensterdefinition"), QString(),
                                            QStringLiteral("Fensterdefinition (*.frm);;Alle Dateien (*)"));
    if (source.isEmpty())
        return QString();
    QFile input(source);
    const QString target = source + QStringLiteral(".txt");
    QSaveFile output(target);
    // The output is opened only if the input could be, and an existing list stays untouched until
    // commit() replaces it.
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly)) {
        Globales::ShowMessage(
            QStringLiteral("Die Datei %1 kann nicht gelesen oder %2 nicht geschrieben werden.")
                .arg(source, target),
            16, QStringLiteral("Ruvol 7100"));
        return QString();
    }
    // Text is decoded from Windows-1252 and encoded back to it, so umlauts keep their single-byte
    // form in the list.
    const QString list = DeveloperTools::ResourceNumberList(Globales::Windows1252Text(input.readAll()));
    output.write(Globales::Windows1252Bytes(list));
    // commit() also fails if the write before it did, so this one check covers both.
    if (!output.commit()) {
        Globales::ShowMessage(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(target), 16,
                              QStringLiteral("Ruvol 7100"));
        return QString();
    }
    Interaction::current().openDocument(target);
    return target;
}
