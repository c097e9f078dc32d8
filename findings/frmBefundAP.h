#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class clsBefundAP;

// "Befund Adresse": the modal editor of one addressee. A name is required.
class frmBefundAP : public QDialog {
    Q_OBJECT
public:
    frmBefundAP(clsBefundAP& base, bool neu);
    ~frmBefundAP() override;

    QLineEdit* Box(int index) const { return boxes_.value(index); }
    // "OK": stores the addressee and closes; stays open when the name is
    // missing or the save failed.
    void Speichern();
    // Esc, "Abbrechen" and the close button ask first when something typed
    // is not stored.
    void reject() override;

protected:
    void done(int result) override;

private:
    // Stores the addressee; true when stored.
    bool store();

    clsBefundAP& base_;
    bool neu_;
    bool stored_ = false;
    QList<QLineEdit*> boxes_;
    QList<QWidget*> fields_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(fields_), [this] { return store(); }};
};
