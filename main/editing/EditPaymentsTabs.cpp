/*
 * Builds the four pages of the payment editing window and gives out their controls by tab number.
 * Each page gets a row of three option buttons and a grid in a frame; payments and templates also
 * get two read-only text boxes. The constructor leaves all captions empty, so LoadCaptions has to
 * follow it, and to run again after a language change, to write the texts and fit button widths
 * and tab stops to them. EnableShown then keeps just one page's controls enabled.
 */
#include "EditPaymentsTabs.h"

#include "EditPaymentsLayout.h"
#include "ListGrid.h"
#include "modResourceString.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// These tables are indexed by tab number, the option tables also by All, Bank, Post in that order,
// on which option() and kindOf() rely. A tab that moves must move in each of them.
const char* const kTabOptionRows[] = {"picPayTab", "picPTMTab", "picDebTab", "picArcTab"};
const char* const kTabFrames[] = {"fraPAY", "fraPayTemplates", "fraDebitors", "fraArchive"};
const char* const kTabGrids[] = {"grdsPayments", "grdsPTM", "grdsDebitors", "grdsArchive"};
const char* const kOptionNames[4][3] = {{"optPayAll", "optPayBank", "optPayPost"},
                                        {"optPTMAll", "optPTMBank", "optPTMPost"},
                                        {"optDebAll", "optDebBank", "optDebPost"},
                                        {"optArcAll", "optArcBank", "optArcPost"}};
const int16_t kOptionCaptions[4][3] = {
    {408, 409, 410}, {411, 412, 413}, {405, 406, 407}, {402, 403, 404}};
const int16_t kTabCaptions[] = {415, 416, 417, 418};
// Templates have the key PAY_Id too, because their statement selects PTM_Id under that name.
const char* const kKeyFields[] = {"PAY_Id", "PAY_Id", "DEB_Id", "PAY_Id"};

// Integer division drops fractions of a pixel.
QRect twipsToPixels(const QRect& twips) {
    constexpr int kTwips = EditPaymentsLayout::TwipsPerPixel;
    return QRect(twips.x() / kTwips, twips.y() / kTwips, twips.width() / kTwips,
                 twips.height() / kTwips);
}

} // namespace

EditPaymentsTabs::EditPaymentsTabs(QTabWidget* rtabPayEdit) : m_tabs(rtabPayEdit) {
    for (int tab = 0; tab < 4; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tabPage%1").arg(tab));
        // Radio buttons under one parent exclude each other, so each page needs its own row widget
        // to keep its choice apart from the other pages.
        auto* row = new QWidget(page);
        row->setObjectName(QString::fromLatin1(kTabOptionRows[tab]));
        m_optionRows[tab] = row;
        for (int o = 0; o < 3; ++o) {
            auto* option = new QRadioButton(row);
            option->setObjectName(QString::fromLatin1(kOptionNames[tab][o]));
            m_options[tab][o] = option;
        }
        m_options[tab][0]->setChecked(true);
        auto* frame = new QFrame(page);
        frame->setObjectName(QString::fromLatin1(kTabFrames[tab]));
        // Without auto fill the frame would not paint the Base colour set below.
        frame->setAutoFillBackground(true);
        frame->setBackgroundRole(QPalette::Base);
        frame->setForegroundRole(QPalette::Text);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new ListGrid(frame);
        grid->setObjectName(QString::fromLatin1(kTabGrids[tab]));
        grid->setKeyField(QString::fromLatin1(kKeyFields[tab]));
        frameLayout->addWidget(grid);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        m_frames[tab] = frame;
        m_grids[tab] = grid;
        if (tab < 2) {
            static const char* const totals[] = {"txtPayTotal", "txtPTMTotal"};
            static const char* const overviews[] = {"txtPayOverview", "txtPTMOverview"};
            for (int b = 0; b < 2; ++b) {
                auto* box = new QPlainTextEdit(page);
                box->setObjectName(QString::fromLatin1(b == 0 ? totals[tab] : overviews[tab]));
                box->setReadOnly(true);
                box->setLineWrapMode(QPlainTextEdit::NoWrap);
                box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                box->document()->setDocumentMargin(1);
                (b == 0 ? m_totals : m_overviews)[tab] = box;
            }
        }
        // The page has no parent until addTab takes ownership of it.
        m_tabs->addTab(page, QString());
        // The first page added becomes the current one, so this is the state EnableShown(0) would
        // set.
        if (tab > 0) {
            row->setEnabled(false);
            frame->setEnabled(false);
            if (tab < 2) {
                m_totals[tab]->setEnabled(false);
                m_overviews[tab]->setEnabled(false);
            }
        }
    }
}

QRadioButton* EditPaymentsTabs::option(int vintTab, AccountKind vKind) const {
    return m_options[vintTab][vKind == AccountKind::All ? 0 : vKind == AccountKind::Bank ? 1 : 2];
}

// With neither Bank nor Post checked the answer is All, so that button itself is not asked.
EditPaymentsTabs::AccountKind EditPaymentsTabs::kindOf(int vintTab) const {
    if (m_options[vintTab][1]->isChecked())
        return AccountKind::Bank;
    if (m_options[vintTab][2]->isChecked())
        return AccountKind::Post;
    return AccountKind::All;
}

// Debit accounts and archive have no boxes and give null, which callers must expect.
QPlainTextEdit* EditPaymentsTabs::totalBox(int vintTab) const {
    return vintTab >= 0 && vintTab < 2 ? m_totals[vintTab] : nullptr;
}

QPlainTextEdit* EditPaymentsTabs::overviewBox(int vintTab) const {
    return vintTab >= 0 && vintTab < 2 ? m_overviews[vintTab] : nullptr;
}

void EditPaymentsTabs::EnableShown(int vintTab) {
    for (int t = 0; t < 4; ++t) {
        const bool shown = t == vintTab;
        m_optionRows[t]->setEnabled(shown);
        m_frames[t]->setEnabled(shown);
        if (t < 2) {
            m_totals[t]->setEnabled(shown);
            m_overviews[t]->setEnabled(shown);
        }
    }
}

void EditPaymentsTabs::LoadCaptions() {
    for (int tab = 0; tab < 4; ++tab) {
        m_tabs->setTabText(tab, GetResText(kTabCaptions[tab]));
        for (int o = 0; o < 3; ++o)
            m_options[tab][o]->setText(GetResText(kOptionCaptions[tab][o]));
    }
    // Measures the captions just written, so it has to come after the loop.
    placeOptions();
    setOverviewTabStops();
}

// The option buttons at their design places, each at least as wide as its caption.
void EditPaymentsTabs::placeOptions() {
    const int designLeft[] = {0, 960, 1920};
    const int designWidth[] = {885, 855, 1995};
    for (auto& row : m_options) {
        int left = 0;
        for (int o = 0; o < 3; ++o) {
            const QRect design = twipsToPixels(QRect(designLeft[o], 0, designWidth[o], 375));
            // A wide caption pushes the later buttons right, but none moves left of its design
            // place. At 15 twips per pixel All would be 59 wide and reach 64 with its gap, just
            // where Bank starts; a caption needing 80 would move Bank to 85.
            left = qMax(left, design.left());
            const int width = qMax(design.width(), row[o]->sizeHint().width());
            row[o]->setGeometry(left, design.top(), width, design.height());
            left += width + 5;
        }
        // The row only grows: after a change to shorter captions it keeps its greater width.
        row[0]->parentWidget()->resize(qMax(row[0]->parentWidget()->width(), left),
                                       row[0]->parentWidget()->height());
    }
}

// The overview's labels stand at the first tab stop (2 dialog units), the values at the second
// (33 units, or further when a label of the language needs it).
void EditPaymentsTabs::setOverviewTabStops() {
    for (QPlainTextEdit* box : m_overviews) {
        const QFontMetricsF metrics(box->font());
        const qreal unit = metrics.averageCharWidth() / 4.0;
        qreal widest = 0;
        for (int16_t label : {1118, 1114, 1117, 1115, 1116, 1071})
            widest = qMax(widest, metrics.horizontalAdvance(GetResText(label)));
        // Starts from the document's present option, so that only the tab stops change.
        QTextOption option = box->document()->defaultTextOption();
        QList<QTextOption::Tab> tabs;
        tabs << QTextOption::Tab(2 * unit, QTextOption::LeftTab);
        // Leaves 8 units after the widest label. With an average character width of 8 a unit is 2:
        // labels up to 46 wide keep the stop at 66, while one of 50 moves it to 4 + 50 + 16 = 70.
        tabs << QTextOption::Tab(qMax(33 * unit, 2 * unit + widest + 8 * unit),
                                 QTextOption::LeftTab);
        option.setTabs(tabs);
        box->document()->setDefaultTextOption(option);
    }
}
