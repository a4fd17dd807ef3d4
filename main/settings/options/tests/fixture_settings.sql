-- On top of the basic fixture: a second account at the same bank, the client's postal contracts
-- (private, business, videotex, one no account refers to), the administrator's rights on the
-- new accounts and order numbers of the private contract.
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,
                      DEB_Name, DEB_CurrencyCode) VALUES
    (5, 1, NULL, 1, 'CH9300700110099999999', 'Lohnkonto', 'Muster AG', 'CHF'),
    (6, 1, 11, NULL, '80-22222-2', 'Postkonto Geschäft', 'Muster AG', 'CHF'),
    (7, 1, 12, NULL, '80-33333-3', 'Postkonto Videotex', 'Muster AG', 'CHF');

INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) VALUES
    (11, 1, '2222222', 'CALVENSTROM', 'PROFESSIONAL'),
    (10, 1, '1111111', 'CALVENSTROM', 'LIGHT'),
    (12, 1, '3333333', 'CALVENSTROM', 'VIDEOTEX'),
    (13, 1, '4444444', 'CALVENSTROM', 'LIGHT'),
    (14, 2, '5555555', 'CALVENSTROM', 'LIGHT');

UPDATE Debitors SET DEB_ContractId = 10 WHERE DEB_Id = 1;

-- The administrator may use the new accounts too.
INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) VALUES (1, 5, 3), (1, 6, 3), (1, 7, 3);

INSERT INTO SADArchive (SAD_ContractId, SAD_DueDate, SAD_ReferenceId) VALUES
    (10, '2026-03-05 00:00:00', 4), (10, '2026-01-15 00:00:00', 12), (11, '2026-03-05 00:00:00', 99);
