#pragma once

#include "core/ui/ListPrint.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The evaluations of the open items: how many items of each document year
// stand at each dunning level 0 to 10, open (option 0) or settled (option
// 1), and the settled items paid at least a number of days after their due
// day (option 2).
namespace OpenItemStatistics {

const QString kDataset = QStringLiteral("OPStatistik");

struct Choice {
    int option = 0;
    QDate datumVon{};
    QDate datumBis{};
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    int mahnstufeVon = 0;
    int mahnstufeBis = 99;
    int differenztage = 7;
    QStringList criteria{};
    QStringList criteriaTexts{};
};

QString FormKey(int option);
// The statement of an option; ranges, dates and bounds are literals the
// database layer binds. The due day is the net due date, or the document
// date where that holds the zero date; the delay is the whole days from the
// due day to the day of payment.
QString Sql(const Choice& choice);
QList<ListPrint::Variable> Variables(const Choice& choice);
ListPrint::Job Job(const Choice& choice, bool design);

} // namespace OpenItemStatistics
