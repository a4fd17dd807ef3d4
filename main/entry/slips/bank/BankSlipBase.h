#pragma once
// What the bank cheque, the domestic bank transfer and the foreign payment slip share: boxes
// placed in twips, the selection of the whole text on focus, the report of every change to the
// dialog, the amount key filter, the mapping of a validation error number to its message and
// box, and the slip picture drawn behind the boxes.

#include "PayEntryControl.h"

#include <QWidget>

#include <QColor>
#include <QRect>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QFrame;
class QComboBox;
class JetRecordset;

class BankSlipBase : public PayEntryControl {
    Q_OBJECT
public:
    explicit BankSlipBase(QWidget* parent = nullptr);

    // The dialog members a slip calls (through its host); without a host (a slip on its own)
    // the slip keeps the values itself.
    void SetDataEntered(bool value);
    bool DataEnteredValue() const { return m_dataEntered; }
    long HelpContextValue() const { return m_helpContext; }
    // A stored payment shown (none: nothing happens) and the entered one written into the
    // open row (none: False), through the slip's own row members.
    void LoadPayment(std::shared_ptr<JetRecordset>& rdsPAY) override;
    bool SavePayment(std::shared_ptr<JetRecordset>& rrecPayment) override;

    // Stand-ins for a slip without a dialog.
    void SetStandaloneDebPost(bool postal) { m_standaloneDebPost = postal; }
    void SetStandaloneAccountNr(const QString& accountNr) { m_standaloneAccountNr = accountNr; }

    // The box or label by its object name (for tests and the dialog's tab order).
    QLineEdit* box(const QString& name) const;

protected:
    bool hostDebPost() const;
    QString hostDebitAccountNr() const;
    void setHostHelpContext(long id);
    void hostSetDataEntered(bool value);

    // The amount box's text for nothing entered.
    static QString zeroAmount();

    // Places in twips (1440 to the inch).
    int px(double twips) const;
    // Widens the box, up to widest (twips), so that it shows a text of its length in the
    // characters given whole.
    void fitLength(QLineEdit* box, const QString& characters, int widest) const;
    QLineEdit* addBox(QWidget* parent, const QString& name, int left, int top, int width,
                      int height, int maxLength, bool framed);
    QLabel* addLabel(QWidget* parent, const QString& name, int left, int top, int width, int height,
                     bool bold = false);
    QFrame* addPanel(QWidget* parent, const QString& name, int left, int top, int width, int height,
                     bool white);

    // A list box of two columns (the first is the text of the box).
    QComboBox* addCombo(QWidget* parent, const QString& name, int left, int top, int width,
                        int height);
    // Fills the list from every row of the recordset (none: empty list), keeping the box's
    // text; the second column is hidden when its width is 0. Column widths in twips.
    void fillCombo(QComboBox* combo, JetRecordset* rs, const QString& first, const QString& second,
                   int firstWidth, int secondWidth, const QString& firstCaption,
                   const QString& secondCaption);
    // The row of the list whose first (or second) column equals the text, or -1.
    static int comboRow(QComboBox* combo, const QString& text, int column = 0);
    static QString comboCell(QComboBox* combo, int row, int column);

    // Every change of the box reports typing to the dialog.
    void reportChanges(QLineEdit* box);
    // An account box shows an IBAN in groups of four when that fits the box; the number is
    // read, looked up and stored without the blanks.
    static void showAccountNr(QLineEdit* box, const QString& number);
    static QString accountNr(const QLineEdit* box);
    // Focus-out handler of a box.
    void onLeave(QLineEdit* box, std::function<void()> handler);
    // Keys of the amount box go through the amount filter of every amount box, with at most
    // decimals() decimals.
    void filterAmountKeys(QLineEdit* box, std::function<int()> decimals);

    // Validation errors: the message number and the box each number names.
    struct ValidationTarget {
        int16_t messageId = 0;
        std::function<QWidget*()> focus;
        std::function<QString(const QString&)> fill; // placeholders, when the text has some
    };
    void mapError(int number, int16_t messageId, std::function<QWidget*()> focus,
                  std::function<QString(const QString&)> fill = {});
    // Runs the checks; the first AppError among the mapped numbers is shown under title 1519
    // with the information icon and its box gets the focus; any other failure shows an empty
    // text. True when every check passed.
    bool runValidation(const std::function<bool()>& checks);
    // The error box of a failed save (text 1872 with the error number).
    void showSaveError(long number);
    // Runs a save: any failure shows the save error box and gives False.
    bool runSave(const std::function<void()>& body);

    // The slip's columns of the row shown in its boxes, and written from them.
    virtual void loadRow(JetRecordset& rdsPAY) = 0;
    virtual bool saveRow(JetRecordset& rrecPayment) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The slip's own picture on the painter (background, frames); twips-based.
    virtual void drawSlip(class QPainter& painter) = 0;

    void setCaption(QWidget* widget, int16_t textId);
    // The common picture: paper of the slip's colour, a frame, a band along the top edge and
    // the frames of the given blocks (rectangles in twips).
    void drawPaper(QPainter& painter, const QColor& paper, const QColor& ink,
                   std::initializer_list<QRect> blocksTwips);

private:
    std::map<int, ValidationTarget> m_errors;
    std::map<QObject*, std::function<void()>> m_leaveHandlers;
    bool m_dataEntered = false;
    long m_helpContext = 0;
    bool m_standaloneDebPost = false;
    QString m_standaloneAccountNr;
};
