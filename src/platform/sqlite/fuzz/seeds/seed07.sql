DECLARE @n int
SET @n = 5
SELECT TOP (@n) * FROM Piezas ORDER BY IdPieza DESC