#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDate;

// The statements of the appointment prints and exports: the notices of a
// year, the appointment export, the month and day plans and the sweep-plan
// lists. Headless, one function per variant, so each can be checked on a
// database of its own. Every customer-number range goes through
// CustomerRange (open ends in any letter case, text order, text literals).
namespace PlanPrintStatements {

// What the notice window, its exports and the plan windows select by.
struct Selection {
    int jahr = 0;
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    QStringList kriterien;   // WHERE fragments of the criteria dialog, in order
    bool nurKehrplan = true; // only customers with "Kehrplan zusenden"
};

// " AND " + fragment + " " per criterion.
QString KriterienText(const QStringList& kriterien);

// Which appointments a firm's notices show, by its user codes.
enum class NoticeVariant {
    TourDatesByMatchcode, // user code 52
    TourDatesByNumber,    // user code 65 without 70
    AddressNotices,       // user code 64
    PlannedDates,         // every other firm
};
NoticeVariant ChooseNoticeVariant(const std::function<bool(int)>& isUserCode);

// One row per customer and date of its tour in the year whose month carries
// a planned service due in that year ((Y - J) Mod I = 0).
QString TourDates(const Selection& selection, bool byMatchcode);
// One row per street, postcode and dated appointment of any year.
QString AddressNotices(const Selection& selection);
// One row per customer and distinct planned appointment of the year.
QString PlannedDates(const Selection& selection);
QString NoticeStatement(NoticeVariant variant, const Selection& selection);

// The appointment export's rows: the planned appointments of the year with
// contact columns; withCodes adds the ten classification code positions.
QString ExportRows(const Selection& selection, bool withCodes);
// The number of rows ExportRows gives, without reading them.
QString ExportRowCount(const Selection& selection, bool withCodes);

// The month plan: entries due in the year (J <= Y and (Y - J) Mod I = 0)
// with their month in the range; with the services or one row per
// customer and month.
QString MonthPlan(const Selection& selection, int monatVon, int monatBis, bool mitLeistungen);

struct DayPlanChoice {
    int monat = 1;
    int tagVon = 1;
    int tagBis = 31;
    bool geplant = true; // planned appointments, else performed services
    bool mitLeistungen = false;
    bool nachOrtStrasse = false; // else by customer number
};
// The day plan: appointments of a day range in one month of the year,
// ordered by date and then by customer number or by place and street.
QString DayPlan(const Selection& selection, const DayPlanChoice& choice);

// The sweep-plan lists. The date lists give one row per appointment,
// customer and month code between the two dates.
QString SweepListByDate(const QStringList& kriterien, const QDate& von, const QDate& bis,
                        bool nachOrtStrasse);
QString SweepNoticeByDate(const QStringList& kriterien, const QDate& von, const QDate& bis,
                          bool nachOrtStrasse);
QString SweepListByCustomer(const QStringList& kriterien, const QString& knrVon, const QString& knrBis,
                            const QDate& von, const QDate& bis);
// The street lists: one row per customer with planned services in the
// street range (an empty box is an open end).
QString SweepListByStreet(const QStringList& kriterien, const QString& strVon, const QString& strBis);
QString SweepListByPlaceAndStreet(const QStringList& kriterien, const QString& strVon, const QString& strBis);

} // namespace PlanPrintStatements
