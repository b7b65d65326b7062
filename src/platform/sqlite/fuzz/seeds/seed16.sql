IF NOT EXISTS (SELECT 1 FROM Tropas WHERE Tropa = '321') INSERT INTO dbo.Tropas VALUES ('321', N'Productor') ELSE INSERT INTO Piezas (Fecha, Kilos, Codigo) VALUES ('someday', 1e3, 'abcdefgh')
