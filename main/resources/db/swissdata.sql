-- Swiss banks and postal codes for a new installation and the demo.
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (1, '230', '', 'UBS Switzerland AG', 'Bahnhofstrasse 45', '', 8001, 'Zürich', 'UBSWCHZH80A', 0, 0),
    (2, '4835', '', 'Credit Suisse (Schweiz) AG', 'Paradeplatz 8', '', 8001, 'Zürich', 'CRESCHZZ80A', 0, 0),
    (3, '700', '', 'Zürcher Kantonalbank', 'Bahnhofstrasse 9', '', 8001, 'Zürich', 'ZKBKCHZZ80A', 0, 0),
    (4, '790', '', 'Berner Kantonalbank AG', 'Bundesplatz 8', '', 3011, 'Bern', 'KBBECH22', 0, 0),
    (5, '767', '', 'Banque Cantonale Vaudoise', 'Place St-François 14', '', 1003, 'Lausanne', 'BCVLCH2L', 0, 0),
    (6, '770', '', 'Basler Kantonalbank', 'Spiegelgasse 2', '', 4001, 'Basel', 'BKBBCHBB', 0, 0),
    (7, '778', '', 'Luzerner Kantonalbank AG', 'Pilatusstrasse 12', '', 6003, 'Luzern', 'LUKBCH2260A', 0, 0),
    (8, '781', '', 'St. Galler Kantonalbank AG', 'St. Leonhardstrasse 25', '', 9000, 'St. Gallen', 'KBSGCH22', 0, 0),
    (9, '764', '', 'Banca dello Stato del Cantone Ticino', 'Viale H. Guisan 5', '', 6500, 'Bellinzona', 'BSCTCH22', 0, 0),
    (10, '788', '', 'Banque Cantonale de Genève', 'Quai de l''Ile 17', '', 1204, 'Genève', 'BCGECHGG', 0, 0),
    (11, '761', '', 'Aargauische Kantonalbank', 'Bahnhofstrasse 58', '', 5000, 'Aarau', 'KBAGCH22', 0, 0),
    (12, '774', '', 'Graubündner Kantonalbank', 'Engadinstrasse 25', '', 7000, 'Chur', 'GRKBCH2270A', 0, 0),
    (13, '80000', '', 'Raiffeisen Schweiz', 'Raiffeisenplatz 4', '', 9000, 'St. Gallen', 'RAIFCH22', 0, 0),
    (14, '9000', '', 'PostFinance AG', 'Mingerstrasse 20', '', 3030, 'Bern', 'POFICHBE', 0, 0);

INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES
    ('1003', 'Lausanne'), ('1201', 'Genève'), ('1204', 'Genève'), ('1630', 'Bulle'),
    ('1700', 'Fribourg'), ('1950', 'Sion'), ('2000', 'Neuchâtel'), ('2500', 'Biel/Bienne'),
    ('3000', 'Bern'), ('3011', 'Bern'), ('3030', 'Bern'), ('3600', 'Thun'), ('3900', 'Brig'),
    ('4001', 'Basel'), ('4051', 'Basel'), ('4500', 'Solothurn'), ('5000', 'Aarau'),
    ('6003', 'Luzern'), ('6300', 'Zug'), ('6500', 'Bellinzona'), ('6900', 'Lugano'),
    ('7000', 'Chur'), ('8001', 'Zürich'), ('8002', 'Zürich'), ('8003', 'Zürich'),
    ('8004', 'Zürich'), ('8005', 'Zürich'), ('8006', 'Zürich'), ('8008', 'Zürich'),
    ('8143', 'Stallikon'), ('8143', 'Uetliberg'), ('8200', 'Schaffhausen'),
    ('8400', 'Winterthur'), ('8600', 'Dübendorf'), ('8610', 'Uster'), ('8640', 'Rapperswil'),
    ('8952', 'Schlieren'), ('9000', 'St. Gallen'), ('9490', 'Vaduz');
