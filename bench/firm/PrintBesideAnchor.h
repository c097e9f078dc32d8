#pragma once

#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/PrintToPdf.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QFile>
#include <QHash>
#include <functional>

// A print of the program beside an anchor that draws the same pages, in
// alternating rounds: each side writes its file afresh, counts what it
// wrote ("cards 1975", "pages 975") and, where both show the same texts,
// the words it shows, so the rounds fail unless both did the same work.
namespace PrintBesideAnchor {

// The print dialog's variables as the caller's variables of a print: texts,
// the akonto flag a yes/no.
inline void AddDialogVariables(clsLLVariablen& variablen, const QHash<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        variablen.Add(it.key(), it.value(),
                      it.key() == QLatin1String("DruckAkonto") ? ReportEngine::ValueType::Boolean
                                                               : ReportEngine::ValueType::Text);
}

// What a side says it wrote: the count under its name and, with words, the
// words of its file.
inline QString Wrote(const QString& pdf, const QString& what, int count, bool words) {
    PrintToPdf::Keep(pdf);
    const QString counted = QStringLiteral("%1 %2").arg(what).arg(count);
    return words ? counted + QStringLiteral(", ") + PrintToPdf::Words(pdf) : counted;
}

// The program's side: the print answered with `pdf`, its pages counted as
// `what`; a print that wrote no file says the messages it showed.
inline AlternatingRuns::Side Program(ScriptedInteraction& interaction, const QString& pdf,
                                     const QString& what, bool words, std::function<void()> print) {
    return {.name = QStringLiteral("program"),
            .prepare =
                [&interaction, pdf] {
                    QFile::remove(pdf);
                    PrintToPdf::AnswerWithPdf(interaction, pdf);
                },
            .run = std::move(print),
            .check = [&interaction, pdf, what, words]() -> QString {
                if (QFileInfo(pdf).size() == 0)
                    return QStringLiteral("no PDF: ") +
                           interaction.messageTexts().join(QStringLiteral(" / "));
                return Wrote(pdf, what, PrintToPdf::Pages(pdf), words);
            }};
}

// The anchor's side: `print` writes `pdf` and returns what it drew.
inline AlternatingRuns::Side Anchor(const QString& pdf, const QString& what, bool words,
                                    std::function<int()> print) {
    auto drawn = std::make_shared<int>(0);
    return {.name = QStringLiteral("anchor"),
            .prepare = [pdf] { QFile::remove(pdf); },
            .run = [drawn, print = std::move(print)] { *drawn = print(); },
            .check = [pdf, what, words, drawn]() -> QString { return Wrote(pdf, what, *drawn, words); }};
}

} // namespace PrintBesideAnchor
