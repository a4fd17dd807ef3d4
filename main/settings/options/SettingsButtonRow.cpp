/*
 * Builds the widgets that settings windows share and returns pointers to them, so that the window
 * can set texts and connect signals itself. No captions are set here. The widgets belong to their
 * Qt parents; the returned structs own nothing and may be dropped.
 */
#include "SettingsButtonRow.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

SettingsButtonRow AddSettingsButtonRow(QWidget* owner, QBoxLayout* layout, bool takeEnabled) {
    auto* buttons = new QHBoxLayout;
    // The stretch comes first and takes all spare width, which pushes the buttons to the right.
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

QLabel* WrappedSettingsLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

SettingsFolderPage AddSettingsFolderPage(QTabWidget* tabs, const char* pathName) {
    SettingsFolderPage p;
    // Created without a parent because addTab hands the page to the tab widget.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    p.textFrame = new QGroupBox(page);
    p.text = WrappedSettingsLabel(p.textFrame);
    (new QVBoxLayout(p.textFrame))->addWidget(p.text);
    p.folderFrame = new QGroupBox(page);
    auto* folder = new QGridLayout(p.folderFrame);
    p.label = new QLabel(p.folderFrame);
    p.path = new QLineEdit(p.folderFrame);
    p.path->setObjectName(QString::fromLatin1(pathName));
    p.browse = new QPushButton(p.folderFrame);
    folder->addWidget(p.label, 0, 0, 1, 2);
    folder->addWidget(p.path, 1, 0);
    folder->addWidget(p.browse, 1, 1);
    // Only the explanation has a stretch factor, so it takes the spare height and the folder frame
    // stays compact.
    pageLayout->addWidget(p.textFrame, 1);
    pageLayout->addWidget(p.folderFrame);
    tabs->addTab(page, QString());
    return p;
}
