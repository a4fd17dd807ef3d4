#pragma once
// The conversion program's window: proposes the old database file, lets the user browse for
// it, checks that it is a database of an earlier version and that the new database is empty
// (or may be overwritten), and hands both to the conversion library.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class FMain : public QWidget {
    Q_OBJECT
public:
    explicit FMain(QWidget* parent = nullptr);

    // Shows the window (not modal); the program runs until it closes.
    void Execute();

    // The first existing candidate, names before folders, else "*.mdb". Folder A is the
    // program's "Database" folder, folder B the folder of the current database.
    static QString FindOldDatabase(const QString& vstrProgramFolder,
                                   const QString& vstrDatabaseFolder);
    // The version text ("7.5") of the file in txtFile after the user confirmed; empty when the
    // file cannot be opened, is no old database, is already current, or the user cancelled.
    QString GetDatabaseVersion();
    // True when the new database is empty or the user agreed to overwrite it.
    bool CountRecords();

    void Browse();
    void Start();

    QLabel* lblTitle;
    QLabel* lblFile;
    QLineEdit* txtFile;
    QPushButton* cmdBrowse;
    QPushButton* cmdStart;
    QPushButton* cmdAbort;
    QLabel* lblHint;

protected:
    void showEvent(QShowEvent* event) override;
    // The open dialog: starts in vstrFolder with vstrFileName; false after Cancel. Tests
    // answer it by overriding.
    virtual bool chooseFile(const QString& vstrFolder, const QString& vstrFileName,
                            const QString& vstrFilter, QString& rstrChosen);
    // The folder of the program (its "Database" folder holds old databases of a copied
    // installation).
    virtual QString programFolder() const;

private:
    bool m_firstActivation = true;
};
