/*
 * Helpers that fill and read the tour tables for tests, and prepare forms and PDF printing. Rows
 * go in through addRow, whose returned key links a tour to its dates, and tourDates condenses
 * those dates into one string that a test can compare at once.
 */
#include "tours/tests/support/TourFixture.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/DateHelpers.h"
#include "reports/clsFormulare.h"

#include <QDir>
#include <QFileInfo>

qint64 TourFixture::addTour(const QString& kurzBez, const QVariant& bezeichnung, int beginn, int laenge, int woche,
                            int tag) {
    return addRow(QStringLiteral("Kehrtour"), QStringLiteral("ID"),
                  {{"KurzBez", kurzBez},
                   {"Bezeichnung", bezeichnung},
                   {"Beginn", beginn},
                   {"Laenge", laenge},
                   {"Woche", woche},
                   {"Tag", tag}})
        .toLongLong();
}

qint64 TourFixture::addTourDate(qint64 tour, int jahr, int monat, const QDate& datum) {
    // An invalid QDate stores null for both the date and its weekday, which gives a tour month
    // without a fixed day.
    return addRow(QStringLiteral("KehrtourDatum"), QStringLiteral("ID"),
                  {{"ID_Kehrtour", tour},
                   {"Jahr", jahr},
                   {"Monat", monat},
                   {"Datum", datum.isValid() ? QVariant(datum) : QVariant()},
                   {"Wochentag", datum.isValid() ? Globales::GetWeekdayName(datum.dayOfWeek()) : QVariant()}})
        .toLongLong();
}

QString TourFixture::tourDates(qint64 tour) {
    // The ID comes last in the sort so that rows with equal dates keep a fixed order.
    RecordsetPtr rows = db->GetConnection().Execute(
        QStringLiteral("SELECT Jahr, Monat, Datum FROM KehrtourDatum WHERE ID_Kehrtour = %1 "
                       "ORDER BY Jahr, Monat, Datum, ID")
            .arg(tour));
    QStringList items;
    // A null date leaves nothing after the colon, for example "2020/3:".
    for (; !rows->Eof(); rows->MoveNext())
        items << QStringLiteral("%1/%2:%3")
                     .arg(rows->Value(0).toString(), rows->Value(1).toString(),
                          rows->Value(2).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    return items.join(QLatin1Char(' '));
}

void TourFixture::registerShippedForm(const QString& formKey, const QString& fileName, bool preview) {
    // The path starts from this source file's directory and climbs three levels to the project
    // root, so moving the file means adjusting the "../" steps.
    const QString shipped = QFileInfo(QStringLiteral(__FILE__))
                                .dir()
                                .absoluteFilePath(QStringLiteral("../../../forms/") + fileName);
    clsFormulare().Add(formKey, shipped, preview, formKey);
}

void TourFixture::printNextToPdf(const QString& pdf) {
    answerPrintToPdfFile(pdf);
}
