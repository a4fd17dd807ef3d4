#pragma once
// The grid-view controller of one list grid. It keeps the grid's column layout, sort and
// filter under a settings key of its own (GridView\<window>.<grid> in the user hive), turns
// them into the ORDER BY and WHERE texts of the window's query, records header clicks and
// column moves, selects all (or all due) rows, opens the layout dialog and starts the
// type-ahead search. It never opens a recordset: after a change the window reopens its list.
//
// Settings are a file the user can edit, so nothing read from it reaches SQL unchecked: the
// sort expression of a column is the one of the window's column table (the stored sort text
// only says whether the column can be sorted), the payment-type filter counts only as a whole
// number, text values are quoted, amounts and dates are re-formatted from what they parse to.

#include "RegistryHive.h"
#include "SearchGridView.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class JetRecordset;
class ListGrid;
class QAction;
class QWidget;
class clsRegistry;

class clsGridView : public QObject, public SearchGridView {
    Q_OBJECT
public:
    // The nine filter values in the order the WHERE text is built.
    static const QStringList& FilterValueNames();

    explicit clsGridView(QObject* parent = nullptr);
    ~clsGridView() override;

    // Binds the grid and the layout key (created when missing), writes the default layout
    // when the key has none, and applies the stored layout. vnFilterMod: 0 no filter tab,
    // 1 payment templates, 2 payments.
    void Initialize(RegistryHive rhReservedKey, const QString& rstrRegistryKeyName,
                    ListGrid* rgrdsGrid, int vnFilterMod,
                    const QStringList& paGridRecordsetSortStrings = {});
    void SetCols();
    void SetColsSize();
    void ColMove(int vnColIndex, int vnNewPos);
    void HeadClick(int vnColIndex);
    long GetSortColumn() const override;
    QString GetSortOrder() const;
    QString GetSortString() const override;
    int GetFilterStatus();
    bool SetFilter(int vnFilterStatus);
    void SetFilterButton(QAction* rbtnFilter, QAction* rmnuFilter);
    // Without vvntFilterType the payment fields; with 0 the template fields; any other value
    // only the criteria alike for both.
    QString GetFilterString(std::optional<int> vvntFilterType = std::nullopt);
    void SetFilterString(const QString& vstrFilter, const QString& vstrValue);
    void SetSortString(int vintCol, const QString& rstrSortString);
    void SetColVisibility(int vintCol, bool vblnVisible);
    // Opens the layout dialog; 0 nothing to do, 1 columns or sort changed, 2 filter changed.
    int Customize(int vnDEB_ShowType = 0);
    // Starts the type-ahead search on the window for a typed character.
    void KeyPress(int vnKeyAscii, QWidget* vfrmParent, ListGrid* rgrdsGrid,
                  std::shared_ptr<JetRecordset>& rdsRecordset, clsGridView* robjGridView,
                  const QString& vstrSort);
    // Selects every row, or the rows due within the reminder days (a PAY_DueDate column).
    void SelectAll(ListGrid* rgrdsGrid, std::shared_ptr<JetRecordset>& rrecRecordset,
                   bool vblnDuedPaymentsOnly);

    float sngStartKeyPressedTime() const { return m_startKeyPressedTime; }
    void setSngStartKeyPressedTime(float vNewValue) { m_startKeyPressedTime = vNewValue; }

    std::optional<QString> ColumnFieldName(long column) const override;

    ListGrid* grid() const { return m_grid; }
    clsRegistry* registry() const { return m_registry.get(); }
    int filterMode() const { return m_filterMod; }
    QString keyName() const { return m_keyName; }

    // The sort expression of a column as the window's column table gives it; nullopt when the
    // column has none.
    std::optional<QString> ColumnSortExpression(int column) const;

private:
    bool HasNoFilterValues();
    static QString ReplaceAll(const QString& text, const QString& find, const QString& with);
    void SetColPosition(int column, int position);
    void writeColumnDefaults(int column, int position);
    std::optional<qint32> readLong(const QString& name) const;
    std::optional<QString> readString(const QString& name) const;

    ListGrid* m_grid = nullptr;
    std::unique_ptr<clsRegistry> m_registry;
    QString m_keyName;
    int m_filterMod = 0;
    QStringList m_initSortStrings;
    float m_startKeyPressedTime = -1;
};
