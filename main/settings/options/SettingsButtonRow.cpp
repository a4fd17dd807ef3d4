#include "SettingsButtonRow.h"

#include <QBoxLayout>
#include <QPushButton>

SettingsButtonRow AddSettingsButtonRow(QWidget* owner, QBoxLayout* layout, bool takeEnabled) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SettingsButtonRow row;
    row.ok = new QPushButton(owner);
    row.ok->setObjectName(QStringLiteral("cmdOK"));
    row.ok->setDefault(true);
    row.cancel = new QPushButton(owner);
    row.cancel->setObjectName(QStringLiteral("cmdCancel"));
    row.take = new QPushButton(owner);
    row.take->setObjectName(QStringLiteral("cmdTake"));
    row.take->setEnabled(takeEnabled);
    buttons->addWidget(row.ok);
    buttons->addWidget(row.cancel);
    buttons->addWidget(row.take);
    layout->addLayout(buttons);
    return row;
}
