/*
 * Carries chimneys, installations, acceptance dates, measurements, inspections and defect texts
 * from a TVLOOE Access database into BefundFang, BefundAnlage and MangelKunde. Load first reads
 * the outside tables into hashes keyed by their own numbers and does the joins and the choice of
 * the newest report in memory; Run then walks the objects and lets importObject write chimneys,
 * their installations and the defects. A Writer lives for the whole run with the target columns,
 * the customer numbers, the prepared statements and the pending log lines, and its Values gathers
 * one row at a time. Rows are matched by customer and number, so a repeated import updates them.
 * Each object has its own transaction, and the first error ends the run with the earlier objects
 * kept.
 */
#include "findings/TVLOOEImport.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "core/util/NumberHelpers.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"
#include "findings/FindingRows.h"
#include "findings/JetDatabaseReader.h"
#include "findings/clsTVLOOEDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Column positions in the contract's column lists (clsTVLOOEDatabase).
namespace Fang {
// The order must equal that of ColumnNames for the table, since rows are read by position.
// Position 1, Nummer, is the outside key that installations and inspections refer to; Fangnummer
// is the number people use and the one stored in BefundFang.
enum { Objektnummer, Nummer, Fangnummer, Baufuehrer, Rauchfangart, Lage, Querschnitt, Hoehe, Anschluss, Baustoff };
}
namespace Anlage {
// Fangnummer holds the chimney's Nummer here, not its Fangnummer: Load groups installations by it
// and importObject looks them up by the chimney's outside key.
enum {
    Fangnummer, Nummer, Anlagennummer, BrennerFabrikat, BrennerType, Fabrikat, Type, Brennstoff, Anlagenart,
    VerbindungsstueckDurch, VerbindungsstueckLaenge, OelGasFest, AufstellungsOrt, BrennerBaujahr, Baujahr, PDatum,
    Pruefintervall, BrennerLeistung, Leistung, Messintervall
};
}
namespace Messung {
// Feuerstaettennummer is matched with the Nummer of the installation, not with its Anlagennummer.
enum { Feuerstaettennummer, Datum, RauchTemp, LuftTemp, O2, CO2, CO, Russzahl1, NOX, SO2, Staub, Verbrennungsgasverlust, ZugStaerke };
}

// Indexed by the OelGasFest code that acceptanceTable lets through, 0 to 2, so the order of the
// names carries meaning; acceptance_ uses the same index.
const char* const kAcceptanceTables[3] = {"OelAbnahmebefund", "GasAbnahmebefund", "FestAbnahmebefund"};

// A text of blanks is empty, while 0 and false are not: those are real values and overwrite what
// is stored.
bool isEmpty(const QVariant& value) {
    return !value.isValid() || value.isNull() ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// Booleans count as numbers, so true converts to 1 in a numeric column. A text of digits is no
// number here; convert reads it separately.
bool isNumber(const QVariant& value) {
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double ||
           value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool;
}

// The order of Jet's ORDER BY on one column: Null first, numbers by value,
// texts without regard to case.
bool outsideLess(const QVariant& a, const QVariant& b) {
    // Two empty values are equal, neither being less than the other; std::stable_sort needs that
    // and then keeps them in the order read.
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && !isEmpty(b);
    if (isNumber(a) && isNumber(b))
        return a.toDouble() < b.toDouble();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

// TOP 1 … ORDER BY Datum DESC: the newest date wins, a report without a
// date only when no other has one; among equal dates the first one read.
bool replaces(const QDateTime& candidate, const QDateTime& current) {
    if (!candidate.isValid())
        return false;
    return !current.isValid() || candidate > current;
}

QString shortDate(const QDateTime& moment) {
    return moment.isValid() ? moment.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Dates without a time of day are stored as dates.
QVariant storedDate(const QDateTime& moment) {
    // A moment at midnight becomes a plain date, one at 14:30 keeps its time. An invalid moment
    // gives a null value.
    if (!moment.isValid())
        return QVariant();
    return moment.time() == QTime(0, 0) ? QVariant(moment.date()) : QVariant(moment);
}

// A defect's date comes once from the company table and once from the outside report, as a date or
// as a date with time. Both are brought to one text with seconds, midnight for a plain date, so
// that equal moments give equal keys.
QString dateKey(const QVariant& value) {
    if (isEmpty(value))
        return QString();
    const QDateTime moment = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                                                : value.toDateTime();
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Turns a chimney or installation number into the integer the rows are matched by. "12a" gives 12,
// "2.5" gives 2, "3.5" gives 4; "A7", a lone sign and an empty value give 0.
int TVLOOEImport::LeadingNumber(const QVariant& value) {
    if (isEmpty(value))
        return 0;
    if (isNumber(value))
        return static_cast<int>(std::nearbyint(value.toDouble()));
    // As Val reads a text: blanks skipped, a sign, digits and a decimal point.
    QString digits;
    bool point = false;
    for (QChar c : value.toString()) {
        if (c.isSpace() && digits.isEmpty())
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.isEmpty()) {
            digits += c;
        } else if (c.isDigit()) {
            digits += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double number = digits.toDouble(&ok);
    return ok ? static_cast<int>(std::nearbyint(number)) : 0; // nearbyint rounds halves to even
}

// The company side of one run: the target columns' kinds, the customers by
// number, the log of the object at hand.
class TVLOOEImport::Writer {
public:
    enum class Kind { Text, Whole, Number, Date, Boolean };
    // width limits texts only; 0 means no limit, as for memo columns and for the other kinds.
    struct Target {
        Kind kind = Kind::Text;
        int width = 0;
        QString name; // as the table names the column
    };
    // The target columns of one table. The import names its columns by
    // literals, so each is looked up by its text once and then by where the
    // literal stands.
    class Table {
    public:
        // Stored in lower case so that the literals in this code match a column whatever capitals
        // the table uses.
        void add(const QString& column, Target target) { byName_.insert(column.toLower(), std::move(target)); }
        const Target* find(const char* column) {
            // The key is the pointer, not the text, so it holds only for string literals, which
            // live as long as the program. The same name written at two places may simply take two
            // entries.
            if (const auto known = byLiteral_.constFind(column); known != byLiteral_.cend())
                return *known;
            const auto found = byName_.constFind(QString::fromUtf8(column).toLower());
            const Target* target = found == byName_.cend() ? nullptr : &*found;
            // A column that was not found is remembered too, as nullptr, so the slower search by
            // name is not repeated for it.
            byLiteral_.insert(column, target);
            return target;
        }

    private:
        QHash<QString, Target> byName_; // filled once, so pointers to its values stay
        QHash<const char*, const Target*> byLiteral_;
    };

    explicit Writer(Connection& company)
        : company_(company), chimneys_(company, QStringLiteral("BefundFang")),
          installations_(company, QStringLiteral("BefundAnlage")), defects_(company, QStringLiteral("MangelKunde")),
          chimneysOf_(company, QStringLiteral("SELECT ID, Fangnummer FROM BefundFang WHERE IDKunde = ? ORDER BY ID")),
          installationsOf_(company, QStringLiteral("SELECT ID, Fangnummer, AnlageNummer FROM BefundAnlage "
                                                   "WHERE IDKunde = ? ORDER BY ID")),
          defectsOf_(company, QStringLiteral("SELECT ID, AufgenommenAm, Betrifft FROM MangelKunde "
                                             "WHERE KundenID = ? ORDER BY ID")) {
        for (const char* table : {"BefundFang", "BefundAnlage", "MangelKunde"})
            readTargets(QString::fromLatin1(table));
        RecordsetPtr customers = company_.OpenForwardOnly(QStringLiteral("SELECT ID, KNR FROM DS;"));
        for (; !customers->Eof(); customers->MoveNext()) {
            const QString number = customers->Value(1).toString().toLower();
            // Of customer numbers that differ only in capitals the first one read is kept.
            if (!customerIds_.contains(number))
                customerIds_.insert(number, customers->Value(0).toLongLong());
        }
    }

    // Returns 0 for an unknown number, which Run takes as customer not found.
    qint64 customer(const QString& number) const { return customerIds_.value(number.toLower(), 0); }

    // Collects the values of one row: outside values (an empty one leaves
    // the stored value) and the fixed values of a new row.
    class Values {
    public:
        // Keeps a reference into the writer's tables and must not outlive the writer. isNew
        // decides whether fixed has any effect.
        Values(Writer& writer, const QString& table, bool isNew)
            : writer_(writer), table_(writer.table(table)), new_(isNew) {}
        bool isNew() const { return new_; }
        // An unknown column is passed over in silence, and a value that does not convert has been
        // logged by convert; either way the column is left out of the row and an update keeps what
        // is stored. With decimals of 0 or more the converted value is rounded as well.
        void outside(const char* column, const QVariant& value, int decimals = -1) {
            if (isEmpty(value))
                return;
            const Target* target = table_.find(column);
            if (!target)
                return;
            const std::optional<QVariant> converted = writer_.convert(*target, column, value);
            if (!converted)
                return;
            QVariant stored = *converted;
            if (decimals >= 0 && stored.isValid())
                stored = Globales::RoundTo(stored.toDouble(), decimals);
            set(column, stored);
        }
        // Goes past convert, because the moment is already typed. An invalid one leaves the column
        // out, so a missing outside date never blanks a stored one.
        void date(const char* column, const QDateTime& moment) {
            if (moment.isValid())
                set(column, storedDate(moment));
        }
        // Writes defaults into new rows only, so on a later import whatever was changed in these
        // columns since then stays.
        void fixed(const char* column, const QVariant& value) {
            if (new_ && table_.find(column))
                set(column, value);
        }
        // Writes on insert and update alike and does not test that the column exists. It is meant
        // for keys and for values worked out here.
        void always(const char* column, const QVariant& value) { set(column, value); }
        const ColumnValues& list() const { return values_; }

    private:
        // A column set twice keeps its last value.
        void set(const char* column, const QVariant& value) {
            const Target* target = table_.find(column);
            if (!target) { // no such column: the writer names it in its error
                values_.append({QString::fromUtf8(column), value});
                targets_.append(nullptr);
                return;
            }
            // Compares the target, not the spelling of the name. This lets a later step override
            // an earlier one: the check date taken from PDatum is replaced when an inspection
            // report supplies its own.
            const qsizetype at = targets_.indexOf(target);
            if (at >= 0) {
                values_[at].second = value;
                return;
            }
            // Both lists grow together, in the branch for unknown columns too; an index found in
            // targets_ is used on values_.
            values_.append({target->name, value});
            targets_.append(target);
        }
        Writer& writer_;
        Table& table_;
        bool new_;
        ColumnValues values_;
        QList<const Target*> targets_; // of each value
    };

    // Adds an entry when the name is new, which can move the others in the hash. The constructor
    // therefore enters all three tables before any Values holds a reference to one.
    Table& table(const QString& name) { return tables_[name.toLower()]; }

    // The outside value in the target column's kind; nothing (logged) when
    // it does not convert.
    std::optional<QVariant> convert(const Target& target, const char* column, const QVariant& value) {
        switch (target.kind) {
        case Kind::Text: {
            QString text = value.typeId() == QMetaType::QDateTime ? shortDate(value.toDateTime()) : value.toString();
            // Too long a text is cut to the column's defined size: with a width of 50, a text of
            // 60 characters loses its last 10.
            if (target.width > 0 && text.size() > target.width)
                text = text.left(target.width);
            return QVariant(text);
        }
        case Kind::Whole:
        case Kind::Number: {
            std::optional<double> number;
            // A numeric or Boolean value is taken as it is and only a text is parsed. A date
            // arriving for a numeric column matches neither branch and is logged as no number.
            if (isNumber(value))
                number = value.toDouble();
            else if (value.typeId() == QMetaType::QString)
                number = Globales::ReadNumberText(value.toString().trimmed());
            if (!number) {
                line(QStringLiteral("\tWert \"%1\" für %2 ist keine Zahl und wird nicht übernommen.")
                         .arg(value.toString(), QString::fromUtf8(column)));
                return std::nullopt;
            }
            // Halves go to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4.
            if (target.kind == Kind::Whole)
                return QVariant(static_cast<qint64>(std::nearbyint(*number)));
            return QVariant(*number);
        }
        case Kind::Date:
            // Only a real date value is taken. A text that merely looks like a date is logged and
            // the stored date stays.
            if (value.typeId() == QMetaType::QDateTime)
                return storedDate(value.toDateTime());
            line(QStringLiteral("\tWert \"%1\" für %2 ist kein Datum und wird nicht übernommen.")
                     .arg(value.toString(), QString::fromUtf8(column)));
            return std::nullopt;
        case Kind::Boolean:
            return QVariant(value.toBool());
        }
        return std::nullopt;
    }

    // Lines of the object at hand, written to the log once it is stored.
    void line(const QString& text) { pending_ << text; }
    // Empties the buffer as it hands the lines over, so the next object starts without lines of
    // this one.
    QStringList takeLines() { return std::exchange(pending_, {}); }

    Connection& company() { return company_; }
    // The writers of the three tables and the reads of a customer's rows in
    // them, prepared once for the whole run.
    FindingRowWriter& chimneys() { return chimneys_; }
    FindingRowWriter& installations() { return installations_; }
    FindingRowWriter& defects() { return defects_; }
    BoundStatement& chimneysOf() { return chimneysOf_; }
    BoundStatement& installationsOf() { return installationsOf_; }
    BoundStatement& defectsOf() { return defectsOf_; }

private:
    // The recordset is opened for its field descriptions alone; no row of it is read.
    void readTargets(const QString& table) {
        RecordsetPtr row = company_.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID = 0;").arg(table));
        for (int i = 0; i < row->FieldCount(); ++i) {
            const Field& field = row->FieldAt(i);
            Target target;
            switch (field.Type) {
            case AdoType::VarWChar: target = {Kind::Text, field.DefinedSize, field.Name}; break;
            case AdoType::LongVarWChar: target = {Kind::Text, 0, field.Name}; break;
            case AdoType::SmallInt:
            case AdoType::Integer:
            case AdoType::UnsignedTinyInt: target = {Kind::Whole, 0, field.Name}; break;
            case AdoType::Date: target = {Kind::Date, 0, field.Name}; break;
            case AdoType::Boolean: target = {Kind::Boolean, 0, field.Name}; break;
            // Types not named above are treated as numbers with fractions, so a text arriving for
            // such a column has to parse as a number.
            default: target = {Kind::Number, 0, field.Name}; break;
            }
            // The parameter hides the method of the same name, hence this->.
            this->table(table).add(field.Name, std::move(target));
        }
    }

    Connection& company_;
    FindingRowWriter chimneys_, installations_, defects_;
    BoundStatement chimneysOf_, installationsOf_, defectsOf_;
    QHash<QString, Table> tables_; // by lower-case table name
    QHash<QString, qint64> customerIds_;
    QStringList pending_;
};

namespace {

using Values = TVLOOEImport::Writer::Values;

// Several outside values fill two columns each, such as Baufuehrer for Bezeichnung1 and
// Firmenbezeichnung. On an existing chimney these are overwritten whenever the outside value is
// not empty.
void chimneyColumns(Values& row, const QVariantList& fang) {
    row.outside("Bezeichnung1", fang.at(Fang::Baufuehrer));
    row.outside("Firmenbezeichnung", fang.at(Fang::Baufuehrer));
    row.outside("Bezeichnung2", fang.at(Fang::Rauchfangart));
    row.outside("Fangart", fang.at(Fang::Rauchfangart));
    row.outside("Zusatz", fang.at(Fang::Lage));
    row.outside("FangSohle", fang.at(Fang::Anschluss));
    row.outside("Bauart", fang.at(Fang::Baustoff));
    // Rounded to two decimals after conversion, so 0.1849 is stored as 0.18.
    row.outside("LichteWeite", fang.at(Fang::Querschnitt), 2);
    row.outside("Hoehe", fang.at(Fang::Hoehe), 2);
    for (const char* column : {"Bezeichnung3", "Bezeichnung4", "Bezeichnung5", "Bezeichnung6", "Zusatzinformation1",
                               "Zusatzinformation2", "Strasse", "PLZOrt", "Temperaturklasse", "Druckklasse",
                               "Russbrandklasse", "Kondensatklasse", "Pruefzeichen"})
        row.fixed(column, QString());
    row.fixed("AusfuehrungM7515", true);
    row.fixed("Waermegedaemmt", true);
    row.fixed("IntervallDichtheitspruefung", 120);
}

// The two programs number the fuels differently: 0, 1, 2 outside become 1, 3, 2 here. Another code
// becomes 0.
int fuelKind(const QVariant& code) {
    switch (code.toInt()) {
    case 0: return 1; // oil
    case 1: return 3; // gas
    case 2: return 2; // solid fuel
    default: return 0;
    }
}

std::optional<int> acceptanceTable(const QVariant& code) {
    bool ok = false;
    const int value = code.toInt(&ok);
    // Emptiness is tested on its own because a null can read as 0, which would pick the oil table.
    // Without a result the installation gets no acceptance data.
    if (isEmpty(code) || !ok || value < 0 || value > 2)
        return std::nullopt;
    return value;
}

// Works out the next due date and keeps the time of day. Without a start date or a readable
// interval the result is invalid, and Values::date then leaves the stored due date alone.
QDateTime monthsOn(const QDateTime& from, const QVariant& months) {
    if (!from.isValid() || isEmpty(months))
        return QDateTime();
    bool ok = false;
    // The interval may arrive as a number or a text; 12.5 counts as 12 months. An unreadable one
    // is rejected by the test of ok that follows.
    const int count = static_cast<int>(std::nearbyint(months.toDouble(&ok)));
    if (!ok)
        return QDateTime();
    return QDateTime(Globales::AddMonthsCarryingDay(from.date(), count), from.time(), from.timeSpec());
}

void installationColumns(Values& row, const QVariantList& anlage) {
    row.outside("Bezeichnung1", anlage.at(Anlage::BrennerFabrikat));
    row.outside("Firmenbezeichnung", anlage.at(Anlage::BrennerFabrikat));
    row.outside("Bezeichnung2", anlage.at(Anlage::BrennerType));
    row.outside("Bezeichnung3", anlage.at(Anlage::Fabrikat));
    row.outside("Bezeichnung4", anlage.at(Anlage::Type));
    row.outside("BrennstoffBezeichnung", anlage.at(Anlage::Brennstoff));
    row.outside("Kategorie", anlage.at(Anlage::Anlagenart));
    row.outside("RauchrohrDurch", anlage.at(Anlage::VerbindungsstueckDurch));
    row.outside("RauchrohrLaenge", anlage.at(Anlage::VerbindungsstueckLaenge));
    // An empty code would read as 0 and turn the installation into an oil one, so it is left out
    // and the stored OEFG stays.
    if (!isEmpty(anlage.at(Anlage::OelGasFest)))
        row.always("OEFG", fuelKind(anlage.at(Anlage::OelGasFest)));
    row.outside("AufstellungsOrt", anlage.at(Anlage::AufstellungsOrt));
    row.outside("BrennerAufstellungsJahr", anlage.at(Anlage::BrennerBaujahr));
    row.outside("BrennerBaujahr", anlage.at(Anlage::BrennerBaujahr));
    row.outside("KesselAufstellungsJahr", anlage.at(Anlage::Baujahr));
    row.outside("KesselBaujahr", anlage.at(Anlage::Baujahr));
    row.outside("Anlagebaujahr", anlage.at(Anlage::Baujahr));
    // These two dates are provisional: importInstallation sets them again when the installation
    // has an inspection report with a date.
    const QDateTime checked = anlage.at(Anlage::PDatum).toDateTime();
    row.date("DatumLetzteUeberpruefung", checked);
    row.date("DatumNaechsteUeberpruefung", monthsOn(checked, anlage.at(Anlage::Pruefintervall)));
    row.outside("IntervallUeberpruefung", anlage.at(Anlage::Pruefintervall));
    row.outside("BrennerLeistungKW", anlage.at(Anlage::BrennerLeistung));
    row.outside("KesselLeistungKW", anlage.at(Anlage::Leistung));
    // The defaults from here to the end, in turn empty texts, zeros, true and false, reach new
    // installations only.
    for (const char* column :
         {"Bezeichnung5", "Bezeichnung6", "Zusatzinformation1", "Zusatzinformation2", "Zusatz", "Strasse", "PLZOrt",
          "LagerungAufstellungsOrt", "LagerungBehaelterBezeichnung", "LagerungBehaelterFabrikat",
          "LagerungBehaelterBaustoff", "LagerungFoerderungBezeichnung", "LagerungFoerderungFabrikat",
          "LagerungBehaelterDicht", "LagerungAuffangwanneBezeichnung", "LagerungAuffangwanneBaustoff",
          "LagerungLeitungBezeichnung", "LagerungLeitungBaustoff", "LagerungAuffangwanneDicht", "LagerungLeitungDicht",
          "AufstellungsGebaeude", "AufstellungsGeschoss"})
        row.fixed(column, QString());
    for (const char* column :
         {"KategorieID", "BrennstoffID", "NennwaermeleistungVL", "NennwaermeleistungTL", "AbgasstutzenDurch",
          "AnlageAbgasTemperatur", "AnlageCO2", "AnlageAbgasmassenstrom", "LagerungBehaelterBaujahr",
          "LagerungBehaelterLagermenge", "LagerungFoerderungBaujahr", "LagerungAuffangwanneLagermenge",
          "BrennstoffWaermeleistung"})
        row.fixed(column, 0);
    for (const char* column :
         {"TypenschildCE", "Nebenlufteinrichtung", "LagerungBehaelter", "LagerungLeitungEinwandig", "AnlageInBetrieb"})
        row.fixed(column, true);
    for (const char* column : {"Waermegedaemmt", "LagerungLose", "LagerungLeitungDoppelwandig", "AnlageAbgasmessung"})
        row.fixed(column, false);
}

// Of the acceptance report itself only the date is carried over. A new installation also gets the
// defaults below, which say that its parts are in order and that there are no defects; on an
// existing one the date alone changes.
void acceptanceColumns(Values& row, const QDateTime& date) {
    row.date("AbnahmeOOE_Datum", date);
    row.fixed("AbnahmeOOE_Firma_Nummer", QStringLiteral("0"));
    for (const char* column : {"AbnahmeOOE_Firma_Name", "AbnahmeOOE_Behoerde", "AbnahmeOOE_Geschaeftszahl",
                               "AbnahmeOOE_Ort", "AbnahmeOOE_AnmerkungBrenner", "AbnahmeOOE_AnmerkungKessel",
                               "AbnahmeOOE_AnmerkungBrennstoffZufuehrung", "AbnahmeOOE_AnmerkungBrennstoffLagerung",
                               "AbnahmeOOE_AnmerkungHeizungskreislauf", "AbnahmeOOE_AnmerkungAufstellungsraum",
                               "AbnahmeOOE_AnmerkungFeuerstaette", "AbnahmeOOE_MaengelTextGeringFuegige",
                               "AbnahmeOOE_MaengelTextMassgeblich"})
        row.fixed(column, QString());
    for (const char* column : {"AbnahmeOOE_OKBrenner", "AbnahmeOOE_OKKessel", "AbnahmeOOE_OKBrennstoffZufuehrung",
                               "AbnahmeOOE_OKBrennstoffLagerung", "AbnahmeOOE_OKHeizungskreislauf",
                               "AbnahmeOOE_OKAufstellungsraum", "AbnahmeOOE_OKFeuerstaette", "AbnahmeOOE_MaengelKeine",
                               "AbnahmeOOE_Sich_NichtErf"})
        row.fixed(column, true);
    for (const char* column : {"AbnahmeOOE_PruefungVerbrennungswerte", "AbnahmeOOE_MaengelGeringFuegige",
                               "AbnahmeOOE_MaengelMassgeblich", "AbnahmeOOE_Sich_Beilage", "AbnahmeOOE_Sich_NichtVor"})
        row.fixed(column, false);
}

// The interval belongs to the installation's row outside, not to the measurement, so the caller
// passes it in. Empty readings leave the stored ones as they are.
void measurementColumns(Values& row, const QVariantList& messung, const QVariant& interval) {
    const QDateTime date = messung.at(Messung::Datum).toDateTime();
    row.outside("IntervallMessung", interval);
    row.date("DatumLetzteMessung", date);
    row.date("DatumNaechsteMessung", monthsOn(date, interval));
    row.outside("VerbrennungsgasTemp", messung.at(Messung::RauchTemp));
    row.outside("VerbrennungsLuftTemp", messung.at(Messung::LuftTemp));
    row.outside("SauerstoffProz", messung.at(Messung::O2));
    row.outside("KohlenDioxidProz", messung.at(Messung::CO2));
    row.outside("KohlenMonoxidProz", messung.at(Messung::CO));
    // Column literals are decoded as UTF-8, so this name matches only as long as the source is
    // saved and compiled in that encoding.
    row.outside("Rußzahl", messung.at(Messung::Russzahl1));
    row.outside("NOxAlsNO2mg", messung.at(Messung::NOX));
    row.outside("SchwefelDioxidmg", messung.at(Messung::SO2));
    row.fixed("OrgGebKohlenstoffmg", 0);
    row.outside("Staubmg", messung.at(Messung::Staub));
    row.outside("AbgasverlustProz", messung.at(Messung::Verbrennungsgasverlust));
    row.outside("ZugbedarfPa", messung.at(Messung::ZugStaerke));
}

} // namespace

TVLOOEImport::TVLOOEImport(JetDatabaseReader& outside, Connection& company) : outside_(outside), company_(company) {}
TVLOOEImport::~TVLOOEImport() = default;

bool TVLOOEImport::loadObjects() {
    const bool read = outside_.ReadRows(QStringLiteral("Objektstamm"), clsTVLOOEDatabase::ColumnNames("Objektstamm"),
                                        [this](const QVariantList& row) {
                                            objects_.emplace_back(row.at(0).toString(), row.at(1).toInt());
                                            return true;
                                        });
    // The customer-number order is also the order of the run, so it settles which objects are
    // complete when an error stops it.
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
        return outsideLess(a.first, b.first);
    });
    return read;
}

bool TVLOOEImport::loadChildren(const char* table, int parentColumn, int sortColumn,
                                QHash<qint32, std::vector<Row>>& into) {
    const bool read = outside_.ReadRows(QString::fromLatin1(table), clsTVLOOEDatabase::ColumnNames(table),
                                        [&](const QVariantList& row) {
                                            // Groups the rows under their parent's outside key and
                                            // keeps position 1, the row's own key, beside the
                                            // values, since the next level is looked up by it.
                                            into[row.at(parentColumn).toInt()].push_back({row.at(1).toInt(), row});
                                            return true;
                                        });
    // Each parent's rows are sorted by the visible number, so they are written and logged in that
    // order.
    for (auto& rows : into)
        std::stable_sort(rows.begin(), rows.end(), [sortColumn](const Row& a, const Row& b) {
            return outsideLess(a.values.at(sortColumn), b.values.at(sortColumn));
        });
    return read;
}

bool TVLOOEImport::loadNewest(const char* table, int keyColumn, int dateColumn, QHash<qint32, Dated>& into,
                              const std::function<bool(const QVariantList&)>& accept) {
    return outside_.ReadRows(QString::fromLatin1(table), clsTVLOOEDatabase::ColumnNames(table),
                             [&](const QVariantList& row) {
                                 // The filter comes before the comparison of dates. A newer report
                                 // that fails it must not displace an older one that passes.
                                 if (accept && !accept(row))
                                     return true;
                                 const QDateTime date = row.at(dateColumn).toDateTime();
                                 auto found = into.find(row.at(keyColumn).toInt());
                                 if (found == into.end())
                                     into.insert(row.at(keyColumn).toInt(), {date, row});
                                 else if (replaces(date, found->date))
                                     *found = {date, row};
                                 return true;
                             });
}

// An inspection report's part for an installation or chimney, joined with
// the report for its date: values are the defect text.
bool TVLOOEImport::loadInspections(const char* table, QHash<qint32, Dated>& into) {
    return outside_.ReadRows(QString::fromLatin1(table), clsTVLOOEDatabase::ColumnNames(table),
                             [&](const QVariantList& row) {
                                 // Position 0 is the installation or chimney, 1 the report and 2
                                 // the defect text. reportDates_ has to be filled before, or every
                                 // row would be dropped here.
                                 const auto report = reportDates_.constFind(row.at(1).toInt());
                                 if (report == reportDates_.cend())
                                     return true; // the inner join finds no report
                                 auto found = into.find(row.at(0).toInt());
                                 if (found == into.end())
                                     into.insert(row.at(0).toInt(), {*report, {row.at(2)}});
                                 else if (replaces(*report, found->date))
                                     *found = {*report, {row.at(2)}};
                                 return true;
                             });
}

bool TVLOOEImport::Load() {
    QSet<qint32> texts;
    // The steps are chained so that the first failed read skips the rest. Their order counts: the
    // report texts must be known before the acceptance tables are filtered, and the report dates
    // before the inspections are joined.
    bool read = loadObjects() && loadChildren("Faenge", Fang::Objektnummer, Fang::Fangnummer, chimneys_) &&
                loadChildren("Feuerstaetten", Anlage::Fangnummer, Anlage::Anlagennummer, installations_) &&
                outside_.ReadRows(QStringLiteral("Gutachtentexte"), {QStringLiteral("GutachtenNummer")},
                                  [&texts](const QVariantList& row) {
                                      texts.insert(row.at(0).toInt());
                                      return true;
                                  });
    // In these tables position 0 is the installation, 1 the report text's number and 2 the date. A
    // report whose text does not exist is ignored, however new it is.
    for (int kind = 0; read && kind < 3; ++kind)
        read = loadNewest(kAcceptanceTables[kind], 0, 2, acceptance_[kind], [&texts](const QVariantList& row) {
            return texts.contains(row.at(1).toInt()); // the inner join with the report texts
        });
    read = read && loadNewest("MessProtokoll", Messung::Feuerstaettennummer, Messung::Datum, measurements_) &&
           outside_.ReadRows(QStringLiteral("PruefProtokoll"), clsTVLOOEDatabase::ColumnNames("PruefProtokoll"),
                             [this](const QVariantList& row) {
                                 reportDates_.insert(row.at(0).toInt(), row.at(1).toDateTime());
                                 return true;
                             }) &&
           loadInspections("PruefFeuerstaette", installationInspections_) &&
           loadInspections("PruefFang", chimneyInspections_);
    // The dates have been copied into the inspections by now, so the lookup is no longer needed.
    reportDates_.clear();
    if (!read)
        error_ = outside_.Error();
    return read;
}

// Stores one defect text for a chimney or an installation. The date and the subject identify the
// defect, so importing the same report again updates its description, while a report with another
// date adds a new defect.
void TVLOOEImport::defect(Writer& writer, qint64 customer, const QString& betrifft, const Dated& report,
                          QHash<QString, qint64>& defects) {
    const bool installation = betrifft.startsWith(QStringLiteral("Anlage"));
    const QString text = report.values.at(0).toString();
    // Must be formed exactly as importObject forms the keys of the stored defects. Case and runs
    // of blanks do not matter: "Anlage  1" and "anlage 1" are one subject. An undated report has
    // an empty date part and so meets a stored defect without a date.
    const QString key = dateKey(storedDate(report.date)) + QLatin1Char('|') + betrifft.simplified().toLower();
    const qint64 id = defects.value(key, 0);
    Values row(writer, QStringLiteral("MangelKunde"), id == 0);
    if (row.isNew()) {
        writer.line(installation ? QStringLiteral("\tMangeltext für Anlage wird neu angelegt und übertragen...")
                                 : QStringLiteral("\tMangeltext für Fang wird neu angelegt und übertragen..."));
        row.always("KundenID", customer);
        row.outside("Betrifft", betrifft);
        row.date("AufgenommenAm", report.date);
    } else {
        writer.line(installation ? QStringLiteral("\tMangeltext für Anlage wird übertragen...")
                                 : QStringLiteral("\tMangeltext für Fang wird übertragen..."));
    }
    // Set on new defects only, so a defect marked as behoben since then stays so when its text is
    // imported again. Group 0 must exist, which ensureSeedGroup sees to.
    row.fixed("gruppe", 0);
    row.fixed("nummer", QStringLiteral("000"));
    row.fixed("statnummer", 0);
    row.fixed("kritisch", false);
    row.fixed("statistik", true);
    row.fixed("behoben", false);
    row.outside("beschreibung", text);
    // The new ID goes into the map, so a second report with the same key in this object updates
    // the row instead of adding another.
    if (row.isNew())
        defects.insert(key, writer.defects().Insert(row.list()));
    else
        writer.defects().Update(id, row.list());
}

// Writes one installation with its acceptance, measurement and inspection data in a single insert
// or update. The chimney parameter is the number stored in BefundFang; the outside reports are
// found by installation.number.
void TVLOOEImport::importInstallation(Writer& writer, qint64 customer, int chimney, const Row& installation,
                                      QHash<QPair<int, int>, qint64>& rows, QHash<QString, qint64>& defects) {
    const QVariantList& anlage = installation.values;
    // Numbers are matched by their leading integer: "1" and "1a" under one chimney both read as 1,
    // and the second updates the row the first one made.
    const int number = LeadingNumber(anlage.at(Anlage::Anlagennummer));
    const qint64 id = rows.value({chimney, number}, 0);
    Values row(writer, QStringLiteral("BefundAnlage"), id == 0);
    writer.line(QStringLiteral("\tFeuerstätte %1 %2").arg(number).arg(row.isNew() ? QStringLiteral("neu angelegt!")
                                                                         : QStringLiteral("besteht bereits, wird aktualisiert!")));
    if (row.isNew()) {
        row.always("IDKunde", customer);
        row.always("AnlageNummer", number);
        row.always("Fangnummer", chimney);
    }
    // Has to come before the reports below, because the last value set for a column is the one
    // stored.
    installationColumns(row, anlage);

    // The fuel code picks the table, so an acceptance report in the table of another fuel is not
    // considered.
    if (const std::optional<int> kind = acceptanceTable(anlage.at(Anlage::OelGasFest))) {
        const auto found = acceptance_[*kind].constFind(installation.number);
        if (found != acceptance_[*kind].cend()) {
            writer.line(QStringLiteral("\tAbnahmebefund vom %1 wird übertragen!").arg(shortDate(found->date)));
            acceptanceColumns(row, found->date);
        }
    }
    if (const auto found = measurements_.constFind(installation.number); found != measurements_.cend()) {
        writer.line(QStringLiteral("\tMessung vom %1 wird übertragen!").arg(shortDate(found->date)));
        measurementColumns(row, found->values, anlage.at(Anlage::Messintervall));
    }
    // Held back until the installation has been written; the defect is a row of its own in
    // MangelKunde.
    std::optional<Dated> inspection;
    if (const auto found = installationInspections_.constFind(installation.number);
        found != installationInspections_.cend()) {
        writer.line(QStringLiteral("\tFeuerstätten-Überprüfung vom %1 wird übertragen!").arg(shortDate(found->date)));
        row.outside("IntervallUeberpruefung", anlage.at(Anlage::Pruefintervall));
        // Takes the place of the dates from PDatum. When the report has no date nothing is set
        // here, and those from PDatum remain.
        row.date("DatumLetzteUeberpruefung", found->date);
        row.date("DatumNaechsteUeberpruefung", monthsOn(found->date, anlage.at(Anlage::Pruefintervall)));
        // A text of one character or none does not count as a defect; the inspection dates are
        // taken over all the same.
        if (found->values.at(0).toString().size() > 1)
            inspection = *found;
    }
    if (row.isNew())
        rows.insert({chimney, number}, writer.installations().Insert(row.list()));
    else
        writer.installations().Update(id, row.list());
    if (inspection)
        defect(writer, customer, QStringLiteral("Anlage %1").arg(number), *inspection, defects);
}

bool TVLOOEImport::importObject(Writer& writer, qint64 customer, qint32 object) {
    // These maps hold the customer's stored rows by number or key. They are read once per object
    // and extended with each insert, so later rows of the same object see what was just written.
    QHash<int, qint64> chimneyRows;
    QHash<QPair<int, int>, qint64> installationRows;
    QHash<QString, qint64> defects;
    BoundStatement& chimneysOf = writer.chimneysOf();
    for (chimneysOf.query(customer); chimneysOf.next();) {
        // Rows come in the order of their ID, so of several with the same number the oldest ID is
        // the one updated. A row without a number cannot be matched and is left alone.
        if (!chimneysOf.isNull(1) && !chimneyRows.contains(int(chimneysOf.integer(1))))
            chimneyRows.insert(int(chimneysOf.integer(1)), chimneysOf.integer(0));
    }
    BoundStatement& installationsOf = writer.installationsOf();
    for (installationsOf.query(customer); installationsOf.next();) {
        if (installationsOf.isNull(1) || installationsOf.isNull(2))
            continue;
        // Installation numbers count within their chimney: number 1 at chimney 1 and number 1 at
        // chimney 2 are different rows.
        const QPair<int, int> key{int(installationsOf.integer(1)), int(installationsOf.integer(2))};
        if (!installationRows.contains(key))
            installationRows.insert(key, installationsOf.integer(0));
    }
    BoundStatement& defectsOf = writer.defectsOf();
    for (defectsOf.query(customer); defectsOf.next();) {
        // Same form as in defect; a change to one must be made in the other, or stored defects
        // would be added again.
        const QString key = dateKey(defectsOf.value(1)) + QLatin1Char('|') + defectsOf.text(2).simplified().toLower();
        if (!defects.contains(key))
            defects.insert(key, defectsOf.integer(0));
    }

    // An object without chimneys gives an empty list and nothing is written for it; Run still
    // counts it as taken over.
    for (const Row& chimney : chimneys_.value(object)) {
        const int number = LeadingNumber(chimney.values.at(Fang::Fangnummer));
        const qint64 rowId = chimneyRows.value(number, 0);
        Values row(writer, QStringLiteral("BefundFang"), rowId == 0);
        // The log shows the number as the outside program writes it, for instance "2a", while the
        // row is stored under 2.
        writer.line(QStringLiteral("\tFang %1 %2").arg(chimney.values.at(Fang::Fangnummer).toString(),
                                                      row.isNew() ? QStringLiteral("neu angelegt!")
                                                                  : QStringLiteral("besteht bereits, wird aktualisiert!")));
        if (row.isNew()) {
            row.always("IDKunde", customer);
            row.always("Fangnummer", number);
        }
        chimneyColumns(row, chimney.values);
        if (row.isNew())
            chimneyRows.insert(number, writer.chimneys().Insert(row.list()));
        else
            writer.chimneys().Update(rowId, row.list());

        // The lookup uses the outside key and the call passes the stored number; the two are
        // different values and must not be exchanged.
        for (const Row& installation : installations_.value(chimney.number))
            importInstallation(writer, customer, number, installation, installationRows, defects);

        if (const auto found = chimneyInspections_.constFind(chimney.number); found != chimneyInspections_.cend()) {
            writer.line(QStringLiteral("\tFang-Überprüfung vom %1 wird übertragen!").arg(shortDate(found->date)));
            // Same threshold as for installations: a text of at most one character makes no
            // defect, though the inspection is still logged.
            if (found->values.at(0).toString().size() > 1)
                defect(writer, customer, QStringLiteral("Fang %1").arg(number), *found, defects);
        }
    }
    return true;
}

namespace {

// Flushed after each block, so the lines of finished objects are handed to the file before the
// next object begins.
void writeLines(QFile& log, const QStringList& lines) {
    for (const QString& line : lines)
        log.write(Globales::Windows1252Bytes(line + QStringLiteral("\r\n")));
    log.flush();
}

// The defects of the import belong to the seed group 0 ("[Keine
// Zuordnung]"); a user may have deleted it.
void ensureSeedGroup(Connection& company) {
    // Inserted only when absent, so an existing group keeps the name and text it was given.
    RecordsetPtr group = company.Execute(QStringLiteral("SELECT ID FROM MangelGruppe WHERE ID = 0;"));
    if (group->Eof())
        company.Execute(QStringLiteral("INSERT INTO MangelGruppe (ID,gruppenummer,gruppename,gruppetext) values "
                                       "(0,1,'[Keine Zuordnung]','Gruppe für nicht zugeordnete Mängel');"));
}

} // namespace

TVLOOEImport::Counts TVLOOEImport::Run(QFile& log) {
    Counts counts;
    // Reads the customers once, so one created by somebody else during the run is reported as not
    // found.
    Writer writer(company_);
    // Runs before the transactions of the objects, so the group stays even when the first object
    // fails.
    ensureSeedGroup(company_);
    for (const auto& [number, object] : objects_) {
        const qint64 customer = writer.customer(number);
        if (customer == 0) {
            // A missing customer is no error: it is logged at once, counted, and the run goes on.
            writeLines(log, {QStringLiteral("TVLOOE-Kunde %1 nicht in Ruvol7100 gefunden!").arg(number)});
            ++counts.notFound;
            continue;
        }
        writer.line(QStringLiteral("TVLOOE-Kunde %1 in Ruvol7100 gefunden!").arg(number));
        try {
            // One transaction per object keeps its chimneys, installations and defects together
            // and limits an error to the object at hand.
            TransactionScope transaction(company_);
            importObject(writer, customer, object);
            transaction.commit();
            // Written only after the commit, so the log does not report rows that were rolled
            // back; the handler below discards the pending lines for the same reason.
            writeLines(log, writer.takeLines());
            ++counts.objects;
        } catch (const AppError& e) {
            writer.takeLines();
            counts.stopped = true;
            counts.stoppedAt = number;
            writeLines(log, {QStringLiteral("TVLOOE-Kunde %1: Fehler, die Übernahme wurde hier abgebrochen: %2")
                                 .arg(number, e.err.Description),
                             QStringLiteral("%1 Objekte davor sind vollständig übernommen, dieses und die "
                                            "folgenden nicht.")
                                 .arg(counts.objects)});
            // A copy keeps the other details of the error and only its description is replaced.
            // With a failure at the fourth object found, the text names that customer and says
            // that 3 objects are complete.
            clsErrObject error = e.err;
            error.Description = QStringLiteral("Die Übernahme der TVLOOE-Daten wurde bei TVLOOE-Kunde %1 "
                                               "abgebrochen: %2\r\n%3 Objekte davor sind vollständig übernommen.")
                                    .arg(number, e.err.Description)
                                    .arg(counts.objects);
            clsErrHandler::Report(error);
            break;
        }
    }
    return counts;
}

// Asks for consent, finds and opens the outside database, opens the company database, then loads,
// runs and shows the log. The company tables are first written in Run, so cancelling or a failed
// read before that leaves them untouched.
void TVLOOEDatenImportieren() {
    // The findings speak German whatever the firm's language; the import is
    // a menu command without a window of its own.
    const Globales::TextLanguageScope german(Globales::German);
    if (Globales::AskYesNo(QStringLiteral("Sollen die Objekte, Fänge, Feuerstätten, Messungen, Überprüfungen und "
                                          "Mängel des Befundprogramms TVLOOE jetzt in die Befunddaten übernommen "
                                          "werden?")) != MsgResult::Yes)
        return;
    QString path = clsTVLOOEDatabase::ConfiguredPath();
    // The file dialog appears only when the configured file does not exist. The choice is kept for
    // the next import, even if opening it fails afterwards.
    if (!QFileInfo::exists(path)) {
        path = Interaction::current().openFileName(QStringLiteral("Datenbank des Befundprogramms TVLOOE suchen"),
                                                   QFileInfo(path).absolutePath(),
                                                   QStringLiteral("Access-Datenbanken (*.mdb)"));
        if (path.isEmpty())
            return;
        clsTVLOOEDatabase::KeepPath(path);
    }
    clsTVLOOEDatabase outside;
    if (!outside.Open(path)) {
        Globales::ShowMessage(outside.Error() + QStringLiteral("\r\n\r\nEs wurde nichts übernommen."),
                              MsgStyle::Exclamation, QStringLiteral("TVLOOE-Daten"));
        return;
    }
    clsDatabase company;
    if (!company.IsOpen())
        return;
    Globales::MouseBusy();
    try {
        // Holds references to the reader and the connection; both owners are declared before it
        // and so outlive it.
        TVLOOEImport import(outside.Reader(), company.GetConnection());
        // Comes before the log file is created, so a failed read leaves no empty log behind.
        if (!import.Load()) {
            Globales::MouseNormal();
            Globales::ShowMessage(import.Error() + QStringLiteral("\r\n\r\nEs wurde nichts übernommen."),
                                  MsgStyle::Exclamation, QStringLiteral("TVLOOE-Daten"));
            return;
        }
        // The time to the second in the name gives each run a file of its own beside the program.
        QFile log(QDir(Globales::AppPath())
                      .filePath(QStringLiteral("TVLOOE_Import_Log_%1.txt")
                                    .arg(Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")))));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(-1, QStringLiteral("Die Protokolldatei %1 kann nicht angelegt werden: %2")
                                   .arg(QDir::toNativeSeparators(log.fileName()), log.errorString()));
        import.Run(log);
        // Closed first, so that the document opened below is complete on disk. This point is
        // reached after a stopped run as well, and the user then sees in the log where it ended.
        log.close();
        Globales::MouseNormal();
        Interaction::current().openDocument(log.fileName());
    } catch (const AppError& e) {
        // An error may arrive while the busy pointer is still set, so it is put back before the
        // message appears.
        Globales::MouseNormal();
        clsErrHandler::Report(e);
    }
}
