-- On top of the basic fixture: released postal payments of two due dates and two currencies,
-- a postal account of a second contract, and bank payments of two clearing numbers.
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, CON_Description,
                       CON_Name, CON_Address1, CON_Address2, CON_ZIP, CON_City) VALUES
    (3, 1, '777777', 'POST', 'LIGHT', 'Zweitvertrag', 'Muster AG', '', '', 8001, 'Zürich');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1,
                      DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_CurrencyCode) VALUES
    (5, 1, 3, NULL, '80-55555-5', 'Postkonto 2', 'Muster AG', '', '', 8001, 'Zürich', 'CHF');
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient,
                      PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
                      PAY_AmountInCHF, PAY_UUID) VALUES
    (20, 1, 3, 'CHF', 'CHF', 3, 103, 3, '2030-05-06 00:00:00', 10, 0, -1, 'U20'),
    (21, 1, 3, 'EUR', 'EUR', 3, 103, 3, '2030-05-06 00:00:00', 0, 20, 0, 'U21'),
    (22, 1, 3, 'CHF', 'CHF', 3, 103, 3, '2030-05-13 00:00:00', 30.3, 0, -1, 'U22'),
    (23, 1, 3, 'EUR', 'EUR', 3, 103, 3, '2030-05-13 00:00:00', 0, 40, 0, 'U23'),
    (24, 5, 3, 'CHF', 'CHF', 3, 103, 3, '2030-05-06 00:00:00', 50, 0, -1, 'U24');
-- A bank payment charged to the account at the second bank (another clearing number).
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient,
                      PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
                      PAY_AmountInCHF, PAY_Communication1, PAY_UUID) VALUES
    (25, 3, 2, 'CHF', 'CHF', 7, 207, 3, '2030-05-06 00:00:00', 99.95, 0, -1, 'Wartung', 'U25');
