/*
 * Models asset reports as tables with headings, a total line and rows of amount cells, one to
 * three tables per report. The report classes extend one another: SingleReport is itself the first
 * table and adds date and currency, DoubleReport adds a second table and TripleReport a third.
 * Data enters through setData, overloaded on the server's types, and passes from report to table
 * to row to cell. It leaves by value or by assignment to an object of the caller, so what was read
 * is separate from the report's own members.
 */
#pragma once

#include "CustomerValues.h"
#include "MoneyValues.h"
#include "SaragonCalendar.h"
#include "SrgList.h"

class Global_Amount;
class Global_CustomerID;
class CORBA_String_mgr_1_0;
class CORBA_String_sem_1_0;
class AssetReportService_AmountPercentList;
class AssetReportService_AssetBalanceItem;
class AssetReportService_IncomeItem;
class AssetReportService_InvestmentOrCurrencyItem;
class AssetReportService_ColumnTitleGroupList;
class AssetReportService_CurrencyTitleList;
class AssetReportService_InvestmentOrCurrencyReportList;
class AssetReportService_AssetBalanceReportList;
class AssetReportService_IncomeReportList;
class AssetReportService_InvestmentOrCurrencyTotalAndList;
class AssetReportService_AssetTotalAndList;
class AssetReportService_IncomeTotalAndList;
class AssetReportService_InvestmentCategoriesReport;
class AssetReportService_CurrencyOverviewReport;
class AssetReportService_IncomeAndCapitalMaturitiesReport;
class AssetReportService_AssetAndLiabilitiesReport;

// Which customer and which asset a report is asked for.
class AssetReportOptions {
public:
    AssetReportOptions() = default;
    AssetReportOptions(const CustomerID& customer, unsigned short assetNr)
        : mCustomer(customer), mAssetNr(assetNr) {}
    AssetReportOptions(const AssetReportOptions&) = default;
    AssetReportOptions& operator=(const AssetReportOptions&) = default;
    ~AssetReportOptions() = default;

    CustomerID getCustomerID() const { return mCustomer; }
    unsigned short getAssetNr() const { return mAssetNr; }

    void toCorbaStructure(Global_CustomerID& customer, unsigned short& assetNr) const;

private:
    CustomerID mCustomer;
    // Stays 0 unless the two-argument constructor supplies a number; there is no setter, so
    // changing it later takes an assignment from another object.
    unsigned short mAssetNr = 0;
};

// One column heading.
class TitleEntry : public SrgListElem {
public:
    TitleEntry() = default;
    explicit TitleEntry(const RWCString& entry) : mEntry(entry) {}
    TitleEntry(const TitleEntry&) = default;
    TitleEntry& operator=(const TitleEntry&) = default;
    ~TitleEntry() override = default;

    RWCString getEntry() const { return mEntry; }
    // Two overloads exist because headings arrive either as string members of a group or as
    // elements of a text list, which are handled through different string types.
    void setData(const CORBA_String_mgr_1_0& text);
    void setData(const CORBA_String_sem_1_0& text);

    // Copies the concrete type through the base interface; the receiver owns the new object. The
    // other element types here follow the same pattern.
    SrgListElem* clone() const override { return new TitleEntry(*this); }

private:
    RWCString mEntry;
};

// One amount cell of a row.
class AmountEntry : public SrgListElem {
public:
    AmountEntry() = default;
    explicit AmountEntry(const Amount& entry) : mEntry(entry) {}
    AmountEntry(const AmountEntry&) = default;
    AmountEntry& operator=(const AmountEntry&) = default;
    ~AmountEntry() override = default;

    Amount getEntry() const { return mEntry; }
    void setData(const Global_Amount& amount);

    SrgListElem* clone() const override { return new AmountEntry(*this); }

private:
    Amount mEntry;
};

// The cells of one row, left to right.
class AmountList : public SrgTypedList<AmountEntry> {
public:
    AmountList() : SrgTypedList("mpAccount") {}

    AmountEntry firstAmountEntry() const { return copyFirst(); }
    AmountEntry lastAmountEntry() const { return copyLast(); }
    AmountEntry amountEntryAt(int i) const { return copyAt(i); }
    // Entries are returned by value above, so editing a cell means reading it, changing the copy
    // and storing it here.
    void setAmountEntryAt(const AmountEntry& entry, int i) { setCopyAt(entry, i); }
    void addAmountEntry(const AmountEntry& entry) { addCopy(entry); }
    void insertAmountEntryAt(const AmountEntry& entry, int i) { insertCopyAt(entry, i); }
    void removeAmountEntryAt(int i) { deleteAt(i); }
    void removeAllAmountEntries() { clearList(); }

    // Amount and percentage of each element: two cells per element.
    void setData(const AssetReportService_AmountPercentList& amounts);
    // Six cells: the amounts of the four monetary values, then the two amounts.
    void setData(const AssetReportService_AssetBalanceItem& item);
    // The first value's amount, the second value, then one cell per further value.
    void setData(const AssetReportService_IncomeItem& item);

private:
    // Wraps one server amount in an AmountEntry and appends it. The setData overloads call it
    // after clearing the list, so the order of their calls is the column order.
    void addCell(const Global_Amount& amount);
};

// The title row of a table.
class AssetTitle : public SrgTypedList<TitleEntry> {
public:
    AssetTitle() : SrgTypedList("mpAccount") {}

    TitleEntry firstTitleEntry() const { return copyFirst(); }
    TitleEntry lastTitleEntry() const { return copyLast(); }
    TitleEntry titleEntryAt(int i) const { return copyAt(i); }
    void setTitleEntryAt(const TitleEntry& entry, int i) { setCopyAt(entry, i); }
    void addTitleEntry(const TitleEntry& entry) { addCopy(entry); }
    void insertTitleEntryAt(const TitleEntry& entry, int i) { insertCopyAt(entry, i); }
    void removeTitleEntryAt(int i) { deleteAt(i); }
    void removeAllTitleEntries() { clearList(); }

    // Two headings per group: its first text, then its second.
    void setData(const AssetReportService_ColumnTitleGroupList& groups);
    // One heading per text.
    void setData(const AssetReportService_CurrencyTitleList& titles);
};

// One row: its name and its cells.
class AssetLine : public SrgListElem {
public:
    AssetLine() = default;
    AssetLine(const RWCString& header, const AmountList& entries)
        : mHeader(header), mEntries(entries) {}
    AssetLine(const AssetLine&) = default;
    AssetLine& operator=(const AssetLine&) = default;
    ~AssetLine() override = default;

    RWCString getHeader() const { return mHeader; }
    void getEntries(AmountList& out) const { out = mEntries; }

    void setData(const AssetReportService_InvestmentOrCurrencyItem& item);
    void setData(const AssetReportService_AssetBalanceItem& item);
    void setData(const AssetReportService_IncomeItem& item);

    SrgListElem* clone() const override { return new AssetLine(*this); }

private:
    RWCString mHeader;
    // Held by value, so copying a line copies its cells through the list's own copy operations.
    AmountList mEntries;
};

class AssetLineList : public SrgTypedList<AssetLine> {
public:
    AssetLineList() : SrgTypedList("mpAccount") {}

    AssetLine firstAssetLine() const { return copyFirst(); }
    AssetLine lastAssetLine() const { return copyLast(); }
    AssetLine assetLineAt(int i) const { return copyAt(i); }
    void setAssetLineAt(const AssetLine& line, int i) { setCopyAt(line, i); }
    void addAssetLine(const AssetLine& line) { addCopy(line); }
    void insertAssetLineAt(const AssetLine& line, int i) { insertCopyAt(line, i); }
    void removeAssetLineAt(int i) { deleteAt(i); }
    void removeAllLines() { clearList(); }

    // The overloads differ in the server's row type; each replaces the old rows instead of adding
    // to them.
    void setData(const AssetReportService_InvestmentOrCurrencyReportList& rows);
    void setData(const AssetReportService_AssetBalanceReportList& rows);
    void setData(const AssetReportService_IncomeReportList& rows);
};

// A title row, a total line and the rows.
class AssetTable {
public:
    // No member function here is virtual, the destructor included, so a report derived from this
    // class has to be destroyed through its own type, not through an AssetTable pointer.
    AssetTable() = default;
    AssetTable(const AssetTitle& title, const AssetLine& total, const AssetLineList& lines)
        : mTitle(title), mTotal(total), mLines(lines) {}
    AssetTable(const AssetTable&) = default;
    AssetTable& operator=(const AssetTable&) = default;
    ~AssetTable() = default;

    void getAssetTitle(AssetTitle& out) const { out = mTitle; }
    // The total is an ordinary AssetLine set from a server field of its own; setData does not
    // append it to the line list.
    void getTotalLine(AssetLine& out) const { out = mTotal; }
    void getAssetLineList(AssetLineList& out) const { out = mLines; }

    void setData(const AssetReportService_InvestmentOrCurrencyTotalAndList& table);
    // A balance table carries no headings: the title is emptied.
    void setData(const AssetReportService_AssetTotalAndList& table);
    void setData(const AssetReportService_IncomeTotalAndList& table);

private:
    AssetTitle mTitle;
    AssetLine mTotal;
    AssetLineList mLines;
};

// A report of one table, with its date and currency.
class SingleReport : public AssetTable {
public:
    SingleReport() = default;
    SingleReport(const SaragonCalendar& reportDate, const RWCString& currencyCode,
                 const AssetTitle& title, const AssetLine& total, const AssetLineList& lines)
        : AssetTable(title, total, lines), mReportDate(reportDate), mCurrencyCode(currencyCode) {}

    SaragonCalendar getReportDate() const { return mReportDate; }
    RWCString getCurrencyCode() const { return mCurrencyCode; }

    // Not virtual: called through a SingleReport reference to a DoubleReport, it fills date,
    // currency and first table and leaves the second table as it was.
    void setData(const AssetReportService_InvestmentCategoriesReport& report);

protected:
    // Date and currency code of any of the server's reports.
    template <class Report> void setHead(const Report& report);

private:
    SaragonCalendar mReportDate;
    RWCString mCurrencyCode;
};

class DoubleReport : public SingleReport {
public:
    DoubleReport() = default;
    // The second table stands first in the parameter list, ahead of date and currency; title,
    // total and lines describe the first table, which is the object itself.
    DoubleReport(const AssetTable& second, const SaragonCalendar& reportDate,
                 const RWCString& currencyCode, const AssetTitle& title, const AssetLine& total,
                 const AssetLineList& lines)
        : SingleReport(reportDate, currencyCode, title, total, lines), mSecond(second) {}

    void getSecondTable(AssetTable& out) const { out = mSecond; }

    void setData(const AssetReportService_CurrencyOverviewReport& report);
    void setData(const AssetReportService_IncomeAndCapitalMaturitiesReport& report);

protected:
    // Gives derived classes write access to the private second table; TripleReport fills it this
    // way.
    AssetTable& second() { return mSecond; }

private:
    AssetTable mSecond;
};

class TripleReport : public DoubleReport {
public:
    TripleReport() = default;
    // The third table comes first, then the second.
    TripleReport(const AssetTable& third, const AssetTable& second,
                 const SaragonCalendar& reportDate, const RWCString& currencyCode,
                 const AssetTitle& title, const AssetLine& total, const AssetLineList& lines)
        : DoubleReport(second, reportDate, currencyCode, title, total, lines), mThird(third) {}

    void getThirdTable(AssetTable& out) const { out = mThird; }

    // Hides the setData overloads of DoubleReport, so a call on a TripleReport accepts this one
    // report type unless the base class is named.
    void setData(const AssetReportService_AssetAndLiabilitiesReport& report);

private:
    AssetTable mThird;
};
