// The remote-print exchange on the output benchmark's firm (20,000 new
// invoices of ten lines; built by whichever of the two runs first):
// sending 10,000 of them (data and firm files, AES archive, upload to a TLS
// server on loopback, marks) beside the same rows read through SQLite's C
// API, written with QXmlStreamWriter, packed with libzip directly, uploaded
// to the same server and marked, with the peak memory growth of the
// sending; receiving that archive (unpacking,
// count and total) beside one QXmlStreamReader pass; printing 1,000 received
// invoices from the two rowset files to a PDF file with the general layout
// beside the same rows read from the data file and painted with QPdfWriter,
// with the peak memory growth of the print.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/OutputFirm.h"
#include "bench/firm/PaintedPages.h"
#include "bench/firm/PdfWork.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputSelection.h"
#include "billing/RemotePrintArchive.h"
#include "billing/RemotePrintExchange.h"
#include "billing/RemotePrintNames.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/FtpClient.h"
#include "core/ui/Interaction.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/RowsetFileRecordset.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/ScriptedInteraction.h"
#include "testsupport/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>

namespace {

constexpr int kFirstNew = OutputFirm::kLastOlder + 1;
const int kSent = BenchFirm::Scaled(10000);
const int kPrinted = BenchFirm::Scaled(1000);

struct Fixture {
    TestEnvironment env;
    QString firm = OutputFirm::Ensure();
    QTemporaryDir home;
    LoopbackFtpServer server{home.path(), QStringLiteral("druck"), QStringLiteral("74mqT26bnW8")};
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void installFirm() {
    Fixture& f = fixture();
    const QString company = clsDatabase::CompanyDatabasePath(1);
    QFile::remove(company);
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(company + QLatin1String(suffix));
    QFile::copy(f.firm, company);
    QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString sentSelection(int invoices = kSent) {
    InvoiceOutputSelection s;
    s.kind = InvoiceOutputKinds::RemotePrint;
    s.byFormMark = false;
    s.onlyUnprinted = false;
    s.byNumber = true;
    s.numberFrom = QString::number(kFirstNew);
    s.numberTo = QString::number(kFirstNew + invoices - 1);
    return *s.Where();
}

// The loopback server's account, as the firm's settings would give it.
FtpClient::Settings serverAccount(Fixture& f) {
    return FtpClient::Settings{.server = QStringLiteral("127.0.0.1"),
                               .port = f.server.port(),
                               .user = QStringLiteral("druck"),
                               .password = QStringLiteral("74mqT26bnW8"),
                               .caFile = f.server.certificateFile()};
}

void SendTenThousand(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.ok()) {
        state.SkipWithError(qPrintable(f.server.error()));
        return;
    }
    installFirm();
    RemotePrintExchange exchange;
    exchange.account = [&f] { return serverAccount(f); };
    const QString where = sentSelection();
    clsDatabase db;
    long growthKb = 0;
    qsizetype marked = 0;
    for (auto _ : state) {
        f.env.interaction().answerMessage(MsgResult::Yes);
        const long before = PeakMemory::readKb("VmRSS:");
        PeakMemory::resetPeak();
        const RemotePrintExchange::Sent sent = exchange.FerndruckSenden(db.GetConnection(), where);
        growthKb = qMax(growthKb, PeakMemory::readKb("VmHWM:") - before);
        marked = sent.marked.size();
        if (!sent.uploaded)
            state.SkipWithError("not uploaded");
    }
    state.counters["invoices"] = double(marked);
    state.counters["peakGrowthMB"] = double(growthKb) / 1024.0;
}
BENCHMARK(SendTenThousand)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same rows through the C API into a rowset-like file, the firm's row
// into another, both packed, uploaded to the same server and the invoices
// marked as output, as the program does.
void SendAnchor(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.ok()) {
        state.SkipWithError(qPrintable(f.server.error()));
        return;
    }
    installFirm();
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    sqlite3* handle = connection.file().handle();
    PreparedStatement rows(
        handle,
        "SELECT RG.*, DS.ID, DS.KNR, DS.NAME1, DS.GewerbePrivat, DS.RECHNAME1, DS.RECHTitel, DS.AbrechArt, "
        "DS.IstDatumErforderlich, DS.Grossrechnung, DS.Rechnungsformular, DSUnter.AbrechArt, "
        "DSUnter.IstDatumErforderlich, DSUnter.Grossrechnung, DSUnter.Rechnungsformular, DS.RechVorname, "
        "DS.RECHNAME2, DS.RECHNAME3, DS.RPLZ, DS.RECHSTR, DS.Vorname, DS.Titel, DS.NAME2, DS.NAME3, DS.PLZ, "
        "DS.STR, "
        "DS.ORT, DS.RECHORT, DSUnter.ID, DSUnter.KNR, DSUnter.NAME1, DSUnter.GewerbePrivat, "
        "DSUnter.RECHNAME1, "
        "DSUnter.RECHTitel, DSUnter.RechVorname, DSUnter.RECHNAME2, DSUnter.RECHNAME3, DSUnter.RPLZ, "
        "DSUnter.RECHSTR, DSUnter.Vorname, DSUnter.Titel, DSUnter.NAME2, DSUnter.NAME3, DSUnter.PLZ, "
        "DSUnter.STR, "
        "DSUnter.ORT, DSUnter.RECHORT, DS.KNRBeimKunden, DS.UIDNummerKunde, DS.RechnungBeiAbbucher, "
        "Banken.*, "
        "RGDetail.* FROM RG INNER JOIN DS ON DS.ID = RG.RGKundenNr LEFT JOIN DS AS DSUnter ON DSUnter.ID = "
        "RG.RGUnterKundenNr LEFT JOIN Banken ON RG.RGBank = Banken.BankID INNER JOIN RGDetail ON RG.ID = "
        "RGDetail.IDRG WHERE RG.RGRechNr BETWEEN ?1 AND ?2 AND RG.RGUnterKundenNr = 0 ORDER BY RG.RGRechNr, "
        "RG.RGReihenfolge, RGDetail.RGDET_Zeile");
    PreparedStatement firm(handle, "SELECT * FROM FS");
    PreparedStatement mark(handle, "UPDATE RG SET RGAusgegeben = -1, RGDruckdatum = ?2, RGLetztesDruckformat = 1 "
                                   "WHERE ID = ?1");
    const QString data = Globales::AppFile(QStringLiteral("anchor.xml"));
    const QString firmFile = Globales::AppFile(QStringLiteral("anchorfs.xml"));
    const QString archive = Globales::AppFile(QStringLiteral("anchor.zip"));
    // Every column of every row as an attribute, the Nulls left out.
    const auto writeRows = [](PreparedStatement& statement, const QString& path, const auto& eachRow) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("data"));
        const int columns = sqlite3_column_count(statement);
        while (statement.row()) {
            xml.writeEmptyElement(QStringLiteral("row"));
            for (int i = 0; i < columns; ++i)
                if (sqlite3_column_type(statement, i) != SQLITE_NULL)
                    xml.writeAttribute(
                        QStringLiteral("c%1").arg(i),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            eachRow(statement);
        }
        sqlite3_reset(statement);
        xml.writeEndDocument();
    };
    int written = 0;
    qsizetype marked = 0;
    for (auto _ : state) {
        sqlite3_bind_int(rows, 1, kFirstNew);
        sqlite3_bind_int(rows, 2, kFirstNew + kSent - 1);
        written = 0;
        QList<qint64> invoices;
        writeRows(rows, data, [&](sqlite3_stmt* row) {
            const qint64 id = sqlite3_column_int64(row, 0);
            if (invoices.isEmpty() || invoices.last() != id)
                invoices << id;
            ++written;
        });
        writeRows(firm, firmFile, [](sqlite3_stmt*) {});
        if (RemotePrintArchive::Pack(archive, {data, firmFile}, QStringLiteral("74mqT26bnW8")).code != 0)
            state.SkipWithError("not packed");
        FtpClient ftp(serverAccount(f));
        if (!ftp.connect() || !ftp.changeFolder(QStringLiteral("/")) ||
            !ftp.upload(archive, QFileInfo(archive).fileName()))
            state.SkipWithError(qPrintable(ftp.lastError()));
        ftp.disconnect();
        const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 id : std::as_const(invoices)) {
            sqlite3_bind_int64(mark, 1, id);
            sqlite3_bind_text(mark, 2, now.constData(), int(now.size()), SQLITE_TRANSIENT);
            mark.run(handle);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        marked = invoices.size();
    }
    state.counters["rows"] = written;
    state.counters["invoices"] = double(marked);
}
BENCHMARK(SendAnchor)->Unit(benchmark::kMillisecond)->Iterations(2);

// Writes and packs an archive of the first `invoices` of the sent range
// (answering No to the upload: nothing leaves and nothing is marked).
QString packedArchive(int invoices) {
    Fixture& f = fixture();
    installFirm();
    RemotePrintExchange exchange;
    exchange.account = [&f] { return serverAccount(f); };
    f.env.interaction().answerMessage(MsgResult::No); // written and packed, not sent
    clsDatabase db;
    return exchange.FerndruckSenden(db.GetConnection(), sentSelection(invoices)).archive;
}

QString sentArchive() {
    static const QString archive = packedArchive(kSent);
    return archive;
}

// The print service's side of that sending: unpacking the archive, the
// invoice count and total of the question (the print left out) beside one
// QXmlStreamReader pass over the same data file.
void ReceiveTenThousand(benchmark::State& state) {
    const QString archive = sentArchive();
    RemotePrintExchange exchange;
    int prints = 0;
    exchange.print = [&prints](Recordset&, Recordset&, bool&, clsLLVariablen&) {
        ++prints;
        return 0;
    };
    for (auto _ : state) {
        QTemporaryDir work;
        const QString copy = work.filePath(QFileInfo(archive).fileName());
        QFile::copy(archive, copy);
        fixture().env.interaction().answerMessage(MsgResult::Yes);
        bool design = false;
        if (!exchange.FerndruckDateiDrucken(copy, design))
            state.SkipWithError("not received");
    }
    state.counters["prints"] = prints;
}
BENCHMARK(ReceiveTenThousand)->Unit(benchmark::kMillisecond)->Iterations(2);

void ReceiveAnchor(benchmark::State& state) {
    const QString archive = sentArchive();
    const QString data = QFileInfo(archive).dir().filePath(
        QFileInfo(archive)
            .fileName()
            .replace(QStringLiteral("rgdaten_ "), QStringLiteral("rgdaten_"))
            .replace(QStringLiteral(".zip"), QStringLiteral(".xml")));
    double total = 0;
    for (auto _ : state) {
        QFile file(data);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&file);
        total = 0;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("row"))
                total += xml.attributes().value(QStringLiteral("RGBruttoEUR")).toDouble();
    }
    state.counters["total"] = total;
}
BENCHMARK(ReceiveAnchor)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Printing received invoices ------------------------------------------------

// The two rowset files of an archive of kPrinted invoices as the print
// service unpacks them, and the program folder's layouts.
struct ReceivedFiles {
    QTemporaryDir folder;
    QString data;
    QString firm;
};

const ReceivedFiles& receivedFiles() {
    static ReceivedFiles files = [] {
        ReceivedFiles received;
        const QString archive = packedArchive(kPrinted);
        const QString stamp = *RemotePrintNames::StampOfArchive(QFileInfo(archive).fileName());
        received.data = received.folder.filePath(RemotePrintNames::DataFile(stamp));
        received.firm = received.folder.filePath(RemotePrintNames::FirmFile(stamp));
        const RemotePrintArchive::Result unpacked = RemotePrintArchive::Unpack(
            archive, {RemotePrintNames::DataFile(stamp), RemotePrintNames::FirmFile(stamp)},
            received.folder.path(), RemotePrintExchange::ArchivePassword());
        if (unpacked.code != 0 || !unpacked.missing.isEmpty())
            qFatal("the archive of %d invoices does not unpack: %s", kPrinted, qPrintable(unpacked.detail));
        const QDir shipped(QStringLiteral(RUVOL_SOURCE_FORMS "/ListenFTP"));
        QDir().mkpath(Globales::AppFile(QStringLiteral("ListenFTP")));
        for (const QString& layout : shipped.entryList({QStringLiteral("*.lst")}, QDir::Files)) {
            const QString target = Globales::AppFile(QStringLiteral("ListenFTP/") + layout);
            QFile::remove(target);
            QFile::copy(shipped.filePath(layout), target);
        }
        return received;
    }();
    return files;
}

// The anchor: the same data file read with one QXmlStreamReader pass and
// painted onto a QPdfWriter as the general layout lays the invoices out
// (RechnungFTP_Allgemein.lst): the page head (letter head, page number), per
// invoice the address block, number, date, customer number, period and
// column titles, one row per invoice line, the totals under a line with the
// arrears or credit (with its cut-off date), the bonus and what is asked
// where there are any, the page foot; what no longer fits goes to the next
// page, which names the invoice it continues with its heading again (also
// when only that invoice's totals are left for it). The columns are found
// by name in the file's schema, whatever their case, as the layout names
// them (a row leaves out its Null columns).
void anchorPrint(const ReceivedFiles& files, const QString& pdf) {
    QStringList head(5);
    {
        QFile firmFile(files.firm);
        firmFile.open(QIODevice::ReadOnly);
        QXmlStreamReader firm(&firmFile);
        while (!firm.atEnd())
            if (firm.readNext() == QXmlStreamReader::StartElement && firm.name() == QLatin1String("row"))
                for (const QXmlStreamAttribute& attribute : firm.attributes())
                    for (int i = 0; i < 5; ++i)
                        if (attribute.name().compare(QStringLiteral("Firmenkopf%1").arg(i + 1),
                                                     Qt::CaseInsensitive) == 0)
                            head[i] = attribute.value().toString();
    }
    enum Column {
        Id,
        Titel,
        Vorname,
        Name1,
        Str,
        Plz,
        Ort,
        RechNr,
        RechDatum,
        Knr,
        Zeitraum,
        Netto,
        MwSt,
        Brutto,
        RueckGut,
        RueckBis,
        Bonus,
        ZuZahlen,
        Lnr,
        Text,
        Betrag,
        Columns
    };
    const char* const names[Columns] = {"RG.ID",
                                        "DS.Titel",
                                        "DS.Vorname",
                                        "DS.Name1",
                                        "DS.STR",
                                        "DS.PLZ",
                                        "DS.ORT",
                                        "RGRechNr",
                                        "RGRechDatum",
                                        "DS.KNR",
                                        "RGAbrechZeitraum",
                                        "RGNettoEUR",
                                        "RGMWSTEUR",
                                        "RGBruttoEUR",
                                        "RGRueckGutEUR",
                                        "RueckstandBisDatum",
                                        "RechnungBonusEUR",
                                        "ZuZahlenEUR",
                                        "RGDET_LNR",
                                        "RGDET_Preislistetext",
                                        "RGDET_Betrag"};
    QString attributes[Columns];
    // A column of the schema: the attribute its rows use, under its own name
    // where that is no XML name.
    const auto columnOf = [&names, &attributes](const QXmlStreamAttributes& definition) {
        QString attribute, own;
        for (const QXmlStreamAttribute& a : definition)
            if (a.name() == QLatin1String("name"))
                (a.namespaceUri().isEmpty() ? attribute : own) = a.value().toString();
        if (own.isEmpty())
            own = attribute;
        for (int c = 0; c < Columns; ++c)
            if (own.compare(QLatin1String(names[c]), Qt::CaseInsensitive) == 0)
                attributes[c] = attribute;
    };
    QFile dataFile(files.data);
    dataFile.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&dataFile);
    // "#,##0.00" as the office reads it: a point groups the thousands.
    const QLocale locale(QLocale::German, QLocale::Germany);
    const auto amount = [&locale](double value) { return locale.toString(value, 'f', 2); };
    const auto day = [](const QString& value) {
        return QDate::fromString(value.left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    };
    const QFont title = PaintedPages::Font(12, true), small = PaintedPages::Font(8),
                normal = PaintedPages::Font(9), normalBold = PaintedPages::Font(9, true),
                address = PaintedPages::Font(10), addressBold = PaintedPages::Font(10, true);
    PaintedPages pages(pdf, QPageLayout::Portrait, QMarginsF(20, 15, 15, 15));
    const double top = 15, bodyBottom = 297 - 15 - 8, headingHeight = 34, footHeight = 34, lineHeight = 5;
    double y = 0, bodyTop = 0;
    int page = 0;
    const auto pageFoot = [&] {
        pages.line(0, bodyBottom, 175, 0, 0.2);
        pages.text(0, bodyBottom + 2, 175, 5, head[4], small);
    };
    const auto openPage = [&] {
        if (page++ > 0) {
            pageFoot();
            pages.newPage();
        }
        pages.text(0, top, 120, 6, head[0], title);
        for (int i = 1; i < 4; ++i)
            pages.text(0, top + 1 + 5 * i, 120, 5, head[i], small);
        pages.text(120, top, 55, 6, QStringLiteral("Seite %1").arg(page), normal, Qt::AlignRight);
        y = bodyTop = top + 24;
    };
    const auto atPageTop = [&] { return y <= bodyTop + 1e-6; };
    const auto fits = [&](double height) { return y + height <= bodyBottom + 1e-6 || atPageTop(); };
    // The open invoice: its key, its heading's texts and its totals, as its
    // first row gave them (every row of an invoice carries the same).
    QString invoice;
    struct Heading {
        QString name, street, place, number, date, customer, period;
    } heading;
    struct Totals {
        double net = 0, vat = 0, gross = 0, arrears = 0, bonus = 0, toPay = 0;
        QString arrearsUntil;
    } totals;
    const auto invoiceHead = [&] {
        pages.text(0, y + 2, 100, 5, heading.name, address);
        pages.text(0, y + 7, 100, 5, heading.street, address);
        pages.text(0, y + 12, 100, 5, heading.place, address);
        pages.text(110, y + 2, 65, 5, heading.number, addressBold, Qt::AlignRight);
        pages.text(110, y + 7, 65, 5, heading.date, normal, Qt::AlignRight);
        pages.text(110, y + 12, 65, 5, heading.customer, normal, Qt::AlignRight);
        pages.text(0, y + 22, 175, 5, heading.period, normal);
        pages.text(0, y + 28, 20, 5, QStringLiteral("LNR"), normalBold);
        pages.text(20, y + 28, 120, 5, QStringLiteral("Leistung"), normalBold);
        pages.text(140, y + 28, 35, 5, QStringLiteral("Betrag EUR"), normalBold, Qt::AlignRight);
        y += headingHeight;
    };
    const auto invoiceFoot = [&] {
        pages.line(100, y + 1, 75, 0, 0.2);
        const char* labels[] = {"Netto", "MwSt.", "Brutto"};
        const double values[] = {totals.net, totals.vat, totals.gross};
        for (int i = 0; i < 3; ++i) {
            pages.text(100, y + 2 + 5 * i, 40, 5, QString::fromLatin1(labels[i]),
                       i == 2 ? normalBold : normal);
            pages.text(140, y + 2 + 5 * i, 35, 5, amount(values[i]), i == 2 ? normalBold : normal,
                       Qt::AlignRight);
        }
        if (totals.arrears != 0) {
            QString label = totals.arrears > 0 ? QString::fromUtf8("Rückstand") : QStringLiteral("Guthaben");
            if (!totals.arrearsUntil.isEmpty())
                label += QStringLiteral(" bis ") + totals.arrearsUntil;
            pages.text(70, y + 18, 70, 5, label, normal);
            pages.text(140, y + 18, 35, 5, amount(std::abs(totals.arrears)), normal, Qt::AlignRight);
        }
        if (totals.bonus != 0) {
            pages.text(70, y + 23, 70, 5,
                       totals.bonus < 0 ? QStringLiteral("Nachlass") : QStringLiteral("Aufschlag"), normal);
            pages.text(140, y + 23, 35, 5, amount(std::abs(totals.bonus)), normal, Qt::AlignRight);
        }
        if (totals.arrears != 0 || totals.bonus != 0) {
            const double toPay = std::round(totals.toPay * 100) / 100;
            pages.text(70, y + 28, 70, 5,
                       toPay < 0 ? QStringLiteral("Restguthaben EUR") : QStringLiteral("Zu zahlen EUR"),
                       normalBold);
            pages.text(140, y + 28, 35, 5, amount(std::abs(toPay)), normalBold, Qt::AlignRight);
        }
        y += footHeight;
    };
    openPage();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("AttributeType")) {
            columnOf(xml.attributes());
            continue;
        }
        if (xml.name() != QLatin1String("row"))
            continue;
        const QXmlStreamAttributes row = xml.attributes();
        const auto value = [&row, &attributes](Column c) { return row.value(attributes[c]).toString(); };
        const bool open = !invoice.isEmpty();
        const bool changed = value(Id) != invoice;
        // A page that opens inside the invoices names the one it continues
        // (or whose totals it takes) first.
        const auto needed = [&] {
            return (open && atPageTop() ? headingHeight : 0) + (changed && open ? footHeight : 0) +
                   (changed ? headingHeight : 0) + lineHeight;
        };
        if (!fits(needed()))
            openPage();
        if (open && atPageTop())
            invoiceHead();
        if (changed) {
            if (open)
                invoiceFoot();
            invoice = value(Id);
            heading = {
                QString(value(Titel) + QLatin1Char(' ') + value(Vorname) + QLatin1Char(' ') + value(Name1))
                    .trimmed(),
                value(Str),
                QString(value(Plz) + QLatin1Char(' ') + value(Ort)).trimmed(),
                QStringLiteral("Rechnung Nr. ") + value(RechNr),
                QStringLiteral("Datum: ") + day(value(RechDatum)),
                QStringLiteral("Kundennummer: ") + value(Knr),
                value(Zeitraum)};
            const QString until = value(RueckBis);
            totals = {value(Netto).toDouble(),
                      value(MwSt).toDouble(),
                      value(Brutto).toDouble(),
                      value(RueckGut).toDouble(),
                      value(Bonus).toDouble(),
                      value(ZuZahlen).toDouble(),
                      until.isEmpty() ? QString() : day(until)};
            invoiceHead();
        }
        pages.text(0, y, 20, 5, value(Lnr), normal);
        pages.text(20, y, 120, 5, value(Text), normal);
        pages.text(140, y, 35, 5, amount(value(Betrag).toDouble()), normal, Qt::AlignRight);
        y += lineHeight;
    }
    if (!invoice.isEmpty()) {
        if (!fits((atPageTop() ? headingHeight : 0) + footHeight))
            openPage();
        if (atPageTop())
            invoiceHead();
        invoiceFoot();
    }
    pageFoot();
    pages.finish();
}

// Printing 1,000 received invoices from the two rowset files to a PDF file
// with the general layout, as the print service does once the question
// before it is answered: the data file as that question's pass left it (its
// rows counted, every column read from the first row again). In rounds with
// the anchor; both files must show the same words on as many pages.
void PrintThousandReceived(benchmark::State& state) {
    const ReceivedFiles& files = receivedFiles();
    const QString pdf = Globales::AppFile(QStringLiteral("ferndruck.pdf"));
    const QString anchorPdf = Globales::AppFile(QStringLiteral("ferndruck_anker.pdf"));
    RemotePrintExchange::Received received;
    qint32 result = 0;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&] {
                QFile::remove(pdf);
                PrintToPdf::AnswerWithPdf(fixture().env.interaction(), pdf);
                received = RemotePrintExchange::ReadReceived(files.data);
            },
        .run =
            [&] {
                RowsetFileRecordset firm(files.firm);
                clsLLVariablen items;
                RemotePrintExchange::AddPrintSwitches(items);
                clsLLDesign job;
                bool design = false;
                bool preview = false;
                result = job.DruckRechnungFTP(*received.rows, firm, design, preview, &items);
            },
        .check =
            [&] {
                received.rows.reset();
                PrintToPdf::Keep(pdf);
                return result != 0 ? QStringLiteral("print failed: %1").arg(result) : PdfWork::Describe(pdf);
            }};
    const AlternatingRuns::Side anchor =
        PdfWork::AnchorSide(anchorPdf, [&] { anchorPrint(files, anchorPdf); });
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("printing %1 received invoices").arg(kPrinted),
                                    {program, anchor});
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size() / 1024);
    state.counters["anchor_pdf_kB"] = double(QFileInfo(anchorPdf).size() / 1024);
}
BENCHMARK(PrintThousandReceived)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
