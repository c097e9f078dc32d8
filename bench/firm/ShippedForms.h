#pragma once

#include "core/base/AppPath.h"

#include <QDir>
#include <QFile>
#include <QString>

// The shipped print forms and the form registry's seed ("Formulare.txt")
// copied into the program folder, as the installed program has them; a
// form already there is replaced, so a run that changed one starts fresh.
namespace ShippedForms {

inline void Install() {
    const QDir shipped(QStringLiteral(RUVOL_SOURCE_FORMS));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        QFile::remove(Globales::AppFile(name));
        QFile::copy(shipped.filePath(name), Globales::AppFile(name));
    }
}

} // namespace ShippedForms
