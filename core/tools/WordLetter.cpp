#include "core/tools/WordLetter.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/tools/DocxDocument.h"
#include "core/tools/clsWord.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <exception>

namespace {

const QString kAddressBookmark = QStringLiteral("Adressat");

// The shown text of the window's control of that name; empty when the window
// has no such control.
QString controlText(const QList<QWidget*>& controls, const QString& name) {
    for (const QWidget* control : controls) {
        if (control->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (const auto* combo = qobject_cast<const QComboBox*>(control))
            return combo->currentText();
        if (const auto* edit = qobject_cast<const QTextEdit*>(control))
            return edit->toPlainText();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
            return plain->toPlainText();
        return control->property("text").toString();
    }
    return {};
}

QString addressOf(QWidget* window) {
    const QList<QWidget*> controls = Globales::ControlsOf(window);
    const auto text = [&controls](const char* name) { return controlText(controls, QLatin1String(name)); };
    const QString firstName = text("Vorname");
    const QString country = text("Land");
    const QStringList lines = {
        text("Anrede"),
        (firstName.isEmpty() ? QString() : firstName + QLatin1Char(' ')) + text("Name"),
        text("Name2"),
        text("Name3"),
        text("Strasse"),
        (country.isEmpty() ? QString() : country + QLatin1Char('-')) + text("PLZ") + QLatin1Char(' ') +
            text("Ort"),
    };
    return lines.join(QLatin1Char('\n'));
}

// A letter written earlier may still be open in the word processor, so a new
// one never takes its name.
QString freshLetterPath(const QString& folder) {
    const QString stem =
        folder + QStringLiteral("/Brief ") + Clock::now().toString(QStringLiteral("yyyyMMdd hhmmss"));
    QString path = stem + QStringLiteral(".docx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral(" (%1).docx").arg(n);
    return path;
}

bool writeLetter(QWidget* window) {
    DocxDocument document;
    QString error;
    if (!document.load(clsWord::ResolveTemplate(Globales::AppPath() + QStringLiteral("/Brief.Dot")), &error))
        return false;
    for (const QString& bookmark : document.bookmarkNames()) {
        if (bookmark.startsWith(QLatin1Char('_')))
            continue; // the word processor's own hidden marks
        // Without a text the template's placeholder would stay in the letter.
        const QString text = bookmark.compare(kAddressBookmark, Qt::CaseInsensitive) == 0
                                 ? addressOf(window)
                                 : QStringLiteral(" ");
        clsWord::UpdateBookmark(document, bookmark, text);
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/Ruvol7100");
    QDir().mkpath(folder);
    const QString target = freshLetterPath(folder);
    if (!document.save(target, &error))
        return false;
    Interaction::current().openDocument(target);
    return true;
}

} // namespace

namespace Globales {

void WriteWordLetter(QWidget* window) {
    MouseBusy();
    try {
        writeLetter(window);
    } catch (const std::exception&) {
        // The letter is a convenience; a failure leaves the window as it was.
    }
    MouseNormal();
}

} // namespace Globales
