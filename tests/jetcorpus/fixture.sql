-- Data for the corpus test, on a database created from the schema with its reference data.
-- The reference tables the statements depend on are replaced by a few known rows so that the
-- expected results do not change when the reference data grows.
DELETE FROM CountryCurrencies;
DELETE FROM Countries;
DELETE FROM Currencies;
DELETE FROM Bookkeepings;
DELETE FROM ZIP;
DELETE FROM Banks;

INSERT INTO Bookkeepings (BKP_Id, BKP_Name, BKP_Installed) VALUES
    (1, 'Quillora', -1), (2, 'Fremdbuchhaltung', 0);
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (1, 'Muster AG', 'Hauptmandant', 1), (2, 'Beispiel GmbH', 'Zweitmandant', 1),
    (3, 'Fremd AG', 'Andere Buchhaltung', 2);
INSERT INTO Users (USR_Id, USR_ShortName, USR_Password, USR_Name, USR_FirstName, USR_Administrator) VALUES
    (1, 'ADMIN', '', 'Admin', 'Anna', -1), (2, 'MEIER', '', 'Meier', 'Hans', 0),
    (3, 'BAUER', '', 'Bauer', 'Eva', 0);

INSERT INTO Currencies (CRY_Code, CRY_Description_D, CRY_Description_F, CRY_Description_I, CRY_Description_E, CRY_GiroRoundCode, CRY_SADCode) VALUES
    ('CHF', 'Schweizer Franken', 'Franc suisse', 'Franco svizzero', 'Swiss franc', 0.05, 1),
    ('EUR', 'Euro', 'Euro', 'Euro', 'Euro', 0.01, 2),
    ('USD', 'US-Dollar', 'Dollar US', 'Dollaro USA', 'US dollar', 0.01, 3);
INSERT INTO Countries (CTY_Code, CTY_Name_D, CTY_Name_F, CTY_Name_I, CTY_Name_E, CTY_CurrencyCode, CTY_SADCode) VALUES
    ('CH', 'Schweiz', 'Suisse', 'Svizzera', 'Switzerland', 'CHF', 756),
    ('DE', 'Deutschland', 'Allemagne', 'Germania', 'Germany', 'EUR', 276),
    ('FR', 'Frankreich', 'France', 'Francia', 'France', 'EUR', 250);
INSERT INTO CountryCurrencies (CTC_Country, CTC_Currency, CTC_Service) VALUES
    ('CH', 'CHF', 'PB'), ('DE', 'EUR', 'PAB'), ('FR', 'EUR', 'B'), ('DE', 'USD', 'A');

INSERT INTO ZIP (ZIP_Id, ZIP_ZIP, ZIP_City) VALUES
    (1, '8000', 'Zürich'), (2, '8001', 'Zürich'), (3, '8400', 'Winterthur'),
    (4, '8050', 'Zürich Oerlikon'), (5, '8000', 'zürich Altstadt');

INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (100, '700', '80-151-4', 'Zürcher Kantonalbank', 'Bahnhofstr. 9', '', 8001, 'Zürich', 'ZKBKCHZZ80A', 0, 0),
    (101, '235', '', 'UBS Switzerland AG', 'Bahnhofstr. 45', '', 8098, 'Zürich', 'UBSWCHZH80A', 0, 0),
    (102, '9999', '', 'Alte Bank', '', '', 3000, 'Bern', '', 0, -1),
    (103, '37040044', '', 'Commerzbank', '', '', 0, 'Frankfurt', 'COBADEFFXXX', -1, 0),
    (104, '', '80-2-2', 'PostFinance', '', '', 3030, 'Bern', '', 0, 0);

INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, CON_Description) VALUES
    (20, 1, 'CALVENSTROM_LIGHT', 'CALVENSTROM', 'LIGHT', 'Postvertrag'),
    (21, 1, 'TX-1', 'TALVEX', 'BUSINESS', 'E-Banking');

INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode, DEB_Saldo, DEB_SaldoDateTime) VALUES
    (10, 1, 21, 100, 'CH-100-1', 'Lohnkonto', 'Muster AG', 'Seestr. 1', '', 8001, 'Zürich', 'CHF', '1''000.00', '2024-03-01 08:00:00'),
    (11, 1, 20, NULL, '30-12345-6', 'Postkonto', 'Muster AG', 'Seestr. 1', '', 8001, 'Zürich', 'CHF', NULL, NULL),
    (12, 2, NULL, 101, 'CH-200-1', 'Geschäftskonto', 'Beispiel GmbH', 'Weg 2', '', 3000, 'Bern', 'CHF', NULL, NULL);
INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) VALUES
    (2, 10, 2), (2, 11, 1), (2, 12, 3), (3, 10, 1), (1, 10, 3);
INSERT INTO ESRInfo (ESI_DebitorId, ESI_ESRNr) VALUES (10, '01-12345-6'), (11, '01-99999-9');

INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (200, 1, 100, '', 'CH93 0076 2011 6238 5295 7', 'Müller & Söhne', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 0),
    (201, 1, NULL, '01-162-8', '', 'Elektro Meier AG', 'Werkstr. 2', '', 3000, 'Bern', 0),
    (202, 1, 103, '', 'DE89370400440532013000', 'Schmidt GmbH', 'Hauptstr. 5', '', 0, 'Berlin', -1),
    (203, 2, NULL, '01-162-8', '', 'Elektro Meier AG', 'Werkstr. 2', '', 3000, 'Bern', 0);
INSERT INTO Beneficiaries (BEN_CreditorId, BEN_ReferenceNr, BEN_Beneficiary1, BEN_Beneficiary2) VALUES
    (201, '2100001234', 'Elektro Meier', 'Filiale Thun'), (201, '2200009999', 'Meier Service', 'Bern');

INSERT INTO BookingTexts (BOK_Id, BOK_ClientId, BOK_Text) VALUES
    (300, 1, 'Miete'), (301, 1, 'Miete Büro'), (302, 2, 'Miete');
INSERT INTO SortCriterias (SCT_Id, SCT_ClientId, SCT_Text) VALUES
    (400, 1, 'Büro'), (401, 1, 'Chef''s Auslagen');

INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, ORD_OriginalFileName) VALUES
    (1, 1, '24121201', '2024-12-12 09:00:00', '2024-12-12 09:05:00', NULL, 2, 1350.5, 3, 0, 'C:\Orders\24121201.dta', NULL),
    (2, 1, '24121202', '2024-12-12 10:00:00', '2024-12-12 10:05:00', '2024-12-13 07:00:00', 1, 99.95, 4, 1, 'C:\Orders\24121202.txt', NULL),
    (3, 1, 'Lohn März', '2024-03-01 09:00:00', '2024-03-01 09:00:00', NULL, 0, 0, 3, 8, '', 'C:\Import\O''Neill\lohn.dta');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode, SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) VALUES
    (1, 1, 10, '2024-12-13 00:00:00', 'CHF', 'CH-100-1', 0, NULL),
    (2, 2, 11, '2024-03-28 00:00:00', 'CHF', '30-12345-6', 0, 1),
    (3, 3, 10, '2024-03-01 00:00:00', 'CHF', 'CH-100-1', 0, NULL),
    (4, 3, 10, '2024-03-02 00:00:00', 'CHF', 'CH-100-1', 0, NULL);

INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_BookingTextId, PAY_SortCriteriaId, PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Beneficiary1, PAY_Beneficiary2, PAY_HostId, PAY_UUID) VALUES
    (1001, 10, 200, 1, 300, 400, NULL, 'CHF', NULL, 4, 200, 4, '2024-12-13 00:00:00', 1200, 0, -1, '', '', '', 1, 'A1B2C3D4-0001-0001-0001-000000000001'),
    (1002, 10, 202, 1, NULL, NULL, 'DE', 'EUR', 'EUR', 5, 200, 4, '2024-12-14 00:00:00', 0, 150.5, 0, '', 'Hans Müller', 'Berlin', 2, 'A1B2C3D4-0001-0001-0001-000000000002'),
    (1003, 11, 201, NULL, 301, NULL, 'CH', 'CHF', 'CHF', 2, 100, 3, '2024-03-05 00:00:00', 250, 0, -1, '210000123400000000000000017', '', '', NULL, 'A1B2C3D4-0001-0001-0001-000000000003'),
    (1004, 11, 201, 2, NULL, NULL, 'CH', 'CHF', 'CHF', 2, 101, 6, '2024-03-28 00:00:00', 99.95, 0, -1, '', 'Müller Peter', 'Thun', NULL, 'A1B2C3D4-0001-0001-0001-000000000004'),
    (1005, 12, 203, NULL, 302, NULL, 'CH', 'CHF', 'CHF', 2, 100, 1, '2024-03-10 00:00:00', 10, 0, -1, '', '', '', NULL, 'A1B2C3D4-0001-0001-0001-000000000005'),
    (1006, 10, 200, NULL, NULL, NULL, NULL, 'CHF', NULL, 1, 200, 1, '2024-03-01 00:00:00', 480, 0, -1, '', 'müller hans', '', NULL, 'A1B2C3D4-0001-0001-0001-000000000006'),
    (1007, 10, 200, NULL, NULL, NULL, NULL, 'CHF', NULL, 1, 200, 12, '2024-04-01 00:00:00', 20, 0, -1, '', '', '', NULL, 'A1B2C3D4-0001-0001-0001-000000000007');
INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_CountryCode, PTM_CurrencyCode, PTM_Type, PTM_SubType, PTM_AmountCHF, PTM_AmountInCHF) VALUES
    (500, 1, 201, 'CH', 'CHF', 2, 100, 45, -1);
INSERT INTO Signatures (SIG_PaymentId, SIG_UserId, SIG_AuthorisationRight, SIG_TimeStamp) VALUES
    (1001, 2, 2, '2024-12-12 10:00:00');

INSERT INTO Archive (PAY_Id, CLI_Id, CLI_Name, ORD_Description, ORD_Type, CRE_Name, PAY_AmountCHF, PAY_DueDate, BNK_Name) VALUES
    (9001, 1, 'Muster AG', '24121203', 0, 'Altlieferant', 75, '2024-12-12 00:00:00', 'Zürcher Kantonalbank');

INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_CostAmount, ESR_DueDate) VALUES
    (1, 11, '2024-03-04 00:00:00', '002', '123', 100, 0, '2024-03-04 00:00:00'),
    (2, 11, '2024-03-04 00:00:00', 'AC', '', 0, 1.5, '2024-03-04 00:00:00'),
    (3, 11, '2024-03-01 00:00:00', 'AC', '', 0, 0.9, '2024-03-01 00:00:00'),
    (4, 11, '2024-02-01 00:00:00', '002', '456', 55, 0, '2024-02-01 00:00:00');
INSERT INTO SADArchive (SAD_ContractId, SAD_DueDate, SAD_ReferenceId) VALUES
    (20, '2024-01-10 00:00:00', 3), (20, '2024-03-28 00:00:00', 1);
INSERT INTO Telekurs (DTA_ClientId, DTA_SenderIdentification, DTA_OrderIdentification) VALUES (1, 'ABCDE', '00001');
