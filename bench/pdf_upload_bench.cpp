// The PDF upload of the invoice output: 1,000 invoice files, each into its
// customer's folder below the invoice folder of a TLS server on loopback,
// through the program's FTP client (folder change, folder made, upload), next
// to libcurl storing the same files on one connection with the folders made
// as needed.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "core/settings/FtpClient.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

namespace {

// The invoices of a run over 20,000 customers that go to the server.
const int kInvoices = BenchFirm::Scaled(1000);

// The server, the invoice files (about the size of a one-page invoice) and
// a program folder, made once for every benchmark of the run.
struct UploadFixture {
    QTemporaryDir home;
    QTemporaryDir files;
    TestEnvironment env;
    std::unique_ptr<LoopbackFtpServer> server;
    QStringList paths;

    UploadFixture() {
        server = std::make_unique<LoopbackFtpServer>(home.path(), QStringLiteral("buero"), QStringLiteral("geheim"));
        QRandomGenerator random(7100);
        for (int i = 0; i < kInvoices; ++i) {
            QByteArray content(24 * 1024, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
            const QString path = QDir(files.path()).filePath(QStringLiteral("rechnung_%1.pdf").arg(10000000 + i));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(content);
            paths << path;
        }
    }
    // The invoice folder as it is before a run: empty.
    void emptyInvoiceFolder() {
        QDir(home.filePath(QStringLiteral("rechnungen"))).removeRecursively();
        QDir(home.path()).mkpath(QStringLiteral("rechnungen"));
    }
    FtpClient::Settings settings() const {
        return {.server = QStringLiteral("127.0.0.1"),
                .port = server->port(),
                .user = QStringLiteral("buero"),
                .password = QStringLiteral("geheim"),
                .caFile = server->certificateFile()};
    }
    static QString customerFolder(int i) { return QStringLiteral("k%1").arg(1000 + i); }
};

UploadFixture& fixture() {
    static UploadFixture f;
    return f;
}

void BM_UploadThousandInvoicesThroughTheClient(benchmark::State& state) {
    UploadFixture& f = fixture();
    if (!f.server->ok()) {
        state.SkipWithError(f.server->error().toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.emptyInvoiceFolder();
        state.ResumeTiming();
        FtpClient client(f.settings());
        if (!client.connect()) {
            state.SkipWithError(client.lastError().toUtf8().constData());
            return;
        }
        for (int i = 0; i < kInvoices; ++i)
            if (!client.storeInFolder(QStringLiteral("/rechnungen/"), UploadFixture::customerFolder(i),
                                      f.paths[i], QFileInfo(f.paths[i]).fileName())) {
                state.SkipWithError(client.lastError().toUtf8().constData());
                return;
            }
    }
    state.counters["uploads"] = benchmark::Counter(kInvoices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UploadThousandInvoicesThroughTheClient)->Unit(benchmark::kMillisecond)->Iterations(3);

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    return static_cast<size_t>(static_cast<QFile*>(file)->read(buffer, qint64(size * count)));
}

// The anchor: one libcurl handle, the same TLS checks, each file stored by
// its full path with the missing folder made on the way.
void BM_AnchorCurlUploadsOnOneConnection(benchmark::State& state) {
    UploadFixture& f = fixture();
    if (!f.server->ok()) {
        state.SkipWithError(f.server->error().toUtf8().constData());
        return;
    }
    const QByteArray ca = f.server->certificateFile().toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        f.emptyInvoiceFolder();
        state.ResumeTiming();
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_USERNAME, "buero");
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "geheim");
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
        for (int i = 0; i < kInvoices; ++i) {
            QFile file(f.paths[i]);
            file.open(QIODevice::ReadOnly);
            const QByteArray url = "ftp://127.0.0.1:" + QByteArray::number(f.server->port()) + "/%2Frechnungen/" +
                                   UploadFixture::customerFolder(i).toUtf8() + '/' +
                                   QFileInfo(f.paths[i]).fileName().toUtf8();
            curl_easy_setopt(curl, CURLOPT_URL, url.constData());
            curl_easy_setopt(curl, CURLOPT_READDATA, &file);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
            if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
                state.SkipWithError(curl_easy_strerror(code));
                curl_easy_cleanup(curl);
                return;
            }
        }
        curl_easy_cleanup(curl);
    }
    state.counters["uploads"] = benchmark::Counter(kInvoices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnchorCurlUploadsOnOneConnection)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
