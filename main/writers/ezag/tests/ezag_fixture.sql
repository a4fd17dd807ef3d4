-- Postal orders for the EZAG writer tests. Ids are fixed; tests name them.

INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2,
                   BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (10, '230', '80-2-2', 'UBS Switzerland AG', 'Bahnhofstrasse 45', 'Postfach', 8001, '  Zürich  ', 'UBSWCHZH80A', 0, 0),
    (11, '8390', '80-151-4', 'Bank Thalwil Genossenschaft', 'Gotthardstrasse 6', '', 8800, 'Thalwil', 'RAIFCH22XXX', 0, 0),
    (12, NULL, NULL, 'Deutsche Bank AG', 'Taunusanlage 12', 'Tower B', 0, 'Frankfurt am Main', 'DEUTDEFFXXX', -1, 0),
    (13, '41', NULL, 'Banque de Paris', 'Rue de Rivoli 8', 'Étage 3', 0, 'Paris', 'BNPAFRPPXXX', -1, 0);

INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,
                      DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode) VALUES
    (10, 1, 10, NULL, '12-3456-0', 'Postkonto', 'Käserei Muster AG', 'Dorfstrasse 1', 'Postfach 12', 3000, 'Bern', 'CHF'),
    (11, 1, 10, NULL, '30-98-9', 'Postkonto 2', 'Käserei Muster AG', 'Dorfstrasse 1', NULL, 999, 'Bern', 'CHF'),
    (20, 1, 20, NULL, '80-12345-6', 'Postkonto', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF');

INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (10, 1, NULL, '80-2-2', '', 'Elektrizitätswerk der Stadt Zürich-Oerlikon', 'Postfach', 'Abteilung Inkasso', 8050, 'Zürich', 0),
    (11, 1, NULL, '01-12345-3', '', 'Gemeindewerke Küsnacht', 'Obere Dorfstrasse 12', '', 8700, 'Küsnacht ZH', 0),
    (12, 1, 10, '', 'CH9300762011623852957', 'Garage Zürichsee', 'Seestrasse 5', '', 8800, 'Thalwil', 0),
    (13, 1, NULL, '', '', 'Anna Weber', 'Dorfstrasse 3', NULL, 8143, 'Stallikon', 0),
    (14, 1, 12, 'DE-POST-77', 'DE89370400440532013000', 'Lieferant GmbH', 'Hauptstraße 1', '', 0, 'München', -1),
    (15, 1, 11, '', 'CH4431999123000889012', 'Schreinerei Brändli', 'Werkstrasse 9', '', 8800, 'Thalwil', 0),
    (16, 1, 13, '', 'FR7630006000011234567890189', 'Société Générale des Eaux de la Région Parisienne', 'Rue Lafayette 1', '', 0, 'Paris', -1),
    (17, 1, NULL, '12347', '', 'Verein Ost', '', '', 9000, 'St. Gallen', 0);

INSERT INTO BookingTexts (BOK_Id, BOK_ClientId, BOK_Text) VALUES (10, 1, 'Wasser Q1');

-- Order 10: three sub-orders, every record type.
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_State, ORD_Type, ORD_FileName)
    VALUES (10, 1, 'Post März', '2024-03-10 09:00:00', 1, 1, '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode, SOD_ReferenceId) VALUES
    (10, 10, 10, '2024-03-15 00:00:00', 'CHF', NULL),
    (11, 10, 11, '1899-12-30 00:00:00', 'CHF', 5),
    (12, 10, 10, '2024-03-15 00:00:00', 'CHF', NULL);

INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_BookingTextId,
                      PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType,
                      PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,
                      PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4,
                      PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery) VALUES
    (101, 10, 10, 10, NULL, 'CH', 'CHF', 'CHF', 1, 111, 5, '2024-03-15 00:00:00', 100, 0, -1, '',
     'Rechnung Nr. 4711', 'Łódź ☃ €5', NULL, '', '', '', -1, 0),
    (102, 10, 11, 10, NULL, 'CH', 'CHF', 'CHF', 2, 200, 5, '2024-03-15 00:00:00', 250.50, 0, -1,
     '21 00000 00003 13947 14300 09017', '', '', '', '', 'Müller & Söhne', '', 0, 0),
    (103, 10, 12, 10, NULL, 'CH', 'CHF', 'CHF', 7, 207, 5, '2024-03-15 00:00:00', 49.01, 0, -1, '',
     'Service März', '', '', '', '', '', 0, 0),
    (104, 11, 13, 11, NULL, 'CH', 'CHF', 'CHF', 3, 103, 5, '1899-12-30 00:00:00', 45.5, 0, -1, '',
     'Geschenk', '', '', '', 'Anna Weber-Meier', '8143 Uetliberg', 0, -1),
    (105, 11, 14, 11, NULL, 'DE', 'EUR', 'EUR', 4, 141, 5, '1899-12-30 00:00:00', 0, 1234.57, NULL, '',
     'Invoice 4711', NULL, NULL, NULL, '', '', 0, 0),
    (106, 10, 12, 12, NULL, 'CH', 'CHF', 'CHF', 6, 113, 5, '2024-03-15 00:00:00', 12.3, 0, -1, '',
     '', '', '', '', '', '', 0, 0),
    (107, 10, 15, 12, NULL, 'CH', 'CHF', 'CHF', 1, 112, 5, '2024-03-15 00:00:00', 1500, 0, -1, '',
     'Lohn März', '', '', '', '', '', -1, 0),
    (108, 10, 12, 12, NULL, 'CH', 'CHF', 'CHF', 7, 172, 5, '2024-03-15 00:00:00', 0.05, 0, -1, '',
     '', '', '', '', '', '', 0, 0),
    (109, 10, 14, 12, NULL, 'DE', 'EUR', 'EUR', 4, 143, 5, '2024-03-15 00:00:00', 500, 480, -1, '',
     '', '', '', '', '', '', 0, 0),
    (110, 10, 14, 12, NULL, 'DE', 'EUR', 'EUR', 4, 142, 5, '2024-03-15 00:00:00', 80, 75.25, 0, '',
     'Bestellung 9', '', '', '', '', '', 0, 0),
    (111, 10, 16, 12, NULL, 'FR', 'CHF', 'EUR', 4, 144, 5, '2024-03-15 00:00:00', 999999.99, 950000, -1, '',
     'Facture 2024-117', '', '', '', '', '', 0, 0),
    (112, 10, 17, 12, 10, 'CH', 'CHF', 'CHF', 2, 200, 5, '2024-03-15 00:00:00', 7.1, 0, -1,
     '123', '', '', '', '', 'Ignored', '', 0, 0);

-- Order 20: one sub-order of contract 20, whose due date has postal order number 98 taken.
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_State, ORD_Type, ORD_FileName)
    VALUES (20, 1, 'Post 98', 1, 1, '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode, SOD_ReferenceId)
    VALUES (20, 20, 20, '2024-05-31 00:00:00', 'CHF', NULL);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CurrencyCode, PAY_Type,
                      PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_Communication1,
                      PAY_Communication2, PAY_Communication3, PAY_Communication4) VALUES
    (201, 20, 10, 20, 'CHF', 1, 111, 5, '2024-05-31 00:00:00', 10, '', '', '', ''),
    (202, 20, 10, 20, 'CHF', 1, 111, 5, '2024-05-31 00:00:00', 20, '', '', '', '');
INSERT INTO SADArchive (SAD_ContractId, SAD_DueDate, SAD_ReferenceId) VALUES
    (20, '2024-05-31 00:00:00', 98), (10, '2024-01-31 00:00:00', 3);

-- Order 30: holds a payment of a kind the file has no layout for (kind 5).
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_State, ORD_Type, ORD_FileName)
    VALUES (30, 1, 'Post falsch', 1, 1, '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode, SOD_ReferenceId)
    VALUES (30, 30, 10, '2024-06-28 00:00:00', 'CHF', NULL);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CurrencyCode, PAY_Type,
                      PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_Communication1,
                      PAY_Communication2, PAY_Communication3, PAY_Communication4) VALUES
    (301, 10, 10, 30, 'CHF', 1, 111, 5, '2024-06-28 00:00:00', 10, '', '', '', ''),
    (302, 10, 11, 30, 'CHF', 5, 105, 5, '2024-06-28 00:00:00', 20, '', '', '', '');

-- Order 40: no payments.
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_State, ORD_Type, ORD_FileName)
    VALUES (40, 1, 'Leer', 1, 1, '');
