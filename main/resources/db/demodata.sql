-- Demo client with postal and bank debit accounts; no users. Every account number, IBAN,
-- reference and participant number here passes the program's own checks.
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (1, 'Muster AG', 'Demo-Mandant', 1);
-- Contracts of the postal accounts: the private contract of an account that reaches the postal
-- bank through its e-banking page (as the debit-account editor gives a new postal account), and
-- a Citronia contract (Tools > Contracts), with which orders go to the postal bank through its
-- connector and whose EZAG files can be imported.
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, CON_Description) VALUES
    (1, 1, 'CALVENSTROM_LIGHT', 'CALVENSTROM', 'LIGHT', NULL),
    (2, 1, '100234', 'CALVENSTROM', 'LIGHT', 'Demo-Vertrag');
-- Banks of the e-banking platforms the bank connectors serve; their names match the
-- connectors' bank-name patterns (Tools > Bank).
INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    ('9901', '', 'Dornauer Kantonalbank', '', 'Marktgasse 1', 8001, 'Zürich', '', 0, 0),
    ('9902', '', 'Norvell Bank', '', 'Paradeplatz 2', 8001, 'Zürich', '', 0, 0),
    ('9903', '', 'XRB Bank', '', 'Limmatquai 3', 8001, 'Zürich', '', 0, 0);
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode, DEB_Saldo, DEB_SaldoDateTime) VALUES
    (1, 1, 1, NULL, '80-12345-6', 'Postkonto', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (2, 1, NULL, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '700'), 'CH2300700110012345678', 'Bankkonto ZKB', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (3, 1, 2, NULL, '80-23456-4', 'Postkonto Citronia', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (4, 1, NULL, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '9901'), 'CH1109901000012345678', 'Bankkonto Dornauer', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (5, 1, NULL, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '9902'), 'CH7009902000023456789', 'Bankkonto Norvell', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (6, 1, NULL, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '9903'), 'CH1109903000034567890', 'Bankkonto XRB', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL);
-- The bank account receives ESR credits under its participant number: a V11 file of that
-- number is read into the credits window at once.
INSERT INTO ESRInfo (ESI_DebitorId, ESI_ESRNr) VALUES (1, NULL), (2, '01-54321-0'), (3, NULL), (4, NULL), (5, NULL), (6, NULL);
INSERT INTO Telekurs (DTA_ClientId, DTA_SenderIdentification, DTA_OrderIdentification) VALUES
    (1, 'MUSTR', 'DEMO1');
-- Creditors of the demo client: postal accounts, bank accounts, one paid by postal instruction
-- and one abroad.
INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (1, NULL, '01-2345-1', '', 'Elektrizitätswerk Bern', 'Kundendienst', 'Monbijoustrasse 11', 3011, 'Bern', 0),
    (1, NULL, '80-3456-1', '', 'Swisscom (Schweiz) AG', '', 'Alte Tiefenaustrasse 6', 3048, 'Worblaufen', 0),
    (1, NULL, '10-4567-6', '', 'Services Industriels de Genève', '', 'Chemin du Château-Bloch 2', 1219, 'Le Lignon', 0),
    (1, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '767'), '', 'CH7500767000123456789', 'Boulangerie Dupont SA', '', 'Rue de Bourg 8', 1003, 'Lausanne', 0),
    (1, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '700'), '', 'CH6900700110001234567', 'Garage Zürichsee AG', 'Werkstatt', 'Seestrasse 5', 8800, 'Thalwil', 0),
    (1, NULL, '', '', 'Anna Weber', '', 'Dorfstrasse 3', 8143, 'Stallikon', 0),
    (1, NULL, '', 'DE89370400440532013000', 'Lieferant GmbH', '', 'Hauptstraße 1', 0, 'München', -1);
INSERT INTO BookingTexts (BOK_ClientId, BOK_Text) VALUES (1, 'Miete'), (1, 'Strom'), (1, 'Telefon');
INSERT INTO SortCriterias (SCT_ClientId, SCT_Text) VALUES (1, 'Büro'), (1, 'Fahrzeuge');
