#pragma once
// Step 2 of the export wizard, payments only: the payments that can be exported, current or
// archived, narrowed to bank or postal debit accounts and by the list's saved filter, in the
// list grid. The rows the user selects are exported in the order selected; none selected
// exports every row.

#include "ExportStepWindow.h"

#include <QByteArray>
#include <QList>

#include <memory>

class JetRecordset;
class ListGrid;
class QAction;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolBar;
class clsGridView;

class FIoExportStep1 : public ExportStepWindow {
    Q_OBJECT
public:
    FIoExportStep1();
    ~FIoExportStep1() override;

    // Opens the payments for the current choices, with the controller's sort and filter, and
    // makes them the run's records; null when the statement could not be opened.
    std::shared_ptr<JetRecordset> OpenPaymentsQuery(const QString& vstrSort,
                                                    const QString& vstrFilter);
    void RequeryPayments();
    void UpdateFilterButton();
    void LoadCaptions();
    // The selected rows in the order selected.
    QList<QByteArray> SelectedBookmarks() const;

    ListGrid* grdsPayments() const { return m_grid; }
    clsGridView* gridView() const { return m_view; }
    QRadioButton* optPayAll() const { return m_all; }
    QRadioButton* optPayBank() const { return m_bank; }
    QRadioButton* optPayPost() const { return m_post; }
    QAction* tolFilter() const { return m_filter; }
    QPushButton* cmdView() const { return m_list; }
    bool ArchiveFlag() const { return m_archive; }

protected:
    void FormLoad() override;
    void FormUnload() override;
    void BackClick() override;
    void NextClick() override;
    void showEvent(QShowEvent* event) override;

private:
    void InitPaymentsGrid();
    void FilterClick(bool pressed);
    void ViewClick();
    void SelectRowByCriteria(const QString& criteria);
    void ShowPayment();
    void UpdateTabTargets();
    int DebitKind() const;
    void RememberSelection();
    void RestoreSelection();

    bool m_archive = false;
    QLabel* m_label;
    QRadioButton* m_all;
    QRadioButton* m_bank;
    QRadioButton* m_post;
    QToolBar* m_toolbar;
    QAction* m_filter;
    QGroupBox* m_frame;
    ListGrid* m_grid;
    QPushButton* m_list;
    clsGridView* m_view = nullptr;
    // PAY_Id of the selected rows, in selection order, while a header click re-sorts.
    QList<long> m_selectedIds;
};
