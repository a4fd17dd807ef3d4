#pragma once
// The progress window with a bar and a Cancel button shared by frmProgress and
// frmIoProgress. Cancel (also Esc, also the close box) only marks the work as aborted; the
// window stays open until its caller closes it.

#include <QDialog>

class QProgressBar;
class QPushButton;

class CancellableProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit CancellableProgressDialog(QWidget* parent = nullptr);

    bool Aborted() const { return m_aborted; }

    QProgressBar* progressBar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Design size in twips.
    static constexpr int WidthTwips = 6405;
    static constexpr int HeightTwips = 1305;
    static constexpr int CancelHeightTwips = 375;

protected:
    // Places the controls and sizes the window; without Cancel the window is shorter by the
    // button's height.
    void layoutControls(bool cancelOffered);
    void clearAborted() { m_aborted = false; }
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onCancel();

    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_aborted = false;
};
