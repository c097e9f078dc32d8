#pragma once

#include <QDialog>
#include <QHash>
#include <memory>

class KeyPreview;
class QAction;
class QLineEdit;
class QListWidget;
class clsDatabase;

// The collection-agency report: lists the open items dunned often enough
// and long enough ago, all selected; the office deselects what stays with
// the firm and writes the report (ENTER), which marks the reported items as
// handed to the agency and opens the file.
class frmInkassomeldung : public QDialog {
public:
    explicit frmInkassomeldung(QWidget* parent = nullptr);
    ~frmInkassomeldung() override;

    QLineEdit* txtMahnstufe = nullptr;
    QLineEdit* txtMahnungTage = nullptr;
    QListWidget* lstInkasso = nullptr;

    void InkassoListeFuellen();
    void InkassomeldungErstellen();
    QAction* button(const QString& key) const { return buttons_.value(key); }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool leaving(QLineEdit& box);
    bool handleKey(QKeyEvent& key);

    std::unique_ptr<clsDatabase> db_;
    QHash<QString, QAction*> buttons_;
    KeyPreview* keys_ = nullptr;
    QString noted_;
    bool opened_ = false;
};
