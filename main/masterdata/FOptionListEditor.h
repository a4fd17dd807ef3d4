#pragma once
// The list editors of short texts: booking texts and sort criteria of the current client, and
// the postal codes with their places. A grid over the list, text boxes under it, Insert,
// Modify, Delete (and Print for the client's texts), OK and Cancel. Everything the window
// changes is held in one transaction from loading to OK (commit) or Cancel or the close box
// (roll back); a header click commits what was done so far and begins a new transaction.

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class JetError;
class JetRecordset;
class ListGrid;
class clsGridView;
class QLineEdit;
class QPushButton;

class FOptionListEditor : public QDialog {
    Q_OBJECT
public:
    struct Field {
        QString column;  // recordset field the grid shows and the box writes
        QString textBox; // object name of the text box
        int maxLength;
        int16_t caption;
        int widthTwips; // 0: the rest of the grid
    };
    struct ListDefinition {
        QString windowName, gridName;
        QString designCaption;
        QList<Field> fields;
        QString keyField;
        QString clientField; // set to the current client on insert; empty: no client scope
        std::function<QString(const QString& sort)> query;
        std::function<QString(int column, const QString& direction)> sortFor;
        QString initialSort;
        int initialSortColumn;
        bool blankTest; // Insert and Modify only for a text that is not blank
        int16_t caption, insertCaption, modifyCaption, deleteCaption, printCaption; // 0: no print
        int16_t deleteOne, deleteMany, deleteTitle;
        int deleteOneColumn; // grid column named by the question for one row
        QString printTable;
        int16_t reportTitle, reportField1;
    };

    // A window destroyed without OK keeps nothing of its transaction.
    ~FOptionListEditor() override;

    // Loads the window, shows it modally and returns when it has been closed.
    void Execute();
    void LoadCaptions();

    void Insert();
    void Modify();
    void DeleteSelected();
    void Print();
    void HeaderClick(int column);
    void Ok();
    void Cancel();

    ListGrid* grid() const { return m_grid; }
    std::shared_ptr<JetRecordset> recordset() const { return m_recordset; }
    QLineEdit* textBox(int index = 0) const { return m_boxes.value(index); }
    QPushButton* button(const QString& name) const;
    QString sortText() const { return m_sort; }
    QStringList ReportFormulas() const;
    bool transactionOpen() const { return m_inTransaction; }

protected:
    FOptionListEditor(QWidget* parent, ListDefinition definition);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<JetRecordset> OpenList();
    // A row the database refused: the error box with our text, the engine's in the log.
    void showSaveFailure(const JetError& e);
    void InitGrid();
    void LoadGridCaptions();
    void TextChanged();
    void CurrentRowChanged();
    void FillBoxes();
    void SetChangeFlag(bool on) { m_changeFlag = on; }
    void Begin();
    void Commit();
    void Rollback();
    void Unload();

    ListDefinition m_list;
    ListGrid* m_grid = nullptr;
    clsGridView* m_view = nullptr;
    std::shared_ptr<JetRecordset> m_recordset;
    QList<QLineEdit*> m_boxes;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdInsert = nullptr;
    QPushButton* m_cmdModify = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QString m_sort;
    int m_sortColumn = 0;
    bool m_changeFlag = true;
    bool m_inTransaction = false;
    bool m_unloaded = false;
    QByteArray m_lastBookmark;
};

class FToolsDataBookingTexts : public FOptionListEditor {
    Q_OBJECT
public:
    explicit FToolsDataBookingTexts(QWidget* parent = nullptr);
};

class FToolsDataSortCriterias : public FOptionListEditor {
    Q_OBJECT
public:
    explicit FToolsDataSortCriterias(QWidget* parent = nullptr);
};

class FToolsDataZIP : public FOptionListEditor {
    Q_OBJECT
public:
    explicit FToolsDataZIP(QWidget* parent = nullptr);
};
