#include "WorkWindowMenus.h"

#include "MHelp.h"
#include "ShellPictures.h"
#include "ctlToolBar.h"
#include "frmAboutBox.h"
#include "modResourceString.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace WorkWindowMenus {

namespace {

constexpr int kTwips = 15;

} // namespace

QMenu* AddMenu(QMainWindow* rfrmWindow, QMenu* parentMenu, const char* vstrName) {
    const QString name = QString::fromLatin1(vstrName);
    QMenu* menu = parentMenu ? parentMenu->addMenu(name) : rfrmWindow->menuBar()->addMenu(name);
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

void AddEntries(QMainWindow* rfrmWindow, QMenu* menu, const Entry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].name[0] == '-') {
            menu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(entries[i].name);
        auto* act = new QAction(name, rfrmWindow);
        act->setObjectName(name);
        menu->addAction(act);
    }
}

void ConnectHelp(QMainWindow* rfrmWindow) {
    QMainWindow* w = rfrmWindow;
    auto on = [w](const char* name, auto slot) {
        QObject::connect(w->findChild<QAction*>(QString::fromLatin1(name)), &QAction::triggered, w,
                         slot);
    };
    on("mnuHelpFirstStep", [w] { MHelp::ShowHelpContext(w, MHelp::FirstStepsContext, QString()); });
    on("mnuHelpTopics", [w] { MHelp::ShowHelpContents(w, QString()); });
    on("mnuHelpTopicsorvexa", [w] {
        MHelp::ShowHelpContents(
            w, MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 2, false));
    });
    on("mnuHelpHints", [w] {
        MHelp::ShowHelpContext(
            w, MHelp::HintsContext,
            MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 0, false));
    });
    on("mnuHelpAbout", [w] {
        frmAboutBox about(w);
        about.exec();
    });
}

ToolBarEnd AddNavigationAndHint(QToolBar* toolbar) {
    ToolBarEnd built;
    auto* stretch = new QWidget(toolbar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(stretch);
    built.navigation = new ctlToolBar(toolbar);
    built.navigation->setFixedSize(built.navigation->size());
    toolbar->addWidget(built.navigation);
    auto* margin = new QWidget(toolbar);
    margin->setFixedWidth(900 / kTwips);
    auto* marginLayout = new QHBoxLayout(margin);
    marginLayout->setContentsMargins(0, 0, 5, 0);
    marginLayout->addStretch();
    built.hint = new QLabel(margin);
    built.hint->setObjectName(QStringLiteral("picHint"));
    built.hint->setProperty("HelpContextID", 1050);
    built.hint->setPixmap(ShellPictures::picture(QStringLiteral("Hint")));
    if (built.hint->pixmap().isNull())
        built.hint->setText(QStringLiteral("?"));
    built.hint->setCursor(Qt::PointingHandCursor);
    marginLayout->addWidget(built.hint);
    toolbar->addWidget(margin);
    return built;
}

} // namespace WorkWindowMenus
