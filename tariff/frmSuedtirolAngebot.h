#pragma once

#include <QDialog>
#include <QHash>

class DesignerChord;
class QAction;
class QComboBox;

// "Angebot Südtirol": prints the offer of a customer from its priced lines
// (filled by the flat-rate contract window before) with a bank and payment
// terms.
class frmSuedtirolAngebot : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qint64 KundenID MEMBER kundenId_)
    Q_PROPERTY(int MonatVon MEMBER monatVon_)
    Q_PROPERTY(int MonatBis MEMBER monatBis_)
    Q_PROPERTY(int Jahr MEMBER jahr_)

public:
    explicit frmSuedtirolAngebot(QWidget* parent = nullptr);
    ~frmSuedtirolAngebot() override;

    // "F1", "ENTER" print, "ESC" close, "F11" save the settings.
    void press(const QString& key);
    // False when nothing was printed or designed.
    bool DruckeAngebot();
    DesignerChord& designer() const { return *designer_; }

    QComboBox* cmbBanken = nullptr;
    QComboBox* cmbZB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 kundenId_ = 0;
    int monatVon_ = 1;
    int monatBis_ = 12;
    int jahr_ = 0;
    bool checked_ = false;
    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
};
