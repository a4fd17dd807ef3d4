-- Jet SQL statements that Quillora sends to its database, one entry each, and the
-- find and filter criteria its recordsets use. The corpus test runs every entry through the
-- database engine on a fresh database built from the schema and fixture.sql.
--
-- Entry format: a line "-- @@" with tags, comment lines, then the statement (it may span
-- lines). Tags:
--   select | exec | criteria   what the entry is; a select is opened, an exec executed
--   printdb                    the statement works on the print database (printdb.sql)
--   session                    needs the session table UserDebitors filled for user 2,
--                              client 1 (the test runs the login's rebuild first)
--   rows=<name>                expected rows in expected/<name>.txt (tab-separated, in order;
--                              for an exec: the rows of the "-- check:" query run after it,
--                              on the print database for an extdb entry)
--   cols=<A>,<B>               compare only these result columns (by name)
--   on=<table>                 criteria: the table whose rows the criterion is applied to
--   extdb                      the text %EXTERNAL_DB% stands for the path of the print
--                              database file that the test creates from printdb.sql

-- ======================================================================================
-- Foundation services: rounding, places, master-data recordsets, signatures
-- ======================================================================================
-- @@ select
-- rounding step of a currency (amount rounding)
SELECT CRY_GiroRoundCode FROM Currencies WHERE CRY_Code='CHF';
-- @@ select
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
-- @@ select rows=banks_swiss cols=BNK_Id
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
-- @@ select session rows=userdebitors_postal cols=USD_DebitorId
-- postal debit accounts of the session
SELECT DISTINCTROW *, CON_Institute, CON_Type FROM Contracts RIGHT JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE ISNULL(USD_BankId);
-- @@ select session
-- bank debit accounts of the session
SELECT DISTINCTROW *, CON_Institute, CON_Type FROM Contracts RIGHT JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE NOT ISNULL(USD_BankId);
-- @@ select session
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
-- @@ select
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
-- @@ exec rows=archive_quoted_client
-- archive copy of one sub-order, English country names (order dispatch window); the client
-- name holds both quote characters, its double quotes doubled inside the "..." literal
-- check: SELECT CLI_Id, CLI_Name, CLI_Description, CTY_Name, PAY_AmountCHF, PAY_DueDate, PAY_AmountInCHF FROM Archive WHERE PAY_Id<>9001
INSERT INTO Archive (CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_Invalid, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name,  SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber ) SELECT DISTINCTROW 1 AS ClientId, "O'Brien ""Trading""" AS ClientName, "" AS ClientDescription, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DebBanks.BNK_Name, DebBanks.BNK_Address1, DebBanks.BNK_Address2, DebBanks.BNK_ZIP, DebBanks.BNK_City, DebBanks.BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, CreditorBanks.BNK_ClearingNr, CreditorBanks.BNK_PostAccountNr, CreditorBanks.BNK_Name, CreditorBanks.BNK_Address1, CreditorBanks.BNK_Address2, CreditorBanks.BNK_ZIP, CreditorBanks.BNK_City, CreditorBanks.BNK_Foreign, CreditorBanks.BNK_Invalid, CreditorBanks.BNK_SWIFT, CTY_CurrencyCode, CTY_Name_E,  SCT_Text, BOK_Text , PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_Bookingtext, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN ((Banks AS DebBanks RIGHT JOIN Debitors ON DebBanks.BNK_Id = Debitors.DEB_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN Payments ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE SubOrders.SOD_Id=2;
-- @@ select
-- login: the user row by short name
SELECT DISTINCTROW USR_Id, USR_ShortName, USR_Password, USR_Administrator FROM Users WHERE USR_ShortName='MEIER';
-- @@ select
-- rights of the logged-in user
SELECT DISTINCTROW USR_Id, USR_ShortName, USR_Name, USR_FirstName, USR_Administrator, USR_BanksAccess, USR_CreditorsAccess, USR_CountriesAccess, USR_ArchiveAccess FROM Users WHERE USR_Id = 2;
-- @@ exec session
-- session debit accounts are emptied before they are rebuilt
DELETE * FROM UserDebitors;
-- @@ exec rows=userdebitors_after_rebuild
-- session debit accounts of a user (login and client change)
-- check: SELECT USD_DebitorId, USD_ClientId, USD_Right FROM UserDebitors ORDER BY USD_DebitorId
INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, DEB_AccountNr As USD_AccountNr, DEB_Description1 As USD_Description1, DEB_Name As USD_Name, DEB_Address1 As USD_Address1, DEB_Address2 As USD_Address2, DEB_ZIP As USD_ZIP, DEB_City As USD_City, DEB_Saldo As USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, AUT_Right As USD_Right FROM (Debitors INNER JOIN Authorisations ON Debitors.DEB_Id = Authorisations.AUT_DebitorId) WHERE AUT_UserId = 2 AND DEB_ClientId=1;
-- @@ exec rows=userdebitors_without_user_admin
-- session debit accounts without user administration; an account that several users are
-- authorised for comes once per user from the join: the copies break the key and are skipped
-- check: SELECT USD_DebitorId, USD_ClientId, USD_Right FROM UserDebitors ORDER BY USD_DebitorId
INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, DEB_AccountNr As USD_AccountNr, DEB_Description1 As USD_Description1, DEB_Name As USD_Name, DEB_Address1 As USD_Address1, DEB_Address2 As USD_Address2, DEB_ZIP As USD_ZIP, DEB_City As USD_City, DEB_Saldo As USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, 3 As USD_Right FROM (Debitors LEFT JOIN Authorisations ON Debitors.DEB_Id = Authorisations.AUT_DebitorId)  WHERE DEB_ClientId=1;
-- @@ select
-- clients of the login window with client choice
SELECT DISTINCTROW CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId FROM Clients ORDER BY CLI_Name Asc;
-- @@ select rows=clients_admin cols=CLI_Id
-- client choice of an administrator
SELECT DISTINCT CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId FROM Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_Id = Clients.CLI_BookkeepingId WHERE (BKP_Name='Quillora') AND BKP_Installed=TRUE ORDER BY CLI_Name Asc;
-- @@ select rows=clients_user_desc
-- client choice of a user, sorted by description descending
SELECT DISTINCT CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId FROM ((Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_ID = Clients.CLI_BookkeepingId) INNER JOIN Debitors ON Clients.CLI_Id = Debitors.DEB_ClientId) INNER JOIN (Users INNER JOIN Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE (BKP_Name='Quillora') AND (BKP_Installed=True) AND (USR_Id= 2 ) ORDER BY CLI_Description Desc;
-- @@ select session
-- payments of the current client (payment lists)
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 ORDER BY CTY_Name_D DESC;
-- @@ select session
-- open payments of the current client, English country names
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_E AS CTY_Name,CTY_Name_E, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (PAY_State < 6);
-- @@ select session
-- payments of the current client, French country names, due-date order
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_F AS CTY_Name,CTY_Name_F, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (PAY_DueDate <= #3/31/2024 0:00:00 AM#) ORDER BY Payments.PAY_DueDate Asc;
-- @@ select session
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
-- @@ select rows=debitor_users cols=USR_Id,AUT_Right
-- users of a debit account
SELECT DISTINCTROW USR_Id, USR_Name, USR_FirstName, AUT_Right, DEB_AccountNr FROM Debitors INNER JOIN (Users INNER JOIN Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE DEB_Id = 10 ORDER BY USR_Name Asc, USR_FirstName Asc;

-- ======================================================================================
-- Lists, grid views, print and archive; master data
-- ======================================================================================
-- @@ select session
-- payments list with every filter value of the list layout set, beneficiary sort descending
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((USD_AccountNr = '30-12345-6' AND IIF(PAY_Type=2 AND PAY_Beneficiary1 & ''>'', PAY_Beneficiary1, CRE_Name) LIKE 'O''Brien*' AND PAY_Type = 2 AND BOK_Text = 'Miete' AND SCT_Text = 'Büro' AND (PAY_AmountInCHF = TRUE AND PAY_AmountCHF >= 100.000 Or PAY_AmountInCHF = FALSE AND PAY_AmountFC >= 100.000) AND (PAY_AmountInCHF = TRUE AND PAY_AmountCHF <= 1234.500 Or PAY_AmountInCHF = FALSE AND PAY_AmountFC <= 1234.500) AND PAY_DueDate >= #3/1/2024 0:0:0 AM# AND PAY_DueDate <= #3/31/2024 0:0:0 AM#)) ORDER BY IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Desc;
-- @@ select session rows=payments_beneficiary cols=PAY_Id,PAY_BeneficiaryName
-- payments list filtered by the beginning of the beneficiary name
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((IIF(PAY_Type=2 AND PAY_Beneficiary1 & ''>'', PAY_Beneficiary1, CRE_Name) LIKE 'müll*')) ORDER BY IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Asc;
-- @@ select session rows=payments_amount_range cols=PAY_Id
-- payments list filtered by an amount range
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (((PAY_AmountInCHF = TRUE AND PAY_AmountCHF >= 100.000 Or PAY_AmountInCHF = FALSE AND PAY_AmountFC >= 100.000) AND (PAY_AmountInCHF = TRUE AND PAY_AmountCHF <= 500.000 Or PAY_AmountInCHF = FALSE AND PAY_AmountFC <= 500.000))) ORDER BY PAY_DueDate Asc;
-- @@ select session
-- payments list sorted by two account columns descending
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 ORDER BY CRE_PostAccountNr Desc, CRE_BankAccountNr Desc;
-- @@ select
-- payment templates list filtered by type and amount (template filter)
SELECT DISTINCTROW * FROM PmntTemplates WHERE PTM_ClientId=1 AND ((PTM_Type = 2 AND (PTM_AmountInCHF = TRUE AND PTM_AmountCHF >= 10.000 Or PTM_AmountInCHF = FALSE AND PTM_AmountFC >= 10.000)));
-- @@ select session
-- debit accounts of the list layout filter, all kinds
SELECT DISTINCTROW USD_DebitorId, USD_AccountNr, USD_Description1, BNK_Name FROM UserDebitors LEFT JOIN Banks ON UserDebitors.USD_BankId = Banks.BNK_Id;
-- @@ select session rows=layout_bank_accounts cols=USD_DebitorId
-- debit accounts of the list layout filter, bank accounts
SELECT DISTINCTROW USD_DebitorId, USD_AccountNr, USD_Description1, BNK_Name FROM UserDebitors LEFT JOIN Banks ON UserDebitors.USD_BankId = Banks.BNK_Id WHERE USD_BankId IS NOT Null;
-- @@ select session
-- debit accounts of the list layout filter, postal accounts
SELECT DISTINCTROW USD_DebitorId, USD_AccountNr, USD_Description1, BNK_Name FROM UserDebitors LEFT JOIN Banks ON UserDebitors.USD_BankId = Banks.BNK_Id WHERE USD_BankId IS Null;
-- @@ select
-- booking texts of the list layout filter
SELECT DISTINCTROW BOK_Text FROM BookingTexts;
-- @@ select
-- sort criteria of the list layout filter
SELECT DISTINCTROW SCT_Text FROM SortCriterias;
-- @@ exec printdb
-- print table emptied before a list is printed (print database)
DELETE FROM PYEDPAYD
-- @@ select rows=archivable_orders cols=ORD_Id
-- orders that can be archived, imported orders only
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName FROM Orders WHERE (ORD_State=3 OR ORD_State=4) AND ORD_ClientId=1 AND ORD_Type>=8  ORDER BY ORD_TransmitDate Desc;
-- @@ select
-- orders that can be archived, all types, with a filter
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName FROM Orders WHERE (ORD_State=3 OR ORD_State=4) AND ORD_ClientId=1   AND (ORD_TransmitDate >= #1/1/2024 0:0:0 AM#);
-- @@ select
-- orders that can be archived, the program's own orders
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName FROM Orders WHERE (ORD_State=3 OR ORD_State=4) AND ORD_ClientId=1 AND ORD_Type<8 ;
-- @@ select
-- bank table of the debit-account editor
SELECT DISTINCTROW * FROM Banks WHERE (BNK_Foreign = False) ORDER BY BNK_Name ASC;
-- @@ select
-- ESR participant number of a debit account
SELECT ESI_ESRNr FROM ESRInfo WHERE ESI_DebitorId=10
-- @@ exec
-- ESR participant number of a debit account changed
UPDATE ESRInfo SET ESI_ESRNr='01-12345-6' WHERE ESI_DebitorId=10
-- @@ exec
-- ESR participant number of a new debit account
INSERT INTO ESRInfo (ESI_DebitorId, ESI_ESRNr) VALUES (12,'01-99999-2')
-- @@ select rows=bank_picker cols=BNK_Id
-- bank picker: valid Swiss banks
SELECT DISTINCTROW * FROM Banks WHERE BNK_ClearingNr <> '' AND NOT BNK_Foreign AND NOT BNK_Invalid ORDER BY BNK_Name ASC, BNK_City ASC, BNK_ZIP ASC;
-- @@ select
-- contracts of an institute for the contracts window, postal placeholders hidden
SELECT CON_Id, CON_ContractNr, CON_Description, CON_Name, CON_Address1, CON_Address2, CON_ZIP, CON_City, CON_Institute, CON_Type FROM Contracts WHERE (CON_Institute='CALVENSTROM') AND (CON_ClientId=1) AND  NOT (CON_ContractNr LIKE 'CALVENSTROM*');
-- @@ select
-- contracts of another institute for the contracts window
SELECT CON_Id, CON_ContractNr, CON_Description, CON_Name, CON_Address1, CON_Address2, CON_ZIP, CON_City, CON_Institute, CON_Type FROM Contracts WHERE (CON_Institute='TALVEX') AND (CON_ClientId=1);
-- @@ select
-- debit accounts of a contract about to be deleted
SELECT DEB_AccountNr, DEB_Description1 FROM Debitors WHERE DEB_ContractId=20;
-- @@ exec
-- debit accounts moved to another contract
UPDATE Debitors SET DEB_ContractId=21 WHERE DEB_ContractId=20;
-- @@ exec
-- contract deleted
DELETE * FROM Contracts WHERE CON_Id=20;
-- @@ select session rows=balance_banks cols=BNK_Id
-- banks of the session's debit accounts for the balance download
SELECT DISTINCT BNK_Id, BNK_Name, BNK_Address1, BNK_ZIP, BNK_City FROM Banks INNER JOIN UserDebitors ON UserDebitors.USD_BankId = Banks.BNK_Id ORDER BY BNK_Name;
-- @@ select session
-- debit accounts of one bank for the balance download
SELECT * FROM UserDebitors WHERE USD_BankId=100 ORDER BY USD_AccountNr
-- @@ exec rows=saldo_written
-- downloaded balance copied into the debit account
-- check: SELECT DEB_Saldo, DEB_SaldoDateTime FROM Debitors WHERE DEB_Id=10
UPDATE Debitors SET DEB_Saldo='12''345.60', DEB_SaldoDateTime=#3/5/2024 2:07:09 PM# WHERE DEB_Id=10
-- @@ select
-- banks list, kind valid clearing number
SELECT DISTINCTROW BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_SWIFT FROM Banks WHERE BNK_ClearingNr <> '' AND NOT BNK_Foreign AND NOT BNK_Invalid ORDER BY BNK_Name Asc, BNK_City Asc;
-- @@ select rows=banklist_invalid cols=BNK_Id
-- banks list, kind invalid clearing number
SELECT DISTINCTROW BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_SWIFT FROM Banks WHERE BNK_ClearingNr <> '' AND NOT BNK_Foreign AND BNK_Invalid ORDER BY BNK_Name Asc, BNK_City Asc;
-- @@ select
-- banks list, kind postal account
SELECT DISTINCTROW BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_SWIFT FROM Banks WHERE BNK_PostAccountNr <> '' ORDER BY BNK_Name Asc, BNK_City Asc;
-- @@ select
-- banks list, kind foreign
SELECT DISTINCTROW BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_SWIFT FROM Banks WHERE BNK_Foreign ORDER BY BNK_Name Asc, BNK_City Asc;
-- @@ select
-- banks list sorted by place descending
SELECT DISTINCTROW BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_SWIFT FROM Banks WHERE BNK_PostAccountNr <> '' ORDER BY BNK_City Desc, BNK_Name Desc;
-- @@ select rows=creditors_postal cols=CRE_Id
-- creditors list, kind postal account
SELECT DISTINCTROW CRE_Id, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City FROM Creditors WHERE CRE_ClientId = 1 AND (CRE_PostAccountNr <> '' AND NOT CRE_Foreign) ORDER BY CRE_Name Asc;
-- @@ select
-- creditors list, kind bank account
SELECT DISTINCTROW CRE_Id, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City FROM Creditors WHERE CRE_ClientId = 1 AND (CRE_BankAccountNr <> '' AND NOT CRE_Foreign) ORDER BY CRE_BankAccountNr Desc;
-- @@ select
-- creditors list, kind foreign
SELECT DISTINCTROW CRE_Id, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City FROM Creditors WHERE CRE_ClientId = 1 AND (CRE_Foreign) ORDER BY CRE_PostAccountNr, CRE_BankAccountNr Asc;
-- @@ select
-- creditors list, kind without account
SELECT DISTINCTROW CRE_Id, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City FROM Creditors WHERE CRE_ClientId = 1 AND (CRE_PostAccountNr = '' AND CRE_BankAccountNr = '' AND NOT CRE_Foreign) ORDER BY CRE_City Asc;
-- @@ select rows=option_list_booking
-- booking-text editor list
SELECT DISTINCTROW BOK_Id as OPT_Id, BOK_ClientId as OPT_ClientID, BOK_Text as OPT_Text FROM BookingTexts WHERE BOK_ClientId=1 ORDER BY BOK_Text Asc;
-- @@ select
-- sort-criterion editor list
SELECT DISTINCTROW SCT_Id as OPT_Id, SCT_ClientId as OPT_ClientId, SCT_Text as OPT_Text FROM SortCriterias WHERE SCT_ClientId=1 ORDER BY SCT_Text Desc;
-- @@ select
-- ZIP code editor list
SELECT DISTINCTROW ZIP_Id, ZIP_ZIP, ZIP_City FROM ZIP ORDER BY ZIP_City Asc;

-- ======================================================================================
-- Payment entry and payment slips
-- ======================================================================================
-- @@ select
-- banks of a slip: every domestic bank by name
SELECT DISTINCTROW * FROM Banks WHERE (BNK_Foreign = False) ORDER BY BNK_Name ASC;
-- @@ select
-- payment templates of the current client for the template picker
SELECT DISTINCTROW * FROM PmntTemplates WHERE PTM_ClientId=1
-- @@ select
-- remembered in-favour-of lines, all rows
SELECT DISTINCTROW * FROM Beneficiaries 
-- @@ select
-- remembered in-favour-of lines of one creditor
SELECT DISTINCTROW * FROM Beneficiaries WHERE BEN_CreditorId=201 
-- @@ select rows=countries_service cols=CTY_Code,CTY_Name
-- countries offered under a payment service
SELECT DISTINCTROW Countries.CTY_Code, Countries.CTY_Name_D, CTY_Name_D AS CTY_Name FROM Countries INNER JOIN CountryCurrencies ON Countries.CTY_Code=CountryCurrencies.CTC_Country WHERE Instr(CountryCurrencies.CTC_Service,'P')>0 ORDER BY CTY_Name_D;
-- @@ select
-- countries offered under a payment service, no sort, French names
SELECT DISTINCTROW Countries.CTY_Code, Countries.CTY_Name_F, CTY_Name_F AS CTY_Name FROM Countries INNER JOIN CountryCurrencies ON Countries.CTY_Code=CountryCurrencies.CTC_Country WHERE Instr(CountryCurrencies.CTC_Service,'B')>0;
-- @@ select
-- all currencies of the amount currency box
SELECT DISTINCTROW Currencies.CRY_Code, CRY_Description_D, CRY_Description_D AS CRY_Description FROM Currencies ORDER BY CRY_Description_D;
-- @@ select
-- currencies of the recipient of a country under a service
SELECT DISTINCTROW Currencies.CRY_Code, CRY_Description_E, CRY_Description_E AS CRY_Description FROM Currencies INNER JOIN CountryCurrencies ON Currencies.CRY_Code=CountryCurrencies.CTC_Currency WHERE Instr(CountryCurrencies.CTC_Service,'P')>0 AND CountryCurrencies.CTC_Country='DE' ;
-- @@ select rows=currencies_union cols=CRY_Code
-- amount currencies of a country with the debit account's own currency
SELECT DISTINCTROW Currencies.CRY_Code, CRY_Description_D, CRY_Description_D AS CRY_Description FROM Currencies INNER JOIN CountryCurrencies ON Currencies.CRY_Code=CountryCurrencies.CTC_Currency WHERE Instr(CountryCurrencies.CTC_Service,'P')>0 AND CountryCurrencies.CTC_Country='DE' UNION SELECT DISTINCTROW Currencies.CRY_Code, CRY_Description_D, CRY_Description_D AS CRY_Description FROM Currencies WHERE CRY_Code='CHF' ORDER BY CRY_Code;

-- ======================================================================================
-- Payment editing window, order files
-- ======================================================================================
-- @@ select rows=debitor_count
-- number of debit accounts (payment editing window)
SELECT COUNT(DEB_Id) AS DEB_CountDebitor FROM Debitors;
-- @@ select session
-- payments tab: open payments of bank debit accounts, filtered
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((Payments.PAY_State <6) AND (UserDebitors.USD_BankId Is Not Null) AND (PAY_Type = 2) ) ORDER BY PAY_DueDate Asc;
-- @@ select session rows=payments_tab_post cols=PAY_Id
-- payments tab: open payments of postal debit accounts
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((Payments.PAY_State <6) AND (UserDebitors.USD_BankId Is Null) ) ORDER BY PAY_Id;
-- @@ select rows=templates_all cols=PAY_Id,CTY_Name
-- templates tab: all templates, country-name sort descending
SELECT DISTINCTROW PTM_Id As PAY_Id, PTM_ClientId AS USD_ClientId, PTM_CreditorId As PAY_CreditorId, PTM_CountryCode As PAY_CountryCode, PTM_BookingTextId As PAY_BookingTextId,  PTM_SortCriteriaId As PAY_SortCriteriaId, PTM_Type As PAY_Type,  PTM_SubType As PAY_SubType, PTM_AmountCHF As PAY_AmountCHF, PTM_AmountFC As PAY_AmountFC,  PTM_AmountInCHF As PAY_AmountInCHF, PTM_ReferenceNr As PAY_ReferenceNr,  PTM_Communication1 As PAY_Communication1, PTM_Communication2 As PAY_Communication2, PTM_Communication3 As PAY_Communication3, PTM_Communication4 As PAY_Communication4, PTM_Communication5 As PAY_Communication5,  PTM_Instruction1 As PAY_Instruction1, PTM_Instruction2 As PAY_Instruction2, PTM_Instruction3 As PAY_Instruction3, IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PTM_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2) AS PAY_BeneficiaryCity, PTM_Instruction4 As PAY_Instruction4, PTM_Instruction5 As PAY_Instruction5,  PTM_Beneficiary1 As PAY_Beneficiary1, PTM_Beneficiary2 As PAY_Beneficiary2,  PTM_Salary As PAY_Salary, PTM_PersonalDelivery As PAY_PersonalDelivery,  PTM_CurrencyCode AS PAY_CurrencyCode, PTM_CurrencyCodeRecipient AS PAY_CurrencyCodeRecipient, PTM_TaxRate as PAY_TaxRate, PTM_Bookingtext as PAY_Bookingtext, PTM_CostCenter as PAY_CostCenter, PTM_ProductUnit as PAY_ProductUnit, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNK_ClearingNr as BNKCRE_ClearingNr, BNK_PostAccountNr As BNKCRE_PostAccountNr, BNK_Name As BNKCRE_Name, BNK_Address1 As BNKCRE_Address1, BNK_Address2 As BNKCRE_Address2, BNK_ZIP As BNKCRE_ZIP, BNK_City As BNKCRE_City, BNK_Foreign As BNKCRE_Foreign, BNK_SWIFT AS BNKCRE_SWIFT, BOK_Text, SCT_Text FROM (Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (Countries RIGHT JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Currencies RIGHT JOIN PmntTemplates ON Currencies.CRY_Code = PmntTemplates.PTM_CurrencyCode) ON BookingTexts.BOK_Id = PmntTemplates.PTM_BookingTextId) ON SortCriterias.SCT_Id = PmntTemplates.PTM_SortCriteriaId) ON Countries.CTY_Code = PmntTemplates.PTM_CountryCode) ON Creditors.CRE_Id = PmntTemplates.PTM_CreditorId  WHERE PTM_ClientId=1 ORDER BY CTY_Name_D DESC;
-- @@ select
-- templates tab: templates of bank debit accounts, filtered
SELECT DISTINCTROW PTM_Id As PAY_Id, PTM_ClientId AS USD_ClientId, PTM_CreditorId As PAY_CreditorId, PTM_CountryCode As PAY_CountryCode, PTM_BookingTextId As PAY_BookingTextId,  PTM_SortCriteriaId As PAY_SortCriteriaId, PTM_Type As PAY_Type,  PTM_SubType As PAY_SubType, PTM_AmountCHF As PAY_AmountCHF, PTM_AmountFC As PAY_AmountFC,  PTM_AmountInCHF As PAY_AmountInCHF, PTM_ReferenceNr As PAY_ReferenceNr,  PTM_Communication1 As PAY_Communication1, PTM_Communication2 As PAY_Communication2, PTM_Communication3 As PAY_Communication3, PTM_Communication4 As PAY_Communication4, PTM_Communication5 As PAY_Communication5,  PTM_Instruction1 As PAY_Instruction1, PTM_Instruction2 As PAY_Instruction2, PTM_Instruction3 As PAY_Instruction3, IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PTM_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2) AS PAY_BeneficiaryCity, PTM_Instruction4 As PAY_Instruction4, PTM_Instruction5 As PAY_Instruction5,  PTM_Beneficiary1 As PAY_Beneficiary1, PTM_Beneficiary2 As PAY_Beneficiary2,  PTM_Salary As PAY_Salary, PTM_PersonalDelivery As PAY_PersonalDelivery,  PTM_CurrencyCode AS PAY_CurrencyCode, PTM_CurrencyCodeRecipient AS PAY_CurrencyCodeRecipient, PTM_TaxRate as PAY_TaxRate, PTM_Bookingtext as PAY_Bookingtext, PTM_CostCenter as PAY_CostCenter, PTM_ProductUnit as PAY_ProductUnit, CTY_CurrencyCode, CTY_Name_E AS CTY_Name,CTY_Name_E, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNK_ClearingNr as BNKCRE_ClearingNr, BNK_PostAccountNr As BNKCRE_PostAccountNr, BNK_Name As BNKCRE_Name, BNK_Address1 As BNKCRE_Address1, BNK_Address2 As BNKCRE_Address2, BNK_ZIP As BNKCRE_ZIP, BNK_City As BNKCRE_City, BNK_Foreign As BNKCRE_Foreign, BNK_SWIFT AS BNKCRE_SWIFT, BOK_Text, SCT_Text FROM (Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (Countries RIGHT JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Currencies RIGHT JOIN PmntTemplates ON Currencies.CRY_Code = PmntTemplates.PTM_CurrencyCode) ON BookingTexts.BOK_Id = PmntTemplates.PTM_BookingTextId) ON SortCriterias.SCT_Id = PmntTemplates.PTM_SortCriteriaId) ON Countries.CTY_Code = PmntTemplates.PTM_CountryCode) ON Creditors.CRE_Id = PmntTemplates.PTM_CreditorId  WHERE PTM_ClientId=1 AND (PmntTemplates.PTM_SubType > 200) AND (PTM_Type = 7) ORDER BY PAY_BeneficiaryName;
-- @@ select
-- templates tab: templates of postal debit accounts
SELECT DISTINCTROW PTM_Id As PAY_Id, PTM_ClientId AS USD_ClientId, PTM_CreditorId As PAY_CreditorId, PTM_CountryCode As PAY_CountryCode, PTM_BookingTextId As PAY_BookingTextId,  PTM_SortCriteriaId As PAY_SortCriteriaId, PTM_Type As PAY_Type,  PTM_SubType As PAY_SubType, PTM_AmountCHF As PAY_AmountCHF, PTM_AmountFC As PAY_AmountFC,  PTM_AmountInCHF As PAY_AmountInCHF, PTM_ReferenceNr As PAY_ReferenceNr,  PTM_Communication1 As PAY_Communication1, PTM_Communication2 As PAY_Communication2, PTM_Communication3 As PAY_Communication3, PTM_Communication4 As PAY_Communication4, PTM_Communication5 As PAY_Communication5,  PTM_Instruction1 As PAY_Instruction1, PTM_Instruction2 As PAY_Instruction2, PTM_Instruction3 As PAY_Instruction3, IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PTM_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2) AS PAY_BeneficiaryCity, PTM_Instruction4 As PAY_Instruction4, PTM_Instruction5 As PAY_Instruction5,  PTM_Beneficiary1 As PAY_Beneficiary1, PTM_Beneficiary2 As PAY_Beneficiary2,  PTM_Salary As PAY_Salary, PTM_PersonalDelivery As PAY_PersonalDelivery,  PTM_CurrencyCode AS PAY_CurrencyCode, PTM_CurrencyCodeRecipient AS PAY_CurrencyCodeRecipient, PTM_TaxRate as PAY_TaxRate, PTM_Bookingtext as PAY_Bookingtext, PTM_CostCenter as PAY_CostCenter, PTM_ProductUnit as PAY_ProductUnit, CTY_CurrencyCode, CTY_Name_I AS CTY_Name,CTY_Name_I, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNK_ClearingNr as BNKCRE_ClearingNr, BNK_PostAccountNr As BNKCRE_PostAccountNr, BNK_Name As BNKCRE_Name, BNK_Address1 As BNKCRE_Address1, BNK_Address2 As BNKCRE_Address2, BNK_ZIP As BNKCRE_ZIP, BNK_City As BNKCRE_City, BNK_Foreign As BNKCRE_Foreign, BNK_SWIFT AS BNKCRE_SWIFT, BOK_Text, SCT_Text FROM (Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (Countries RIGHT JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Currencies RIGHT JOIN PmntTemplates ON Currencies.CRY_Code = PmntTemplates.PTM_CurrencyCode) ON BookingTexts.BOK_Id = PmntTemplates.PTM_BookingTextId) ON SortCriterias.SCT_Id = PmntTemplates.PTM_SortCriteriaId) ON Countries.CTY_Code = PmntTemplates.PTM_CountryCode) ON Creditors.CRE_Id = PmntTemplates.PTM_CreditorId  WHERE PTM_ClientId=1 AND (PmntTemplates.PTM_SubType < 200) ;
-- @@ select
-- templates tab: all templates with a filter
SELECT DISTINCTROW PTM_Id As PAY_Id, PTM_ClientId AS USD_ClientId, PTM_CreditorId As PAY_CreditorId, PTM_CountryCode As PAY_CountryCode, PTM_BookingTextId As PAY_BookingTextId,  PTM_SortCriteriaId As PAY_SortCriteriaId, PTM_Type As PAY_Type,  PTM_SubType As PAY_SubType, PTM_AmountCHF As PAY_AmountCHF, PTM_AmountFC As PAY_AmountFC,  PTM_AmountInCHF As PAY_AmountInCHF, PTM_ReferenceNr As PAY_ReferenceNr,  PTM_Communication1 As PAY_Communication1, PTM_Communication2 As PAY_Communication2, PTM_Communication3 As PAY_Communication3, PTM_Communication4 As PAY_Communication4, PTM_Communication5 As PAY_Communication5,  PTM_Instruction1 As PAY_Instruction1, PTM_Instruction2 As PAY_Instruction2, PTM_Instruction3 As PAY_Instruction3, IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PTM_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2) AS PAY_BeneficiaryCity, PTM_Instruction4 As PAY_Instruction4, PTM_Instruction5 As PAY_Instruction5,  PTM_Beneficiary1 As PAY_Beneficiary1, PTM_Beneficiary2 As PAY_Beneficiary2,  PTM_Salary As PAY_Salary, PTM_PersonalDelivery As PAY_PersonalDelivery,  PTM_CurrencyCode AS PAY_CurrencyCode, PTM_CurrencyCodeRecipient AS PAY_CurrencyCodeRecipient, PTM_TaxRate as PAY_TaxRate, PTM_Bookingtext as PAY_Bookingtext, PTM_CostCenter as PAY_CostCenter, PTM_ProductUnit as PAY_ProductUnit, CTY_CurrencyCode, CTY_Name_F AS CTY_Name,CTY_Name_F, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNK_ClearingNr as BNKCRE_ClearingNr, BNK_PostAccountNr As BNKCRE_PostAccountNr, BNK_Name As BNKCRE_Name, BNK_Address1 As BNKCRE_Address1, BNK_Address2 As BNKCRE_Address2, BNK_ZIP As BNKCRE_ZIP, BNK_City As BNKCRE_City, BNK_Foreign As BNKCRE_Foreign, BNK_SWIFT AS BNKCRE_SWIFT, BOK_Text, SCT_Text FROM (Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (Countries RIGHT JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Currencies RIGHT JOIN PmntTemplates ON Currencies.CRY_Code = PmntTemplates.PTM_CurrencyCode) ON BookingTexts.BOK_Id = PmntTemplates.PTM_BookingTextId) ON SortCriterias.SCT_Id = PmntTemplates.PTM_SortCriteriaId) ON Countries.CTY_Code = PmntTemplates.PTM_CountryCode) ON Creditors.CRE_Id = PmntTemplates.PTM_CreditorId  WHERE PTM_ClientId=1 AND (PTM_Type = 2) ;
-- @@ select rows=debitors_admin cols=DEB_Id
-- debit-accounts tab of an administrator
SELECT DISTINCTROW DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,  DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_Saldo, DEB_SaldoDateTime, DEB_CurrencyCode, BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, CON_Id, CON_ContractNr, CON_Institute, CON_Type, ESI_ESRNr FROM Banks RIGHT JOIN (Contracts RIGHT JOIN (Debitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId=Debitors.DEB_Id) ON Contracts.CON_Id = Debitors.DEB_ContractId) ON Banks.BNK_Id = Debitors.DEB_BankId WHERE DEB_ClientId=1 ORDER BY DEB_AccountNr;
-- @@ select rows=debitors_user_bank cols=DEB_Id
-- debit-accounts tab of a user, bank accounts
SELECT DISTINCTROW DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,  DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_Saldo, DEB_SaldoDateTime, DEB_CurrencyCode, BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, CON_Id, CON_ContractNr, CON_Institute, CON_Type, ESI_ESRNr FROM (Banks RIGHT JOIN (Contracts RIGHT JOIN (Debitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId=Debitors.DEB_Id) ON Contracts.CON_Id = Debitors.DEB_ContractId) ON Banks.BNK_Id = Debitors.DEB_BankId) INNER JOIN Authorisations ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE (Debitors.DEB_BankId IS NOT Null) AND DEB_ClientId=1 AND (AUT_UserId = 2) ;
-- @@ select
-- debit-accounts tab of a user, postal accounts with a filter
SELECT DISTINCTROW DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,  DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_Saldo, DEB_SaldoDateTime, DEB_CurrencyCode, BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, CON_Id, CON_ContractNr, CON_Institute, CON_Type, ESI_ESRNr FROM (Banks RIGHT JOIN (Contracts RIGHT JOIN (Debitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId=Debitors.DEB_Id) ON Contracts.CON_Id = Debitors.DEB_ContractId) ON Banks.BNK_Id = Debitors.DEB_BankId) INNER JOIN Authorisations ON Debitors.DEB_Id = Authorisations.AUT_DebitorId WHERE (Debitors.DEB_BankId IS Null) AND DEB_ClientId=1 AND DEB_AccountNr LIKE '30*' AND (AUT_UserId = 2) ORDER BY DEB_Description1 Desc;
-- @@ select
-- archive tab: all archived payments
SELECT DISTINCTROW PAY_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name, SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber, USRSIG_Entered, USRSIG_FirstSignature, USRSIG_SecondSignature FROM Archive WHERE CLI_Id=1 ;
-- @@ select
-- archive tab: archived bank payments, filtered and sorted
SELECT DISTINCTROW PAY_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name, SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber, USRSIG_Entered, USRSIG_FirstSignature, USRSIG_SecondSignature FROM Archive WHERE CLI_Id=1 AND (ORD_Type = 0 OR ORD_Type = 2 OR ORD_Type = 10 OR ORD_Type = 8)  AND (PAY_DueDate >= #1/1/2023 0:0:0 AM#)  ORDER BY PAY_DueDate Desc;
-- @@ select
-- archive tab: archived postal payments
SELECT DISTINCTROW PAY_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name, SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber, USRSIG_Entered, USRSIG_FirstSignature, USRSIG_SecondSignature FROM Archive WHERE CLI_Id=1 AND (ORD_Type = 1 OR ORD_Type = 9)  ORDER BY IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Asc;
-- @@ select rows=dta_payments cols=CRE_Name
-- payments of a bank order for the DTA file writer
SELECT DISTINCTROW BanksDebitor.BNK_ClearingNr as DEBBNK_ClearingNr, DEB_AccountNr, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_HostId, PAY_CurrencyCode, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City,  BOK_Text, Banks.BNK_ClearingNr, Banks.BNK_PostAccountNr, Banks.BNK_Name, Banks.BNK_Address1, Banks.BNK_Address2, Banks.BNK_ZIP, Banks.BNK_City, Banks.BNK_SWIFT  FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN ((Banks AS BanksDebitor INNER JOIN Debitors ON BanksDebitor.BNK_Id = Debitors.DEB_BankId) INNER JOIN (BookingTexts RIGHT JOIN Payments ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE (ORD_Id=1) And (Debitors.DEB_BankId Is Not Null) ORDER BY BanksDebitor.BNK_ClearingNr, PAY_DueDate;
-- @@ select
-- order row of the file writers
SELECT DISTINCTROW ORD_State, ORD_TransmitDate, ORD_FileName FROM Orders WHERE ORD_Id=1;
-- @@ select rows=ezag_payments cols=PAY_Id,SOD_ReferenceId
-- payments of a postal order for the postal file writer
SELECT DISTINCTROW DEB_ContractId, DEB_AccountNr, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, PAY_Id, PAY_SubOrderId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_ErrorCode, PAY_HostId,  BOK_Text,  CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City,  BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City , BNK_Foreign, BNK_SWIFT, SOD_Id, SOD_ReferenceId FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (Debitors INNER JOIN (BookingTexts RIGHT JOIN Payments ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_Id = 2 ORDER BY SOD_Id, PAY_Id;
-- @@ select
-- postal order numbers used for a contract
SELECT SAD_DueDate, SAD_ContractId, SAD_ReferenceId FROM SADArchive WHERE SAD_ContractId=20;

-- ======================================================================================
-- Order creation, transmission and the order dispatch window
-- ======================================================================================
-- @@ select rows=suborder_count
-- number of sub-orders of an order
SELECT COUNT(SOD_Id) AS CountSubOrders FROM Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE ORD_Id=2;
-- @@ select session rows=suborder_payments_summary cols=PAY_CurrencyCode,USD_AccountNr
-- due dates, currencies and debit accounts of a sub-order's payments (an order row of the list)
SELECT DISTINCT PAY_DueDate, PAY_CurrencyCode, USD_AccountNr FROM Payments LEFT JOIN UserDebitors ON Payments.PAY_DebitorId = UserDebitors.USD_DebitorId WHERE PAY_SubOrderId=1;
-- @@ select rows=first_suborder
-- the first sub-order of an order (made current after the order was created)
SELECT SOD_Id FROM SubOrders WHERE SOD_OrderId=3 ORDER BY SOD_Id;
-- @@ exec rows=order_deleted
-- an order row deleted after it was archived
-- check: SELECT COUNT(*) FROM Orders WHERE ORD_Id=3
DELETE ORD_ID FROM Orders WHERE ORD_ID=3;
-- @@ exec
-- a sub-order row deleted after it was archived
DELETE SOD_ID FROM SubOrders WHERE SOD_ID=4;
-- @@ select
-- orders opened to add a new order
SELECT ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_Filename, ORD_OriginalFileName FROM Orders;
-- @@ select
-- sub-orders of a new order
SELECT SOD_Id, SOD_OrderId, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId, SOD_TaxAccountNr, SOD_TotAmount FROM SubOrders WHERE SOD_OrderId=5;
-- @@ exec rows=payment_taken_into_order
-- a payment taken into a sub-order with a new due date
-- check: SELECT PAY_SubOrderId, PAY_State, PAY_DueDate FROM Payments WHERE PAY_Id=1003
UPDATE Payments SET PAY_SubOrderId=1, PAY_State=4, PAY_DueDate=#3/28/2024 0:0:0 AM# WHERE PAY_Id=1003;
-- @@ exec
-- a payment taken out of its order
UPDATE Payments SET PAY_SubOrderId=NULL, PAY_State=3 WHERE PAY_Id=1003;
-- @@ select rows=next_order_name
-- highest order name of today over orders and archive (default order name)
SELECT Max(ORD_Description) AS MaxValue_Description FROM Orders WHERE (ORD_Description Like '241212##') AND ORD_ClientId=1 UNION ALL SELECT Max(ORD_Description) AS MaxValue_Description FROM Archive WHERE (ORD_Description Like '241212##') AND CLI_Id=1;
-- @@ select
-- DTA sender and order identification of the client
SELECT DTA_SenderIdentification, DTA_OrderIdentification FROM Telekurs WHERE DTA_ClientId=1;
-- @@ select rows=order_name_count
-- orders of the client with the typed name (letter case ignored)
SELECT COUNT(ORD_Description) AS CountDescription FROM Orders WHERE ORD_Description = 'lohn märz' AND ORD_ClientId=1;
-- @@ select
-- order row opened to write its file again
SELECT ORD_Id, ORD_Description, ORD_TotPayments, ORD_State, ORD_Type, ORD_Filename FROM Orders WHERE ORD_Id=1;
-- @@ select
-- amounts per currency of an order
SELECT DISTINCTROW PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_CurrencyCode, DEB_BankId, CTY_CurrencyCode FROM Currencies RIGHT JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN (Debitors INNER JOIN (Countries RIGHT JOIN Payments ON Countries.CTY_Code = Payments.PAY_CountryCode) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode WHERE ORD_Id=1;
-- @@ select rows=order_institute cols=BNK_Name
-- bank of an order's debit accounts
SELECT DISTINCT BNK_Name, BNK_Address1 FROM Banks INNER JOIN (Debitors INNER JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Banks.BNK_Id = Debitors.DEB_BankId WHERE ORD_Id=1;
-- @@ select
-- bank entry of an order
SELECT DISTINCT BNK_Name, BNK_Address1 FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks INNER JOIN Debitors ON Banks.BNK_Id = Debitors.DEB_BankId) INNER JOIN Payments ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_Id=1;
-- @@ select
-- contract institute and type of a postal order
SELECT DISTINCT Contracts.CON_Institute, Contracts.CON_Type FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Contracts INNER JOIN Debitors ON Contracts.CON_Id = Debitors.DEB_ContractId) INNER JOIN Payments ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_Id=2;
-- @@ select rows=order_contracts
-- contracts of an order
SELECT DISTINCT CON_ContractNr, CON_Institute, CON_Type FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Contracts INNER JOIN Debitors ON Contracts.CON_Id = Debitors.DEB_ContractId) INNER JOIN Payments ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_Id=2;
-- @@ exec
-- order accepted by the bank
UPDATE Orders SET ORD_State=4 WHERE ORD_Id=1
-- @@ select session rows=orders_list_all cols=ORD_Id,SOD_Id,SOD_TotPayments,SOD_TotAmount
-- own orders of the order dispatch window, all types, with their sub-orders
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, (SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, (SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE (ORD_ClientId=1) AND (ORD_Type <8)  ORDER BY ORD_Description Asc, SOD_Id;
-- @@ select session
-- own bank orders of the order dispatch window, accepted orders hidden
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, (SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, (SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE (ORD_ClientId=1) AND ((ORD_Type=0 OR ORD_Type=2)) AND ORD_State<>4;
-- @@ select session
-- own postal orders of the order dispatch window
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, (SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, (SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE (ORD_ClientId=1) AND (ORD_Type=1) ORDER BY ORD_TransmitDate Desc;
-- @@ select session
-- imported orders of the order dispatch window
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName, SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, (SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, (SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE (ORD_ClientId=1) AND (ORD_Type>=8) ;
-- @@ select session
-- imported bank orders, accepted orders hidden
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName, SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, (SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, (SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE (ORD_ClientId=1) AND (ORD_Type=8)  AND ORD_State<>4;
-- @@ select session
-- imported postal orders
SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_BuildDate, ORD_ConfirmDate, ORD_TransmitDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName, SOD_Id, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, USD_AccountNr, SOD_TaxAccountNr, (SELECT COUNT(PAY_Id) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotPayments, (SELECT SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC)) FROM Payments WHERE PAY_SubOrderId=SOD_Id) AS SOD_TotAmount FROM Orders INNER JOIN (SubOrders LEFT JOIN UserDebitors ON SubOrders.SOD_DebitorId = UserDebitors.USD_DebitorId) ON Orders.ORD_Id = SubOrders.SOD_OrderId WHERE (ORD_ClientId=1) AND (ORD_Type=9) ;
-- @@ select session rows=ready_postal cols=PAY_Id
-- released payments of postal debit accounts (order dispatch window)
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((ISNULL(USD_BankId) AND PAY_State =3)) ORDER BY PAY_DueDate;
-- @@ select session
-- released payments of bank debit accounts, filtered
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((NOT ISNULL(USD_BankId) AND PAY_State =3) AND (BOK_Text = 'Miete'));
-- @@ select session
-- released payments of every debit account
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND ((PAY_State =3));
-- @@ select
-- debit accounts of an order (DTA order print)
SELECT DISTINCT PAY_DebitorId FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_Id=1;
-- @@ exec printdb
-- DTA print details emptied (print database)
DELETE FROM DTADtl
-- @@ exec printdb
-- DTA print header emptied (print database)
DELETE FROM DTAHdr
-- @@ exec extdb rows=dta_print_details
-- DTA print details: totals per currency of a debit account's foreign payments
-- check: SELECT SortOrder, Id, CurrencyCode, Amount FROM DTADtl ORDER BY SortOrder
INSERT INTO DTADtl (SortOrder, Id, CurrencyCode, Amount) IN '%EXTERNAL_DB%' SELECT IIf(PAY_CurrencyCode='CHF',0,1) AS Espr1, First(Orders.ORD_Id) AS FirsOfORD_Id, First(Payments.PAY_CurrencyCode) AS FirstOfPAY_CurrencyCode, Sum(IIf(PAY_AmountInCHF, PAY_AmountCHF,PAY_AmountFC)) AS Espr2 FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN (Currencies INNER JOIN Payments ON Currencies.CRY_Code = Payments.PAY_CurrencyCode) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_ID=1 AND PAY_DebitorId=10 AND (PAY_Type=4 OR PAY_Type=5) GROUP BY PAY_CurrencyCode;
-- @@ select rows=esr_total
-- ESR total of a debit account in an order
SELECT SUM(PAY_AmountCHF) AS Amount FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id=Payments.PAY_SubOrderID WHERE ORD_ID=1 AND PAY_DebitorId=10 AND PAY_Type=2;
-- @@ exec extdb session rows=dta_print_header
-- DTA print header of a debit account, with a common due date
-- check: SELECT ORD_Id, PAY_DueDate, USD_AccountNr, AmountTA826, AmountTA827 FROM DTAHdr
INSERT INTO DTAHdr (ORD_Id, ORD_TransmitDate, PAY_DueDate, USD_AccountNr, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, AmountTA826, AmountTA827) IN '%EXTERNAL_DB%' SELECT TOP 1 ORD_Id, ORD_TransmitDate, #3/28/2024 0:0:0 AM#, USD_AccountNr, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, 350.5, 1200 FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Payments INNER JOIN UserDebitors ON Payments.PAY_DebitorId = UserDebitors.USD_DebitorId) INNER JOIN Banks ON UserDebitors.USD_BankId = Banks.BNK_Id) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_ID=1 AND PAY_DebitorId=10;
-- @@ exec extdb session
-- DTA print header of a debit account, each payment's own due date
INSERT INTO DTAHdr (ORD_Id, ORD_TransmitDate, PAY_DueDate, USD_AccountNr, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, AmountTA826, AmountTA827) IN '%EXTERNAL_DB%' SELECT TOP 1 ORD_Id, ORD_TransmitDate, PAY_DueDate, USD_AccountNr, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, 350.5, 1200 FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Payments INNER JOIN UserDebitors ON Payments.PAY_DebitorId = UserDebitors.USD_DebitorId) INNER JOIN Banks ON UserDebitors.USD_BankId = Banks.BNK_Id) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_ID=1 AND PAY_DebitorId=10;
-- @@ select
-- signatures of a payment (payment print)
SELECT DISTINCTROW USR_Name, USR_FirstName, SIG_AuthorisationRight, SIG_TimeStamp FROM Users INNER JOIN Signatures ON Users.USR_Id = Signatures.SIG_UserId WHERE SIG_PaymentId = 1001 ORDER BY SIG_TimeStamp;
-- @@ exec extdb session rows=ordall_print
-- order print: the payments of a whole own order into the print table
-- check: SELECT ORD_Id, SOD_Id, PAY_AmountCHF, CRE_Name FROM OrdAll ORDER BY PAY_AmountCHF
INSERT INTO OrdAll IN '%EXTERNAL_DB%' SELECT ORD_Id, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_FileName, SOD_Id, SOD_ReferenceId, PAY_DebitorId, PAY_CountryCode, PAY_Type, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2, PAY_HostId, PAY_CurrencyCode, USD_BankId, USD_AccountNr, USD_Name, CTY_CurrencyCode, CRE_Name, CRE_ZIP, CRE_City FROM Creditors INNER JOIN (UserDebitors INNER JOIN (Currencies RIGHT JOIN (Countries RIGHT JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode) ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId WHERE ORD_ID=1  AND ORD_Type<8 
-- @@ exec extdb session
-- order print: the payments of one imported sub-order into the print table
INSERT INTO OrdAll IN '%EXTERNAL_DB%' SELECT ORD_Id, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_FileName, SOD_Id, SOD_ReferenceId, PAY_DebitorId, PAY_CountryCode, PAY_Type, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2, PAY_HostId, PAY_CurrencyCode, USD_BankId, USD_AccountNr, USD_Name, CTY_CurrencyCode, CRE_Name, CRE_ZIP, CRE_City FROM Creditors INNER JOIN (UserDebitors INNER JOIN (Currencies RIGHT JOIN (Countries RIGHT JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode) ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId WHERE SOD_Id=3  AND ORD_Type>=8 
-- @@ exec
-- totals of an order after payments were taken out
UPDATE Orders SET ORD_TotPayments=2, ORD_TotAmountCHF=1350.500, ORD_Type=0 WHERE ORD_Id=1;
-- @@ select
-- the current sub-order opened for its totals
SELECT SOD_Id, SOD_OrderId, SOD_ReferenceId, SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId, SOD_TaxAccountNr, SOD_TotAmount FROM SubOrders WHERE SOD_Id=1;
-- @@ exec rows=order_payments_released
-- payments of a whole order set back to erroneous
-- check: SELECT PAY_Id, PAY_State, PAY_SubOrderId, PAY_HostId FROM Payments WHERE PAY_Id IN (1001, 1002) ORDER BY PAY_Id
UPDATE Orders INNER JOIN (SubOrders INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Orders.ORD_Id = SubOrders.SOD_OrderId SET PAY_State=5, PAY_SubOrderId=Null, PAY_HostId=Null WHERE ORD_Id=1;
-- @@ exec
-- payments of one sub-order set back to erroneous
UPDATE Payments SET PAY_State=5, PAY_SubOrderId=Null, PAY_HostId=Null WHERE PAY_SubOrderId=2;
-- @@ exec
-- selected payments taken out of a sub-order
UPDATE Orders INNER JOIN (SubOrders INNER JOIN Payments ON SubOrders.SOD_Id=Payments.PAY_SubOrderId) ON Orders.ORD_Id=SubOrders.SOD_OrderId SET PAY_SubOrderId = Null, PAY_State = 3 WHERE PAY_SubOrderId = 2;
-- @@ select
-- number of sub-orders left in an order
SELECT COUNT(SOD_Id) AS CountSubOrder FROM SubOrders WHERE SOD_OrderId=2;
-- @@ exec
-- order totals reduced by the payments taken out
UPDATE Orders SET ORD_TotPayments = 1, ORD_TotAmountCHF = 99.950 WHERE ORD_Id=2;

-- ======================================================================================
-- ESR credits, external order import, foreign and bank slips
-- ======================================================================================
-- @@ exec
-- state of an order changed in the order dispatch window
UPDATE Orders SET ORD_State=4 WHERE ORD_Id=1;
-- @@ select session
-- ESR debit accounts of the session with a participant number
SELECT DISTINCTROW UserDebitors.*, Contracts.CON_Institute, Contracts.CON_Type, ESRInfo.ESI_ESRNr FROM Contracts RIGHT JOIN (UserDebitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId = UserDebitors.USD_DebitorId) ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE ESI_ESRNr='01-12345-6';
-- @@ select session
-- ESR debit accounts of the session that have a participant number
SELECT DISTINCTROW UserDebitors.*, Contracts.CON_Institute, Contracts.CON_Type, ESRInfo.ESI_ESRNr FROM Contracts RIGHT JOIN (UserDebitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId = UserDebitors.USD_DebitorId) ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE ESI_ESRNR>'';
-- @@ select
-- debit accounts with their ESR participant number (ESR credit reading)
SELECT DISTINCTROW Debitors.*, ESRInfo.ESI_ESRNr FROM Debitors INNER JOIN ESRInfo ON Debitors.DEB_Id=ESRInfo.ESI_DebitorId WHERE ESI_ESRNr='01-12345-6';
-- @@ select
-- debit accounts with their ESR participant number, all
SELECT DISTINCTROW Debitors.*, ESRInfo.ESI_ESRNr FROM Debitors INNER JOIN ESRInfo ON Debitors.DEB_Id=ESRInfo.ESI_DebitorId ;
-- @@ select
-- stored ESR credits opened to add the credits of a file
SELECT * FROM ESRPayments
-- @@ select session rows=esr_credits cols=ESR_Id
-- ESR credits of an account (ESR credits window)
SELECT ESRPayments.* FROM UserDebitors INNER JOIN ESRPayments ON ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId  WHERE UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=11 AND ESRPayments.ESR_TransactionType<>'AC'  ORDER BY ESR_DueDate Asc;
-- @@ select session
-- ESR credits of an account of one file date
SELECT ESRPayments.* FROM UserDebitors INNER JOIN ESRPayments ON ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId  WHERE UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=11 AND ESRPayments.ESR_TransactionType<>'AC'  AND (ESR_FileDate=#3/4/2024 0:0:0 AM#);
-- @@ select session rows=esr_file_dates
-- file dates of an account's ESR credits
SELECT ESR_FileDate FROM UserDebitors INNER JOIN ESRPayments ON ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId  WHERE UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=11 AND ESRPayments.ESR_TransactionType<>'AC' GROUP BY ESR_FileDate  ORDER BY ESR_FileDate Desc;
-- @@ select session rows=esr_costs
-- ESR fees of an account
SELECT SUM(ESR_CostAmount) AS ESRPlusCosts FROM UserDebitors INNER JOIN ESRPayments ON ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId  WHERE UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=11 AND ESRPayments.ESR_TransactionType='AC' ;
-- @@ select session
-- every ESR row of an account for printing
SELECT ESRPayments.* FROM UserDebitors INNER JOIN ESRPayments ON ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId  WHERE UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=11  ORDER BY ESR_ReferenceNr;
-- @@ select
-- ESR information of the current account
SELECT DISTINCTROW * FROM ESRInfo WHERE ESI_DebitorId=11
-- @@ select
-- contract of the current ESR account
SELECT * FROM Contracts WHERE CON_Id = 20
-- @@ select
-- credit files per account and date that hold only fees
SELECT SUM(IIF(ESR_TransactionType='AC',0,1)) AS RecordCount, ESR_DebitorId, ESR_FileDate FROM ESRPayments GROUP BY ESR_DebitorId, ESR_FileDate 
-- @@ exec
-- fee rows of a credit file without credits deleted
DELETE FROM ESRPayments WHERE ESR_FileDate=#3/1/2024 0:0:0 AM# AND ESR_DebitorId=11
-- @@ select session
-- ESR credits for the export, one file date, sorted
SELECT DISTINCTROW ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_TransmitDate, ESR_ConfirmDate, ESR_DueDate, ESR_CostAmount, ESR_Comment, ESR_RejectCode, ESR_TransmitReference, ESR_MicrofilmNr, CLI_Name, CLI_Description, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Right, ESRInfo.*, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City FROM Banks RIGHT JOIN (((Clients INNER JOIN UserDebitors ON Clients.CLI_Id = UserDebitors.USD_ClientId) INNER JOIN ESRPayments ON UserDebitors.USD_DebitorId = ESRPayments.ESR_DebitorId) INNER JOIN ESRInfo ON UserDebitors.USD_DebitorId = ESRInfo.ESI_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId  WHERE UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=11 AND ESRPayments.ESR_TransactionType<>'AC'  AND ESR_FileDate=#3/4/2024 0:0:0 AM# ORDER BY ESR_ReferenceNr Asc;
-- @@ select
-- orders already created from an imported file
SELECT ORD_Id FROM Orders WHERE ORD_OriginalFileName='C:\Import\O''Neill\lohn.dta'
-- @@ select rows=import_bank_groups
-- imported payments grouped by debit bank
SELECT Debitors.DEB_BankId, FIRST(Debitors.DEB_AccountNr) AS DEB_AccountNr FROM Payments INNER JOIN Debitors ON Payments.PAY_DebitorId=Debitors.DEB_Id WHERE Payments.PAY_State=12 GROUP BY Debitors.DEB_BankId HAVING NOT ISNULL(Debitors.DEB_BankId)
-- @@ select session
-- imported payments of a debit bank
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (USD_BankId=100 AND PAY_State=12);
-- @@ select rows=import_contract_groups
-- imported payments grouped by postal contract
SELECT Debitors.DEB_ContractId, FIRST(Debitors.DEB_AccountNr) AS DEB_AccountNr, FIRST(Contracts.CON_ContractNr) AS CON_ContractNr FROM (Payments INNER JOIN Debitors ON Payments.PAY_DebitorId=Debitors.DEB_Id) INNER JOIN Contracts ON Debitors.DEB_ContractId=Contracts.CON_Id WHERE Payments.PAY_State=12 GROUP BY Debitors.DEB_ContractId
-- @@ select session
-- imported payments of a postal contract
SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text FROM Currencies RIGHT JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE USD_ClientId=1 AND (USD_ContractId=20 AND PAY_State=12);
-- @@ exec
-- staged imported payments removed after a failed import
DELETE FROM Payments WHERE PAY_State=12
-- @@ select
-- currency by its SAD code
SELECT CRY_Code FROM Currencies WHERE CRY_SADCode=1
-- @@ select
-- currency code checked
SELECT CRY_Code FROM Currencies WHERE CRY_Code='EUR'
-- @@ select
-- country code checked
SELECT CTY_Code FROM Countries WHERE CTY_Code='DE'
-- @@ select
-- country by its SAD code
SELECT CTY_Code FROM Countries WHERE CTY_SADCode=276
-- @@ select session
-- debit account of an imported payment
SELECT USD_DebitorId FROM UserDebitors WHERE USD_ClientId=1 AND USD_AccountNr ='30-12345-6'
-- @@ select
-- booking text of an imported payment (any client)
SELECT * FROM BookingTexts WHERE BOK_Text='miete'
-- @@ select
-- country of an imported foreign payment offered under the service
SELECT DISTINCTROW Countries.CTY_Code FROM Countries INNER JOIN CountryCurrencies ON Countries.CTY_Code=CountryCurrencies.CTC_Country WHERE Instr(CountryCurrencies.CTC_Service,'A')>0 AND Countries!CTY_Code='DE' AND CountryCurrencies.CTC_Currency='EUR'
-- @@ select
-- creditor of an imported payment
SELECT * FROM Creditors WHERE CRE_Id=200
-- @@ select session
-- currency of the debit account of an imported payment
SELECT USD_CurrencyCode FROM UserDebitors WHERE USD_DebitorId=10
-- @@ select
-- countries of an imported payment's service and currency
SELECT DISTINCTROW Countries.CTY_Code, Countries.CTY_Name_D, CTY_Name_D AS CTY_Name FROM Countries INNER JOIN CountryCurrencies ON Countries.CTY_Code=CountryCurrencies.CTC_Country WHERE Instr(CountryCurrencies.CTC_Service,'A')>0 AND CountryCurrencies.CTC_Currency='EUR' ORDER BY CTY_Name_D
-- @@ select
-- countries of an imported payment's service in the account currency
SELECT DISTINCTROW Countries.CTY_Code, Countries.CTY_Name_I, CTY_Name_I AS CTY_Name FROM Countries INNER JOIN CountryCurrencies ON Countries.CTY_Code=CountryCurrencies.CTC_Country WHERE Instr(CountryCurrencies.CTC_Service,'A')>0 ORDER BY CTY_Name_I
-- @@ select
-- domestic creditor by postal account (import)
SELECT * FROM Creditors WHERE CRE_PostAccountNr='01-162-8' AND NOT CRE_Foreign
-- @@ select
-- foreign creditor by postal account (import)
SELECT * FROM Creditors WHERE CRE_PostAccountNr='01-162-8' AND CRE_Foreign
-- @@ select
-- domestic creditor by bank account (import)
SELECT * FROM Creditors WHERE CRE_BankAccountNr='CH93 0076 2011 6238 5295 7' AND NOT CRE_Foreign
-- @@ select
-- foreign creditor by bank account (import)
SELECT * FROM Creditors WHERE CRE_BankAccountNr='DE89370400440532013000' AND CRE_Foreign
-- @@ select
-- creditor by name and address (import)
SELECT * FROM Creditors WHERE CRE_Name='D''Amico SA' AND CRE_Address1='Via Nassa 3' AND CRE_Address2='' AND CRE_ZIP=6900 AND CRE_City='Lugano'
-- @@ select
-- bank by id (import)
SELECT * FROM Banks WHERE BNK_Id=100
-- @@ select
-- foreign bank by SWIFT address (import)
SELECT * FROM Banks WHERE BNK_SWIFT='COBADEFFXXX' AND BNK_Foreign AND NOT BNK_Invalid
-- @@ select
-- foreign bank by bank identification (import)
SELECT * FROM Banks WHERE BNK_ClearingNr='37040044' AND BNK_Foreign AND NOT BNK_Invalid
-- @@ select
-- foreign bank by name and address (import)
SELECT * FROM Banks WHERE BNK_Name='Commerzbank' AND BNK_Address1='' AND BNK_Address2='' AND BNK_ZIP=0 AND BNK_City='Frankfurt' AND BNK_Foreign AND NOT BNK_Invalid
-- @@ select
-- domestic bank by clearing number (import)
SELECT * FROM Banks WHERE BNK_ClearingNr='700' AND NOT BNK_Foreign AND NOT BNK_Invalid
-- @@ select
-- domestic bank by SWIFT address (import)
SELECT * FROM Banks WHERE BNK_SWIFT='ZKBKCHZZ80A' AND NOT BNK_Foreign AND NOT BNK_Invalid
-- @@ select
-- domestic bank by postal account (import)
SELECT * FROM Banks WHERE BNK_PostAccountNr='80-151-4' AND NOT BNK_Foreign AND NOT BNK_Invalid
-- @@ select rows=postal_accounts
-- postal debit accounts of every client (postal settings)
SELECT DEB_AccountNr FROM Debitors WHERE ISNULL(DEB_BankId)

-- ======================================================================================
-- Payment reports, export, settings, backup and bank connectors
-- ======================================================================================
-- @@ select
-- payment report over archived payments of postal accounts
SELECT DISTINCTROW PAY_Id , CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_CurrencyCode, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_SWIFT, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, SOD_ReferenceId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_SWIFT, PAY_CurrencyCodeRecipient, CTY_Name, SCT_Text, BOK_Text, PAY_Type, Archive.PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, IIF(TRIM(PAY_Beneficiary1)='',CRE_Name,PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2)='',CRE_ZIP,0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2)='',CRE_City,PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, USRSIG_Entered, USRSIG_FirstSignature, USRSIG_SecondSignature, CTY_CurrencyCode FROM Archive WHERE ISNULL(BNK_Name) ORDER BY BNK_Name, PAY_DueDate;
-- @@ select
-- payment report over archived payments of bank accounts
SELECT DISTINCTROW PAY_Id , CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_CurrencyCode, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_SWIFT, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, SOD_ReferenceId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_SWIFT, PAY_CurrencyCodeRecipient, CTY_Name, SCT_Text, BOK_Text, PAY_Type, Archive.PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, IIF(TRIM(PAY_Beneficiary1)='',CRE_Name,PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2)='',CRE_ZIP,0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2)='',CRE_City,PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, USRSIG_Entered, USRSIG_FirstSignature, USRSIG_SecondSignature, CTY_CurrencyCode FROM Archive WHERE NOT ISNULL(BNK_Name) ;
-- @@ select session
-- payments of an order for the payment file writers
SELECT DISTINCTROW PAY_DebitorId, PAY_SubType, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Communication1, PAY_UUID, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, USD_BankId, USD_AccountNr FROM Orders INNER JOIN (SubOrders INNER JOIN (Creditors INNER JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Orders.ORD_Id = SubOrders.SOD_OrderId  WHERE ORD_Id = 1;
-- @@ exec extdb
-- export of archived payments: empty table made in the export database
SELECT PAY_Id, CLI_Name, PAY_AmountCHF, PAY_DueDate INTO Quillora IN '%EXTERNAL_DB%' FROM Archive WHERE FALSE
-- @@ exec
-- restore clean-up: signatures
DELETE * FROM Signatures
-- @@ exec
-- restore clean-up: users
DELETE * FROM Users
-- @@ exec
-- restore clean-up: payments waiting for a signature back to entered
UPDATE Payments SET PAY_State=1 WHERE PAY_State = 2
-- @@ exec
-- restore clean-up: imported orders
DELETE * FROM Orders WHERE ORD_Type >= 8
-- @@ select
-- restore clean-up: clients
SELECT CLI_Id FROM Clients
-- @@ exec rows=restore_payments_left
-- restore clean-up: payments of other clients
-- check: SELECT COUNT(*) FROM Payments WHERE PAY_DebitorId=12
DELETE Payments.* FROM Payments, Debitors WHERE DEB_ClientId<>1 AND DEB_Id=PAY_DebitorId
-- @@ exec
-- restore clean-up: debit accounts of other clients
DELETE * FROM Debitors WHERE DEB_ClientId<>1
-- @@ exec
-- restore clean-up: templates of other clients
DELETE * FROM PmntTemplates WHERE PTM_ClientId<>1
-- @@ exec
-- restore clean-up: other clients
DELETE * FROM Clients WHERE CLI_Id<>1
-- @@ select
-- DTA identification of the current client (settings)
SELECT DISTINCTROW DTA_ClientId, DTA_SenderIdentification, DTA_OrderIdentification FROM Telekurs WHERE DTA_ClientId=1;
-- @@ select rows=client_banks cols=BNK_Name
-- banks of the client's debit accounts (settings)
SELECT DISTINCT BNK_Name, BNK_Address1 FROM Banks INNER JOIN Debitors ON Debitors.DEB_BankId = Banks.BNK_Id WHERE Debitors.DEB_ClientId=1 ORDER BY Banks.BNK_Name;
-- @@ select session rows=postal_contracts
-- postal contracts of the client (postal order numbers window)
SELECT DISTINCTROW CON_Id, CON_ContractNr, CON_Type, IIF(CON_Type='LIGHT','Citronia private','Citronia business') AS ContractName FROM Contracts INNER JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId WHERE CON_Institute='CALVENSTROM' AND CON_TYPE<>'VIDEOTEX' AND CON_ClientId=1 ORDER BY IIF(CON_Type='LIGHT',0,1) ASC;
-- @@ select
-- postal order numbers of one contract
SELECT DISTINCTROW SAD_ContractId, SAD_DueDate, SAD_ReferenceId FROM SADArchive WHERE SAD_ContractId=20 ORDER BY SAD_DueDate Desc;
-- @@ select
-- current client for the connector's user data file
SELECT CLI_Id, CLI_Name FROM Clients WHERE CLI_Id=1
-- @@ select
-- file name of a bank order
SELECT ORD_FileName FROM Banks INNER JOIN (Debitors INNER JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Banks.BNK_Id = Debitors.DEB_BankId WHERE ORD_ID=1;
-- @@ select
-- order and contract of a postal order for transmission
SELECT ORD_Description, ORD_FileName, CON_ContractNr, CON_Institute, CON_Type FROM Contracts INNER JOIN (Debitors INNER JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Contracts.CON_Id = Debitors.DEB_ContractId WHERE ORD_ID=2;
-- @@ select
-- contract shown in the contract dialog
SELECT CON_ContractNr, CON_Description, CON_Type FROM Contracts WHERE CON_Id=20;
-- @@ select rows=contract_accounts cols=DEB_Id
-- debit accounts of a postal contract and its placeholder
SELECT CON_ContractNr, DEB_Id, DEB_ContractId, DEB_AccountNr, Debitors.DEB_Description1 FROM Contracts RIGHT JOIN Debitors ON Contracts.CON_Id = Debitors.DEB_ContractId WHERE (CON_ClientId=1) AND ((CON_ContractNr='CALVENSTROM_LIGHT') OR (CON_Id=20));
-- @@ select
-- placeholder contract of the postal connector
SELECT CON_Id FROM Contracts WHERE CON_ContractNr='CALVENSTROM_LIGHT' AND CON_Institute='CALVENSTROM' AND CON_Type='LIGHT' AND CON_ClientId=1;
-- @@ select
-- order opened for transmission
SELECT ORD_Description, ORD_Filename FROM Orders WHERE ORD_Id=1;

-- ======================================================================================
-- Find and filter criteria (FindFirst / FindNext / Filter of a recordset)
-- ======================================================================================
-- @@ criteria on=Clients
-- start-up: the last used client among the installed clients
CLI_Id  = 1
-- @@ criteria on=BookingTexts rows=crit_booking cols=BOK_Id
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
-- @@ criteria on=Clients rows=crit_grid_search cols=CLI_Id
-- type-ahead search of a list by its sort column
CLI_Name LIKE 'BEI*'
-- @@ criteria on=Payments
-- type-ahead search of a payments list sorted by due date
PAY_DueDate LIKE '05.03*'
-- @@ criteria on=Currencies
-- currency description of the debit-account editor
CRY_Code = 'EUR'
-- @@ criteria on=Banks
-- bank of the debit account in the editor's bank table
BNK_Id = 100
-- @@ criteria on=Banks
-- bank by clearing number
BNK_ClearingNr = '700'
-- @@ criteria on=Banks rows=crit_clearing_prefix cols=BNK_Id
-- bank picker: clearing numbers beginning with the typed number
BNK_ClearingNr LIKE '70*'
-- @@ criteria on=Creditors
-- creditors list: the row that was current
CRE_Id = 200
-- @@ criteria on=Creditors
-- domestic creditor by bank account number
CRE_BankAccountNr = 'CH93 0076 2011 6238 5295 7' AND CRE_Foreign = False
-- @@ criteria on=Creditors rows=crit_creditor_post cols=CRE_Id
-- domestic creditor by postal account (blue and red slips)
CRE_PostAccountNr = '01-162-8' AND CRE_Foreign = False
-- @@ criteria on=Banks
-- bank by its postal account
BNK_PostAccountNr = '80-2-2'
-- @@ criteria on=Banks
-- domestic bank by clearing number
BNK_ClearingNr = '700' AND NOT BNK_Foreign
-- @@ criteria on=Beneficiaries rows=crit_beneficiary_prefix cols=BEN_Beneficiary1
-- remembered in-favour-of lines by the leading digits of a reference
LEFT(BEN_ReferenceNr,6)='210000'
-- @@ criteria on=Beneficiaries
-- remembered in-favour-of line of a creditor and reference
BEN_ReferenceNr = '210000' AND BEN_CreditorId = 201
-- @@ criteria on=Creditors rows=crit_creditor_address cols=CRE_Id
-- creditor of a slip without account by name and address
(CRE_Name = 'Müller & Söhne') AND (CRE_Address1 = 'Bahnhofstrasse 1') AND (CRE_ZIP = 8001) AND (CRE_City = 'zürich')
-- @@ criteria on=Creditors
-- creditor of a slip without account, with a second address line
(CRE_Name = 'D''Amico SA') AND (CRE_Address1 = 'Via Nassa 3') AND (CRE_Address2 = 'Casella postale') AND (CRE_ZIP = 6900) AND (CRE_City = 'Lugano')
-- @@ criteria on=Creditors
-- foreign creditor by IBAN
CRE_BankAccountNr = 'DE89370400440532013000' AND CRE_Foreign = True
-- @@ criteria on=Creditors
-- foreign creditor by name and address
(CRE_Name = 'Schmidt GmbH') AND (CRE_Address1 = 'Hauptstr. 5') AND (CRE_ZIP = 0) AND (CRE_City = 'Berlin') AND CRE_Foreign = True
-- @@ criteria on=Banks
-- foreign bank by clearing number
BNK_ClearingNr = 'COBADEFFXXX' AND BNK_FOREIGN
-- @@ criteria on=Currencies
-- currency box: the debit account's currency
CRY_Code = 'CHF'
-- @@ criteria on=Payments
-- payment editing window: the row that was current
PAY_Id = 1001
-- @@ criteria on=Debitors
-- payment editing window: the debit account that was current
DEB_Id = 10
-- @@ criteria on=Payments
-- a debit account about to be deleted still has payments
PAY_DebitorId =10
-- @@ criteria on=SubOrders
-- first sub-order of an order
SOD_OrderId=1
-- @@ criteria on=Orders
-- order dispatch window: the order that was current
ORD_Id = 1
-- @@ criteria on=UserDebitors session
-- ESR credits window: the current account among the ESR accounts
USD_DebitorId=11
-- @@ criteria on=Banks
-- ESR credits window: bank of the current account
BNK_Id = 100
-- @@ criteria on=Payments
-- payment lists: the row that was current after a refresh
PAY_Id = 1002
-- @@ criteria on=Orders
-- payments of one order for the payment file writers
ORD_Id = 1
-- @@ select
-- EZAG writer: the order named in a refusal
SELECT ORD_Description FROM Orders WHERE ORD_Id=1;
-- @@ criteria on=Banks
-- foreign payment: a known foreign bank by its clearing number
BNK_ClearingNr = '37040044' AND BNK_Foreign
-- @@ criteria on=Banks
-- foreign payment: a foreign bank without clearing number named by its SWIFT code
BNK_SWIFT = 'BDLYFRPP' AND BNK_Foreign AND (BNK_ClearingNr IS NULL OR BNK_ClearingNr = '')
