#pragma once
// Step 4 of the export wizard (3 in an ESR run): which fields are exported and in which order.
// The selection is kept per export type in the user settings ("ExportList",
// "ExportESRList") and stored when the run ends after a change, unless a Cancel ended it.

#include "ExportFieldCatalogue.h"
#include "ExportStepWindow.h"

#include <QList>

class QGroupBox;
class QLabel;
class QListWidget;

class FIoExportStep3 : public ExportStepWindow {
    Q_OBJECT
public:
    FIoExportStep3();

    // Rebuilds both lists from the stored (or reset) list text.
    void InitFieldSelection();
    void ClearListsChanged() { m_listsChanged = false; }
    bool ListsChanged() const { return m_listsChanged; }
    // The export field numbers of the selected list, first exported first.
    QList<int> SelectedFields() const;
    // What the catalogue needs for its offer rules at this moment.
    ExportFieldCatalogue::OfferContext OfferContext() const;

    QListWidget* lstFieldsToSelect() const { return m_available; }
    QListWidget* lstFieldsSelected() const { return m_selected; }
    QPushButton* cmdAddFields() const { return m_add; }
    QPushButton* cmdRemoveFields() const { return m_remove; }
    QPushButton* cmdResetFields() const { return m_reset; }
    QPushButton* cmdFieldUp() const { return m_up; }
    QPushButton* cmdFieldDown() const { return m_down; }

protected:
    void FormLoad() override;
    void FormUnload() override;
    void BackClick() override;
    void NextClick() override;
    void CancelClick() override;

private:
    QString ValueName() const;
    int FieldCount() const;
    void Offer(int number, bool toSelected, const ExportFieldCatalogue::OfferContext& context);
    void AddAvailable(int number, const QString& caption);
    void AddClick();
    void RemoveClick();
    void MoveClick(int direction);
    void ResetClick();
    void UpdateButtons();
    void LoadCaptions();

    QString m_fieldList;
    bool m_listsChanged = false;
    QLabel* m_label;
    QGroupBox* m_frame;
    QLabel* m_availableLabel;
    QListWidget* m_available;
    QGroupBox* m_selectedFrame;
    QListWidget* m_selected;
    QLabel* m_selectedLabel;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_reset;
    QPushButton* m_up;
    QPushButton* m_down;
};
