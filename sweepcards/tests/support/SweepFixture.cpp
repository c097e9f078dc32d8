/*
 * Prepares the customers and firm settings the sweep document tests print from, and the arguments
 * for such a print.
 */
#include "sweepcards/tests/support/SweepFixture.h"

#include <QFile>
#include <QStringList>

SweepFixture::SweepFixture() {
    tour = addTour(QStringLiteral("T1"));
    // The form registry seeds itself from this file while it is empty.
    QFile seed(env.file(QStringLiteral("Formulare.txt")));
    EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
}

qint64 SweepFixture::addSweepCustomer(const QString& knr, const QVariantMap& columns) {
    // The defaults go in first and the caller's columns after them, so a caller can replace one,
    // for example KehrkarteiDrucken with false.
    QVariantMap values{{"KehrtourID", tour}, {"KehrkarteiDrucken", true}, {"Grossrechnung", false}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    return addCustomer(knr, values);
}

void SweepFixture::userCodes(const QList<int>& codes) {
    QStringList set{QStringLiteral("UserCode = NULL")};
    // All ten numbered columns are written so that no code survives from an earlier call: {15, 7}
    // sets UserCode01 to 15, UserCode02 to 7 and 03 to 10 to NULL. Codes after the tenth are
    // ignored, and without a WHERE every FS row changes.
    for (int n = 1; n <= 10; ++n)
        set << QStringLiteral("UserCode%1 = %2")
                   .arg(n, 2, 10, QLatin1Char('0'))
                   .arg(n <= codes.size() ? QString::number(codes[n - 1]) : QStringLiteral("NULL"));
    exec(QStringLiteral("UPDATE FS SET ") + set.join(QStringLiteral(", ")));
}

SweepArguments SweepFixture::cardArguments(const QString& formKey, int year) {
    return {.strWelcheListe = formKey,
            .iJahr = year,
            .MonatVon = 1,
            .MonatBis = 12,
            .strKNRVon = QStringLiteral("[Erster]"),
            .strKNRBis = QStringLiteral("[Letzter]")};
}
