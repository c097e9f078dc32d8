#pragma once

#include <QObject>
#include <QString>

class QMdiArea;

// A workspace shown as tabs shows each window's caption as it reads. Qt
// takes an "&" in a tab's text for an access key, so "Tarifberechnung &
// Fakturierung Italien" read "Tarifberechnung _Fakturierung Italien"; each
// tab here gets its window's caption with the ampersand doubled, after a
// window comes, after its caption changes and after the view changes.
class MdiTabCaptions final : public QObject {
    Q_OBJECT
public:
    // Watches the area for as long as it lives.
    explicit MdiTabCaptions(QMdiArea& area);

    // The tab text that shows the caption as it reads.
    static QString TabText(const QString& caption);
    // Gives every tab its window's caption; the view's switch calls it.
    void Sync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncLater();

    QMdiArea& area_;
};
