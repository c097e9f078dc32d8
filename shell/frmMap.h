#pragma once

#include <QString>

// The map of an address: opens an OpenStreetMap search for it in the
// desktop's browser. Installed as the map behind MapHook.
class frmMap {
public:
    void setAdressinfo(const QString& address) { adressinfo_ = address; }
    QString Adressinfo() const { return adressinfo_; }

    // https://www.openstreetmap.org/search?query=<address, percent-encoded as UTF-8>
    QString Url() const;
    // Hands the address to the browser; false when it could not be opened.
    bool Show() const;

private:
    QString adressinfo_;
};
