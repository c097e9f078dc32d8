/*
 * Generates the rows of an article database by SQL and puts a kept copy of that database in place
 * as the company the benchmarks work on. Ensure has BenchFirm build the file through Fill and
 * returns its path; Company::Install copies the file to the application's location and then holds
 * a clsDatabase open. The row values are arithmetic on a counter, so two builds of one size agree.
 * Within Fill the articles must come before the invoice lines, which are joined from them.
 */
#include "bench/articles/BenchArticles.h"

#include "bench/firm/BenchFirm.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"

#include <QFile>
#include <cstdlib>

namespace BenchArticles {

namespace {

// Yields i = 1 to count as a recursive table: for 3, the rows 1 and 2 produce a successor and 3
// stops. The first row comes without a test, so a count of 0 still gives one row. The text ends
// after the closing bracket, so a caller can append another table with a comma or go on with its
// statement.
QString numbers(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QString::number(count) + QStringLiteral(") ");
}

} // namespace

// Article 37 becomes "A00037". The padding must match printf('A%05d') in Fill, because the sales
// benchmarks look articles up by this text.
QString ArticleNumber(int i) {
    return QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The customers must be in the file already: invoices point at the IDs 1 to size.customers, and
// the changes to DS and FS are updates, which do nothing without rows.
void Fill(DatabaseFile& file, const Size& size) {
    const QString articles = QString::number(size.articles);
    // printf patterns of SQLite carry % signs: the statements are joined, not formatted.
    BenchFirm::Exec(
        file, numbers(size.articles) +
                  QStringLiteral(
                      ", w(k, t) AS (VALUES (0, 'Rohr'), (1, 'Bogen'), (2, 'Aufsatz'), (3, 'Kehrung'), "
                      "(4, 'Abdeckung'), (5, 'Tür'), (6, 'Reinigung'), (7, 'Messung')) "
                      "INSERT INTO [AS] (ID, Artikelnummer, Matchcode, Kurzbezeichnung, Bezeichnung, "
                      "BezeichnungRTF, "
                      "Einheit, EKPreis, VKPreis, Steuersatz) "
                      "SELECT i, printf('A%05d', i), upper(substr(w.t, 1, 6)) || (i % 100), w.t || ' ' || (i "
                      "* 37 % 1000), "
                      "'Beschreibung des Artikels ' || i, "
                      "'{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 Beschreibung des Artikels ' || i || "
                      "' mit \\b fettem\\b0  Text und einer zweiten Zeile\\par ' || w.t || '\\par}', "
                      "CASE i % 3 WHEN 0 THEN 'Stk' WHEN 1 THEN 'm' ELSE 'h' END, "
                      "round(1 + (i * 7 % 500) / 10.0, 2), round(2 + (i * 13 % 900) / 10.0, 2), "
                      "CASE i % 4 WHEN 0 THEN 20 WHEN 1 THEN 10 WHEN 2 THEN 13 ELSE 0 END "
                      "FROM n JOIN w ON w.k = i % 8"));
    BenchFirm::Exec(file,
                    numbers(size.textLines) +
                        QStringLiteral("INSERT INTO AS_Zeilen (ID_AS, Zeile, Text, DruckKV, DruckAngebot, "
                                       "DruckLS, DruckRE, DruckGU) "
                                       "SELECT (i - 1) % ") +
                        articles + QStringLiteral(" + 1, (i - 1) / ") + articles +
                        QStringLiteral(" + 1, 'Zusatztext ' || i, -1, -1, i % 2 * -1, -1, 0 FROM n"));
    // The two rows beyond size.invoices are the big invoice and the copy target. Row 10 gets
    // number 0 and stays open, row 11 gets 90011 and counts as printed.
    BenchFirm::Exec(
        file, numbers(size.invoices + 2) +
                  QStringLiteral("INSERT INTO AR (ID, BelegNr, Datum, KundenID, BankID, Gedruckt, Storniert, "
                                 "Rechnungsart, Brutto, Mwst1, Mwst1BetragEUR, Mwst1MwstEUR, WarenwertEUR, "
                                 "EndBetragEUR, Mwst1BetragATS, Mwst1MwstATS, WarenwertATS, EndBetragATS, "
                                 "Kopftext, Fusstext, Bankeinzugsvermerk) "
                                 "SELECT i, CASE WHEN i % 10 = 0 THEN 0 ELSE 90000 + i END, "
                                 "printf('20%02d-%02d-%02d', 20 + i % 7, 1 + i % 12, 1 + i % 28), (i * 7919) % ") +
                  QString::number(size.customers) +
                  QStringLiteral(" + 1, 1, CASE WHEN i % 10 = 0 THEN 0 ELSE -1 END, 0, 0, 0, 20, "
                                 "i % 500 + 10, (i % 500 + 10) * 0.2, i % 500 + 10, (i % 500 + 10) * 1.2, "
                                 "(i % 500 + 10) * 13.76, (i % 500 + 10) * 2.75, (i % 500 + 10) * 13.76, "
                                 "(i % 500 + 10) * 16.51, 'Sehr geehrte Kunden', 'Danke', -1 FROM n"));
    // The firm's head lines and UID, which every immediate invoice prints.
    BenchFirm::Exec(
        file, QString::fromUtf8("UPDATE FS SET Firmenkopf1 = 'Rauchfangkehrermeister Anton Berger', "
                                "Firmenkopf2 = 'Hauptstraße 12, 6020 Innsbruck', Firmenkopf3 = 'Telefon "
                                "0512 123456', Firmenkopf4 = 'office@berger-kehrt.at', Firmenkopf5 = "
                                "'FN 123456a, Landesgericht Innsbruck', Steuernummer = 'ATU12345678'"));
    // The firm's bank and the article payment terms of every second customer.
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ, "
                                         "BankKontonummer) VALUES (1, 1, 'RB', 'Raiffeisenbank', 36000, '123456')"));
    // Its ID 1 is the value the next statement writes into ZahlBedArtikel.
    BenchFirm::Exec(file, QStringLiteral("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 30, 10, 2)"));
    BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET ZahlBedArtikel = 1 WHERE ID % 2 = 0"));
    const auto lines = [&](const QString& count, const QString& invoiceOf, const QString& lineOf,
                           const QString& rate) {
        BenchFirm::Exec(
            file,
            numbers(count.toInt()) + QStringLiteral(", a(i, art) AS (SELECT i, (i * 13) % ") + articles +
                QStringLiteral(
                    " + 1 FROM n) "
                    "INSERT INTO ARDetail (ARID, Zeile, ASID, Artikelnummer, Menge, Einheit, "
                    "Kurzbezeichnung, Bezeichnung, BezeichnungRTF, Matchcode, Steuersatz, EKPreis, "
                    "VKPreis, Rabatt, DruckKV, DruckAngebot, DruckLS, DruckRE, DruckGU) "
                    "SELECT ") +
                invoiceOf + QStringLiteral(", ") + lineOf +
                QStringLiteral(", [AS].ID, [AS].Artikelnummer, 1 + a.i % 5, [AS].Einheit, "
                               "[AS].Kurzbezeichnung, [AS].Bezeichnung, [AS].BezeichnungRTF, '', ") +
                rate +
                QStringLiteral(", [AS].EKPreis, [AS].VKPreis, a.i % 3 * 5, -1, -1, -1, -1, "
                               "-1 FROM a JOIN [AS] ON [AS].ID = a.art"));
    };
    // An invoice takes at most three VAT rates: the lines use the articles'
    // 20, 10 and 0 (13 becomes 10), so every document's totals are computed
    // and it can be printed and booked.
    const QString threeRates =
        QStringLiteral("CASE [AS].Steuersatz WHEN 13 THEN 10 ELSE [AS].Steuersatz END");
    lines(QString::number(size.invoiceLines), QStringLiteral("(a.i - 1) / 4 + 1"),
          QStringLiteral("(a.i - 1) % 4 + 1"), threeRates);
    // A constant invoice ID puts all of these lines on one invoice, numbered by a.i itself.
    lines(QString::number(kBigInvoiceLines), QString::number(size.bigInvoice()), QStringLiteral("a.i"),
          threeRates);
    // Comes last because the statistics SQLite plans its joins with must describe the filled
    // tables.
    file.exec(QStringLiteral("ANALYZE"));
}

// The kept file is found by its name, made of the customer count and two revisions. Whoever
// changes the rows in Fill must raise kRevision, or the file built earlier is used again.
QString Ensure(const Size& size) {
    return BenchFirm::BuildOnce(BenchFirm::KeptFileName(QStringLiteral("articles"), {size.customers},
                                                        {kRevision, BenchFirm::kRevision}),
                                [&size](DatabaseFile& file) {
                                    BenchFirm::Fill(file, {.customers = size.customers});
                                    Fill(file, size);
                                });
}

QString Company::File() const {
    return Globales::AppFile(QStringLiteral("Rv710001.db"));
}

// Does nothing when the same customer count is installed, so benchmarks of one size share a
// company and see what earlier ones wrote to it.
void Company::Install(const Size& size) {
    if (installed_ == size.customers)
        return;
    // The connection has to close before its file is deleted and replaced below.
    program_.reset();
    const QString firm = Ensure(size);
    // QFile::copy does not overwrite, so the old file must go first. A write-ahead log left behind
    // would belong to the old database, not to the copy.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(File() + QLatin1String(suffix));
    if (!QFile::copy(firm, File()))
        qFatal("cannot copy the benchmark firm");
    // The copy inherits the permissions of the kept file; the program needs to write to it.
    QFile(File()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    program_ = std::make_unique<clsDatabase>();
    installed_ = size.customers;
    // The connection closes before the database layer's registries of open
    // files end: they were made after this object, so they would end before
    // it, and a connection closed after them damages the heap at exit.
    static const bool closedBeforeTheRegistries = [] {
        // The static initialiser runs on the first install alone, so one handler is registered.
        // Exit handlers run in reverse order of registration, which puts this one ahead of what
        // was set up before it.
        std::atexit([] { SharedCompany().program_.reset(); });
        return true;
    }();
    Q_UNUSED(closedBeforeTheRegistries)
}

Company& SharedCompany() {
    static Company company;
    return company;
}

} // namespace BenchArticles
