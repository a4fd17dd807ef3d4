#pragma once
// The type-ahead search strip: a label "Suchen nach <sort column>:" and a text box laid along
// the bottom of a list's grid. Every change of the text moves the grid to the first row, in
// the list's order, whose search field starts with the text. It closes on Esc or Enter, when
// it loses the focus, and a while (10 s) after the last change.
//
// The grid shows the recordset's rows in its order: grid row n is recordset position n.
// Without a grid-view controller a column counts as the sort column when its header data
// under HeaderStyleRole is "SortAsc" or "SortDesc", or, for a list that marks its sort with the
// header's sort indicator, when it is the indicator's column. The window's Cancel button is the
// push button whose "Cancel" property is true, else its button box's reject button, else the
// button named "cmdCancel"; its default button is the one with QPushButton::isDefault().

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class JetRecordset;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class SearchGridView;

class ctlSearch : public QWidget {
    Q_OBJECT
public:
    // Header data role carrying a column's header style ("SortAsc", "SortDesc" or empty).
    static constexpr int HeaderStyleRole = Qt::UserRole + 40;
    // Height of the strip and width of its label in twips; in pixels at the screen's DPI.
    static constexpr int StripHeightTwips = 285;
    static constexpr int LabelWidthTwips = 3435;
    int stripHeight() const;
    int labelWidth() const;
    static constexpr int DefaultIntervalMs = 10000;

    explicit ctlSearch(QWidget* parent = nullptr);
    ~ctlSearch() override;

    // Sets the strip up under the grid and starts the search with the key the user typed.
    void Execute(int vnKeyAscii, QWidget* vfrmParent, QTableView* rgrdsGrid,
                 std::shared_ptr<JetRecordset>& rdsRecordset, SearchGridView* robjGridView,
                 const QString& vstrSort);
    // Closes the search: gives the grid back its height, re-arms the window's buttons, gives
    // the grid the focus and removes the strip.
    void Unload();

    QString labelText() const;
    QString text() const;
    QLineEdit* textBox() const { return m_text; }
    QString searchField() const { return m_searchField; }
    bool timerActive() const;

    // The interval after which an untouched strip closes (tests shorten it). Applies to
    // strips opened afterwards.
    static void setTimerInterval(int ms);
    static int timerInterval();

    // The field name in a sort text: its first item without direction and table name
    // ("Payments.PAY_DueDate Asc" gives "PAY_DueDate").
    static QString SearchFieldFromSort(const QString& vstrSort);
    // The criterion for a typed text: the text quoted and the pattern characters escaped, so
    // everything typed is matched literally.
    static QString LikeCriterion(const QString& vstrField, const QString& vstrTyped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void search(const QString& text);
    void placeUnderGrid();
    void disarmButtons();
    void startTimer();

    QLabel* m_label = nullptr;
    QLineEdit* m_text = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QTableView> m_grid;
    std::shared_ptr<JetRecordset> m_recordset;
    QString m_searchField;
    bool m_closing = false;
    bool m_inLayout = false;
    int m_shortenedBy = 0;
    QPointer<QPushButton> m_cancelButton;
    bool m_cancelHadProperty = false;
    QPointer<QPushButton> m_defaultButton;
};
