#pragma once

#include "installations/tests/support/InstallationFixture.h"

#include <QDir>
#include <QFile>

// A company database with customers, the firm's inspection kinds and the
// register entries a test adds; the shipped register projects on hand.
class RegisterFixture : public InstallationFixture {
protected:
    void addKind(int nummer, const QString& name, const QVariant& interval) {
        addRow(QStringLiteral("Evidenzstamm"), QString(),
               {{QStringLiteral("Nummer"), nummer},
                {QStringLiteral("Kurzbez"), name},
                {QStringLiteral("Intervall"), interval}});
    }

    // A register entry of the customer; further columns by name.
    qint64 addEntry(long kundenId, int lfdNr, const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert(QStringLiteral("KundenID"), qint64(kundenId));
        values.insert(QStringLiteral("lfdNr"), lfdNr);
        return addRow(QStringLiteral("Evidenz"), QStringLiteral("ID"), values).toLongLong();
    }

    // A form registry seed without any form: the prints find none.
    void installNoForms() {
        QFile seed(env.file(QStringLiteral("Formulare.txt")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    // The register's projects and the form registry's seed in the program
    // folder, as the installation puts them there.
    void installForms() {
        const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR));
        for (const char* name : {"Formulare.txt", "Evidenzstamm.lst", "PruefEvidenzListe.lst"}) {
            const QString target = env.file(QString::fromUtf8(name));
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(shipped.filePath(QString::fromUtf8(name)), target)) << name;
        }
    }
};
