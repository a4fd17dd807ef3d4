#pragma once
// The creditor list of the current client, by kind (postal account, bank account, foreign,
// postal instruction or cheque); sorted, searched, printed and deleted like the bank list.

#include "KindListWindow.h"

class FToolsDataCreditors : public KindListWindow {
    Q_OBJECT
public:
    explicit FToolsDataCreditors(QWidget* parent = nullptr);
    // The label formulas of the print: Title, Field1, Field2, Field3, AccountType.
    QStringList ReportFormulas() const;

protected:
    QString Query(const QString& filter, const QString& sort) const override;
    QString KindFilter(int kind) const override;
    QString KeyField() const override { return QStringLiteral("CRE_Id"); }
    QString SortFor(int column, const QString& direction) const override;
    void LoadGridCaptions() override;
    void Print() override;
    int ArrowRowsFrom() const override { return 2; }
};
