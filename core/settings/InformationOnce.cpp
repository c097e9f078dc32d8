/*
 * Asks the options about the key first, so a switched-off window is never created, then runs the
 * window modally and stores its check box afterwards.
 */
#include "core/settings/InformationOnce.h"

#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/frmInfo.h"

namespace Globales {

bool ShowInformationOnce(const QString& key, const QString& text) {
    clsOption options;
    QString windowKey = key;
    if (!options.ShowNextTime(windowKey))
        return false;
    frmInfo window;
    window.setTextToShow(text);
    Interaction::current().runModal(window);
    options.LetShowNextTime(windowKey, window.ShowNextTime());
    return true;
}

} // namespace Globales
