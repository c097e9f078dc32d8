#pragma once

#include "services/tests/support/ServicesFixture.h"

#include <QDate>

// The company database for the tests of the tours and the subsystems above
// them: tours, their dates, and customers who ride them.
class TourFixture : public ServicesFixture {
protected:
    // A tour; returns its ID.
    qint64 addTour(const QString& kurzBez, const QVariant& bezeichnung = QStringLiteral("Tour"), int beginn = 1,
                   int laenge = 4, int woche = 1, int tag = 1);
    // A date of a tour with its service year and month; returns its ID.
    qint64 addTourDate(qint64 tour, int jahr, int monat, const QDate& datum);
    // The tour's dates as "year/month:dd.MM.yyyy" items in year, month and date order.
    QString tourDates(qint64 tour);
    // The next print's options choose a PDF file at that path.
    void printNextToPdf(const QString& pdf);
    // Registers a project shipped in forms/ under a form key.
    void registerShippedForm(const QString& formKey, const QString& fileName, bool preview = true);
};
