/*
 * Reads a register export line by line and records each usable line as a performed service in
 * DLIst and DLIstDetail. Check sorts the lines into good_, faults_ and missing_ and only reads
 * from the database; Write stores good_ and counts every stored line in EvidenzzeileUebernommen.
 * Both TakenOverBefore and Write rest on takenBefore, which compares good_ with those counts and
 * with checksum_. The calls therefore belong in the order Check, TakenOverBefore, Write, with the
 * number from the second handed to the third.
 */
#include "findings/ServicesFromRegisterFile.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"
#include "pricelist/ServiceNumberRules.h"
#include "pricelist/clsPL.h"
#include "services/RowInserter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>

namespace {

constexpr int kFields = 3;
// DLIst.LNRNr holds at most this many characters.
constexpr int kServiceNumberWidth = 4;

} // namespace

ServicesFromRegisterFile::ServicesFromRegisterFile(clsDatabase& database)
    : database_(database), pl_(std::make_unique<clsPL>(database)) {}

ServicesFromRegisterFile::~ServicesFromRegisterFile() = default;

void ServicesFromRegisterFile::Check(const QByteArray& bytes) {
    // The results are members, so a second Check on the same object must not keep lines of the
    // file before.
    good_.clear();
    faults_.clear();
    missing_.clear();
    // The hash covers the raw bytes, so the same lines with other line ends give another checksum;
    // such a file is recognised by its line marks instead.
    checksum_ = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString text = Globales::Windows1252Text(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Customer numbers already looked up. An unknown number is kept too, with 0, so it is queried
    // once however many lines carry it.
    QHash<QString, qint64> customers;
    BoundStatement customer(database_.GetConnection(), QStringLiteral("SELECT ID FROM DS WHERE KNR = ?"));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        Line line;
        // Blank lines count in i, so the number reported is the one a text editor shows.
        if (!readLine(i + 1, raw, line))
            continue;
        const QString& knr = line.knr;
        auto known = customers.constFind(knr);
        if (known == customers.cend()) {
            customer.query(knr);
            known = customers.insert(knr, customer.next() ? customer.integer(0) : 0);
            customer.finish();
        }
        if (*known == 0) {
            missing_.append(QStringLiteral("%1 (Zeile %2)").arg(knr).arg(i + 1));
            continue;
        }
        line.kunde = *known;
        good_.append(line);
    }
}

// Checks the field count, the date, the service number and the price list in that order and stops
// at the first failure, so a line has at most one fault. On false the Line may be half filled and
// Check drops it.
bool ServicesFromRegisterFile::readLine(int number, const QString& text, Line& line) {
    const QStringList fields = Globales::SplitText(text, QStringLiteral(";"));
    if (fields.size() != kFields) {
        faults_.append({number, QStringLiteral("Die Zeile hat %1 statt %2 Felder.").arg(fields.size()).arg(kFields)});
        return false;
    }
    line.knr = fields[0].trimmed();
    const QString datum = fields[1].trimmed();
    // Read in any year first, so that a date outside the office's years is
    // named as such rather than as no date at all; a performed service never
    // falls outside them (nor on the empty zero date).
    const std::optional<QDateTime> moment = Globales::ReadDateTimeTextOfAnyYear(datum);
    if (!moment || !moment->date().isValid()) {
        faults_.append({number, QStringLiteral("'%1' ist kein gültiges Datum.").arg(datum)});
        return false;
    }
    const int year = moment->date().year();
    if (year < Globales::kFirstOfficeYear || year > Globales::kLastOfficeYear) {
        faults_.append({number, QString::fromUtf8("'%1' liegt außerhalb der Jahre %2 bis %3.")
                                    .arg(datum)
                                    .arg(Globales::kFirstOfficeYear)
                                    .arg(Globales::kLastOfficeYear)});
        return false;
    }
    line.lnr = fields[2].trimmed();
    if (line.lnr.isEmpty() || line.lnr.size() > kServiceNumberWidth) {
        faults_.append({number, QStringLiteral("'%1' ist keine Leistungsnummer.").arg(line.lnr)});
        return false;
    }
    // Declared outside the try because the fault text names it; when the mapping throws before it
    // is set, the text falls back on the number as written.
    QString plain;
    try {
        line.plId = pl_->LeistungsnummerToID(line.lnr);
        plain = pl_->LeistungsnummerToPlainLNR(ServiceNumberRules::FourDigits(line.lnr));
    } catch (const AppError&) {
        // The second call may throw after the first has already set plId, so it is put back to 0
        // to make the line fail below.
        line.plId = 0; // a number the firm's rules cannot map is no entry either
    }
    // GotoID moves the shared pl_ to the entry, and Gruppe and SonderBauart then read from it;
    // they must be read before the next line moves it on.
    if (line.plId == 0 || !pl_->GotoID(line.plId)) {
        faults_.append({number, QStringLiteral("Die in der Importdatei verwendete Leistungsnummer '%1' kann in der "
                                               "Preisliste nicht zugeordnet werden. Bitte legen Sie die Leistung "
                                               "'%2' in der Preisliste an!")
                                    .arg(line.lnr, plain.isEmpty() ? line.lnr : plain)});
        return false;
    }
    line.gruppe = pl_->Gruppe();
    line.bauart = pl_->SonderBauart();
    line.nummer = ServiceNumberRules::FourDigits(line.lnr);
    line.tag = moment->date();
    line.jahr = moment->date().year();
    line.monat = moment->date().month();
    return true;
}

namespace {

const QString kLineMarks = QStringLiteral("EvidenzzeileUebernommen");

// Files read before their lines were marked are known by their checksum.
bool fileMarked(Connection& connection, const QString& checksum) {
    BoundStatement read(connection,
                        QStringLiteral("SELECT Count(*) FROM EvidenzdateiEingelesen WHERE Pruefsumme = ?"));
    read.query(checksum);
    const bool marked = read.next() && read.integer(0) > 0;
    read.finish();
    return marked;
}

} // namespace

// Each mark's Anzahl is used up by the good lines in file order. With Anzahl 2 and three equal
// lines the first two come out true and the third false.
QList<bool> ServicesFromRegisterFile::takenBefore(Connection& connection) {
    QList<bool> taken(good_.size(), false);
    if (fileMarked(connection, checksum_)) {
        taken.fill(true);
        return taken;
    }
    BoundStatement marks(connection, QStringLiteral("SELECT Anzahl FROM EvidenzzeileUebernommen WHERE KundenNr = ? "
                                                    "AND Datum = ? AND LNRNr = ?"));
    // What is left of each mark for the file's further lines of its kind.
    QHash<QString, qint64> left;
    for (qsizetype i = 0; i < good_.size(); ++i) {
        const Line& line = good_[i];
        const QString key =
            QStringLiteral("%1|%2|%3").arg(line.kunde).arg(line.tag.toString(Qt::ISODate), line.nummer);
        auto mark = left.find(key);
        if (mark == left.end()) {
            marks.query(line.kunde, line.tag, line.nummer);
            mark = left.insert(key, marks.next() ? marks.integer(0) : 0);
            marks.finish();
        }
        if (*mark > 0) {
            taken[i] = true;
            --*mark;
        }
    }
    return taken;
}

int ServicesFromRegisterFile::TakenOverBefore() {
    return int(takenBefore(database_.GetConnection()).count(true));
}

std::optional<long> ServicesFromRegisterFile::Write(bool addieren, bool again, int takenOverBefore) {
    Connection& connection = database_.GetConnection();
    const QString marker = clsFS().KehrKennung();
    TransactionScope transaction(connection);
    // Another workstation may have taken lines over since the user was asked.
    const QList<bool> taken = takenBefore(connection);
    // Nothing has been written at this point, so leaving without a commit changes nothing.
    if (taken.count(true) != takenOverBefore)
        return std::nullopt;
    RowInserter headers(connection, QStringLiteral("DLIst"), QStringLiteral("ID"));
    RowInserter months(connection, QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"));
    RowInserter newMarks(connection, kLineMarks, QStringLiteral("ID"));
    // The first header found takes the month, whatever its running number.
    BoundStatement header(connection,
                          QStringLiteral("SELECT ID FROM DLIst WHERE LNRNr = ? AND KundenNr = ? ORDER BY ID"));
    BoundStatement month(connection,
                         QStringLiteral("SELECT ID_DLDetail FROM DLIstDetail WHERE ID_DLIst = ? AND Jahr = ? AND "
                                        "Monat = ? ORDER BY ID_DLDetail"));
    BoundStatement countUp(connection, QStringLiteral("UPDATE DLIstDetail SET Z1 = Z1 + 1 WHERE ID_DLDetail = ?"));
    BoundStatement markAgain(connection, QStringLiteral("UPDATE EvidenzzeileUebernommen SET Anzahl = Anzahl + 1 "
                                                        "WHERE KundenNr = ? AND Datum = ? AND LNRNr = ?"));
    const auto insertMonth = [&](qint64 head, const Line& line) {
        months.insert({{"ID_DLIst", head},
                       {"Jahr", line.jahr},
                       {"Monat", line.monat},
                       {"IstVorgabe", marker},
                       {"Durchgefuehrt", true},
                       {"Z1", 1},
                       {"Preis", 0},
                       {"Zuschlag", 0}});
    };
    // Counts up first and inserts only when no row was touched. Two equal new lines in one file
    // thus leave one mark with Anzahl 2, which is what takenBefore later uses up.
    const auto mark = [&](const Line& line) {
        if (markAgain.execute(line.kunde, line.tag, line.nummer) == 0)
            newMarks.insert({{"KundenNr", line.kunde}, {"Datum", line.tag}, {"LNRNr", line.nummer}, {"Anzahl", 1}});
    };
    long total = 0;
    for (qsizetype i = 0; i < good_.size(); ++i) {
        if (!again && taken[i])
            continue;
        const Line& line = good_[i];
        // The mark is made even when the month exists and addieren is false; the line then counts
        // as taken over although total does not rise.
        mark(line);
        header.query(line.lnr, line.kunde);
        // The query runs for every line, so a header made for an earlier line is found here: two
        // lines of one customer and service in different months give one header and two month
        // entries.
        const qint64 head = header.next() ? header.integer(0) : 0;
        header.finish();
        if (head == 0) {
            const qint64 made = headers.insert({{"PL_ID", line.plId},
                                                {"LNRNr", line.lnr},
                                                {"KundenNr", line.kunde},
                                                {"lfdNr", 1},
                                                {"Gruppe", line.gruppe},
                                                {"Bauart", line.bauart},
                                                {"Betrag", 0},
                                                {"Zuschlag", 0},
                                                {"Z1", 1},
                                                {"ZuschlagProzent", 0}});
            insertMonth(made, line);
            ++total;
            continue;
        }
        month.query(head, line.jahr, line.monat);
        const qint64 present = month.next() ? month.integer(0) : 0;
        month.finish();
        if (present == 0) {
            insertMonth(head, line);
            ++total;
        } else if (addieren) {
            // Adds the number of rows updated. Three equal lines for a new month with addieren
            // insert Z1 = 1, count up to 3 and return 3; without addieren Z1 stays 1 and the
            // result is 1.
            total += countUp.execute(present);
        }
    }
    // An exception above skips the commit, so headers, months and marks are kept together or not
    // at all.
    transaction.commit();
    return total;
}
