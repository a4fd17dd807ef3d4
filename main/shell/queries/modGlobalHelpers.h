#pragma once
// Small shared procedures of the windows: the error box, text-box conveniences, the payment
// file folders, the switch that lets long loops yield, report formula escaping and output
// choice, placeholder postal contracts, URLPOST.INI and the refresh of the work windows.

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace modGlobal {

// A message box with the exclamation icon titled "Fehler: <number>" (in the user's
// language); returns the button pressed.
int ShowError(int32_t vlngNumber, const QString& vstrPrompt, int16_t vintButtons);
// That title.
QString ErrorTitle(int32_t vlngNumber);

// Selects the whole text of a line or text box; an empty box is left alone.
void SelectAllText(QWidget* txtBox);
// Sets tab stops (in dialog units, scaled by the box's base unit) of a multi-line text box.
// False for a box that is not multi-line.
bool SetTabStops(QWidget* txtBox, const QList<int>& vlngTabs);

// The folders for DTA and EZAG payment files (trimmed; missing: home folder + "/Data").
QString GetDTADirectory();
QString GetEZAGDirectory();

// Lets the event loop handle waiting events once when the session's "ProcessEvents" switch
// is on; returns the switch.
bool DoEventsIfEnabled();

// Each formula "name = "value"" keeps its enclosing double quotes while double quotes inside
// the value become apostrophes, so a name or description cannot break the formula syntax.
// Stops at the first empty formula.
QString EscapeReportFormula(const QString& vstrFormula);
void EscapeReportFormulas(QStringList& rFormulas);

// What the report engine takes from SetReportDestination.
struct ReportOutput {
    int Destination = 1; // 0 preview window, 1 printer
    QString WindowTitle;
    QRect WindowRect;
    int WindowBorderStyle = -1;
};
// Preview window when the user setting "Reports\ToWindow" is 1, printer otherwise; a setting
// that cannot be read gives 1 and leaves rOutput untouched. Returns the destination.
int SetReportDestination(ReportOutput& rOutput);

// The placeholder postal contract of the type for the current client: found, or made.
// -1 when it can be neither found nor made.
int32_t GetPostContractId(const QString& vstrContractType);
int32_t CreatePostContract(const QString& vstrContractType);

// URLPOST.INI in the home folder, section "<language>URL".
QString GetURLPost(const QString& vstrKey);
void SetURLPost(const QString& vstrKey, const QString& vstrValue);

// The shell's open work windows (slots 0 to 3, nullptr for an empty slot) and its rights
// refresh for one window. RefreshMainUI applies the rights and calls each window's RefreshUI
// slot by name; errors are logged, never shown.
using WorkWindowLookup = std::function<QWidget*(int slot)>;
using ApplyUserRightsHook = std::function<void(QWidget* window)>;
void setRefreshMainUIHooks(WorkWindowLookup windows, ApplyUserRightsHook applyUserRights);
void RefreshMainUI();

} // namespace modGlobal
