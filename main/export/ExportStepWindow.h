#pragma once
// What the six step windows of the export wizard share: size, caption "Step n of m", the
// picture at the left, the four buttons along the bottom, Enter and Escape, moving on to
// another step at the same place, and how a window ends the run (Cancel, the close box).

#include <QDialog>

class CExport;
class QLabel;
class QPushButton;
class QVBoxLayout;

class ExportStepWindow : public QDialog {
    Q_OBJECT
public:
    ExportStepWindow(const QString& name, int16_t backText, int16_t nextText, int16_t exportText,
                     int helpContextId);

    // Keeps the controller and loads the window hidden.
    virtual void Execute(CExport* robjExport);
    bool IsLoaded() const { return m_loaded; }
    // Hides the window and ends the run; runs the window's own unload first.
    void Unload();

    QPushButton* cmdCancel() const { return m_cancel; }
    QPushButton* cmdBack() const { return m_back; }
    QPushButton* cmdNext() const { return m_next; }
    QPushButton* cmdExport() const { return m_export; }
    QLabel* imgSwoosh() const { return m_swoosh; }
    CExport* exportController() const { return m_export_; }

    // Puts the target window where this one stands, shows it and hides this one.
    void ShowStep(ExportStepWindow* target, bool waitCursor = true);

protected:
    virtual void FormLoad() = 0;
    virtual void FormUnload() {}
    virtual void BackClick() {}
    virtual void NextClick() {}
    virtual void ExportClick() {}
    // Cancel: the field selection counts as unchanged, then the window unloads.
    virtual void CancelClick();
    // Escape presses Cancel unless a window says otherwise.
    virtual void EscapeKey() { CancelClick(); }

    // The window caption "Export assistant - Step %1 of %2" and the button texts.
    void LoadCommonCaptions();
    QVBoxLayout* body() const { return m_body; }

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    CExport* m_export_ = nullptr;

private:
    int16_t m_backText;
    int16_t m_nextText;
    int16_t m_exportText;
    bool m_loaded = false;
    bool m_unloading = false;
    QLabel* m_swoosh;
    QPushButton* m_cancel;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_export;
    QVBoxLayout* m_body;
};
