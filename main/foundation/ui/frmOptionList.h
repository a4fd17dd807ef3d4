#pragma once
// Modal choice of one option among a few, shown as option buttons in a frame.

#include "Variant.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmOptionList : public QDialog {
    Q_OBJECT
public:
    explicit frmOptionList(QWidget* parent = nullptr);

    // Shows the options (a 0-based list) with option vnOption switched on (the first when
    // negative, at most the last) and returns the index chosen with OK, or -1 on Cancel, Esc
    // or the close box.
    int16_t Execute(const QString& rstrCaption, const QString& rstrFrameCaption, int16_t vnOption,
                    const QList<Variant>& avntOptions);

    int16_t Result() const { return m_result; }
    int16_t OptionCount() const { return int16_t(m_options.size()); }
    const QList<QRadioButton*>& optionButtons() const { return m_buttons; }
    QGroupBox* frame() const { return m_frame; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Design measures in twips.
    static constexpr int WidthTwips = 4230;
    static constexpr int HeightTwips = 1305;
    static constexpr int OptionHeightTwips = 255;

protected:
    void done(int r) override;

private:
    void loadForm();
    void onOk();

    QGroupBox* m_frame;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QList<QRadioButton*> m_buttons;
    QStringList m_options;
    int16_t m_result = -1;
};
