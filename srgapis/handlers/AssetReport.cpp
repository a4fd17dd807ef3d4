/*
 * Converts the server's asset reports into tables of text headings and amount cells. A report's
 * setData sets the date and currency, then passes its tables down to AssetTable, which splits them
 * into title, total line and rows; a row ends in AmountList, where differently shaped server items
 * become a flat run of cells. The overloads are picked by the server type at each step. Lists are
 * cleared before they are filled, so one object can take several replies in turn.
 */
#include "AssetReport.h"

#include "ApiMapper.h"
#include "CORBA_String.h"
#include "saragon.h"

void AssetReportOptions::toCorbaStructure(Global_CustomerID& customer,
                                          unsigned short& assetNr) const {
    mCustomer.toCorbaStructure(customer);
    assetNr = mAssetNr;
}

void TitleEntry::setData(const CORBA_String_mgr_1_0& text) {
    ApiMapper::map(text, mEntry);
}

void TitleEntry::setData(const CORBA_String_sem_1_0& text) {
    ApiMapper::map(text, mEntry);
}

void AmountEntry::setData(const Global_Amount& amount) {
    mEntry.setData(amount);
}

void AmountList::addCell(const Global_Amount& amount) {
    AmountEntry cell;
    cell.setData(amount);
    addAmountEntry(cell);
}

void AmountList::setData(const AssetReportService_AmountPercentList& amounts) {
    clearList();
    // Counted from zero, element i lands in cells 2i and 2i + 1: three elements give six cells,
    // with the last percentage in cell 5.
    for (std::uint32_t i = 0; i < amounts.length(); ++i) {
        addCell(amounts[i].amount.amount);
        addCell(amounts[i].percent);
    }
}

void AmountList::setData(const AssetReportService_AssetBalanceItem& item) {
    clearList();
    addCell(item.amount1.amount);
    addCell(item.amount2.amount);
    addCell(item.amount3.amount);
    addCell(item.amount4.amount);
    addCell(item.amount5);
    addCell(item.amount6);
}

void AmountList::setData(const AssetReportService_IncomeItem& item) {
    clearList();
    addCell(item.amount1.amount);
    addCell(item.amount2);
    // Two fixed cells precede the series, so amounts[0] becomes cell 2 counted from zero, and an
    // empty series leaves a row of two cells.
    for (std::uint32_t i = 0; i < item.amounts.length(); ++i)
        addCell(item.amounts[i]);
}

void AssetTitle::setData(const AssetReportService_ColumnTitleGroupList& groups) {
    clearList();
    // Flattening the groups gives two headings per group, as the amount rows have two cells per
    // element: group 1 supplies headings 2 and 3, counted from zero.
    for (std::uint32_t i = 0; i < groups.length(); ++i) {
        TitleEntry first;
        first.setData(groups[i].title1);
        addTitleEntry(first);
        TitleEntry second;
        second.setData(groups[i].title2);
        addTitleEntry(second);
    }
}

void AssetTitle::setData(const AssetReportService_CurrencyTitleList& titles) {
    clearList();
    for (std::uint32_t i = 0; i < titles.length(); ++i) {
        // The slot is only read; the element manager does not own it.
        char* slot = const_cast<char*>(titles[i]);
        // The element manager is given the address of slot, so slot has to outlive it; both last
        // for one pass of the loop.
        const CORBA_String_sem_1_0 text(&slot, 0);
        TitleEntry entry;
        entry.setData(text);
        addTitleEntry(entry);
    }
}

void AssetLine::setData(const AssetReportService_InvestmentOrCurrencyItem& item) {
    ApiMapper::map(item.header, mHeader);
    mEntries.setData(item.amounts);
}

void AssetLine::setData(const AssetReportService_AssetBalanceItem& item) {
    ApiMapper::map(item.header, mHeader);
    mEntries.setData(item);
}

void AssetLine::setData(const AssetReportService_IncomeItem& item) {
    ApiMapper::map(item.header, mHeader);
    mEntries.setData(item);
}

namespace {

// Appends without clearing, so callers clear first. The element type of rows selects the
// AssetLine::setData overload, which lets one loop serve three row types.
template <class Rows> void fillLines(AssetLineList& list, const Rows& rows) {
    for (std::uint32_t i = 0; i < rows.length(); ++i) {
        AssetLine line;
        line.setData(rows[i]);
        list.addAssetLine(line);
    }
}

} // namespace

void AssetLineList::setData(const AssetReportService_InvestmentOrCurrencyReportList& rows) {
    clearList();
    fillLines(*this, rows);
}

void AssetLineList::setData(const AssetReportService_AssetBalanceReportList& rows) {
    clearList();
    fillLines(*this, rows);
}

void AssetLineList::setData(const AssetReportService_IncomeReportList& rows) {
    clearList();
    fillLines(*this, rows);
}

void AssetTable::setData(const AssetReportService_InvestmentOrCurrencyTotalAndList& table) {
    mTitle.setData(table.columnTitles);
    mTotal.setData(table.total);
    mLines.setData(table.lines);
}

void AssetTable::setData(const AssetReportService_AssetTotalAndList& table) {
    // Matters when the object held a table with headings before; nothing else in this overload
    // touches the title.
    mTitle.removeAllTitleEntries();
    mLines.setData(table.lines);
    mTotal.setData(table.total);
}

void AssetTable::setData(const AssetReportService_IncomeTotalAndList& table) {
    mTitle.setData(table.currencyTitles);
    mTotal.setData(table.total);
    mLines.setData(table.lines);
}

// Defined in this source file, which works because its callers are here too; a call from another
// source file would find no definition to instantiate.
template <class Report> void SingleReport::setHead(const Report& report) {
    mReportDate.setData(report.reportDate);
    mCurrencyCode = ApiMapper::fieldText(report.currencyCode);
}

void SingleReport::setData(const AssetReportService_InvestmentCategoriesReport& report) {
    setHead(report);
    // The qualification is needed: the setData declared in this class hides the AssetTable
    // overloads from an unqualified call.
    AssetTable::setData(report.table);
}

void DoubleReport::setData(const AssetReportService_CurrencyOverviewReport& report) {
    setHead(report);
    AssetTable::setData(report.table1);
    mSecond.setData(report.table2);
}

void DoubleReport::setData(const AssetReportService_IncomeAndCapitalMaturitiesReport& report) {
    setHead(report);
    AssetTable::setData(report.table1);
    mSecond.setData(report.table2);
}

void TripleReport::setData(const AssetReportService_AssetAndLiabilitiesReport& report) {
    setHead(report);
    AssetTable::setData(report.table1);
    // Goes through the accessor because the second table is private to DoubleReport.
    second().setData(report.table2);
    mThird.setData(report.table3);
}
