#include "shell/frmMap.h"

#include "core/ui/Interaction.h"

#include <QUrl>

QString frmMap::Url() const {
    // Percent-encoded as UTF-8, which the map service reads; only letters and
    // digits stay as they are.
    return QStringLiteral("https://www.openstreetmap.org/search?query=") +
           QString::fromLatin1(QUrl::toPercentEncoding(adressinfo_.trimmed(), QByteArray(), "-._~"));
}

bool frmMap::Show() const {
    if (adressinfo_.trimmed().isEmpty())
        return false;
    return Interaction::current().openDocument(Url());
}
