#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class BoundStatement;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class clsDatabase;

// The ten-position classification code: the names of the positions (table
// DSCODE2), their allowed values (DSCODE2Werte), the tree in which the firm
// keeps both, the chooser window and the tooltip lookup of the code boxes.
// Tree keys (item data, UserRole): "#H" + position ID, "#V" + value ID.
class clsCode2 : public QObject {
    Q_OBJECT

public:
    explicit clsCode2(QObject* parent = nullptr);
    ~clsCode2() override;

    void KundeID(long id) { kundeId_ = id; }
    long KundeID() const { return kundeId_; }
    void Code2(const QString& code) { code2_ = code; }
    QString Code2() const { return code2_; }

    // Opens the chooser modally, then raises Code2Changed (also after cancel).
    void showDetailKunde();

    void Container(QWidget* control);
    // Builds the tree: positions in order, their values by character.
    void FillContainer();

    // Adds a value "N: Neuer Eintrag" to the item's position; the new item.
    QTreeWidgetItem* NeuerEintrag(QTreeWidgetItem* item);
    // Deletes a value item; a position item is refused with a message.
    void EintragLoeschen(QTreeWidgetItem* item);
    // Stores an edited label; true when exactly one row changed. Throws
    // AppError on a database error.
    bool UpdateLabel(const QString& key, const QString& text);
    // The tooltip of a code box: position name and value meaning.
    QString GetWertVonKuerzel(const QString& character, int position);

    static QString KeyOf(const QTreeWidgetItem* item);

Q_SIGNALS:
    void Code2Changed(QString& code);

private:
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<BoundStatement> valueOfCharacter_; // the tooltip's statements, made on first use
    std::unique_ptr<BoundStatement> nameOfPosition_;
    QPointer<QTreeWidget> tree_;
    long kundeId_ = 0;
    QString code2_;
};
