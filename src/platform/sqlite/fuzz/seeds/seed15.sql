INSERT INTO Piezas (Codigo, Tropa, Fecha, Kilos, Nota, Importe) VALUES ('A1', 'T-12', '16/12/2026 10:11:12', 12.50, N'it''s', '1.234,5'), ('B2', 77, '20261216', '3', '', 0.5)
SELECT * FROM Piezas WHERE IdPieza = SCOPE_IDENTITY()
