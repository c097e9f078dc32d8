#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class clsKDMD;

// The measurement report: a document from the template of the
// installation's fuel (oil, solid fuel, gas) or from the inspection-book
// template, holding up to three measurements of the installation on the
// current measurement's day with their averages. It reads what is stored,
// is written beside its template and registered as a file of the customer.
class MeasurementReport {
public:
    enum class Kind { Brennstoff, Pruefbuch };
    using Bookmarks = QList<std::pair<QString, QString>>;

    explicit MeasurementReport(clsKDMD& measurements);

    // Makes the document and opens it; the path written, empty when the
    // fuel is unknown (after the message), the template is missing or the
    // document could not be written. knr names the file.
    QString Erstellen(Kind kind, const QString& knr);

    // The registry key of the template, or empty (after the message) when
    // the installation's fuel group is none of oil, solid fuel and gas.
    // Without a first row: empty and no message (the default template).
    std::optional<QString> TemplateKey(Kind kind) const;

    // Every bookmark of the report, in the order they are set; a later text
    // of a name replaces an earlier one.
    Bookmarks Textmarken(Kind kind) const;

    // Whole-number mean: each value rounded to a whole number and added,
    // the sum divided by n and rounded, both half to even. Empty values add
    // nothing; n counts the rows.
    static qint64 GanzzahlMittel(const QList<QVariant>& values, int n);
    // Mean rounded to two decimals (half away from zero).
    static double DezimalMittel(const QList<QVariant>& values, int n);

    // One row of a report query: its columns by name or alias, in order.
    using Row = QList<std::pair<QString, QVariant>>;

private:
    void readRows();

    clsKDMD& measurements_;
    std::optional<Row> first_;
    std::optional<Row> second_;
    std::optional<Row> third_;
};
