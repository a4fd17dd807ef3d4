-- Demo client with one postal and one bank debit account; no users.
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (1, 'Muster AG', 'Demo-Mandant', 1);
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode, DEB_Saldo, DEB_SaldoDateTime) VALUES
    (1, 1, NULL, NULL, '80-12345-6', 'Postkonto', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL),
    (2, 1, NULL, (SELECT min(BNK_Id) FROM Banks WHERE BNK_ClearingNr = '700'), 'CH2300700110012345678', 'Bankkonto ZKB', 'Muster AG', 'Bahnhofstrasse 1', '', 8001, 'Zürich', 'CHF', '', NULL);
INSERT INTO ESRInfo (ESI_DebitorId) VALUES (1), (2);
INSERT INTO Telekurs (DTA_ClientId, DTA_SenderIdentification, DTA_OrderIdentification) VALUES
    (1, 'MUSTR', 'DEMO1');
