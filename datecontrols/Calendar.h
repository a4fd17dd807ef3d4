#pragma once
// Month calendar control (ProgID "DateControls.Calendar"): month and year selectors, a header
// row of day names and a grid of 6 × 7 day cells. The user picks a date with the mouse or the
// keyboard; the choice is reported by DateSelected and Canceled.
//
// Value is a QVariant: a QDateTime (naive, UTC spec) or Null (a QVariant holding nullptr);
// writing an invalid QVariant (Empty), Null or an empty text empties the control.
// Colours are OLE colour values. Events with parameters pass them by reference: connect
// directly, and a receiver may change them (a cleared KeyCode suppresses the key's action).

#include "DateControlsTypes.h"

#include <QDateTime>
#include <QFont>
#include <QPixmap>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

class BWDATE6_EXPORT Calendar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString MonthNames READ MonthNames WRITE setMonthNames)
    Q_PROPERTY(QString DayNames READ DayNames WRITE setDayNames)
    Q_PROPERTY(QVariant Value READ Value WRITE setValue USER true)
    Q_PROPERTY(int LastYear READ LastYear WRITE setLastYear)
    Q_PROPERTY(int FirstYear READ FirstYear WRITE setFirstYear)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont FontDateSelector READ FontDateSelector WRITE setFontDateSelector)
    Q_PROPERTY(QFont FontGrid READ FontGrid WRITE setFontGrid)
    Q_PROPERTY(QFont FontDay READ FontDay WRITE setFontDay)
    Q_PROPERTY(int FirstDayOfWeek READ FirstDayOfWeek WRITE setFirstDayOfWeek)
    Q_PROPERTY(int Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(bool ShowDays READ ShowDays WRITE setShowDays)
    Q_PROPERTY(bool ShowDateSelectors READ ShowDateSelectors WRITE setShowDateSelectors)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qlonglong hWnd READ hWnd)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)

public:
    explicit Calendar(QWidget* parent = nullptr);
    ~Calendar() override;

    Q_INVOKABLE void ShowAboutBox();

    QString MonthNames() const { return m_monthNames; }
    void setMonthNames(const QString& names);
    QString DayNames() const { return m_dayNames; }
    void setDayNames(const QString& names);
    QVariant Value() const;
    void setValue(const QVariant& value);
    int LastYear() const { return m_lastYear; }
    void setLastYear(int year);
    int FirstYear() const { return m_firstYear; }
    void setFirstYear(int year);
    bool Enabled() const { return isEnabled(); }
    void setEnabledProperty(bool enabled);
    QFont FontDateSelector() const;
    void setFontDateSelector(const QFont& font);
    QFont FontGrid() const;
    void setFontGrid(const QFont& font);
    QFont FontDay() const;
    void setFontDay(const QFont& font);
    int FirstDayOfWeek() const { return m_firstDayOfWeek; }
    void setFirstDayOfWeek(int firstDay);
    int Appearance() const { return m_appearance; }
    void setAppearance(int appearance);
    bool ShowDays() const { return m_showDays; }
    void setShowDays(bool show);
    bool ShowDateSelectors() const { return m_showDateSelectors; }
    void setShowDateSelectors(bool show);
    uint BackColor() const { return m_backColor; }
    void setBackColor(uint color);
    qlonglong hWnd() const { return qlonglong(winId()); }
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    // Text colour of the shown month's days in column Index (1..7); other indexes raise
    // AppError 9.
    Q_INVOKABLE uint ForecolorGrid(int Index) const;
    Q_INVOKABLE void setForecolorGrid(int Index, uint color);

    // The container's property bag: saving skips values equal to their defaults; loading
    // replaces the initial values of a new instance.
    void WriteProperties(QVariantMap& bag) const;
    void ReadProperties(const QVariantMap& bag);

    // What the grid shows, for hosts and tests.
    QString cellCaption(int index) const;
    bool cellInMonth(int index) const { return m_inMonth.at(index); }
    uint cellForeColor(int index) const { return m_cellFore.at(index); }
    uint cellBackColor(int index) const { return m_cellBack.at(index); }
    QLabel* dayCell(int index) const { return m_days.at(index); }
    QLabel* headerCell(int index) const { return m_headers.at(index); }
    QComboBox* monthSelector() const { return m_cboMonth; }
    QComboBox* yearSelector() const { return m_cboYear; }
    int selectedCell() const { return m_selectedCell; }
    bool selectionShown() const;
    bool isEmptyValue() const { return m_empty; }

signals:
    void DateSelected();
    void Canceled();
    void Hide();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void Show();
    // The container is told that a property changed.
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyNewInstanceValues();
    void RefreshMonth();
    void SelectCell(int k);
    void LayoutControl();
    void ApplyAppearance();
    void SetDayCaptions();
    void SetMonthList();
    void FillYearList();
    void SetGridFont(const QFont& font);
    void applySelectorFont(const QFont& font);
    void applyHeaderFont(const QFont& font);
    void showSequence();
    void showPendingMessage();
    void changed(const QString& name) { emit PropertyChanged(name); }
    bool handleKeyDown(QKeyEvent* event);
    void handleKeyUp(QKeyEvent* event);
    bool handleCharacter(QKeyEvent* event);
    void moveTo(const QDateTime& date);
    void dayPressed(int index, QMouseEvent* event);
    void dayReleased(QMouseEvent* event);
    void setCellColors(int index, uint fore, uint back);
    void monthChosen(int index);
    void yearChosen(int index);

    QComboBox* m_cboMonth = nullptr;
    QComboBox* m_cboYear = nullptr;
    QLineEdit* m_txtDummy = nullptr;
    QLabel* m_lblSelection = nullptr;
    std::array<QLabel*, 7> m_headers{};
    std::array<QLabel*, 42> m_days{};
    std::array<bool, 42> m_inMonth{};
    std::array<uint, 42> m_cellFore{};
    std::array<uint, 42> m_cellBack{};
    std::array<uint, 7> m_gridColor{};
    QPixmap m_background;

    QDateTime m_date; // mdatValue
    bool m_empty = false;
    int m_selectedCell = 0;
    bool m_selectorsLive = false;
    bool m_layoutSuspended = true;
    bool m_newInstance = false;
    int m_pendingError = 0;
    bool m_pressInMonth = false;
    int m_headerTop = 0;

    QString m_monthNames;
    QString m_dayNames;
    int m_firstYear = 1900;
    int m_lastYear = 2100;
    int m_firstDayOfWeek = Sunday;
    int m_appearance = Appearance3D;
    bool m_showDays = true;
    bool m_showDateSelectors = true;
    uint m_backColor = OleColors::ButtonFace;
    uint m_surfaceColor = OleColors::ButtonFace;
    int m_mousePointer = 0;
};
