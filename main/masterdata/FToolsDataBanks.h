#pragma once
// The bank list: the banks the program knows, by kind (clearing number, invalid clearing
// number, postal account, foreign); sorted by a header click, searched by typing, deleted
// after a question. A bank still referenced stays (message 1776).

#include "KindListWindow.h"

class FToolsDataBanks : public KindListWindow {
    Q_OBJECT
public:
    explicit FToolsDataBanks(QWidget* parent = nullptr);

protected:
    QString Query(const QString& filter, const QString& sort) const override;
    QString KindFilter(int kind) const override;
    QString KeyField() const override { return QStringLiteral("BNK_Id"); }
    QString SortFor(int column, const QString& direction) const override;
    void LoadGridCaptions() override;
};
