// The remote-print exchange on the output benchmark's firm (20,000 new
// invoices of ten lines; built by output_bench, whose firm this one reads):
// sending 10,000 of them (data and firm files, AES archive, upload to a TLS
// server on loopback, marks) beside the same rows read through SQLite's C
// API, written with QXmlStreamWriter and packed with libzip directly, with
// the peak memory growth of the sending; receiving that archive (unpacking,
// count and total) beside one QXmlStreamReader pass.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputSelection.h"
#include "billing/RemotePrintArchive.h"
#include "billing/RemotePrintExchange.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/ScriptedInteraction.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kFirstNew = 100001;
constexpr int kSent = 10000;

QString outputFirmName() {
    const SchemaUpgrade::Version version = SchemaUpgrade::programVersion();
    return QStringLiteral("output-20000-v%1.%2.%3-r1.db")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.revision);
}

struct Fixture {
    TestEnvironment env;
    QString firm = BenchFirm::BuildOnce(outputFirmName(), [](DatabaseFile&) {
        qFatal(
            "Build the output benchmark's firm first: build/bench/output_bench --benchmark_filter=CountF7");
    });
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

QString sentSelection() {
    InvoiceOutputSelection s;
    s.kind = InvoiceOutputKinds::RemotePrint;
    s.byFormMark = false;
    s.onlyUnprinted = false;
    s.byNumber = true;
    s.numberFrom = QString::number(kFirstNew);
    s.numberTo = QString::number(kFirstNew + kSent - 1);
    return *s.Where();
}

void SendTenThousand(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.ok()) {
        state.SkipWithError(qPrintable(f.server.error()));
        return;
    }
    installFirm();
    RemotePrintExchange exchange;
    exchange.account = [&f] {
        return FtpClient::Settings{.server = QStringLiteral("127.0.0.1"),
                                   .port = f.server.port(),
                                   .user = QStringLiteral("druck"),
                                   .password = QStringLiteral("74mqT26bnW8"),
                                   .caFile = f.server.certificateFile()};
    };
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

// The same rows through the C API into a rowset-like file, then packed.
void SendAnchor(benchmark::State& state) {
    fixture();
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
    const QString data = Globales::AppFile(QStringLiteral("anchor.xml"));
    const QString archive = Globales::AppFile(QStringLiteral("anchor.zip"));
    int written = 0;
    for (auto _ : state) {
        QFile file(data);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("data"));
        sqlite3_bind_int(rows, 1, kFirstNew);
        sqlite3_bind_int(rows, 2, kFirstNew + kSent - 1);
        written = 0;
        const int columns = sqlite3_column_count(rows);
        while (rows.row()) {
            xml.writeEmptyElement(QStringLiteral("row"));
            for (int i = 0; i < columns; ++i)
                if (sqlite3_column_type(rows, i) != SQLITE_NULL)
                    xml.writeAttribute(
                        QStringLiteral("c%1").arg(i),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, i))));
            ++written;
        }
        sqlite3_reset(rows);
        xml.writeEndDocument();
        file.close();
        benchmark::DoNotOptimize(
            RemotePrintArchive::Pack(archive, {data}, QStringLiteral("74mqT26bnW8")).code);
    }
    state.counters["rows"] = written;
}
BENCHMARK(SendAnchor)->Unit(benchmark::kMillisecond)->Iterations(2);

// The print service's side of that sending: unpacking the archive, the
// invoice count and total of the question (the print left out) beside one
// QXmlStreamReader pass over the same data file.
QString sentArchive() {
    static QString archive;
    if (archive.isEmpty()) {
        Fixture& f = fixture();
        installFirm();
        RemotePrintExchange exchange;
        exchange.account = [&f] {
            return FtpClient::Settings{.server = QStringLiteral("127.0.0.1"),
                                       .port = f.server.port(),
                                       .user = QStringLiteral("druck"),
                                       .password = QStringLiteral("74mqT26bnW8"),
                                       .caFile = f.server.certificateFile()};
        };
        f.env.interaction().answerMessage(MsgResult::No); // written and packed, not sent
        clsDatabase db;
        archive = exchange.FerndruckSenden(db.GetConnection(), sentSelection()).archive;
    }
    return archive;
}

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

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
