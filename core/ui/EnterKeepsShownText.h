#pragma once

#include <QObject>

// Enter in an editable list takes the text the box shows. Qt's inline
// completion treats a selected text (as Tab, an access key or a double click
// leave it) as a proposal for what was typed before the selection, which is
// nothing: Enter would then put the list's first entry in place of the shown
// one ("12:00" becomes "00:00") and swallow the key, so the dialog's default
// button never sees it. This filter, installed on the application, lifts the
// selection first where the completion would change what is shown; a
// proposal completing what was typed still completes it.
class EnterKeepsShownText final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
