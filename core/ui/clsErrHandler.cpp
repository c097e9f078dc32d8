#include "core/ui/clsErrHandler.h"

#include "core/ui/Interaction.h"

void clsErrHandler::LastErr(const clsErrObject& error) {
    if (error.Number == 0 || error.Number == 32755)
        return;
    const QString text = QStringLiteral("Ein Fehler ist aufgetreten. \r\nAuslöser: ") + error.Source +
                         QStringLiteral("\r\nBeschreibung: ") + error.Description +
                         QStringLiteral("\r\nFehlernummer: ") + QString::number(error.Number) +
                         QStringLiteral("\r\nSie können gegebenenfalls normal weiterarbeiten!");
    Interaction::current().message(text, MsgStyle::Critical, QStringLiteral("Allgemeiner Fehler"));
}
