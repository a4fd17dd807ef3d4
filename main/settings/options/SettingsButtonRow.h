#pragma once
// The foot of the settings windows: OK (the default button), Cancel and Apply, right-aligned,
// named cmdOK, cmdCancel and cmdTake as the windows and their tests find them.

class QBoxLayout;
class QPushButton;
class QWidget;

struct SettingsButtonRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* take = nullptr;
};

// Adds the row to the layout; Apply starts disabled when takeEnabled is false.
SettingsButtonRow AddSettingsButtonRow(QWidget* owner, QBoxLayout* layout, bool takeEnabled);
