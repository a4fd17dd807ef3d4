-- Demo client with one postal and one bank debit account; no users.
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (1, 'Muster AG', 'Demo-Mandant', 1);
-- The postal account's contract: the private contract of an account that reaches the postal
-- bank through its e-banking page, as the debit-account editor gives a new postal account.
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) VALUES
    (1, 1, 'CALVENSTROM_LIGHT', 'CALVENSTROM', 'LIGHT');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode, DEB_Saldo, DEB_SaldoDateTime) VALUES
    (1, 1, 1, NULL, '80-12345-6', 'Postkonto', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (2, 1, NULL, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '700'), 'CH2300700110012345678', 'Bankkonto ZKB', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL);
INSERT INTO ESRInfo (ESI_DebitorId) VALUES (1), (2);
INSERT INTO Telekurs (DTA_ClientId, DTA_SenderIdentification, DTA_OrderIdentification) VALUES
    (1, 'MUSTR', 'DEMO1');
-- Creditors of the demo client: postal accounts, bank accounts, one paid by postal instruction
-- and one abroad.
INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (1, NULL, '01-2345-1', '', 'Elektrizitätswerk Bern', 'Kundendienst', 'Monbijoustrasse 11', 3011, 'Bern', 0),
    (1, NULL, '80-3456-7', '', 'Swisscom (Schweiz) AG', '', 'Alte Tiefenaustrasse 6', 3048, 'Worblaufen', 0),
    (1, NULL, '10-4567-8', '', 'Services Industriels de Genève', '', 'Chemin du Château-Bloch 2', 1219, 'Le Lignon', 0),
    (1, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '767'), '', 'CH9300767000123456789', 'Boulangerie Dupont SA', '', 'Rue de Bourg 8', 1003, 'Lausanne', 0),
    (1, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '700'), '', 'CH4400700110001234567', 'Garage Zürichsee AG', 'Werkstatt', 'Seestrasse 5', 8800, 'Thalwil', 0),
    (1, NULL, '', '', 'Anna Weber', '', 'Dorfstrasse 3', 8143, 'Stallikon', 0),
    (1, NULL, '', 'DE89370400440532013000', 'Lieferant GmbH', '', 'Hauptstraße 1', 0, 'München', -1);
INSERT INTO BookingTexts (BOK_ClientId, BOK_Text) VALUES (1, 'Miete'), (1, 'Strom'), (1, 'Telefon');
INSERT INTO SortCriterias (SCT_ClientId, SCT_Text) VALUES (1, 'Büro'), (1, 'Fahrzeuge');
