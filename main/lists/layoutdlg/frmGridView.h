#pragma once
// The layout dialog of one list grid: which columns are shown and in which order, by which
// column the rows are sorted, and (for payment lists) which payments are shown. It works on
// the grid's stored layout; the controller applies it after the dialog according to the
// result: 0 nothing changed or cancelled, 1 columns, 2 sort, 3 filter changed.

#include "GridColumnLists.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class JetRecordset;
class ListGrid;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class RecordsetComboBox;
class clsGridView;
class clsRegistry;

class frmGridView : public QDialog {
    Q_OBJECT
public:
    explicit frmGridView(QWidget* parent = nullptr);
    ~frmGridView() override;

    // Loads the dialog for the grid, shows it modally and returns the change level.
    int Execute(clsGridView* robjGridView, clsRegistry* robjRegistry, ListGrid* rgrdsGrid,
                int vnFilterMod, int vnDEB_ShowType = 0);
    // The loading alone (Execute does it before showing).
    void Load(clsGridView* robjGridView, clsRegistry* robjRegistry, ListGrid* rgrdsGrid,
              int vnFilterMod, int vnDEB_ShowType = 0);
    int ChangeLevel() const { return m_level; }
    void LoadCaptions();

    // The payment kinds offered for a debit-account kind: (text number, code).
    static QList<std::pair<int16_t, int>> PaymentTypes(int vnDEB_ShowType);

    // Controls, named as the window names them.
    QTabWidget* tabView;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdTake;
    QLabel* lblNonVisibleCols;
    QListWidget* lstNonVisibleCols;
    QPushButton* cmdAddCol;
    QPushButton* cmdRemoveCol;
    QPushButton* cmdResetCols;
    QGroupBox* fraVisibleCols;
    QListWidget* lstVisibleCols;
    QPushButton* cmdColUp;
    QPushButton* cmdColDown;
    QLabel* txtVisibleCols;
    QLabel* lblSortColumns;
    QListWidget* lstSortCols;
    QRadioButton* optSortOrder[2];
    QPushButton* cmdResetSort;
    QGroupBox* fraFrame1;
    QLabel* lblUSD_AccountNr;
    RecordsetComboBox* cbosUSD_AccountNr;
    QGroupBox* fraFrame2;
    QLabel* lblCRE_Name;
    QLineEdit* txtCRE_Name;
    QLabel* lblBOK_Text;
    RecordsetComboBox* cbosBOK_Text;
    QLabel* lblPAY_Type;
    RecordsetComboBox* cbosPAY_Type;
    QLabel* lblSCT_Text;
    RecordsetComboBox* cbosSCT_Text;
    QGroupBox* fraFrame3;
    QLabel* lblPAY_Amount_From;
    QLineEdit* txtPAY_Amount_From;
    QLabel* lblPAY_Amount_To;
    QLineEdit* txtPAY_Amount_To;
    QLabel* lblPAY_DueDate_From;
    QLineEdit* txtPAY_DueDate_From;
    QToolButton* cmdCalendarFrom;
    QLabel* lblPAY_DueDate_To;
    QLineEdit* txtPAY_DueDate_To;
    QToolButton* cmdCalendarTo;
    QPushButton* cmdResetFilter;
    QToolBar* tolFilter;
    QAction* btnFilter;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FillColumnLists();
    void ResetColumnLists();
    void LoadSortList();
    void UpdateColumnButtons();
    void MarkChanged(int level);
    bool SaveLayout();
    void onTabChanged(int tab);
    void onOK();
    void onTake();
    void onCancel();
    void onAddCol();
    void onRemoveCol();
    void onColUp();
    void onColDown();
    void onResetCols();
    void onResetSort();
    void addNonVisible(const QString& caption, int column, bool select);
    // Fills a column list and makes its first row current.
    void addItems(QListWidget* list, const QList<GridColumnLists::Column>& columns);

    // Filter tab
    void InitAccountCombo();
    void initTextCombo(RecordsetComboBox* combo, std::shared_ptr<JetRecordset>& rows,
                       const QString& field, const QString& table);
    void InitPaymentTypeCombo();
    void LoadFilterValues();
    void EnableFilterControls();
    void DisableFilterControls();
    void ActivateFilterButton();
    void ClearFilterControls();
    void SetAccountComboCaptions();
    void SetPaymentTypeComboCaption();
    void onFilterTextChanged(const QString& text);
    void onFilterButton(bool pressed);
    void onResetFilter();
    void onCalendar(QLineEdit* box);
    bool FilterChecks();
    void WriteFilterValues();

    clsGridView* m_gridView = nullptr;
    clsRegistry* m_registry = nullptr;
    ListGrid* m_grid = nullptr;
    int m_filterMod = 0;
    int m_debShowType = 0;
    int m_level = 0;
    bool m_columnsReset = false;
    bool m_firstActivation = true;
    bool m_loading = false;
    std::shared_ptr<JetRecordset> m_accounts;
    std::shared_ptr<JetRecordset> m_bookingTexts;
    std::shared_ptr<JetRecordset> m_sortCriteria;
    QList<std::pair<int16_t, int>> m_paymentTypes;
};
