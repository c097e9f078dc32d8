// The findings documents on the benchmark firm, each beside its anchor: the
// fields of customer 1 (15 chimneys, 15 installations, 20 defects) beside
// the same fields built from the same rows read through SQLite's C API, the
// two alternating and giving the same names and texts; a batch of 200 and of 1,000
// due inspection reports written as documents (no printing) beside the same
// number of documents filled by a plain loop over DocxDocument with values
// prepared once; the list "Befundübersicht" of 20,000 due installations to a
// PDF file beside the same rows painted with QPdfWriter, the two alternating
// (speed and the growth of the peak memory).
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "core/base/AppPath.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DocxDocument.h"
#include "core/util/Format.h"
#include "core/util/RtfConverter.h"
#include "findings/DueFindingsPrint.h"
#include "findings/FindingsDocumentFields.h"
#include "findings/clsBefundung.h"
#include "testsupport/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const int kFirm = BenchFirm::Customers();

// The environment is built on the first call and lives until the program ends. useFirm() calls
// this before it asks for an application path or writes the registry, so the environment is in
// place by then.
TestEnvironment& environment() {
    static TestEnvironment env;
    return env;
}

// The firm as company 1 with the shipped findings templates and forms.
QString useFirm() {
    // An empty path means that nothing is set up yet. The first call copies the firm and the
    // forms, and later calls skip to the registry value and return the same path, so all
    // benchmarks work on one database file.
    static QString copy;
    environment();
    if (copy.isEmpty()) {
        const QString firm = BenchFirm::Ensure({kFirm});
        copy = Globales::AppFile(QStringLiteral("firm.db"));
        // QFile::copy does not overwrite, so a firm.db already in the application folder ends the
        // run here too.
        if (!QFile::copy(firm, copy))
            qFatal("cannot copy the benchmark firm");
        // QFile::copy carries the permissions over from its source. A read-only benchmark firm
        // would otherwise give a copy that cannot be written.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QDir shipped(QStringLiteral(RUVOL_SOURCE_FORMS));
        for (const char* name : {"Formulare.txt", "Befunduebersicht.lst"})
            QFile::copy(shipped.filePath(QLatin1String(name)), Globales::AppFile(QLatin1String(name)));
        // The folder has to exist before the templates are copied, because QFile::copy creates no
        // directories.
        QDir().mkpath(Globales::AppFile(QStringLiteral("Listen")));
        const QDir templates(shipped.filePath(QStringLiteral("Listen")));
        for (const QString& name : templates.entryList({QStringLiteral("*.dotx")}))
            QFile::copy(templates.filePath(name), Globales::AppFile(QStringLiteral("Listen/") + name));
    }
    // Set on every call, not just the first, so each benchmark names this copy as its data source
    // before it constructs a clsDatabase.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), copy);
    return copy;
}

// --- The fields of one customer ------------------------------------------------------

// The fields of a customer's documents built from the same six reads
// through the C API, in the program's order and with its texts: every
// column under its family's prefix (yes/no as "Ja"/"Nein", with the ticked
// and empty boxes where the family draws them; dates and numbers as the
// documents show them), the three address blocks, the firm's head lines
// where it has no findings header, and the chimneys, installations and
// defects in their numbered slots, the unused ones cleared.
class AnchorFields {
public:
    using Fields = QList<std::pair<QString, QString>>;

    // The six reads prepared once, each column's name and kind read once.
    explicit AnchorFields(sqlite3* db)
        : customer_(db,
                    "SELECT DS.*, B.Behoerdenummer, B.Behoerdename, B.Ansprechpartner, B.Strasse, B.PLZ AS "
                    "BehoerdePLZ, B.Ort AS BehoerdeOrt FROM DS LEFT JOIN Behoerde B ON DS.BehoerdeID = B.ID "
                    "WHERE DS.ID = ?1"),
          record_(db, "SELECT * FROM Befunde WHERE IDDS = ?1 ORDER BY ID"),
          firm_(db, "SELECT * FROM FS LIMIT 1"),
          chimneys_(db, "SELECT * FROM BefundFang WHERE IDKunde = ?1 ORDER BY Fangnummer, ID"),
          installations_(db, "SELECT * FROM BefundAnlage WHERE IDKunde = ?1 ORDER BY Anlagenummer, ID"),
          defects_(db, "SELECT * FROM MangelKunde WHERE KundenID = ?1 ORDER BY Nummer, ID") {}

    // Starts from empty lists and adds the families in a fixed order. The order matters twice: a
    // name added again replaces the earlier value in its old place, and the digest in fieldsLine()
    // covers the sequence as well as the texts.
    Fields collect(int customer) {
        fields_.clear();
        index_.clear();
        fields_.reserve(4096);
        index_.reserve(4096);
        // The row found here stays current until done(). The two textOf() calls and the three
        // address blocks below read from it directly, not from the collected fields.
        if (customer_.bind(customer).row()) {
            addRow(QStringLiteral("Kunde_"), customer_, false);
            const QString billing = textOf(customer_, kBilling.columns[2]);
            const QString owner = textOf(customer_, kOwner.columns[2]);
            // A name counts only from two characters on, so a single blank or dash is treated as
            // none. With the billing name empty and the owner "Huber", both blocks use the owner's
            // columns; with only a billing name, both use the billing columns. With both names
            // given, the addressee is the billing name and the owner block the owner. With
            // neither, both fall back to the object's address.
            const Block& addressee = billing.size() > 1 ? kBilling : owner.size() > 1 ? kOwner : kObject;
            const Block& ownerBlock = owner.size() > 1 ? kOwner : billing.size() > 1 ? kBilling : kObject;
            addBlock(QStringLiteral("Adresse_ErgehtAn"), addressee);
            addBlock(QStringLiteral("Adresse_Objekt"), kObject);
            addBlock(QStringLiteral("Adresse_Eigentuemer"), ownerBlock);
        }
        // The reset comes after the address blocks, which still need the row, and also runs when
        // no customer was found. SQLite refuses a new value for a statement that has been stepped
        // and not reset, so the next collect() depends on it.
        customer_.done();
        // Several rows for one customer write to the same names, so the row with the highest ID
        // wins. The exception is an empty yes/no column, which adds nothing and leaves the earlier
        // row's value standing.
        addRows(QStringLiteral("Befund_"), record_.bind(customer));
        addRows(QStringLiteral("Firmenstamm_"), firm_);
        // Has to follow the firm's row, because it looks up the header and the head lines among
        // the fields already collected.
        addHeadWhereNoHeader();
        addSlots(QStringLiteral("Fang"), chimneys_.bind(customer), 15, true);
        addSlots(QStringLiteral("Anlage"), installations_.bind(customer), 15, true);
        // The sentence for "no defects" is added after addSlots() has cleared all 20 slots; added
        // before, it would be blanked again. Names are matched by exact case, so it replaces the
        // cleared field only if the column is spelled the same way, and otherwise becomes a
        // further field.
        if (addSlots(QStringLiteral("Mangel"), defects_.bind(customer), 20, false) == 0)
            add(QStringLiteral("Mangel01_beschreibung"),
                QString::fromUtf8("Keine sichtbaren Mängel festgestellt."));
        return fields_;
    }

private:
    // Chosen once per column from its declared type, it decides how addColumn() turns the value
    // into text.
    enum class Kind { YesNo, Date, Floating, Other };
    struct Column {
        QString name;
        Kind kind;
    };

    // A read with its columns.
    struct Read {
        Read(sqlite3* db, const char* sql) : statement(db, sql) {
            // The columns are stored in result order, so an index into this list is also the
            // column index for the sqlite3_column calls.
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // SQLite gives no declared type for a result column that is an expression; the
                // null pointer becomes an empty array and the column falls to Other. Only the
                // beginning is compared, so "DOUBLE PRECISION" counts as Floating, while a plain
                // "DATE" does not count as Date.
                const QByteArray declared = QByteArray(sqlite3_column_decltype(statement, c)).toUpper();
                const Kind kind = declared.startsWith("BOOLEAN")    ? Kind::YesNo
                                  : declared.startsWith("DATETIME") ? Kind::Date
                                  : declared.startsWith("DOUBLE") || declared.startsWith("REAL")
                                      ? Kind::Floating
                                      : Kind::Other;
                columns.append({QString::fromUtf8(sqlite3_column_name(statement, c)), kind});
            }
        }
        // Expects a statement that is fresh or was reset by done(). Returns the read itself so
        // that the call can be chained into row() or handed to addRows() and addSlots().
        Read& bind(int id) {
            sqlite3_bind_int(statement, 1, id);
            return *this;
        }
        bool row() { return statement.row(); }
        // A reset keeps the compiled statement, so the next collection only binds a new number
        // instead of preparing the SQL again.
        void done() { sqlite3_reset(statement); }
        PreparedStatement statement;
        QVector<Column> columns;
    };

    // The seven columns stand in the order of the suffixes in addBlock(), and index 2 is the name
    // that collect() tests to choose a block. An entry moved in one block has to be moved in the
    // others and in the suffixes as well.
    struct Block {
        const char* columns[7];
    };
    static constexpr Block kObject{{"Titel", "Vorname", "Name1", "Name2", "Str", "PLZ", "Ort"}};
    static constexpr Block kBilling{
        {"Rechtitel", "RechVorname", "Rechname1", "Rechname2", "RechStr", "RPLZ", "RechOrt"}};
    static constexpr Block kOwner{{"EigentuemerTitel", "EigentuemerVorname", "EigentuemerName1",
                                   "EigentuemerName2", "EigentuemerStr", "EigentuemerPLZ", "EigentuemerORT"}};

    // Goes by the type of the stored value, and by the declared kind only for integers: a whole
    // number in a Floating column becomes a double, so 3 is formatted like 3.0. NULL gives an
    // invalid QVariant, which addColumn() recognises with isNull().
    static QVariant valueOf(const Read& read, int c) {
        sqlite3_stmt* rows = read.statement;
        switch (sqlite3_column_type(rows, c)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return read.columns[c].kind == Kind::Floating
                       ? QVariant(sqlite3_column_double(rows, c))
                       : QVariant(qlonglong(sqlite3_column_int64(rows, c)));
        case SQLITE_FLOAT:
            return sqlite3_column_double(rows, c);
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)));
        }
    }

    // Takes the first column whose name matches regardless of case. A missing column and a NULL
    // both give an empty text, so callers cannot tell them apart.
    static QString textOf(const Read& read, const char* column) {
        for (int c = 0; c < read.columns.size(); ++c)
            if (read.columns[c].name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return valueOf(read, c).toString();
        return {};
    }

    // Names are cut to 40 characters, the longest bookmark name Word accepts. "Anlage01_Grafisch_"
    // already takes 18 of them, which leaves 22 for the column. Names that agree in their first 40
    // characters share one field, and the last value wins.
    void add(const QString& name, const QString& value) {
        const QString key = name.left(40);
        // The index holds the position plus one, because operator[] inserts 0 for a new name and 0
        // therefore has to mean "not there yet". The first field is stored as 1 and found again at
        // fields_[0].
        int& place = index_[key];
        if (place != 0) {
            fields_[place - 1].second = value;
            return;
        }
        fields_.append({key, value});
        place = int(fields_.size());
    }

    void addColumn(const QString& prefix, const Read& read, int c, bool graphic) {
        const Column& column = read.columns[c];
        const QString name = prefix + column.name;
        const QVariant value = valueOf(read, c);
        switch (column.kind) {
        case Kind::YesNo:
            // An empty yes/no value adds none of its three names, whereas the other kinds add a
            // field even for NULL.
            if (value.isNull())
                return;
            add(name, value.toLongLong() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein"));
            if (graphic) {
                // The two boxes are opposites: 1 gives "Ja" with Grafisch_ ticked and GrafInve_
                // empty, 0 gives "Nein" with the boxes swapped.
                add(prefix + QStringLiteral("Grafisch_") + column.name,
                    value.toLongLong() != 0 ? kTicked : kUnticked);
                add(prefix + QStringLiteral("GrafInve_") + column.name,
                    value.toLongLong() != 0 ? kUnticked : kTicked);
            }
            return;
        case Kind::Date: {
            // A time of midnight is taken as a date without a time: "2026-03-01" is shown as a
            // short date, "2026-03-01T08:30:00" keeps its time. Text that is no ISO date, and
            // NULL, go to Format unchanged.
            const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODate);
            if (moment.isValid() && moment.time() == QTime(0, 0))
                add(name, Globales::Format(QVariant(moment.date()), QStringLiteral("Short Date")));
            else
                add(name, Globales::Format(moment.isValid() ? QVariant(moment) : value));
            return;
        }
        case Kind::Floating:
            // The format with two decimals applies only to families read with graphic set. The
            // customer's row, the defects and empty values take the plain Format.
            add(name, graphic && !value.isNull()
                          ? Globales::Format(value, QStringLiteral("#,##0.00;-#,##0.00;0;0"))
                          : Globales::Format(value));
            return;
        case Kind::Other:
            add(name, Globales::Format(value));
            return;
        }
    }

    void addRow(const QString& prefix, const Read& read, bool graphic) {
        for (int c = 0; c < read.columns.size(); ++c)
            addColumn(prefix, read, c, graphic);
    }

    // Reads to the last row and then resets, so the statement is ready for the next collection.
    // The rows share one prefix and so one set of names.
    void addRows(const QString& prefix, Read& read) {
        while (read.row())
            addRow(prefix, read, true);
        read.done();
    }

    // Reads the current row of customer_, so it may be called only between row() and done(). The
    // suffixes are the same for every block, which gives all three addresses the same field names
    // after their prefix.
    void addBlock(const QString& prefix, const Block& block) {
        static const char* const suffixes[] = {"Titel", "Vorname", "Name1", "Name2", "Str", "PLZ", "ORT"};
        for (int i = 0; i < 7; ++i)
            add(prefix + QLatin1String(suffixes[i]), textOf(customer_, block.columns[i]));
    }

    // Looks a name up as it is, without the cut to 40 characters that add() makes, so a longer
    // name would not be found. A missing name gives an empty text and is not entered in the index.
    QString given(const QString& name) const {
        const int place = index_.value(name);
        return place == 0 ? QString() : fields_[place - 1].second;
    }

    void addHeadWhereNoHeader() {
        // The header is reduced to plain text first, so one that holds nothing but RTF formatting
        // counts as empty.
        if (!RtfConverter::toPlainText(given(QStringLiteral("Firmenstamm_Befundkopf"))).trimmed().isEmpty())
            return;
        QStringList lines;
        for (int i = 1; i <= 5; ++i)
            if (const QString line = given(QStringLiteral("Firmenstamm_Firmenkopf%1").arg(i));
                !line.trimmed().isEmpty())
                lines << line;
        if (!lines.isEmpty())
            add(QStringLiteral("Firmenstamm_Befundkopf"), lines.join(QLatin1Char('\n')));
    }

    // The rows in numbered slots, the slots after the last row cleared; the
    // rows read.
    int addSlots(const QString& family, Read& read, int slotCount, bool graphic) {
        // Pads the number to two digits, so the slots run from "Fang01_" to "Fang15_".
        const auto prefix = [&family](int n) {
            return family + QStringLiteral("%1_").arg(n, 2, 10, QLatin1Char('0'));
        };
        // The two counts part once the slots are full: 17 chimneys fill slots 1 to 15, the last
        // two rows are only counted, and 17 is returned.
        int slot = 0, rowCount = 0;
        while (read.row()) {
            ++rowCount;
            if (slot < slotCount)
                addRow(prefix(++slot), read, graphic);
        }
        read.done();
        // Starts after the last slot filled: with 3 rows of 15 it clears slots 4 to 15, with none
        // it clears them all, and with 15 or more it does nothing.
        for (int empty = slot + 1; empty <= slotCount; ++empty) {
            for (const Column& column : std::as_const(read.columns)) {
                add(prefix(empty) + column.name, QString(QLatin1String("")));
                // In a cleared slot both boxes are empty, unlike a filled one, where one of the
                // pair is ticked. The yes/no text itself is blank too, not "Nein".
                if (graphic && column.kind == Kind::YesNo) {
                    add(prefix(empty) + QStringLiteral("Grafisch_") + column.name, kUnticked);
                    add(prefix(empty) + QStringLiteral("GrafInve_") + column.name, kUnticked);
                }
            }
        }
        return rowCount;
    }

    const QString kTicked = QString(QChar(0x00FE));
    const QString kUnticked = QStringLiteral("o");
    Read customer_, record_, firm_, chimneys_, installations_, defects_;
    Fields fields_;
    // Maps each shortened name to its position in fields_ plus one. Both are cleared together, or
    // the positions would point at fields of the last collection.
    QHash<QString, int> index_;
};

// The fields a side collected, counted and summed up in a digest of every
// name and value in their order.
QString fieldsLine(const QList<std::pair<QString, QString>>& fields) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    qsizetype filled = 0;
    for (const auto& [name, value] : fields) {
        // The separators after name and value keep the borders in the digest: without them "ab"
        // with "c" and "a" with "bc" would give the same sum.
        hash.addData(name.toUtf8());
        hash.addData(QByteArrayView("\x1f"));
        hash.addData(value.toUtf8());
        hash.addData(QByteArrayView("\x1e"));
        if (!value.isEmpty())
            ++filled;
    }
    return QStringLiteral("fields %1, filled %2 (%3)")
        .arg(fields.size())
        .arg(filled)
        .arg(QString::fromLatin1(hash.result().toHex().left(12)));
}

constexpr int kCollections = 50;

// The fields of customer 1 collected 50 times, beside the same six reads
// through the C API building the same fields; the two alternate, and both
// must give the same fields with the same texts.
void CollectFields(benchmark::State& state) {
    const QString firm = useFirm();
    clsDatabase db;
    // Declared outside the lambda because run() fills it and check() reads it afterwards; each
    // collection replaces the one before, so the last of the 50 is summed up.
    FindingsDocumentFields::FieldList programFields;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .run =
            [&db, &programFields] {
                for (int i = 0; i < kCollections; ++i)
                    programFields = FindingsDocumentFields::Collect(db.GetConnection(), {1, 0, 0});
            },
        .check = [&programFields] { return fieldsLine(programFields); }};
    // Has to be declared before anchorFields: the prepared statements belong to this connection,
    // and destruction in reverse order ends them first.
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    // The six statements are prepared here, outside run(), so the anchor's 50 collections only
    // bind, step and reset.
    AnchorFields anchorFields(file->handle());
    AnchorFields::Fields collected;
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"),
                                       .run =
                                           [&] {
                                               for (int i = 0; i < kCollections; ++i)
                                                   collected = anchorFields.collect(1);
                                           },
                                       .check = [&collected] { return fieldsLine(collected); }};
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("fields of customer 1 x%1").arg(kCollections),
                                    {program, anchor});
}
// With manual time Google Benchmark reports the time passed to it through the state, not that of
// the whole body, and one iteration means the body runs once.
BENCHMARK(CollectFields)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- The batch of reports ------------------------------------------------------------

// The inspections due in the first half of 2026, as many as asked.
QList<DueFindingsPrint::DueRow> dueRows(int count, DueFindingsPrint::Choice& choice) {
    // The choice is handed back through the parameter because PrintReports() takes it together
    // with the rows. If fewer inspections are due than asked for, mid() returns just those.
    choice.kind = DueFindingsPrint::Ueberpruefung;
    choice.von[0] = QDate(2026, 1, 1);
    choice.bis[0] = QDate(2026, 6, 30);
    choice.vorsetzen = true;
    clsDatabase db;
    return DueFindingsPrint::DueRows(db.GetConnection(), choice).mid(0, count);
}

void BatchReports(benchmark::State& state) {
    useFirm();
    DueFindingsPrint::Choice choice;
    const QList<DueFindingsPrint::DueRow> rows = dueRows(int(state.range(0)), choice);
    clsDatabase db;
    clsBefundung reports;
    int made = 0;
    // Created after the rows are loaded, so the memory they take is not counted as growth of the
    // batch.
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        made = DueFindingsPrint::PrintReports(db.GetConnection(), choice, rows, reports, false);
        environment().interaction().clear();
    }
    // Compared with the rows found, not with the number asked for, so a shorter list still passes;
    // the "documents" counter shows how many were really made.
    if (made != rows.size())
        state.SkipWithError("not every report was made");
    state.counters["documents"] = made;
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(BatchReports)->Apply(BenchFirm::Sizes<200, 1000>)->Unit(benchmark::kMillisecond)->Iterations(1);

// The anchor: the same number of documents from the long report's template,
// every bookmark set from values collected once, each written to its file.
void AnchorDocxLoop(benchmark::State& state) {
    useFirm();
    const int count = int(state.range(0));
    QHash<QString, QString> values;
    {
        // The block closes the database before the measurement begins, so the loop below works
        // from the values in memory.
        clsDatabase db;
        for (const auto& [name, value] : FindingsDocumentFields::Collect(db.GetConnection(), {1, 0, 0}))
            values.insert(name, value);
    }
    const QString templatePath = Globales::AppFile(QString::fromUtf8("Listen/Prüfbericht OÖ Flüssig Lang.dotx"));
    const QString folder = Globales::AppFile(QStringLiteral("anker"));
    QDir().mkpath(folder);
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            // A new document for each pass, so loading the template is part of the cost of every
            // report.
            DocxDocument document;
            QString error;
            if (!document.load(templatePath, &error)) {
                state.SkipWithError("no template");
                return;
            }
            for (const QString& name : document.bookmarkNames()) {
                const QString text = values.value(name);
                // A bookmark with no value of its name and one with an empty value are treated
                // alike: both are set to a single blank.
                document.setBookmarkText(name, text.isEmpty() ? QStringLiteral(" ") : text, &error);
            }
            document.save(folder + QStringLiteral("/%1.docx").arg(i), &error);
        }
    }
    state.counters["documents"] = count;
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(AnchorDocxLoop)->Apply(BenchFirm::Sizes<200, 1000>)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- The list ------------------------------------------------------------------------

// The inspections due from January to April 2026: about 20,000.
DueFindingsPrint::Choice listChoice() {
    DueFindingsPrint::Choice choice;
    choice.kind = DueFindingsPrint::Ueberpruefung;
    // paintOverview() repeats these two dates as literals in its SQL and in its page title. They
    // have to be changed together, or the two sides no longer show the same rows.
    choice.von[0] = QDate(2026, 1, 1);
    choice.bis[0] = QDate(2026, 4, 30);
    choice.nurBenutzt = false;
    return choice;
}

// A NULL column gives a null pointer, which fromUtf8 turns into an empty text.
QString columnText(sqlite3_stmt* rows, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, column)));
}

// The anchor: the same rows through the C API, painted as the list lays
// them out (a customer line per customer, two lines per installation).
// Returns the rows painted.
int paintOverview(sqlite3* db, const QString& pdf) {
    int rowsPainted = 0;
    {
        // The columns are read by position below, 0 for the customer's number up to 17 for the
        // interval, so the select list must keep its order. Sorting by DS.KNR keeps a customer's
        // installations together, which the test for a new customer relies on. The left join keeps
        // installations that have no matching chimney.
        PreparedStatement rows(
            db,
            "SELECT DS.KNR, DS.Titel, DS.Vorname, DS.Name1, DS.Name2, DS.Str, DS.PLZ, DS.Ort, DS.tel, A.AnlageNummer, "
            "A.Bezeichnung1, A.Bezeichnung2, A.Fangnummer, F.Bezeichnung1, A.AnlageInBetrieb, "
            "A.DatumLetzteUeberpruefung, A.DatumNaechsteUeberpruefung, A.IntervallUeberpruefung FROM BefundAnlage A "
            "JOIN DS ON A.IDKunde = DS.ID LEFT JOIN BefundFang F ON A.Fangnummer = F.Fangnummer AND A.IDKunde = "
            "F.IDKunde WHERE A.DatumNaechsteUeberpruefung BETWEEN '2026-01-01' AND '2026-04-30' ORDER BY DS.KNR, A.ID");
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        // Dots per millimetre, about 23.6 at 600 dpi. The page has no margins of its own, so the
        // painting code adds 15 mm itself: a text at x = 0 starts some 354 dots from the paper's
        // edge.
        const double mm = writer.resolution() / 25.4;
        QFont small = AnchorFont(8);
        QFont body = small;
        body.setPointSizeF(10);
        const double top = 15, bottom = 210 - 15 - 8;
        // Starting at the lower limit of 187 mm makes the first room() call open page 1, with no
        // special case for it.
        double y = bottom;
        int page = 0;
        QString customer;
        const auto text = [&](double x, double yy, double w, const QString& value) {
            painter.drawText(QRectF((15 + x) * mm, yy * mm, w * mm, 5 * mm), Qt::AlignLeft | Qt::AlignTop, value);
        };
        // Only the first ten characters are read, so a time after the date is ignored:
        // "2026-03-05T00:00:00" becomes "05.03.2026". An empty or unreadable date is shown as "-".
        const auto day = [&](int column) {
            const QDate date = QDate::fromString(columnText(rows, column).left(10), Qt::ISODate);
            return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
        };
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        // Turns the page only when the height no longer fits. Rows begin at 36 mm, so a page that
        // opens with a customer's line takes 13 installations: 36 + 7 + 13 × 11 = 186, and a
        // fourteenth would pass 187.
        const auto room = [&](double height) {
            if (y + height <= bottom)
                return;
            // The writer already begins with a page, so the first call adds none. On later calls
            // the footer has to be drawn before newPage(), while the painter is still on the old
            // page.
            if (page++ > 0) {
                painter.drawLine(QPointF(15 * mm, bottom * mm), QPointF(282 * mm, bottom * mm));
                text(0, bottom + 2, 267, today);
                writer.newPage();
            }
            painter.setFont(body);
            text(0, top, 200, QString::fromUtf8("Befundübersicht: Überprüfung 01.01.2026 bis 30.04.2026"));
            text(200, top, 67, QStringLiteral("Seite %1").arg(page));
            painter.drawLine(QPointF(15 * mm, (top + 19) * mm), QPointF(282 * mm, (top + 19) * mm));
            y = top + 21;
        };
        while (rows.row()) {
            ++rowsPainted;
            // The customer's line is written only when the number changes, so it is not repeated
            // when his installations run on to the next page.
            if (columnText(rows, 0) != customer) {
                customer = columnText(rows, 0);
                room(7 + 11); // a customer's line stays with his first installation
                painter.setFont(body);
                text(0, y + 1, 25, customer);
                text(25, y + 1, 80,
                     QString(columnText(rows, 1) + QLatin1Char(' ') + columnText(rows, 2) + QLatin1Char(' ') +
                             columnText(rows, 3) + QLatin1Char(' ') + columnText(rows, 4))
                         .trimmed());
                text(105, y + 1, 70, columnText(rows, 5));
                text(175, y + 1, 60, columnText(rows, 6) + QLatin1Char(' ') + columnText(rows, 7));
                text(235, y + 1, 32, columnText(rows, 8));
                y += 7;
            }
            // Cannot turn the page right after a customer's line: 18 mm were reserved above and 7
            // of them used, which leaves the 11 needed here.
            room(11);
            painter.setFont(body);
            text(10, y, 20, QStringLiteral("Anl. ") + columnText(rows, 9));
            text(30, y, 90, columnText(rows, 10) + QLatin1Char(' ') + columnText(rows, 11));
            text(120, y, 30, QStringLiteral("Fang ") + columnText(rows, 12) + QLatin1Char(' ') + columnText(rows, 13));
            // SQLite returns 0 for a NULL read as an integer, so an empty value appears as "nicht
            // in Betrieb".
            text(150, y, 117, sqlite3_column_int(rows, 14) ? QStringLiteral("in Betrieb")
                                                           : QStringLiteral("nicht in Betrieb"));
            painter.setFont(small);
            text(10, y + 5, 85,
                 QString::fromUtf8("Überprüfung: zuletzt ") + day(15) + QString::fromUtf8(" / fällig ") + day(16) +
                     QStringLiteral(" (") + columnText(rows, 17) + QStringLiteral(" M.)"));
            y += 11;
        }
        // Finishes the PDF while the writer still exists. The block then closes statement and file
        // before the function returns, so that the caller can count the pages and take the size.
        painter.end();
    }
    return rowsPainted;
}

// Both sides' pages, which must agree.
QString pdfCheck(const QString& pdf) {
    // Compares the number of pages alone; the texts on them are not looked at.
    return QStringLiteral("pages %1").arg(PrintToPdf::Pages(pdf));
}

// "Befundübersicht" of the inspections due from January to April 2026 to a
// PDF file, beside the anchor painting the same rows; the two alternate.
void OverviewToPdf(benchmark::State& state) {
    useFirm();
    const QString pdf = Globales::AppFile(QStringLiteral("befunde.pdf"));
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&pdf] {
                // The old file goes first, so the check cannot count the pages of an earlier run.
                // The answer naming the PDF is given after clear(), anew for each run.
                QFile::remove(pdf);
                environment().interaction().clear();
                PrintToPdf::AnswerWithPdf(environment().interaction(), pdf);
            },
        .run = [] { DueFindingsPrint::PrintList(listChoice(), false); },
        .check = [&pdf] { return pdfCheck(pdf); }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm());
    const QString painted = Globales::AppFile(QStringLiteral("befunde-direkt.pdf"));
    int rowsPainted = 0;
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"),
                                       .prepare = [&painted] { QFile::remove(painted); },
                                       .run = [&] { rowsPainted = paintOverview(file->handle(), painted); },
                                       .check = [&painted] { return pdfCheck(painted); }};
    AlternatingRuns::RunAsBenchmark(state, QString::fromUtf8("Befundübersicht to PDF"), {program, anchor});
    state.counters["rows"] = rowsPainted;
    // The division is done in whole numbers before the conversion, so the size is rounded down:
    // 2,047 bytes count as 1 KB.
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
    state.counters["anchor_pdf_kb"] = double(QFileInfo(painted).size() / 1024);
}
BENCHMARK(OverviewToPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
