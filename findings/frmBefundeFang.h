#pragma once

#include "findings/FindingEditor.h"

class CataloguePick;
class QPushButton;
class clsAutoComplete;
class clsBefundFang;

// "Befund Fang": the modal editor of one chimney, bound to BefundFang. The
// product is picked from the chimney part of the manufacturer catalogue;
// the description boxes complete from what all chimneys hold.
class frmBefundeFang : public FindingEditor {
    Q_OBJECT
public:
    frmBefundeFang(clsBefundFang& base, bool neu);
    ~frmBefundeFang() override;

    CataloguePick& Pick() const { return *pick_; }
    clsAutoComplete& TypeAhead() const { return *typeAhead_; }

    // "berechnen": the next tightness test from the last one and the interval.
    void Berechnen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildProduct();
    QWidget* buildObject();
    QWidget* buildTightness();
    void load();

    CataloguePick* pick_ = nullptr;
    clsAutoComplete* typeAhead_ = nullptr;
    QList<QLineEdit*> typeAheadBoxes_;
};
