#pragma once

#include "bench/firm/PeakMemory.h"
#include "reports/PrintOptionsDialog.h"
#include "testsupport/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

// A print to a PDF file as the office starts it: the print options answered
// with the PDF medium and the file dialog with the file.
namespace PrintToPdf {

// With $RUVOL_BENCH_KEEP_PDF set, a copy of the written file goes into that
// folder under the benchmark's name, so that the prints of two builds can
// be compared (pdftotext).
inline void Keep(const QString& pdf) {
    const QString folder = qEnvironmentVariable("RUVOL_BENCH_KEEP_PDF");
    if (folder.isEmpty() || !QFileInfo::exists(pdf))
        return;
    const QString copy =
        QDir(folder).filePath(QCoreApplication::applicationName() + QLatin1Char('-') + QFileInfo(pdf).fileName());
    QFile::remove(copy);
    QFile::copy(pdf, copy);
}

// The pages of a PDF file QPdfWriter wrote (its page objects); 0 when unreadable.
inline int Pages(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    const QByteArray page("/Type /Page");
    int pages = 0;
    for (qsizetype at = bytes.indexOf(page); at >= 0; at = bytes.indexOf(page, at + page.size()))
        if (at + page.size() >= bytes.size() || bytes[at + page.size()] != 's')
            ++pages;
    return pages;
}

// The words a PDF file shows, each as often as it is shown, counted and
// summed up in a digest of their sorted list: two prints that show the same
// texts give the same line, whatever the order they drew them in. A file
// whose text cannot be read says so under its own name, so that two such
// files never pass for the same.
inline QString Words(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A print of 20,000 customers takes a while to read back.
    if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0)
        return QStringLiteral("no words readable from ") + pdf;
    QStringList words = QString::fromUtf8(pdftotext.readAllStandardOutput())
                            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("no words in ") + pdf;
    words.sort();
    const QByteArray digest =
        QCryptographicHash::hash(words.join(QLatin1Char(' ')).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("words %1 (%2)").arg(words.size()).arg(QString::fromLatin1(digest.left(12)));
}

inline void AnswerWithPdf(ScriptedInteraction& interaction, const QString& pdf) {
    interaction.answerDialog([](QDialog& dialog) {
        if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
            options->setMedium(QStringLiteral("PDF"));
        return int(QDialog::Accepted);
    });
    interaction.answerFile(pdf);
}

// Runs `print` with the timing resumed for it alone (the state is paused
// before and after) and answers it with `pdf`. Returns how far the print
// grew the peak memory, in MB; a print that wrote no PDF skips the
// benchmark with the messages it showed.
inline double Timed(benchmark::State& state, ScriptedInteraction& interaction, const QString& pdf,
                    const std::function<void()>& print) {
    AnswerWithPdf(interaction, pdf);
    const PeakMemory::Growth growth;
    state.ResumeTiming();
    print();
    state.PauseTiming();
    const double grownMb = growth.megabytes();
    Keep(pdf);
    if (QFileInfo(pdf).size() == 0) {
        const QString why = QStringLiteral("no PDF: ") + interaction.messageTexts().join(QStringLiteral(" / "));
        state.SkipWithError(why.toStdString().c_str());
    }
    return grownMb;
}

} // namespace PrintToPdf
