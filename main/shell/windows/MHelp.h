#pragma once
// Help by language. The help files keep their names ("Q9D.HLP", "Q9_D.HLP", "Q9OVD.HLP" in
// the home folder), and each name stands for a set of HTML pages built into the program:
// contents and one page per context number, copied to the home folder's "help" folder and
// opened in the desktop's browser.

#include <QList>
#include <QString>
#include <cstdint>

class QWidget;

namespace MHelp {

// Kind 0: main help (underscore: the application's help file); kind 2: the plug-in family's
// help; any other kind: "". Language 12 F, 16 I, 9 E, anything else D. An empty folder is the
// home folder.
QString GetHelpFile(int16_t vintLanguage, const QString& vvntFolder, long vlngKind,
                    bool vblnUnderscore);
void SetHelpFile(const QString& vstrHelpFile);
QString HelpFile();
void SetApplicationHelpFile(const QString& vstrHelpFile);
QString ApplicationHelpFile();
// The help file the last contents or context call opened.
QString LastHelpFile();

// The local page for a help file and context number (0: contents); it is written out on
// first use. Empty when the help file is not one of ours.
QString HelpPagePath(const QString& vstrHelpFile, long vlngContext);

// An empty help file means the current one. True when the desktop accepted the page; when no
// browser or viewer could be started the user is told where the page is.
bool ShowHelpContents(QWidget* vdlgHelp, const QString& vstrHelpFile);
bool ShowHelpContext(QWidget* vdlgHelp, long vlngContext, const QString& vstrHelpFile);
// A browser page cannot be closed from here; the help file used last is forgotten.
void CloseHelp(QWidget* vdlgHelp);

// Help context ids of the program: the help commands' topics and each window's page.
constexpr long FirstStepsContext = 1202;
constexpr long HintsContext = 1050;
// Every context id the program opens, each with a page in every language.
QList<long> ContextIds();
// The help page of a widget: its own "HelpContextID" property or that of the nearest parent
// that has one, else the id of its window by name; 0 when none is known.
long HelpContextOf(const QWidget* widget);
// F1: the page of the widget (or of the window) that has the focus, else the contents.
bool ShowHelpFor(QWidget* widget);
// Makes F1 open the help of the active window everywhere in the program.
void InstallF1Help();

} // namespace MHelp
