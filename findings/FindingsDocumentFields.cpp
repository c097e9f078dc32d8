/*
 * Builds the list of names and texts that fills a findings document. Collect runs the families in
 * a fixed order, and all of them write into one Collector, which keeps the first place and the
 * last value of a name. Single records go in under a plain prefix; chimneys, installations and
 * defects go into numbered slots, whose unused rest is cleared and reported. Later steps rely on
 * earlier ones: the firm's header is completed from fields already collected, and the text for no
 * defects overwrites a slot just cleared.
 */
#include "findings/FindingsDocumentFields.h"

#include "core/db/Connection.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/RtfConverter.h"

#include <QDateTime>
#include <QHash>
#include <functional>

namespace FindingsDocumentFields {
namespace {

// The sections are for positive, negative, zero and null values, so a zero shows as 0 without
// decimals.
const QString kNumberPattern = QStringLiteral("#,##0.00;-#,##0.00;0;0");
const QString kTicked = QString(QChar(0x00FE)); // the check mark of the Wingdings font
const QString kUnticked = QStringLiteral("o");  // its empty box
constexpr int kLogInformation = 4;

// How a family writes its columns.
struct Style {
    bool graphic = false; // yes/no columns also as Grafisch_ and GrafInve_
    bool numbers = false; // doubles in the number pattern
};
// Used for the customer and the defects; the findings record, the firm, the chimneys and the
// installations use kGraphic.
constexpr Style kPlain{false, false};
constexpr Style kGraphic{true, true};

// The seven fields of an address block, in the order the names take them.
struct Block {
    const char* titel;
    const char* vorname;
    const char* name1;
    const char* name2;
    const char* str;
    const char* plz;
    const char* ort;
};
constexpr Block kObject{"Titel", "Vorname", "Name1", "Name2", "Str", "PLZ", "Ort"};
constexpr Block kBilling{"Rechtitel", "RechVorname", "Rechname1", "Rechname2", "RechStr", "RPLZ", "RechOrt"};
constexpr Block kOwner{"EigentuemerTitel", "EigentuemerVorname", "EigentuemerName1", "EigentuemerName2",
                       "EigentuemerStr",   "EigentuemerPLZ",     "EigentuemerORT"};
// The field names end in these whichever block supplies the values, so a template need not know
// which address was taken. The order must match that of Block.
const char* const kSuffixes[] = {"Titel", "Vorname", "Name1", "Name2", "Str", "PLZ", "ORT"};

// Every slot is written, filled or cleared, so a customer gives some 3,700
// fields whatever he holds: room for them is made once.
constexpr int kExpectedFields = 4096;

// Keeps the fields in the order their names first came, with index_ giving the place of a name
// counted from 1, so that the hash's default of 0 can mean a new name.
class Collector {
public:
    Collector() {
        fields_.reserve(kExpectedFields);
        index_.reserve(kExpectedFields);
    }

    void add(const QString& name, const QString& value) {
        // Cut before the look-up, so names that agree in their first 40 characters share one place
        // and the later value wins.
        const QString key = name.left(kNameLength);
        // One look-up: a new name finds 0 and gets its place (+ 1).
        int& place = index_[key];
        if (place != 0) {
            fields_[place - 1].second = value;
            return;
        }
        fields_.append({key, value});
        // Taken after the append, the size is the new index plus 1: the first field gets place 1
        // and lies at fields_[0].
        place = int(fields_.size());
    }

    // One column of a source row under the prefix (and its graphic names).
    void column(const QString& prefix, const Field& field, const Style& style) {
        if (field.Type == AdoType::Boolean) {
            // Since nothing is added, a value that an earlier row gave under the same name also
            // stays.
            if (field.Value.isNull())
                return; // neither yes nor no: the template keeps its blank
            const bool yes = field.Value.toBool();
            add(prefix + field.Name, yes ? QStringLiteral("Ja") : QStringLiteral("Nein"));
            if (style.graphic) {
                // The longer names reach the 40-character cut sooner: "Fang01_Grafisch_" already
                // takes 16, which leaves 24 for the column's own name.
                add(graphicName(prefix, field.Name), yes ? kTicked : kUnticked);
                add(inverseName(prefix, field.Name), yes ? kUnticked : kTicked);
            }
            return;
        }
        add(prefix + field.Name, valueText(field, style.numbers));
    }

    // Every column of the current row.
    void row(const QString& prefix, const Recordset& rs, const Style& style) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            column(prefix, rs.FieldAt(i), style);
    }

    // An unused slot: every column empty, the graphic boxes unticked.
    void clearedSlot(const QString& prefix, const QList<Field>& columns, const Style& style) {
        // The same names are written as for a filled slot. Both boxes are left unticked here,
        // whereas a filled yes/no column ticks exactly one of the two.
        for (const Field& field : columns) {
            add(prefix + field.Name, QString(QLatin1String("")));
            if (style.graphic && field.Type == AdoType::Boolean) {
                add(graphicName(prefix, field.Name), kUnticked);
                add(inverseName(prefix, field.Name), kUnticked);
            }
        }
    }

    // The value given under the name; empty when none was.
    QString value(const QString& name) const {
        // Needs the same cut as add, or a long name would not be found.
        const int place = index_.value(name.left(kNameLength));
        return place == 0 ? QString() : fields_[place - 1].second;
    }

    // Moves the list out while index_ keeps its places, so the collector must not be used
    // afterwards.
    FieldList take() { return std::move(fields_); }

private:
    static QString graphicName(const QString& prefix, const QString& column) {
        return prefix + QStringLiteral("Grafisch_") + column;
    }
    static QString inverseName(const QString& prefix, const QString& column) {
        return prefix + QStringLiteral("GrafInve_") + column;
    }

    static QString valueText(const Field& field, bool numbers) {
        const QVariant& value = field.Value;
        if (value.isNull())
            return QString(QLatin1String(""));
        if (numbers && (field.Type == AdoType::Double || field.Type == AdoType::Single))
            return Globales::Format(value, kNumberPattern);
        // A date at midnight is taken as a date without a time and shown in the short form; one
        // with a time of day falls through to the general format below.
        if (field.Type == AdoType::Date) {
            const QDateTime moment = value.toDateTime();
            if (moment.isValid() && moment.time() == QTime(0, 0))
                return Globales::Format(QVariant(moment.date()), QStringLiteral("Short Date"));
        }
        return Globales::Format(value);
    }

    QList<std::pair<QString, QString>> fields_;
    QHash<QString, int> index_;
};

// A missing column and a Null both give an empty text, so callers cannot tell them apart.
QString textOf(const Recordset& rs, const char* column) {
    const int index = rs.FieldIndex(QString::fromLatin1(column));
    if (index < 0)
        return {};
    const QVariant value = rs.Value(index);
    return value.isNull() ? QString() : value.toString();
}

// A name of a single character, such as a lone dash or blank, counts as not filled in.
bool nameLongerThanOne(const Recordset& rs, const char* column) {
    return textOf(rs, column).size() > 1;
}

// Writes the block's columns under the common suffixes. With the billing block and the prefix
// "Adresse_ErgehtAn", Rechname1 becomes Adresse_ErgehtAnName1. The suffix argument comes last, as
// in Adresse_Name1_2.
void addBlock(Collector& fields, const QString& prefix, const QString& suffix, const Recordset& rs,
              const Block& block) {
    const char* const columns[] = {block.titel, block.vorname, block.name1, block.name2,
                                   block.str,   block.plz,     block.ort};
    for (int i = 0; i < 7; ++i)
        fields.add(prefix + QString::fromLatin1(kSuffixes[i]) + suffix, textOf(rs, columns[i]));
}

// A list shorter than seven is allowed: value(i) gives an empty text past its end.
void addValues(Collector& fields, const QString& prefix, const QString& suffix, const QStringList& values) {
    for (int i = 0; i < 7; ++i)
        fields.add(prefix + QString::fromLatin1(kSuffixes[i]) + suffix, values.value(i));
}

// The addressee is the billing address if it has a name, else the owner, else the object itself.
// The whole block is taken from one source; single empty columns are not filled from another.
const Block& addresseeBlock(const Recordset& customer) {
    if (nameLongerThanOne(customer, "Rechname1"))
        return kBilling;
    if (nameLongerThanOne(customer, "EigentuemerName1"))
        return kOwner;
    return kObject;
}

// Same choice as addresseeBlock but with the owner ahead of the billing address.
const Block& ownerBlock(const Recordset& customer) {
    if (nameLongerThanOne(customer, "EigentuemerName1"))
        return kOwner;
    if (nameLongerThanOne(customer, "Rechname1"))
        return kBilling;
    return kObject;
}

// The addressee ticked in the findings window, twice (Adresse_ and _2).
void addChosenAddressee(Collector& fields, Connection& connection, const Recordset& customer, long addressee) {
    const QString prefix = QStringLiteral("Adresse_");
    const auto both = [&](const Block& block) {
        addBlock(fields, prefix, QString(), customer, block);
        addBlock(fields, prefix, QStringLiteral("_2"), customer, block);
    };
    // The fixed addresses have negative numbers, so they cannot clash with the row IDs handled
    // below. A fixed address is written as it stands, without falling back to another block when
    // its name is empty. Adresse_Art is set for these three alone.
    switch (addressee) {
    case ObjectAddress:
        fields.add(QStringLiteral("Adresse_Art"), QStringLiteral("Objektadresse"));
        both(kObject);
        return;
    case BillingAddress:
        fields.add(QStringLiteral("Adresse_Art"), QStringLiteral("Rechnungsadresse"));
        both(kBilling);
        return;
    case OwnerAddress:
        fields.add(QStringLiteral("Adresse_Art"), QString::fromUtf8("Eigentümeradresse"));
        both(kOwner);
        return;
    default:
        break;
    }
    RecordsetPtr person =
        connection.Execute(QStringLiteral("SELECT * FROM BefundAnsprechpartner WHERE ID = ") + QString::number(addressee));
    // The chosen row may no longer exist; the object address then stands in.
    if (person->Eof()) {
        both(kObject);
        return;
    }
    // The positions follow kSuffixes: the name goes to Name1, the function to Name2 and the street
    // to Str. APPLZOrt goes whole into the PLZ field, and ORT stays empty.
    const QStringList values{QString(), QString(), textOf(*person, "APName"), textOf(*person, "APFunktion"),
                             textOf(*person, "APStrasse"), textOf(*person, "APPLZOrt"), QString()};
    addValues(fields, prefix, QString(), values);
    addValues(fields, prefix, QStringLiteral("_2"), values);
}

void logFailure(const QString& family, const AppError& error) {
    Globales::WriteLog(QStringLiteral("Befundfelder '%1' nicht gelesen: %2").arg(family, error.err.Description),
                       kLogInformation);
}

// Families 1 to 5: the customer with his authority and his addresses.
void addCustomer(Collector& fields, Connection& connection, const Request& request) {
    // A customer whose authority is missing still has his own fields.
    RecordsetPtr customer = connection.Execute(
        QStringLiteral("SELECT DS.*, BEHOERDE.Behoerdenummer, BEHOERDE.Behoerdename, BEHOERDE.Ansprechpartner, "
                       "BEHOERDE.Strasse, BEHOERDE.PLZ As BehoerdePLZ, BEHOERDE.Ort as BehoerdeOrt FROM DS LEFT "
                       "JOIN BEHOERDE ON DS.BehoerdeID = BEHOERDE.ID WHERE DS.ID = ") +
        QString::number(request.customerId));
    // Without a customer row no Kunde_ or Adresse_ field is given at all, not even an empty one.
    if (customer->Eof())
        return;
    // The query renames the authority's PLZ and Ort because the customer has columns of the same
    // names, which would otherwise share one field here.
    fields.row(QStringLiteral("Kunde_"), *customer, kPlain);
    addBlock(fields, QStringLiteral("Adresse_ErgehtAn"), QString(), *customer, addresseeBlock(*customer));
    addBlock(fields, QStringLiteral("Adresse_Objekt"), QString(), *customer, kObject);
    addBlock(fields, QStringLiteral("Adresse_Eigentuemer"), QString(), *customer, ownerBlock(*customer));
    if (request.addressee != NoAddressee)
        addChosenAddressee(fields, connection, *customer, request.addressee);
}

// Every row under the prefix, a later row replacing an earlier one.
void addRows(Collector& fields, Connection& connection, const QString& prefix, const QString& sql) {
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    for (; !rows->Eof(); rows->MoveNext())
        fields.row(prefix, *rows, kGraphic);
}

// The number is padded to two digits: family "Fang" and slot 3 give "Fang03_".
QString slotPrefix(const QString& family, int slot) {
    return family + QStringLiteral("%1_").arg(slot, 2, 10, QLatin1Char('0'));
}

// Rows in numbered slots (prefix + "01_" ...); the slots after the last row
// are cleared and named in `unused`. Returns the number of rows.
int addSlots(Collector& fields, Connection& connection, const QString& family, const QString& sql,
             int slotCount, const Style& style, int* rowsLeftOut, QStringList& unused) {
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    // Copied before the rows are walked, so the columns are known even when the query returns no
    // row. Clearing a slot uses their names and types, not their values.
    QList<Field> columns;
    for (int i = 0; i < rows->FieldCount(); ++i)
        columns.append(rows->FieldAt(i));
    int slot = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        // The remaining rows are still walked to count them. With 17 chimneys and 15 slots, two
        // are left out and 17 is returned.
        if (slot == slotCount) {
            ++*rowsLeftOut;
            continue;
        }
        ++slot;
        fields.row(slotPrefix(family, slot), *rows, style);
    }
    // With two chimneys, slots 03 to 15 are cleared and their prefixes reported.
    for (int empty = slot + 1; empty <= slotCount; ++empty) {
        fields.clearedSlot(slotPrefix(family, empty), columns, style);
        unused.append(slotPrefix(family, empty));
    }
    // The counter is added as a whole, so the caller must pass it in as 0.
    return slot + *rowsLeftOut;
}

} // namespace

QString NoDefectText() {
    return QString::fromUtf8("Keine sichtbaren Mängel festgestellt.");
}

// The firm's head lines stand in for a findings header it has not written.
void addHeadWhereNoHeader(Collector& fields) {
    const QString header = QStringLiteral("Firmenstamm_Befundkopf");
    // The header may be RTF, which holds formatting codes even when it shows nothing, so its plain
    // text decides.
    if (!RtfConverter::toPlainText(fields.value(header)).trimmed().isEmpty())
        return;
    QStringList lines;
    for (int i = 1; i <= 5; ++i) {
        // Read from the collected fields, so the firm's row must have been added before. Blank
        // lines are dropped without leaving a gap.
        const QString line = fields.value(QStringLiteral("Firmenstamm_Firmenkopf%1").arg(i));
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    if (!lines.isEmpty())
        fields.add(header, lines.join(QLatin1Char('\n')));
}

FieldList Collect(Connection& connection, const Request& request, QStringList* unusedSlots) {
    Collector fields;
    QStringList unused;
    const QString customer = QString::number(request.customerId);
    // Catches AppError and nothing else; other exceptions leave Collect. Fields added before the
    // failure stay. If a slot family's query cannot be opened, its slots are neither cleared nor
    // reported as unused.
    const auto family = [](const QString& name, const std::function<void()>& collect) {
        try {
            collect();
        } catch (const AppError& error) {
            logFailure(name, error);
        }
    };
    family(QStringLiteral("Kunde"), [&] { addCustomer(fields, connection, request); });
    // The rows come in order of ID and overwrite one another, so the record with the highest ID
    // prevails.
    family(QStringLiteral("Befund"), [&] {
        addRows(fields, connection, QStringLiteral("Befund_"),
                QStringLiteral("SELECT * FROM Befunde WHERE IDDS = ") + customer + QStringLiteral(" ORDER BY ID"));
    });
    family(QStringLiteral("Firmenstamm"), [&] {
        addRows(fields, connection, QStringLiteral("Firmenstamm_"), QStringLiteral("SELECT TOP 1 * FROM FS"));
        addHeadWhereNoHeader(fields);
    });
    // Declared outside the families because the log entry below needs all three, also after one of
    // them has failed.
    int chimneysLeftOut = 0;
    int installationsLeftOut = 0;
    int defectsLeftOut = 0;
    family(QStringLiteral("Fang"), [&] {
        addSlots(fields, connection, QStringLiteral("Fang"),
                 QStringLiteral("SELECT * FROM BefundFang WHERE IDKunde = ") + customer +
                     QStringLiteral(" ORDER BY Fangnummer, ID"),
                 kChimneySlots, kGraphic, &chimneysLeftOut, unused);
    });
    family(QStringLiteral("Anlage"), [&] {
        // The customer condition stays in force beside the ID, so an installation of another
        // customer gives no row and all slots are cleared.
        const QString only = request.installationId != 0
                                 ? QStringLiteral("ID = ") + QString::number(request.installationId) +
                                       QStringLiteral(" AND ")
                                 : QString();
        addSlots(fields, connection, QStringLiteral("Anlage"),
                 QStringLiteral("SELECT * FROM BefundAnlage WHERE ") + only + QStringLiteral("IDKunde = ") +
                     customer + QStringLiteral(" ORDER BY Anlagenummer, ID"),
                 kInstallationSlots, kGraphic, &installationsLeftOut, unused);
    });
    family(QStringLiteral("Mangel"), [&] {
        const int defects = addSlots(fields, connection, QStringLiteral("Mangel"),
                                     QStringLiteral("SELECT * FROM MangelKunde WHERE KundenID = ") +
                                         customer + QStringLiteral(" ORDER BY Nummer, ID"),
                                     kDefectSlots, kPlain, &defectsLeftOut, unused);
        // Reached only when the query has succeeded: a failed one must not make the document state
        // that there are no defects. The prefix is taken off the unused list so that the line with
        // this text is kept.
        if (defects == 0) {
            fields.add(QStringLiteral("Mangel01_beschreibung"), NoDefectText());
            unused.removeAll(slotPrefix(QStringLiteral("Mangel"), 1));
        }
    });
    if (chimneysLeftOut + installationsLeftOut + defectsLeftOut > 0)
        Globales::WriteLog(QStringLiteral("Befunddokument Kunde %1: %2 Fänge, %3 Feuerstätten und %4 Mängel über "
                                          "die letzte Stelle der Vorlage hinaus nicht ausgegeben")
                               .arg(customer)
                               .arg(chimneysLeftOut)
                               .arg(installationsLeftOut)
                               .arg(defectsLeftOut),
                           kLogInformation);
    if (unusedSlots)
        *unusedSlots = unused;
    return fields.take();
}

} // namespace FindingsDocumentFields
