#include "shell/ShellWindows.h"

#include "core/ui/MapHook.h"
#include "core/ui/WindowCatalog.h"
#include "shell/Form1.h"
#include "shell/frmAbout.h"
#include "shell/frmLanguageHelper.h"
#include "shell/frmMap.h"

namespace ShellWindows {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmAbout"), WindowPresentation::Modal,
                                  [] { return new frmAbout; });
    WindowCatalog::registerWindow(QStringLiteral("Form1"), WindowPresentation::Modeless,
                                  [] { return new Form1; });
    WindowCatalog::registerWindow(QStringLiteral("frmLanguageHelper"), WindowPresentation::Modeless,
                                  [] { return new frmLanguageHelper; });
    MapHook::Install([](const QString& address) {
        frmMap map;
        map.setAdressinfo(address);
        return map.Show();
    });
}

} // namespace ShellWindows
