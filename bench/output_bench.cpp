// The invoice output on the benchmark firm after a billing run (20,000 new
// invoices of ten lines, 100,000 older ones, 20,000 customers all lagging
// behind their calculated month): the count (F7) and the first
// page of the invoice list (F8) beside the same queries through SQLite's C
// API; in rounds alternating with their anchors: A4 invoices as protected
// PDF files only through the per-invoice loop beside the same rows read
// through the C API and painted with QPdfWriter into one protected file each
// (peak memory at 1,000 and 10,000 invoices), the slips for A4 invoices with
// their code line as one card job into a PDF file, and the billing proposal
// of 20,000 customers to a PDF file, each beside the same rows read through
// the C API and painted with QPdfWriter (both must show the same pages and
// words).
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/OutputFirm.h"
#include "bench/firm/PdfWork.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/ShippedForms.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputRun.h"
#include "billing/InvoiceOutputSelection.h"
#include "billing/InvoiceOutputStatements.h"
#include "billing/LLDesignInvoicePrinter.h"
#include "billing/ProposalDatasets.h"
#include "billing/clsRG.h"
#include "billing/frmFakturenVorschlag.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "reports/PdfProtection.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/ScriptedInteraction.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#define POINTERHOLDER_TRANSITION 4 // qpdf: use std::shared_ptr throughout
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

using OutputFirm::kLastOlder;

// The anchors protect their finished files with qpdf: read back and written
// again encrypted, with the permissions of the program's protected files.
void protectWithQpdf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray encrypted = name + ".verschluesselt";
    {
        QPDF pdf;
        pdf.processFile(name.constData());
        QPDFWriter writer(pdf, encrypted.constData());
        const QByteArray owner = PdfProtection::OwnerPassword().toUtf8();
        writer.setR6EncryptionParameters("", owner.constData(), true, false, false, false, false, false,
                                         qpdf_r3p_full, true);
        writer.write();
    }
    QFile::remove(path);
    QFile::rename(QFile::decodeName(encrypted), path);
}

struct Fixture {
    TestEnvironment env;
    QString firm = OutputFirm::Ensure();
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A fresh copy of the firm as company 1, with the shipped projects in the
// program folder.
void installFirm() {
    Fixture& f = fixture();
    const QString company = clsDatabase::CompanyDatabasePath(1);
    QFile::remove(company);
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(company + QLatin1String(suffix));
    QFile::copy(f.firm, company);
    QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ShippedForms::Install();
}

InvoiceOutputSelection newInvoices(int kind, int count) {
    InvoiceOutputSelection s;
    s.kind = kind;
    s.byFormMark = kind != InvoiceOutputKinds::SlipForA4;
    s.byNumber = true;
    s.numberFrom = QString::number(kLastOlder + 1);
    s.numberTo = QString::number(kLastOlder + 2 * count); // every other invoice is an A4 customer's
    s.onlyUnprinted = kind != InvoiceOutputKinds::SlipForA4;
    return s;
}

// --- F7 and F8 ------------------------------------------------------------------

void CountF7(benchmark::State& state) {
    fixture();
    installFirm();
    clsDatabase db;
    const QString where = *newInvoices(InvoiceOutputKinds::PaymentSlip, OutputFirm::New()).Where();
    qint64 count = 0;
    for (auto _ : state)
        count = db.GetConnection()
                    .Execute(InvoiceOutputStatements::CountStatement(InvoiceOutputKinds::PaymentSlip, where))
                    ->Value(0)
                    .toLongLong();
    state.counters["invoices"] = double(count);
}
BENCHMARK(CountF7)->Unit(benchmark::kMillisecond);

void CountF7CApi(benchmark::State& state) {
    fixture();
    installFirm();
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    PreparedStatement count(connection.file().handle(),
                            "SELECT Count(DS.ID) FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr WHERE DS.KNR <> '' "
                            "AND RG.RGRechNr BETWEEN ?1 AND ?2 AND RG.RGAusgegeben = 0 AND RG.RGUnterKundenNr = 0 "
                            "AND RG.RGRechNr <> 0 AND (DS.Rechnungsformular = 1 OR DS.RechnungBeiAbbucher <> 0)");
    for (auto _ : state) {
        sqlite3_bind_int(count, 1, kLastOlder + 1);
        sqlite3_bind_int(count, 2, kLastOlder + 2 * OutputFirm::New());
        count.row();
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        sqlite3_reset(count);
    }
}
BENCHMARK(CountF7CApi)->Unit(benchmark::kMillisecond);

// The list over every invoice of the firm (all 120,000 rows), opened as F8
// opens it, up to its first screen page read. The program has the company
// database open while the output window is (as the anchor has its
// connection), so the file is opened once, not with every list. Afterwards
// (not timed) the rest is read as the grid reads it when scrolled to the
// end, and the row count it then shows is reported.
void ListF8FirstPage(benchmark::State& state) {
    fixture();
    installFirm();
    InvoiceOutputSelection all;
    all.onlyUnprinted = false;
    all.byFormMark = false;
    const QString where = *all.Where();
    clsDatabase program;
    program.GetConnection();
    double rows = 0;
    for (auto _ : state) {
        clsRG invoices;
        QTableView grid;
        grid.resize(1000, 600);
        if (!invoices.OpenSelection(where)) {
            state.SkipWithError("the invoice list did not open");
            break;
        }
        RecordsetModel model;
        model.SetRecordset(invoices.Records());
        model.SetColumns({{.field = "KNR"}, {.field = "Name1"}, {.field = "RGRechNr"}, {.field = "RGBruttoEUR"},
                          {.field = "AnzPositionen"}});
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.index(r, c).data());
        state.PauseTiming();
        while (model.canFetchMore({}))
            model.fetchMore({});
        rows = model.rowCount();
        benchmark::DoNotOptimize(model.index(model.rowCount() - 1, 2).data());
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
// A fixed count of lists: each is read to its end untimed, which would
// otherwise repeat for as many lists as the timed first pages take to fill
// the benchmark's minimum time.
BENCHMARK(ListF8FirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void ListF8FirstPageCApi(benchmark::State& state) {
    fixture();
    installFirm();
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    for (auto _ : state) {
        PreparedStatement list(
            connection.file().handle(),
            "SELECT DS.KNR, DS.Vorname, DS.NAME1, DS.NAME2, DS.STR, DS.PLZ, DS.ORT, RG.RGRechNr, "
            "RG.RGRechDatum, "
            "RG.RGNettoATS, RG.RGNettoEUR, RG.RGMwStATS, RG.RGMwStEUR, RG.RGBruttoATS, RG.RGBruttoEUR, "
            "RG.RGAbrechZeitraum, (SELECT Count(RGDetail.IDRG) FROM RGDetail WHERE RGDetail.IDRG = RG.ID) "
            "FROM DS "
            "INNER JOIN RG ON DS.ID = RG.RGKundenNr WHERE DS.KNR <> '' AND RG.RGUnterKundenNr = 0 AND "
            "RG.RGRechNr "
            "<> 0 ORDER BY RG.RGRechNr");
        for (int r = 0; r < 30 && list.row(); ++r)
            for (int c = 0; c < 17; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(list, c));
    }
}
BENCHMARK(ListF8FirstPageCApi)->Unit(benchmark::kMillisecond);

// --- A4 invoices as protected PDF files -----------------------------------------

// The number of PDF files in a folder: one per printed invoice.
QString filesIn(const QString& folder) {
    return QStringLiteral("files %1").arg(QDir(folder).entryList(QDir::Files).size());
}

// The program's per-invoice loop; the median time of an invoice goes to
// medianMs.
void printA4Invoices(int count, double& medianMs) {
    clsDatabase db; // "PDF only" files each invoice in "PDFDateien" without asking
    LLDesignInvoicePrinter printer;
    clsFormulare forms;
    InvoiceOutputRun run(printer, db.GetConnection(), forms);
    InvoiceOutputRun::Settings settings;
    settings.selection = newInvoices(InvoiceOutputKinds::A4Invoice, count);
    settings.pdf = true;
    settings.pdfOnly = true;
    QList<qint64> marks;
    QElapsedTimer clock;
    run.progress = [&](const QString&, int, int) { marks << clock.nsecsElapsed(); };
    clock.start();
    run.Start(settings);
    QList<qint64> durations;
    for (int i = 1; i < marks.size(); ++i)
        durations << marks[i] - marks[i - 1];
    std::sort(durations.begin(), durations.end());
    medianMs = durations.isEmpty() ? 0 : double(durations[durations.size() / 2]) / 1e6;
}

// The same invoices read through the C API, each painted into a file of its
// own in the faces the shipped layout uses (the firm line and the title in
// bold, the column titles and the total in bold, body and foot in the
// regular face): head, address, one row per line, totals, bank and UID;
// then protected.
void paintA4Invoices(int count, const QString& folder) {
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    sqlite3* db = connection.file().handle();
    PreparedStatement headers(db, "SELECT RG.ID, RG.RGRechNr, RG.RGRechDatum, DS.KNR, DS.Name1, DS.Vorname, "
                                  "DS.Str, DS.PLZ, DS.Ort, RG.RGNettoEUR, RG.RGMwStEUR, RG.RGBruttoEUR, "
                                  "Banken.BankText, Banken.BankBLZ, Banken.BankKontonummer FROM (RG INNER JOIN "
                                  "DS ON DS.ID = RG.RGKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID "
                                  "WHERE RG.RGRechNr BETWEEN ?1 AND ?2 AND RG.RGAusgegeben = 0 AND "
                                  "DS.Rechnungsformular = 2 ORDER BY RG.RGRechNr");
    PreparedStatement lines(db, "SELECT RGDET_Preislistetext, RGDET_Menge, RGDET_EinzelPreis, RGDET_Betrag "
                                "FROM RGDetail WHERE IDRG = ?1 ORDER BY RGDET_Zeile");
    sqlite3_bind_int(headers, 1, kLastOlder + 1);
    sqlite3_bind_int(headers, 2, kLastOlder + 2 * count);
    const auto text = [](sqlite3_stmt* s, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    };
    const auto face = [](int size, bool bold) {
        QFont font = AnchorFont(size);
        font.setBold(bold);
        return font;
    };
    const QFont firm = face(12, true), title = face(14, true), address = face(10, false), small = face(8, false),
                body = face(9, false), bold = face(9, true);
    while (headers.row()) {
        const QString path = QDir(folder).filePath(QStringLiteral("Rechnung_%1.pdf").arg(sqlite3_column_int(headers, 1)));
        {
            QPdfWriter writer(path);
            writer.setResolution(600);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            const double s = writer.resolution() / 25.4;
            const auto at = [&](const QFont& font, double x, double y, const QString& t,
                                Qt::Alignment a = Qt::AlignLeft) {
                painter.setFont(font);
                painter.drawText(QRectF(x * s, y * s, 60 * s, 6 * s), a | Qt::AlignTop, t);
            };
            at(firm, 20, 15, QStringLiteral("Rauchfangkehrer"));
            at(small, 20, 21, QStringLiteral("Hauptstraße 1, 1010 Wien"));
            at(address, 20, 55, text(headers, 5) + ' ' + text(headers, 4));
            at(address, 20, 60, text(headers, 6));
            at(address, 20, 65, text(headers, 7) + ' ' + text(headers, 8));
            at(title, 20, 80, QStringLiteral("Rechnung"));
            at(address, 135, 55, QStringLiteral("Rechnung Nr. ") + text(headers, 1), Qt::AlignRight);
            at(address, 135, 60, text(headers, 2), Qt::AlignRight);
            at(bold, 20, 89, QStringLiteral("Leistung"));
            at(bold, 80, 89, QStringLiteral("Menge"), Qt::AlignRight);
            at(bold, 105, 89, QStringLiteral("Preis"), Qt::AlignRight);
            at(bold, 135, 89, QStringLiteral("Betrag"), Qt::AlignRight);
            sqlite3_bind_int64(lines, 1, sqlite3_column_int64(headers, 0));
            double y = 95;
            while (lines.row()) {
                at(body, 20, y, text(lines, 0));
                at(body, 80, y, QString::number(sqlite3_column_double(lines, 1), 'f', 2), Qt::AlignRight);
                at(body, 105, y, QString::number(sqlite3_column_double(lines, 2), 'f', 2), Qt::AlignRight);
                at(body, 135, y, QString::number(sqlite3_column_double(lines, 3), 'f', 2), Qt::AlignRight);
                y += 5;
            }
            sqlite3_reset(lines);
            at(body, 135, y + 5, QString::number(sqlite3_column_double(headers, 9), 'f', 2), Qt::AlignRight);
            at(body, 135, y + 10, QString::number(sqlite3_column_double(headers, 10), 'f', 2), Qt::AlignRight);
            at(bold, 80, y + 15, QStringLiteral("Gesamtbetrag EUR"));
            at(bold, 135, y + 15, QString::number(sqlite3_column_double(headers, 11), 'f', 2), Qt::AlignRight);
            at(small, 20, y + 30, text(headers, 12) + ' ' + text(headers, 13) + ' ' + text(headers, 14));
            at(small, 135, y + 30, QStringLiteral("UID-Nr.: ATU12345678"), Qt::AlignRight);
        }
        protectWithQpdf(path);
    }
}

// The per-invoice loop in rounds with the anchor, each on a fresh copy of
// the firm; both leave one file per invoice.
void A4InvoicesPdfOnly(benchmark::State& state) {
    fixture();
    const int count = int(state.range(0));
    const QString archive = Globales::AppFile(QStringLiteral("PDFDateien"));
    QTemporaryDir painted;
    double medianMs = 0;
    const AlternatingRuns::Side program{.name = QStringLiteral("program"),
                                        .prepare =
                                            [&archive] {
                                                installFirm();
                                                QDir(archive).removeRecursively();
                                            },
                                        .run = [count, &medianMs] { printA4Invoices(count, medianMs); },
                                        .check = [&archive] { return filesIn(archive); }};
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"),
                                       .prepare =
                                           [&painted] {
                                               installFirm();
                                               QDir(painted.path()).removeRecursively();
                                               QDir().mkpath(painted.path());
                                           },
                                       .run = [count, &painted] { paintA4Invoices(count, painted.path()); },
                                       .check = [&painted] { return filesIn(painted.path()); }};
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("A4 invoices, %1").arg(count), {program, anchor});
    state.counters["median_invoice_ms"] = medianMs;
}
BENCHMARK(A4InvoicesPdfOnly)
    ->Apply(BenchFirm::Sizes<1000, 10000>)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

// --- Slips for A4 invoices as one card job -----------------------------------------

// The slips of the A4 customers' invoices (the form mark), every other
// invoice: the same invoices as the anchor paints. The print options go to
// a PDF file, whose name is answered with `path`: a card job has no archive,
// and its preview would wait for someone to close it. The slips marked, or
// -1 when the job left no file at `path`.
double printSlips(int count, const QString& path) {
    clsDatabase db;
    ScriptedInteraction& interaction = fixture().env.interaction();
    interaction.answerDialog([](QDialog& dialog) {
        if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
            options->setMedium(QStringLiteral("PDF"));
        return int(QDialog::Accepted);
    });
    interaction.answerFile(path);
    LLDesignInvoicePrinter printer;
    clsFormulare forms;
    InvoiceOutputRun run(printer, db.GetConnection(), forms);
    InvoiceOutputRun::Settings settings;
    settings.selection = newInvoices(InvoiceOutputKinds::SlipForA4, count);
    settings.selection.byFormMark = true;
    // Not "PDF only", which would file the job in "PDFDateien" without asking.
    settings.pdf = true;
    const InvoiceOutputRun::Outcome outcome = run.Start(settings);
    return outcome.pdfFiles == QStringList{path} && QFileInfo::exists(path) ? double(outcome.marked.size())
                                                                            : -1;
}

// The code line of a slip as the office's bank reads it: the customer
// detail (the customer number in twelve places, its second the number's
// length), the account in eleven, the check digit with the bank code, and
// the amount in cents; the check digit weighs the places 1, 7, 9 in turn.
QString slipCodeLine(const QString& customerNumber, const QString& bankCode, const QString& account,
                     qint64 cents) {
    const auto padded = [](const QString& digits, int width) {
        return digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char('0')) + digits;
    };
    QString detail = padded(QString::number(customerNumber.trimmed().toLongLong()), 12);
    detail[1] = QLatin1Char(char('0' + customerNumber.size() % 10));
    const QString accountField = padded(account, 11).left(11);
    const QString bankField = padded(bankCode, 5).left(5);
    const QString amountField = padded(QString::number(cents), 10);
    static const int weights[3] = {1, 7, 9};
    const QString row = detail + accountField + bankField + amountField;
    int sum = 0;
    for (int n = 0; n < row.size(); ++n)
        sum += row[n].digitValue() * weights[n % 3];
    return detail + QLatin1Char('+') + accountField + QLatin1Char('>') + QString::number(sum % 10) +
           QStringLiteral("00") + bankField + QLatin1Char('+') + QString::number(cents);
}

// The same slips read through the C API (each invoice's amount to pay summed
// over its rows, the payer, the firm's head and the bank's code and account)
// and painted as the shipped form lays them out: its frame, labels, the
// payee and the bank, the amount box filled with asterisks, the invoice and
// UID lines, the payer's address and the code line in the monospaced face.
// The firm's bank has a bank code and an account and no IBAN, so the code
// line is made from those. The pages go unprotected into the file, as the
// program's: a PDF file the user names is written as it is, only the
// archive's files are protected.
int paintSlips(int count, const QString& path) {
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    sqlite3* db = connection.file().handle();
    PreparedStatement slips(
        db, "SELECT RG.RGRechNr, RG.RGRechDatum, DS.KNR, DS.Titel, DS.Vorname, DS.Name1, DS.Name2, DS.Str, "
            "DS.PLZ, DS.Ort, DS.Rechname1, DS.RechTitel, DS.Rechvorname, DS.Rechname2, DS.RechStr, DS.RPLZ, "
            "DS.Rechort, Banken.BankBLZ, Banken.BankKontonummer, "
            "(SELECT round(sum(CASE WHEN coalesce(Teil.RGUnterKundenNr, 0) = 0 THEN "
            "coalesce(Teil.RGBruttoEUR, 0) + coalesce(Teil.RGRueckGutEUR, 0) ELSE 0 END + "
            "coalesce(Teil.RGBonusEUR, 0)), 2) FROM RG AS Teil WHERE Teil.RGRechNr = RG.RGRechNr AND "
            "Teil.RGKundenNr = RG.RGKundenNr AND Teil.RGRechDatum IS RG.RGRechDatum), RG.ID "
            "FROM (RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID "
            "WHERE RG.RGRechNr BETWEEN ?1 AND ?2 AND RG.RGUnterKundenNr = 0 AND DS.Rechnungsformular = 2 "
            "ORDER BY RG.RGRechNr");
    sqlite3_bind_int(slips, 1, kLastOlder + 1);
    sqlite3_bind_int(slips, 2, kLastOlder + 2 * count); // every other invoice is an A4 customer's
    const auto text = [](sqlite3_stmt* s, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    };
    QString firmHead, taxNumber;
    {
        PreparedStatement firm(db, "SELECT Firmenkopf1, Steuernummer FROM FS LIMIT 1");
        if (firm.row()) {
            firmHead = text(firm, 0);
            taxNumber = text(firm, 1);
        }
    }
    // Amounts as the form formats them ("#,##0.00" under the regional settings).
    const QLocale regional(QLocale::German, QLocale::Austria);
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(210, 105), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double s = writer.resolution() / 25.4;
    const QFont label = AnchorFont(7), line = AnchorFont(9), uid = AnchorFont(8), address = AnchorFont(10),
                amountFont = AnchorFont(11, true),
                code = AnchorFont(10, false, QStringLiteral("DejaVu Sans Mono"));
    const auto at = [&](const QFont& font, double x, double y, double w, double h, const QString& t,
                        Qt::Alignment a = Qt::AlignLeft) {
        if (t.isEmpty())
            return;
        painter.setFont(font);
        painter.drawText(QRectF(x * s, y * s, w * s, h * s), a | Qt::AlignTop, t);
    };
    const auto joined = [](const QStringList& parts) { return parts.join(QLatin1Char(' ')).trimmed(); };
    QList<qint64> printed;
    bool first = true;
    while (slips.row()) {
        const qint64 cents = qRound64(sqlite3_column_double(slips, 19) * 100);
        if (cents <= 0)
            continue; // a slip asks for something to pay
        printed << sqlite3_column_int64(slips, 20);
        if (!first)
            writer.newPage();
        first = false;
        painter.setPen(QPen(Qt::black, 0.2 * s));
        painter.drawRect(QRectF(5 * s, 5 * s, 200 * s, 95 * s));
        at(label, 8, 8, 90, 4, QStringLiteral("Empfänger"));
        at(line, 8, 12, 100, 5, firmHead);
        at(label, 8, 19, 60, 4, QStringLiteral("IBAN"));
        at(label, 70, 19, 40, 4, QStringLiteral("BIC"));
        const QString bankCode = text(slips, 17), account = text(slips, 18);
        QStringList bank;
        if (!bankCode.isEmpty())
            bank << QStringLiteral("BLZ ") + bankCode;
        if (!account.isEmpty())
            bank << QStringLiteral("Konto ") + account;
        at(label, 8, 28, 102, 4, bank.join(QStringLiteral(", ")));
        at(label, 130, 19, 70, 4, QStringLiteral("EUR"));
        at(amountFont, 130, 23, 70, 6,
           QString(QString(14, QLatin1Char('*')) + regional.toString(double(cents) / 100, 'f', 2)).right(14),
           Qt::AlignRight);
        const QString customer = text(slips, 2);
        at(line, 8, 32, 190, 5,
           QStringLiteral("Rechnung ") + text(slips, 0) + QStringLiteral(" vom ") +
               QDate::fromString(text(slips, 1).left(10), Qt::ISODate)
                   .toString(QStringLiteral("dd.MM.yyyy")) +
               QStringLiteral(" / Kd. ") + customer);
        at(uid, 8, 37, 190, 5, QStringLiteral("UID-Nr.: ") + taxNumber);
        at(label, 8, 44, 90, 4, QStringLiteral("Einzahler"));
        const bool billingAddress = !text(slips, 10).isEmpty();
        at(address, 8, 48, 90, 5,
           billingAddress ? joined({text(slips, 11), text(slips, 12), text(slips, 10)})
                          : joined({text(slips, 3), text(slips, 4), text(slips, 5)}));
        at(address, 8, 53, 90, 5, text(slips, billingAddress ? 13 : 6));
        at(address, 8, 58, 90, 5, text(slips, billingAddress ? 14 : 7));
        at(address, 8, 63, 90, 5,
           billingAddress ? text(slips, 15) + QLatin1Char(' ') + text(slips, 16)
                          : text(slips, 8) + QLatin1Char(' ') + text(slips, 9));
        at(code, 8, 88, 195, 6, slipCodeLine(customer, bankCode, account, cents));
    }
    painter.end();
    // The printed invoices marked as bank documents, in one transaction, on
    // a handle of the anchor's own.
    sqlite3* own = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(clsDatabase::CompanyDatabasePath(1)).constData(), &own,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("open: %s", sqlite3_errmsg(own));
    int marked = 0;
    {
        PreparedStatement mark(own, "UPDATE RG SET RGBankbeleg = -1 WHERE ID = ?1");
        sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const qint64 id : std::as_const(printed)) {
            sqlite3_bind_int64(mark, 1, id);
            mark.run(own);
            marked += sqlite3_changes(own);
        }
        sqlite3_exec(own, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(own);
    return marked;
}

// The slips in rounds with the anchor, each on a fresh copy of the firm,
// the firm printing its slips with the code line; the two files must show
// the same pages and words, and both sides mark as many invoices.
//
// Measured at 20,000 customers, five alternating rounds, loads 1 to 7: at
// 10,000 slips the program took 1.21 to 1.27 times the anchor's processor
// time (medians of three runs), at 1,000 slips 1.22 to 1.24. An instruction
// profile of one round at 10,000 slips (16.6 billion instructions beside
// the anchor's 14.3): 74 % are its pages to the PDF file (Qt's page output
// 6.5 billion, as the anchor's, and the painting 5.8), laying out each card
// from its form (placing the objects, evaluating their expressions) 4.9 %,
// reading the selection and the cards as they are printed 5.1 %, the code
// line's values 3.8 %, each card's names and bank lines 3.3 %, marking the
// invoices 1.4 %, the progress window 4 % (far less outside the profiler,
// as it lets events in every 50 ms) and the form registry, seeded in the
// first round only, 1.6 %.
void SlipsForA4AsOneCardJob(benchmark::State& state) {
    fixture();
    Registry::setValue(QStringLiteral("Options\\CheckBox_Values"), QStringLiteral("GutschriftTruncation"),
                       QStringLiteral("1"));
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString programPdf = dir.filePath(QStringLiteral("Zahlscheine.pdf"));
    const QString painted = dir.filePath(QStringLiteral("ZSRechnungA4.pdf"));
    double slips = 0;
    int marked = 0;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&programPdf] {
                installFirm();
                clsDatabase().GetConnection().Execute(QStringLiteral("UPDATE RG SET RGAusgegeben = True"));
                QFile::remove(programPdf);
            },
        .run = [count, &slips, &programPdf] { slips = printSlips(count, programPdf); },
        .check =
            [&slips, &programPdf]() -> QString {
                PrintToPdf::Keep(programPdf);
                return slips < 0 ? QStringLiteral("the slips left no file")
                                 : PdfWork::Describe(programPdf) + QStringLiteral(", marked %1").arg(slips);
            }};
    AlternatingRuns::Side anchor =
        PdfWork::AnchorSide(painted, [count, &painted, &marked] { marked = paintSlips(count, painted); });
    anchor.check = [painted, &marked]() -> QString {
        PrintToPdf::Keep(painted);
        return PdfWork::Describe(painted) + QStringLiteral(", marked %1").arg(marked);
    };
    anchor.prepare = [painted] {
        installFirm();
        QFile::remove(painted);
    };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("slips for A4 invoices, %1").arg(count),
                                    {program, anchor});
    state.counters["slips"] = slips;
}
BENCHMARK(SlipsForA4AsOneCardJob)
    ->Apply(BenchFirm::Sizes<1000, 10000>)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

// --- The billing proposal -------------------------------------------------------------

qint32 printProposal(const QString& pdf) {
    fixture().env.interaction().answerDialog([](QDialog& dialog) {
        if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
            options->setMedium(QStringLiteral("PDF"));
        return int(QDialog::Accepted);
    });
    fixture().env.interaction().answerFile(pdf);
    clsLLVariablen items;
    frmFakturenVorschlag::AddVariables(items, QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"),
                                       QDate(2027, 1, 8), {});
    clsLLDesign design;
    design.SetPreview(false);
    design.SetParameter1(QDate(2027, 1, 8));
    design.SetParameter2(QStringLiteral(" "));
    PrintRequest request{.project = Globales::AppFile(QStringLiteral("Fakturenvorschlag.lst")),
                         .sql = frmFakturenVorschlag::ProposalStatement(QStringLiteral(" "), {}, false),
                         .dataset = QStringLiteral("FakturVorschlag"),
                         .variables = &items,
                         .year = 2003};
    return design.DruckListe(request);
}

// The same rows read through the C API (the customers' open items summed as
// arrears up to the proposal's date, the lagging customers, each one's
// services a run would bill) and painted with QPdfWriter as the shipped
// project lays them out: a head and foot on every page, a row per customer
// and one per service line.
void paintProposal(const QString& path) {
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    sqlite3* db = connection.file().handle();
    {
        QHash<qint64, qint64> arrearsCents;
        {
            PreparedStatement items(db,
                                    "SELECT OP.KundenNr, OP.BelegDatum < ?1, OP.Betrag - OP.Zahlungsbetrag "
                                    "FROM DS INNER JOIN OP ON DS.ID = OP.KundenNr WHERE OP.Inkasso = 0 AND "
                                    "OP.AusgleichsKZ = 0 AND DS.Rechnungsformular <> 0 ORDER BY OP.KundenNr");
            sqlite3_bind_text(items, 1, "2027-01-09", -1, SQLITE_STATIC);
            while (items.row())
                if (sqlite3_column_int(items, 1) != 0)
                    arrearsCents[sqlite3_column_int64(items, 0)] +=
                        qRound64(sqlite3_column_double(items, 2) * 100);
        }
        PreparedStatement customers(db, "SELECT * FROM DS WHERE FaktMonat <> TarifberMonat OR FaktJahr <> "
                                        "TarifberJahr ORDER BY DS.KNR");
        PreparedStatement services(
            db,
            "SELECT DLIst.KundenNr, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, Avg(DLIst.Z1) AS Anzahl, "
            "Sum(DLIstDetail.Z1) AS MEN, Sum(DLIstDetail.Betrag) AS Betrag, BA.BANummer, BA.BAText, "
            "BA.BAKurztext FROM (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) LEFT JOIN "
            "BA ON BA.BANummer = DLIst.Bauart WHERE DLIstDetail.Durchgefuehrt <> 0 AND "
            "DLIstDetail.Tarifberechnet <> 0 AND DLIstDetail.Fakturiert = 0 GROUP BY DLIst.KundenNr, "
            "DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, BA.BANummer, BA.BAText, BA.BAKurztext HAVING "
            "DLIst.KundenNr = ?1 AND Sum(DLIstDetail.Betrag) <> 0 ORDER BY DLIst.Gruppe, DLIst.LNRNr, "
            "DLIst.lfdNr");
        QHash<QByteArray, int> column;
        for (int c = 0; c < sqlite3_column_count(customers); ++c)
            column.insert(QByteArray(sqlite3_column_name(customers, c)).toLower(), c);
        const auto text = [](sqlite3_stmt* s, int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        };
        QString firmHead;
        {
            PreparedStatement firm(db, "SELECT Firmenkopf1 FROM FS LIMIT 1");
            if (firm.row())
                firmHead = text(firm, 0);
        }
        // Numbers as the project formats them ("#,##0.00" under the regional settings).
        const QLocale regional(QLocale::German, QLocale::Austria);
        const auto amount = [&regional](double value) { return regional.toString(value, 'f', 2); };
        // The day the program prints in its foot: the program's clock.
        const QString today = Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
        {
            QPdfWriter writer(path);
            writer.setResolution(600);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            const double mm = writer.resolution() / 25.4;
            const QFont title = AnchorFont(14), small = AnchorFont(8), body = AnchorFont(9);
            QFont bold = body;
            bold.setBold(true);
            const auto at = [&](const QFont& font, double x, double y, double w, const QString& t,
                                Qt::Alignment a = Qt::AlignLeft) {
                painter.setFont(font);
                painter.drawText(QRectF((20 + x) * mm, (15 + y) * mm, w * mm, 5 * mm), a | Qt::AlignTop, t);
            };
            int page = 0;
            double y = 0;
            const double bodyEnd = 297 - 15 - 15 - 8;
            const auto foot = [&] {
                painter.drawLine(QPointF(20 * mm, (15 + bodyEnd) * mm),
                                 QPointF(195 * mm, (15 + bodyEnd) * mm));
                at(small, 0, bodyEnd + 2, 175, today);
            };
            const auto newPageFor = [&](double height) {
                if (page > 0 && y + height <= bodyEnd)
                    return;
                if (page > 0) {
                    foot();
                    writer.newPage();
                }
                ++page;
                at(title, 0, 0, 120, QStringLiteral("Fakturenvorschlag"));
                at(body, 120, 0, 55, QStringLiteral("Seite %1").arg(page), Qt::AlignRight);
                at(small, 0, 8, 120, firmHead);
                at(small, 0, 13, 175,
                   QStringLiteral("Kunden [Erster] bis [Letzter], Rückstand bis 08.01.2027"));
                y = 24;
            };
            while (customers.row()) {
                const qint64 id = sqlite3_column_int64(customers, column.value("id"));
                newPageFor(7);
                at(bold, 0, y + 1, 22, text(customers, column.value("knr")));
                at(bold, 22, y + 1, 70,
                   QString(text(customers, column.value("name1")) + ' ' +
                           text(customers, column.value("vorname")))
                       .trimmed());
                at(body, 92, y + 1, 50,
                   QString(text(customers, column.value("plz")) + ' ' + text(customers, column.value("ort")))
                       .trimmed());
                at(small, 142, y + 1, 33,
                   QStringLiteral("Rückstand ") + amount(double(arrearsCents.value(id)) / 100),
                   Qt::AlignRight);
                y += 7;
                sqlite3_bind_int64(services, 1, id);
                while (services.row()) {
                    newPageFor(5);
                    at(body, 0, y, 20, text(services, 2));
                    at(body, 20, y, 80, text(services, 8));
                    at(body, 100, y, 25, amount(sqlite3_column_double(services, 5)), Qt::AlignRight);
                    at(body, 125, y, 30, amount(sqlite3_column_double(services, 6)), Qt::AlignRight);
                    y += 5;
                }
                sqlite3_reset(services);
            }
            newPageFor(0);
            foot();
        }
    }
}

// The proposal in rounds with its anchor, each on a fresh copy of the firm;
// the two files must show the same pages and words.
void ProposalToPdf(benchmark::State& state) {
    fixture();
    ProposalDatasets::Register();
    QTemporaryDir dir;
    const QString pdf = Globales::AppFile(QStringLiteral("vorschlag.pdf"));
    const QString painted = dir.filePath(QStringLiteral("vorschlag-anker.pdf"));
    double bytes = 0;
    qint32 printed = 0;
    const AlternatingRuns::Side program{.name = QStringLiteral("program"),
                                        .prepare =
                                            [&pdf] {
                                                installFirm();
                                                QFile::remove(pdf);
                                            },
                                        .run =
                                            [&pdf, &bytes, &printed] {
                                                printed = printProposal(pdf);
                                                bytes = double(QFile(pdf).size());
                                            },
                                        .check =
                                            [&pdf, &printed] {
                                                PrintToPdf::Keep(pdf);
                                                return printed != 0
                                                           ? QStringLiteral("print failed: %1").arg(printed)
                                                           : PdfWork::Describe(pdf);
                                            }};
    AlternatingRuns::Side anchor = PdfWork::AnchorSide(painted, [&painted] { paintProposal(painted); });
    anchor.prepare = [painted] {
        installFirm();
        QFile::remove(painted);
    };
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("billing proposal"), {program, anchor});
    state.counters["pdf_bytes"] = bytes;
}
BENCHMARK(ProposalToPdf)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
