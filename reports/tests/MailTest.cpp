/*
 * Mails a printed list over SMTP and checks what arrives. A Python process started by the test
 * plays the server and answers through two files: one tells the test the port, the other holds the
 * received mail as JSON. The registry settings lead the print to that port, so the port must be
 * known before the list is printed. A second test sets no server and expects an error code and a
 * message instead.
 */
#include "PrintFixture.h"
#include "core/base/Registry.h"
#include "reports/clsLLDesign.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray kList = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Kunden",
  "bands": [{"kind": "detail", "height": 6, "columns": [
      {"title": "KNR", "expr": "Kunden.KNR", "width": 30}, {"title": "Name", "expr": "Kunden.Name", "width": 60}]}]})";

// The SMTP server of the test, running until it received one mail.
class SmtpSink {
public:
    explicit SmtpSink(const QString& folder)
        : portFile_(QDir(folder).filePath("smtp.port")), resultFile_(QDir(folder).filePath("smtp.json")) {
        // The script is found beside this source file through __FILE__, so the source tree must be
        // present where the test runs. The constructor only starts the process; port() does the
        // waiting.
        const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath("smtp_sink.py");
        process_.start(QStringLiteral("python3"), {script, portFile_, resultFile_});
    }
    ~SmtpSink() {
        // A test that ends early, for example because no port came, never reaches received(). The
        // sink is then still waiting for its mail and has to be killed.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    int port() {
        QElapsedTimer timer;
        timer.start();
        // Python starts slowly on a loaded build machine; the wait ends as
        // soon as the sink has written its port.
        while (!QFile::exists(portFile_) && timer.elapsed() < 60000 &&
               process_.state() != QProcess::NotRunning)
            QThread::msleep(20);
        // If the wait ran out or Python ended without writing a port, the file cannot be opened
        // and the result is 0, which the caller must check.
        QFile file(portFile_);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toInt() : 0;
    }
    QJsonObject received() {
        // The sink ends after its one mail, so the result file is read only after the process is
        // gone or 20 seconds have passed. Without a file the caller gets an empty object and its
        // comparisons fail.
        process_.waitForFinished(20000);
        QFile file(resultFile_);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

private:
    QString portFile_, resultFile_;
    QProcess process_;
};

} // namespace

TEST_F(PrintTest, MailedListArrivesWithItsPdf) {
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    SmtpSink sink(env.folder());
    const int port = sink.port();
    ASSERT_GT(port, 0);
    const QString text = QStringLiteral("Options\\TextBox_Values");
    Registry::setValue("Options\\CheckBox_Values", "optionSMTP", "1");
    Registry::setValue(text, "SMTPServerAdress", "127.0.0.1");
    Registry::setValue(text, "SMTPServerPort", QString::number(port));
    Registry::setValue(text, "SMTPSenderAddress", "buero@rauchfangkehrer.at");
    Registry::setValue(text, "SMTPSenderName", "Rauchfangkehrer Müller");

    clsLLDesign print;
    PrintRequest request{.project = writeProject("kunden.lst", kList),
                         .sql = "SELECT * FROM DS WHERE KNR = '1003'",
                         .dataset = "Kunden",
                         .year = 2003,
                         .mail = true,
                         .mailDialog = false};
    EXPECT_EQ(print.DruckListe(request), 0);
    // The request was given no subject; the print chooses one and writes it back into the request.
    EXPECT_EQ(request.mailSubject, "Kunden");
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join("\n").toStdString();
    EXPECT_EQ(dialogRequests(), 0); // a mail shows no print options

    const QJsonObject mail = sink.received();
    EXPECT_EQ(mail["from"].toString(), "<buero@rauchfangkehrer.at>");
    // The request names no recipient either, so the print has to find the address itself.
    EXPECT_EQ(mail["rcpt"].toArray().first().toString(), "<kunde3@example.at>");
    EXPECT_EQ(mail["subject"].toString(), "Kunden");
    EXPECT_TRUE(mail["sender"].toString().contains(QString::fromUtf8("Müller")));
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject()["name"].toString(), "Kunden.pdf");
    const QByteArray pdf = QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The PDF also stays in the test folder, and the decoded attachment must match it byte for
    // byte.
    QFile written(env.file("Kunden.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), pdf);
}

TEST_F(PrintTest, MailWithoutServerIsReported) {
    // SMTP is switched on but neither address nor port is set, so settings of the test above must
    // not carry over.
    Registry::setValue("Options\\CheckBox_Values", "optionSMTP", "1");
    clsLLDesign print;
    PrintRequest request{.project = writeProject("kunden.lst", kList),
                         .sql = "SELECT * FROM DS",
                         .dataset = "Kunden",
                         .year = 2003,
                         .mail = true,
                         .mailDialog = false,
                         .mailSubject = "Liste"};
    EXPECT_EQ(print.DruckListe(request), -77);
    EXPECT_TRUE(interaction().messageTexts().join("\n").contains("kein SMTP-Server"));
}
