/*
 * Prices the selected customers' services for one year and a span of months, and builds the
 * statement that reads the priced lines back for the print. Berechne first selects the customer
 * ids, then hands them one at a time to a clsTarifberechnung and passes its progress on as
 * signals. The print reads DLSollPauschal, so Berechne has to run before it. Both need the same
 * Settings, or the pricing and the print cover different customers or months.
 */
#include "tariff/NotPerformedReport.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "customers/CustomerRange.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "tariff/clsTarifberechnung.h"

#include <QCoreApplication>

NotPerformedReport::NotPerformedReport(clsDatabase& database, QObject* parent) : QObject(parent), db_(database) {}

QString NotPerformedReport::CustomerStatement(const Settings& settings) {
    const QString range = CustomerRange::Comparison(settings.KNRVon, settings.KNRBis, QStringLiteral("DS.KNR"));
    QStringList parts;
    // The parentheses keep an OR inside one criterion from reaching across the AND that joins the
    // parts.
    for (const QString& fragment : settings.Kriterien)
        parts << QStringLiteral("(") + fragment + QStringLiteral(")");
    if (!range.isEmpty())
        parts << range;
    // With neither criteria nor a range the WHERE falls away, and every row of DS is selected.
    return QStringLiteral("Select ID FROM DS ") +
           (parts.isEmpty() ? QString() : QStringLiteral("WHERE ") + parts.join(QStringLiteral(" AND "))) +
           QStringLiteral(" ;");
}

// The inner join leaves out customers without priced lines; the left join keeps a line whose
// Bauart has no row in BA. Year and months are in the WHERE in any case, so further conditions can
// simply follow with AND.
QString NotPerformedReport::PrintStatement(const Settings& settings) {
    QString criteria;
    for (const QString& fragment : settings.Kriterien)
        criteria += QStringLiteral(" AND (") + fragment + QStringLiteral(") ");
    return QStringLiteral("SELECT DS.*, DLSollPauschal.*, BA.* FROM (DS INNER JOIN DLSollPauschal ON DS.ID = "
                          "DLSollPauschal.KundenNr) LEFT JOIN BA ON DLSollPauschal.Bauart = BA.ID WHERE "
                          "(((DLSollPauschal.Jahr)=") +
           QString::number(settings.Jahr) + QStringLiteral(") AND ((DLSollPauschal.Monat) Between ") +
           QString::number(settings.MonatVon) + QStringLiteral(" And ") + QString::number(settings.MonatBis) +
           QStringLiteral(")) ") + criteria + QLatin1Char(' ') +
           CustomerRange::AndCondition(settings.KNRVon, settings.KNRBis, QStringLiteral("DS.KNR")) +
           QStringLiteral(" ORDER BY DS.KNR, DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, "
                          "DLSollPauschal.Jahr, DLSollPauschal.Monat;");
}

void NotPerformedReport::AddVariables(clsLLVariablen& variables, const Settings& settings) {
    namespace Type = ReportEngine::ValueType;
    const auto add = [&variables](const QString& name, const QVariant& value, int type, bool asField) {
        variables.Add(name, value, type, name, true, asField, name);
    };
    add(QStringLiteral("KNRVon"), settings.KNRVon, Type::Text, true);
    add(QStringLiteral("KNRBis"), settings.KNRBis, Type::Text, true);
    add(QStringLiteral("Jahr"), settings.Jahr, Type::Number, true);
    add(QStringLiteral("Monat_Von"), settings.MonatVon, Type::Number, true);
    add(QStringLiteral("Monat_Bis"), settings.MonatBis, Type::Number, true);
    // The names run from "01Selektion" to "09Selektion". A criterion that is not set gives an
    // empty text, so the layout finds all nine names; a tenth would not be passed on.
    for (int i = 1; i <= 9; ++i)
        add(QStringLiteral("%1Selektion").arg(i, 2, 10, QLatin1Char('0')), settings.KriterienTexte.value(i - 1),
            Type::Text, false);
}

bool NotPerformedReport::Berechne(const Settings& settings) {
    // The ids are collected before the pricing starts, because the signal Kunde reports the total
    // along with the current number.
    QList<qint64> ids;
    RecordsetPtr r = db_.GetConnection().OpenForwardOnly(CustomerStatement(settings));
    for (; !r->Eof(); r->MoveNext())
        ids.append(r->Value(0).toLongLong());
    clsTarifberechnung engine;
    engine.Database(db_);
    connect(&engine, &clsTarifberechnung::TarifFortschritt, this, &NotPerformedReport::KundeFortschritt);
    connect(&engine, &clsTarifberechnung::TarifFehler, this, [](const AppError& error) { clsErrHandler::Report(error); });
    for (int n = 0; n < ids.size(); ++n) {
        // Handling events here lets a click that calls Cancel() take effect between two customers;
        // a customer already begun is not broken off by this check.
        QCoreApplication::processEvents();
        if (cancelled_)
            return false;
        emit Kunde(n + 1, static_cast<int>(ids.size()));
        engine.Jahr(settings.Jahr);
        engine.MonatVon(settings.MonatVon);
        engine.MonatBis(settings.MonatBis);
        engine.VerwendeSoll(false);
        engine.Permanent(false);
        engine.KundeID(long(ids.at(n)));
        engine.BerechneTarifFuerEinenKunden(0, 0);
    }
    // A cancel during the last customer is not seen by the loop any more, so the flag decides here
    // as well.
    return !cancelled_;
}
