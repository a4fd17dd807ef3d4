-- Rows every Quillora database holds.
-- The program lists only the clients of its own bookkeeping row.
INSERT INTO Bookkeepings (BKP_Id, BKP_Name, BKP_Installed) VALUES (1, 'Quillora', -1);
