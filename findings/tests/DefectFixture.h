#pragma once

#include "findings/tests/FindingsFixture.h"

#include <QDir>
#include <QFile>

// The findings fixture with a defect catalogue of three groups besides the
// seed group 0: "Fang" and "Feuerstätte" share the number 2, "Leer" (5)
// has no defects.
class DefectFixture : public FindingsFixture {
protected:
    DefectFixture() {
        fang = addGroup(2, "Fang");
        feuerstaette = addGroup(2, "Feuerstätte");
        leer = addGroup(5, "Leer");
    }

    qint64 addGroup(int nummer, const char* name) {
        return addRow(QStringLiteral("MangelGruppe"), QStringLiteral("ID"),
                      {{QStringLiteral("gruppenummer"), nummer}, {QStringLiteral("gruppename"), QString::fromUtf8(name)}})
            .toLongLong();
    }

    // A catalogue defect; further columns by name.
    qint64 addDefect(const QVariant& gruppe, const char* nummer, const QString& beschreibung,
                     const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert(QStringLiteral("gruppe"), gruppe);
        values.insert(QStringLiteral("nummer"), QString::fromUtf8(nummer));
        values.insert(QStringLiteral("beschreibung"), beschreibung);
        return addRow(QStringLiteral("MangelStamm"), QStringLiteral("ID"), values).toLongLong();
    }

    // A defect recorded at a customer; further columns by name.
    qint64 addCustomerDefect(long kundenId, qint64 gruppe, const char* nummer, const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert(QStringLiteral("KundenID"), qint64(kundenId));
        values.insert(QStringLiteral("gruppe"), gruppe);
        values.insert(QStringLiteral("nummer"), QString::fromUtf8(nummer));
        return addRow(QStringLiteral("MangelKunde"), QStringLiteral("ID"), values).toLongLong();
    }

    // The shipped projects and the form registry's seed in the program folder.
    void installForms(const QStringList& projects) {
        const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR));
        for (const QString& name : QStringList{QStringLiteral("Formulare.txt")} + projects) {
            const QString target = env.file(name);
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), target)) << name.toStdString();
        }
    }

    qint64 fang = 0;
    qint64 feuerstaette = 0;
    qint64 leer = 0;
};
