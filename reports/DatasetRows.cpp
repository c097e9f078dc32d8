/*
 * Turns query rows and switches into named values for a print layout. Single values pass through
 * contentOf, become a ReportValue and are defined in c.names as a field or variable; whole rows go
 * through LLDefinitions instead. In the other direction, Column and Id read from a record,
 * Required and RequiredNumber from c.variables; a missing column or switch, or a value that is no
 * whole number where one is needed, throws an AppError. Nothing is kept here between calls: the
 * state lives in the ListPrintContext. Fields have to be defined before the printRow that shows
 * them, as PrintInfoLines does.
 */
#include "reports/DatasetRows.h"

#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "reports/LLDefinitions.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <QDateTime>
#include <cmath>

using namespace ReportEngine;

namespace {

const QString kSource = QStringLiteral("clsLLDesign");

// The content text of a value in the engine's notation for the type.
QString contentOf(const QVariant& value, int type) {
    // A Null number still has the content 0, while Null of another type becomes empty content.
    if (DatasetRows::IsNull(value))
        return type == ValueType::Number ? QStringLiteral("0") : QString();
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3. The decimal
    // sign is a point whatever the locale.
    if (type == ValueType::Number)
        return QString::number(DatasetRows::Number(value), 'g', 15);
    return value.toString();
}

// A switch by its collection key, else by its name: callers that hand their
// values over without keys still reach the datasets' switches.
std::shared_ptr<clsLLVariable> switchOf(const ListPrintContext& c, const QString& key) {
    if (!c.variables)
        return nullptr;
    if (auto item = c.variables->Item(key))
        return item;
    // Names are compared without regard to case, and the first match in the collection's order
    // wins.
    for (const auto& item : c.variables->items())
        if (item->Feldname.compare(key, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

} // namespace

bool DatasetRows::Reads(const ListPrintContext& c, const QString& name) {
    // The lookup lowers the name, so usedNames has to hold its names in lower case.
    return !c.usedNames || c.usedNames->contains(name.toLower());
}

void DatasetRows::SetLineKind(ListPrintContext& c, const QString& kind) {
    Field(c, QStringLiteral("ZeilenArt"), kind, ValueType::Text);
}

void DatasetRows::Field(ListPrintContext& c, const QString& name, const QVariant& value, int type) {
    c.names.defineField(name, ReportValue::fromContent(contentOf(value, type), type));
}

void DatasetRows::Variable(ListPrintContext& c, const QString& name, const QVariant& value, int type) {
    c.names.defineVariable(name, ReportValue::fromContent(contentOf(value, type), type));
}

void DatasetRows::RowAsFields(ListPrintContext& c, const Recordset& rows, const QString& prefix) {
    LLDefinitions::DefiniereAusRecordset(c.names, rows, prefix, c.msDate, LLDefinitions::Target::Fields);
}

void DatasetRows::RowAsVariables(ListPrintContext& c, const Recordset& rows, const QString& prefix) {
    LLDefinitions::DefiniereAusRecordset(c.names, rows, prefix, c.msDate, LLDefinitions::Target::Variables);
}

// True says that a row exists, even with both flags false, so the call can also serve as an
// existence test. On false nothing has been defined.
bool DatasetRows::FirstRow(ListPrintContext& c, const QString& sql, const QString& prefix, bool asFields,
                           bool asVariables) {
    RecordsetPtr rows = c.query(sql);
    if (!rows || rows->Eof())
        return false;
    if (asFields)
        RowAsFields(c, *rows, prefix);
    if (asVariables)
        RowAsVariables(c, *rows, prefix);
    return true;
}

QVariant DatasetRows::Column(const Recordset& record, const QString& column) {
    // A join names a column after its table only where two tables have it.
    const int dot = column.indexOf(QLatin1Char('.'));
    // The full name wins when the query has it. Otherwise "DS.KNR", with its dot at 2, is read
    // from mid(3), which is "KNR".
    if (record.FieldIndex(column) < 0 && dot > 0 && record.FieldIndex(column.mid(dot + 1)) >= 0)
        return record.Value(column.mid(dot + 1));
    if (record.FieldIndex(column) < 0)
        throw AppError(3265, QStringLiteral("Das Feld \"%1\" fehlt in der Abfrage des Drucks.").arg(column),
                       kSource);
    return record.Value(column);
}

qint64 DatasetRows::Id(const Recordset& record, const QString& column) {
    const QVariant value = Column(record, column);
    const std::optional<double> number = IsNull(value) ? std::nullopt : Globales::ReadNumber(value);
    // Up to 9e15 a double holds whole numbers exactly (the limit is 2^53, about 9.007e15), so the
    // cast cannot change the number. 12.0 passes and 12.5 fails; NaN fails too, because it differs
    // from itself.
    if (!number || std::trunc(*number) != *number || std::abs(*number) > 9e15)
        throw AppError(13, QStringLiteral("Das Feld \"%1\" enthält keine Nummer.").arg(column), kSource);
    return qint64(*number);
}

// Checks only that the switch is there; its content may still be Null, which RequiredNumber
// rejects.
QVariant DatasetRows::Required(const ListPrintContext& c, const QString& key) {
    const auto item = switchOf(c, key);
    if (!item)
        throw AppError(5, QStringLiteral("Die Druckvariable \"%1\" fehlt.").arg(key), kSource);
    return item->Feldinhalt;
}

bool DatasetRows::Exists(const ListPrintContext& c, const QString& key) {
    return switchOf(c, key) != nullptr;
}

bool DatasetRows::IsSet(const ListPrintContext& c, const QString& key) {
    const auto item = switchOf(c, key);
    // Only the exact text "T" counts: a missing switch, "t" or a boolean true (read as "true")
    // gives false.
    return item && item->Feldinhalt.toString() == QLatin1String("T");
}

qint64 DatasetRows::RequiredNumber(const ListPrintContext& c, const QString& key) {
    const QVariant value = Required(c, key);
    const std::optional<double> number = IsNull(value) ? std::nullopt : Globales::ReadNumber(value);
    if (!number || std::trunc(*number) != *number || std::abs(*number) > 9e15)
        throw AppError(13, QStringLiteral("Die Druckvariable \"%1\" enthält keine Nummer.").arg(key),
                       kSource);
    return qint64(*number);
}

void DatasetRows::InfoLine(ListPrintContext& c, const Recordset& line) {
    Field(c, QStringLiteral("InfoZeile.NR"), line.Value(QStringLiteral("NR")), ValueType::Number);
    Field(c, QStringLiteral("InfoZeile.Text"), line.Value(QStringLiteral("Text")), ValueType::Text);
    Field(c, QStringLiteral("InfoZeile.Erinnern"),
          line.Value(QStringLiteral("DIErinnern")).toBool() ? QStringLiteral("T") : QStringLiteral("F"),
          ValueType::Boolean);
    const QVariant date = line.Value(QStringLiteral("DIDatum"));
    // Formatted here because contentOf would turn a QDate into ISO text with the year first.
    Field(c, QStringLiteral("InfoZeile.Datum"),
          IsNull(date) ? QString() : date.toDate().toString(QStringLiteral("dd.MM.yyyy")), ValueType::Date);
}

int DatasetRows::PrintInfoLines(ListPrintContext& c, const QString& sql) {
    // A null or empty result skips the loop and returns 0, the same as a full run.
    for (RecordsetPtr lines = c.query(sql); lines && !lines->Eof(); lines->MoveNext()) {
        SetLineKind(c, QStringLiteral("I"));
        InfoLine(c, *lines);
        if (const int result = c.printRow())
            return result;
    }
    return 0;
}

void DatasetRows::DesignStep(const std::function<void()>& step) {
    try {
        step();
    } catch (const AppError& error) {
        // Only an AppError ends here; other exceptions still reach the caller.
        clsErrHandler::Report(error);
    }
}

// Defines the same names with the same types as EmptyPaymentSlip; a name added to one belongs in
// the other.
void DatasetRows::SamplePaymentSlip(ListPrintContext& c) {
    Variable(c, QStringLiteral("TruncBruttoEUR"), 100, ValueType::Number);
    Variable(c, QStringLiteral("TruncBruttoATS"), 1376.03, ValueType::Number);
    Variable(c, QStringLiteral("TruncBLZATS"), QStringLiteral("12345"), ValueType::Text);
    Variable(c, QStringLiteral("TruncBLZEUR"), QStringLiteral("X00054321"), ValueType::Text);
    Variable(c, QStringLiteral("TruncKTONr"), QStringLiteral("123123123"), ValueType::Text);
    Variable(c, QStringLiteral("TruncKundenDetail"), QStringLiteral("5000012345"), ValueType::Text);
}

void DatasetRows::EmptyPaymentSlip(ListPrintContext& c) {
    for (const char* name : {"TruncBruttoEUR", "TruncBruttoATS"})
        Variable(c, QString::fromLatin1(name), 0, ValueType::Number);
    for (const char* name : {"TruncBLZATS", "TruncBLZEUR", "TruncKTONr", "TruncKundenDetail"})
        Variable(c, QString::fromLatin1(name), QString(), ValueType::Text);
}

QString DatasetRows::Text(const QVariant& value) {
    return IsNull(value) ? QString() : value.toString();
}

bool DatasetRows::IsNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

double DatasetRows::Number(const QVariant& value) {
    if (IsNull(value))
        return 0;
    // Unreadable text also becomes 0, so Id or RequiredNumber is the choice where a bad value must
    // stop the print.
    return Globales::ReadNumber(value).value_or(0);
}
