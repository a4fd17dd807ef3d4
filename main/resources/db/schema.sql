-- Quillora database schema (SQLite).
-- Declared types carry the field types of the data access layer: LONG, SHORT, BYTE, BIT,
-- CURRENCY, DOUBLE, SINGLE, DATETIME, TEXT(n), LONGTEXT, BLOB. Every text column compares
-- through the JETTEXT collation, which must be registered on the connection.
-- Indexes carry the name of their first column (column names are unique across the tables
-- thanks to the prefixes), so that a table recordset can Seek on them by that name.
-- Foreign keys: only where deleting a referenced row must be refused (banks, creditors) or
-- where dependent rows must go with their parent (sub-orders with their order, the payments
-- still in a deleted sub-order). The connection must run PRAGMA foreign_keys = ON.

CREATE TABLE Bookkeepings (
    BKP_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BKP_Name TEXT(50) COLLATE JETTEXT,
    BKP_Installed BIT DEFAULT 0
);

CREATE TABLE Clients (
    CLI_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    CLI_Name TEXT(50) COLLATE JETTEXT,
    CLI_Description TEXT(255) COLLATE JETTEXT,
    CLI_BookkeepingId LONG DEFAULT 0,
    -- Fifth column: the data conversion inserts its placeholder client with five values.
    CLI_Remark TEXT(255) COLLATE JETTEXT
);
CREATE INDEX CLI_BookkeepingId ON Clients (CLI_BookkeepingId);

CREATE TABLE Users (
    USR_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    USR_ShortName TEXT(20) COLLATE JETTEXT,
    -- Scrambled form (key character and up to 24 scrambled characters, any 8-bit code)
    -- or a salted hash of a password changed in Quillora.
    USR_Password TEXT(255) COLLATE JETTEXT,
    USR_Name TEXT(50) COLLATE JETTEXT,
    USR_FirstName TEXT(50) COLLATE JETTEXT,
    USR_Administrator BIT DEFAULT 0,
    USR_BanksAccess BIT DEFAULT 0,
    USR_CreditorsAccess BIT DEFAULT 0,
    USR_CountriesAccess BIT DEFAULT 0,
    USR_ArchiveAccess BIT DEFAULT 0
);
CREATE UNIQUE INDEX USR_ShortName ON Users (USR_ShortName);

CREATE TABLE Banks (
    BNK_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BNK_ClearingNr TEXT(15) COLLATE JETTEXT,
    BNK_PostAccountNr TEXT(11) COLLATE JETTEXT,
    BNK_Name TEXT(50) COLLATE JETTEXT,
    BNK_Address1 TEXT(50) COLLATE JETTEXT,
    BNK_Address2 TEXT(50) COLLATE JETTEXT,
    BNK_ZIP SHORT DEFAULT 0,
    BNK_City TEXT(50) COLLATE JETTEXT,
    BNK_SWIFT TEXT(11) COLLATE JETTEXT,
    BNK_Foreign BIT DEFAULT 0,
    BNK_Invalid BIT DEFAULT 0
);
CREATE INDEX BNK_ClearingNr ON Banks (BNK_ClearingNr);
CREATE INDEX BNK_Name ON Banks (BNK_Name);
CREATE INDEX BNK_SWIFT ON Banks (BNK_SWIFT);
CREATE INDEX BNK_PostAccountNr ON Banks (BNK_PostAccountNr);

CREATE TABLE Contracts (
    CON_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    CON_ClientId LONG DEFAULT 0,
    CON_ContractNr TEXT(50) COLLATE JETTEXT,
    CON_Institute TEXT(50) COLLATE JETTEXT,
    CON_Type TEXT(50) COLLATE JETTEXT,
    CON_Description TEXT(50) COLLATE JETTEXT,
    CON_Name TEXT(50) COLLATE JETTEXT,
    CON_Address1 TEXT(50) COLLATE JETTEXT,
    CON_Address2 TEXT(50) COLLATE JETTEXT,
    CON_ZIP SHORT DEFAULT 0,
    CON_City TEXT(50) COLLATE JETTEXT
);
CREATE INDEX CON_ClientId ON Contracts (CON_ClientId);
CREATE INDEX CON_Institute ON Contracts (CON_Institute);

CREATE TABLE Currencies (
    CRY_Code TEXT(3) COLLATE JETTEXT PRIMARY KEY NOT NULL,
    CRY_Description_D TEXT(50) COLLATE JETTEXT,
    CRY_Description_F TEXT(50) COLLATE JETTEXT,
    CRY_Description_I TEXT(50) COLLATE JETTEXT,
    CRY_Description_E TEXT(50) COLLATE JETTEXT,
    -- Rounding step of amounts; Null or 0 means 0.01.
    CRY_GiroRoundCode SINGLE,
    CRY_SADCode SHORT DEFAULT 0
);
CREATE INDEX CRY_SADCode ON Currencies (CRY_SADCode);

CREATE TABLE Countries (
    CTY_Code TEXT(2) COLLATE JETTEXT PRIMARY KEY NOT NULL,
    CTY_Name_D TEXT(50) COLLATE JETTEXT,
    CTY_Name_F TEXT(50) COLLATE JETTEXT,
    CTY_Name_I TEXT(50) COLLATE JETTEXT,
    CTY_Name_E TEXT(50) COLLATE JETTEXT,
    CTY_CurrencyCode TEXT(3) COLLATE JETTEXT,
    CTY_SADCode SHORT DEFAULT 0
);
CREATE INDEX CTY_CurrencyCode ON Countries (CTY_CurrencyCode);
CREATE INDEX CTY_SADCode ON Countries (CTY_SADCode);

CREATE TABLE CountryCurrencies (
    CTC_Country TEXT(2) COLLATE JETTEXT NOT NULL,
    CTC_Currency TEXT(3) COLLATE JETTEXT NOT NULL,
    -- One letter per postal service that pays this currency to this country.
    CTC_Service TEXT(10) COLLATE JETTEXT,
    PRIMARY KEY (CTC_Country, CTC_Currency)
);
CREATE INDEX CTC_Currency ON CountryCurrencies (CTC_Currency);

CREATE TABLE Debitors (
    DEB_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    DEB_ClientId LONG DEFAULT 0,
    DEB_ContractId LONG,
    -- Null: postal account; a value: bank account. A referenced bank cannot be deleted.
    DEB_BankId LONG REFERENCES Banks (BNK_Id),
    DEB_AccountNr TEXT(24) COLLATE JETTEXT,
    DEB_Description1 TEXT(30) COLLATE JETTEXT,
    DEB_Name TEXT(20) COLLATE JETTEXT,
    DEB_Address1 TEXT(20) COLLATE JETTEXT,
    DEB_Address2 TEXT(20) COLLATE JETTEXT,
    DEB_ZIP SHORT DEFAULT 0,
    DEB_City TEXT(20) COLLATE JETTEXT,
    DEB_CurrencyCode TEXT(3) COLLATE JETTEXT,
    DEB_Saldo TEXT(50) COLLATE JETTEXT,
    DEB_SaldoDateTime DATETIME
);
CREATE INDEX DEB_ClientId ON Debitors (DEB_ClientId);
CREATE INDEX DEB_BankId ON Debitors (DEB_BankId);
CREATE INDEX DEB_ContractId ON Debitors (DEB_ContractId);

CREATE TABLE Authorisations (
    AUT_UserId LONG NOT NULL,
    AUT_DebitorId LONG NOT NULL,
    AUT_Right SHORT DEFAULT 0,
    PRIMARY KEY (AUT_UserId, AUT_DebitorId)
);
CREATE INDEX AUT_DebitorId ON Authorisations (AUT_DebitorId);

-- Kept empty: the session works on a TEMP table of the same name and columns, created on
-- every connection, which hides this one.
CREATE TABLE UserDebitors (
    USD_DebitorId LONG PRIMARY KEY NOT NULL,
    USD_ClientId LONG DEFAULT 0,
    USD_ContractId LONG,
    USD_BankId LONG,
    USD_AccountNr TEXT(24) COLLATE JETTEXT,
    USD_Description1 TEXT(30) COLLATE JETTEXT,
    USD_Name TEXT(20) COLLATE JETTEXT,
    USD_Address1 TEXT(20) COLLATE JETTEXT,
    USD_Address2 TEXT(20) COLLATE JETTEXT,
    USD_ZIP SHORT DEFAULT 0,
    USD_City TEXT(20) COLLATE JETTEXT,
    USD_Saldo TEXT(50) COLLATE JETTEXT,
    USD_SaldoDateTime DATETIME,
    USD_CurrencyCode TEXT(3) COLLATE JETTEXT,
    USD_Right SHORT DEFAULT 0,
    USD_BookeepingAccount TEXT(50) COLLATE JETTEXT
);

CREATE TABLE Creditors (
    CRE_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    CRE_ClientId LONG DEFAULT 0,
    -- Bank of a bank-account creditor. A referenced bank cannot be deleted.
    CRE_BankId LONG REFERENCES Banks (BNK_Id),
    CRE_PostAccountNr TEXT(11) COLLATE JETTEXT,
    CRE_BankAccountNr TEXT(35) COLLATE JETTEXT,
    CRE_Name TEXT(50) COLLATE JETTEXT,
    CRE_Address1 TEXT(35) COLLATE JETTEXT,
    CRE_Address2 TEXT(35) COLLATE JETTEXT,
    CRE_ZIP SHORT DEFAULT 0,
    CRE_City TEXT(50) COLLATE JETTEXT,
    CRE_Foreign BIT DEFAULT 0
);
CREATE INDEX CRE_ClientId ON Creditors (CRE_ClientId);
CREATE INDEX CRE_BankId ON Creditors (CRE_BankId);
CREATE INDEX CRE_PostAccountNr ON Creditors (CRE_PostAccountNr);
CREATE INDEX CRE_BankAccountNr ON Creditors (CRE_BankAccountNr);
CREATE INDEX CRE_Name ON Creditors (CRE_Name);

CREATE TABLE Beneficiaries (
    -- A creditor with remembered beneficiary lines cannot be deleted.
    BEN_CreditorId LONG NOT NULL REFERENCES Creditors (CRE_Id),
    BEN_ReferenceNr TEXT(27) COLLATE JETTEXT NOT NULL,
    BEN_Beneficiary1 TEXT(35) COLLATE JETTEXT,
    BEN_Beneficiary2 TEXT(35) COLLATE JETTEXT,
    PRIMARY KEY (BEN_CreditorId, BEN_ReferenceNr)
);

CREATE TABLE BookingTexts (
    BOK_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BOK_ClientId LONG DEFAULT 0,
    BOK_Text TEXT(16) COLLATE JETTEXT
);
CREATE INDEX BOK_ClientId ON BookingTexts (BOK_ClientId, BOK_Text);

CREATE TABLE SortCriterias (
    SCT_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    SCT_ClientId LONG DEFAULT 0,
    SCT_Text TEXT(24) COLLATE JETTEXT
);
CREATE INDEX SCT_ClientId ON SortCriterias (SCT_ClientId, SCT_Text);

CREATE TABLE Orders (
    ORD_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    ORD_ClientId LONG DEFAULT 0,
    ORD_Description TEXT(35) COLLATE JETTEXT,
    ORD_BuildDate DATETIME,
    ORD_TransmitDate DATETIME,
    ORD_ConfirmDate DATETIME,
    ORD_TotPayments LONG DEFAULT 0,
    ORD_TotAmountCHF CURRENCY DEFAULT 0,
    ORD_State SHORT DEFAULT 0,
    ORD_Type SHORT DEFAULT 0,
    ORD_FileName TEXT(255) COLLATE JETTEXT,
    ORD_OriginalFileName TEXT(255) COLLATE JETTEXT,
    -- SHA-256 of the imported file's bytes (hex): the same file under another name.
    ORD_FileDigest TEXT(64) COLLATE JETTEXT
);
CREATE INDEX ORD_ClientId ON Orders (ORD_ClientId, ORD_Description);
CREATE INDEX ORD_Description ON Orders (ORD_Description);
CREATE INDEX ORD_OriginalFileName ON Orders (ORD_OriginalFileName);
CREATE INDEX ORD_FileDigest ON Orders (ORD_FileDigest);

CREATE TABLE SubOrders (
    SOD_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    -- Sub-orders go with their order.
    SOD_OrderId LONG REFERENCES Orders (ORD_Id) ON DELETE CASCADE,
    SOD_DebitorId LONG,
    SOD_DueDate DATETIME,
    SOD_CurrencyCode TEXT(3) COLLATE JETTEXT,
    SOD_TaxAccountNr TEXT(24) COLLATE JETTEXT,
    SOD_TotAmount CURRENCY DEFAULT 0,
    SOD_ReferenceId SHORT
);
CREATE INDEX SOD_OrderId ON SubOrders (SOD_OrderId);
CREATE INDEX SOD_DebitorId ON SubOrders (SOD_DebitorId);

CREATE TABLE Payments (
    PAY_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    PAY_DebitorId LONG DEFAULT 0,
    -- A creditor that payments refer to cannot be deleted.
    PAY_CreditorId LONG REFERENCES Creditors (CRE_Id),
    -- Payments taken out of an order get Null first; those still in a sub-order when it is
    -- deleted (archived or imported orders) go with it.
    PAY_SubOrderId LONG REFERENCES SubOrders (SOD_Id) ON DELETE CASCADE,
    PAY_BookingTextId LONG,
    PAY_SortCriteriaId LONG,
    PAY_CountryCode TEXT(2) COLLATE JETTEXT,
    PAY_CurrencyCode TEXT(3) COLLATE JETTEXT,
    PAY_CurrencyCodeRecipient TEXT(3) COLLATE JETTEXT,
    PAY_Type SHORT DEFAULT 0,
    PAY_SubType SHORT DEFAULT 0,
    PAY_State SHORT DEFAULT 0,
    PAY_DueDate DATETIME,
    PAY_AmountCHF CURRENCY DEFAULT 0,
    PAY_AmountFC CURRENCY DEFAULT 0,
    PAY_AmountInCHF BIT DEFAULT 0,
    PAY_ReferenceNr TEXT(35) COLLATE JETTEXT,
    PAY_Communication1 TEXT(35) COLLATE JETTEXT,
    PAY_Communication2 TEXT(35) COLLATE JETTEXT,
    PAY_Communication3 TEXT(35) COLLATE JETTEXT,
    PAY_Communication4 TEXT(35) COLLATE JETTEXT,
    PAY_Communication5 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction1 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction2 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction3 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction4 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction5 TEXT(35) COLLATE JETTEXT,
    PAY_Beneficiary1 TEXT(35) COLLATE JETTEXT DEFAULT '',
    PAY_Beneficiary2 TEXT(35) COLLATE JETTEXT DEFAULT '',
    PAY_Salary BIT DEFAULT 0,
    PAY_PersonalDelivery BIT DEFAULT 0,
    PAY_HostId LONG,
    PAY_UUID TEXT(35) COLLATE JETTEXT,
    PAY_ErrorCode LONG,
    PAY_IsBookable BIT DEFAULT 0,
    PAY_SlipNumber TEXT(50) COLLATE JETTEXT,
    PAY_TaxRate DOUBLE,
    PAY_BookingText TEXT(255) COLLATE JETTEXT,
    PAY_CostCenter TEXT(50) COLLATE JETTEXT,
    PAY_ProductUnit TEXT(50) COLLATE JETTEXT
);
CREATE INDEX PAY_DebitorId ON Payments (PAY_DebitorId, PAY_State);
CREATE INDEX PAY_CreditorId ON Payments (PAY_CreditorId);
CREATE INDEX PAY_SubOrderId ON Payments (PAY_SubOrderId);
CREATE INDEX PAY_BookingTextId ON Payments (PAY_BookingTextId);
CREATE INDEX PAY_SortCriteriaId ON Payments (PAY_SortCriteriaId);
CREATE INDEX PAY_DueDate ON Payments (PAY_DueDate);
CREATE INDEX PAY_UUID ON Payments (PAY_UUID);

CREATE TABLE PmntTemplates (
    PTM_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    PTM_ClientId LONG DEFAULT 0,
    -- A creditor that templates refer to cannot be deleted.
    PTM_CreditorId LONG REFERENCES Creditors (CRE_Id),
    PTM_CountryCode TEXT(2) COLLATE JETTEXT,
    PTM_BookingTextId LONG,
    PTM_SortCriteriaId LONG,
    PTM_Type SHORT DEFAULT 0,
    PTM_SubType SHORT DEFAULT 0,
    PTM_AmountCHF CURRENCY DEFAULT 0,
    PTM_AmountFC CURRENCY DEFAULT 0,
    PTM_AmountInCHF BIT DEFAULT 0,
    PTM_ReferenceNr TEXT(35) COLLATE JETTEXT,
    PTM_Communication1 TEXT(35) COLLATE JETTEXT,
    PTM_Communication2 TEXT(35) COLLATE JETTEXT,
    PTM_Communication3 TEXT(35) COLLATE JETTEXT,
    PTM_Communication4 TEXT(35) COLLATE JETTEXT,
    PTM_Communication5 TEXT(35) COLLATE JETTEXT,
    PTM_Instruction1 TEXT(35) COLLATE JETTEXT,
    PTM_Instruction2 TEXT(35) COLLATE JETTEXT,
    PTM_Instruction3 TEXT(35) COLLATE JETTEXT,
    PTM_Instruction4 TEXT(35) COLLATE JETTEXT,
    PTM_Instruction5 TEXT(35) COLLATE JETTEXT,
    PTM_Beneficiary1 TEXT(35) COLLATE JETTEXT DEFAULT '',
    PTM_Beneficiary2 TEXT(35) COLLATE JETTEXT DEFAULT '',
    PTM_Salary BIT DEFAULT 0,
    PTM_PersonalDelivery BIT DEFAULT 0,
    PTM_CurrencyCode TEXT(3) COLLATE JETTEXT,
    PTM_CurrencyCodeRecipient TEXT(3) COLLATE JETTEXT,
    PTM_TaxRate DOUBLE,
    PTM_Bookingtext TEXT(255) COLLATE JETTEXT,
    PTM_CostCenter TEXT(50) COLLATE JETTEXT,
    PTM_ProductUnit TEXT(50) COLLATE JETTEXT
);
CREATE INDEX PTM_ClientId ON PmntTemplates (PTM_ClientId);
CREATE INDEX PTM_CreditorId ON PmntTemplates (PTM_CreditorId);

CREATE TABLE Signatures (
    SIG_PaymentId LONG,
    SIG_UserId LONG,
    SIG_AuthorisationRight SHORT DEFAULT 0,
    SIG_TimeStamp DATETIME
);
CREATE INDEX SIG_PaymentId ON Signatures (SIG_PaymentId);
CREATE INDEX SIG_UserId ON Signatures (SIG_UserId);

CREATE TABLE ESRInfo (
    ESI_DebitorId LONG PRIMARY KEY NOT NULL,
    ESI_ESRNr TEXT(11) COLLATE JETTEXT,
    ESI_Field1Name TEXT(30) COLLATE JETTEXT,
    ESI_Field1StartPos SHORT DEFAULT 0,
    ESI_Field1Len SHORT DEFAULT 0,
    ESI_Field2Name TEXT(30) COLLATE JETTEXT,
    ESI_Field2StartPos SHORT DEFAULT 0,
    ESI_Field2Len SHORT DEFAULT 0,
    ESI_Field3Name TEXT(30) COLLATE JETTEXT,
    ESI_Field3StartPos SHORT DEFAULT 0,
    ESI_Field3Len SHORT DEFAULT 0
);

CREATE TABLE ESRPayments (
    ESR_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    ESR_DebitorId LONG DEFAULT 0,
    ESR_FileDate DATETIME,
    ESR_TransactionType TEXT(3) COLLATE JETTEXT,
    ESR_ReferenceNr TEXT(27) COLLATE JETTEXT,
    ESR_Amount CURRENCY DEFAULT 0,
    ESR_CostAmount CURRENCY DEFAULT 0,
    ESR_TransmitDate DATETIME,
    ESR_ConfirmDate DATETIME,
    ESR_DueDate DATETIME,
    ESR_RejectCode TEXT(1) COLLATE JETTEXT,
    ESR_TransmitReference TEXT(10) COLLATE JETTEXT,
    ESR_MicrofilmNr TEXT(9) COLLATE JETTEXT,
    ESR_Comment TEXT(255) COLLATE JETTEXT
);
-- Also holds what the credits window totals, so its totals and file dates read the index only.
CREATE INDEX ESR_DebitorId ON ESRPayments (ESR_DebitorId, ESR_FileDate, ESR_TransactionType,
    ESR_Amount, ESR_CostAmount);

CREATE TABLE SADArchive (
    SAD_ContractId LONG NOT NULL,
    SAD_DueDate DATETIME NOT NULL,
    SAD_ReferenceId SHORT DEFAULT 0,
    PRIMARY KEY (SAD_ContractId, SAD_DueDate)
);
CREATE INDEX SAD_DueDate ON SADArchive (SAD_DueDate);

CREATE TABLE Telekurs (
    DTA_ClientId LONG PRIMARY KEY NOT NULL,
    DTA_SenderIdentification TEXT(5) COLLATE JETTEXT,
    DTA_OrderIdentification TEXT(5) COLLATE JETTEXT
);

CREATE TABLE ZIP (
    ZIP_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    ZIP_ZIP TEXT(5) COLLATE JETTEXT,
    ZIP_City TEXT(50) COLLATE JETTEXT
);
CREATE INDEX ZIP_ZIP ON ZIP (ZIP_ZIP);
CREATE INDEX ZIP_City ON ZIP (ZIP_City);

-- Tables the data conversion carries over from older databases by column name.
CREATE TABLE Control (
    CTR_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    CTR_ClientId LONG DEFAULT 0
);

CREATE TABLE ControlItem (
    CTI_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    CTI_ControlId LONG DEFAULT 0
);

-- Flat copy of archived payments; the columns keep the names of their sources.
CREATE TABLE Archive (
    PAY_Id INTEGER PRIMARY KEY AUTOINCREMENT,
    CLI_Id LONG,
    CLI_Name TEXT(50) COLLATE JETTEXT,
    CLI_Description TEXT(255) COLLATE JETTEXT,
    USD_AccountNr TEXT(24) COLLATE JETTEXT,
    USD_Description1 TEXT(30) COLLATE JETTEXT,
    USD_Name TEXT(20) COLLATE JETTEXT,
    USD_Address1 TEXT(20) COLLATE JETTEXT,
    USD_Address2 TEXT(20) COLLATE JETTEXT,
    USD_ZIP SHORT,
    USD_City TEXT(20) COLLATE JETTEXT,
    BNK_Name TEXT(50) COLLATE JETTEXT,
    BNK_Address1 TEXT(50) COLLATE JETTEXT,
    BNK_Address2 TEXT(50) COLLATE JETTEXT,
    BNK_ZIP SHORT,
    BNK_City TEXT(50) COLLATE JETTEXT,
    BNK_Invalid BIT,
    ORD_Description TEXT(35) COLLATE JETTEXT,
    ORD_BuildDate DATETIME,
    ORD_TransmitDate DATETIME,
    ORD_ConfirmDate DATETIME,
    ORD_TotPayments LONG,
    ORD_TotAmountCHF CURRENCY,
    ORD_Type SHORT,
    ORD_FileName TEXT(255) COLLATE JETTEXT,
    CRE_PostAccountNr TEXT(11) COLLATE JETTEXT,
    CRE_BankAccountNr TEXT(35) COLLATE JETTEXT,
    CRE_Name TEXT(50) COLLATE JETTEXT,
    CRE_Address1 TEXT(35) COLLATE JETTEXT,
    CRE_Address2 TEXT(35) COLLATE JETTEXT,
    CRE_ZIP SHORT,
    CRE_City TEXT(50) COLLATE JETTEXT,
    CRE_Foreign BIT,
    BNKCRE_ClearingNr TEXT(15) COLLATE JETTEXT,
    BNKCRE_PostAccountNr TEXT(11) COLLATE JETTEXT,
    BNKCRE_Name TEXT(50) COLLATE JETTEXT,
    BNKCRE_Address1 TEXT(50) COLLATE JETTEXT,
    BNKCRE_Address2 TEXT(50) COLLATE JETTEXT,
    BNKCRE_ZIP SHORT,
    BNKCRE_City TEXT(50) COLLATE JETTEXT,
    BNKCRE_Foreign BIT,
    BNKCRE_Invalid BIT,
    BNKCRE_SWIFT TEXT(11) COLLATE JETTEXT,
    CTY_CurrencyCode TEXT(3) COLLATE JETTEXT,
    CTY_Name TEXT(50) COLLATE JETTEXT,
    SCT_Text TEXT(24) COLLATE JETTEXT,
    BOK_Text TEXT(16) COLLATE JETTEXT,
    PAY_Type SHORT,
    PAY_SubType SHORT,
    PAY_State SHORT,
    PAY_DueDate DATETIME,
    PAY_AmountCHF CURRENCY,
    PAY_AmountFC CURRENCY,
    PAY_AmountInCHF BIT,
    PAY_ReferenceNr TEXT(35) COLLATE JETTEXT,
    PAY_Communication1 TEXT(35) COLLATE JETTEXT,
    PAY_Communication2 TEXT(35) COLLATE JETTEXT,
    PAY_Communication3 TEXT(35) COLLATE JETTEXT,
    PAY_Communication4 TEXT(35) COLLATE JETTEXT,
    PAY_Communication5 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction1 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction2 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction3 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction4 TEXT(35) COLLATE JETTEXT,
    PAY_Instruction5 TEXT(35) COLLATE JETTEXT,
    PAY_Beneficiary1 TEXT(35) COLLATE JETTEXT,
    PAY_Beneficiary2 TEXT(35) COLLATE JETTEXT,
    PAY_Salary BIT,
    PAY_PersonalDelivery BIT,
    PAY_HostId LONG,
    PAY_UUID TEXT(35) COLLATE JETTEXT,
    PAY_CurrencyCode TEXT(3) COLLATE JETTEXT,
    PAY_TaxRate DOUBLE,
    PAY_BookingText TEXT(255) COLLATE JETTEXT,
    PAY_CostCenter TEXT(50) COLLATE JETTEXT,
    PAY_ProductUnit TEXT(50) COLLATE JETTEXT,
    PAY_IsBookable BIT,
    PAY_SlipNumber TEXT(50) COLLATE JETTEXT,
    PAY_CurrencyCodeRecipient TEXT(3) COLLATE JETTEXT,
    -- read by the payment report over archived payments; the archive copy leaves them Null
    USD_CurrencyCode TEXT(3) COLLATE JETTEXT,
    BNK_SWIFT TEXT(11) COLLATE JETTEXT,
    SOD_ReferenceId SHORT,
    USRSIG_Entered TEXT(255) COLLATE JETTEXT,
    USRSIG_FirstSignature TEXT(255) COLLATE JETTEXT,
    USRSIG_SecondSignature TEXT(255) COLLATE JETTEXT
);
CREATE INDEX CLI_Id ON Archive (CLI_Id);

-- User-defined database properties (read and written by the database layer).
CREATE TABLE QL_DatabaseProperties (
    Name TEXT(64) COLLATE JETTEXT PRIMARY KEY NOT NULL,
    Type SHORT,
    Value LONGTEXT COLLATE JETTEXT
);
