#include "handheld/GermanOnly.h"

#include "core/base/ProcessValues.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

int GermanOnly::ShowMessage(const QString& prompt, int style, const QString& title) {
    return Globales::ShowGermanMessage(prompt, style, title);
}

int GermanOnly::AskYesNo(const QString& prompt) {
    return Globales::AskYesNoGerman(prompt);
}

namespace {

// The database engine's own words: plain ASCII, beginning with a small
// letter ("file is not a database", "disk I/O error").
bool engineWords(QStringView text) {
    if (text.isEmpty() || !text.front().isLower())
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// The engine's words in parentheses at the end, after a text of ours.
bool endsInEngineWords(const QString& line, qsizetype* open) {
    if (!line.endsWith(QLatin1Char(')')))
        return false;
    *open = line.lastIndexOf(QStringLiteral(" ("));
    return *open > 0 && engineWords(QStringView(line).mid(*open + 2, line.size() - *open - 3));
}

} // namespace

QString GermanOnly::Cause(const QString& description) {
    QString line = description.section(QLatin1Char('\n'), 0, 0).trimmed();
    qsizetype open = 0;
    if (endsInEngineWords(line, &open))
        line = line.left(open).trimmed();
    // Words of the engine we have no explanation for: the log keeps them.
    if (engineWords(line))
        return QStringLiteral("Die Datenbank meldet einen Fehler.");
    return line;
}

void GermanOnly::Report(const AppError& error) {
    const GermanOnly german;
    if (Cause(error.err.Description) != error.err.Description.trimmed())
        Globales::WriteLog(error.err.Source + QStringLiteral(": ") + error.err.Description, 1);
    clsErrHandler::Report(AppError(error.err.Number, Cause(error.err.Description), error.err.Source));
}
