#pragma once
// The main window's common file dialog: the properties the callers set and the save and open
// dialogs. Filter is "text|patterns|text|patterns..."; Show* returns false after Cancel.
// Tests answer the dialog by overriding choose().

#include <QString>

class QWidget;

class CommonDialog {
public:
    virtual ~CommonDialog() = default;

    QString FileName;
    QString DialogTitle;
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString InitDir;
    long Flags = 0;
    bool CancelError = false;

    bool ShowSave(QWidget* parent = nullptr) { return choose(parent, true); }
    bool ShowOpen(QWidget* parent = nullptr) { return choose(parent, false); }

protected:
    // Shows the dialog and puts the chosen path into FileName; false when cancelled.
    virtual bool choose(QWidget* parent, bool save);
};
