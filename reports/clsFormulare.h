#pragma once

#include "core/util/InstanceList.h"
#include "reports/clsFormular.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QTableWidget;

// The registry of report forms: form key -> project file and preview flag,
// kept in the settings sections "Formulare" and "FormulareVorschau" and
// seeded from "Formulare.txt" in the program folder. An instance loads the
// registry when it is created and, when it ends, writes back the entries
// added or changed through it only, so that an instance that merely looked
// forms up never reverts what another saved meanwhile.
class clsFormulare {
public:
    clsFormulare();
    ~clsFormulare();
    clsFormulare(const clsFormulare&) = delete;
    clsFormulare& operator=(const clsFormulare&) = delete;

    std::shared_ptr<clsFormular> Add(const QString& Key, const QString& FormularName, bool Vorschau = true,
                                     const QString& sKey = QString());
    // By form key (without regard to case) or 1-based position; null when unknown.
    std::shared_ptr<clsFormular> Item(const QString& key) const;
    std::shared_ptr<clsFormular> Item(int position) const;
    int Count() const { return int(entries_.size()); }
    void Remove(const QString& key);
    const QList<std::shared_ptr<clsFormular>>& entries() const { return entries_; }

    // Registers the keys of "Formulare.txt" that the registry lacks; returns
    // one line "key: file" per added key, empty when nothing was added.
    QString FillStandard();

    // What a print tells when its form key has no form: the missing key and
    // how to mend it (the shipped forms through "Formulare initialisieren",
    // an own one under "Formulare").
    static QString NoFormText(const QString& key);

    QString FormularName(const QString& strWelchesFormular) const;
    void SetFormularName(const QString& strWelchesFormular, const QString& path);
    bool FormularVorschau(const QString& strWelchesFormular) const;

    // Fills the grid: key, file and preview check box per entry; only the
    // check boxes can be changed in place.
    void FillContainer(QTableWidget* grid);
    // Takes the grid's files and preview flags back into the entries.
    void SaveContainer(QTableWidget* grid);

    // Raised when the user changes a preview check box in the filled grid.
    std::function<void()> HasChanged;

    // Grid columns.
    enum Column { ColumnEmpty = 0, ColumnKey = 1, ColumnFile = 2, ColumnPreview = 3 };

private:
    void load();
    void writeBack();

    QList<std::shared_ptr<clsFormular>> entries_;
    QList<QString> keys_; // collection key of each entry, lower case
    QHash<QString, clsFormular> loaded_; // as read from the registry, by lower-case key
    QString gridFont_;
    QMetaObject::Connection gridConnection_;
    InstanceRegistration registration_{QStringLiteral("clsFormulare")};
};
