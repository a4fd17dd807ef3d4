/*
 * Models a valuation request and the two kinds of answer to it. ValuationReportOptions carries
 * account, currency and report type; the reply goes into a MarketValuationReport for type 0 or a
 * GenericValuationReport for types 1 to 3, both reached through the virtual setData of
 * ValuationReport. The type asked for and the class of the object must therefore agree, otherwise
 * setData throws.
 */
#pragma once

#include <cstdint>

#include "CustodyAccount.h"
#include "SaragonCalendar.h"

class CustodyAccountService_ValuationLine;
class CustodyAccountService_ValuationTable;
class CustodyAccountService_ValuationReport;
class CustodyAccountService_ValuationGenericReport;
class CustodyAccountService_MarketValuation;
class CustodyAccountService_ValuationReportType1;

// What to value, in which currency and as which report. Nothing is checked when the object is
// built; a bad type shows up only in toCorbaStructure.
class ValuationReportOptions {
public:
    // Stands for the server's valuation type of the same number.
    enum ValuationReportType : std::uint32_t { MARKET = 0, GENERIC_1 = 1, GENERIC_2 = 2, GENERIC_3 = 3 };

    ValuationReportOptions() = default;
    ValuationReportOptions(const CustodyAccountNumber& account, const RWCString& currencyCode,
                           ValuationReportType type)
        : mAccount(account), mCurrencyCode(currencyCode), mType(type) {}

    CustodyAccountNumber getCustodyAccountNumber() const { return mAccount; }
    RWCString getCurrencyCode() const { return mCurrencyCode; }
    ValuationReportType getValuationReportType() const { return mType; }

    // 75003 for a report type outside 0 to 3.
    void toCorbaStructure(Global_CustodyAccountNr& account, char (&currencyCode)[4],
                          std::uint32_t& type) const;

private:
    CustodyAccountNumber mAccount;
    RWCString mCurrencyCode;
    // A default-built request asks for the market report, so it pairs with MarketValuationReport.
    ValuationReportType mType = MARKET;
};

// One line of a valuation table: a description, its market value and its share. Deriving from
// SrgListElem lets a list hold it.
class ValuationTableEntry : public SrgListElem {
public:
    ValuationTableEntry() = default;
    ValuationTableEntry(const RWCString& description, const Monetary& marketValue,
                        const Amount& share)
        : mDescription(description), mMarketValue(marketValue), mShare(share) {}
    ValuationTableEntry(const ValuationTableEntry&) = default;
    ValuationTableEntry& operator=(const ValuationTableEntry&) = default;
    ~ValuationTableEntry() override = default;

    // Copies with the full type, so code holding only an SrgListElem pointer still gets a complete
    // ValuationTableEntry. The copy is on the heap and belongs to the caller.
    SrgListElem* clone() const override { return new ValuationTableEntry(*this); }

    RWCString getDescription() const { return mDescription; }
    Monetary getMarketValue() const { return mMarketValue; }
    Amount getShare() const { return mShare; }

    void setData(const CustodyAccountService_ValuationLine& line);

private:
    RWCString mDescription;
    Monetary mMarketValue;
    Amount mShare;
};

// Gives the generic operations of SrgTypedList names for table lines. Entries are returned by
// value, so changing one has no effect on the list until it is put back with
// setValuationTableEntryAt.
class ValuationTable : public SrgTypedList<ValuationTableEntry> {
public:
    ValuationTable() : SrgTypedList("mpAccount") {}
    ValuationTable(const ValuationTable&) = default;
    ValuationTable& operator=(const ValuationTable&) = default;

    ValuationTableEntry firstValuationTableEntry() const { return copyFirst(); }
    ValuationTableEntry lastValuationTableEntry() const { return copyLast(); }
    ValuationTableEntry valuationTableEntryAt(int i) const { return copyAt(i); }
    void setValuationTableEntryAt(const ValuationTableEntry& e, int i) { setCopyAt(e, i); }
    void addValuationTableEntry(const ValuationTableEntry& e) { addCopy(e); }
    void insertValuationTableEntryAt(const ValuationTableEntry& e, int i) { insertCopyAt(e, i); }
    void removeValuationTableEntryAt(int i) { deleteAt(i); }
    void removeAllValuationTableEntrys() { clearList(); }

    // Empties the list first, so afterwards it holds the lines of this one table only.
    void setData(const CustodyAccountService_ValuationTable& table);
};

// A valuation of one custody account. The caller picks the kind of report by the class of the
// object passed; setData refuses a reply of the other kind.
class ValuationReport {
public:
    // Virtual so that a report can be deleted through a ValuationReport pointer.
    virtual ~ValuationReport() = default;

    SaragonCalendar getValuationDate() const { return mValuationDate; }
    RWCString getAdvisor() const { return mAdvisor; }
    // Assigns to the caller's table, so whatever it held before is replaced.
    void getValuationTable(ValuationTable& out) const { out = mTable; }

    virtual void setData(const CustodyAccountService_ValuationReport& report) = 0;

protected:
    // The constructors and copy operations are protected: derived classes use them, while outside
    // code cannot slice a report by copying it through the base.
    ValuationReport() = default;
    ValuationReport(const SaragonCalendar& valuationDate, const RWCString& advisor,
                    const ValuationTable& table)
        : mValuationDate(valuationDate), mAdvisor(advisor), mTable(table) {}
    ValuationReport(const ValuationReport&) = default;
    ValuationReport& operator=(const ValuationReport&) = default;

    // Fills only date and advisor. The tables depend on the kind of report, so the derived setData
    // has to add them.
    void setHead(const CustodyAccountService_ValuationReport& report);

    SaragonCalendar mValuationDate;
    RWCString mAdvisor;
    // The table both kinds of report have; a generic report adds mTable2.
    ValuationTable mTable;
};

// The report for kinds 1 to 3, which all carry two tables. The kind itself is not stored, so a
// caller that needs it later must keep its options.
class GenericValuationReport : public ValuationReport {
public:
    GenericValuationReport() = default;
    // The second table is the first argument and the first table the last; both have the same
    // type, so a swap compiles.
    GenericValuationReport(const ValuationTable& secondTable, const SaragonCalendar& valuationDate,
                           const RWCString& advisor, const ValuationTable& firstTable)
        : ValuationReport(valuationDate, advisor, firstTable), mTable2(secondTable) {}
    GenericValuationReport(const GenericValuationReport&) = default;
    GenericValuationReport& operator=(const GenericValuationReport&) = default;

    void getValuationTable2(ValuationTable& out) const { out = mTable2; }

    // Fills only the two tables; date and advisor stay as they are. The overload below calls it
    // once the head is set.
    void setData(const CustodyAccountService_ValuationGenericReport& report);
    // 75004 for a market report, 75005 for an unknown kind.
    void setData(const CustodyAccountService_ValuationReport& report) override;

private:
    ValuationTable mTable2;
};

// Totals, earlier values and position counts of a market report. The figures are taken as sent:
// nothing here adds up valueWithoutShort and valueShort or compares them with valueTotal.
class MarketValuation {
public:
    MarketValuation() = default;
    // Five Monetary values, then four ints; within each group only the order tells the arguments
    // apart.
    MarketValuation(const Monetary& valueWithoutShort, const Monetary& valueShort,
                    const Monetary& valueTotal, const Monetary& valuePreviousYear,
                    const Monetary& valuePreviousQuarter, int nrOfPositions, int nrOfShortPositions,
                    int nrOfTOFFPositions, int nrOfPositionsWithoutEval)
        : mValueWithoutShort(valueWithoutShort), mValueShort(valueShort), mValueTotal(valueTotal),
          mValuePreviousYear(valuePreviousYear), mValuePreviousQuarter(valuePreviousQuarter),
          mNrOfPositions(nrOfPositions), mNrOfShortPositions(nrOfShortPositions),
          mNrOfTOFFPositions(nrOfTOFFPositions),
          mNrOfPositionsWithoutEval(nrOfPositionsWithoutEval) {}

    Monetary getValueWithoutShort() const { return mValueWithoutShort; }
    Monetary getValueShort() const { return mValueShort; }
    Monetary getValueTotal() const { return mValueTotal; }
    Monetary getValuePreviousYear() const { return mValuePreviousYear; }
    Monetary getValuePreviousQuarter() const { return mValuePreviousQuarter; }
    int getNrOfPositions() const { return mNrOfPositions; }
    int getNrOfShortPositions() const { return mNrOfShortPositions; }
    int getNrOfTOFFPositions() const { return mNrOfTOFFPositions; }
    int getNrOfPositionsWithoutEval() const { return mNrOfPositionsWithoutEval; }

    void setData(const CustodyAccountService_MarketValuation& valuation);

private:
    Monetary mValueWithoutShort;
    Monetary mValueShort;
    Monetary mValueTotal;
    Monetary mValuePreviousYear;
    Monetary mValuePreviousQuarter;
    // The counts need their explicit zeros, since a plain int member of a default-built object
    // would otherwise be undefined.
    int mNrOfPositions = 0;
    int mNrOfShortPositions = 0;
    int mNrOfTOFFPositions = 0;
    int mNrOfPositionsWithoutEval = 0;
};

// The report for kind 0: one table plus the market valuation figures.
class MarketValuationReport : public ValuationReport {
public:
    MarketValuationReport() = default;
    MarketValuationReport(const MarketValuation& valuation, const SaragonCalendar& valuationDate,
                          const RWCString& advisor, const ValuationTable& table)
        : ValuationReport(valuationDate, advisor, table), mValuation(valuation) {}
    MarketValuationReport(const MarketValuationReport&) = default;
    MarketValuationReport& operator=(const MarketValuationReport&) = default;

    MarketValuation getMarketValuation() const { return mValuation; }

    // Fills the table and the figures but not date and advisor, which the overload below sets
    // first through setHead.
    void setData(const CustodyAccountService_ValuationReportType1& report);
    // 75006 for any report but a market report.
    void setData(const CustodyAccountService_ValuationReport& report) override;

private:
    MarketValuation mValuation;
};
