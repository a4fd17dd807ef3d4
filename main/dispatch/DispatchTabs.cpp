/*
 * Builds the three pages of the tab control and fills in their texts. The constructor creates the
 * widgets and files them under fixed keys: the lists by slot number, the kind options by object
 * name, the accepted boxes by tab. The other methods find them again through those keys, so a name
 * or slot changed in one place has to change in the others. The pages start without titles,
 * headings or labels; LoadCaptions supplies these and can run again, since it only overwrites
 * texts and tab stops.
 */
#include "DispatchTabs.h"

#include "DispatchColumns.h"
#include "DispatchPictures.h"
#include "DispatchQueries.h"
#include "ListGrid.h"
#include "ReadyTotalLine.h"
#include "modResourceString.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

using modResourceString::GetResText;

namespace {

// Turns a height in twips into pixels: the 885 used for the detail box gives 59.
constexpr int TwipsPerPixel = 15;

// The options of each tab: all, bank, post.
const char* const kOptions[3][3] = {{"optPayAll", "optPayBank", "optPayPost"},
                                    {"optORDAll", "optORDBank", "optORDPost"},
                                    {"optEXTAll", "optExtBank", "optExtPost"}};

// The order-state pictures in the first column of the order lists.
class StateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Works from the raw value of the cell, not its displayed text. A state without a picture
    // leaves after the base call, so the cell keeps its ordinary look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QPixmap picture =
            DispatchPictures::orderState(index.data(ListGridModel::RawValueRole).toInt());
        if (picture.isNull())
            return;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(picture);
        option->decorationSize = picture.size();
        option->decorationAlignment = Qt::AlignCenter;
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

// The two lambdas create each option row and list and register it in m_options or m_grids, which
// is what later look-ups depend on.
DispatchTabs::DispatchTabs(QTabWidget* rtabsORD) : m_tabs(rtabsORD) {
    auto makeOptions = [this](QWidget* page, QVBoxLayout* pageLayout, const char* all,
                              const char* bank, const char* post) {
        auto* row = new QHBoxLayout;
        // On screen Post stands before Bank, while Kind and kOptions count Bank before Post. This
        // does no harm because options are looked up by name, not by position.
        for (const char* name : {all, post, bank}) {
            auto* o = new QRadioButton(page);
            o->setObjectName(QString::fromLatin1(name));
            m_options.insert(o->objectName(), o);
            row->addWidget(o);
        }
        // Radio buttons exclude each other among siblings of one parent, and here the parent is
        // the page, so each tab keeps its own choice.
        m_options.value(QString::fromLatin1(all))->setChecked(true);
        row->addStretch();
        pageLayout->addLayout(row);
        return row;
    };
    // The list number is the slot that grid() reads; using one twice would hide the earlier list.
    auto makeGrid = [this](QWidget* parent, const char* name, int list) {
        auto* g = new ListGrid(parent);
        g->setObjectName(QString::fromLatin1(name));
        m_grids[list] = g;
        return g;
    };

    // Tab 0: the ready payments.
    auto* ready = new QWidget(m_tabs);
    ready->setObjectName(QStringLiteral("fraREADYPayments"));
    auto* readyLayout = new QVBoxLayout(ready);
    makeOptions(ready, readyLayout, "optPayAll", "optPayBank", "optPayPost");
    readyLayout->addWidget(makeGrid(ready, "grdsREADYPayments", 0), 1);
    m_total = new ReadyTotalLine(ready);
    m_total->setObjectName(QStringLiteral("txtPAYReadyTotal"));
    readyLayout->addWidget(m_total);
    m_detail = new QPlainTextEdit(ready);
    m_detail->setObjectName(QStringLiteral("txtPAYReadyDetail"));
    m_detail->setReadOnly(true);
    m_detail->setWordWrapMode(QTextOption::NoWrap);
    // 885 / 15 + 16 makes a fixed height of 75 pixels.
    m_detail->setFixedHeight(885 / TwipsPerPixel + 16);
    readyLayout->addWidget(m_detail);
    m_tabs->addTab(ready, QString());

    // Tabs 1 and 2: own and imported orders with the payments of the current sub-order.
    auto makeOrderTab = [&](int tab) {
        // Tab 1 fills list slots 1 and 2, tab 2 fills slots 3 and 4.
        const bool own = tab == 1;
        auto* page = new QWidget(m_tabs);
        page->setObjectName(own ? QStringLiteral("fraOrders") : QStringLiteral("fraEXTOrders"));
        auto* pageLayout = new QVBoxLayout(page);
        auto* row = own ? makeOptions(page, pageLayout, "optORDAll", "optORDBank", "optORDPost")
                        : makeOptions(page, pageLayout, "optEXTAll", "optExtBank", "optExtPost");
        auto* accepted = new QCheckBox(page);
        accepted->setObjectName(own ? QStringLiteral("chkORDViewAcceptedOrders")
                                    : QStringLiteral("chkEXTViewAcceptedOrders"));
        accepted->setChecked(true);
        // Uses the same mapping as acceptedBox: tab 1 has index 0, tab 2 has index 1.
        m_accepted[own ? 0 : 1] = accepted;
        row->addWidget(accepted);
        pageLayout->addWidget(makeGrid(page, own ? "grdsOrders" : "grdsEXTOrders", own ? 1 : 3), 1);
        pageLayout->addWidget(makeGrid(page, own ? "grdsPayments" : "grdsEXTPayments", own ? 2 : 4),
                              1);
        m_tabs->addTab(page, QString());
    };
    // addTab appends, so the order of these calls gives the pages the indexes 1 and 2 that
    // LoadCaptions and KindOf expect.
    makeOrderTab(1);
    makeOrderTab(2);
}

QStyledItemDelegate* DispatchTabs::OrderStateDelegate(QObject* parent) {
    return new StateDelegate(parent);
}

// Both arguments must lie in 0 to 2, as neither is checked. The names in kOptions must match those
// given in the constructor letter for letter, because an unknown name yields a null pointer, which
// KindOf and LoadCaptions would dereference.
QRadioButton* DispatchTabs::option(int vintTab, int vintKind) const {
    return m_options.value(QString::fromLatin1(kOptions[vintTab][vintKind]));
}

int DispatchTabs::KindOf(int vintTab) const {
    using namespace DispatchQueries;
    if (vintTab == 0) {
        if (option(0, KindPost)->isChecked())
            return KindPost;
        if (option(0, KindBank)->isChecked())
            return KindBank;
        // Reached when neither narrower option is set, so the All button itself need not be asked.
        return KindAll;
    }
    if (option(vintTab, KindBank)->isChecked())
        return KindBank;
    if (option(vintTab, KindPost)->isChecked())
        return KindPost;
    return KindAll;
}

void DispatchTabs::LoadCaptions() {
    m_tabs->setTabText(0, GetResText(686));
    m_tabs->setTabText(1, GetResText(687));
    m_tabs->setTabText(2, GetResText(688));
    // Same order as kOptions, all, bank, post: options[1][2] is 682 and goes to optORDPost.
    const int16_t options[3][3] = {{683, 684, 685}, {680, 681, 682}, {680, 681, 682}};
    for (int tab = 0; tab < 3; ++tab)
        for (int kind = 0; kind < 3; ++kind)
            option(tab, kind)->setText(GetResText(options[tab][kind]));
    for (QCheckBox* box : m_accepted)
        box->setText(GetResText(658));
    // Column captions.
    auto caption = [](ListGrid* g, const QList<int16_t>& numbers) {
        // Redrawing stays off while the headings change one by one. The captions are taken by
        // column position, so the number list needs at least as many entries as the list has
        // columns, in the same order.
        g->SetRedraw(false);
        for (int i = 0; i < g->Cols(); ++i)
            g->listModel()->setHeaderData(i, Qt::Horizontal, GetResText(numbers[i]));
        g->SetRedraw(true);
    };
    caption(m_grids[0], DispatchColumns::ReadyCaptions());
    caption(m_grids[3], DispatchColumns::OrderCaptions());
    caption(m_grids[1], DispatchColumns::OrderCaptions());
    // The payment lists are matched by column key instead of position, so their column order may
    // differ from that of the captions; a key the list lacks is skipped.
    for (int list : {4, 2}) {
        ListGrid* g = m_grids[list];
        g->SetRedraw(false);
        for (const auto& [key, text] : DispatchColumns::PaymentCaptions()) {
            const int index = g->ColumnIndex(key);
            if (index >= 0)
                g->listModel()->setHeaderData(index, Qt::Horizontal, GetResText(text));
        }
        g->SetRedraw(true);
    }
    // The detail's two tab stops: a small indent, then past the longest label of the language.
    const QFontMetrics metrics = m_detail->fontMetrics();
    // Measured anew at each call, as the longest of the three labels changes with the language.
    int label = 0;
    for (int16_t number : {int16_t(1296), int16_t(1117), int16_t(1290)})
        label = std::max(label, metrics.horizontalAdvance(GetResText(number)));
    // Starts from the document's present option so that its other settings survive when it is set
    // back.
    QTextOption stops = m_detail->document()->defaultTextOption();
    const qreal indent = metrics.averageCharWidth();
    // With an average character width of 6 and a longest label of 80 pixels, the stops lie at 6
    // and 6 + 80 + 12 = 98.
    stops.setTabArray({indent, indent + label + 2 * metrics.averageCharWidth()});
    m_detail->document()->setDefaultTextOption(stops);
}
