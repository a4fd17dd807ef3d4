#pragma once
// A master-data list chosen by kind: option buttons above an unbound grid, sorting by a header
// click, type-ahead, select-all and deleting the selected rows after a question. The bank list
// and the creditor list fill in the query, the columns and the texts.

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class JetRecordset;
class ListGrid;
class clsGridView;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QHBoxLayout;

class KindListWindow : public QDialog {
    Q_OBJECT
public:
    // Loads the window, shows it modally and returns when it is closed.
    void Execute();
    void LoadCaptions();

    ListGrid* grid() const { return m_grid; }
    std::shared_ptr<JetRecordset> recordset() const { return m_recordset; }
    int kind() const { return m_kind; }
    QString sortText() const { return m_sort; }
    int sortColumn() const { return m_sortColumn; }
    void ChooseKind(int kind);
    void HeaderClick(int column);
    void DeleteSelected();
    QPushButton* deleteButton() const { return m_cmdDelete; }
    QPushButton* printButton() const { return m_cmdPrint; }
    QPushButton* helpButton() const { return m_cmdHelp; }
    QRadioButton* kindButton(int kind) const { return m_options.value(kind); }
    // The key of the grid's current row (0 when none).
    long CurrentKey();

protected:
    struct Texts {
        int16_t caption, frame;
        QList<int16_t> kinds;
        int16_t deleteOne, deleteMany, deleteTitle;
        long helpContext;
    };
    KindListWindow(QWidget* parent, const QString& name, const QString& gridName,
                   const QString& frameName, const QString& optionName, const Texts& texts,
                   bool withPrint);
    // Called once from the derived constructor.
    void Load(const QString& initialSort);

    virtual QString Query(const QString& filter, const QString& sort) const = 0;
    virtual QString KindFilter(int kind) const = 0;
    virtual QString KeyField() const = 0;
    virtual QString SortFor(int column, const QString& direction) const = 0;
    // Sets the five columns for the shown kind (captions included).
    virtual void LoadGridCaptions() = 0;
    virtual void Print() {}
    // Puts the columns in place, keeping the header marks and the current row.
    void ApplyColumns(const QList<struct ListColumn>& columns);
    // Down and Up are the window's from this many rows on.
    virtual int ArrowRowsFrom() const { return 1; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

    ListGrid* m_grid = nullptr;
    clsGridView* m_view = nullptr;
    std::shared_ptr<JetRecordset> m_recordset;
    QString m_filter;
    QString m_sort;
    int m_sortColumn = 1;
    int m_kind = 0;

private:
    std::shared_ptr<JetRecordset> OpenList();
    void EnableButtons();
    void BindList();

    Texts m_texts;
    QGroupBox* m_frame = nullptr;
    QList<QRadioButton*> m_options;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
