// Generated from saragon.idl by srgcxx; do not edit.
#pragma once

#include "CORBA_Exception.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_Request_1_0.h"
#include "CORBA_String.h"
#include "CiSequence.h"
#include "CiStubSupport.h"
#include "QEL_Codec.h"

#include <cstdint>

class Global_Date;
class Global_Time;
class Global_DateTime;
class Global_DateInterval;
class Global_Currency;
class Global_Amount;
class Global_Monetary;
class Global_CurrencyRate;
class Global_AccountNr;
class Global_CustodyAccountNr;
class Global_CustomerID;
class Global_TBContractNr;
class Global_PaymentId;
class Global_PaymentKey;
class Global_Security;
class Global_ShortPair;
class Global_StringList32;
class Global_TechnicalException;
class QELWEB_NameValue;
class QELWEB_NameValueList;
class QELWEB_iorMapperException;
class PaymentHeader_SignInfo;
class PaymentHeader_SwissBankData;
class PaymentHeader_PttData;
class PaymentHeader_EsrData;
class PaymentHeader_ForeignData;
class PaymentHeader_AccountTransferData;
class PaymentHeader_PaymentData;
class PaymentHeader_SingleData;
class PaymentHeader_StandingData;
class PaymentHeader_PaymentCatData;
class PaymentHeader_Payment;
class PaymentHeader_PaymentList;
class PaymentHeader_GeneralSubmitData;
class PaymentHeader_AccTransferSubmitData;
class PaymentHeader_SubmitData;
class FileTransferService_FileText;
class FileTransferService_FileData;
class FileTransferService_FileId;
class FileTransferService_DTAFile;
class FileTransferService_DTAFileList;
class FileTransferService_UploadResult;
class FileTransferService_BESRFileSelection;
class FileTransferService_BESRFileKey;
class FileTransferService_BESRFile;
class FileTransferService_BESRFileList;
class FileTransferService_DTAOrder;
class FileTransferService_FileTransferServiceException;
class SessionService_Language;
class SessionService_LanguageList;
class SessionService_Authorisation;
class SessionService_Customer;
class SessionService_CustomerList;
class SessionService_TBContractNrList;
class SessionService_CustomerSelection;
class SessionService_CurrencyInfo;
class SessionService_CurrencyInfoList;
class SessionService_MailMessage;
class SessionService_Challenge;
class SessionService_ClientInfo;
class SessionService_ClientInfo_1_1;
class SessionService_ClientInfo_1_2;
class SessionService_SessionServiceException;
class SessionService_SessionService;
class AccountService_Account;
class AccountService_Account_1_1;
class AccountService_AccountList;
class AccountService_AccountList_1_1;
class AccountService_BalanceOverviewItem;
class AccountService_BalanceOverviewItem_1_1;
class AccountService_BalanceOverview;
class AccountService_BalanceOverview_1_1;
class AccountService_TotalsPerCurrencyItem;
class AccountService_TotalsPerCurrency;
class AccountService_DetailItem;
class AccountService_DetailList;
class AccountService_BookingTexts;
class AccountService_StatementItem;
class AccountService_Statement;
class AccountService_BESROptions;
class AccountService_FundsPosition;
class AccountService_FundsPositionList;
class AccountService_FundsAccount;
class AccountService_ValutaItem;
class AccountService_ValutaSeries;
class AccountService_CashOnDeposit;
class AccountService_CashOnDepositList;
class AccountService_AccountServiceException;
class AccountService_AccountService;
class AssetReportService_AmountSeq;
class AssetReportService_AmountPercent;
class AssetReportService_AmountPercentList;
class AssetReportService_ColumnTitleGroup;
class AssetReportService_ColumnTitleGroupList;
class AssetReportService_CurrencyTitleList;
class AssetReportService_AssetBalanceItem;
class AssetReportService_AssetBalanceReportList;
class AssetReportService_InvestmentOrCurrencyItem;
class AssetReportService_InvestmentOrCurrencyReportList;
class AssetReportService_IncomeItem;
class AssetReportService_IncomeReportList;
class AssetReportService_AssetTotalAndList;
class AssetReportService_InvestmentOrCurrencyTotalAndList;
class AssetReportService_IncomeTotalAndList;
class AssetReportService_AssetAndLiabilitiesReport;
class AssetReportService_InvestmentCategoriesReport;
class AssetReportService_CurrencyOverviewReport;
class AssetReportService_IncomeAndCapitalMaturitiesReport;
class AssetReportService_Asset;
class AssetReportService_AssetList;
class AssetReportService_AssetServiceException;
class AssetReportService_AssetReportService;
class CustodyAccountService_CustodyAccount;
class CustodyAccountService_CustodyAccountDetail;
class CustodyAccountService_CustodyAccountDetailList;
class CustodyAccountService_Position;
class CustodyAccountService_PositionSequence;
class CustodyAccountService_PositionsByCustodyAccount;
class CustodyAccountService_PositionsBySecurity;
class CustodyAccountService_MarketValuation;
class CustodyAccountService_ValuationLine;
class CustodyAccountService_ValuationTable;
class CustodyAccountService_ValuationReportType1;
class CustodyAccountService_ValuationGenericReport;
class CustodyAccountService_ValuationReportData;
class CustodyAccountService_ValuationReport;
class CustodyAccountService_Movement;
class CustodyAccountService_MovementSequence;
class CustodyAccountService_MovementsByCustodyAccount;
class CustodyAccountService_CustodyAccountServiceException;
class CustodyAccountService_CustodyAccountService;
class PaymentService_PaymentSelection;
class PaymentService_PaymentErr;
class PaymentService_PaymentErrList;
class PaymentService_NationalBank;
class PaymentService_NationalBankList;
class PaymentService_InternationalBank;
class PaymentService_InternationalBankList;
class PaymentService_Country;
class PaymentService_CountryList;
class PaymentService_DirectDebit;
class PaymentService_PaymentServiceException;
class PaymentService_PaymentService;
class FileTransferService_FileTransferService;
class Quotes2Module_SecuritySearchCriteria;
class Quotes2Module_FundsSearchCriteria;
class Quotes2Module_ResultSetCriteria;
class Quotes2Module_PersonalListKey;
class Quotes2Module_PriceInfoRequest;
class Quotes2Module_ResultSetInfo;
class Quotes2Module_SecurityNames;
class Quotes2Module_CodeText;
class Quotes2Module_CodeTextList;
class Quotes2Module_SecurityInfo;
class Quotes2Module_SecurityInfoList;
class Quotes2Module_TradingPlace;
class Quotes2Module_TradingPlaceList;
class Quotes2Module_StringList;
class Quotes2Module_PriceInfo;
class Quotes2Module_Quotes2ServiceException;
class Quotes2Module_Quotes2Module;
class StockExchangeService_CodeText4;
class StockExchangeService_CodeText5;
class StockExchangeService_CodeText8;
class StockExchangeService_CodeText9;
class StockExchangeService_CodeText10;
class StockExchangeService_CodeText21;
class StockExchangeService_CodeText34;
class StockExchangeService_OrderKey;
class StockExchangeService_TextCode;
class StockExchangeService_DepotHolder;
class StockExchangeService_AmountPair;
class StockExchangeService_AmountPairList;
class StockExchangeService_AmountTriple;
class StockExchangeService_TextPeriod;
class StockExchangeService_DatedText;
class StockExchangeService_CodedAmount4;
class StockExchangeService_CodedAmount9;
class StockExchangeService_CountryCodeList;
class StockExchangeService_OrderListCriteria;
class StockExchangeService_OrderSummary;
class StockExchangeService_OrderSummaryList;
class StockExchangeService_OrderGroup;
class StockExchangeService_OrderGroupList;
class StockExchangeService_OrderList;
class StockExchangeService_NewOrderRequest;
class StockExchangeService_OrderLimit;
class StockExchangeService_OrderLimitList;
class StockExchangeService_NewOrderOptions;
class StockExchangeService_OrderEntry;
class StockExchangeService_OrderCosts;
class StockExchangeService_OrderValidity;
class StockExchangeService_SubmitResult;
class StockExchangeService_OrderDetail;
class StockExchangeService_OrderExecution;
class StockExchangeService_OrderSettlement;
class StockExchangeService_Transaction;
class StockExchangeService_TransactionList;
class StockExchangeService_TransactionSummary;
class StockExchangeService_OrderFullDetail;
class StockExchangeService_OrderDetailsResult;
class StockExchangeService_StockOrderException;
class StockExchangeService_StockExchangeService;
class FinancialInfoService_Emission;
class FinancialInfoService_EmissionList;
class FinancialInfoService_InstrumentDetails;
class FinancialInfoService_EmissionDetails;
class FinancialInfoService_FinancialInfoServiceException;
class FinancialInfoService_FinancialInfoService;
class SaragonService_SaragonService_0_0;
class SrgFactory_SrgEntry;
class SrgFactory_SrgEntry_1_0;
class CosNaming_NameComponent;
class CosNaming_Name;
class CosNaming_Binding;
class CosNaming_BindingList;
class CosNaming_NamingContext;
class CosNaming_NamingContext_NotFound;
class CosNaming_NamingContext_CannotProceed;
class CosNaming_NamingContext_InvalidName;
class CosNaming_NamingContext_AlreadyBound;
class CosNaming_NamingContext_NotEmpty;
class CosNaming_BindingIterator;
class CosNaming_LNameComponent;
class CosNaming_LNameComponent_NotSet;
class CosNaming_LName;
class CosNaming_LName_NoComponent;
class CosNaming_LName_OverFlow;
class CosNaming_LName_InvalidName;
class CosNaming_NamingContextExt;
class CosNaming_NamingContextExt_InvalidAddress;

typedef std::uint32_t Global_Enum2;
constexpr Global_Enum2 Global_E2_0 = 0;
constexpr Global_Enum2 Global_E2_1 = 1;
typedef std::uint32_t Global_Enum3;
constexpr Global_Enum3 Global_E3_0 = 0;
constexpr Global_Enum3 Global_E3_1 = 1;
constexpr Global_Enum3 Global_E3_2 = 2;
typedef std::uint32_t Global_Enum4;
constexpr Global_Enum4 Global_E4_0 = 0;
constexpr Global_Enum4 Global_E4_1 = 1;
constexpr Global_Enum4 Global_E4_2 = 2;
constexpr Global_Enum4 Global_E4_3 = 3;
typedef std::uint32_t Global_Enum5;
constexpr Global_Enum5 Global_E5_0 = 0;
constexpr Global_Enum5 Global_E5_1 = 1;
constexpr Global_Enum5 Global_E5_2 = 2;
constexpr Global_Enum5 Global_E5_3 = 3;
constexpr Global_Enum5 Global_E5_4 = 4;
typedef std::uint32_t Global_Enum6;
constexpr Global_Enum6 Global_E6_0 = 0;
constexpr Global_Enum6 Global_E6_1 = 1;
constexpr Global_Enum6 Global_E6_2 = 2;
constexpr Global_Enum6 Global_E6_3 = 3;
constexpr Global_Enum6 Global_E6_4 = 4;
constexpr Global_Enum6 Global_E6_5 = 5;
typedef std::uint32_t Global_Enum7;
constexpr Global_Enum7 Global_E7_0 = 0;
constexpr Global_Enum7 Global_E7_1 = 1;
constexpr Global_Enum7 Global_E7_2 = 2;
constexpr Global_Enum7 Global_E7_3 = 3;
constexpr Global_Enum7 Global_E7_4 = 4;
constexpr Global_Enum7 Global_E7_5 = 5;
constexpr Global_Enum7 Global_E7_6 = 6;
typedef std::uint32_t Global_Enum8;
constexpr Global_Enum8 Global_E8_0 = 0;
constexpr Global_Enum8 Global_E8_1 = 1;
constexpr Global_Enum8 Global_E8_2 = 2;
constexpr Global_Enum8 Global_E8_3 = 3;
constexpr Global_Enum8 Global_E8_4 = 4;
constexpr Global_Enum8 Global_E8_5 = 5;
constexpr Global_Enum8 Global_E8_6 = 6;
constexpr Global_Enum8 Global_E8_7 = 7;
typedef std::uint32_t Global_Enum9;
constexpr Global_Enum9 Global_E9_0 = 0;
constexpr Global_Enum9 Global_E9_1 = 1;
constexpr Global_Enum9 Global_E9_2 = 2;
constexpr Global_Enum9 Global_E9_3 = 3;
constexpr Global_Enum9 Global_E9_4 = 4;
constexpr Global_Enum9 Global_E9_5 = 5;
constexpr Global_Enum9 Global_E9_6 = 6;
constexpr Global_Enum9 Global_E9_7 = 7;
constexpr Global_Enum9 Global_E9_8 = 8;
typedef std::uint32_t Global_Enum10;
constexpr Global_Enum10 Global_E10_0 = 0;
constexpr Global_Enum10 Global_E10_1 = 1;
constexpr Global_Enum10 Global_E10_2 = 2;
constexpr Global_Enum10 Global_E10_3 = 3;
constexpr Global_Enum10 Global_E10_4 = 4;
constexpr Global_Enum10 Global_E10_5 = 5;
constexpr Global_Enum10 Global_E10_6 = 6;
constexpr Global_Enum10 Global_E10_7 = 7;
constexpr Global_Enum10 Global_E10_8 = 8;
constexpr Global_Enum10 Global_E10_9 = 9;
typedef std::uint32_t Global_Enum11;
constexpr Global_Enum11 Global_E11_0 = 0;
constexpr Global_Enum11 Global_E11_1 = 1;
constexpr Global_Enum11 Global_E11_2 = 2;
constexpr Global_Enum11 Global_E11_3 = 3;
constexpr Global_Enum11 Global_E11_4 = 4;
constexpr Global_Enum11 Global_E11_5 = 5;
constexpr Global_Enum11 Global_E11_6 = 6;
constexpr Global_Enum11 Global_E11_7 = 7;
constexpr Global_Enum11 Global_E11_8 = 8;
constexpr Global_Enum11 Global_E11_9 = 9;
constexpr Global_Enum11 Global_E11_10 = 10;
typedef std::uint32_t Global_Enum12;
constexpr Global_Enum12 Global_E12_0 = 0;
constexpr Global_Enum12 Global_E12_1 = 1;
constexpr Global_Enum12 Global_E12_2 = 2;
constexpr Global_Enum12 Global_E12_3 = 3;
constexpr Global_Enum12 Global_E12_4 = 4;
constexpr Global_Enum12 Global_E12_5 = 5;
constexpr Global_Enum12 Global_E12_6 = 6;
constexpr Global_Enum12 Global_E12_7 = 7;
constexpr Global_Enum12 Global_E12_8 = 8;
constexpr Global_Enum12 Global_E12_9 = 9;
constexpr Global_Enum12 Global_E12_10 = 10;
constexpr Global_Enum12 Global_E12_11 = 11;
typedef std::uint32_t Global_Enum15;
constexpr Global_Enum15 Global_E15_0 = 0;
constexpr Global_Enum15 Global_E15_1 = 1;
constexpr Global_Enum15 Global_E15_2 = 2;
constexpr Global_Enum15 Global_E15_3 = 3;
constexpr Global_Enum15 Global_E15_4 = 4;
constexpr Global_Enum15 Global_E15_5 = 5;
constexpr Global_Enum15 Global_E15_6 = 6;
constexpr Global_Enum15 Global_E15_7 = 7;
constexpr Global_Enum15 Global_E15_8 = 8;
constexpr Global_Enum15 Global_E15_9 = 9;
constexpr Global_Enum15 Global_E15_10 = 10;
constexpr Global_Enum15 Global_E15_11 = 11;
constexpr Global_Enum15 Global_E15_12 = 12;
constexpr Global_Enum15 Global_E15_13 = 13;
constexpr Global_Enum15 Global_E15_14 = 14;
typedef std::uint32_t Global_Enum19;
constexpr Global_Enum19 Global_E19_0 = 0;
constexpr Global_Enum19 Global_E19_1 = 1;
constexpr Global_Enum19 Global_E19_2 = 2;
constexpr Global_Enum19 Global_E19_3 = 3;
constexpr Global_Enum19 Global_E19_4 = 4;
constexpr Global_Enum19 Global_E19_5 = 5;
constexpr Global_Enum19 Global_E19_6 = 6;
constexpr Global_Enum19 Global_E19_7 = 7;
constexpr Global_Enum19 Global_E19_8 = 8;
constexpr Global_Enum19 Global_E19_9 = 9;
constexpr Global_Enum19 Global_E19_10 = 10;
constexpr Global_Enum19 Global_E19_11 = 11;
constexpr Global_Enum19 Global_E19_12 = 12;
constexpr Global_Enum19 Global_E19_13 = 13;
constexpr Global_Enum19 Global_E19_14 = 14;
constexpr Global_Enum19 Global_E19_15 = 15;
constexpr Global_Enum19 Global_E19_16 = 16;
constexpr Global_Enum19 Global_E19_17 = 17;
constexpr Global_Enum19 Global_E19_18 = 18;
typedef std::uint32_t Global_Enum21;
constexpr Global_Enum21 Global_E21_0 = 0;
constexpr Global_Enum21 Global_E21_1 = 1;
constexpr Global_Enum21 Global_E21_2 = 2;
constexpr Global_Enum21 Global_E21_3 = 3;
constexpr Global_Enum21 Global_E21_4 = 4;
constexpr Global_Enum21 Global_E21_5 = 5;
constexpr Global_Enum21 Global_E21_6 = 6;
constexpr Global_Enum21 Global_E21_7 = 7;
constexpr Global_Enum21 Global_E21_8 = 8;
constexpr Global_Enum21 Global_E21_9 = 9;
constexpr Global_Enum21 Global_E21_10 = 10;
constexpr Global_Enum21 Global_E21_11 = 11;
constexpr Global_Enum21 Global_E21_12 = 12;
constexpr Global_Enum21 Global_E21_13 = 13;
constexpr Global_Enum21 Global_E21_14 = 14;
constexpr Global_Enum21 Global_E21_15 = 15;
constexpr Global_Enum21 Global_E21_16 = 16;
constexpr Global_Enum21 Global_E21_17 = 17;
constexpr Global_Enum21 Global_E21_18 = 18;
constexpr Global_Enum21 Global_E21_19 = 19;
constexpr Global_Enum21 Global_E21_20 = 20;
typedef std::uint32_t Global_Enum34;
constexpr Global_Enum34 Global_E34_0 = 0;
constexpr Global_Enum34 Global_E34_1 = 1;
constexpr Global_Enum34 Global_E34_2 = 2;
constexpr Global_Enum34 Global_E34_3 = 3;
constexpr Global_Enum34 Global_E34_4 = 4;
constexpr Global_Enum34 Global_E34_5 = 5;
constexpr Global_Enum34 Global_E34_6 = 6;
constexpr Global_Enum34 Global_E34_7 = 7;
constexpr Global_Enum34 Global_E34_8 = 8;
constexpr Global_Enum34 Global_E34_9 = 9;
constexpr Global_Enum34 Global_E34_10 = 10;
constexpr Global_Enum34 Global_E34_11 = 11;
constexpr Global_Enum34 Global_E34_12 = 12;
constexpr Global_Enum34 Global_E34_13 = 13;
constexpr Global_Enum34 Global_E34_14 = 14;
constexpr Global_Enum34 Global_E34_15 = 15;
constexpr Global_Enum34 Global_E34_16 = 16;
constexpr Global_Enum34 Global_E34_17 = 17;
constexpr Global_Enum34 Global_E34_18 = 18;
constexpr Global_Enum34 Global_E34_19 = 19;
constexpr Global_Enum34 Global_E34_20 = 20;
constexpr Global_Enum34 Global_E34_21 = 21;
constexpr Global_Enum34 Global_E34_22 = 22;
constexpr Global_Enum34 Global_E34_23 = 23;
constexpr Global_Enum34 Global_E34_24 = 24;
constexpr Global_Enum34 Global_E34_25 = 25;
constexpr Global_Enum34 Global_E34_26 = 26;
constexpr Global_Enum34 Global_E34_27 = 27;
constexpr Global_Enum34 Global_E34_28 = 28;
constexpr Global_Enum34 Global_E34_29 = 29;
constexpr Global_Enum34 Global_E34_30 = 30;
constexpr Global_Enum34 Global_E34_31 = 31;
constexpr Global_Enum34 Global_E34_32 = 32;
constexpr Global_Enum34 Global_E34_33 = 33;
typedef char Global_Char4[4];
typedef char Global_Char7[7];
typedef char Global_Char10[10];
typedef char Global_Char12[12];
typedef char Global_Char13[13];
typedef std::uint32_t SessionService_LanguageCode;
constexpr SessionService_LanguageCode SessionService_German = 0;
constexpr SessionService_LanguageCode SessionService_French = 1;
constexpr SessionService_LanguageCode SessionService_Italian = 2;
constexpr SessionService_LanguageCode SessionService_English = 3;
constexpr SessionService_LanguageCode SessionService_Language4 = 4;
constexpr SessionService_LanguageCode SessionService_Language5 = 5;
typedef std::uint32_t SessionService_ClientType;
constexpr SessionService_ClientType SessionService_NormalClient = 0;
constexpr SessionService_ClientType SessionService_Trustee = 1;
constexpr SessionService_ClientType SessionService_BankClient = 2;
constexpr SessionService_ClientType SessionService_ClientType3 = 3;
typedef std::uint32_t AccountService_StatementOption;
constexpr AccountService_StatementOption AccountService_AllBookings = 0;
constexpr AccountService_StatementOption AccountService_Option1 = 1;
constexpr AccountService_StatementOption AccountService_Option2 = 2;
constexpr AccountService_StatementOption AccountService_Option3 = 3;
constexpr AccountService_StatementOption AccountService_Option4 = 4;
typedef std::uint32_t CustodyAccountService_Note;
constexpr CustodyAccountService_Note CustodyAccountService_Note0 = 0;
constexpr CustodyAccountService_Note CustodyAccountService_Note1 = 1;
constexpr CustodyAccountService_Note CustodyAccountService_Note2 = 2;
constexpr CustodyAccountService_Note CustodyAccountService_Note3 = 3;
constexpr CustodyAccountService_Note CustodyAccountService_Note4 = 4;
constexpr CustodyAccountService_Note CustodyAccountService_Note5 = 5;
constexpr CustodyAccountService_Note CustodyAccountService_Note6 = 6;
constexpr CustodyAccountService_Note CustodyAccountService_Note7 = 7;
constexpr CustodyAccountService_Note CustodyAccountService_Note8 = 8;
typedef std::uint32_t CustodyAccountService_ValuationType;
constexpr CustodyAccountService_ValuationType CustodyAccountService_ValuationMarket = 0;
constexpr CustodyAccountService_ValuationType CustodyAccountService_ValuationGeneric1 = 1;
constexpr CustodyAccountService_ValuationType CustodyAccountService_ValuationGeneric2 = 2;
constexpr CustodyAccountService_ValuationType CustodyAccountService_ValuationGeneric3 = 3;
constexpr CustodyAccountService_ValuationType CustodyAccountService_ValuationNone = 4;
typedef std::uint32_t CustodyAccountService_SecurityCriteriaType;
constexpr CustodyAccountService_SecurityCriteriaType CustodyAccountService_Criteria0 = 0;
constexpr CustodyAccountService_SecurityCriteriaType CustodyAccountService_Criteria1 = 1;
constexpr CustodyAccountService_SecurityCriteriaType CustodyAccountService_Criteria2 = 2;
constexpr CustodyAccountService_SecurityCriteriaType CustodyAccountService_Criteria3 = 3;
typedef std::uint32_t CosNaming_BindingType;
constexpr CosNaming_BindingType CosNaming_nobject = 0;
constexpr CosNaming_BindingType CosNaming_ncontext = 1;
typedef std::uint32_t CosNaming_NamingContext_NotFoundReason;
constexpr CosNaming_NamingContext_NotFoundReason CosNaming_NamingContext_missing_node = 0;
constexpr CosNaming_NamingContext_NotFoundReason CosNaming_NamingContext_not_context = 1;
constexpr CosNaming_NamingContext_NotFoundReason CosNaming_NamingContext_not_object = 2;

class Global_Date {
public:
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;
    static constexpr std::uint32_t _wire_min = 6;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_Time {
public:
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    static constexpr std::uint32_t _wire_min = 6;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_DateTime {
public:
    Global_Date date;
    Global_Time time;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_DateInterval {
public:
    Global_Date from;
    Global_Date to;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_Currency {
public:
    char code[4] = {};
    std::int16_t decimalPlaces = 0;
    static constexpr std::uint32_t _wire_min = 6;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_Amount {
public:
    double value = 0;
    std::int16_t decimalPlaces = 0;
    std::int32_t overflow = 0;
    CORBA_String_mgr_1_0 formatted;
    static constexpr std::uint32_t _wire_min = 15;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_Monetary {
public:
    Global_Amount amount;
    Global_Currency currency;
    CORBA_String_mgr_1_0 formatted;
    static constexpr std::uint32_t _wire_min = 25;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_CurrencyRate {
public:
    char fromCurrency[4] = {};
    char toCurrency[4] = {};
    Global_Amount rate;
    static constexpr std::uint32_t _wire_min = 23;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_AccountNr {
public:
    char clearingNr[7] = {};
    char masterAccNr[9] = {};
    char suppl[3] = {};
    char consecutiveNr[5] = {};
    char checkPosition[1] = {};
    CORBA_String_mgr_1_0 formatted;
    static constexpr std::uint32_t _wire_min = 29;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_CustodyAccountNr {
public:
    char clearingNr[7] = {};
    char masterAccNr[9] = {};
    char accountExtension[3] = {};
    CORBA_String_mgr_1_0 formatted;
    static constexpr std::uint32_t _wire_min = 23;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_CustomerID {
public:
    char clearingNr[7] = {};
    char masterCustomerNr[9] = {};
    CORBA_String_mgr_1_0 formatted;
    static constexpr std::uint32_t _wire_min = 20;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_TBContractNr {
public:
    Global_CustomerID customerId;
    Global_Enum5 contractType = 0;
    char consecutiveNr[4] = {};
    static constexpr std::uint32_t _wire_min = 28;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_PaymentId {
public:
    CORBA_String_mgr_1_0 id;
    static constexpr std::uint32_t _wire_min = 4;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_PaymentKey {
public:
    Global_PaymentId paymentId;
    Global_CustomerID customerId;
    CORBA_String_mgr_1_0 clientId;
    static constexpr std::uint32_t _wire_min = 28;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_Security {
public:
    char securityNr[10] = {};
    CORBA_String_mgr_1_0 shortText;
    CORBA_String_mgr_1_0 longText[3] = {};
    Global_Currency currency;
    char shortCode[4] = {};
    static constexpr std::uint32_t _wire_min = 36;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_ShortPair {
public:
    std::int16_t first = 0;
    std::int16_t second = 0;
    static constexpr std::uint32_t _wire_min = 4;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Global_StringList32 : public CiStringSequence<32> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class Global_TechnicalException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/Global/TechnicalException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class QELWEB_NameValue {
public:
    CORBA_String_mgr_1_0 name;
    CORBA_String_mgr_1_0 value;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class QELWEB_NameValueList : public CiSequence<QELWEB_NameValue> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class QELWEB_iorMapperException : public CORBA_UserException {
public:
    CORBA_String_mgr_1_0 reason;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:QEL/QELWEB/iorMapperException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class PaymentHeader_SignInfo {
public:
    Global_Enum4 signStatus = 0;
    std::int32_t approvalMissing = 0;
    static constexpr std::uint32_t _wire_min = 5;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_SwissBankData {
public:
    CORBA_String_mgr_1_0 accountNr;
    char clearingNr[7] = {};
    CORBA_String_mgr_1_0 addressLines[4] = {};
    static constexpr std::uint32_t _wire_min = 27;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_PttData {
public:
    CORBA_String_mgr_1_0 accountNr;
    char clearingNr[7] = {};
    CORBA_String_mgr_1_0 addressLines[4] = {};
    CORBA_String_mgr_1_0 postAccountNr;
    static constexpr std::uint32_t _wire_min = 31;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_EsrData {
public:
    CORBA_String_mgr_1_0 referenceNr;
    CORBA_String_mgr_1_0 postAccountNr;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_ForeignData {
public:
    CORBA_String_mgr_1_0 accountNr;
    char clearingNr[7] = {};
    CORBA_String_mgr_1_0 addressLines[4] = {};
    char swiftCode[12] = {};
    Global_Enum4 fees = 0;
    CORBA_String_mgr_1_0 instructionLines1[4] = {};
    CORBA_String_mgr_1_0 instructionLines2[2] = {};
    Global_Enum5 instructionOption = 0;
    static constexpr std::uint32_t _wire_min = 71;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_AccountTransferData {
public:
    Global_Date executionDate;
    Global_Time executionTime;
    Global_AccountNr beneficiaryAccountNr;
    Global_Monetary payeeAmount;
    std::int32_t debit = 0;
    Global_Enum11 conversion = 0;
    Global_CurrencyRate currencyRate1;
    Global_CurrencyRate currencyRate2;
    CORBA_String_mgr_1_0 messageLines[4] = {};
    static constexpr std::uint32_t _wire_min = 133;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_PaymentData {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    PaymentHeader_PaymentData() = default;
    PaymentHeader_PaymentData(const PaymentHeader_PaymentData& other);
    PaymentHeader_PaymentData& operator=(const PaymentHeader_PaymentData& other);
    ~PaymentHeader_PaymentData() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const PaymentHeader_SwissBankData& swissBank() const;
    PaymentHeader_SwissBankData& swissBank();
    void swissBank(const PaymentHeader_SwissBankData& v);
    const PaymentHeader_PttData& ptt() const;
    PaymentHeader_PttData& ptt();
    void ptt(const PaymentHeader_PttData& v);
    const PaymentHeader_EsrData& esr() const;
    PaymentHeader_EsrData& esr();
    void esr(const PaymentHeader_EsrData& v);
    const PaymentHeader_ForeignData& foreign() const;
    PaymentHeader_ForeignData& foreign();
    void foreign(const PaymentHeader_ForeignData& v);
    const PaymentHeader_AccountTransferData& accountTransfer() const;
    PaymentHeader_AccountTransferData& accountTransfer();
    void accountTransfer(const PaymentHeader_AccountTransferData& v);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_SingleData {
public:
    Global_Enum4 status = 0;
    std::int32_t salary = 0;
    static constexpr std::uint32_t _wire_min = 5;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_StandingData {
public:
    Global_Enum4 status = 0;
    Global_Enum6 periodicity = 0;
    Global_Date firstExecutionDate;
    Global_Date lastExecutionDate;
    std::int16_t executionDay = 0;
    static constexpr std::uint32_t _wire_min = 22;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_PaymentCatData {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    PaymentHeader_PaymentCatData() = default;
    PaymentHeader_PaymentCatData(const PaymentHeader_PaymentCatData& other);
    PaymentHeader_PaymentCatData& operator=(const PaymentHeader_PaymentCatData& other);
    ~PaymentHeader_PaymentCatData() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const PaymentHeader_SingleData& single() const;
    PaymentHeader_SingleData& single();
    void single(const PaymentHeader_SingleData& v);
    const PaymentHeader_StandingData& standing() const;
    PaymentHeader_StandingData& standing();
    void standing(const PaymentHeader_StandingData& v);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_Payment {
public:
    Global_PaymentKey paymentKey;
    Global_Enum3 paymentStatus = 0;
    PaymentHeader_PaymentData data;
    PaymentHeader_PaymentCatData category;
    Global_AccountNr debitAccount;
    CORBA_String_mgr_1_0 textLines1[4] = {};
    Global_Monetary transferredAmount;
    Global_Date executionDate;
    Global_Enum5 notification = 0;
    CORBA_String_mgr_1_0 bookingText;
    CORBA_String_mgr_1_0 textLines2[4] = {};
    PaymentHeader_SignInfo signInfo;
    static constexpr std::uint32_t _wire_min = 145;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_PaymentList : public CiSequence<PaymentHeader_Payment> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class PaymentHeader_GeneralSubmitData {
public:
    Global_PaymentId paymentId;
    Global_Enum4 signatureStatus = 0;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_AccTransferSubmitData {
public:
    Global_PaymentId paymentId;
    Global_Enum4 signatureStatus = 0;
    Global_DateTime executionDate;
    static constexpr std::uint32_t _wire_min = 20;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentHeader_SubmitData {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    PaymentHeader_SubmitData() = default;
    PaymentHeader_SubmitData(const PaymentHeader_SubmitData& other);
    PaymentHeader_SubmitData& operator=(const PaymentHeader_SubmitData& other);
    ~PaymentHeader_SubmitData() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const PaymentHeader_GeneralSubmitData& general() const;
    PaymentHeader_GeneralSubmitData& general();
    void general(const PaymentHeader_GeneralSubmitData& v);
    void general(const PaymentHeader_GeneralSubmitData& v, std::uint32_t d);
    const PaymentHeader_AccTransferSubmitData& accTransfer() const;
    PaymentHeader_AccTransferSubmitData& accTransfer();
    void accTransfer(const PaymentHeader_AccTransferSubmitData& v);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_FileText : public CiOctetSequence<char, 4194304> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class FileTransferService_FileData : public CiOctetSequence<unsigned char, 4194304> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class FileTransferService_FileId {
public:
    char clearingNr[7] = {};
    char customerNr[9] = {};
    char fileNr[13] = {};
    static constexpr std::uint32_t _wire_min = 29;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_DTAFile {
public:
    FileTransferService_FileId fileId;
    Global_Enum6 fileStatus = 0;
    PaymentHeader_SignInfo signInfo;
    Global_DateTime dateReceived;
    std::int16_t nrOfOrders = 0;
    std::int16_t nrOfIncorrectOrders = 0;
    Global_Monetary total;
    static constexpr std::uint32_t _wire_min = 79;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_DTAFileList : public CiSequence<FileTransferService_DTAFile> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class FileTransferService_UploadResult {
public:
    char fileNr[13] = {};
    std::int32_t numberOK = 0;
    std::int32_t numberChanged = 0;
    std::int32_t numberBad = 0;
    static constexpr std::uint32_t _wire_min = 25;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_BESRFileSelection {
public:
    Global_Enum3 kind = 0;
    Global_AccountNr accountNr;
    static constexpr std::uint32_t _wire_min = 33;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_BESRFileKey {
public:
    char recordType[5] = {};
    char fileName[9] = {};
    char date[9] = {};
    char number[9] = {};
    Global_AccountNr accountNr;
    static constexpr std::uint32_t _wire_min = 61;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_BESRFile {
public:
    CORBA_String_mgr_1_0 name;
    std::int16_t nrOfOrders = 0;
    Global_Monetary total;
    Global_DateInterval period;
    FileTransferService_BESRFileKey key;
    static constexpr std::uint32_t _wire_min = 104;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_BESRFileList : public CiSequence<FileTransferService_BESRFile> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class FileTransferService_DTAOrder {
public:
    Global_AccountNr accountNr;
    char code1[6] = {};
    char code2[6] = {};
    Global_Date date1;
    Global_Date date2;
    Global_Monetary amount1;
    Global_Monetary amount2;
    Global_Monetary amounts[6] = {};
    PaymentHeader_SignInfo signInfo;
    static constexpr std::uint32_t _wire_min = 258;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FileTransferService_FileTransferServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/FileTransferService/FileTransferServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class SessionService_Language {
public:
    SessionService_LanguageCode code = 0;
    CORBA_String_mgr_1_0 name;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_LanguageList : public CiSequence<SessionService_Language> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class SessionService_Authorisation {
public:
    Global_Enum4 signatureRight = 0;
    Global_Enum5 accessRight = 0;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_Customer {
public:
    Global_TBContractNr contractNr;
    std::int32_t selected = 0;
    CORBA_String_mgr_1_0 customerName;
    SessionService_ClientType clientType = 0;
    std::int16_t nrOfAccounts = 0;
    std::int16_t nrOfCustodyAccounts = 0;
    std::int16_t nrOfAssets = 0;
    SessionService_Authorisation authorisation;
    static constexpr std::uint32_t _wire_min = 51;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_CustomerList : public CiSequence<SessionService_Customer> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class SessionService_TBContractNrList : public CiSequence<Global_TBContractNr> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class SessionService_CustomerSelection {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    SessionService_CustomerSelection() = default;
    SessionService_CustomerSelection(const SessionService_CustomerSelection& other);
    SessionService_CustomerSelection& operator=(const SessionService_CustomerSelection& other);
    ~SessionService_CustomerSelection() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const SessionService_TBContractNrList& contracts() const;
    SessionService_TBContractNrList& contracts();
    void contracts(const SessionService_TBContractNrList& v);
    std::int32_t allCustomers() const;
    void allCustomers(std::int32_t v);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_CurrencyInfo {
public:
    Global_Currency currency;
    CORBA_String_mgr_1_0 country;
    static constexpr std::uint32_t _wire_min = 10;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_CurrencyInfoList : public CiSequence<SessionService_CurrencyInfo> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class SessionService_MailMessage {
public:
    CORBA_String_mgr_1_0 subject;
    CORBA_String_mgr_1_0 receiver;
    CORBA_String_mgr_1_0 message;
    CORBA_String_mgr_1_0 mailAddress;
    CORBA_String_mgr_1_0 phone;
    static constexpr std::uint32_t _wire_min = 20;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_Challenge {
public:
    CORBA_String_mgr_1_0 challenge;
    static constexpr std::uint32_t _wire_min = 4;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_ClientInfo {
public:
    CORBA_String_mgr_1_0 formOfAddress;
    CORBA_String_mgr_1_0 name;
    CORBA_String_mgr_1_0 address;
    SessionService_Language language;
    SessionService_ClientType clientType = 0;
    Global_DateTime loginTime;
    std::int16_t nrOfAccounts = 0;
    std::int16_t nrOfCustodyAccounts = 0;
    std::int16_t nrOfContracts = 0;
    std::int16_t nrOfAssets = 0;
    std::int32_t infoFlag = 0;
    CORBA_String_mgr_1_0 infoText;
    static constexpr std::uint32_t _wire_min = 49;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_ClientInfo_1_1 {
public:
    CORBA_String_mgr_1_0 formOfAddress;
    CORBA_String_mgr_1_0 name;
    CORBA_String_mgr_1_0 address;
    SessionService_Language language;
    SessionService_ClientType clientType = 0;
    Global_DateTime loginTime;
    std::int16_t nrOfAccounts = 0;
    std::int16_t nrOfCustodyAccounts = 0;
    std::int16_t nrOfContracts = 0;
    std::int16_t nrOfAssets = 0;
    std::int16_t furtherCount = 0;
    std::int32_t infoFlag = 0;
    CORBA_String_mgr_1_0 infoText;
    CORBA_String_mgr_1_0 telNr;
    CORBA_String_mgr_1_0 faxNr;
    CORBA_String_mgr_1_0 eMail;
    Global_Enum3 lockStatus = 0;
    std::int32_t totalCalls = 0;
    Global_Date lastCall;
    Global_Date registrationDate;
    std::int16_t indexOfTAN = 0;
    static constexpr std::uint32_t _wire_min = 85;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_ClientInfo_1_2 {
public:
    CORBA_String_mgr_1_0 formOfAddress;
    CORBA_String_mgr_1_0 name;
    CORBA_String_mgr_1_0 address;
    SessionService_Language language;
    SessionService_ClientType clientType = 0;
    Global_DateTime loginTime;
    std::int16_t nrOfAccounts = 0;
    std::int16_t nrOfCustodyAccounts = 0;
    std::int16_t nrOfContracts = 0;
    std::int16_t nrOfAssets = 0;
    std::int16_t furtherCount = 0;
    std::int32_t infoFlag = 0;
    CORBA_String_mgr_1_0 infoText;
    CORBA_String_mgr_1_0 telNr;
    CORBA_String_mgr_1_0 faxNr;
    CORBA_String_mgr_1_0 eMail;
    Global_Enum3 lockStatus = 0;
    std::int32_t totalCalls = 0;
    Global_Date lastCall;
    Global_Date registrationDate;
    std::int16_t indexOfTAN = 0;
    std::int32_t extFlag = 0;
    Global_ShortPair extPair;
    static constexpr std::uint32_t _wire_min = 90;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class SessionService_SessionServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/SessionService/SessionServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class SessionService_SessionService : public virtual CORBA_Object_1_0 {
public:
    static SessionService_SessionService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static SessionService_SessionService* _narrow(CORBA_Object_1_0* reference);
    static SessionService_SessionService* _duplicate(SessionService_SessionService* reference);
    static void _release(SessionService_SessionService* reference);
    static SessionService_SessionService* _nil() { return nullptr; }

    virtual void login(const char* userId, const char* password, const char* oneTimePassword, std::int16_t clientKind, SessionService_LanguageCode languageCode, SessionService_ClientInfo_1_2*& info) = 0;
    virtual void addOneTimePassword(const char* oneTimePassword) = 0;
    virtual void logout() = 0;
    virtual void changePassword(const char* oldPassword, const char* newPassword) = 0;
    virtual void getCustomerList(SessionService_CustomerList*& customers) = 0;
    virtual void setCustomers(const SessionService_CustomerSelection& selection) = 0;
    virtual void getLanguageList(SessionService_LanguageList*& languages) = 0;
    virtual void setLanguage(SessionService_LanguageCode languageCode) = 0;
    virtual void getCurrencyList(SessionService_CurrencyInfoList*& currencies) = 0;
    virtual void updateDisclaimer(std::int32_t accepted) = 0;
    virtual void updateDisclaimer_1_1(Global_Enum2 disclaimerKind, std::int32_t accepted) = 0;
    virtual void messageToTheBank(const SessionService_MailMessage& mail) = 0;
    virtual void getChallenge(SessionService_Challenge*& result) = 0;
    virtual void loginWithCertificate(const char* userId, const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature, std::int16_t clientKind, SessionService_LanguageCode languageCode, SessionService_ClientInfo_1_2*& info) = 0;
    virtual void registerCertificate(const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature) = 0;
    virtual void setClientType(std::int16_t clientKind) = 0;

protected:
    SessionService_SessionService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<SessionService_SessionService> SessionService_SessionService_var;

class AccountService_Account {
public:
    Global_AccountNr accountNr;
    char customerMasterAccNr[9] = {};
    CORBA_String_mgr_1_0 accountCategory;
    CORBA_String_mgr_1_0 accountHolder;
    Global_Monetary prevDayBalance;
    Global_Currency currency;
    Global_Date nextWorkingDay;
    Global_Enum5 accountType = 0;
    std::int32_t authorisationFlags = 0;
    static constexpr std::uint32_t _wire_min = 91;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_Account_1_1 {
public:
    Global_AccountNr accountNr;
    char customerMasterAccNr[9] = {};
    CORBA_String_mgr_1_0 accountCategory;
    CORBA_String_mgr_1_0 accountHolder;
    Global_Monetary prevDayBalance;
    Global_Currency currency;
    Global_Date nextWorkingDay;
    std::int16_t accountType = 0;
    std::int32_t authorisationFlags = 0;
    static constexpr std::uint32_t _wire_min = 89;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_AccountList : public CiSequence<AccountService_Account> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_AccountList_1_1 : public CiSequence<AccountService_Account_1_1> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_BalanceOverviewItem {
public:
    Global_AccountNr accountNr;
    CORBA_String_mgr_1_0 accountHolder;
    Global_Monetary currentBalance;
    Global_Monetary valueDateBalance;
    static constexpr std::uint32_t _wire_min = 83;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_BalanceOverviewItem_1_1 {
public:
    Global_AccountNr accountNr;
    CORBA_String_mgr_1_0 accountHolder;
    Global_Monetary currentBalance;
    Global_Monetary valueDateBalance;
    std::int16_t accountType = 0;
    static constexpr std::uint32_t _wire_min = 85;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_BalanceOverview : public CiSequence<AccountService_BalanceOverviewItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_BalanceOverview_1_1 : public CiSequence<AccountService_BalanceOverviewItem_1_1> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_TotalsPerCurrencyItem {
public:
    Global_Monetary currentBalance;
    Global_Monetary valueDateBalance;
    static constexpr std::uint32_t _wire_min = 50;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_TotalsPerCurrency : public CiSequence<AccountService_TotalsPerCurrencyItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_DetailItem {
public:
    CORBA_String_mgr_1_0 text;
    Global_Monetary amount;
    Global_Enum3 bookingLineType = 0;
    static constexpr std::uint32_t _wire_min = 33;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_DetailList : public CiSequence<AccountService_DetailItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_BookingTexts {
public:
    CORBA_String_mgr_1_0 standardText;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_StatementItem {
public:
    Global_Monetary balance;
    Global_Date bookingDate;
    Global_Date valueDate;
    Global_Monetary amount;
    AccountService_BookingTexts texts;
    char transactionNr[19] = {};
    AccountService_DetailList details;
    static constexpr std::uint32_t _wire_min = 97;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_Statement : public CiSequence<AccountService_StatementItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_BESROptions {
public:
    Global_Enum8 option1 = 0;
    Global_Enum4 option2 = 0;
    Global_Enum4 option3 = 0;
    std::int16_t value = 0;
    static constexpr std::uint32_t _wire_min = 14;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_FundsPosition {
public:
    char securityNr[10] = {};
    CORBA_String_mgr_1_0 name;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 18;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_FundsPositionList : public CiSequence<AccountService_FundsPosition> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_FundsAccount {
public:
    Global_CustodyAccountNr custodyAccountNr;
    char currencyCode[4] = {};
    CORBA_String_mgr_1_0 text;
    Global_Monetary value1;
    Global_Date date1;
    Global_Monetary value2;
    Global_Date date2;
    Global_Monetary value3;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    CORBA_String_mgr_1_0 text3;
    AccountService_FundsPositionList positions;
    static constexpr std::uint32_t _wire_min = 134;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_ValutaItem {
public:
    Global_Date valueDate;
    Global_Monetary amount1;
    Global_Monetary amount2;
    Global_Monetary amount3;
    static constexpr std::uint32_t _wire_min = 81;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_ValutaSeries : public CiSequence<AccountService_ValutaItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_CashOnDeposit {
public:
    Global_AccountNr accountNr;
    CORBA_String_mgr_1_0 text;
    Global_Monetary amount;
    Global_DateInterval period;
    Global_Amount rate;
    static constexpr std::uint32_t _wire_min = 85;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AccountService_CashOnDepositList : public CiSequence<AccountService_CashOnDeposit> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AccountService_AccountServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/AccountService/AccountServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class AccountService_AccountService : public virtual CORBA_Object_1_0 {
public:
    static AccountService_AccountService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static AccountService_AccountService* _narrow(CORBA_Object_1_0* reference);
    static AccountService_AccountService* _duplicate(AccountService_AccountService* reference);
    static void _release(AccountService_AccountService* reference);
    static AccountService_AccountService* _nil() { return nullptr; }

    virtual void getAccountList(AccountService_AccountList*& accounts) = 0;
    virtual void getAccountList_1_1(AccountService_AccountList_1_1*& accounts) = 0;
    virtual void getBalanceOverview(AccountService_BalanceOverview*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) = 0;
    virtual void getBalanceOverview_1_1(AccountService_BalanceOverview_1_1*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) = 0;
    virtual void getAccountStatementList(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, AccountService_Statement*& items) = 0;
    virtual std::int32_t getAccountStatementList_1_1(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, std::int16_t pageSize, std::uint16_t& position, AccountService_Statement*& items) = 0;
    virtual std::int32_t getNextAccountStatements(std::int16_t pageSize, std::uint16_t& position, AccountService_Statement*& items) = 0;
    virtual void configureBESR(const Global_AccountNr& account, const AccountService_BESROptions& options, Global_Enum3 mode) = 0;
    virtual void getBESROptions(const Global_AccountNr& account, AccountService_BESROptions& options) = 0;
    virtual void getFundsAccount(const Global_AccountNr& account, AccountService_FundsAccount*& funds) = 0;
    virtual void getValutaSeries(const Global_AccountNr& account, const Global_DateInterval& period, Global_Enum2 mode, AccountService_ValutaSeries*& series) = 0;
    virtual void getCashOnDepositList(Global_DateInterval& period, AccountService_CashOnDepositList*& deposits) = 0;

protected:
    AccountService_AccountService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<AccountService_AccountService> AccountService_AccountService_var;

class AssetReportService_AmountSeq : public CiSequence<Global_Amount> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_AmountPercent {
public:
    Global_Monetary amount;
    Global_Amount percent;
    static constexpr std::uint32_t _wire_min = 40;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_AmountPercentList : public CiSequence<AssetReportService_AmountPercent> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_ColumnTitleGroup {
public:
    CORBA_String_mgr_1_0 title1;
    CORBA_String_mgr_1_0 title2;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_ColumnTitleGroupList : public CiSequence<AssetReportService_ColumnTitleGroup> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_CurrencyTitleList : public CiStringSequence<256> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_AssetBalanceItem {
public:
    Global_Monetary amount1;
    CORBA_String_mgr_1_0 header;
    Global_Monetary amount2;
    Global_Monetary amount3;
    Global_Monetary amount4;
    Global_Amount amount5;
    Global_Amount amount6;
    static constexpr std::uint32_t _wire_min = 134;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_AssetBalanceReportList : public CiSequence<AssetReportService_AssetBalanceItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_InvestmentOrCurrencyItem {
public:
    CORBA_String_mgr_1_0 header;
    AssetReportService_AmountPercentList amounts;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_InvestmentOrCurrencyReportList : public CiSequence<AssetReportService_InvestmentOrCurrencyItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_IncomeItem {
public:
    CORBA_String_mgr_1_0 header;
    Global_Monetary amount1;
    Global_Amount amount2;
    AssetReportService_AmountSeq amounts;
    static constexpr std::uint32_t _wire_min = 48;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_IncomeReportList : public CiSequence<AssetReportService_IncomeItem> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_AssetTotalAndList {
public:
    AssetReportService_AssetBalanceItem total;
    AssetReportService_AssetBalanceReportList lines;
    static constexpr std::uint32_t _wire_min = 138;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_InvestmentOrCurrencyTotalAndList {
public:
    AssetReportService_ColumnTitleGroupList columnTitles;
    AssetReportService_InvestmentOrCurrencyItem total;
    AssetReportService_InvestmentOrCurrencyReportList lines;
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_IncomeTotalAndList {
public:
    AssetReportService_CurrencyTitleList currencyTitles;
    AssetReportService_IncomeItem total;
    AssetReportService_IncomeReportList lines;
    static constexpr std::uint32_t _wire_min = 56;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_AssetAndLiabilitiesReport {
public:
    Global_Date reportDate;
    char currencyCode[4] = {};
    AssetReportService_AssetTotalAndList table1;
    AssetReportService_AssetTotalAndList table2;
    AssetReportService_AssetTotalAndList table3;
    static constexpr std::uint32_t _wire_min = 424;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_InvestmentCategoriesReport {
public:
    Global_Date reportDate;
    char currencyCode[4] = {};
    AssetReportService_InvestmentOrCurrencyTotalAndList table;
    static constexpr std::uint32_t _wire_min = 26;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_CurrencyOverviewReport {
public:
    Global_Date reportDate;
    char currencyCode[4] = {};
    AssetReportService_InvestmentOrCurrencyTotalAndList table1;
    AssetReportService_InvestmentOrCurrencyTotalAndList table2;
    static constexpr std::uint32_t _wire_min = 42;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_IncomeAndCapitalMaturitiesReport {
public:
    Global_Date reportDate;
    char currencyCode[4] = {};
    AssetReportService_IncomeTotalAndList table1;
    AssetReportService_IncomeTotalAndList table2;
    static constexpr std::uint32_t _wire_min = 122;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_Asset {
public:
    std::uint16_t assetNumber = 0;
    CORBA_String_mgr_1_0 assetDescription;
    Global_Currency currency;
    CORBA_String_mgr_1_0 trusteeReference;
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class AssetReportService_AssetList : public CiSequence<AssetReportService_Asset> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class AssetReportService_AssetServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/AssetReportService/AssetServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class AssetReportService_AssetReportService : public virtual CORBA_Object_1_0 {
public:
    static AssetReportService_AssetReportService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static AssetReportService_AssetReportService* _narrow(CORBA_Object_1_0* reference);
    static AssetReportService_AssetReportService* _duplicate(AssetReportService_AssetReportService* reference);
    static void _release(AssetReportService_AssetReportService* reference);
    static AssetReportService_AssetReportService* _nil() { return nullptr; }

    virtual void getAssetAndLiabilitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_AssetAndLiabilitiesReport*& report) = 0;
    virtual void getInvestmentCategoriesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_InvestmentCategoriesReport*& report) = 0;
    virtual void getCurrencyOverviewReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_CurrencyOverviewReport*& report) = 0;
    virtual void getIncomeAndCapitalMaturitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_IncomeAndCapitalMaturitiesReport*& report) = 0;
    virtual void getAssetList(const Global_CustomerID& customer, AssetReportService_AssetList*& assets) = 0;

protected:
    AssetReportService_AssetReportService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<AssetReportService_AssetReportService> AssetReportService_AssetReportService_var;

class CustodyAccountService_CustodyAccount {
public:
    Global_CustodyAccountNr custodyAccountNr;
    Global_CustomerID customerId;
    CORBA_String_mgr_1_0 customerName;
    CORBA_String_mgr_1_0 accountLabel;
    static constexpr std::uint32_t _wire_min = 51;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_CustodyAccountDetail {
public:
    CustodyAccountService_CustodyAccount custodyAccount;
    Global_Monetary marketValue;
    std::int32_t flag1 = 0;
    std::int32_t flag2 = 0;
    static constexpr std::uint32_t _wire_min = 78;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_CustodyAccountDetailList : public CiSequence<CustodyAccountService_CustodyAccountDetail> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class CustodyAccountService_Position {
public:
    CustodyAccountService_CustodyAccount custodyAccount;
    Global_Security security;
    CustodyAccountService_Note note = 0;
    CORBA_String_mgr_1_0 label;
    std::int32_t flag1 = 0;
    std::int32_t isNumber = 0;
    Global_Monetary nominal;
    char countryTxt[7] = {};
    Global_Date creationDate;
    Global_Date lastModificationDate;
    Global_Monetary price;
    std::int32_t priceInPercent = 0;
    Global_Monetary purchasePrice;
    Global_Monetary priceOfUnderlying;
    Global_Monetary marketValue;
    Global_Monetary marketValue1000;
    Global_CurrencyRate marketCurrencyRate;
    Global_CurrencyRate purchaseCurrencyRate;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    Global_Amount amount1;
    Global_ShortPair pair;
    Global_Amount amount2;
    Global_Date date1;
    CORBA_String_mgr_1_0 detailText1;
    CORBA_String_mgr_1_0 detailText2;
    Global_Monetary lastDividend;
    Global_Amount detailAmount;
    Global_Date detailDate1;
    Global_Date detailDate2;
    Global_Date detailDate3;
    Global_Date detailDate4;
    Global_Amount rates[3] = {};
    CORBA_String_mgr_1_0 detailText3;
    CORBA_String_mgr_1_0 detailText4;
    static constexpr std::uint32_t _wire_min = 486;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_PositionSequence : public CiSequence<CustodyAccountService_Position> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class CustodyAccountService_PositionsByCustodyAccount {
public:
    CustodyAccountService_CustodyAccount custodyAccount;
    Global_Date date;
    CORBA_String_mgr_1_0 advisor;
    Global_Monetary valueOfPositions;
    CustodyAccountService_PositionSequence positions;
    static constexpr std::uint32_t _wire_min = 90;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_PositionsBySecurity {
public:
    Global_Security security;
    Global_Date valuationDate;
    std::int32_t nrOfToffPositions = 0;
    Global_Monetary totalToffPositions;
    Global_Monetary totalHoldings;
    std::int32_t nrOfPositions = 0;
    CustodyAccountService_PositionSequence positions;
    static constexpr std::uint32_t _wire_min = 104;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_MarketValuation {
public:
    Global_Monetary valueWithoutShort;
    Global_Monetary valueShort;
    Global_Monetary valueTotal;
    Global_Monetary valuePreviousYear;
    Global_Monetary valuePreviousQuarter;
    std::int32_t nrOfPositions = 0;
    std::int32_t nrOfShortPositions = 0;
    std::int32_t nrOfToffPositions = 0;
    std::int32_t nrOfPositionsWithoutEval = 0;
    static constexpr std::uint32_t _wire_min = 141;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_ValuationLine {
public:
    CORBA_String_mgr_1_0 description;
    Global_Monetary marketValue;
    Global_Amount share;
    static constexpr std::uint32_t _wire_min = 44;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_ValuationTable : public CiSequence<CustodyAccountService_ValuationLine> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class CustodyAccountService_ValuationReportType1 {
public:
    CustodyAccountService_MarketValuation marketValuation;
    CustodyAccountService_ValuationTable table;
    static constexpr std::uint32_t _wire_min = 145;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_ValuationGenericReport {
public:
    CustodyAccountService_ValuationTable table1;
    CustodyAccountService_ValuationTable table2;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_ValuationReportData {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    CustodyAccountService_ValuationReportData() = default;
    CustodyAccountService_ValuationReportData(const CustodyAccountService_ValuationReportData& other);
    CustodyAccountService_ValuationReportData& operator=(const CustodyAccountService_ValuationReportData& other);
    ~CustodyAccountService_ValuationReportData() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const CustodyAccountService_ValuationReportType1& marketReport() const;
    CustodyAccountService_ValuationReportType1& marketReport();
    void marketReport(const CustodyAccountService_ValuationReportType1& v);
    const CustodyAccountService_ValuationGenericReport& genericReport1() const;
    CustodyAccountService_ValuationGenericReport& genericReport1();
    void genericReport1(const CustodyAccountService_ValuationGenericReport& v);
    const CustodyAccountService_ValuationGenericReport& genericReport2() const;
    CustodyAccountService_ValuationGenericReport& genericReport2();
    void genericReport2(const CustodyAccountService_ValuationGenericReport& v);
    const CustodyAccountService_ValuationGenericReport& genericReport3() const;
    CustodyAccountService_ValuationGenericReport& genericReport3();
    void genericReport3(const CustodyAccountService_ValuationGenericReport& v);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_ValuationReport {
public:
    Global_Date valuationDate;
    CORBA_String_mgr_1_0 advisor;
    CustodyAccountService_ValuationReportData data;
    static constexpr std::uint32_t _wire_min = 14;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_Movement {
public:
    CORBA_String_mgr_1_0 transactionId;
    CustodyAccountService_Note note = 0;
    CORBA_String_mgr_1_0 text1;
    Global_Enum5 unityType = 0;
    Global_Date movementDate;
    Global_Security security;
    CORBA_String_mgr_1_0 label;
    Global_Monetary amount;
    Global_Monetary price;
    std::int32_t priceInPercent = 0;
    Global_Date lastModified;
    CORBA_String_mgr_1_0 bookingText;
    Global_Date valueDate;
    char country[7] = {};
    Global_Monetary priceOfUnderlying;
    Global_Amount detailAmount1;
    CORBA_String_mgr_1_0 detailText1;
    Global_Date detailDate1;
    Global_Date detailDate2;
    Global_Date detailDate3;
    CORBA_String_mgr_1_0 detailText2;
    CORBA_String_mgr_1_0 detailText3;
    Global_Amount detailAmount2;
    Global_ShortPair pair;
    Global_Amount detailAmount3;
    CORBA_String_mgr_1_0 detailText4;
    Global_Date detailDate4;
    Global_Date detailDate5;
    CORBA_String_mgr_1_0 detailText5;
    CORBA_String_mgr_1_0 detailText6;
    char bookingCode[3] = {};
    char genBusinessType[3] = {};
    static constexpr std::uint32_t _wire_min = 270;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_MovementSequence : public CiSequence<CustodyAccountService_Movement> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class CustodyAccountService_MovementsByCustodyAccount {
public:
    Global_Date valuationDate;
    CustodyAccountService_CustodyAccount custodyAccount;
    CORBA_String_mgr_1_0 advisor;
    CustodyAccountService_MovementSequence movements;
    static constexpr std::uint32_t _wire_min = 65;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CustodyAccountService_CustodyAccountServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/CustodyAccountService/CustodyAccountServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CustodyAccountService_CustodyAccountService : public virtual CORBA_Object_1_0 {
public:
    static CustodyAccountService_CustodyAccountService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static CustodyAccountService_CustodyAccountService* _narrow(CORBA_Object_1_0* reference);
    static CustodyAccountService_CustodyAccountService* _duplicate(CustodyAccountService_CustodyAccountService* reference);
    static void _release(CustodyAccountService_CustodyAccountService* reference);
    static CustodyAccountService_CustodyAccountService* _nil() { return nullptr; }

    virtual void getCustodyAccountList(CustodyAccountService_CustodyAccountDetailList*& accounts) = 0;
    virtual void getPositions(const Global_CustodyAccountNr& account, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode, CustodyAccountService_PositionsByCustodyAccount*& positions) = 0;
    virtual void getHoldingsBySecurity(const Global_Char10 securityNr, const Global_Amount& nominal, std::int32_t withDetails, const Global_Char4 currencyCode, CustodyAccountService_PositionsBySecurity*& holdings) = 0;
    virtual void getValuation(const Global_CustodyAccountNr& account, CustodyAccountService_ValuationType valuationType, const Global_Char4 currencyCode, CustodyAccountService_ValuationReport*& report) = 0;
    virtual void getMovements(const Global_CustodyAccountNr& account, const Global_DateInterval& period, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode, CustodyAccountService_MovementsByCustodyAccount*& movements) = 0;

protected:
    CustodyAccountService_CustodyAccountService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<CustodyAccountService_CustodyAccountService> CustodyAccountService_CustodyAccountService_var;

class PaymentService_PaymentSelection {
public:
    Global_Enum4 salarySelection = 0;
    Global_Enum4 signatureSelection = 0;
    Global_Enum4 paymentTypeSelection = 0;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentService_PaymentErr {
public:
    Global_Enum19 errorField = 0;
    Global_Enum10 errorType = 0;
    CORBA_String_mgr_1_0 errorMessage;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentService_PaymentErrList : public CiSequence<PaymentService_PaymentErr> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class PaymentService_NationalBank {
public:
    char clearingNr[7] = {};
    CORBA_String_mgr_1_0 line1;
    CORBA_String_mgr_1_0 line2;
    CORBA_String_mgr_1_0 line3;
    CORBA_String_mgr_1_0 line4;
    static constexpr std::uint32_t _wire_min = 23;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentService_NationalBankList : public CiSequence<PaymentService_NationalBank> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class PaymentService_InternationalBank {
public:
    char bic[12] = {};
    CORBA_String_mgr_1_0 line1;
    CORBA_String_mgr_1_0 line2;
    CORBA_String_mgr_1_0 line3;
    CORBA_String_mgr_1_0 line4;
    CORBA_String_mgr_1_0 line5;
    static constexpr std::uint32_t _wire_min = 32;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentService_InternationalBankList : public CiSequence<PaymentService_InternationalBank> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class PaymentService_Country {
public:
    CORBA_String_mgr_1_0 isoCode;
    CORBA_String_mgr_1_0 name;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentService_CountryList : public CiSequence<PaymentService_Country> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class PaymentService_DirectDebit {
public:
    Global_AccountNr accountNr;
    char code1[6] = {};
    char code2[6] = {};
    Global_Date date1;
    Global_Date date2;
    Global_Monetary amount;
    PaymentHeader_SignInfo signInfo;
    static constexpr std::uint32_t _wire_min = 83;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class PaymentService_PaymentServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/PaymentService/PaymentServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class PaymentService_PaymentService : public virtual CORBA_Object_1_0 {
public:
    static PaymentService_PaymentService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static PaymentService_PaymentService* _narrow(CORBA_Object_1_0* reference);
    static PaymentService_PaymentService* _duplicate(PaymentService_PaymentService* reference);
    static void _release(PaymentService_PaymentService* reference);
    static PaymentService_PaymentService* _nil() { return nullptr; }

    virtual void validateNewPayment(PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) = 0;
    virtual void validateChangedPayment(PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) = 0;
    virtual void submitPayment(PaymentHeader_SubmitData*& result) = 0;
    virtual void getPaymentList(const PaymentService_PaymentSelection& selection, PaymentHeader_PaymentList*& payments) = 0;
    virtual void initialPayment(const Global_PaymentKey& key, Global_Date& executionDate, std::int32_t& changed) = 0;
    virtual void deletePayment(const Global_PaymentKey& key) = 0;
    virtual void blockStandingOrder(const Global_PaymentKey& key, Global_Enum3 mode) = 0;
    virtual void getNationalBankList(const Global_Char7 clearingNr, const char* text1, const char* text2, const char* text3, const char* text4, PaymentService_NationalBankList*& banks) = 0;
    virtual void getInternationalBankList(const Global_Char12 bic, const char* text1, const char* text2, const char* text3, const char* text4, const char* text5, PaymentService_InternationalBankList*& banks) = 0;
    virtual void getISOCountryList(PaymentService_CountryList*& countries) = 0;
    virtual void enterDirectDebit(PaymentService_DirectDebit& debit) = 0;
    virtual std::int16_t getDirectDebit(std::int32_t next, PaymentService_DirectDebit*& debit) = 0;
    virtual void initialDirectDebit() = 0;
    virtual void deleteDirectDebit() = 0;
    virtual void submitDirectDebit() = 0;

protected:
    PaymentService_PaymentService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<PaymentService_PaymentService> PaymentService_PaymentService_var;

class FileTransferService_FileTransferService : public virtual CORBA_Object_1_0 {
public:
    static FileTransferService_FileTransferService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static FileTransferService_FileTransferService* _narrow(CORBA_Object_1_0* reference);
    static FileTransferService_FileTransferService* _duplicate(FileTransferService_FileTransferService* reference);
    static void _release(FileTransferService_FileTransferService* reference);
    static FileTransferService_FileTransferService* _nil() { return nullptr; }

    virtual void uploadFile(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileText& content, FileTransferService_UploadResult& result) = 0;
    virtual void uploadFileOctet(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileData& content, FileTransferService_UploadResult& result) = 0;
    virtual void getDTAFileList(Global_Enum6 selection, FileTransferService_DTAFileList*& files) = 0;
    virtual void initialFile(const Global_Char13 fileName) = 0;
    virtual void deleteFile(const Global_Char13 fileName) = 0;
    virtual void getFileDetails(const FileTransferService_FileId& file, Global_Enum3 selection, PaymentHeader_PaymentList*& payments) = 0;
    virtual void getBESRFileList(const FileTransferService_BESRFileSelection& selection, FileTransferService_BESRFileList*& files) = 0;
    virtual void downloadFile(const FileTransferService_BESRFileKey& key, FileTransferService_FileText*& content) = 0;
    virtual void enterDTABankPaymentOrder(FileTransferService_DTAOrder& order) = 0;
    virtual std::int16_t getDTABankPaymentOrder(std::int32_t next, FileTransferService_DTAOrder*& order) = 0;
    virtual void initialDTABankPaymentOrder() = 0;
    virtual void deleteDTABankPaymentOrder() = 0;
    virtual void submitDTABankPaymentOrder() = 0;
    virtual void getWIZAL(FileTransferService_FileData*& data) = 0;

protected:
    FileTransferService_FileTransferService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<FileTransferService_FileTransferService> FileTransferService_FileTransferService_var;

class Quotes2Module_SecuritySearchCriteria {
public:
    Global_Enum6 instrumentType = 0;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    CORBA_String_mgr_1_0 text3;
    Global_Enum3 searchMode = 0;
    CORBA_String_mgr_1_0 text4;
    std::int32_t flag = 0;
    static constexpr std::uint32_t _wire_min = 25;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_FundsSearchCriteria {
public:
    Global_Enum8 fundsKind = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_ResultSetCriteria {
public:
    std::int32_t maxCount = 0;
    std::int32_t fromIndex = 0;
    CORBA_String_mgr_1_0 pattern;
    std::int32_t recallToken = 0;
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_PersonalListKey {
public:
    CORBA_String_mgr_1_0 key1;
    CORBA_String_mgr_1_0 key2;
    CORBA_String_mgr_1_0 key3;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_PriceInfoRequest {
public:
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    std::int32_t flag = 0;
    Global_Enum7 priceKind = 0;
    static constexpr std::uint32_t _wire_min = 13;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_ResultSetInfo {
public:
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_SecurityNames {
public:
    CORBA_String_mgr_1_0 name1;
    CORBA_String_mgr_1_0 name2;
    CORBA_String_mgr_1_0 name3;
    static constexpr std::uint32_t _wire_min = 12;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_CodeText {
public:
    CORBA_String_mgr_1_0 code;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_CodeTextList : public CiSequence<Quotes2Module_CodeText> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class Quotes2Module_SecurityInfo {
public:
    Quotes2Module_SecurityNames names;
    Quotes2Module_CodeTextList attributes;
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_SecurityInfoList : public CiSequence<Quotes2Module_SecurityInfo> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class Quotes2Module_TradingPlace {
public:
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    CORBA_String_mgr_1_0 text3;
    CORBA_String_mgr_1_0 text4;
    CORBA_String_mgr_1_0 text5;
    static constexpr std::uint32_t _wire_min = 20;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class Quotes2Module_TradingPlaceList : public CiSequence<Quotes2Module_TradingPlace> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class Quotes2Module_StringList : public CiStringSequence<256> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class Quotes2Module_PriceInfo {
public:
    Global_Enum7 priceKind = 0;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    CORBA_String_mgr_1_0 text3;
    CORBA_String_mgr_1_0 text4;
    static constexpr std::uint32_t _wire_min = 20;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

typedef CORBA_OctetSeq Quotes2Module_Chart;

class Quotes2Module_Quotes2ServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/Quotes2Module/Quotes2ServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class Quotes2Module_Quotes2Module : public virtual CORBA_Object_1_0 {
public:
    static Quotes2Module_Quotes2Module* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static Quotes2Module_Quotes2Module* _narrow(CORBA_Object_1_0* reference);
    static Quotes2Module_Quotes2Module* _duplicate(Quotes2Module_Quotes2Module* reference);
    static void _release(Quotes2Module_Quotes2Module* reference);
    static Quotes2Module_Quotes2Module* _nil() { return nullptr; }

    virtual void getQuotesCurrencyList(Quotes2Module_CodeTextList*& currencies) = 0;
    virtual void getQuotesTradingPlaceList(Quotes2Module_TradingPlaceList*& places) = 0;
    virtual void getQuotesSecurityInfo(const Quotes2Module_SecuritySearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) = 0;
    virtual void getQuotesXRBFundsList(const Quotes2Module_FundsSearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) = 0;
    virtual void getQuotesUserInfo(const char* user, Quotes2Module_StringList*& lines) = 0;
    virtual void getQuotesPersonalList(const Quotes2Module_PersonalListKey& key, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) = 0;
    virtual void getQuotesChart(const Quotes2Module_PersonalListKey& key, Quotes2Module_Chart*& chart) = 0;
    virtual void getQuotesPriceInfo(const Quotes2Module_PriceInfoRequest& request, Quotes2Module_PriceInfo*& price) = 0;

protected:
    Quotes2Module_Quotes2Module() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<Quotes2Module_Quotes2Module> Quotes2Module_Quotes2Module_var;

class StockExchangeService_CodeText4 {
public:
    Global_Enum4 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodeText5 {
public:
    Global_Enum5 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodeText8 {
public:
    Global_Enum8 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodeText9 {
public:
    Global_Enum9 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodeText10 {
public:
    Global_Enum10 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodeText21 {
public:
    Global_Enum21 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodeText34 {
public:
    Global_Enum34 code = 0;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderKey {
public:
    char orderNr[8] = {};
    char orderKind[1] = {};
    char branch[7] = {};
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_TextCode {
public:
    CORBA_String_mgr_1_0 text;
    char code[7] = {};
    static constexpr std::uint32_t _wire_min = 11;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_DepotHolder {
public:
    Global_CustomerID customerId;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    CORBA_String_mgr_1_0 text3;
    CORBA_String_mgr_1_0 text4;
    static constexpr std::uint32_t _wire_min = 36;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_AmountPair {
public:
    Global_Monetary amount1;
    Global_Monetary amount2;
    static constexpr std::uint32_t _wire_min = 50;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_AmountPairList : public CiSequence<StockExchangeService_AmountPair> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class StockExchangeService_AmountTriple {
public:
    Global_Amount amount1;
    Global_Amount amount2;
    Global_Amount amount3;
    static constexpr std::uint32_t _wire_min = 45;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_TextPeriod {
public:
    CORBA_String_mgr_1_0 text;
    Global_Date from;
    Global_Date to;
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_DatedText {
public:
    Global_DateTime dateTime;
    CORBA_String_mgr_1_0 text;
    static constexpr std::uint32_t _wire_min = 16;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodedAmount4 {
public:
    StockExchangeService_CodeText4 code;
    Global_Monetary amount;
    static constexpr std::uint32_t _wire_min = 33;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CodedAmount9 {
public:
    StockExchangeService_CodeText9 code;
    Global_Monetary amount;
    static constexpr std::uint32_t _wire_min = 33;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_CountryCodeList : public CiCharArraySequence<7> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class StockExchangeService_OrderListCriteria {
public:
    char securityNr[10] = {};
    char branch[7] = {};
    Global_Enum8 kind1 = 0;
    Global_Enum34 kind2 = 0;
    Global_Date date;
    std::int32_t flag1 = 0;
    std::int32_t flag2 = 0;
    std::int32_t flag3 = 0;
    std::int32_t flag4 = 0;
    static constexpr std::uint32_t _wire_min = 35;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderSummary {
public:
    Global_Enum21 status = 0;
    Global_Enum8 kind = 0;
    char securityNr[10] = {};
    CORBA_String_mgr_1_0 text;
    StockExchangeService_AmountPairList amounts;
    Global_Date date;
    StockExchangeService_OrderKey orderKey;
    std::int32_t flag = 0;
    static constexpr std::uint32_t _wire_min = 49;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderSummaryList : public CiSequence<StockExchangeService_OrderSummary> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class StockExchangeService_OrderGroup {
public:
    CORBA_String_mgr_1_0 text;
    Global_CustomerID customerId;
    StockExchangeService_OrderSummaryList orders;
    static constexpr std::uint32_t _wire_min = 28;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderGroupList : public CiSequence<StockExchangeService_OrderGroup> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class StockExchangeService_OrderList {
public:
    StockExchangeService_OrderGroupList groups;
    StockExchangeService_OrderSummaryList orders;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_NewOrderRequest {
public:
    char securityNr[10] = {};
    std::int32_t flag = 0;
    char branch[7] = {};
    Global_AccountNr accountNr;
    Global_CustodyAccountNr custodyAccountNr;
    Global_Enum6 orderType = 0;
    static constexpr std::uint32_t _wire_min = 74;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderLimit {
public:
    StockExchangeService_TextCode textCode;
    Global_Monetary amount;
    Global_Enum15 limitKind = 0;
    char currencyCode[4] = {};
    Global_DateTime dateTime;
    Global_Date date1;
    Global_Date date2;
    static constexpr std::uint32_t _wire_min = 68;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderLimitList : public CiSequence<StockExchangeService_OrderLimit> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class StockExchangeService_NewOrderOptions {
public:
    std::int32_t option1 = 0;
    std::int32_t option2 = 0;
    std::int32_t option3 = 0;
    std::int32_t option4 = 0;
    std::int32_t option5 = 0;
    std::int32_t option6 = 0;
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    CORBA_String_mgr_1_0 text3;
    Global_Amount amount1;
    Global_Amount amount2;
    StockExchangeService_OrderLimitList limits;
    Global_Enum4 kind = 0;
    std::int16_t count1 = 0;
    std::int16_t count2 = 0;
    std::int32_t option7 = 0;
    std::int32_t option8 = 0;
    std::int32_t option9 = 0;
    std::int32_t option10 = 0;
    std::int32_t option11 = 0;
    static constexpr std::uint32_t _wire_min = 65;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderEntry {
public:
    Global_Enum34 orderType = 0;
    Global_AccountNr accountNr;
    Global_Amount amount1;
    Global_Amount amount2;
    Global_Amount amount3;
    std::int32_t flag = 0;
    std::int16_t count = 0;
    Global_Date date1;
    Global_Date date2;
    CORBA_String_mgr_1_0 text;
    Global_Date date3;
    static constexpr std::uint32_t _wire_min = 103;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderCosts {
public:
    StockExchangeService_TextCode textCode;
    char currencyCode[4] = {};
    Global_DateTime dateTime;
    Global_Monetary cost1;
    Global_Monetary cost2;
    Global_Monetary cost3;
    Global_Monetary cost4;
    static constexpr std::uint32_t _wire_min = 127;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderValidity {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    StockExchangeService_OrderValidity() = default;
    StockExchangeService_OrderValidity(const StockExchangeService_OrderValidity& other);
    StockExchangeService_OrderValidity& operator=(const StockExchangeService_OrderValidity& other);
    ~StockExchangeService_OrderValidity() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const StockExchangeService_AmountTriple& amounts() const;
    StockExchangeService_AmountTriple& amounts();
    void amounts(const StockExchangeService_AmountTriple& v);
    void amounts(const StockExchangeService_AmountTriple& v, std::uint32_t d);
    const char* text() const;
    void text(const char* v);
    const StockExchangeService_TextPeriod& period() const;
    StockExchangeService_TextPeriod& period();
    void period(const StockExchangeService_TextPeriod& v);
    void period(const StockExchangeService_TextPeriod& v, std::uint32_t d);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_SubmitResult {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    StockExchangeService_SubmitResult() = default;
    StockExchangeService_SubmitResult(const StockExchangeService_SubmitResult& other);
    StockExchangeService_SubmitResult& operator=(const StockExchangeService_SubmitResult& other);
    ~StockExchangeService_SubmitResult() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const StockExchangeService_OrderValidity& validity() const;
    StockExchangeService_OrderValidity& validity();
    void validity(const StockExchangeService_OrderValidity& v);
    const StockExchangeService_DatedText& datedText() const;
    StockExchangeService_DatedText& datedText();
    void datedText(const StockExchangeService_DatedText& v);
    std::int32_t confirmed() const;
    void confirmed(std::int32_t v);
    void confirmed(std::int32_t v, std::uint32_t d);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderDetail {
public:
    StockExchangeService_OrderKey orderKey;
    StockExchangeService_CodeText21 status;
    StockExchangeService_DepotHolder depotHolder;
    Global_CustodyAccountNr custodyAccountNr;
    Global_AccountNr accountNr;
    SessionService_Language language;
    StockExchangeService_CodeText34 orderType;
    StockExchangeService_CodeText21 status2;
    StockExchangeService_CodeText8 kind;
    Global_Monetary amount;
    Global_Amount quantity1;
    Global_Amount quantity2;
    Global_DateTime entryTime;
    CORBA_String_mgr_1_0 text;
    StockExchangeService_TextCode textCode;
    std::int32_t flag1 = 0;
    Global_DateTime validTime;
    Global_Amount limit;
    Global_Monetary value;
    Global_Date date1;
    Global_Date date2;
    std::int16_t count = 0;
    Global_Date date3;
    StockExchangeService_CodeText10 validity;
    std::int32_t flag2 = 0;
    char code1[4] = {};
    char code2[4] = {};
    Global_Security security;
    Global_Amount amount1;
    Global_Amount amount2;
    Global_Enum8 orderState = 0;
    static constexpr std::uint32_t _wire_min = 386;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderExecution {
public:
    StockExchangeService_AmountPairList amounts;
    Global_Date date;
    Global_DateTime dateTime;
    Global_Monetary value1;
    Global_Monetary value2;
    Global_Date valueDate;
    Global_Amount rate;
    StockExchangeService_CodeText5 state;
    static constexpr std::uint32_t _wire_min = 101;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderSettlement {
public:
    Global_Monetary amount1;
    Global_Monetary amount2;
    Global_Monetary amount3;
    StockExchangeService_CodedAmount9 charge1;
    Global_Monetary amount4;
    StockExchangeService_CodedAmount4 charge2;
    std::int16_t count = 0;
    Global_Monetary amount5;
    StockExchangeService_CodedAmount4 charge3;
    Global_Monetary amount6;
    Global_Monetary amount7;
    Global_Monetary amount8;
    StockExchangeService_CodeText4 code;
    Global_Monetary total;
    std::int32_t flag = 0;
    static constexpr std::uint32_t _wire_min = 335;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_Transaction {
public:
    StockExchangeService_TextCode textCode;
    Global_Monetary amount;
    Global_Amount quantity;
    Global_Monetary value;
    Global_Date date;
    static constexpr std::uint32_t _wire_min = 82;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_TransactionList : public CiSequence<StockExchangeService_Transaction> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class StockExchangeService_TransactionSummary {
public:
    StockExchangeService_TransactionList transactions;
    Global_Monetary total;
    static constexpr std::uint32_t _wire_min = 29;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderFullDetail {
public:
    StockExchangeService_OrderDetail detail;
    StockExchangeService_OrderExecution execution;
    StockExchangeService_OrderSettlement settlement;
    StockExchangeService_TransactionSummary transactions;
    static constexpr std::uint32_t _wire_min = 851;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_OrderDetailsResult {
public:
    std::int32_t set = 0;
    std::uint32_t discriminator = 0;
    struct {
        void* object = nullptr;
        std::int32_t boolean = 0;
        char* string = nullptr;
    } value;
    static constexpr std::uint32_t _wire_min = 4;

    StockExchangeService_OrderDetailsResult() = default;
    StockExchangeService_OrderDetailsResult(const StockExchangeService_OrderDetailsResult& other);
    StockExchangeService_OrderDetailsResult& operator=(const StockExchangeService_OrderDetailsResult& other);
    ~StockExchangeService_OrderDetailsResult() { _reset(); }
    void _reset();
    // Sets a value without a member (BAD_PARAM for a value that has one).
    void _set_empty(std::uint32_t d);
    const StockExchangeService_OrderFullDetail& fullDetail() const;
    StockExchangeService_OrderFullDetail& fullDetail();
    void fullDetail(const StockExchangeService_OrderFullDetail& v);
    const StockExchangeService_OrderDetail& detail() const;
    StockExchangeService_OrderDetail& detail();
    void detail(const StockExchangeService_OrderDetail& v);
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class StockExchangeService_StockOrderException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/StockExchangeService/StockOrderException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class StockExchangeService_StockExchangeService : public virtual CORBA_Object_1_0 {
public:
    static StockExchangeService_StockExchangeService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static StockExchangeService_StockExchangeService* _narrow(CORBA_Object_1_0* reference);
    static StockExchangeService_StockExchangeService* _duplicate(StockExchangeService_StockExchangeService* reference);
    static void _release(StockExchangeService_StockExchangeService* reference);
    static StockExchangeService_StockExchangeService* _nil() { return nullptr; }

    virtual void getOrderList(const StockExchangeService_OrderListCriteria& criteria, StockExchangeService_OrderList*& orders) = 0;
    virtual void getOrderDetails(const StockExchangeService_OrderKey& key, StockExchangeService_OrderDetailsResult*& details) = 0;
    virtual void requestOrderCancellation(const StockExchangeService_OrderKey& key, Global_Enum5& outcome) = 0;
    virtual void getCancellationOptions(StockExchangeService_CountryCodeList*& countries, Global_StringList32*& list1, Global_StringList32*& list2) = 0;
    virtual void setNewOrder(const StockExchangeService_NewOrderRequest& request, StockExchangeService_NewOrderOptions*& options) = 0;
    virtual void verifyOrder(const StockExchangeService_OrderEntry& entry, StockExchangeService_OrderCosts*& costs) = 0;
    virtual void submitOrder(Global_Enum5 mode, StockExchangeService_SubmitResult*& result) = 0;
    virtual void setSubposition(std::uint32_t subposition) = 0;
    virtual void getCountryList(StockExchangeService_CountryCodeList*& countries) = 0;

protected:
    StockExchangeService_StockExchangeService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<StockExchangeService_StockExchangeService> StockExchangeService_StockExchangeService_var;

class FinancialInfoService_Emission {
public:
    char securityNr[10] = {};
    CORBA_String_mgr_1_0 name;
    Global_Currency currency;
    std::int32_t flag = 0;
    Global_Monetary amount;
    Global_Date date1;
    std::int32_t value = 0;
    Global_Date date2;
    static constexpr std::uint32_t _wire_min = 62;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FinancialInfoService_EmissionList : public CiSequence<FinancialInfoService_Emission> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class FinancialInfoService_InstrumentDetails {
public:
    char securityNr[10] = {};
    CORBA_String_mgr_1_0 texts[3] = {};
    Global_Monetary amount1;
    Global_DateTime dateTime;
    Global_Date date1;
    Global_Date date2;
    Global_Date date3;
    std::int32_t value = 0;
    Global_Monetary amount2;
    Global_Date date4;
    Global_Amount rate;
    Global_Date date5;
    Global_Date date6;
    Global_Date date7;
    CORBA_String_mgr_1_0 text4;
    char code[4] = {};
    Global_Date date8;
    static constexpr std::uint32_t _wire_min = 159;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FinancialInfoService_EmissionDetails {
public:
    CORBA_String_mgr_1_0 text1;
    CORBA_String_mgr_1_0 text2;
    std::int32_t value1 = 0;
    Global_Monetary amount;
    std::int32_t value2 = 0;
    Global_Date date1;
    Global_Date date2;
    Global_Date date3;
    static constexpr std::uint32_t _wire_min = 59;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class FinancialInfoService_FinancialInfoServiceException : public CORBA_UserException {
public:
    std::int32_t errorCode = 0;
    CORBA_String_mgr_1_0 errorText;
    CORBA_String_mgr_1_0 errorDetail;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:Saragon3/FinancialInfoService/FinancialInfoServiceException:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class FinancialInfoService_FinancialInfoService : public virtual CORBA_Object_1_0 {
public:
    static FinancialInfoService_FinancialInfoService* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static FinancialInfoService_FinancialInfoService* _narrow(CORBA_Object_1_0* reference);
    static FinancialInfoService_FinancialInfoService* _duplicate(FinancialInfoService_FinancialInfoService* reference);
    static void _release(FinancialInfoService_FinancialInfoService* reference);
    static FinancialInfoService_FinancialInfoService* _nil() { return nullptr; }

    virtual void getEmissionCalendar(Global_Enum5 period, FinancialInfoService_EmissionList*& emissions) = 0;
    virtual void getEmittedInstrumentDetails(const Global_Char10 securityNr, FinancialInfoService_InstrumentDetails*& details) = 0;
    virtual void getEmissionDetails(const Global_Char10 securityNr, FinancialInfoService_EmissionDetails*& details) = 0;

protected:
    FinancialInfoService_FinancialInfoService() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<FinancialInfoService_FinancialInfoService> FinancialInfoService_FinancialInfoService_var;

class SaragonService_SaragonService_0_0 : public virtual CORBA_Object_1_0, public virtual SessionService_SessionService, public virtual AccountService_AccountService, public virtual Quotes2Module_Quotes2Module, public virtual PaymentService_PaymentService, public virtual FinancialInfoService_FinancialInfoService, public virtual StockExchangeService_StockExchangeService, public virtual FileTransferService_FileTransferService, public virtual CustodyAccountService_CustodyAccountService, public virtual AssetReportService_AssetReportService {
public:
    static SaragonService_SaragonService_0_0* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static SaragonService_SaragonService_0_0* _narrow(CORBA_Object_1_0* reference);
    static SaragonService_SaragonService_0_0* _duplicate(SaragonService_SaragonService_0_0* reference);
    static void _release(SaragonService_SaragonService_0_0* reference);
    static SaragonService_SaragonService_0_0* _nil() { return nullptr; }


protected:
    SaragonService_SaragonService_0_0() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<SaragonService_SaragonService_0_0> SaragonService_SaragonService_0_0_var;

class SrgFactory_SrgEntry : public virtual CORBA_Object_1_0 {
public:
    static SrgFactory_SrgEntry* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static SrgFactory_SrgEntry* _narrow(CORBA_Object_1_0* reference);
    static SrgFactory_SrgEntry* _duplicate(SrgFactory_SrgEntry* reference);
    static void _release(SrgFactory_SrgEntry* reference);
    static SrgFactory_SrgEntry* _nil() { return nullptr; }


protected:
    SrgFactory_SrgEntry() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<SrgFactory_SrgEntry> SrgFactory_SrgEntry_var;

class SrgFactory_SrgEntry_1_0 : public virtual CORBA_Object_1_0, public virtual SrgFactory_SrgEntry {
public:
    static SrgFactory_SrgEntry_1_0* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static SrgFactory_SrgEntry_1_0* _narrow(CORBA_Object_1_0* reference);
    static SrgFactory_SrgEntry_1_0* _duplicate(SrgFactory_SrgEntry_1_0* reference);
    static void _release(SrgFactory_SrgEntry_1_0* reference);
    static SrgFactory_SrgEntry_1_0* _nil() { return nullptr; }

    virtual SaragonService_SaragonService_0_0* login(std::int16_t clientKind, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) = 0;
    virtual char* javaLogin(SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) = 0;
    virtual char* phoneBankingLogin(SessionService_ClientInfo_1_1*& info, QELWEB_NameValueList*& values) = 0;
    virtual char* login_1_2(std::int16_t clientKind, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) = 0;
    virtual SaragonService_SaragonService_0_0* htmlLogin_1_2(SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) = 0;

protected:
    SrgFactory_SrgEntry_1_0() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<SrgFactory_SrgEntry_1_0> SrgFactory_SrgEntry_1_0_var;

class CosNaming_NameComponent {
public:
    CORBA_String_mgr_1_0 id;
    CORBA_String_mgr_1_0 kind;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CosNaming_Name : public CiSequence<CosNaming_NameComponent> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class CosNaming_Binding {
public:
    CosNaming_Name binding_name;
    CosNaming_BindingType binding_type = 0;
    static constexpr std::uint32_t _wire_min = 8;
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
};

class CosNaming_BindingList : public CiSequence<CosNaming_Binding> {
public:
    static constexpr std::uint32_t _wire_min = 4;
};

class CosNaming_NamingContext : public virtual CORBA_Object_1_0 {
public:
    using NotFoundReason = CosNaming_NamingContext_NotFoundReason;
    using NotFound = CosNaming_NamingContext_NotFound;
    using CannotProceed = CosNaming_NamingContext_CannotProceed;
    using InvalidName = CosNaming_NamingContext_InvalidName;
    using AlreadyBound = CosNaming_NamingContext_AlreadyBound;
    using NotEmpty = CosNaming_NamingContext_NotEmpty;
    static CosNaming_NamingContext* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static CosNaming_NamingContext* _narrow(CORBA_Object_1_0* reference);
    static CosNaming_NamingContext* _duplicate(CosNaming_NamingContext* reference);
    static void _release(CosNaming_NamingContext* reference);
    static CosNaming_NamingContext* _nil() { return nullptr; }

    virtual void bind(const CosNaming_Name& n, CORBA_Object_1_0* obj) = 0;
    virtual void rebind(const CosNaming_Name& n, CORBA_Object_1_0* obj) = 0;
    virtual void bind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) = 0;
    virtual void rebind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) = 0;
    virtual CORBA_Object_1_0* resolve(const CosNaming_Name& n) = 0;
    virtual void unbind(const CosNaming_Name& n) = 0;
    virtual CosNaming_NamingContext* new_context() = 0;
    virtual CosNaming_NamingContext* bind_new_context(const CosNaming_Name& n) = 0;
    virtual void destroy() = 0;
    virtual void list(std::uint32_t how_many, CosNaming_BindingList*& bl, CosNaming_BindingIterator*& bi) = 0;

protected:
    CosNaming_NamingContext() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<CosNaming_NamingContext> CosNaming_NamingContext_var;

class CosNaming_NamingContext_NotFound : public CORBA_UserException {
public:
    CosNaming_NamingContext_NotFoundReason why = 0;
    CosNaming_Name rest_of_name;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_NamingContext_CannotProceed : public CORBA_UserException {
public:
    CiObjectMember<CosNaming_NamingContext> cxt;
    CosNaming_Name rest_of_name;
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_NamingContext_InvalidName : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_NamingContext_AlreadyBound : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_NamingContext_NotEmpty : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/NamingContext/NotEmpty:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_BindingIterator : public virtual CORBA_Object_1_0 {
public:
    static CosNaming_BindingIterator* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static CosNaming_BindingIterator* _narrow(CORBA_Object_1_0* reference);
    static CosNaming_BindingIterator* _duplicate(CosNaming_BindingIterator* reference);
    static void _release(CosNaming_BindingIterator* reference);
    static CosNaming_BindingIterator* _nil() { return nullptr; }

    virtual std::int32_t next_one(CosNaming_Binding*& b) = 0;
    virtual std::int32_t next_n(std::uint32_t how_many, CosNaming_BindingList*& bl) = 0;
    virtual void destroy() = 0;

protected:
    CosNaming_BindingIterator() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<CosNaming_BindingIterator> CosNaming_BindingIterator_var;

class CosNaming_LNameComponent : public virtual CORBA_Object_1_0 {
public:
    using NotSet = CosNaming_LNameComponent_NotSet;
    static CosNaming_LNameComponent* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static CosNaming_LNameComponent* _narrow(CORBA_Object_1_0* reference);
    static CosNaming_LNameComponent* _duplicate(CosNaming_LNameComponent* reference);
    static void _release(CosNaming_LNameComponent* reference);
    static CosNaming_LNameComponent* _nil() { return nullptr; }

    virtual char* get_id() = 0;
    virtual void set_id(const char* i) = 0;
    virtual char* get_kind() = 0;
    virtual void set_kind(const char* k) = 0;
    virtual void destroy() = 0;

protected:
    CosNaming_LNameComponent() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<CosNaming_LNameComponent> CosNaming_LNameComponent_var;

class CosNaming_LNameComponent_NotSet : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/LNameComponent/NotSet:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_LName : public virtual CORBA_Object_1_0 {
public:
    using NoComponent = CosNaming_LName_NoComponent;
    using OverFlow = CosNaming_LName_OverFlow;
    using InvalidName = CosNaming_LName_InvalidName;
    static CosNaming_LName* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static CosNaming_LName* _narrow(CORBA_Object_1_0* reference);
    static CosNaming_LName* _duplicate(CosNaming_LName* reference);
    static void _release(CosNaming_LName* reference);
    static CosNaming_LName* _nil() { return nullptr; }

    virtual CosNaming_LName* insert_component(std::uint32_t i, CosNaming_LNameComponent* n) = 0;
    virtual CosNaming_LNameComponent* get_component(std::uint32_t i) = 0;
    virtual CosNaming_LNameComponent* delete_component(std::uint32_t i) = 0;
    virtual std::uint32_t num_components() = 0;
    virtual std::int32_t equal(CosNaming_LName* ln) = 0;
    virtual std::int32_t less_than(CosNaming_LName* ln) = 0;
    virtual CosNaming_Name* to_idl_form() = 0;
    virtual void from_idl_form(const CosNaming_Name& n) = 0;
    virtual void destroy() = 0;

protected:
    CosNaming_LName() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<CosNaming_LName> CosNaming_LName_var;

class CosNaming_LName_NoComponent : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/LName/NoComponent:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_LName_OverFlow : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/LName/OverFlow:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_LName_InvalidName : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/LName/InvalidName:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class CosNaming_NamingContextExt : public virtual CORBA_Object_1_0, public virtual CosNaming_NamingContext {
public:
    using InvalidAddress = CosNaming_NamingContextExt_InvalidAddress;
    static CosNaming_NamingContextExt* (*_narrow_hook)(CORBA_Object_1_0* reference);
    // A new proxy for the reference (no question to the server); null for null.
    static CosNaming_NamingContextExt* _narrow(CORBA_Object_1_0* reference);
    static CosNaming_NamingContextExt* _duplicate(CosNaming_NamingContextExt* reference);
    static void _release(CosNaming_NamingContextExt* reference);
    static CosNaming_NamingContextExt* _nil() { return nullptr; }

    virtual char* to_string(const CosNaming_Name& n) = 0;
    virtual CosNaming_Name* to_name(const char* sn) = 0;
    virtual char* to_url(const char* addr, const char* sn) = 0;
    virtual CORBA_Object_1_0* resolve_str(const char* n) = 0;

protected:
    CosNaming_NamingContextExt() : CORBA_Object_1_0(nullptr, nullptr) {}
};

typedef CiInterfaceVar<CosNaming_NamingContextExt> CosNaming_NamingContextExt_var;

class CosNaming_NamingContextExt_InvalidAddress : public CORBA_UserException {
public:
    [[noreturn]] void _raise() const override { throw *this; }
    const char* _rep_id() const override { return _static_rep_id(); }
    static const char* _static_rep_id() { return "IDL:omg.org/CosNaming/NamingContextExt/InvalidAddress:1.0"; }
    void _put(QEL_Codec& codec) const;
    void _get(QEL_Codec& codec);
    // Reads the members that follow the repository id of a reply and throws.
    [[noreturn]] static void _read_and_raise(QEL_Codec& codec);
    static const CiUserExceptionType _type;
};

class SessionService_SessionService_async : public virtual SessionService_SessionService {
public:
    explicit SessionService_SessionService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static SessionService_SessionService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_login(const char* userId, const char* password, const char* oneTimePassword, std::int16_t clientKind, SessionService_LanguageCode languageCode);
    virtual void _receive_login(CORBA_Request_1_0* request, SessionService_ClientInfo_1_2*& info);
    void login(const char* userId, const char* password, const char* oneTimePassword, std::int16_t clientKind, SessionService_LanguageCode languageCode, SessionService_ClientInfo_1_2*& info) override;
    virtual CORBA_Request_1_0* _send_addOneTimePassword(const char* oneTimePassword);
    virtual void _receive_addOneTimePassword(CORBA_Request_1_0* request);
    void addOneTimePassword(const char* oneTimePassword) override;
    virtual CORBA_Request_1_0* _send_logout();
    virtual void _receive_logout(CORBA_Request_1_0* request);
    void logout() override;
    virtual CORBA_Request_1_0* _send_changePassword(const char* oldPassword, const char* newPassword);
    virtual void _receive_changePassword(CORBA_Request_1_0* request);
    void changePassword(const char* oldPassword, const char* newPassword) override;
    virtual CORBA_Request_1_0* _send_getCustomerList();
    virtual void _receive_getCustomerList(CORBA_Request_1_0* request, SessionService_CustomerList*& customers);
    void getCustomerList(SessionService_CustomerList*& customers) override;
    virtual CORBA_Request_1_0* _send_setCustomers(const SessionService_CustomerSelection& selection);
    virtual void _receive_setCustomers(CORBA_Request_1_0* request);
    void setCustomers(const SessionService_CustomerSelection& selection) override;
    virtual CORBA_Request_1_0* _send_getLanguageList();
    virtual void _receive_getLanguageList(CORBA_Request_1_0* request, SessionService_LanguageList*& languages);
    void getLanguageList(SessionService_LanguageList*& languages) override;
    virtual CORBA_Request_1_0* _send_setLanguage(SessionService_LanguageCode languageCode);
    virtual void _receive_setLanguage(CORBA_Request_1_0* request);
    void setLanguage(SessionService_LanguageCode languageCode) override;
    virtual CORBA_Request_1_0* _send_getCurrencyList();
    virtual void _receive_getCurrencyList(CORBA_Request_1_0* request, SessionService_CurrencyInfoList*& currencies);
    void getCurrencyList(SessionService_CurrencyInfoList*& currencies) override;
    virtual CORBA_Request_1_0* _send_updateDisclaimer(std::int32_t accepted);
    virtual void _receive_updateDisclaimer(CORBA_Request_1_0* request);
    void updateDisclaimer(std::int32_t accepted) override;
    virtual CORBA_Request_1_0* _send_updateDisclaimer_1_1(Global_Enum2 disclaimerKind, std::int32_t accepted);
    virtual void _receive_updateDisclaimer_1_1(CORBA_Request_1_0* request);
    void updateDisclaimer_1_1(Global_Enum2 disclaimerKind, std::int32_t accepted) override;
    virtual CORBA_Request_1_0* _send_messageToTheBank(const SessionService_MailMessage& mail);
    virtual void _receive_messageToTheBank(CORBA_Request_1_0* request);
    void messageToTheBank(const SessionService_MailMessage& mail) override;
    virtual CORBA_Request_1_0* _send_getChallenge();
    virtual void _receive_getChallenge(CORBA_Request_1_0* request, SessionService_Challenge*& result);
    void getChallenge(SessionService_Challenge*& result) override;
    virtual CORBA_Request_1_0* _send_loginWithCertificate(const char* userId, const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature, std::int16_t clientKind, SessionService_LanguageCode languageCode);
    virtual void _receive_loginWithCertificate(CORBA_Request_1_0* request, SessionService_ClientInfo_1_2*& info);
    void loginWithCertificate(const char* userId, const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature, std::int16_t clientKind, SessionService_LanguageCode languageCode, SessionService_ClientInfo_1_2*& info) override;
    virtual CORBA_Request_1_0* _send_registerCertificate(const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature);
    virtual void _receive_registerCertificate(CORBA_Request_1_0* request);
    void registerCertificate(const FileTransferService_FileText& certificate, const FileTransferService_FileText& signature) override;
    virtual CORBA_Request_1_0* _send_setClientType(std::int16_t clientKind);
    virtual void _receive_setClientType(CORBA_Request_1_0* request);
    void setClientType(std::int16_t clientKind) override;

protected:
    SessionService_SessionService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class AccountService_AccountService_async : public virtual AccountService_AccountService {
public:
    explicit AccountService_AccountService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static AccountService_AccountService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_getAccountList();
    virtual void _receive_getAccountList(CORBA_Request_1_0* request, AccountService_AccountList*& accounts);
    void getAccountList(AccountService_AccountList*& accounts) override;
    virtual CORBA_Request_1_0* _send_getAccountList_1_1();
    virtual void _receive_getAccountList_1_1(CORBA_Request_1_0* request, AccountService_AccountList_1_1*& accounts);
    void getAccountList_1_1(AccountService_AccountList_1_1*& accounts) override;
    virtual CORBA_Request_1_0* _send_getBalanceOverview();
    virtual void _receive_getBalanceOverview(CORBA_Request_1_0* request, AccountService_BalanceOverview*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal);
    void getBalanceOverview(AccountService_BalanceOverview*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) override;
    virtual CORBA_Request_1_0* _send_getBalanceOverview_1_1();
    virtual void _receive_getBalanceOverview_1_1(CORBA_Request_1_0* request, AccountService_BalanceOverview_1_1*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal);
    void getBalanceOverview_1_1(AccountService_BalanceOverview_1_1*& overview, AccountService_TotalsPerCurrency*& totals, Global_Monetary*& grandTotal) override;
    virtual CORBA_Request_1_0* _send_getAccountStatementList(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails);
    virtual void _receive_getAccountStatementList(CORBA_Request_1_0* request, AccountService_Statement*& items);
    void getAccountStatementList(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, AccountService_Statement*& items) override;
    virtual CORBA_Request_1_0* _send_getAccountStatementList_1_1(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, std::int16_t pageSize, std::uint16_t position);
    virtual std::int32_t _receive_getAccountStatementList_1_1(CORBA_Request_1_0* request, std::uint16_t& position, AccountService_Statement*& items);
    std::int32_t getAccountStatementList_1_1(const Global_AccountNr& account, const Global_DateInterval& period, const Global_Monetary& lowest, const Global_Monetary& highest, AccountService_StatementOption option, std::int32_t withDetails, std::int16_t pageSize, std::uint16_t& position, AccountService_Statement*& items) override;
    virtual CORBA_Request_1_0* _send_getNextAccountStatements(std::int16_t pageSize, std::uint16_t position);
    virtual std::int32_t _receive_getNextAccountStatements(CORBA_Request_1_0* request, std::uint16_t& position, AccountService_Statement*& items);
    std::int32_t getNextAccountStatements(std::int16_t pageSize, std::uint16_t& position, AccountService_Statement*& items) override;
    virtual CORBA_Request_1_0* _send_configureBESR(const Global_AccountNr& account, const AccountService_BESROptions& options, Global_Enum3 mode);
    virtual void _receive_configureBESR(CORBA_Request_1_0* request);
    void configureBESR(const Global_AccountNr& account, const AccountService_BESROptions& options, Global_Enum3 mode) override;
    virtual CORBA_Request_1_0* _send_getBESROptions(const Global_AccountNr& account);
    virtual void _receive_getBESROptions(CORBA_Request_1_0* request, AccountService_BESROptions& options);
    void getBESROptions(const Global_AccountNr& account, AccountService_BESROptions& options) override;
    virtual CORBA_Request_1_0* _send_getFundsAccount(const Global_AccountNr& account);
    virtual void _receive_getFundsAccount(CORBA_Request_1_0* request, AccountService_FundsAccount*& funds);
    void getFundsAccount(const Global_AccountNr& account, AccountService_FundsAccount*& funds) override;
    virtual CORBA_Request_1_0* _send_getValutaSeries(const Global_AccountNr& account, const Global_DateInterval& period, Global_Enum2 mode);
    virtual void _receive_getValutaSeries(CORBA_Request_1_0* request, AccountService_ValutaSeries*& series);
    void getValutaSeries(const Global_AccountNr& account, const Global_DateInterval& period, Global_Enum2 mode, AccountService_ValutaSeries*& series) override;
    virtual CORBA_Request_1_0* _send_getCashOnDepositList();
    virtual void _receive_getCashOnDepositList(CORBA_Request_1_0* request, Global_DateInterval& period, AccountService_CashOnDepositList*& deposits);
    void getCashOnDepositList(Global_DateInterval& period, AccountService_CashOnDepositList*& deposits) override;

protected:
    AccountService_AccountService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class AssetReportService_AssetReportService_async : public virtual AssetReportService_AssetReportService {
public:
    explicit AssetReportService_AssetReportService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static AssetReportService_AssetReportService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_getAssetAndLiabilitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind);
    virtual void _receive_getAssetAndLiabilitiesReport(CORBA_Request_1_0* request, AssetReportService_AssetAndLiabilitiesReport*& report);
    void getAssetAndLiabilitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_AssetAndLiabilitiesReport*& report) override;
    virtual CORBA_Request_1_0* _send_getInvestmentCategoriesReport(const Global_CustomerID& customer, std::uint16_t reportKind);
    virtual void _receive_getInvestmentCategoriesReport(CORBA_Request_1_0* request, AssetReportService_InvestmentCategoriesReport*& report);
    void getInvestmentCategoriesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_InvestmentCategoriesReport*& report) override;
    virtual CORBA_Request_1_0* _send_getCurrencyOverviewReport(const Global_CustomerID& customer, std::uint16_t reportKind);
    virtual void _receive_getCurrencyOverviewReport(CORBA_Request_1_0* request, AssetReportService_CurrencyOverviewReport*& report);
    void getCurrencyOverviewReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_CurrencyOverviewReport*& report) override;
    virtual CORBA_Request_1_0* _send_getIncomeAndCapitalMaturitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind);
    virtual void _receive_getIncomeAndCapitalMaturitiesReport(CORBA_Request_1_0* request, AssetReportService_IncomeAndCapitalMaturitiesReport*& report);
    void getIncomeAndCapitalMaturitiesReport(const Global_CustomerID& customer, std::uint16_t reportKind, AssetReportService_IncomeAndCapitalMaturitiesReport*& report) override;
    virtual CORBA_Request_1_0* _send_getAssetList(const Global_CustomerID& customer);
    virtual void _receive_getAssetList(CORBA_Request_1_0* request, AssetReportService_AssetList*& assets);
    void getAssetList(const Global_CustomerID& customer, AssetReportService_AssetList*& assets) override;

protected:
    AssetReportService_AssetReportService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class CustodyAccountService_CustodyAccountService_async : public virtual CustodyAccountService_CustodyAccountService {
public:
    explicit CustodyAccountService_CustodyAccountService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static CustodyAccountService_CustodyAccountService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_getCustodyAccountList();
    virtual void _receive_getCustodyAccountList(CORBA_Request_1_0* request, CustodyAccountService_CustodyAccountDetailList*& accounts);
    void getCustodyAccountList(CustodyAccountService_CustodyAccountDetailList*& accounts) override;
    virtual CORBA_Request_1_0* _send_getPositions(const Global_CustodyAccountNr& account, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode);
    virtual void _receive_getPositions(CORBA_Request_1_0* request, CustodyAccountService_PositionsByCustodyAccount*& positions);
    void getPositions(const Global_CustodyAccountNr& account, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode, CustodyAccountService_PositionsByCustodyAccount*& positions) override;
    virtual CORBA_Request_1_0* _send_getHoldingsBySecurity(const Global_Char10 securityNr, const Global_Amount& nominal, std::int32_t withDetails, const Global_Char4 currencyCode);
    virtual void _receive_getHoldingsBySecurity(CORBA_Request_1_0* request, CustodyAccountService_PositionsBySecurity*& holdings);
    void getHoldingsBySecurity(const Global_Char10 securityNr, const Global_Amount& nominal, std::int32_t withDetails, const Global_Char4 currencyCode, CustodyAccountService_PositionsBySecurity*& holdings) override;
    virtual CORBA_Request_1_0* _send_getValuation(const Global_CustodyAccountNr& account, CustodyAccountService_ValuationType valuationType, const Global_Char4 currencyCode);
    virtual void _receive_getValuation(CORBA_Request_1_0* request, CustodyAccountService_ValuationReport*& report);
    void getValuation(const Global_CustodyAccountNr& account, CustodyAccountService_ValuationType valuationType, const Global_Char4 currencyCode, CustodyAccountService_ValuationReport*& report) override;
    virtual CORBA_Request_1_0* _send_getMovements(const Global_CustodyAccountNr& account, const Global_DateInterval& period, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode);
    virtual void _receive_getMovements(CORBA_Request_1_0* request, CustodyAccountService_MovementsByCustodyAccount*& movements);
    void getMovements(const Global_CustodyAccountNr& account, const Global_DateInterval& period, CustodyAccountService_SecurityCriteriaType criteria, const Global_Char10 securityFrom, const Global_Char10 securityTo, const Global_Char4 currencyCode, CustodyAccountService_MovementsByCustodyAccount*& movements) override;

protected:
    CustodyAccountService_CustodyAccountService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class PaymentService_PaymentService_async : public virtual PaymentService_PaymentService {
public:
    explicit PaymentService_PaymentService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static PaymentService_PaymentService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_validateNewPayment(const PaymentHeader_Payment& payment);
    virtual void _receive_validateNewPayment(CORBA_Request_1_0* request, PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors);
    void validateNewPayment(PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) override;
    virtual CORBA_Request_1_0* _send_validateChangedPayment(const PaymentHeader_Payment& payment);
    virtual void _receive_validateChangedPayment(CORBA_Request_1_0* request, PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors);
    void validateChangedPayment(PaymentHeader_Payment& payment, PaymentService_PaymentErrList*& errors) override;
    virtual CORBA_Request_1_0* _send_submitPayment();
    virtual void _receive_submitPayment(CORBA_Request_1_0* request, PaymentHeader_SubmitData*& result);
    void submitPayment(PaymentHeader_SubmitData*& result) override;
    virtual CORBA_Request_1_0* _send_getPaymentList(const PaymentService_PaymentSelection& selection);
    virtual void _receive_getPaymentList(CORBA_Request_1_0* request, PaymentHeader_PaymentList*& payments);
    void getPaymentList(const PaymentService_PaymentSelection& selection, PaymentHeader_PaymentList*& payments) override;
    virtual CORBA_Request_1_0* _send_initialPayment(const Global_PaymentKey& key, const Global_Date& executionDate);
    virtual void _receive_initialPayment(CORBA_Request_1_0* request, Global_Date& executionDate, std::int32_t& changed);
    void initialPayment(const Global_PaymentKey& key, Global_Date& executionDate, std::int32_t& changed) override;
    virtual CORBA_Request_1_0* _send_deletePayment(const Global_PaymentKey& key);
    virtual void _receive_deletePayment(CORBA_Request_1_0* request);
    void deletePayment(const Global_PaymentKey& key) override;
    virtual CORBA_Request_1_0* _send_blockStandingOrder(const Global_PaymentKey& key, Global_Enum3 mode);
    virtual void _receive_blockStandingOrder(CORBA_Request_1_0* request);
    void blockStandingOrder(const Global_PaymentKey& key, Global_Enum3 mode) override;
    virtual CORBA_Request_1_0* _send_getNationalBankList(const Global_Char7 clearingNr, const char* text1, const char* text2, const char* text3, const char* text4);
    virtual void _receive_getNationalBankList(CORBA_Request_1_0* request, PaymentService_NationalBankList*& banks);
    void getNationalBankList(const Global_Char7 clearingNr, const char* text1, const char* text2, const char* text3, const char* text4, PaymentService_NationalBankList*& banks) override;
    virtual CORBA_Request_1_0* _send_getInternationalBankList(const Global_Char12 bic, const char* text1, const char* text2, const char* text3, const char* text4, const char* text5);
    virtual void _receive_getInternationalBankList(CORBA_Request_1_0* request, PaymentService_InternationalBankList*& banks);
    void getInternationalBankList(const Global_Char12 bic, const char* text1, const char* text2, const char* text3, const char* text4, const char* text5, PaymentService_InternationalBankList*& banks) override;
    virtual CORBA_Request_1_0* _send_getISOCountryList();
    virtual void _receive_getISOCountryList(CORBA_Request_1_0* request, PaymentService_CountryList*& countries);
    void getISOCountryList(PaymentService_CountryList*& countries) override;
    virtual CORBA_Request_1_0* _send_enterDirectDebit(const PaymentService_DirectDebit& debit);
    virtual void _receive_enterDirectDebit(CORBA_Request_1_0* request, PaymentService_DirectDebit& debit);
    void enterDirectDebit(PaymentService_DirectDebit& debit) override;
    virtual CORBA_Request_1_0* _send_getDirectDebit(std::int32_t next);
    virtual std::int16_t _receive_getDirectDebit(CORBA_Request_1_0* request, PaymentService_DirectDebit*& debit);
    std::int16_t getDirectDebit(std::int32_t next, PaymentService_DirectDebit*& debit) override;
    virtual CORBA_Request_1_0* _send_initialDirectDebit();
    virtual void _receive_initialDirectDebit(CORBA_Request_1_0* request);
    void initialDirectDebit() override;
    virtual CORBA_Request_1_0* _send_deleteDirectDebit();
    virtual void _receive_deleteDirectDebit(CORBA_Request_1_0* request);
    void deleteDirectDebit() override;
    virtual CORBA_Request_1_0* _send_submitDirectDebit();
    virtual void _receive_submitDirectDebit(CORBA_Request_1_0* request);
    void submitDirectDebit() override;

protected:
    PaymentService_PaymentService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class FileTransferService_FileTransferService_async : public virtual FileTransferService_FileTransferService {
public:
    explicit FileTransferService_FileTransferService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static FileTransferService_FileTransferService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_uploadFile(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileText& content);
    virtual void _receive_uploadFile(CORBA_Request_1_0* request, FileTransferService_UploadResult& result);
    void uploadFile(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileText& content, FileTransferService_UploadResult& result) override;
    virtual CORBA_Request_1_0* _send_uploadFileOctet(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileData& content);
    virtual void _receive_uploadFileOctet(CORBA_Request_1_0* request, FileTransferService_UploadResult& result);
    void uploadFileOctet(const Global_Char13 fileName, Global_Enum5 notification, const FileTransferService_FileData& content, FileTransferService_UploadResult& result) override;
    virtual CORBA_Request_1_0* _send_getDTAFileList(Global_Enum6 selection);
    virtual void _receive_getDTAFileList(CORBA_Request_1_0* request, FileTransferService_DTAFileList*& files);
    void getDTAFileList(Global_Enum6 selection, FileTransferService_DTAFileList*& files) override;
    virtual CORBA_Request_1_0* _send_initialFile(const Global_Char13 fileName);
    virtual void _receive_initialFile(CORBA_Request_1_0* request);
    void initialFile(const Global_Char13 fileName) override;
    virtual CORBA_Request_1_0* _send_deleteFile(const Global_Char13 fileName);
    virtual void _receive_deleteFile(CORBA_Request_1_0* request);
    void deleteFile(const Global_Char13 fileName) override;
    virtual CORBA_Request_1_0* _send_getFileDetails(const FileTransferService_FileId& file, Global_Enum3 selection);
    virtual void _receive_getFileDetails(CORBA_Request_1_0* request, PaymentHeader_PaymentList*& payments);
    void getFileDetails(const FileTransferService_FileId& file, Global_Enum3 selection, PaymentHeader_PaymentList*& payments) override;
    virtual CORBA_Request_1_0* _send_getBESRFileList(const FileTransferService_BESRFileSelection& selection);
    virtual void _receive_getBESRFileList(CORBA_Request_1_0* request, FileTransferService_BESRFileList*& files);
    void getBESRFileList(const FileTransferService_BESRFileSelection& selection, FileTransferService_BESRFileList*& files) override;
    virtual CORBA_Request_1_0* _send_downloadFile(const FileTransferService_BESRFileKey& key);
    virtual void _receive_downloadFile(CORBA_Request_1_0* request, FileTransferService_FileText*& content);
    void downloadFile(const FileTransferService_BESRFileKey& key, FileTransferService_FileText*& content) override;
    virtual CORBA_Request_1_0* _send_enterDTABankPaymentOrder(const FileTransferService_DTAOrder& order);
    virtual void _receive_enterDTABankPaymentOrder(CORBA_Request_1_0* request, FileTransferService_DTAOrder& order);
    void enterDTABankPaymentOrder(FileTransferService_DTAOrder& order) override;
    virtual CORBA_Request_1_0* _send_getDTABankPaymentOrder(std::int32_t next);
    virtual std::int16_t _receive_getDTABankPaymentOrder(CORBA_Request_1_0* request, FileTransferService_DTAOrder*& order);
    std::int16_t getDTABankPaymentOrder(std::int32_t next, FileTransferService_DTAOrder*& order) override;
    virtual CORBA_Request_1_0* _send_initialDTABankPaymentOrder();
    virtual void _receive_initialDTABankPaymentOrder(CORBA_Request_1_0* request);
    void initialDTABankPaymentOrder() override;
    virtual CORBA_Request_1_0* _send_deleteDTABankPaymentOrder();
    virtual void _receive_deleteDTABankPaymentOrder(CORBA_Request_1_0* request);
    void deleteDTABankPaymentOrder() override;
    virtual CORBA_Request_1_0* _send_submitDTABankPaymentOrder();
    virtual void _receive_submitDTABankPaymentOrder(CORBA_Request_1_0* request);
    void submitDTABankPaymentOrder() override;
    virtual CORBA_Request_1_0* _send_getWIZAL();
    virtual void _receive_getWIZAL(CORBA_Request_1_0* request, FileTransferService_FileData*& data);
    void getWIZAL(FileTransferService_FileData*& data) override;

protected:
    FileTransferService_FileTransferService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class Quotes2Module_Quotes2Module_async : public virtual Quotes2Module_Quotes2Module {
public:
    explicit Quotes2Module_Quotes2Module_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static Quotes2Module_Quotes2Module* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_getQuotesCurrencyList();
    virtual void _receive_getQuotesCurrencyList(CORBA_Request_1_0* request, Quotes2Module_CodeTextList*& currencies);
    void getQuotesCurrencyList(Quotes2Module_CodeTextList*& currencies) override;
    virtual CORBA_Request_1_0* _send_getQuotesTradingPlaceList();
    virtual void _receive_getQuotesTradingPlaceList(CORBA_Request_1_0* request, Quotes2Module_TradingPlaceList*& places);
    void getQuotesTradingPlaceList(Quotes2Module_TradingPlaceList*& places) override;
    virtual CORBA_Request_1_0* _send_getQuotesSecurityInfo(const Quotes2Module_SecuritySearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window);
    virtual void _receive_getQuotesSecurityInfo(CORBA_Request_1_0* request, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info);
    void getQuotesSecurityInfo(const Quotes2Module_SecuritySearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) override;
    virtual CORBA_Request_1_0* _send_getQuotesXRBFundsList(const Quotes2Module_FundsSearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window);
    virtual void _receive_getQuotesXRBFundsList(CORBA_Request_1_0* request, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info);
    void getQuotesXRBFundsList(const Quotes2Module_FundsSearchCriteria& criteria, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) override;
    virtual CORBA_Request_1_0* _send_getQuotesUserInfo(const char* user);
    virtual void _receive_getQuotesUserInfo(CORBA_Request_1_0* request, Quotes2Module_StringList*& lines);
    void getQuotesUserInfo(const char* user, Quotes2Module_StringList*& lines) override;
    virtual CORBA_Request_1_0* _send_getQuotesPersonalList(const Quotes2Module_PersonalListKey& key, const Quotes2Module_ResultSetCriteria& window);
    virtual void _receive_getQuotesPersonalList(CORBA_Request_1_0* request, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info);
    void getQuotesPersonalList(const Quotes2Module_PersonalListKey& key, const Quotes2Module_ResultSetCriteria& window, Quotes2Module_SecurityInfoList*& securities, Quotes2Module_ResultSetInfo& info) override;
    virtual CORBA_Request_1_0* _send_getQuotesChart(const Quotes2Module_PersonalListKey& key);
    virtual void _receive_getQuotesChart(CORBA_Request_1_0* request, Quotes2Module_Chart*& chart);
    void getQuotesChart(const Quotes2Module_PersonalListKey& key, Quotes2Module_Chart*& chart) override;
    virtual CORBA_Request_1_0* _send_getQuotesPriceInfo(const Quotes2Module_PriceInfoRequest& request);
    virtual void _receive_getQuotesPriceInfo(CORBA_Request_1_0* request, Quotes2Module_PriceInfo*& price);
    void getQuotesPriceInfo(const Quotes2Module_PriceInfoRequest& request, Quotes2Module_PriceInfo*& price) override;

protected:
    Quotes2Module_Quotes2Module_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class StockExchangeService_StockExchangeService_async : public virtual StockExchangeService_StockExchangeService {
public:
    explicit StockExchangeService_StockExchangeService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static StockExchangeService_StockExchangeService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_getOrderList(const StockExchangeService_OrderListCriteria& criteria);
    virtual void _receive_getOrderList(CORBA_Request_1_0* request, StockExchangeService_OrderList*& orders);
    void getOrderList(const StockExchangeService_OrderListCriteria& criteria, StockExchangeService_OrderList*& orders) override;
    virtual CORBA_Request_1_0* _send_getOrderDetails(const StockExchangeService_OrderKey& key);
    virtual void _receive_getOrderDetails(CORBA_Request_1_0* request, StockExchangeService_OrderDetailsResult*& details);
    void getOrderDetails(const StockExchangeService_OrderKey& key, StockExchangeService_OrderDetailsResult*& details) override;
    virtual CORBA_Request_1_0* _send_requestOrderCancellation(const StockExchangeService_OrderKey& key);
    virtual void _receive_requestOrderCancellation(CORBA_Request_1_0* request, Global_Enum5& outcome);
    void requestOrderCancellation(const StockExchangeService_OrderKey& key, Global_Enum5& outcome) override;
    virtual CORBA_Request_1_0* _send_getCancellationOptions();
    virtual void _receive_getCancellationOptions(CORBA_Request_1_0* request, StockExchangeService_CountryCodeList*& countries, Global_StringList32*& list1, Global_StringList32*& list2);
    void getCancellationOptions(StockExchangeService_CountryCodeList*& countries, Global_StringList32*& list1, Global_StringList32*& list2) override;
    virtual CORBA_Request_1_0* _send_setNewOrder(const StockExchangeService_NewOrderRequest& request);
    virtual void _receive_setNewOrder(CORBA_Request_1_0* request, StockExchangeService_NewOrderOptions*& options);
    void setNewOrder(const StockExchangeService_NewOrderRequest& request, StockExchangeService_NewOrderOptions*& options) override;
    virtual CORBA_Request_1_0* _send_verifyOrder(const StockExchangeService_OrderEntry& entry);
    virtual void _receive_verifyOrder(CORBA_Request_1_0* request, StockExchangeService_OrderCosts*& costs);
    void verifyOrder(const StockExchangeService_OrderEntry& entry, StockExchangeService_OrderCosts*& costs) override;
    virtual CORBA_Request_1_0* _send_submitOrder(Global_Enum5 mode);
    virtual void _receive_submitOrder(CORBA_Request_1_0* request, StockExchangeService_SubmitResult*& result);
    void submitOrder(Global_Enum5 mode, StockExchangeService_SubmitResult*& result) override;
    virtual CORBA_Request_1_0* _send_setSubposition(std::uint32_t subposition);
    virtual void _receive_setSubposition(CORBA_Request_1_0* request);
    void setSubposition(std::uint32_t subposition) override;
    virtual CORBA_Request_1_0* _send_getCountryList();
    virtual void _receive_getCountryList(CORBA_Request_1_0* request, StockExchangeService_CountryCodeList*& countries);
    void getCountryList(StockExchangeService_CountryCodeList*& countries) override;

protected:
    StockExchangeService_StockExchangeService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class FinancialInfoService_FinancialInfoService_async : public virtual FinancialInfoService_FinancialInfoService {
public:
    explicit FinancialInfoService_FinancialInfoService_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static FinancialInfoService_FinancialInfoService* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_getEmissionCalendar(Global_Enum5 period);
    virtual void _receive_getEmissionCalendar(CORBA_Request_1_0* request, FinancialInfoService_EmissionList*& emissions);
    void getEmissionCalendar(Global_Enum5 period, FinancialInfoService_EmissionList*& emissions) override;
    virtual CORBA_Request_1_0* _send_getEmittedInstrumentDetails(const Global_Char10 securityNr);
    virtual void _receive_getEmittedInstrumentDetails(CORBA_Request_1_0* request, FinancialInfoService_InstrumentDetails*& details);
    void getEmittedInstrumentDetails(const Global_Char10 securityNr, FinancialInfoService_InstrumentDetails*& details) override;
    virtual CORBA_Request_1_0* _send_getEmissionDetails(const Global_Char10 securityNr);
    virtual void _receive_getEmissionDetails(CORBA_Request_1_0* request, FinancialInfoService_EmissionDetails*& details);
    void getEmissionDetails(const Global_Char10 securityNr, FinancialInfoService_EmissionDetails*& details) override;

protected:
    FinancialInfoService_FinancialInfoService_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class SaragonService_SaragonService_0_0_async : public virtual SaragonService_SaragonService_0_0, public virtual SessionService_SessionService_async, public virtual AccountService_AccountService_async, public virtual Quotes2Module_Quotes2Module_async, public virtual PaymentService_PaymentService_async, public virtual FinancialInfoService_FinancialInfoService_async, public virtual StockExchangeService_StockExchangeService_async, public virtual FileTransferService_FileTransferService_async, public virtual CustodyAccountService_CustodyAccountService_async, public virtual AssetReportService_AssetReportService_async {
public:
    explicit SaragonService_SaragonService_0_0_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static SaragonService_SaragonService_0_0* _make_proxy(CORBA_Object_1_0* reference);

protected:
    SaragonService_SaragonService_0_0_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class SrgFactory_SrgEntry_async : public virtual SrgFactory_SrgEntry {
public:
    explicit SrgFactory_SrgEntry_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static SrgFactory_SrgEntry* _make_proxy(CORBA_Object_1_0* reference);

protected:
    SrgFactory_SrgEntry_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class SrgFactory_SrgEntry_1_0_async : public virtual SrgFactory_SrgEntry_1_0, public virtual SrgFactory_SrgEntry_async {
public:
    explicit SrgFactory_SrgEntry_1_0_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static SrgFactory_SrgEntry_1_0* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_login(std::int16_t clientKind);
    virtual SaragonService_SaragonService_0_0* _receive_login(CORBA_Request_1_0* request, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values);
    SaragonService_SaragonService_0_0* login(std::int16_t clientKind, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) override;
    virtual CORBA_Request_1_0* _send_javaLogin();
    virtual char* _receive_javaLogin(CORBA_Request_1_0* request, SessionService_ClientInfo*& info, QELWEB_NameValueList*& values);
    char* javaLogin(SessionService_ClientInfo*& info, QELWEB_NameValueList*& values) override;
    virtual CORBA_Request_1_0* _send_phoneBankingLogin();
    virtual char* _receive_phoneBankingLogin(CORBA_Request_1_0* request, SessionService_ClientInfo_1_1*& info, QELWEB_NameValueList*& values);
    char* phoneBankingLogin(SessionService_ClientInfo_1_1*& info, QELWEB_NameValueList*& values) override;
    virtual CORBA_Request_1_0* _send_login_1_2(std::int16_t clientKind);
    virtual char* _receive_login_1_2(CORBA_Request_1_0* request, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values);
    char* login_1_2(std::int16_t clientKind, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) override;
    virtual CORBA_Request_1_0* _send_htmlLogin_1_2();
    virtual SaragonService_SaragonService_0_0* _receive_htmlLogin_1_2(CORBA_Request_1_0* request, SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values);
    SaragonService_SaragonService_0_0* htmlLogin_1_2(SessionService_ClientInfo_1_2*& info, QELWEB_NameValueList*& values) override;

protected:
    SrgFactory_SrgEntry_1_0_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class CosNaming_NamingContext_async : public virtual CosNaming_NamingContext {
public:
    explicit CosNaming_NamingContext_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static CosNaming_NamingContext* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_bind(const CosNaming_Name& n, CORBA_Object_1_0* obj);
    virtual void _receive_bind(CORBA_Request_1_0* request);
    void bind(const CosNaming_Name& n, CORBA_Object_1_0* obj) override;
    virtual CORBA_Request_1_0* _send_rebind(const CosNaming_Name& n, CORBA_Object_1_0* obj);
    virtual void _receive_rebind(CORBA_Request_1_0* request);
    void rebind(const CosNaming_Name& n, CORBA_Object_1_0* obj) override;
    virtual CORBA_Request_1_0* _send_bind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc);
    virtual void _receive_bind_context(CORBA_Request_1_0* request);
    void bind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) override;
    virtual CORBA_Request_1_0* _send_rebind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc);
    virtual void _receive_rebind_context(CORBA_Request_1_0* request);
    void rebind_context(const CosNaming_Name& n, CosNaming_NamingContext* nc) override;
    virtual CORBA_Request_1_0* _send_resolve(const CosNaming_Name& n);
    virtual CORBA_Object_1_0* _receive_resolve(CORBA_Request_1_0* request);
    CORBA_Object_1_0* resolve(const CosNaming_Name& n) override;
    virtual CORBA_Request_1_0* _send_unbind(const CosNaming_Name& n);
    virtual void _receive_unbind(CORBA_Request_1_0* request);
    void unbind(const CosNaming_Name& n) override;
    virtual CORBA_Request_1_0* _send_new_context();
    virtual CosNaming_NamingContext* _receive_new_context(CORBA_Request_1_0* request);
    CosNaming_NamingContext* new_context() override;
    virtual CORBA_Request_1_0* _send_bind_new_context(const CosNaming_Name& n);
    virtual CosNaming_NamingContext* _receive_bind_new_context(CORBA_Request_1_0* request);
    CosNaming_NamingContext* bind_new_context(const CosNaming_Name& n) override;
    virtual CORBA_Request_1_0* _send_destroy();
    virtual void _receive_destroy(CORBA_Request_1_0* request);
    void destroy() override;
    virtual CORBA_Request_1_0* _send_list(std::uint32_t how_many);
    virtual void _receive_list(CORBA_Request_1_0* request, CosNaming_BindingList*& bl, CosNaming_BindingIterator*& bi);
    void list(std::uint32_t how_many, CosNaming_BindingList*& bl, CosNaming_BindingIterator*& bi) override;

protected:
    CosNaming_NamingContext_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class CosNaming_BindingIterator_async : public virtual CosNaming_BindingIterator {
public:
    explicit CosNaming_BindingIterator_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static CosNaming_BindingIterator* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_next_one();
    virtual std::int32_t _receive_next_one(CORBA_Request_1_0* request, CosNaming_Binding*& b);
    std::int32_t next_one(CosNaming_Binding*& b) override;
    virtual CORBA_Request_1_0* _send_next_n(std::uint32_t how_many);
    virtual std::int32_t _receive_next_n(CORBA_Request_1_0* request, CosNaming_BindingList*& bl);
    std::int32_t next_n(std::uint32_t how_many, CosNaming_BindingList*& bl) override;
    virtual CORBA_Request_1_0* _send_destroy();
    virtual void _receive_destroy(CORBA_Request_1_0* request);
    void destroy() override;

protected:
    CosNaming_BindingIterator_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class CosNaming_LNameComponent_async : public virtual CosNaming_LNameComponent {
public:
    explicit CosNaming_LNameComponent_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static CosNaming_LNameComponent* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_get_id();
    virtual char* _receive_get_id(CORBA_Request_1_0* request);
    char* get_id() override;
    virtual CORBA_Request_1_0* _send_set_id(const char* i);
    virtual void _receive_set_id(CORBA_Request_1_0* request);
    void set_id(const char* i) override;
    virtual CORBA_Request_1_0* _send_get_kind();
    virtual char* _receive_get_kind(CORBA_Request_1_0* request);
    char* get_kind() override;
    virtual CORBA_Request_1_0* _send_set_kind(const char* k);
    virtual void _receive_set_kind(CORBA_Request_1_0* request);
    void set_kind(const char* k) override;
    virtual CORBA_Request_1_0* _send_destroy();
    virtual void _receive_destroy(CORBA_Request_1_0* request);
    void destroy() override;

protected:
    CosNaming_LNameComponent_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class CosNaming_LName_async : public virtual CosNaming_LName {
public:
    explicit CosNaming_LName_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static CosNaming_LName* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_insert_component(std::uint32_t i, CosNaming_LNameComponent* n);
    virtual CosNaming_LName* _receive_insert_component(CORBA_Request_1_0* request);
    CosNaming_LName* insert_component(std::uint32_t i, CosNaming_LNameComponent* n) override;
    virtual CORBA_Request_1_0* _send_get_component(std::uint32_t i);
    virtual CosNaming_LNameComponent* _receive_get_component(CORBA_Request_1_0* request);
    CosNaming_LNameComponent* get_component(std::uint32_t i) override;
    virtual CORBA_Request_1_0* _send_delete_component(std::uint32_t i);
    virtual CosNaming_LNameComponent* _receive_delete_component(CORBA_Request_1_0* request);
    CosNaming_LNameComponent* delete_component(std::uint32_t i) override;
    virtual CORBA_Request_1_0* _send_num_components();
    virtual std::uint32_t _receive_num_components(CORBA_Request_1_0* request);
    std::uint32_t num_components() override;
    virtual CORBA_Request_1_0* _send_equal(CosNaming_LName* ln);
    virtual std::int32_t _receive_equal(CORBA_Request_1_0* request);
    std::int32_t equal(CosNaming_LName* ln) override;
    virtual CORBA_Request_1_0* _send_less_than(CosNaming_LName* ln);
    virtual std::int32_t _receive_less_than(CORBA_Request_1_0* request);
    std::int32_t less_than(CosNaming_LName* ln) override;
    virtual CORBA_Request_1_0* _send_to_idl_form();
    virtual CosNaming_Name* _receive_to_idl_form(CORBA_Request_1_0* request);
    CosNaming_Name* to_idl_form() override;
    virtual CORBA_Request_1_0* _send_from_idl_form(const CosNaming_Name& n);
    virtual void _receive_from_idl_form(CORBA_Request_1_0* request);
    void from_idl_form(const CosNaming_Name& n) override;
    virtual CORBA_Request_1_0* _send_destroy();
    virtual void _receive_destroy(CORBA_Request_1_0* request);
    void destroy() override;

protected:
    CosNaming_LName_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};

class CosNaming_NamingContextExt_async : public virtual CosNaming_NamingContextExt, public virtual CosNaming_NamingContext_async {
public:
    explicit CosNaming_NamingContextExt_async(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}
    // The narrow hook of the interface.
    static CosNaming_NamingContextExt* _make_proxy(CORBA_Object_1_0* reference);

    virtual CORBA_Request_1_0* _send_to_string(const CosNaming_Name& n);
    virtual char* _receive_to_string(CORBA_Request_1_0* request);
    char* to_string(const CosNaming_Name& n) override;
    virtual CORBA_Request_1_0* _send_to_name(const char* sn);
    virtual CosNaming_Name* _receive_to_name(CORBA_Request_1_0* request);
    CosNaming_Name* to_name(const char* sn) override;
    virtual CORBA_Request_1_0* _send_to_url(const char* addr, const char* sn);
    virtual char* _receive_to_url(CORBA_Request_1_0* request);
    char* to_url(const char* addr, const char* sn) override;
    virtual CORBA_Request_1_0* _send_resolve_str(const char* n);
    virtual CORBA_Object_1_0* _receive_resolve_str(CORBA_Request_1_0* request);
    CORBA_Object_1_0* resolve_str(const char* n) override;

protected:
    CosNaming_NamingContextExt_async() : CORBA_Object_1_0(nullptr, nullptr) {}
};
