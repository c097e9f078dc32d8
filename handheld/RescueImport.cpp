/*
 * Reads XML files returned by handhelds and stages their finished customers, with signatures and
 * services, in the company database. RettungsimportXML() takes the files one by one: the bytes are
 * read once, parsed into raw elements, typed by ReturnedFileReader, then staged and copied into
 * the backup folder within one transaction; after the commit the original is removed. A
 * FileRefusal or AppError costs that one file, a faulty value found by the checks just its
 * customer. When the files are through, the imported customers are taken out of the journeymen's
 * databases, and one message collects whatever went wrong.
 */
#include "handheld/RescueImport.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/util/BoundedXml.h"
#include "core/util/FileNames.h"
#include "core/util/FilePlacement.h"
#include "handheld/GermanOnly.h"
#include "handheld/ReturnedValues.h"
#include "handheld/StagingWriter.h"
#include "handheld/clsEKKDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString kRescueTitle = QStringLiteral("Rettungsimport");

// A file that cannot be imported: why, for the closing message.
struct FileRefusal {
    // Shown behind the file's path, so the text does not need to name the file.
    QString reason;
};

// A returned file is a root, its customers and their rows, signatures and
// services. A signature is the picture's text alone: no handheld writes one
// longer than this.
constexpr int kMostFileLevels = 16;
// Caps the text while it is being read, at 4 * 1024 * 1024 = 4194304 characters, which is room for
// about 3 MB of picture in Base64. The tighter limit for a signature is applied later, in
// customerOf().
constexpr BoundedXml::Bounds kSignatureBounds{.depth = 0, .characters = 4 * 1024 * 1024};

// One element of a returned file as it stands.
struct ReturnedElement {
    QXmlStreamAttributes attributes;
    // Filled for signatures; the other elements carry their values in attributes.
    QString text;
    qint64 line = 0;
};

// One "Kunde" element with the elements read below it.
struct ReturnedCustomerElements {
    QList<ReturnedElement> kundendaten;
    QList<ReturnedElement> signaturen;
    QList<ReturnedElement> leistungen;
};

// The file's bytes, read once for its reading and its backup.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileRefusal{QStringLiteral("Die Datei kann nicht gelesen werden: ") + file.errorString()};
    // readAll() returns what it got even when reading broke off, so the error state has to be
    // checked afterwards. Otherwise a shortened file would go on to the parser and into the
    // backup.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileRefusal{QStringLiteral("Die Datei kann nicht gelesen werden: ") + file.errorString()};
    return bytes;
}

// Collects the elements in one pass without typing their values. A customer is a "Kunde" directly
// below the root, whatever the root is called; his data, signatures and services are picked up by
// name at any level beneath him. Elements with other names are passed over but still count towards
// the depth.
QList<ReturnedCustomerElements> readFile(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    QList<ReturnedCustomerElements> customers;
    // Points into the list, which may move its items when it grows. That is harmless because the
    // list grows just where the pointer is set anew.
    ReturnedCustomerElements* current = nullptr;
    int depth = 0;
    bool root = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root is level 1, so a seventeenth level is the first to be refused.
            if (++depth > kMostFileLevels)
                throw FileRefusal{BoundedXml::TooDeepText(kMostFileLevels, xml.lineNumber())};
            root = true;
            const QStringView name = xml.name();
            if (depth == 2 && name == QLatin1String("Kunde")) {
                customers.append(ReturnedCustomerElements());
                current = &customers.last();
            } else if (current && depth > 2) {
                // Attributes and line are taken now, because reading a signature's text below
                // moves the reader on to the element's end.
                ReturnedElement element{xml.attributes(), QString(), xml.lineNumber()};
                if (name == QLatin1String("Kundendaten")) {
                    current->kundendaten.append(element);
                } else if (name == QLatin1String("Leistung")) {
                    current->leistungen.append(element);
                } else if (name == QLatin1String("Signatur")) {
                    const std::optional<QString> text = BoundedXml::ElementText(xml, kSignatureBounds);
                    if (!text)
                        throw FileRefusal{xml.errorString()};
                    element.text = *text;
                    // For example, Kunde is level 2 and Signatur 3. ElementText() has consumed the
                    // end tag, so the loop will not see it; without this step the end of Kunde
                    // would be met at level 3 and current would stay set.
                    --depth; // the reader stands on the element's end now
                    current->signaturen.append(element);
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Tested before the decrement, since the end tag of a level 2 element arrives while
            // depth is still 2. Elements between two customers then belong to nobody.
            if (depth == 2)
                current = nullptr;
            --depth;
        }
    }
    // atEnd() is also true after an error, so a file cut off in the middle leaves the loop just
    // like a complete one. This test refuses it as a whole, including the customers read before
    // the break.
    if (xml.hasError())
        throw FileRefusal{QStringLiteral("Die Datei ist kein gültiges XML (Zeile %1, Spalte %2): %3")
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber())
                          .arg(xml.errorString())};
    if (!root)
        throw FileRefusal{QStringLiteral("Die Datei enthält kein Element.")};
    if (customers.isEmpty())
        throw FileRefusal{QStringLiteral("Die Datei enthält kein Element \"Kunde\".")};
    return customers;
}

// A customer of a file with his rows typed for the staging tables.
struct ReturnedCustomer {
    qint64 id = 0;
    // With several "Kundendaten" elements the last one decides, as it does for the ID. An
    // unfinished customer is skipped by stageCustomers().
    bool finished = false;
    int journeyman = 0; // the number of the journeyman he came from
    QList<QVariantList> customerRows;
    QList<QVariantList> signatures;
    // Runs parallel to signatures: the picture at index s belongs to the row at index s. It is
    // kept apart because rows are built from attributes, while the picture is the element's text.
    QList<QByteArray> images;
    QList<StagingWriter::Signaturmarke> marks;
    QList<QVariantList> services;
    QStringList faults; // values no handheld returns: he is not staged
    QStringList cut;    // texts longer than their column: staged cut
    QString label;      // "Kunde KNR Name" for messages
};

// Turns raw elements into rows whose values stand in the order of the staging table's columns. A
// value that cannot be read as its column's type refuses the whole file; one that is readable but
// fails the checks is noted in the customer's faults. Both constructor arguments are kept as
// references and must outlive the reader.
class ReturnedFileReader {
public:
    ReturnedFileReader(StagingWriter& staging, const QHash<qint64, int>& journeymen)
        : staging_(staging), journeymen_(journeymen) {}

    // Types the whole file before the caller stages anything, so a refusal on the last customer
    // comes before the first row is written.
    QList<ReturnedCustomer> read(const QByteArray& bytes) {
        QList<ReturnedCustomer> all;
        for (const ReturnedCustomerElements& elements : readFile(bytes))
            all.append(customerOf(elements));
        return all;
    }

private:
    [[noreturn]] static void refuse(const char* element, const ReturnedElement& e, const QString& text) {
        throw FileRefusal{QStringLiteral("Element \"%1\" in Zeile %2: %3").arg(QLatin1String(element)).arg(e.line).arg(text)};
    }

    // A missing attribute reads as empty text here, which gives a null value for the types other
    // than text and memo. The empty optional is different: it means the text is no value of that
    // type.
    static QVariant typed(const char* element, const ReturnedElement& e, const QString& attribute, const JetColumnType& type) {
        const QString text = e.attributes.value(attribute).toString();
        const std::optional<QVariant> value = RescueImport::Wert(type, text);
        if (!value)
            refuse(element, e, QStringLiteral("Der Wert \"%1\" von \"%2\" ist ungültig.").arg(text, attribute));
        return *value;
    }

    // The values of a staging row from the element's attributes; a missing
    // attribute leaves its column empty.
    QVariantList rowOf(const char* element, const ReturnedElement& e, StagingWriter::Tabelle table) const {
        QVariantList row;
        for (const ColumnInfo& column : staging_.Spalten(table)) {
            // XML names are case-sensitive and the files write them in lower case, so the column
            // KundenID is filled from the attribute "kundenid". Attributes without a matching
            // column are ignored.
            const QString attribute = column.name.toLower();
            row << (e.attributes.hasAttribute(attribute) ? typed(element, e, attribute, column.type) : QVariant());
        }
        return row;
    }

    // Callers must allow for -1: they either test for it or use QList::value(), which gives a null
    // value for an index outside the row.
    static int indexOf(const QList<ColumnInfo>& columns, const char* name) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // Builds one customer from his elements, his data first because signatures and services need
    // his ID and are not looked at unless he is finished.
    ReturnedCustomer customerOf(const ReturnedCustomerElements& elements) const {
        ReturnedCustomer customer;
        static const JetColumnType whole{JetType::Long, 4};
        static const JetColumnType flag{JetType::Logical, 1};
        for (const ReturnedElement& e : elements.kundendaten) {
            const QVariant id = typed("Kundendaten", e, QStringLiteral("id"), whole);
            // Tested before the finished mark, so even an unfinished customer without a positive
            // ID refuses the file.
            if (id.isNull() || id.toLongLong() <= 0)
                refuse("Kundendaten", e, QStringLiteral("Die Kunden-ID fehlt."));
            customer.id = id.toLongLong();
            // A missing mark counts as not finished; "true", "1" and "-1" count as finished.
            customer.finished = e.attributes.hasAttribute(QStringLiteral("erledigt")) &&
                                typed("Kundendaten", e, QStringLiteral("erledigt"), flag).toBool();
            // The other values of an unfinished customer are not typed, so an odd one among them
            // does not refuse the file.
            if (!customer.finished)
                continue;
            // The file names the journeyman by his ID in GS, while his database is found by his
            // number: if ID 12 has number 3, the customer gets 3. The null test is needed as well
            // because a null value converts to 0.
            const QVariant geselle = typed("Kundendaten", e, QStringLiteral("geselleid"), whole);
            const auto journeyman = journeymen_.constFind(geselle.toLongLong());
            if (geselle.isNull() || journeyman == journeymen_.cend())
                refuse("Kundendaten", e,
                       QStringLiteral("Der Geselle \"%1\" ist unbekannt.")
                           .arg(e.attributes.value(QStringLiteral("geselleid")).toString()));
            customer.journeyman = *journeyman;
            customer.customerRows << rowOf("Kundendaten", e, StagingWriter::Kunden);
            // The check is given the row inside the customer, not a copy, so a text it cuts to its
            // column is staged cut.
            checkValues(customer, StagingWriter::Kunden, "Kundendaten", customer.customerRows.last());
            customer.label =
                QStringLiteral("Kunde ") +
                ReturnedValues::Kunde(staging_.Spalten(StagingWriter::Kunden), customer.customerRows.last());
        }
        // Signatures or services without customer data could not be assigned to anybody, so the
        // file is refused. A wholly empty "Kunde" passes and is skipped as not finished.
        if (elements.kundendaten.isEmpty() && (!elements.signaturen.isEmpty() || !elements.leistungen.isEmpty()))
            throw FileRefusal{QStringLiteral("Ein Element \"Kunde\" hat keine Kundendaten.")};
        if (!customer.finished)
            return customer;

        const QList<ColumnInfo>& signatureColumns = staging_.Spalten(StagingWriter::Signatur);
        const int customerColumn = indexOf(signatureColumns, "KundenID");
        for (const ReturnedElement& e : elements.signaturen) {
            QVariantList row = rowOf("Signatur", e, StagingWriter::Signatur);
            // Supplies the ID when the element does not carry it. One that is given stays as it is
            // and is left to checkValues(), which receives the customer's ID for comparison.
            if (customerColumn >= 0 && row.at(customerColumn).isNull())
                row[customerColumn] = customer.id;
            // No handheld signs with a picture this large: a file that brings
            // one is no handheld's (its text is not even decoded).
            const auto tooLarge = [&e] {
                refuse("Signatur", e,
                       QStringLiteral(
                           "Die Unterschrift ist größer, als die Unterschrift eines Handhelds sein kann "
                           "(höchstens %1 KB).")
                           .arg(ReturnedValues::HoechsteUnterschrift / 1024));
            };
            // Base64 writes 3 bytes as 4 characters, and an eighth is added for line breaks. A
            // limit of 3000 bytes would give 3002 / 3 = 1000 groups, 4000 characters and with the
            // extra 4500. The + 2 rounds up to whole groups.
            constexpr qsizetype kLongestText = (ReturnedValues::HoechsteUnterschrift + 2) / 3 * 4 * 9 / 8;
            if (e.text.size() > kLongestText)
                tooLarge();
            const std::optional<QByteArray> image = RescueImport::Unterschrift(e.text);
            if (!image)
                refuse("Signatur", e, QStringLiteral("Die Unterschrift ist kein gültiges Base64."));
            // The length of the text is just a rough bound, as the allowance for white space can
            // hold picture data instead. The exact size is known after decoding.
            if (image->size() > ReturnedValues::HoechsteUnterschrift)
                tooLarge();
            customer.images << *image;
            // The marks go into the round by which a repeated import is recognised. The last value
            // says whether there is a picture at all, so the picture itself is not needed for it.
            customer.marks << StagingWriter::Signaturmarke{row.value(indexOf(signatureColumns, "ID")),
                                                           row.value(customerColumn),
                                                           row.value(indexOf(signatureColumns, "Jahr")),
                                                           row.value(indexOf(signatureColumns, "Monat")),
                                                           row.value(indexOf(signatureColumns, "Timestamp")),
                                                           !image->isEmpty()};
            checkValues(customer, StagingWriter::Signatur, "Signatur", row);
            customer.signatures << row;
        }
        const int serviceCustomer = indexOf(staging_.Spalten(StagingWriter::Leistungen), "KundenID");
        for (const ReturnedElement& e : elements.leistungen) {
            QVariantList row = rowOf("Leistung", e, StagingWriter::Leistungen);
            if (serviceCustomer >= 0 && row.at(serviceCustomer).isNull())
                row[serviceCustomer] = customer.id;
            checkValues(customer, StagingWriter::Leistungen, "Leistung", row);
            customer.services << row;
        }
        return customer;
    }

    // A value no handheld returns keeps the customer out, named with the
    // element and the column; the file's other customers are staged.
    void checkValues(ReturnedCustomer& customer, StagingWriter::Tabelle table, const char* element,
                     QVariantList& row) const {
        // Checks the values by themselves first and the foreign keys only if those are in order.
        // Faults are not thrown but collected, so the message can name them together.
        QStringList found =
            ReturnedValues::Pruefen(StagingWriter::TabellenName(table), staging_.Spalten(table), row);
        if (found.isEmpty())
            found = staging_.FremdeSchluessel(table, customer.id, row);
        // The same fault in ten services is listed once, as the text names the element and the
        // column but not the line.
        for (const QString& fault : found)
            if (!customer.faults.contains(QLatin1String(element) + QStringLiteral(", ") + fault))
                customer.faults << QLatin1String(element) + QStringLiteral(", ") + fault;
        for (const QString& text : ReturnedValues::Gekuerzt(staging_.Spalten(table), row))
            if (!customer.cut.contains(QLatin1String(element) + QStringLiteral(", ") + text))
                customer.cut << QLatin1String(element) + QStringLiteral(", ") + text;
    }

    StagingWriter& staging_;
    const QHash<qint64, int>& journeymen_;
};

// Keyed by the ID the returned files use in "geselleid"; the value is the number that selects a
// journeyman's database.
QHash<qint64, int> journeymenById(Connection& company) {
    BoundStatement gs(company, QStringLiteral("SELECT ID, Geselle_Nummer FROM GS"));
    gs.query();
    QHash<qint64, int> numbers;
    while (gs.next())
        numbers.insert(gs.integer(0), int(gs.integer(1)));
    return numbers;
}

// Stages the file's finished customers; returns the customers that now
// stand in the staging tables (also those staged before) by journeyman.
void stageCustomers(StagingWriter& staging, const QList<ReturnedCustomer>& customers, RescueImport::Ergebnis& counts,
                    QMap<int, QList<qint64>>& imported) {
    // Looked up once for all customers. At -1 the rows are staged without their pictures.
    const int imageColumn = [&staging] {
        const QList<ColumnInfo>& columns = staging.Spalten(StagingWriter::Signatur);
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).name.compare(QLatin1String("Unterschrift"), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }();
    for (const ReturnedCustomer& customer : customers) {
        if (!customer.finished)
            continue;
        // He is left out of imported as well, so he is not removed from his journeyman's database.
        // His file is not refused for it.
        if (!customer.faults.isEmpty()) {
            counts.kundenAbgewiesen << customer.label + QStringLiteral(": ") +
                                           customer.faults.join(QStringLiteral("; "));
            continue;
        }
        // Stands before the test for a round already read on purpose: a customer staged by an
        // earlier run may still be in the journeyman's database, and this way the removal is tried
        // again.
        imported[customer.journeyman].append(customer.id);
        const StagingWriter::Runde round =
            staging.RundeAus(customer.id, customer.customerRows.value(customer.customerRows.size() - 1),
                             customer.marks, customer.services);
        QString alikeEarlier;
        // Two findings come back: true means this very round was staged before and is skipped;
        // otherwise alikeEarlier may describe a similar one, which is reported while the customer
        // is staged all the same.
        if (staging.BereitsEingelesen(round, &alikeEarlier)) {
            ++counts.bereitsEingelesen;
            counts.bereitsEingeleseneRunden << customer.label + QStringLiteral(": ") + StagingWriter::RundeText(round);
            continue;
        }
        if (!alikeEarlier.isEmpty())
            counts.gleicheRunden << customer.label + QStringLiteral(": ") + alikeEarlier;
        staging.NeueRunde(round);
        for (const QVariantList& row : customer.customerRows)
            staging.SchreibeKunde(row);
        for (int s = 0; s < customer.signatures.size(); ++s) {
            QVariantList row = customer.signatures.at(s);
            // A signature without a picture is stored as null rather than as empty bytes.
            if (imageColumn >= 0)
                row[imageColumn] = customer.images.at(s).isEmpty() ? QVariant() : QVariant(customer.images.at(s));
            staging.ErsetzeSignatur(row);
        }
        for (const QVariantList& row : customer.services)
            staging.FuegeHinzu(StagingWriter::Leistungen, row);
        ++counts.eingelesen;
        // Reported here, after staging, so that cut texts of rejected or skipped customers do not
        // appear in the message.
        if (!customer.cut.isEmpty())
            counts.gekuerzt << customer.label + QStringLiteral(": ") +
                                   customer.cut.join(QStringLiteral("; "));
    }
}

// A copy of the file's bytes in the backup folder under a name of its own;
// the folder proves writable before the file's rows are committed. Written
// straight from the bytes read: a file copy goes through a temporary file
// of its own, which costs more than the whole file's rows.
QString copyIntoBackup(const QString& path, const QByteArray& bytes) {
    const QString folder = RescueImport::SicherungsOrdner();
    if (!QDir().mkpath(folder))
        throw FileRefusal{QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder))};
    // A name nobody can tell in advance, made new: nothing planted in the
    // folder takes the copy elsewhere.
    const QString part = QDir(folder).filePath(
        QFileInfo(path).fileName() + QStringLiteral(".teil-") +
        QString::number(QRandomGenerator::system()->generate64(), 16));
    FilePlacement::NewFile copy(part);
    if (copy.created())
        copy.write(bytes);
    // A write error shows up here too, since the result of write() is not looked at by itself.
    // finish() is called only if the file was created.
    if (!copy.created() || !copy.finish()) {
        const QString reason = copy.diskFull() ? FilePlacement::DiskFullText(part) : copy.reason();
        // If the file was not created, whatever stands under this name belongs to somebody else
        // and is left alone.
        if (copy.created())
            QFile::remove(part);
        throw FileRefusal{QStringLiteral("Die Datei kann nicht in den Ordner \"%1\" gesichert werden: %2")
                              .arg(QDir::toNativeSeparators(folder), reason)};
    }
    return part;
}

// Gives the copy its own name in the backup folder, never one an older copy
// has: that is the only copy left of what a handheld returned that day.
// The file's own name when free, else with the moment of the import and, if
// need be, a counter. Then removes the file from where it was. False with
// the reason when a step fails.
bool finishMove(const QString& path, const QString& part, QString& reason) {
    const QDir folder(RescueImport::SicherungsOrdner());
    const QFileInfo file(path);
    // Taken once, so the names tried below share the same moment and differ by the counter.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString own = folder.filePath(file.fileName());
    QString target = own;
    // Whatever stands at a name (an older copy, a link, a folder) keeps it,
    // so two workstations never take the same name either.
    for (int n = 1;; ++n) {
        QString why;
        const FilePlacement::Outcome moved = FilePlacement::MoveIntoFreePlace(part, target, &why);
        if (moved == FilePlacement::Outcome::Placed)
            break;
        // A taken name leads to the next try; any other failure ends the loop at once. The first
        // round tries the file's own name and the following ones the counters 1 to 999, so after
        // 1000 taken names it gives up. The copy then keeps its temporary name, since the rows it
        // belongs to are already committed.
        if (moved != FilePlacement::Outcome::Taken || n > 999) {
            reason = QStringLiteral("Die Sicherung \"%1\" kann nicht angelegt werden.")
                         .arg(QDir::toNativeSeparators(target));
            if (!why.isEmpty())
                reason += QLatin1Char(' ') + why;
            return false;
        }
        target = Globales::NameBeside(own, stamp, n);
    }
    // The original goes last, when the copy has its final name. If it cannot be removed it stays
    // where it was, and a later import meets the rounds already staged.
    if (!QFile::remove(path)) {
        reason = QStringLiteral("Die Datei ist gesichert, kann aber nicht entfernt werden.");
        return false;
    }
    return true;
}

// Runs after the staging is committed, so a failure here loses nothing: the customers stay in the
// journeyman's file and the text returned is shown to the user. An empty text means success.
QString removeFromJourneyman(int number, const QList<qint64>& ids) {
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(number);
    if (!database.DBInitialize())
        return QStringLiteral("Fehler bei Zugriff auf Gesellenstamm Geselle '%1'! ").arg(number) + database.LastError();
    const QString failure = database.KundenEntfernen(ids);
    database.Close(false);
    return failure.isEmpty()
               ? QString()
               : QStringLiteral("Geselle %1: Die Kunden konnten nicht aus der Gesellendatenbank "
                                "entfernt werden: %2")
                     .arg(number)
                     .arg(failure);
}

// The day and time a returned file states, as the wall clock read them:
// "dd.MM.yyyy[ HH:mm[:ss]]" or ISO 8601. Day and time are read apart, so
// no reading goes through the machine's time zone (which costs more than
// the rest of a file's values together).
std::optional<QDateTime> wallClockOf(const QString& text) {
    // A dot at the second or third place marks the German form, as in "05.03.2024"; an ISO date
    // has digits of the year there.
    const bool german = text.size() > 2 && (text.at(1) == QLatin1Char('.') || text.at(2) == QLatin1Char('.'));
    if (german) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QDate day = QDate::fromString(blank < 0 ? text : text.left(blank), QStringLiteral("dd.MM.yyyy"));
        if (!day.isValid())
            return std::nullopt;
        if (blank < 0)
            return Clock::wallClock(day);
        const QString clock = text.mid(blank + 1);
        // Seconds are optional: "14:30:00" is read by the first format, "14:30" by the second. A
        // blank with no readable time behind it makes the whole value invalid instead of falling
        // back to the day.
        QTime time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(clock, QStringLiteral("HH:mm"));
        return time.isValid() ? std::optional<QDateTime>(Clock::wallClock(day, time)) : std::nullopt;
    }
    // ISO 8601: the date, then "T" or a blank and the time.
    const bool timed = text.size() > 10 && (text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' '));
    // In "2024-03-05T14:30:00" the separator stands at index 10 and the time begins at 11. Without
    // a time the view is empty, and the test for a zone below finds nothing.
    const QStringView clock = timed ? QStringView(text).mid(11) : QStringView();
    // A time with its zone is read as written there; "24:00" is the next day.
    if (clock.contains(QLatin1Char('Z')) || clock.contains(QLatin1Char('+')) || clock.contains(QLatin1Char('-')) ||
        clock.startsWith(QLatin1String("24"))) {
        // The parsed date and time are taken over without conversion: "2024-03-05T23:30:00Z" stays
        // 23:30 on 5 March, whatever zone the machine is in.
        const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
        return iso.isValid() ? std::optional<QDateTime>(Clock::wallClock(iso.date(), iso.time())) : std::nullopt;
    }
    const QDate day = QDate::fromString(timed ? text.left(10) : text, Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    if (!timed)
        return Clock::wallClock(day);
    const QTime time = QTime::fromString(clock.toString(), Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(Clock::wallClock(day, time)) : std::nullopt;
}

// Both limits are included. Text such as "12.5" and numbers too large for 64 bits fail in the
// conversion itself, so they do not reach the comparison.
bool isWhole(const QString& text, qint64 low, qint64 high, qint64& value) {
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

} // namespace

QString RescueImport::SicherungsOrdner() {
    return Globales::AppFile(QStringLiteral("EKK_SIG_SICHERUNG"));
}

// Three results have to be kept apart: an empty optional for text that is no value of the type, a
// null QVariant for an empty field, and otherwise the value. Callers refuse the first and store
// the second.
std::optional<QVariant> RescueImport::Wert(const JetColumnType& type, const QString& text) {
    // Texts are returned before trimming, so their blanks survive and the word "NULL" remains a
    // text. For the other types it means an empty field.
    if (type.type == JetType::Text || type.type == JetType::Memo)
        return QVariant(text);
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("NULL"))
        return QVariant();
    qint64 whole = 0;
    switch (type.type) {
    case JetType::Byte:
        return isWhole(t, 0, 255, whole) ? std::optional<QVariant>(whole) : std::nullopt;
    case JetType::Short:
        return isWhole(t, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), whole)
                   ? std::optional<QVariant>(whole)
                   : std::nullopt;
    case JetType::Long:
    case JetType::AutoIncrement:
        return isWhole(t, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), whole)
                   ? std::optional<QVariant>(whole)
                   : std::nullopt;
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Decimal: {
        // Comma and point both serve as the decimal sign, so "12,5" becomes 12.5. With two
        // separators, as in "1.234,5", one would have to be a thousands sign, and the value is
        // refused rather than guessed.
        if (t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
            return std::nullopt;
        QString decimal = t;
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double number = decimal.toDouble(&ok);
        return ok && std::isfinite(number) ? std::optional<QVariant>(number) : std::nullopt;
    }
    case JetType::Logical: {
        const QString lower = t.toLower();
        // Jet stores true as -1, hence that spelling beside "1". Other numbers, "2" for instance,
        // are invalid and do not count as true.
        if (lower == QLatin1String("true") || lower == QLatin1String("-1") || lower == QLatin1String("1"))
            return QVariant(true);
        if (lower == QLatin1String("false") || lower == QLatin1String("0"))
            return QVariant(false);
        return std::nullopt;
    }
    case JetType::DateTime: {
        const std::optional<QDateTime> moment = wallClockOf(t);
        return moment ? std::optional<QVariant>(*moment) : std::nullopt;
    }
    case JetType::Binary: {
        const std::optional<QByteArray> bytes = Unterschrift(t);
        return bytes ? std::optional<QVariant>(*bytes) : std::nullopt;
    }
    // A column type not handled above makes its value invalid, so a file that fills such a column
    // is refused and the value is not silently dropped.
    default:
        return std::nullopt;
    }
}

// Decodes Base64 that may be wrapped or lack its padding. Empty text gives an empty array, which
// means no picture; an empty optional means the text is not Base64.
std::optional<QByteArray> RescueImport::Unterschrift(const QString& text) {
    QByteArray base64;
    base64.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        // The cast to char below keeps just the low byte, so a foreign letter such as U+0141 would
        // turn into "A" and pass as valid. It is refused before that.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        base64.append(char(c.unicode()));
    }
    // A single character left over holds 6 bits, less than one byte, so no padding can complete
    // it.
    if (base64.size() % 4 == 1)
        return std::nullopt;
    // Restores padding that was left off: "QUI" becomes "QUI=" and decodes to the two bytes "AB".
    while (base64.size() % 4 != 0)
        base64.append('=');
    // Without this option Qt skips invalid characters and returns whatever remains, which would
    // store a damaged picture as if it were good.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Cancelling gives an empty list, for which RettungsimportXML() does nothing.
QStringList RescueImport::DateienWaehlen(const QString& folder) {
    QFileDialog dialog(nullptr, QStringLiteral("Rettungsimport (XML)"), folder,
                       QStringLiteral("XML-Datendateien (*.xml)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void RescueImport::RettungsimportXML(const QStringList& dateien) {
    // Reset before the test for an empty list, so the result of an earlier run is not left
    // standing.
    ergebnis_ = Ergebnis();
    if (dateien.isEmpty())
        return;
    const GermanOnly german;
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    const int maximum = int(dateien.size());
    if (Fortschritt)
        Fortschritt(QStringLiteral("Import: Selektiere Kunden"), 0, maximum);

    // Collected over the files and grouped by journeyman, so that each database is opened once at
    // the end. An ID can occur more than once if a customer came in several files.
    QMap<int, QList<qint64>> imported;
    try {
        clsDatabase company;
        Connection& c = company.GetConnection();
        // Works on the same connection as the transactions below, which is what lets a failure
        // take its rows back.
        StagingWriter staging(c);
        const QHash<qint64, int> journeymen = journeymenById(c);
        ReturnedFileReader reader(staging, journeymen);
        int done = 0;
        for (const QString& path : dateien) {
            const QString name = QDir::toNativeSeparators(path);
            try {
                const QByteArray bytes = bytesOf(path);
                const QList<ReturnedCustomer> customers = reader.read(bytes);
                // The counts and customers of one file are kept apart and added to the totals
                // after the commit. A file that fails therefore leaves no trace in the result
                // except its refusal.
                Ergebnis counts;
                QMap<int, QList<qint64>> fromFile;
                QString part;
                try {
                    TransactionScope transaction(c);
                    stageCustomers(staging, customers, counts, fromFile);
                    // The copy is written before the commit: if the backup folder cannot take it,
                    // the exception rolls the staged rows back and the original stays where it is.
                    part = copyIntoBackup(path, bytes);
                    transaction.commit();
                } catch (...) {
                    // part is set once the copy is complete, so this covers a commit that fails
                    // afterwards. If copyIntoBackup() throws, it has dealt with its own file and
                    // part is still empty.
                    if (!part.isEmpty())
                        QFile::remove(part);
                    throw;
                }
                ergebnis_.eingelesen += counts.eingelesen;
                ergebnis_.bereitsEingelesen += counts.bereitsEingelesen;
                for (const QString& refused : counts.kundenAbgewiesen)
                    ergebnis_.kundenAbgewiesen << name + QStringLiteral(", ") + refused;
                for (const QString& cut : counts.gekuerzt)
                    ergebnis_.gekuerzt << name + QStringLiteral(", ") + cut;
                for (const QString& alike : counts.gleicheRunden)
                    ergebnis_.gleicheRunden << name + QStringLiteral(", ") + alike;
                for (const QString& read : counts.bereitsEingeleseneRunden)
                    ergebnis_.bereitsEingeleseneRunden << name + QStringLiteral(", ") + read;
                for (auto it = fromFile.cbegin(); it != fromFile.cend(); ++it)
                    imported[it.key()] += it.value();
                QString reason;
                // From here on the rows are committed, so a failed move is listed as an error and
                // not as a refused file.
                if (finishMove(path, part, reason))
                    ++ergebnis_.gesichert;
                else
                    ergebnis_.fehler << name + QStringLiteral(": eingelesen, aber nicht verschoben: ") + reason;
            } catch (const FileRefusal& refusal) {
                ergebnis_.abgewiesen << name + QStringLiteral(": ") + refusal.reason;
            } catch (const AppError& error) {
                ergebnis_.abgewiesen << name + QStringLiteral(": ") + GermanOnly::Cause(error.err.Description);
            }
            ++done;
            // Refused files count as done too, so the progress reaches the end. After the first of
            // three files it shows qRound(33.3) = 33 percent.
            if (Fortschritt)
                Fortschritt(QStringLiteral("Fortschritt %1%").arg(qRound(100.0 * done / maximum)), done, maximum);
        }
    } catch (const AppError& error) {
        // Catches what is not tied to a single file, such as a company database that cannot be
        // opened. The removal below still runs for the files committed before that.
        ergebnis_.fehler << GermanOnly::Cause(error.err.Description);
    }

    // Customers leave the journeyman's database last, when their rows are committed in the staging
    // tables. In the other order, a failure in between could lose results that existed nowhere
    // else.
    for (auto it = imported.cbegin(); it != imported.cend(); ++it) {
        const QString failure = removeFromJourneyman(it.key(), it.value());
        if (!failure.isEmpty())
            ergebnis_.fehler << failure;
    }

    // Just problems and remarks make a message; an import without any ends silently, and the
    // caller finds the counts in ergebnis_.
    QStringList lines;
    if (!ergebnis_.abgewiesen.isEmpty())
        lines << QStringLiteral("Folgende Dateien wurden nicht eingelesen und bleiben, wo sie sind:\n") +
                     ergebnis_.abgewiesen.join(QStringLiteral("\n"));
    if (!ergebnis_.kundenAbgewiesen.isEmpty())
        lines << QStringLiteral(
                     "Diese Kunden wurden nicht eingelesen, weil ihre Daten Werte enthalten, die kein "
                     "Handheld liefert (die Datei liegt im Ordner \"%1\"):\n")
                         .arg(QDir::toNativeSeparators(SicherungsOrdner())) +
                     ergebnis_.kundenAbgewiesen.join(QStringLiteral("\n"));
    if (!ergebnis_.gekuerzt.isEmpty())
        lines << ReturnedValues::GekuerztHinweis() + QLatin1Char('\n') + ergebnis_.gekuerzt.join(QStringLiteral("\n"));
    if (!ergebnis_.gleicheRunden.isEmpty())
        lines << StagingWriter::GleicheRundeHinweis() + QLatin1Char('\n') +
                     ergebnis_.gleicheRunden.join(QStringLiteral("\n"));
    if (!ergebnis_.bereitsEingeleseneRunden.isEmpty())
        lines << QStringLiteral("Diese Runden waren bereits eingelesen und wurden nicht noch einmal eingelesen:\n") +
                     ergebnis_.bereitsEingeleseneRunden.join(QStringLiteral("\n"));
    lines += ergebnis_.fehler;
    if (!lines.isEmpty()) {
        // Gives the normal pointer back before the message waits for the user. The guard calls the
        // same function again on leaving.
        Globales::MouseNormal();
        GermanOnly::ShowMessage(lines.join(QStringLiteral("\n\n")), MsgStyle::Exclamation, kRescueTitle);
    }
}
