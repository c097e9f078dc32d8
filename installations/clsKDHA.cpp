/*
 * Describes the lookup table KDBrennstoffarten and reads the flue-gas constants out of its rows.
 * The definition goes to InstallationLookup, which holds the rows and the current position. Single
 * constants are fetched by finding a row first and then reading it; the full list comes from a
 * walk over the rows. Both ways move the one shared current row, so a caller that is itself
 * stepping through the rows loses its place.
 */
#include "installations/clsKDHA.h"

#include "core/util/AppError.h"
#include "core/util/ValueReading.h"

const InstallationLookupDefinition& clsKDHA::TableDefinition() {
    // Both SQL texts sort by Brennstoffnummer. AlleKonstanten returns the rows in the order in
    // which they were read, so its number order rests on that clause.
    static const InstallationLookupDefinition definition{
        .table =
            {.className = "clsKDHA",
             .table = "KDBrennstoffarten",
             .keyColumn = "Brennstoffnummer",
             .selectSql = "SELECT * FROM KDBrennstoffarten ORDER BY Brennstoffnummer",
             .windowName = "frmKDHA",
             .gridName = "cgKDHA",
             .caption = {"Tabelle Brennstoffarten"},
             .newRowCaption = {"Neue Zeile", "righi nuovi", LangText::Firm},
             .newButton = "Neu",
             .helpContext = 198,
             .formKey = "Brennstoffarten",
             .dataset = "Brennstoffarten",
             .printSql = "SELECT * FROM KDBrennstoffarten ORDER BY Brennstoffnummer",
             .refuseAll = {"Sie können nicht alle Brennstoffarten löschen. Mindestens 1 Brennstoffart muß in "
                           "der Datenbank "
                           "vorhanden sein, um das Funktionieren von Ruvol7100 zu gewährleisten!"},
             .askDelete = {"Wollen Sie diese Brennstoffart wirklich löschen?"},
             .noForm = {},
             .columns = {{.field = "Brennstoffnummer", .header = {"Nummer"}, .alignment = Qt::AlignRight},
                         {.field = "Brennstoffname", .header = {"Brennstoffbezeichnung"}},
                         {.field = "A2", .header = {"A2"}, .alignment = Qt::AlignRight},
                         {.field = "B", .header = {"B"}, .alignment = Qt::AlignRight},
                         {.field = "f", .header = {"f"}, .alignment = Qt::AlignRight},
                         {.field = "CO2max", .header = {"CO2 max"}, .alignment = Qt::AlignRight}},
             .fields = {{.label = "Nummer",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDBrennstoffarten;Brennstoffnummer;N",
                         .maxLength = 0,
                         .name = "Text1"},
                        {.label = "Brennstoffbezeichnung",
                         .kind = FieldKind::Text,
                         .tag = "DB;KDBrennstoffarten;Brennstoffname;A",
                         .maxLength = 50,
                         .name = "Text2"},
                        {.label = "A2",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDBrennstoffarten;A2;N",
                         .maxLength = 0,
                         .name = "Text3"},
                        {.label = "B",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDBrennstoffarten;B;N",
                         .maxLength = 0,
                         .name = "Text4"},
                        {.label = "f",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDBrennstoffarten;f;N",
                         .maxLength = 0,
                         .name = "Text5"},
                        {.label = "CO2 max",
                         .kind = FieldKind::Number,
                         .tag = "DB;KDBrennstoffarten;CO2max;N",
                         .maxLength = 0,
                         .name = "Text6"}},
             .options = EditorOption::SelectAllOnFocus,
             .language = Globales::German},
        .textColumn = "Brennstoffname",
        .singular = "Brennstoffart",
        .referringTable = "KDKesseldaten",
        .referringColumn = "HAR"};
    return definition;
}

clsKDHA::clsKDHA() : InstallationLookup(TableDefinition()) {}

// An empty table is left alone, because there is no first row to go to.
void clsKDHA::MoveFirst() {
    try {
        if (IsOpen() && Rows()->RecordCount() > 0)
            Rows()->MoveFirst();
    } catch (const AppError&) {
        // stays where it was
    }
}

// Stops at the end: once Eof is true, further calls change nothing.
void clsKDHA::MoveNext() {
    try {
        if (IsOpen() && !Rows()->Eof())
            Rows()->MoveNext();
    } catch (const AppError&) {
        // stays where it was
    }
}

// IsOpen is tested first, so Rows() is not dereferenced without an open table and a loop over the
// rows ends at once.
bool clsKDHA::Eof() const {
    return !IsOpen() || Rows()->Eof();
}

QVariant clsKDHA::FeldByName(const QString& column) const {
    return CurrentValue(column);
}

// Reads the row that is current now, so the caller has to position it first.
FlueGas::FuelConstants clsKDHA::CurrentConstants() const {
    const auto constant = [this](const char* column) {
        // A value that cannot be read as a number counts as 0, so one empty column does not spoil
        // the other three constants.
        return Globales::ReadNumber(CurrentValue(QString::fromLatin1(column))).value_or(0.0);
    };
    // The column is written f in the definition and F here; this works because columns are looked
    // up without regard to case.
    return {.co2max = constant("CO2max"), .a2 = constant("A2"), .b = constant("B"), .f = constant("F")};
}

// A successful search leaves the found fuel kind as the current row, which is what
// CurrentConstants then reads.
FlueGas::FuelConstants clsKDHA::Konstanten(const QVariant& brennstoffNummer) {
    const std::optional<double> number = Globales::ReadNumber(brennstoffNummer);
    // The number is cut to an integer before the search: 3.0 and 3.7 both look for
    // BrennstoffNummer = 3. An unreadable number skips the search, so the current row stays where
    // it was.
    if (!number || !Find(QStringLiteral("BrennstoffNummer = ") + QString::number(qint64(*number))))
        return {};
    return CurrentConstants();
}

QList<FlueGas::FuelConstants> clsKDHA::AlleKonstanten() {
    QList<FlueGas::FuelConstants> fuels;
    // Starts from the first row whatever the position was, and ends past the last one; the old
    // position is not restored.
    for (MoveFirst(); !Eof(); MoveNext())
        fuels.append(CurrentConstants());
    return fuels;
}
