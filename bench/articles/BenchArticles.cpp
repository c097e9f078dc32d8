#include "bench/articles/BenchArticles.h"

#include "bench/firm/BenchFirm.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"

#include <QFile>

namespace BenchArticles {

namespace {

QString numbers(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QString::number(count) + QStringLiteral(") ");
}

} // namespace

QString ArticleNumber(int i) {
    return QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
}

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
    BenchFirm::Exec(
        file, numbers(size.invoices + 2) +
                  QStringLiteral("INSERT INTO AR (ID, BelegNr, Datum, KundenID, BankID, Gedruckt, Storniert, "
                                 "Rechnungsart, Brutto) "
                                 "SELECT i, 90000 + i, printf('20%02d-%02d-%02d', 20 + i % 7, 1 + i % 12, "
                                 "1 + i % 28), (i * 7919) % ") +
                  QString::number(size.customers) +
                  QStringLiteral(" + 1, 1, CASE WHEN i % 5 = 0 THEN 0 ELSE -1 END, 0, 0, 0 FROM n"));
    const auto lines = [&](const QString& count, const QString& invoiceOf, const QString& lineOf) {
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
                               "[AS].Kurzbezeichnung, [AS].Bezeichnung, [AS].BezeichnungRTF, '', "
                               "[AS].Steuersatz, [AS].EKPreis, [AS].VKPreis, a.i % 3 * 5, -1, -1, -1, -1, "
                               "-1 FROM a JOIN [AS] ON [AS].ID = a.art"));
    };
    lines(QString::number(size.invoiceLines), QStringLiteral("(a.i - 1) / 4 + 1"),
          QStringLiteral("(a.i - 1) % 4 + 1"));
    lines(QString::number(kBigInvoiceLines), QString::number(size.bigInvoice()), QStringLiteral("a.i"));
    file.exec(QStringLiteral("ANALYZE"));
}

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

void Company::Install(const Size& size) {
    if (installed_ == size.customers)
        return;
    program_.reset();
    const QString firm = Ensure(size);
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(File() + QLatin1String(suffix));
    if (!QFile::copy(firm, File()))
        qFatal("cannot copy the benchmark firm");
    QFile(File()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    program_ = std::make_unique<clsDatabase>();
    installed_ = size.customers;
}

Company& SharedCompany() {
    static Company company;
    return company;
}

} // namespace BenchArticles
