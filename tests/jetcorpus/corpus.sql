-- Jet SQL statements that Quillora sends to its database, one entry each, and the
-- find and filter criteria its recordsets use. The corpus test translates every entry
-- and runs it on a fresh database built from the schema and fixture.sql.
--
-- Entry format: a line "-- @@" with tags, comment lines, then the statement (it may span
-- lines). Tags:
--   select | exec | criteria   what the entry is; a select is opened, an exec executed
--   session                    needs the session table UserDebitors filled for user 2,
--                              client 1 (the test runs the login's rebuild first)
--   rows=<name>                expected rows in expected/<name>.txt (tab-separated, in order;
--                              for an exec: the rows of "-- check:" query after it)
--   params=<v1>|<v2>           values bound to the ? placeholders, in order
--   on=<table>                 criteria: the table whose rows the criterion is applied to
--   extdb                      the text %EXTERNAL_DB% stands for the path of a second
--                              database file that the test creates from the schema

-- ======================================================================================
-- Foundation services: rounding, places, master-data recordsets, signatures
-- ======================================================================================
-- @@ select
-- rounding step of a currency (amount rounding)
SELECT CRY_GiroRoundCode FROM Currencies WHERE CRY_Code='CHF';
-- @@ select rows=zip_by_city
-- places whose name is or begins with the typed city (place lookup by city)
SELECT DISTINCTROW * FROM ZIP WHERE ZIP_City LIKE 'zürich' OR ZIP_City LIKE 'zürich*' ORDER BY ZIP_ZIP;
-- @@ select
-- place lookup by city, a city with an apostrophe doubled by the quoting helper
SELECT DISTINCTROW * FROM ZIP WHERE ZIP_City LIKE 'L''Abergement' OR ZIP_City LIKE 'L''Abergement*' ORDER BY ZIP_ZIP;
-- @@ select rows=city_by_zip
-- places of one postal code (place lookup by ZIP)
SELECT DISTINCTROW * FROM ZIP WHERE ZIP_ZIP = '8000' ORDER BY ZIP_City;
-- @@ select
-- banks recordset, no filter and no order
SELECT DISTINCTROW * FROM Banks ;
-- @@ select rows=banks_swiss
-- banks recordset of the Swiss bank picker
SELECT DISTINCTROW * FROM Banks WHERE BNK_ClearingNr <> '' AND BNK_Invalid = FALSE ORDER BY BNK_Name;
-- @@ select
-- booking texts of the current client
SELECT DISTINCTROW * FROM BookingTexts WHERE BOK_ClientId=1 ORDER BY BOK_Text;
-- @@ select
-- sort criteria of the current client
SELECT DISTINCTROW * FROM SortCriterias WHERE SCT_ClientId=1 ORDER BY SCT_Text;
-- @@ select
-- payment templates of the current client
SELECT DISTINCTROW * FROM PmntTemplates WHERE PTM_ClientId=1;
-- @@ select
-- creditors of the current client
SELECT DISTINCTROW * FROM Creditors WHERE CRE_ClientId=1;
-- @@ select session
-- debit accounts of the session with their contract
SELECT DISTINCTROW *, CON_Institute, CON_Type FROM Contracts RIGHT JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId ;
-- @@ select session rows=userdebitors_postal
-- postal debit accounts of the session
SELECT DISTINCTROW *, CON_Institute, CON_Type FROM Contracts RIGHT JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE ISNULL(USD_BankId);
-- @@ select session
-- bank debit accounts of the session
SELECT DISTINCTROW *, CON_Institute, CON_Type FROM Contracts RIGHT JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE NOT ISNULL(USD_BankId);
-- @@ select session rows=esr_userdebitors
-- debit accounts of the session that take part in ESR
SELECT DISTINCTROW UserDebitors.*, Contracts.CON_Institute, Contracts.CON_Type, ESRInfo.ESI_ESRNr FROM Contracts RIGHT JOIN (UserDebitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId = UserDebitors.USD_DebitorId) ON Contracts.CON_Id = UserDebitors.USD_ContractId ;
-- @@ select
-- currency list with the four descriptions
SELECT DISTINCTROW CRY_Code,  CRY_Description_D, CRY_Description_F, CRY_Description_I, CRY_Description_E FROM Currencies WHERE (CRY_Description_D <> '') OR (NOT ISNULL(CRY_Description_D)) ORDER BY CRY_Code;
-- @@ exec
-- signatures of a payment are removed before it is saved again
DELETE * FROM Signatures WHERE SIG_PaymentId = 1001 ;
-- @@ exec
-- signature of the current user, time stamp as regional text
INSERT INTO Signatures (SIG_PaymentId, SIG_UserId, SIG_AuthorisationRight, SIG_TimeStamp) VALUES (1001,2,2, '05.03.2024 14:07:09');
-- @@ select rows=clients_installed_count
-- clients of the installed bookkeeping, counted (start-up)
SELECT DISTINCTROW Count (CLI_Id) AS ClientCount FROM Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_Id = Clients.CLI_BookkeepingId WHERE (BKP_Name='Quillora') AND BKP_Installed=TRUE;
-- @@ select rows=clients_of_user
-- clients of one user (start-up after the login)
SELECT DISTINCTROW CLI_Id , CLI_Name, USR_Id FROM ((Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_ID = Clients.CLI_BookkeepingId) INNER JOIN Debitors ON Clients.CLI_Id = Debitors.DEB_ClientId) INNER JOIN (Users INNER JOIN Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE (BKP_Name='Quillora') AND (BKP_Installed=True) AND (Users.USR_Id= 2);
-- @@ select rows=clients_of_user_count
-- clients of one user, counted (start-up after the login)
SELECT Count(CLI_Id) AS ClientCount FROM Clients WHERE CLI_Id IN (SELECT CLI_Id FROM ((Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_ID = Clients.CLI_BookkeepingId) INNER JOIN Debitors ON Clients.CLI_Id = Debitors.DEB_ClientId) INNER JOIN (Users INNER JOIN Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE (BKP_Name='Quillora') AND (BKP_Installed=True) AND (Users.USR_Id= 2) GROUP BY CLI_Id);
-- @@ select
-- installed clients (start-up)
SELECT CLI_Id, CLI_Name, CLI_Description FROM Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_Id = Clients.CLI_BookkeepingId WHERE BKP_Name='Quillora' AND BKP_Installed=TRUE;
-- @@ select rows=user_count
-- number of users: user administration on or off
SELECT COUNT(USR_ShortName) AS USR_CountUser FROM Users;
-- @@ exec
-- purge of the postal order number archive at start-up
DELETE SAD_DueDAte FROM SADArchive WHERE SAD_DueDate < #1/25/2024 0:00:00 AM#;
-- @@ exec
-- archive copy of two orders (archive window)
INSERT INTO Archive (CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_Invalid, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name,  SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber ) SELECT DISTINCTROW 1 AS ClientId, "Muster AG" AS ClientName, "Hauptmandant" AS ClientDescription, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DebBanks.BNK_Name, DebBanks.BNK_Address1, DebBanks.BNK_Address2, DebBanks.BNK_ZIP, DebBanks.BNK_City, DebBanks.BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, CreditorBanks.BNK_ClearingNr, CreditorBanks.BNK_PostAccountNr, CreditorBanks.BNK_Name, CreditorBanks.BNK_Address1, CreditorBanks.BNK_Address2, CreditorBanks.BNK_ZIP, CreditorBanks.BNK_City, CreditorBanks.BNK_Foreign, CreditorBanks.BNK_Invalid, CreditorBanks.BNK_SWIFT, CTY_CurrencyCode, CTY_Name_D,  SCT_Text, BOK_Text , PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_Bookingtext, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN ((Banks AS DebBanks RIGHT JOIN Debitors ON DebBanks.BNK_Id = Debitors.DEB_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN Payments ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE Orders.ORD_Id=1 OR Orders.ORD_Id=2;
-- @@ exec
-- archive copy of one sub-order, English country names (order dispatch window)
INSERT INTO Archive (CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_Invalid, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name,  SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber ) SELECT DISTINCTROW 1 AS ClientId, "O'Brien "Trading"" AS ClientName, "" AS ClientDescription, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DebBanks.BNK_Name, DebBanks.BNK_Address1, DebBanks.BNK_Address2, DebBanks.BNK_ZIP, DebBanks.BNK_City, DebBanks.BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, CreditorBanks.BNK_ClearingNr, CreditorBanks.BNK_PostAccountNr, CreditorBanks.BNK_Name, CreditorBanks.BNK_Address1, CreditorBanks.BNK_Address2, CreditorBanks.BNK_ZIP, CreditorBanks.BNK_City, CreditorBanks.BNK_Foreign, CreditorBanks.BNK_Invalid, CreditorBanks.BNK_SWIFT, CTY_CurrencyCode, CTY_Name_E,  SCT_Text, BOK_Text , PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_Bookingtext, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN ((Banks AS DebBanks RIGHT JOIN Debitors ON DebBanks.BNK_Id = Debitors.DEB_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN Payments ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE SubOrders.SOD_Id=2;
-- @@ select
-- login: the user row by short name
SELECT DISTINCTROW USR_Id, USR_ShortName, USR_Password, USR_Administrator FROM Users WHERE USR_ShortName='MEIER';
-- @@ select
-- rights of the logged-in user
SELECT DISTINCTROW USR_Id, USR_ShortName, USR_Name, USR_FirstName, USR_Administrator, USR_BanksAccess, USR_CreditorsAccess, USR_CountriesAccess, USR_ArchiveAccess FROM Users WHERE USR_Id = 2;
-- @@ exec session
-- session debit accounts are emptied before they are rebuilt
DELETE * FROM UserDebitors;
-- @@ exec session rows=userdebitors_after_rebuild
-- session debit accounts of a user (login and client change)
INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, DEB_AccountNr As USD_AccountNr, DEB_Description1 As USD_Description1, DEB_Name As USD_Name, DEB_Address1 As USD_Address1, DEB_Address2 As USD_Address2, DEB_ZIP As USD_ZIP, DEB_City As USD_City, DEB_Saldo As USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, AUT_Right As USD_Right FROM (Debitors INNER JOIN Authorisations ON Debitors.DEB_Id = Authorisations.AUT_DebitorId) WHERE AUT_UserId = 2 AND DEB_ClientId=1;
-- @@ exec session
-- session debit accounts without user administration
INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, DEB_AccountNr As USD_AccountNr, DEB_Description1 As USD_Description1, DEB_Name As USD_Name, DEB_Address1 As USD_Address1, DEB_Address2 As USD_Address2, DEB_ZIP As USD_ZIP, DEB_City As USD_City, DEB_Saldo As USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, 3 As USD_Right FROM (Debitors LEFT JOIN Authorisations ON Debitors.DEB_Id = Authorisations.AUT_DebitorId)  WHERE DEB_ClientId=1;
-- @@ select
-- clients of the login window with client choice
SELECT DISTINCTROW CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId FROM Clients ORDER BY CLI_Name Asc;
-- @@ select rows=clients_admin
-- client choice of an administrator
SELECT DISTINCT CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId FROM Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_Id = Clients.CLI_BookkeepingId WHERE (BKP_Name='Quillora') AND BKP_Installed=TRUE ORDER BY CLI_Name Asc;
-- @@ select rows=clients_user_desc
-- client choice of a user, sorted by description descending
SELECT DISTINCT CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId FROM ((Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_ID = Clients.CLI_BookkeepingId) INNER JOIN Debitors ON Clients.CLI_Id = Debitors.DEB_ClientId) INNER JOIN (Users INNER JOIN Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE (BKP_Name='Quillora') AND (BKP_Installed=True) AND (USR_Id= 2 ) ORDER BY CLI_Description Desc;
-- @@ select session rows=payments_client
-- payments of the current client (payment lists)
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 ORDER BY CTY_Name_D DESC;
-- @@ select session rows=payments_open
-- open payments of the current client, English country names
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_E AS CTY_Name,CTY_Name_E, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (PAY_State < 6);
-- @@ select session
-- payments of the current client, French country names, due-date order
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_F AS CTY_Name,CTY_Name_F, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (PAY_DueDate <= #3/31/2024 0:00:00 AM#) ORDER BY Payments.PAY_DueDate Asc;
-- @@ select session rows=payments_order
-- payments of one order (order dispatch window)
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text , SOD_ReferenceId FROM Currencies RIGHT JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE (USD_ClientId=1 AND ORD_ID=1);
-- @@ select session
-- payments of one order with a filter, Italian country names
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_I AS CTY_Name,CTY_Name_I, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text , SOD_ReferenceId FROM Currencies RIGHT JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE (USD_ClientId=1 AND ORD_ID=1) AND (PAY_State = 3) ORDER BY PAY_DueDate;
-- @@ select
-- placeholder contract of the postal connector looked up
SELECT CON_Id FROM Contracts WHERE CON_ContractNr='LIGHT_CALVENSTROM' AND CON_Institute='CALVENSTROM' AND CON_Type='LIGHT' AND CON_ClientId=1;
-- @@ select
-- contracts of the client, opened to add the placeholder contract
SELECT CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type FROM Contracts WHERE CON_ClientId=1;
-- @@ select rows=debitor_users
-- users of a debit account
SELECT DISTINCTROW USR_Id, USR_Name, USR_FirstName, AUT_Right, DEB_AccountNr FROM Debitors INNER JOIN (Users INNER JOIN Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE DEB_Id = 10 ORDER BY USR_Name Asc, USR_FirstName Asc;

-- ======================================================================================
-- Find and filter criteria (FindFirst / FindNext / Filter of a recordset)
-- ======================================================================================
-- @@ criteria on=Clients
-- start-up: the last used client among the installed clients
CLI_Id  = 1
-- @@ criteria on=BookingTexts rows=crit_booking
-- find-or-add of a booking text (letter case ignored)
BOK_Text = 'miete büro'
-- @@ criteria on=SortCriterias
-- find-or-add of a sort criterion with an apostrophe
SCT_Text = 'Chef''s Auslagen'
-- @@ criteria on=UserDebitors session
-- the remembered debit account of the session
USD_AccountNr = '30-12345-6'
-- @@ criteria on=Users
-- users window of a debit account: the remembered user
USR_Id = 2
-- @@ criteria on=Clients rows=crit_grid_search
-- type-ahead search of a list by its sort column
CLI_Name LIKE 'BEI*'
-- @@ criteria on=Payments
-- type-ahead search of a payments list sorted by due date
PAY_DueDate LIKE '05.03*'
