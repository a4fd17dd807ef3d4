-- Small data set for tests of every subsystem, on top of a Test database (schema and reference
-- data). Ids are fixed so tests can name rows.

-- A second program sharing the database: its clients must never be listed.
INSERT INTO Bookkeepings (BKP_Id, BKP_Name, BKP_Installed) VALUES (2, 'Fremdbuchhaltung', -1);

INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (1, 'Muster AG', 'Hauptmandant', 1),
    (2, 'Fremd GmbH', 'Mandant einer anderen Buchhaltung', 2);

-- Users: 1 administrator without password, 2 with a password (scrambled form; tests of the
-- login write their own value), 3 a plain user with every access right off.
INSERT INTO Users (USR_Id, USR_ShortName, USR_Password, USR_Name, USR_FirstName, USR_Administrator,
                   USR_BanksAccess, USR_CreditorsAccess, USR_CountriesAccess, USR_ArchiveAccess) VALUES
    (1, 'ADMIN', '', 'Administrator', '', -1, -1, -1, -1, -1),
    (2, 'HMU', 'K5A1B2C3D4', 'Müller', 'Hans', 0, -1, -1, 0, -1),
    (3, 'RBE', '', 'Berger', 'Ruth', 0, 0, 0, 0, 0);

INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2,
                   BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (1, '700', '80-151-4', 'Zürcher Kantonalbank', 'Bahnhofstrasse 9', '', 8001, 'Zürich', 'ZKBKCHZZ80A', 0, 0),
    (2, '230', '', 'UBS Switzerland AG', 'Bahnhofstrasse 45', '', 8001, 'Zürich', 'UBSWCHZH80A', 0, 0),
    (3, '', '', 'Deutsche Bank AG', 'Taunusanlage 12', '', 0, 'Frankfurt am Main', 'DEUTDEFF', -1, 0),
    (4, '999', '', 'Alte Regionalbank', '', '', 3000, 'Bern', '', 0, -1);

INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, CON_Description,
                       CON_Name, CON_Address1, CON_Address2, CON_ZIP, CON_City) VALUES
    (1, 1, '123456', 'POST', 'LIGHT', 'E-Banking Post', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich'),
    (2, 2, '654321', 'POST', 'PROFESSIONAL', 'Fremdvertrag', 'Fremd GmbH', '', '', 3000, 'Bern');

-- Debit accounts: 1 postal (no bank), 2 bank in CHF, 3 bank in EUR, 4 of the other client.
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,
                      DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode,
                      DEB_Saldo, DEB_SaldoDateTime) VALUES
    (1, 1, 1, NULL, '80-12345-6', 'Postkonto', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '1''234.50', '2024-03-01 08:15:00'),
    (2, 1, NULL, 1, 'CH2300700110012345678', 'Bankkonto CHF', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (3, 1, NULL, 2, 'CH4700230000123456789', 'Bankkonto EUR', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'EUR', '', NULL),
    (4, 2, 2, NULL, '30-9876-4', 'Postkonto Fremd', 'Fremd GmbH', '', '', 3000, 'Bern', 'CHF', '', NULL);

-- Rights 1 to 3; user 3 may use only the postal account.
INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) VALUES
    (1, 1, 3), (1, 2, 3), (1, 3, 3), (1, 4, 3),
    (2, 1, 2), (2, 2, 1), (2, 3, 2),
    (3, 1, 1);

-- Creditors: 1 postal, 2 bank, 3 plain address, 4 foreign bank, 5 of the other client.
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (1, 1, NULL, '01-2345-1', '', 'Elektrizitätswerk', 'Postfach', '', 3000, 'Bern', 0),
    (2, 1, 1, '', 'CH9300762011623852957', 'Garage Zürichsee', 'Seestrasse 5', '', 8800, 'Thalwil', 0),
    (3, 1, NULL, '', '', 'Anna Weber', 'Dorfstrasse 3', '', 8143, 'Stallikon', 0),
    (4, 1, 3, '', 'DE89370400440532013000', 'Lieferant GmbH', 'Hauptstraße 1', '', 0, 'München', -1),
    (5, 2, NULL, '01-2345-1', '', 'Elektrizitätswerk', 'Postfach', '', 3000, 'Bern', 0);

INSERT INTO Beneficiaries (BEN_CreditorId, BEN_ReferenceNr, BEN_Beneficiary1, BEN_Beneficiary2) VALUES
    (1, '21000000', 'Elektrizitätswerk Abt. Inkasso', '3000 Bern');

INSERT INTO BookingTexts (BOK_Id, BOK_ClientId, BOK_Text) VALUES
    (1, 1, 'Miete'), (2, 1, 'Strom'), (3, 2, 'Miete');
INSERT INTO SortCriterias (SCT_Id, SCT_ClientId, SCT_Text) VALUES
    (1, 1, 'Büro'), (2, 1, 'Fahrzeuge'), (3, 2, 'Büro');

-- Currencies with a missing, a zero and a 0.05 rounding step (the reference data has 0.01 and
-- CHF 0.05).
UPDATE Currencies SET CRY_GiroRoundCode = NULL WHERE CRY_Code = 'JPY';
UPDATE Currencies SET CRY_GiroRoundCode = 0 WHERE CRY_Code = 'GBP';
UPDATE Currencies SET CRY_GiroRoundCode = 0.05 WHERE CRY_Code = 'SEK';

-- One order of two sub-orders (postal, two due dates), already written.
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate,
                    ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type,
                    ORD_FileName, ORD_OriginalFileName) VALUES
    (1, 1, '24030101', '2024-03-01 10:00:00', '2024-03-01 10:05:00', NULL, 2, 350.25, 3, 1,
     '/tmp/quillora/orders/24030101.txt', '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode,
                       SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) VALUES
    (1, 1, 1, '2024-03-05 00:00:00', 'CHF', '80-12345-6', 0, 1),
    (2, 1, 1, '2024-03-12 00:00:00', 'CHF', '80-12345-6', 0, NULL);

-- Payments: 1 and 2 in the order; 3 ready with every looked-up row; 4 whose booking text, sort
-- criterion and country no longer exist; 5 without any of them; 6 foreign in EUR; 7 of the
-- other client.
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_BookingTextId,
                      PAY_SortCriteriaId, PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient,
                      PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
                      PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Beneficiary1,
                      PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID,
                      PAY_IsBookable) VALUES
    (1, 1, 1, 1, 2, 1, 'CH', 'CHF', 'CHF', 5, 105, 6, '2024-03-05 00:00:00', 200.25, 0, -1,
     '210000000003139471430009017', '', '', '', 0, 0, 1, '0A1B2C3D-0001-0002-0003-00000000000A', 0),
    (2, 1, 3, 2, NULL, NULL, 'CH', 'CHF', 'CHF', 3, 103, 6, '2024-03-12 00:00:00', 150, 0, -1,
     '', 'Rechnung 17', '', '', 0, 0, 2, '0A1B2C3D-0001-0002-0003-00000000000B', 0),
    (3, 2, 2, NULL, 1, 2, 'CH', 'CHF', 'CHF', 7, 207, 3, '2024-04-02 00:00:00', 1234.55, 0, -1,
     '', 'Service', '', '', 0, 0, NULL, '0A1B2C3D-0001-0002-0003-00000000000C', 0),
    (4, 2, 2, NULL, 99, 99, 'XX', 'CHF', 'CHF', 7, 207, 3, '2024-04-03 00:00:00', 80, 0, -1,
     '', '', '', '', 0, 0, NULL, '0A1B2C3D-0001-0002-0003-00000000000D', 0),
    (5, 1, 3, NULL, NULL, NULL, NULL, 'CHF', 'CHF', 3, 103, 1, '2024-04-04 00:00:00', 45.5, 0, -1,
     '', '', 'Anna Weber-Meier', '8143 Uetliberg', 0, 0, NULL, '0A1B2C3D-0001-0002-0003-00000000000E', 0),
    (6, 3, 4, NULL, NULL, NULL, 'DE', 'EUR', 'EUR', 12, 212, 3, '2024-04-05 00:00:00', 0, 999.99, 0,
     '', 'Invoice 4711', '', '', 0, 0, NULL, '0A1B2C3D-0001-0002-0003-00000000000F', 0),
    (7, 4, 5, NULL, 3, 3, 'CH', 'CHF', 'CHF', 3, 103, 3, '2024-04-06 00:00:00', 60, 0, -1,
     '', '', '', '', 0, 0, NULL, '0A1B2C3D-0001-0002-0003-000000000010', 0);

INSERT INTO Signatures (SIG_PaymentId, SIG_UserId, SIG_AuthorisationRight, SIG_TimeStamp) VALUES
    (3, 2, 1, '2024-04-01 09:30:00');

INSERT INTO ESRInfo (ESI_DebitorId, ESI_ESRNr, ESI_Field1Name, ESI_Field1StartPos, ESI_Field1Len) VALUES
    (1, '01-12345-4', 'Kunden-Nr.', 1, 6), (2, '', '', 0, 0);

-- Postal order numbers: one far back, one recent (around any purge interval of days).
INSERT INTO SADArchive (SAD_ContractId, SAD_DueDate, SAD_ReferenceId) VALUES
    (1, '2020-01-15 00:00:00', 7), (1, '2024-03-05 00:00:00', 1), (2, '2024-03-05 00:00:00', 99);

INSERT INTO Telekurs (DTA_ClientId, DTA_SenderIdentification, DTA_OrderIdentification) VALUES
    (1, 'MUSTR', 'ORD01');

-- Postal codes: 8143 with two places, "Zürich" shared by several codes, "Bern" by two.
INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES
    ('8001', 'Zürich'), ('8002', 'Zürich'), ('8004', 'Zürich'), ('8143', 'Stallikon'),
    ('8143', 'Uetliberg'), ('3000', 'Bern'), ('3011', 'Bern'), ('1204', 'Genève'),
    ('8800', 'Thalwil');
