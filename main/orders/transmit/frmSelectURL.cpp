/*
 * Shows a modal list of the keys in one section of an INI file and gives back the value stored
 * under the picked key. Execute clears the old outcome, lets fill load and preselect the list,
 * then blocks in exec until a button, a key or the close box hides the window. The outcome travels
 * in m_result and m_url, and only the way through OK puts an address there. fill also leaves the
 * file and section behind for cmdOK_Click, so it has to run first.
 */
#include "frmSelectURL.h"

#include "HomeFolder.h"
#include "IniFile.h"
#include "MQLGlobal.h"
#include "clsMousePointer.h"
#include "modRegistryApp.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

constexpr long HelpContext = 21300;
// An address is read with a buffer of 8,192 characters.
constexpr int AddressLimit = 8191;

// Matches the pattern from p on against the text from t on. Each pass handles one pattern element
// and one character; a star instead tries the remaining pattern at every later position by
// recursion.
bool likeAt(const QString& text, qsizetype t, const QString& pattern, qsizetype p) {
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        if (c == u'*') {
            // The end of the text is tried too, so a star can stand for nothing: "" matches "*".
            for (qsizetype from = t; from <= text.size(); ++from)
                if (likeAt(text, from, pattern, p + 1))
                    return true;
            return false;
        }
        if (t >= text.size())
            return false;
        const QChar ch = text.at(t);
        if (c == u'?') {
            // any one character
        } else if (c == u'#') {
            if (!ch.isDigit())
                return false;
        } else if (c == u'[') {
            // The first ] closes the set, and an unclosed [ matches nothing.
            const qsizetype close = pattern.indexOf(u']', p + 1);
            if (close < 0)
                return false;
            QString set = pattern.mid(p + 1, close - p - 1);
            const bool negate = set.startsWith(u'!');
            if (negate)
                set.remove(0, 1);
            bool in = false;
            for (qsizetype i = 0; i < set.size(); ++i) {
                // A hyphen makes a range only between two characters; first or last in the set it
                // stands for itself.
                if (i + 2 < set.size() && set.at(i + 1) == u'-') {
                    in = in || (ch >= set.at(i) && ch <= set.at(i + 2));
                    i += 2;
                } else {
                    in = in || ch == set.at(i);
                }
            }
            // For [!a-c], b gives in and negate both true and fails, while d gives false and true
            // and passes.
            if (in == negate)
                return false;
            p = close;
        } else if (c != ch) {
            return false;
        }
        ++t;
        ++p;
    }
    return t == text.size();
}

} // namespace

bool frmSelectURL::Like(const QString& vstrText, const QString& vstrPattern) {
    return likeAt(vstrText, 0, vstrPattern, 0);
}

frmSelectURL::frmSelectURL(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectURL"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setProperty("HelpContextID", QVariant::fromValue<qlonglong>(HelpContext));
    lstURL = new QListWidget(this);
    lstURL->setObjectName(QStringLiteral("lstURL"));
    lstURL->setSortingEnabled(true);
    lstURL->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstURL);
    layout->addLayout(buttons);
    setFixedSize(modSystemMetrics::pixelsX(this, 5400), modSystemMetrics::pixelsY(this, 4200));
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectURL::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectURL::cmdCancel_Click);
    connect(lstURL, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
}

void frmSelectURL::fill() {
    m_section = QString::number(modRegistryApp::GetLanguageSetting(7)) + QStringLiteral("URL");
    m_file = HomeFolder::file(QStringLiteral("URLLIST.INI"));
    lstURL->clear();
    for (const QString& key : IniFile(m_file).keyNames(m_section))
        if (!key.isEmpty())
            lstURL->addItem(key);
    // The last entry that begins with the bank's name stays selected.
    const QString pattern = m_bankName + u'*';
    // An empty bank name gives the pattern "*", which selects the last row; with no match nothing
    // is selected here.
    for (int i = 0; i < lstURL->count(); ++i)
        if (Like(lstURL->item(i)->text(), pattern))
            lstURL->setCurrentRow(i);
    MQLGlobal::CenterForm(this);
    setWindowTitle(GetResText(657));
    cmdOK->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
}

int16_t frmSelectURL::Execute(const QString& strBankName, QString& strURL) {
    clsMousePointer::Instance().Hourglass();
    m_bankName = strBankName;
    m_url.clear();
    m_result = 0;
    fill();
    clsMousePointer::Instance().Default();
    exec();
    strURL = m_url;
    return m_result;
}

// Hiding the dialog ends the exec in Execute, so the result has to be stored first.
void frmSelectURL::choose(int16_t result) {
    m_result = result;
    hide();
    modSystemMetrics::repaintActiveWindow();
}

// Without a selection OK still gives 1, but with an empty address.
void frmSelectURL::cmdOK_Click() {
    m_url.clear();
    const QList<QListWidgetItem*> selected = lstURL->selectedItems();
    if (!selected.isEmpty())
        m_url = IniFile(m_file).readString(m_section, selected.first()->text()).left(AddressLimit);
    choose(1);
}

void frmSelectURL::cmdCancel_Click() {
    choose(2);
}

void frmSelectURL::keyPressEvent(QKeyEvent* event) {
    // Esc is the Cancel button; only the close box leaves the result 0.
    if (event->key() == Qt::Key_Escape) {
        // QDialog itself would reject on Esc and leave m_result at 0.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
