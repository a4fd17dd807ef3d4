#pragma once
// The foot of the settings windows: OK (the default button), Cancel and Apply, right-aligned,
// named cmdOK, cmdCancel and cmdTake as the windows and their tests find them.

class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

struct SettingsButtonRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* take = nullptr;
};

// Adds the row to the layout; Apply starts disabled when takeEnabled is false.
SettingsButtonRow AddSettingsButtonRow(QWidget* owner, QBoxLayout* layout, bool takeEnabled);

// A label whose text wraps, top-left aligned: the explanations above the settings' boxes.
QLabel* WrappedSettingsLabel(QWidget* parent);

// The settings windows' folder page: a frame with an explanation, then a frame with a label, the
// folder box (named pathName) and its Browse button. Appended to tabs as a page without title.
struct SettingsFolderPage {
    QGroupBox* textFrame = nullptr;
    QLabel* text = nullptr;
    QGroupBox* folderFrame = nullptr;
    QLabel* label = nullptr;
    QLineEdit* path = nullptr;
    QPushButton* browse = nullptr;
};

SettingsFolderPage AddSettingsFolderPage(QTabWidget* tabs, const char* pathName);
