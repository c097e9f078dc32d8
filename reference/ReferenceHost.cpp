#include "reference/ReferenceHost.h"

#include "core/db/clsDatabase.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"

#include <QWidget>

namespace ReferenceHost {
namespace {

ShowWindow& shower() {
    static ShowWindow current;
    return current;
}

} // namespace

ShowWindow SetWindowShower(ShowWindow newShower) {
    ShowWindow previous = std::move(shower());
    shower() = std::move(newShower);
    return previous;
}

void ShowModeless(QWidget* window) {
    if (shower())
        shower()(window);
    else
        window->showMaximized();
}

int Message(const QString& text, int style) {
    return Globales::ShowMessage(text, style, QStringLiteral("Ruvol 7100"));
}

bool FirmIsInItaly() {
    try {
        clsDatabase db;
        RecordsetPtr rs = db.GetConnection().Execute(QStringLiteral("SELECT Code_Land FROM FS"));
        return rs && !rs->Eof() && rs->Value(0).toInt() == 1;
    } catch (const AppError&) {
        return false; // no firm record yet: not Italy
    }
}

} // namespace ReferenceHost
