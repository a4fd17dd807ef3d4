-- A bank order of two debit banks on top of the basic fixture: every payment kind the DTA
-- file holds, a payment of a postal debit account (left out of the file) and Nulls where
-- payments have no booking text or the creditor no bank.
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (6, 1, 1, '', '000000000000000000123456786', 'Kasse Ost', '', '', 9000, 'St. Gallen', 0),
    -- A red slip's postal account: an ESR participant's "01" number is none.
    (7, 1, NULL, '80-151-4', '', 'Gemeinde Küsnacht', 'Obere Dorfstrasse 12', '', 8700,
     'Küsnacht ZH', 0);

INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate,
                    ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type,
                    ORD_FileName, ORD_OriginalFileName) VALUES
    (10, 1, '24031201', '2024-03-12 09:00:00', NULL, NULL, 9, 0, 1, 2, '', '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode,
                       SOD_TaxAccountNr, SOD_TotAmount, SOD_ReferenceId) VALUES
    (10, 10, 2, '2024-03-13 00:00:00', 'CHF', '', 0, NULL),
    (11, 10, 3, '2024-03-20 00:00:00', 'CHF', '', 0, NULL),
    (12, 10, 1, '2024-03-20 00:00:00', 'CHF', '', 0, NULL);

INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_BookingTextId,
                      PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate,
                      PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,
                      PAY_Communication1, PAY_Instruction1, PAY_Beneficiary1, PAY_Beneficiary2,
                      PAY_Salary, PAY_HostId) VALUES
    (101, 2, 1, 10, 2, 'CHF', 2, 202, 4, '2024-03-15 00:00:00', 200.25, 0, -1,
     '21 00000 00003 13947 14300 09017', '', '', 'Elektrizitätswerk Abt. Inkasso', '3000 Bern', 0, NULL),
    (102, 2, 7, 10, 2, 'CHF', 1, 211, 4, '2024-03-14 00:00:00', 100, 0, -1,
     '', 'Rechnung 17', '', '', '', 0, NULL),
    (103, 3, 2, 11, 1, 'CHF', 7, 207, 4, '2024-03-20 00:00:00', 1234.57, 0, -1,
     '', 'Service', '', '', '', -1, NULL),
    (104, 3, 4, 11, NULL, 'EUR', 4, 242, 4, '2024-04-05 00:00:00', 0, 1000, 0,
     '', 'Invoice 4711', 'Charges OUR', '', '', 0, NULL),
    (105, 3, 3, 11, NULL, 'CHF', 5, 205, 4, '2024-04-06 00:00:00', 45.5, 45.5, -1,
     '', '', '', '', '', 0, NULL),
    (106, 2, 3, 10, NULL, 'CHF', 3, 103, 4, '2024-03-13 00:00:00', 60, 0, -1,
     '', '', '', '', '', 0, NULL),
    (107, 1, 1, 12, NULL, 'CHF', 3, 103, 4, '2024-03-13 00:00:00', 70, 0, -1,
     '', '', '', '', '', 0, NULL),
    (108, 2, 6, 10, NULL, 'CHF', 1, 212, 4, '2024-03-16 00:00:00', 10.1, 0, -1,
     '', '', '', '', '', 0, NULL),
    (109, 2, 2, 10, NULL, 'CHF', 6, 213, 4, '2024-03-17 00:00:00', 20, 0, -1,
     '', '', '', '', '', 0, NULL);

-- A 20-character IBAN, so the foreign payment's account fits its 21-character field.
UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573201' WHERE CRE_Id = 4;
